// import-questions and export-questions over the store: rows of Tasks or Upr, pictures in the
// discipline's working folder.

#include "exchange.h"

#include "store/recordset.h"
#include "store/walk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <map>

namespace tavix::admin {

using namespace questions;

// A relative folder is counted from the folder of the database file, not from the current
// directory: "math" with a database in /data gives /data/math. An empty or blank value gives the
// database's own folder.
QString workingFolder(const Connection& connection, const QString& wrkDir)
{
    const QString dir = wrkDir.trimmed();
    if (QDir::isAbsolutePath(dir))
        return QDir::cleanPath(dir);
    return QDir::cleanPath(QFileInfo(connection.path()).absoluteDir().filePath(dir));
}

namespace {

QString num(qint64 v) { return QString::number(v); }

// `wrkDir` keeps the value as it stands in the table, for quoting in an error message; `folder` is
// the path worked out from it, which the file operations use.
struct Discipline {
    QString name;
    QString wrkDir;
    QString folder;
};

bool findDiscipline(const ConnectionPtr& c, int discipline, Discipline* d, QString* error)
{
    QString why;
    auto rs = Recordset::open(c, QStringLiteral("Select * from Disc Where NumDis = ") + num(discipline), &why);
    if (!rs)
        return failWith(error, QStringLiteral("Таблица Disc не читается: ") + why);
    // An empty result is told apart from a failed query, so the message says whether the table or
    // the discipline is the trouble.
    if (rs->eof())
        return failWith(error, QStringLiteral("Дисциплины с номером %1 нет в таблице Disc").arg(discipline));
    d->name = rs->field(QStringLiteral("NamDis")).toText().trimmed();
    d->wrkDir = rs->field(QStringLiteral("WrkDir")).toText();
    d->folder = workingFolder(*c, d->wrkDir);
    return true;
}

// Section number → name, of one discipline.
bool sectionsOf(const ConnectionPtr& c, int discipline, std::map<int, QString>* sections, QString* error)
{
    QString why;
    auto rs = Recordset::open(c, QStringLiteral("Select * from Razd Where NumDis = ") + num(discipline), &why);
    if (!rs)
        return failWith(error, QStringLiteral("Таблица Razd не читается: ") + why);
    return walkRows(*rs, QStringLiteral("Razd"), error, [&] {
        // A row whose NumRazd is not a number is passed over. If a number occurs twice, the later
        // row's name replaces the earlier one.
        if (const auto n = rs->field(QStringLiteral("NumRazd")).toNumber())
            (*sections)[int(*n)] = rs->field(QStringLiteral("NamRazd")).toText().trimmed();
        return true;
    });
}

// A file name that stays inside the folder: no separators, no leading dots.
QString safeName(QString name)
{
    // Separators are replaced before the dots are stripped: "../a/b.png" becomes ".._a_b.png" and
    // then "_a_b.png". A name made of dots alone ends up empty and becomes "picture".
    name.replace(u'/', u'_').replace(u'\\', u'_').replace(u':', u'_');
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("picture") : name;
}

QByteArray digest(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Sha256); }

// Gives the first file of that name, or empty bytes when the question has none. pictureProblem
// reports empty bytes as a missing picture, so a file of zero length is treated the same way.
QByteArray pictureBytes(const Question& q, const QString& name)
{
    for (const EmbeddedFile& f : q.files)
        if (f.name == name)
            return f.data;
    return {};
}

// Why `bytes` cannot be a picture of a task: the windows show PNG, JPEG, GIF and BMP, up to
// kMaxPictureBytes. Empty when they can.
QString pictureProblem(const QString& name, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QStringLiteral("рисунка %1 нет в файле").arg(name);
    if (bytes.size() > kMaxPictureBytes)
        return QStringLiteral("рисунок %1 больше %2 МБ (%3 байт)")
            .arg(name)
            .arg(kMaxPictureBytes / (1024 * 1024))
            .arg(bytes.size());
    // The first bytes decide, not the suffix of the name. "BM" is only two letters, which a short
    // text could also begin with, so a minimum size is asked for as well.
    const bool known = bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.startsWith("\xFF\xD8\xFF") ||
                       bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a") ||
                       (bytes.startsWith("BM") && bytes.size() > 14);
    if (!known)
        return QStringLiteral("файл %1 — не рисунок PNG, JPEG, GIF или BMP").arg(name);
    return {};
}

// Where each picture goes: its own name when that is free or holds the same bytes, otherwise the
// name with -2, -3, ... before the suffix.
// `taken`: the places given out already in this import, with the digests of their bytes.
QString placeFor(const QString& folder, const QString& wanted, const QByteArray& data,
                 const QMap<QString, QByteArray>& taken)
{
    const QString name = safeName(wanted);
    const QFileInfo fi(name);
    // The number goes before the last suffix: "a.b.png" is tried as "a.b.png", then "a.b-2.png",
    // then "a.b-3.png".
    const QString stem = fi.completeBaseName(), suffix = fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix();
    const QByteArray mine = digest(data);
    for (int k = 1;; ++k) {
        const QString candidate = k == 1 ? name : QStringLiteral("%1-%2%3").arg(stem).arg(k).arg(suffix);
        // Places given out in this import are looked at before the disk, because their files are
        // not written yet and would seem free. The same bytes share the place; different bytes
        // move on to the next number.
        if (taken.contains(candidate)) {
            if (taken.value(candidate) == mine)
                return candidate;
            continue;
        }
        QFile existing(QDir(folder).filePath(candidate));
        if (!existing.exists())
            return candidate;
        // A file on disk that already holds these bytes is reused. One that differs or cannot be
        // read makes the loop try the next number.
        if (existing.open(QIODevice::ReadOnly) && digest(existing.readAll()) == mine)
            return candidate;
    }
}

bool writeNewFile(const QString& path, const QByteArray& data, QString* error)
{
    QFile f(path);
    // write() may do no more than fill a buffer, so the flush brings an error such as a full disk
    // to light here, while the database rows are still uncommitted.
    if (!f.open(QIODevice::NewOnly) || f.write(data) != data.size() || !f.flush()) {
        *error = QStringLiteral("Рисунок %1 не записан: %2").arg(path, f.errorString());
        f.remove();
        return false;
    }
    return true;
}

// Gives the largest key of the whole table, across all disciplines. An empty table gives 0, so
// numbering starts at 1; -1 means failure, with the reason in *error.
qint64 largestNumber(const ConnectionPtr& c, const QString& table, const QString& field, QString* error)
{
    QString why;
    auto rs = Recordset::open(c, QStringLiteral("Select * from ") + table, &why);
    if (!rs) {
        *error = table + QStringLiteral(": ") + why;
        return -1;
    }
    qint64 largest = 0;
    if (!walkRows(*rs, table, error, [&] {
            if (const auto n = rs->field(field).toNumber())
                largest = std::max(largest, qint64(*n));
            return true;
        }))
        return -1;
    return largest;
}

// Stops at the first field that is refused and names it in the message. The row is not saved here:
// addRow calls update() after all the fields are set.
bool setAll(Recordset& rs, const QList<std::pair<QString, Value>>& fields, QString* error)
{
    for (const auto& [name, value] : fields)
        if (!rs.setField(name, value))
            return failWith(error, QStringLiteral("Поле %1: %2").arg(name, rs.lastError()));
    return true;
}

Value textOrNull(const QString& s) { return s.isEmpty() ? Value() : Value(s); }

// Fills one new row of Upr or Tasks. The two tables share most fields but differ in the key, in
// how an empty answer is stored and in the fields at the end. rowOf reads the rows back, so a
// change in how a value is stored belongs in both.
bool addRow(Recordset& rs, const TaskRow& row, int discipline, int section, bool exercises, QString* error)
{
    rs.addNew();
    QList<std::pair<QString, Value>> f;
    f << std::pair{exercises ? QStringLiteral("NumZU") : QStringLiteral("NumTZ"), Value(row.number)}
      << std::pair{QStringLiteral("NumDis"), Value(discipline)} << std::pair{QStringLiteral("NumRazd"), Value(section)}
      << std::pair{QStringLiteral("Met"), Value(row.inUse ? 1 : 0)}
      << std::pair{QStringLiteral("TypZ"), Value(row.typZ)}
      << std::pair{QStringLiteral("Ques"), textOrNull(row.question)}
      << std::pair{QStringLiteral("Qpic"), textOrNull(row.picture)}
      << std::pair{QStringLiteral("Res"), Value(row.result)} << std::pair{QStringLiteral("Snd"), Value()};
    // The array counts from 0 and the columns from 1, so eta[0] goes to Eta1. In exercises an
    // empty answer is stored as "-", which rowOf turns back into an empty string; in tasks it is
    // null.
    for (int i = 0; i < kMaxAnswers; ++i) {
        const QString eta = row.eta[i];
        f << std::pair{QStringLiteral("Eta%1").arg(i + 1),
                       exercises ? Value(eta.isEmpty() ? QStringLiteral("-") : eta) : textOrNull(eta)}
          << std::pair{QStringLiteral("R%1").arg(i + 1), Value(row.r[i])};
    }
    if (exercises) {
        f << std::pair{QStringLiteral("Ukazaniya"), textOrNull(row.hint)};
    } else {
        f << std::pair{QStringLiteral("Vrem"), Value(row.seconds)} << std::pair{QStringLiteral("Lev"), Value(row.level)}
          << std::pair{QStringLiteral("Term"), textOrNull(row.term)};
        for (int k = 1; k <= 6; ++k)
            f << std::pair{QStringLiteral("Pr%1").arg(k), Value(0)};
        for (const char* counter : {"N1", "N2", "N3", "N4", "KolV", "S1", "S2", "S3", "S4", "S5"})
            f << std::pair{QString::fromLatin1(counter), Value(0)};
        for (const char* ratio : {"Kre", "Ktr", "Kin", "Kds", "Cod1", "Cod2"})
            f << std::pair{QString::fromLatin1(ratio), Value(0.0)};
    }
    if (!setAll(rs, f, error))
        return false;
    if (!rs.update())
        return failWith(error, rs.lastError());
    return true;
}

} // namespace

// Reads and checks the whole file first, then looks up the discipline and section, converts the
// questions and chooses places for their pictures, and only after that writes. Rows go in first,
// then picture files, then the commit. A question that cannot be converted is reported and
// skipped, while an error of the file or the database ends the import.
bool importQuestions(ConnectionPtr connection, const QuestionImport& what, const ExchangeProgress& progress,
                     QuestionImportReport* report, QString* error)
{
    QFile file(what.file);
    if (!file.open(QIODevice::ReadOnly))
        return failWith(error, QStringLiteral("Файл %1 не открывается: %2").arg(what.file, file.errorString()));
    const QByteArray data = file.readAll();
    const Format format = guessFormat(what.file, data);
    const ParseResult parsed = format == Format::MoodleXml
                                   ? parseMoodleXml(data)
                                   : parseGift(data, QFileInfo(what.file).absolutePath(), what.encoding);
    // A syntax error anywhere refuses the whole file, including the good questions before it.
    if (!parsed.ok())
        return failWith(error,
                        QStringLiteral("Файл %1 (%2) содержит ошибку: %3")
                            .arg(what.file,
                                 format == Format::MoodleXml ? QStringLiteral("Moodle XML") : QStringLiteral("GIFT"),
                                 parsed.error));
    report->read = int(parsed.questions.size());

    Discipline discipline;
    if (!findDiscipline(connection, what.discipline, &discipline, error))
        return false;
    std::map<int, QString> sections;
    if (!sectionsOf(connection, what.discipline, &sections, error))
        return false;
    if (!sections.count(what.section))
        return failWith(
            error, QStringLiteral("В дисциплине %1 нет раздела с номером %2").arg(what.discipline).arg(what.section));
    report->folder = discipline.folder;

    const QString table = what.options.exercises ? QStringLiteral("Upr") : QStringLiteral("Tasks");
    const QString key = what.options.exercises ? QStringLiteral("NumZU") : QStringLiteral("NumTZ");
    // `next` holds the last number in use and is raised just before a number is given out. Skipped
    // questions use up none, so the imported rows are numbered without gaps.
    qint64 next = largestNumber(connection, table, key, error);
    if (next < 0)
        return false;

    // Convert; pictures are given their places before anything is written.
    struct Pending {
        // `question` points into parsed.questions. That list is const and outlives `rows`, so the
        // pointers stay valid until the reports and messages are made.
        TaskRow row;
        const Question* question;
    };
    QList<Pending> rows;
    QMap<QString, QByteArray> toWrite; // place → bytes
    QMap<QString, QByteArray> taken;
    const qint64 total = parsed.questions.size();
    // There is one step more than there are questions. The last one stands for the writing and is
    // reported after the commit.
    if (progress && total > 0)
        progress(0, total + 1);
    for (qsizetype i = 0; i < parsed.questions.size(); ++i) {
        const Question& q = parsed.questions[i];
        Conversion c = convertQuestion(q, what.options);
        if (!c.row) {
            report->skipped << q.where() + QStringLiteral(": ") + c.skipped;
        } else {
            for (const QString& note : std::as_const(c.notes))
                report->notes << q.where() + QStringLiteral(": ") + note;
            TaskRow row = *c.row;
            QString refused;
            // All pictures of a question are examined before any gets a place. A question refused
            // for its second picture therefore leaves nothing in `toWrite` or `taken` for its
            // first.
            for (const QString& picture : std::as_const(c.pictures)) {
                const QByteArray bytes = pictureBytes(q, picture);
                if (const QString why = pictureProblem(picture, bytes); !why.isEmpty()) {
                    refused = why;
                    break;
                }
            }
            if (!refused.isEmpty()) {
                report->skipped << q.where() + QStringLiteral(": ") + refused;
                if (progress)
                    progress(i + 1, total + 1);
                continue;
            }
            for (const QString& picture : std::as_const(c.pictures)) {
                const QByteArray bytes = pictureBytes(q, picture);
                const QString place = placeFor(discipline.folder, picture, bytes, taken);
                // If the place exists on disk, placeFor chose it because the bytes are the same,
                // and nothing needs writing. It is still entered in `taken`, so that later
                // pictures are compared with it.
                if (!QFileInfo::exists(QDir(discipline.folder).filePath(place)))
                    toWrite.insert(place, bytes);
                taken.insert(place, digest(bytes));
                if (row.picture == picture)
                    row.picture = place;
                // The row has to follow a picture that was given another name, for example "a.png"
                // placed as "a-2.png". The type is tested because in the other types an answer
                // equal to the file name is ordinary text and must stay.
                for (QString& eta : row.eta)
                    if (row.typZ % kPictureAboveText >= 6 && eta == picture)
                        eta = place;
            }
            row.number = ++next;
            rows << Pending{row, &q};
        }
        if (progress)
            progress(i + 1, total + 1);
    }

    // The pictures go into the discipline's working folder as it is; one that is not there is the
    // administrator's to make or to name again, not this command's.
    if (!toWrite.isEmpty() && !QFileInfo(discipline.folder).isDir())
        return failWith(error, QStringLiteral("Рабочей папки дисциплины %1 нет: %2 (Disc.WrkDir = «%3»); рисунки "
                                              "вопросов записываются только в неё. Создайте папку или исправьте "
                                              "WrkDir.")
                                   .arg(what.discipline)
                                   .arg(discipline.folder, discipline.wrkDir));

    // From here on, a return before the commit leaves the new rows uncommitted.
    Transaction transaction(connection);
    if (!transaction.begin(error))
        return false;
    QString why;
    auto rs = Recordset::open(connection, QStringLiteral("Select * from ") + table, &why);
    if (!rs)
        return failWith(error, table + QStringLiteral(": ") + why);
    for (const Pending& p : std::as_const(rows)) {
        if (!addRow(*rs, p.row, what.discipline, what.section, what.options.exercises, &why))
            return failWith(error,
                            QStringLiteral("%1: строка %2 не записана: %3").arg(p.question->where(), table, why));
    }
    rs.reset();
    QStringList written;
    auto removeWritten = [&] {
        for (const QString& path : std::as_const(written))
            QFile::remove(path);
    };
    // Files are written between the rows and the commit because the transaction does not cover
    // them. If a file or the commit fails, removeWritten deletes those finished so far. Files that
    // were there before the import are not in `written`.
    for (auto it = toWrite.cbegin(); it != toWrite.cend(); ++it) {
        const QString path = QDir(discipline.folder).filePath(it.key());
        if (!writeNewFile(path, it.value(), error)) {
            removeWritten();
            return false;
        }
        written << path;
    }
    if (!transaction.commit(error)) {
        removeWritten();
        return false;
    }
    // These fields are filled after the commit, so they describe what is really stored. `pictures`
    // lists the newly written files; one already in the folder with the same bytes is not among
    // them.
    report->imported = int(rows.size());
    for (const Pending& p : std::as_const(rows))
        report->numbers << p.row.number;
    report->pictures = toWrite.keys();
    if (progress && total > 0)
        progress(total + 1, total + 1);
    return true;
}

// ---------------------------------------------------------------- export

namespace {

// Reads back what addRow stores. The second argument of number() is the value used when the field
// holds no number, such as level 1 or kDefaultSeconds.
TaskRow rowOf(const Recordset& rs, bool exercises)
{
    TaskRow row;
    auto text = [&](const char* f) { return rs.field(QString::fromLatin1(f)).toText(); };
    auto number = [&](const QString& f, double fallback) { return rs.field(f).numberOr(fallback); };
    row.number = qint64(number(exercises ? QStringLiteral("NumZU") : QStringLiteral("NumTZ"), 0));
    row.typZ = int(number(QStringLiteral("TypZ"), 0));
    row.inUse = number(QStringLiteral("Met"), 0) == 1;
    row.question = text("Ques");
    row.picture = text("Qpic").trimmed();
    for (int i = 0; i < kMaxAnswers; ++i) {
        QString eta = rs.field(QStringLiteral("Eta%1").arg(i + 1)).toText();
        if (exercises && eta.trimmed() == u"-")
            eta.clear();
        row.eta[i] = eta;
        row.r[i] = number(QStringLiteral("R%1").arg(i + 1), 0);
    }
    row.result = number(QStringLiteral("Res"), 0);
    if (exercises) {
        row.hint = text("Ukazaniya");
    } else {
        row.level = int(number(QStringLiteral("Lev"), 1));
        row.term = text("Term").trimmed();
        row.seconds = int(number(QStringLiteral("Vrem"), kDefaultSeconds));
    }
    return row;
}

// The remainder gives the basic type, which must be 1 to 9 but not 8. The full number has its own
// limit: 12 is refused for an exercise whatever its remainder, and 20 is refused for both kinds.
bool validType(int typZ, bool exercises)
{
    const int base = typZ % kPictureAboveText;
    const bool known = base >= 1 && base <= 9 && base != 8;
    return known && typZ >= 1 && (exercises ? typZ <= 9 : typZ <= 19);
}

} // namespace

// Collects the rows, sorts them, turns each into a question with its pictures, and writes one file
// in the chosen format. A row that cannot be turned into a question is listed in the report and
// left out, while a failed query or write ends the export.
bool exportQuestions(ConnectionPtr connection, const QuestionExport& what, const ExchangeProgress& progress,
                     QuestionExportReport* report, QString* error)
{
    Discipline discipline;
    if (!findDiscipline(connection, what.discipline, &discipline, error))
        return false;
    std::map<int, QString> sections;
    if (!sectionsOf(connection, what.discipline, &sections, error))
        return false;
    if (what.section && !sections.count(*what.section))
        return failWith(
            error, QStringLiteral("В дисциплине %1 нет раздела с номером %2").arg(what.discipline).arg(*what.section));

    const QString table = what.exercises ? QStringLiteral("Upr") : QStringLiteral("Tasks");
    QString sql = QStringLiteral("Select * from %1 Where NumDis = %2").arg(table).arg(what.discipline);
    if (what.section)
        sql += QStringLiteral(" and NumRazd = %1").arg(*what.section);
    QString why;
    auto rs = Recordset::open(connection, sql, &why);
    if (!rs)
        return failWith(error, table + QStringLiteral(": ") + why);
    // The section is kept beside the row because TaskRow as filled by rowOf does not carry it, and
    // both the sorting and the category need it.
    struct Found {
        int section;
        TaskRow row;
    };
    QList<Found> found;
    if (!walkRows(*rs, table, error, [&] {
            found << Found{int(rs->field(QStringLiteral("NumRazd")).numberOr(0)), rowOf(*rs, what.exercises)};
            return true;
        }))
        return false;
    rs.reset();
    // Sorting by section first keeps the questions of a section together, so writeGift writes its
    // category line once instead of at each change. Rows equal in both numbers keep the order in
    // which they were read.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.section != b.section ? a.section < b.section : a.row.number < b.row.number;
    });

    const QString kind = what.exercises ? QStringLiteral("упражнение") : QStringLiteral("задание");
    QList<Question> out;
    QMap<QString, QByteArray> pictures;
    int hidden = 0;
    for (qsizetype i = 0; i < found.size(); ++i) {
        const TaskRow& row = found[i].row;
        const QString label = QStringLiteral("%1 %2").arg(kind).arg(row.number);
        if (progress)
            progress(i, found.size());
        if (!validType(row.typZ, what.exercises)) {
            report->skipped << QStringLiteral("%1: тип %2 не переводится в вопрос").arg(label).arg(row.typZ);
            continue;
        }
        Question q = questionOf(row, what.exercises);
        // A row may name a section that Razd does not list. It is still exported, under a category
        // made from the section number.
        const auto it = sections.find(found[i].section);
        q.category = QStringLiteral("$course$/top/%1/%2")
                         .arg(discipline.name,
                              it != sections.end() ? it->second : QStringLiteral("Раздел %1").arg(found[i].section));
        // Pictures from the working folder; a missing one is left out with a note.
        auto carry = [&](RichText& t) -> bool {
            // Each file is read from disk once and kept in `pictures`, so questions sharing a
            // picture reuse its bytes. The result is false as soon as one name cannot be read.
            for (const QString& name : t.pictures) {
                if (!pictures.contains(name)) {
                    QFile f(QDir(discipline.folder).filePath(name));
                    if (!f.open(QIODevice::ReadOnly))
                        return false;
                    pictures.insert(name, f.readAll());
                }
                q.files << EmbeddedFile{name, pictures.value(name)};
            }
            return true;
        };
        if (!carry(q.text)) {
            report->notes << QStringLiteral("%1: рисунка %2 нет в рабочей папке, вопрос выгружен без него")
                                 .arg(label, q.text.pictures.first());
            q.text.pictures.clear();
        }
        // Missing pictures are judged differently here. A question can do without the picture of
        // its text, but an answer without its picture would leave nothing to choose, so the whole
        // question is skipped.
        bool answersCarried = true;
        for (Answer& a : q.answers)
            answersCarried = carry(a.text) && answersCarried;
        for (SubQuestion& s : q.subquestions)
            answersCarried = carry(s.text) && answersCarried;
        if (!answersCarried) {
            report->skipped << QStringLiteral("%1: рисунков вариантов ответа нет в рабочей папке").arg(label);
            continue;
        }
        // Counted after the last reason to skip, so the note below speaks of exported questions
        // alone.
        hidden += q.hidden;
        out << q;
    }
    if (what.format == Format::Gift && hidden > 0)
        report->notes << QStringLiteral(
                             "в GIFT нет признака неиспользуемого вопроса: %1 вопросов с Met = 0 выгружены как обычные")
                             .arg(hidden);

    const QByteArray bytes = what.format == Format::MoodleXml ? writeMoodleXml(out) : writeGift(out);
    // QSaveFile writes to a temporary file and puts it in place at commit(), so an earlier file of
    // this name survives a failed write.
    QSaveFile save(what.out);
    if (!save.open(QIODevice::WriteOnly) || save.write(bytes) != bytes.size() || !save.commit())
        return failWith(error, QStringLiteral("Файл %1 не записан: %2").arg(what.out, save.errorString()));
    QStringList used;
    for (const Question& q : std::as_const(out)) {
        for (const EmbeddedFile& f : q.files)
            used << f.name;
    }
    used.removeDuplicates();
    // GIFT text refers to pictures by plain name, so they are put beside it, where parseGift looks
    // for them on a later import. The text is already in place by then, and a failure here leaves
    // it there.
    if (what.format == Format::Gift) {
        const QDir beside = QFileInfo(what.out).absoluteDir();
        for (const QString& name : std::as_const(used)) {
            QSaveFile picture(beside.filePath(name));
            const QByteArray data = pictures.value(name);
            if (!picture.open(QIODevice::WriteOnly) || picture.write(data) != data.size() || !picture.commit())
                return failWith(
                    error, QStringLiteral("Рисунок %1 не записан рядом с файлом: %2").arg(name, picture.errorString()));
        }
    }
    report->pictures = used;
    report->exported = int(out.size());
    if (progress)
        progress(found.size(), found.size());
    return true;
}

} // namespace tavix::admin

// export-results and report: the stored attempts (StaTst) and answers (ResTst) of a discipline
// as sheets, and the classical test statistics computed from them.

#include "calibration.h"
#include "exchange.h"
#include "sheet.h"

#include "itemstats/ctt.h"
#include "store/recordset.h"
#include "store/walk.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <algorithm>
#include <map>
#include <tuple>

namespace tavix::admin {

namespace {

using Key = std::tuple<qint64, int, int>; // NumZach, NumRazd, NumPpRazd

// Rounds to the nearest integer, so a stored 2.6 becomes 3. A value that gives no number becomes
// the fallback. The default -1 serves throughout as the mark of a missing number: loadResults
// tests for it and integerCell prints it as an empty cell.
qint64 integerOf(const Value& v, qint64 fallback = -1)
{
    const auto n = v.toNumber();
    return n ? qint64(std::llround(*n)) : fallback;
}

// One stored attempt, read from StaTst except for the mode. A -1 in the record book, faculty,
// direction or mode means the value is missing. Percent, time and the two counts stay raw Values,
// so an absent figure can be told from a zero when numberCell prints it.
struct Attempt {
    // Numbered from 1 after the date filter and the sort. The same attempt can therefore carry
    // another number in an export with other dates. It is the position in Results::attempts plus
    // one, and it ties the answer sheet to the attempt sheet.
    int id = 0;
    qint64 zach = -1;
    qint64 faculty = -1, direction = -1;
    int section = 0, attempt = 0;
    QDate date;
    Value percent, time, right, wrong;
    QString mark;
    // Not read from StaTst: loadResults takes it from the attempt's answers, so it stays -1 for an
    // attempt without answers and in an answers-only load.
    int mode = -1;
};

// One answer row from ResTst. After an answers-only load just the attempt, task and prav are
// filled, and the rest keep their defaults, so givenAnswer has nothing to work with there.
struct AnswerRow {
    int attempt = 0; // index into the attempts
    int position = 0;
    qint64 task = -1;
    Value kind, level, prav;
    // The five option slots, trimmed. Their meaning depends on the kind: a mark for kinds 1 and 2,
    // a rank for kind 4. Kind 3 uses typed and kind 5 uses number instead.
    std::array<QString, 5> q;
    QString typed;
    Value number;
};

// Answers point to attempts by index, so neither sorting nor removing attempts is possible after
// loading without renumbering the answers. The two counters are raised during the walk itself, so
// loadResults expects a fresh object.
struct Results {
    QList<Attempt> attempts;
    QList<AnswerRow> answers;
    int orphans = 0;    // answers of no stored attempt
    int unreadable = 0; // attempts without a record-book number, section or attempt number
};

// Replaces *rs with the opened recordset. The table name goes into the error message alone; the
// query is not checked against it.
bool open(const ConnectionPtr& c, const QString& sql, const QString& table, std::unique_ptr<Recordset>* rs,
          QString* error)
{
    QString why;
    *rs = Recordset::open(c, sql, &why);
    if (!*rs)
        return failWith(error, QStringLiteral("Таблица %1 не читается: %2").arg(table, why));
    return true;
}

// `answersOnly`: of each answer only its task and whether it was right (the calibration's needs).
bool loadResults(const ConnectionPtr& c, int discipline, std::optional<QDate> from, std::optional<QDate> to,
                 const ExchangeProgress& progress, Results* out, QString* error, bool answersOnly = false)
{
    // Two passes: the attempts are read, filtered, sorted and indexed by key, then each answer
    // finds its attempt through that index. The lists reach *out only when both passes succeed.
    std::unique_ptr<Recordset> rs;
    if (!open(c, QStringLiteral("Select * from StaTst Where NumDis = %1").arg(discipline), QStringLiteral("StaTst"),
              &rs, error))
        return false;
    QList<Attempt> all;
    if (!walkRows(*rs, QStringLiteral("StaTst"), error, [&] {
            Attempt a;
            a.zach = integerOf(rs->field(QStringLiteral("NumZach")));
            a.faculty = integerOf(rs->field(QStringLiteral("NumFacult")));
            a.direction = integerOf(rs->field(QStringLiteral("NumNaprav")));
            const qint64 section = integerOf(rs->field(QStringLiteral("NumRazd")));
            const qint64 attempt = integerOf(rs->field(QStringLiteral("NumPpRazd")));
            // These three numbers form the key that answers are matched by, so an attempt lacking
            // one could never receive answers. The check comes before the date filter, so the
            // count covers the whole discipline whatever dates were asked for.
            if (a.zach < 0 || section < 0 || attempt < 0) {
                ++out->unreadable;
                return true;
            }
            a.section = int(section);
            a.attempt = int(attempt);
            a.date = rs->field(QStringLiteral("Datt")).toDate();
            // Both bounds are inclusive. An attempt without a valid date is dropped as soon as
            // either bound is given, and kept when there is none.
            if ((from && (!a.date.isValid() || a.date < *from)) || (to && (!a.date.isValid() || a.date > *to)))
                return true;
            a.percent = rs->field(QStringLiteral("Res"));
            a.time = rs->field(QStringLiteral("TiminTst"));
            a.right = rs->field(QStringLiteral("TR"));
            a.wrong = rs->field(QStringLiteral("WR"));
            a.mark = rs->field(QStringLiteral("Mark")).toText().trimmed();
            all << a;
            return true;
        }))
        return false;
    // Closes the first recordset before the second query. Without this, the assignment inside open
    // would release it only after the new one had been opened.
    rs.reset();
    // Oldest attempts first, with undated ones ahead of them, since an invalid QDate compares
    // below valid dates. The sort must come before the index and the ids are built, because both
    // record positions in this order.
    std::stable_sort(all.begin(), all.end(), [](const Attempt& a, const Attempt& b) {
        return std::tie(a.date, a.zach, a.section, a.attempt) < std::tie(b.date, b.zach, b.section, b.attempt);
    });
    std::map<Key, int> index;
    for (int i = 0; i < all.size(); ++i) {
        all[i].id = i + 1;
        // If two attempts share the same record book, section and attempt number, the later one in
        // sort order takes the place in the index, and the answers go to it.
        index[Key{all[i].zach, all[i].section, all[i].attempt}] = i;
    }
    // Loading takes the first steps of a scale of two: 0 here, 1 once the answers are in.
    // exportResults reports the last step after writing.
    if (progress)
        progress(0, 2);

    if (!open(c, QStringLiteral("Select * from ResTst Where NumDis = %1").arg(discipline), QStringLiteral("ResTst"),
              &rs, error))
        return false;
    QList<AnswerRow> answers;
    if (!walkRows(*rs, QStringLiteral("ResTst"), error, [&] {
            // A missing number becomes -1, which no indexed attempt can have, so such an answer
            // falls among the orphans below. The same happens to the answers of attempts counted
            // as unreadable.
            const Key key{integerOf(rs->field(QStringLiteral("NumZach"))),
                          int(integerOf(rs->field(QStringLiteral("NumRazd")))),
                          int(integerOf(rs->field(QStringLiteral("NumPpRazd"))))};
            const auto it = index.find(key);
            if (it == index.end()) {
                ++out->orphans; // no stored attempt, or one outside the dates

                return true;
            }
            AnswerRow a;
            a.attempt = it->second;
            a.task = integerOf(rs->field(QStringLiteral("NumTZ")));
            // This branch leaves before the other fields are looked up, which saves reading the
            // texts of each answer when the caller needs just right or wrong.
            if (answersOnly) {
                a.prav = rs->field(QStringLiteral("Prav"));
                answers << a;
                return true;
            }
            // A missing position becomes 0, not -1, and so sorts to the front of its attempt.
            a.position = int(integerOf(rs->field(QStringLiteral("NumPor")), 0));
            a.kind = rs->field(QStringLiteral("TypZ"));
            a.level = rs->field(QStringLiteral("lvl"));
            a.prav = rs->field(QStringLiteral("Prav"));
            for (int k = 0; k < 5; ++k)
                a.q[k] = rs->field(QStringLiteral("Q%1").arg(k + 1)).toText().trimmed();
            a.typed = rs->field(QStringLiteral("VvTxt")).toText();
            a.number = rs->field(QStringLiteral("VvOtv"));
            // The first answer with a usable mode sets it for the attempt; later ones are not
            // consulted. This writes into the local list, which is why the attempts are handed to
            // *out after this walk and not before.
            if (all[a.attempt].mode < 0)
                all[a.attempt].mode = int(integerOf(rs->field(QStringLiteral("NRezh"))));
            answers << a;
            return true;
        }))
        return false;
    // Groups answers by attempt and orders them by position within it. The sort is stable, so
    // equal positions keep the order they were read in. That covers answers-only loads too, where
    // the position is 0 throughout.
    std::stable_sort(answers.begin(), answers.end(), [](const AnswerRow& a, const AnswerRow& b) {
        return std::tie(a.attempt, a.position) < std::tie(b.attempt, b.position);
    });
    out->attempts = all;
    out->answers = answers;
    if (progress)
        progress(1, 2);
    return true;
}

// Answers of attempts left out by the dates are counted as orphans by the walk above; count them
// again without the dates to tell the two apart.
int orphansWithoutDates(const ConnectionPtr& c, int discipline, QString* error)
{
    // Reads both tables a second time and keeps just the count. -1 stands for a failed load, since
    // a real count cannot be negative.
    Results r;
    return loadResults(c, discipline, std::nullopt, std::nullopt, {}, &r, error) ? r.orphans : -1;
}

// Lookup tables for turning the stored numbers into words, filled once by loadNames. Faculties,
// directions and students are loaded for the whole database; sections and tasks for one
// discipline.
struct Names {
    QHash<qint64, QString> faculty;
    QMap<std::pair<qint64, qint64>, QString> direction;
    QMap<Key, std::pair<QString, QString>> student; // (NumZach, NumFacult, NumNaprav) → surname, group
    // The fallback when the exact student key finds nothing, for example when the attempt carries
    // another faculty or direction than the Student row. If a book occurs in several rows, the
    // last one read is kept.
    QHash<qint64, std::pair<QString, QString>> studentByBook;
    std::map<int, QString> section;
    QHash<qint64, std::array<QString, 5>> eta; // task → reference answers
    struct Task {
        Value typZ, lev, kolV, kre, ktr, kin, kds;
        QString question;
    };
    // Looking up an absent task gives a default Task, so callers that must tell a deleted task
    // from one with blank fields have to use contains().
    QHash<qint64, Task> task;
};

bool loadNames(const ConnectionPtr& c, int discipline, Names* n, QString* error)
{
    // The five tables are read one after another and the first failure ends the load, leaving *n
    // partly filled. Callers return at once in that case and do not use it.
    std::unique_ptr<Recordset> rs;
    if (!open(c, QStringLiteral("Select * from Fac"), QStringLiteral("Fac"), &rs, error) ||
        !walkRows(*rs, QStringLiteral("Fac"), error, [&] {
            n->faculty.insert(integerOf(rs->field(QStringLiteral("NumFacult"))),
                              rs->field(QStringLiteral("NamFacult")).toText().trimmed());
            return true;
        }))
        return false;
    if (!open(c, QStringLiteral("Select * from Naprav"), QStringLiteral("Naprav"), &rs, error) ||
        !walkRows(*rs, QStringLiteral("Naprav"), error, [&] {
            n->direction.insert(
                {integerOf(rs->field(QStringLiteral("NumFacult"))), integerOf(rs->field(QStringLiteral("NumNaprav")))},
                rs->field(QStringLiteral("NamNaprav")).toText().trimmed());
            return true;
        }))
        return false;
    if (!open(c, QStringLiteral("Select * from Student"), QStringLiteral("Student"), &rs, error) ||
        !walkRows(*rs, QStringLiteral("Student"), error, [&] {
            const qint64 book = integerOf(rs->field(QStringLiteral("NumZach")));
            const std::pair<QString, QString> who{rs->field(QStringLiteral("Famil")).toText().trimmed(),
                                                  rs->field(QStringLiteral("Grup")).toText().trimmed()};
            // The faculty and direction are narrowed to int just as the lookups do it, and a
            // missing one is -1 on both sides, so a row without them still matches an attempt
            // without them.
            n->student.insert(Key{book, int(integerOf(rs->field(QStringLiteral("NumFacult")))),
                                  int(integerOf(rs->field(QStringLiteral("NumNaprav"))))},
                              who);
            n->studentByBook.insert(book, who);
            return true;
        }))
        return false;
    if (!open(c, QStringLiteral("Select * from Razd Where NumDis = %1").arg(discipline), QStringLiteral("Razd"), &rs,
              error) ||
        !walkRows(*rs, QStringLiteral("Razd"), error, [&] {
            // An ordered map, and the source of truth for which sections exist: loadNamesOf checks
            // a requested section against it. A repeated number keeps the last name read.
            n->section[int(integerOf(rs->field(QStringLiteral("NumRazd"))))] =
                rs->field(QStringLiteral("NamRazd")).toText().trimmed();
            return true;
        }))
        return false;
    if (!open(c, QStringLiteral("Select * from Tasks Where NumDis = %1").arg(discipline), QStringLiteral("Tasks"), &rs,
              error) ||
        !walkRows(*rs, QStringLiteral("Tasks"), error, [&] {
            const qint64 number = integerOf(rs->field(QStringLiteral("NumTZ")));
            // Kept by slot, blank ones included, so that eta[k] lines up with q[k] of an answer.
            // Closing the gaps would attach an option's text to the wrong mark.
            std::array<QString, 5> eta;
            for (int k = 0; k < 5; ++k)
                eta[k] = rs->field(QStringLiteral("Eta%1").arg(k + 1)).toText().trimmed();
            n->eta.insert(number, eta);
            Names::Task t;
            t.typZ = rs->field(QStringLiteral("TypZ"));
            t.lev = rs->field(QStringLiteral("Lev"));
            t.kolV = rs->field(QStringLiteral("KolV"));
            t.kre = rs->field(QStringLiteral("Kre"));
            t.ktr = rs->field(QStringLiteral("Ktr"));
            t.kin = rs->field(QStringLiteral("Kin"));
            t.kds = rs->field(QStringLiteral("Kds"));
            // simplified() turns line breaks and runs of spaces into single spaces, so a question
            // stays on one line of the report.
            t.question = rs->field(QStringLiteral("Ques")).toText().simplified();
            n->task.insert(number, t);
            return true;
        }))
        return false;
    return true;
}

// The names of `discipline`, which must have `section` when one is given.
bool loadNamesOf(const ConnectionPtr& c, int discipline, std::optional<int> section, Names* n, QString* error)
{
    if (!loadNames(c, discipline, n, error))
        return false;
    // The check uses the sections listed in Razd, not those found among the attempts. A section
    // that exists but has no attempts passes here and is reported later as having none.
    if (section && !n->section.count(*section))
        return failWith(error, QStringLiteral("В дисциплине %1 нет раздела с номером %2").arg(discipline).arg(*section));
    return true;
}

// An unknown or missing mode gives an empty name. The attempt sheet prints the number in a column
// beside it, so an unlisted mode can still be seen.
QString modeName(int mode)
{
    switch (mode) {
    case 1: return QStringLiteral("контрольное");
    case 2: return QStringLiteral("зачётное");
    case 3: return QStringLiteral("пробное (оценка)");
    case 4: return QStringLiteral("пробное (зачёт)");
    case 5: return QStringLiteral("балльное");
    default: return {};
    }
}

// The numbers must agree with the branches of givenAnswer, which reads a different field of the
// answer for each kind. A new kind has to be added in both places.
QString kindName(qint64 kind)
{
    switch (kind) {
    case 1: return QStringLiteral("выбор одного");
    case 2: return QStringLiteral("выбор нескольких");
    case 3: return QStringLiteral("ввод текста");
    case 4: return QStringLiteral("упорядочение");
    case 5: return QStringLiteral("число");
    default: return {};
    }
}

// A value without a number becomes an empty cell instead of 0, so "not recorded" is not mistaken
// for a real zero in a spreadsheet.
Cell numberCell(const Value& v)
{
    const auto n = v.toNumber();
    return n ? Cell::of(*n) : Cell::empty();
}

// For numbers read through integerOf, where a negative value means missing. The cell holds a
// double, which is exact for whole numbers up to 2^53.
Cell integerCell(qint64 v) { return v < 0 ? Cell::empty() : Cell::of(double(v)); }

// What the student gave, in words: the marked options with their texts, the ranks, the text
// typed, or the number (a number cell).
Cell givenAnswer(const AnswerRow& a, const Names& names)
{
    const qint64 kind = integerOf(a.kind);
    // The texts are those in Tasks now. A task no longer there gives five empty strings, and the
    // branches below then fall back to bare option numbers or ranks.
    const std::array<QString, 5> eta = names.eta.value(a.task);
    if (kind == 1 || kind == 2) {
        QStringList marked;
        // Any number other than 0 counts as a mark. With marks 0, 1, 0, 1, 0 and a text "red" for
        // the second option alone, the cell reads "2 (red); 4". An answer with no marks gives
        // "нет", which differs from the empty cell of an unknown kind.
        for (int k = 0; k < 5; ++k) {
            const auto v = Value(a.q[k]).toNumber();
            if (v && *v != 0)
                marked << (eta[k].isEmpty() ? QString::number(k + 1)
                                            : QStringLiteral("%1 (%2)").arg(k + 1).arg(eta[k]));
        }
        return Cell::of(marked.isEmpty() ? QStringLiteral("нет") : marked.join(QStringLiteral("; ")));
    }
    if (kind == 4) {
        // Ranks are listed in slot order for the options that have a text. With three such options
        // and ranks 2, blank and 1 the cell reads "2 ? 1": the question mark holds the place, so
        // the later ranks stay under their own options. When no option has a text, the slots that
        // are neither blank nor "0" are shown instead.
        QStringList ranks;
        for (int k = 0; k < 5; ++k)
            if (!eta[k].isEmpty() || (eta == std::array<QString, 5>{} && a.q[k] != u"0" && !a.q[k].isEmpty()))
                ranks << (a.q[k].isEmpty() ? QStringLiteral("?") : a.q[k]);
        return Cell::of(ranks.join(u' '));
    }
    if (kind == 3)
        return Cell::of(a.typed);
    if (kind == 5)
        return numberCell(a.number);
    return Cell::empty();
}

// Gives each CSV sheet its own file, since a CSV file holds one table. Both "out.csv" and "out"
// with the part "tasks" become "out-tasks.csv"; another suffix is kept, so "out.txt" becomes
// "out.txt-tasks.csv".
QString csvPartPath(const QString& out, const QString& part)
{
    const QFileInfo fi(out);
    QString base = fi.filePath();
    if (fi.suffix().compare(QStringLiteral("csv"), Qt::CaseInsensitive) == 0)
        base.chop(4);
    return base + u'-' + part + QStringLiteral(".csv");
}

// QSaveFile writes to a temporary file and puts it in place on commit(), so after a failed write
// an existing file at the path keeps its old contents. The three steps must run in this order, and
// any one failing is reported.
bool saveBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return failWith(error, QStringLiteral("Файл %1 не записан: %2").arg(path, f.errorString()));
    return true;
}

// Xlsx puts the sheets into one workbook and text puts them into one file, while CSV makes a file
// for each sheet. With an empty path, text and CSV are appended to *text instead. Each file is
// added to *files once it is written, so after a CSV failure the list still names the earlier
// ones.
bool writeSheets(const QList<Sheet>& sheets, const QStringList& parts, SheetFormat format, bool russian,
                 const QString& out, QStringList* files, QString* text, QString* error)
{
    if (format == SheetFormat::Xlsx) {
        if (!writeXlsx(out, sheets, error))
            return false;
        *files << out;
        return true;
    }
    if (out.isEmpty()) {
        for (const Sheet& s : sheets) {
            if (!text->isEmpty())
                *text += u'\n';
            // The first three bytes of a CSV sheet are kept just when nothing precedes it, so the
            // joined text carries that prefix once at its start. This relies on *text being empty
            // when the function is called.
            if (format == SheetFormat::Text)
                *text += s.name + u'\n' + textOf(s);
            else
                *text += QString::fromUtf8(csvOf(s, russian).mid(text->isEmpty() ? 0 : 3));
        }
        return true;
    }
    if (format == SheetFormat::Text) {
        QString all;
        for (const Sheet& s : sheets)
            all += (all.isEmpty() ? QString() : QStringLiteral("\n")) + s.name + u'\n' + textOf(s);
        if (!saveBytes(out, all.toUtf8(), error))
            return false;
        *files << out;
        return true;
    }
    for (int i = 0; i < sheets.size(); ++i) {
        // parts is indexed in step with sheets, so for CSV it needs at least as many names as
        // there are sheets. The other formats do not look at it.
        const QString path = csvPartPath(out, parts[i]);
        if (!saveBytes(path, csvOf(sheets[i], russian), error))
            return false;
        *files << path;
    }
    return true;
}

// The attempts of the section (all sections without one) with their right and wrong answers, for
// the Rasch calibration.
CalibrationInput calibrationInput(const Names& names, const Results& results, std::optional<int> section)
{
    // Passes on the tasks and sections of the whole discipline, even when one section is asked
    // for; the attempts and their answers alone are narrowed to it.
    CalibrationInput in;
    in.sections = names.section;
    for (auto it = names.task.begin(); it != names.task.end(); ++it) {
        CalibrationInput::Task t;
        // NaN stands for a missing type or level, so it cannot be confused with a stored 0.
        t.type = it->typZ.numberOr(std::nan(""));
        t.level = it->lev.numberOr(std::nan(""));
        t.question = it->question;
        in.tasks.insert(it.key(), t);
    }
    // Needed because skipping other sections shifts the places: if attempts 0 and 2 are kept, they
    // land at 0 and 1, while the answers still refer to 0 and 2.
    QHash<int, int> slot; // attempt index → place in in.attempts
    for (int i = 0; i < results.attempts.size(); ++i) {
        const Attempt& a = results.attempts[i];
        if (section && a.section != *section)
            continue;
        const auto who =
            names.student.value(Key{a.zach, int(a.faculty), int(a.direction)}, names.studentByBook.value(a.zach));
        slot.insert(i, int(in.attempts.size()));
        // The id assigned at loading is kept rather than renumbered, so it names the same attempt
        // in the classical and the Rasch calculations, with gaps when one section is chosen.
        in.attempts << CalibrationInput::Attempt{a.id,      a.zach, who.first, who.second, a.section,
                                                 a.attempt, a.date, a.mark,    {}};
    }
    for (const AnswerRow& x : results.answers) {
        // An answer is dropped when its attempt belongs to another section, its task number is
        // missing, or its result is neither 0 nor 1. Dropping it keeps an unmarked answer from
        // counting as wrong.
        const auto it = slot.find(x.attempt);
        const qint64 prav = integerOf(x.prav);
        if (it != slot.end() && x.task >= 0 && (prav == 0 || prav == 1))
            in.attempts[*it].answers << CalibrationInput::Answer{x.task, prav == 1};
    }
    return in;
}

} // namespace

bool exportResults(ConnectionPtr connection, const ResultsExport& what, const ExchangeProgress& progress,
                   ResultsReport* report, QString* error)
{
    Names names;
    if (!loadNames(connection, what.discipline, &names, error))
        return false;
    Results results;
    if (!loadResults(connection, what.discipline, what.from, what.to, progress, &results, error))
        return false;
    int orphans = results.orphans;
    // With dates given, the first count also includes answers of attempts outside them, which are
    // no loss worth reporting. The second load replaces it with the count for the whole
    // discipline, at the cost of reading both tables again.
    if (what.from || what.to) {
        orphans = orphansWithoutDates(connection, what.discipline, error);
        if (orphans < 0)
            return false;
    }
    if (orphans > 0)
        report->skipped << QStringLiteral("ответов без сохранённой попытки (нет строки StaTst): %1").arg(orphans);
    if (results.unreadable > 0)
        report->skipped
            << QStringLiteral("попыток без номера зачётной книжки, раздела или попытки: %1").arg(results.unreadable);

    Sheet attempts;
    // The cells of each row below are matched to these columns by position, so a column added or
    // moved here needs the same change in the row. The same holds for the other sheets.
    attempts.name = QStringLiteral("Попытки");
    attempts.columns = {{QStringLiteral("№ попытки"), 9, 0},
                        {QStringLiteral("Зачётная книжка"), 11, 0},
                        {QStringLiteral("Студент"), 22, 0},
                        {QStringLiteral("Группа"), 9, 0},
                        {QStringLiteral("Факультет"), 24, 0},
                        {QStringLiteral("Направление"), 24, 0},
                        {QStringLiteral("№ раздела"), 8, 0},
                        {QStringLiteral("Раздел"), 24, 0},
                        {QStringLiteral("Попытка в разделе"), 9, 0},
                        {QStringLiteral("Дата"), 11, 0},
                        {QStringLiteral("Режим"), 7, 0},
                        {QStringLiteral("Вид тестирования"), 16, 0},
                        {QStringLiteral("Процент"), 9, 1},
                        {QStringLiteral("Оценка"), 8, 0},
                        {QStringLiteral("Время, мин"), 10, 2},
                        {QStringLiteral("Верно"), 7, 0},
                        {QStringLiteral("Неверно"), 8, 0}};
    for (const Attempt& a : std::as_const(results.attempts)) {
        // Looks for the student under the attempt's own faculty and direction first, then by
        // record book alone. If neither is found, the surname and group stay empty and the row is
        // still written.
        auto who =
            names.student.value(Key{a.zach, int(a.faculty), int(a.direction)}, names.studentByBook.value(a.zach));
        const auto sec = names.section.find(a.section);
        attempts.rows << QList<Cell>{Cell::of(double(a.id)),
                                     integerCell(a.zach),
                                     Cell::of(who.first),
                                     Cell::of(who.second),
                                     Cell::of(names.faculty.value(a.faculty)),
                                     Cell::of(names.direction.value({a.faculty, a.direction})),
                                     Cell::of(double(a.section)),
                                     Cell::of(sec != names.section.end() ? sec->second : QString()),
                                     Cell::of(double(a.attempt)),
                                     Cell::of(a.date),
                                     integerCell(a.mode),
                                     Cell::of(modeName(a.mode)),
                                     numberCell(a.percent),
                                     Cell::of(a.mark),
                                     numberCell(a.time),
                                     numberCell(a.right),
                                     numberCell(a.wrong)};
    }
    Sheet answers;
    answers.name = QStringLiteral("Ответы");
    answers.columns = {{QStringLiteral("№ попытки"), 9, 0},     {QStringLiteral("Зачётная книжка"), 11, 0},
                       {QStringLiteral("№ раздела"), 8, 0},     {QStringLiteral("Позиция"), 8, 0},
                       {QStringLiteral("Задание"), 9, 0},       {QStringLiteral("Тип ответа"), 7, 0},
                       {QStringLiteral("Вид ответа"), 16, 0},   {QStringLiteral("Уровень"), 8, 0},
                       {QStringLiteral("Данный ответ"), 40, 4}, {QStringLiteral("Результат"), 10, 0},
                       {QStringLiteral("Балл"), 6, 0}};
    for (const AnswerRow& a : std::as_const(results.answers)) {
        // The index is valid because the attempts have not been reordered or filtered since
        // loadResults stored it.
        const Attempt& at = results.attempts[a.attempt];
        // 1 and 0 are given both in words and as a score. A missing result leaves both cells
        // empty; any other positive number shows as a score without a word.
        const qint64 prav = integerOf(a.prav);
        answers.rows << QList<Cell>{Cell::of(double(at.id)),
                                    integerCell(at.zach),
                                    Cell::of(double(at.section)),
                                    Cell::of(double(a.position)),
                                    integerCell(a.task),
                                    numberCell(a.kind),
                                    Cell::of(kindName(integerOf(a.kind))),
                                    numberCell(a.level),
                                    givenAnswer(a, names),
                                    Cell::of(prav == 1   ? QStringLiteral("верно")
                                             : prav == 0 ? QStringLiteral("неверно")
                                                         : QString()),
                                    integerCell(prav)};
    }
    QString text;
    if (!writeSheets({attempts, answers}, {QStringLiteral("attempts"), QStringLiteral("answers")}, what.format,
                     what.russian, what.out, &report->files, &text, error))
        return false;
    report->attempts = int(results.attempts.size());
    report->answers = int(results.answers.size());
    if (progress)
        progress(2, 2);
    return true;
}

// ---------------------------------------------------------------- statistics

bool writeStatisticsReport(ConnectionPtr connection, const StatisticsReport& what, const ExchangeProgress& progress,
                           StatisticsSummary* summary, QString* error)
{
    Names names;
    if (!loadNamesOf(connection, what.discipline, what.section, &names, error))
        return false;
    Results results;
    // Loading gets no progress callback, because here progress is counted in sections by the loop
    // below and two different scales would be mixed.
    if (!loadResults(connection, what.discipline, std::nullopt, std::nullopt, {}, &results, error))
        return false;
    if (results.orphans > 0)
        summary->skipped
            << QStringLiteral("ответов без сохранённой попытки (нет строки StaTst): %1").arg(results.orphans);

    // Sections with attempts, in order.
    std::map<int, QList<int>> attemptsBySection;
    // Grouped by the section number in the attempt itself, so attempts of a section that is absent
    // from Razd are still analysed, with an empty section name.
    for (int i = 0; i < results.attempts.size(); ++i)
        if (!what.section || results.attempts[i].section == *what.section)
            attemptsBySection[results.attempts[i].section] << i;
    // Built once for the discipline, so the section loop need not search the whole answer list for
    // each attempt.
    QHash<int, QList<int>> answersByAttempt;
    for (int i = 0; i < results.answers.size(); ++i)
        answersByAttempt[results.answers[i].attempt] << i;

    Sheet tests;
    tests.name = QStringLiteral("Тесты");
    tests.columns = {{QStringLiteral("№ раздела"), 8, 0},         {QStringLiteral("Раздел"), 24, 0},
                     {QStringLiteral("Попыток"), 8, 0},           {QStringLiteral("Заданий"), 8, 0},
                     {QStringLiteral("Заданий в попытке"), 9, 1}, {QStringLiteral("Среднее, %"), 9, 1},
                     {QStringLiteral("Медиана, %"), 9, 1},        {QStringLiteral("Ст. откл., %"), 9, 1},
                     {QStringLiteral("Асимметрия"), 10, 3},       {QStringLiteral("Эксцесс"), 9, 3},
                     {QStringLiteral("α Кронбаха"), 9, 3},        {QStringLiteral("Доля ошибки, %"), 9, 1},
                     {QStringLiteral("Ст. ошибка, %"), 9, 1}};
    Sheet items;
    items.name = QStringLiteral("Задания");
    items.columns = {{QStringLiteral("№ раздела"), 8, 0},
                     {QStringLiteral("Задание"), 9, 0},
                     {QStringLiteral("Тип"), 5, 0},
                     {QStringLiteral("Уровень"), 8, 0},
                     {QStringLiteral("Попыток"), 8, 0},
                     {QStringLiteral("Решаемость, %"), 10, 1},
                     {QStringLiteral("Ст. откл., %"), 9, 1},
                     {QStringLiteral("Индекс дискриминации, %"), 13, 1},
                     {QStringLiteral("Дискр. эффективность, %"), 13, 1},
                     {QStringLiteral("Точечно-бисериальная r"), 12, 3},
                     {QStringLiteral("α без задания"), 9, 3},
                     {QStringLiteral("Отметка"), 9, 0},
                     {QStringLiteral("KolV"), 6, 0},
                     {QStringLiteral("Kre"), 6, 2},
                     {QStringLiteral("Ktr"), 6, 2},
                     {QStringLiteral("Kin"), 6, 2},
                     {QStringLiteral("Kds"), 6, 2},
                     {QStringLiteral("Вопрос"), 40, 0}};

    qint64 done = 0;
    const qint64 total = qint64(attemptsBySection.size());
    for (const auto& [section, attemptIndexes] : attemptsBySection) {
        // The table of scores: one row an attempt, one column a task in the order of the numbers.
        QList<qint64> tasks;
        // The columns are the tasks met in at least one attempt of this section. Tasks nobody was
        // given do not appear, and a task met in many attempts gets one column once duplicates are
        // removed.
        for (int a : attemptIndexes)
            for (int k : answersByAttempt.value(a))
                tasks << results.answers[k].task;
        std::sort(tasks.begin(), tasks.end());
        tasks.erase(std::unique(tasks.begin(), tasks.end()), tasks.end());
        QHash<qint64, int> column;
        for (int i = 0; i < tasks.size(); ++i)
            column.insert(tasks[i], i);
        QVector<QVector<double>> scores;
        int withoutAnswers = 0;
        for (int a : attemptIndexes) {
            // Each cell starts as not presented, which is different from 0 for a wrong answer:
            // attempts may hold different tasks, and a task not given must not lower the score.
            QVector<double> row(tasks.size(), itemstats::ctt::kNotPresented);
            const QList<int> mine = answersByAttempt.value(a);
            if (mine.isEmpty())
                ++withoutAnswers;
            for (int k : mine) {
                const auto prav = results.answers[k].prav.toNumber();
                // Other results leave the cell as not presented. With tasks 4, 7 and 9, an attempt
                // that got 9 right and 4 wrong gives the row 0, not presented, 1.
                if (prav && (*prav == 0 || *prav == 1))
                    row[column.value(results.answers[k].task)] = *prav;
            }
            // An attempt without answers still adds its row, made up of not-presented cells, so
            // rows stay in step with attemptIndexes; it is also counted for the message below.
            scores << row;
        }
        if (withoutAnswers > 0)
            summary->skipped
                << QStringLiteral("раздел %1: попыток без ответов (ResTst): %2").arg(section).arg(withoutAnswers);
        const itemstats::ctt::Analysis analysis = itemstats::ctt::analyse(scores);
        const auto& t = analysis.test;
        const auto sec = names.section.find(section);
        tests.rows << QList<Cell>{Cell::of(double(section)),
                                  Cell::of(sec != names.section.end() ? sec->second : QString()),
                                  Cell::of(double(t.attempts)),
                                  Cell::of(double(t.items)),
                                  Cell::of(t.meanLength),
                                  Cell::of(t.mean),
                                  Cell::of(t.median),
                                  Cell::of(t.sd),
                                  Cell::of(t.skewness),
                                  Cell::of(t.kurtosis),
                                  Cell::of(t.alpha),
                                  Cell::of(t.errorRatio),
                                  Cell::of(t.standardError)};
        for (int i = 0; i < tasks.size(); ++i) {
            // Item i of the analysis belongs to column i of the scores and so to tasks[i]. The
            // three must keep the same order.
            const auto& s = analysis.items[i];
            const Names::Task task = names.task.value(tasks[i]);
            // The figures computed from the answers are still printed for such a task; the columns
            // taken from the base have nothing to show.
            if (!names.task.contains(tasks[i]))
                summary->skipped << QStringLiteral("раздел %1: задания %2 нет в Tasks; его показатели базы не показаны")
                                        .arg(section)
                                        .arg(tasks[i]);
            items.rows << QList<Cell>{
                Cell::of(double(section)), Cell::of(double(tasks[i])), numberCell(task.typZ), numberCell(task.lev),
                Cell::of(double(s.attempts)), Cell::of(s.facility), Cell::of(s.sd), Cell::of(s.discrimination),
                Cell::of(s.efficiency), Cell::of(s.pointBiserial), Cell::of(s.alphaIfDeleted),
                Cell::of(s.flagged ? QStringLiteral("проверить") : QString()), numberCell(task.kolV),
                numberCell(task.kre), numberCell(task.ktr), numberCell(task.kin), numberCell(task.kds),
                // whole in a spreadsheet; the text form keeps its lines short
                Cell::of(what.format == SheetFormat::Text ? task.question.left(80) : task.question)};
        }
        // Added up section by section, so a task met in two sections counts twice.
        summary->tasks += int(tasks.size());
        summary->attempts += t.attempts;
        ++summary->sections;
        if (progress)
            progress(++done, total);
    }
    // The run does not stop here: the sheets are still written, with their headings and no rows.
    if (attemptsBySection.empty())
        summary->skipped << QStringLiteral("нет сохранённых попыток%1")
                                .arg(what.section ? QStringLiteral(" в разделе %1").arg(*what.section) : QString());
    QList<Sheet> sheets{tests, items};
    if (what.format == SheetFormat::Xlsx) {
        // The Rasch calibration beside the classical figures, on sheets of its own.
        const CalibrationSheets rasch = calibrationSheets(calibrationInput(names, results, what.section),
                                                          QStringLiteral("Раш — "), {}, &summary->skipped);
        sheets << rasch.summary << rasch.tasks << rasch.attempts << rasch.information;
    }
    // Two part names are enough even when the Rasch sheets are present, since those are added for
    // Xlsx alone and the part names serve CSV files alone.
    return writeSheets(sheets, {QStringLiteral("tests"), QStringLiteral("tasks")}, what.format, what.russian, what.out,
                       &summary->files, &summary->text, error);
}

// ---------------------------------------------------------------- calibration

bool writeCalibration(ConnectionPtr connection, const CalibrationReport& what, const ExchangeProgress& progress,
                      CalibrationSummary* summary, QString* error)
{
    Names names;
    if (!loadNamesOf(connection, what.discipline, what.section, &names, error))
        return false;
    Results results;
    // The last argument asks for the short load. That is sufficient because calibrationInput takes
    // each task's type and level from Tasks, not from the answers.
    if (!loadResults(connection, what.discipline, std::nullopt, std::nullopt, {}, &results, error, true))
        return false;
    if (results.orphans > 0)
        summary->skipped
            << QStringLiteral("ответов без сохранённой попытки (нет строки StaTst): %1").arg(results.orphans);
    const CalibrationInput input = calibrationInput(names, results, what.section);
    if (input.attempts.isEmpty())
        summary->skipped << QStringLiteral("нет сохранённых попыток%1")
                                .arg(what.section ? QStringLiteral(" в разделе %1").arg(*what.section) : QString());
    // The prefix is empty because these sheets stand alone here; in the statistics workbook one
    // sets them apart from the classical sheets. Progress is handed on to the calibration, and
    // loading was given none.
    const CalibrationSheets sheets = calibrationSheets(input, QString(), progress, &summary->skipped);
    // The totals come from the calibration's own result, not from the size of the input, so they
    // can be lower than the number of attempts or tasks loaded.
    summary->sections = sheets.sections;
    summary->tasks = sheets.estimated;
    summary->attempts = sheets.calibrated;
    QString text;
    return writeSheets(
        {sheets.summary, sheets.tasks, sheets.attempts, sheets.information},
        {QStringLiteral("summary"), QStringLiteral("tasks"), QStringLiteral("attempts"), QStringLiteral("information")},
        what.format, what.russian, what.out, &summary->files, &text, error);
}

} // namespace tavix::admin

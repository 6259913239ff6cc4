// import-mdb, the mapping part: the tables of an old store (any TableSource) written into a new
// store of ours, field by field with the store's own conversion, and the working folders
// mapped and copied.

#include "mdbimport.h"

#include "reportformat.h"

#include "store/value.h"

#include <QJsonArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <memory>

namespace tavix::admin {

namespace {

// Moves an old database into a new store in two steps that share one ImportReport. importTables
// matches tables and columns by name without regard to case, reads the rows through a TableSource,
// converts each value to the type of our column and inserts it, noting in the report what was left
// out. On the way it gathers the old-to-new folder map and the list of files the rows name.
// copyWorkFiles must run after it, because it works from that map and that list. The report
// methods at the end turn the collected lists into text, JSON or TSV.
const QString kWrkDir = QStringLiteral("WrkDir");
const QString kNumDis = QStringLiteral("NumDis");
const QString kTypZ = QStringLiteral("TypZ");
const QString kCatPicture = QStringLiteral("Cat.jpg");
// Both the start of a message and a marker: importTables tests a read error with
// startsWith(kDamaged) and passes such an error on unchanged. The wording here must therefore
// match what the table source puts at the start of its own damage errors.
const QString kDamaged = QStringLiteral("Файл повреждён: ");

// The task types whose reference answers are picture files.
bool isPictureType(double typZ)
{
    // The comparison with the truncated value refuses fractions: 6.5 becomes 6, which differs from
    // 6.5, so the row is not a picture row.
    const int t = int(typZ);
    return t == typZ && (t == 6 || t == 7 || t == 9 || t == 16 || t == 17 || t == 19);
}

// Columns that name a file in the discipline's working folder; the reference answers only in
// rows of a picture type.
bool namesFile(const QString& table, const QString& column, bool pictureRow)
{
    const QString t = table.toLower(), c = column.toLower();
    if (t == u"razd")
        return c == u"uch" || c == u"pri" || c == u"mu" || c == u"lit";
    if (t == u"tasks" || t == u"upr") {
        if (c == u"qpic" || c == u"snd")
            return true;
        // Accepts exactly eta1 to eta5. The size test comes first, so c[3] is never read past the
        // end and "eta10" is refused.
        return pictureRow && c.size() == 4 && c.startsWith(u"eta") && c[3] >= u'1' && c[3] <= u'5';
    }
    return false;
}

// A Windows folder compared the way Windows compares it: separators alike, letters without case,
// no separator at the end.
QString folderKey(const QString& folder)
{
    QString k = folder.trimmed();
    k.replace(u'\\', u'/');
    // Stops at one character, so a lone "/" stays as it is. "C:\Tavix\TV\" gives "c:/tavix/tv",
    // the same key as "c:/tavix/TV".
    while (k.size() > 1 && k.endsWith(u'/'))
        k.chop(1);
    return k.toLower();
}

// The last folder name of a Windows or POSIX path ("C:\Tavix\TV\" -> "TV").
QString lastComponent(const QString& folder)
{
    QString k = folder.trimmed();
    k.replace(u'\\', u'/');
    const QStringList parts = k.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    const QString last = parts.last();
    return last.endsWith(u':') ? QString() : last; // a bare drive "C:" has no name
}

// A short form of a refused value for the list of skipped values. Text is cut to 60 characters and
// binary data shows only its size, so one value cannot flood the report.
QString valueText(const SourceValue& v)
{
    switch (v.kind) {
    case SourceValue::Kind::Null: return QStringLiteral("Null");
    case SourceValue::Kind::Number: return Value(v.number).toText();
    case SourceValue::Kind::Text: return QStringLiteral("«%1»").arg(v.text.left(60));
    case SourceValue::Kind::DayNumber: return QStringLiteral("день %1").arg(Value(v.number).toText());
    case SourceValue::Kind::Bytes: return QStringLiteral("%1 байт").arg(v.bytes.size());
    }
    return {};
}

// The value as a field of `type` holds it, through the store's own conversion. False with the
// reason when it does not fit. `timeDropped` is set when a date loses its time of day.
bool storeValue(const SourceValue& v, FieldType type, Value* out, QString* reason, bool* timeDropped)
{
    *timeDropped = false;
    Value given;
    switch (v.kind) {
    // Null is accepted for every field type and never reaches convertForField.
    case SourceValue::Kind::Null: *out = Value(); return true;
    // The part of this text before the colon serves importTables as the name of the reason when it
    // counts refusals, so the colon must stay behind a phrase that makes sense alone.
    case SourceValue::Kind::Bytes:
        *reason = QStringLiteral("двоичные данные (объект OLE или двоичное поле): в этом поле схемы для них нет места");
        return false;
    case SourceValue::Kind::Number: given = Value(v.number); break;
    case SourceValue::Kind::Text: given = Value(v.text); break;
    case SourceValue::Kind::DayNumber: {
        QDate date;
        QTime time;
        if (!dayNumberToDateTime(v.number, &date, &time)) {
            *reason = QStringLiteral("дата вне лет 100–9999");
            return false;
        }
        // The time is cut off here, before the conversion, so that the loss can be told to the
        // caller: 14.03.2009 15:30 is stored as 14.03.2009 with timeDropped set, while a date at
        // midnight loses nothing.
        if (type == FieldType::Date) {
            given = Value(date);
            *timeDropped = time != QTime(0, 0);
        } else if (type == FieldType::Text) {
            QString t = date.toString(QStringLiteral("dd.MM.yyyy"));
            // A midnight time is left out of the text, so a plain date reads "14.03.2009";
            // milliseconds appear only when they are not zero.
            if (time != QTime(0, 0))
                t += time.toString(time.msec() ? QStringLiteral(" HH:mm:ss.zzz") : QStringLiteral(" HH:mm:ss"));
            given = Value(t);
        } else {
            given = Value(v.number); // a number field takes the day number, as Access converts it
        }
        break;
    }
    }
    QString error;
    // The store's conversion has the last word even on values already of a fitting kind; its
    // message becomes the reason shown in the report.
    if (!convertForField(type, given, out, &error)) {
        *reason = error;
        return false;
    }
    return true;
}

// Picks the Russian plural by the last digits: 1 and 21 take "строка", 3 and 22 take "строки", 5
// and 11 take "строк". The test on m100 is what keeps 11 to 14, and likewise 111 to 114, out of
// the first two forms.
QString rowsWord(qint64 n)
{
    const qint64 m10 = n % 10, m100 = n % 100;
    if (m10 == 1 && m100 != 11)
        return QStringLiteral("строка");
    if (m10 >= 2 && m10 <= 4 && (m100 < 12 || m100 > 14))
        return QStringLiteral("строки");
    return QStringLiteral("строк");
}

// Case-insensitive lookups in a folder tree, each folder listed once.
class FolderIndex {
public:
    // The existing file (or folder, with `folder`) under `base` for `relative` ('/' separators):
    // exact where it exists, else the entry that differs only in letter case. Empty when none.
    QString find(const QString& base, const QString& relative, bool folder = false)
    {
        QString current = base;
        const QStringList parts = relative.split(u'/', Qt::SkipEmptyParts);
        for (int i = 0; i < parts.size(); ++i) {
            // True only for the final part of a file path, which must be a file; every earlier
            // part, and the final one too when `folder` is set, must be a directory.
            const bool last = i == parts.size() - 1 && !folder;
            const QString exact = current + QLatin1Char('/') + parts[i];
            const QFileInfo info(exact);
            // The exact spelling is asked of the disk first, one part at a time, so where "A.jpg"
            // and "a.jpg" both exist each is found under its own name. The cached listing is used
            // only when this fails.
            if (info.exists() && (last ? info.isFile() : info.isDir())) {
                current = exact;
                continue;
            }
            QString found;
            for (const QString& entry : entries(current)) {
                if (entry.compare(parts[i], Qt::CaseInsensitive) != 0)
                    continue;
                const QFileInfo e(current + QLatin1Char('/') + entry);
                // An entry of the right name but the wrong kind is passed over, and the search
                // goes on. Listings are sorted by name, so among several spellings the same one is
                // chosen each time.
                if (last ? e.isFile() : e.isDir()) {
                    found = entry;
                    break;
                }
            }
            if (found.isEmpty())
                return {};
            current += QLatin1Char('/') + found;
        }
        // A path with no parts, such as "" or "/", counts as not found rather than as the base
        // folder itself.
        return parts.isEmpty() ? QString() : current;
    }

private:
    // Returns a reference into m_entries, good only until the next listing is inserted; find
    // finishes its loop over it before asking for another folder. A listing is never refreshed, so
    // entries added to a folder after its first lookup are found only by their exact name.
    const QStringList& entries(const QString& dir)
    {
        auto it = m_entries.find(dir);
        if (it == m_entries.end())
            it = m_entries.insert(
                dir, QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name));
        return *it;
    }
    QHash<QString, QStringList> m_entries;
};

// The old folders of the disciplines, from the file's Disc table.
struct FolderPlan {
    QHash<QString, QString> newByKey;       // folderKey(old) -> new folder, ending with '/'
    QHash<QString, QString> oldByKey;       // folderKey(old) -> old spelling
    QHash<qint64, QString> keyByDiscipline; // NumDis -> folderKey(old)
};

// The first column whose name matches without regard to case, or -1. Callers use -1 to mean that
// the file lacks the column.
int columnIndex(const SourceTable& t, const QString& name)
{
    for (int i = 0; i < t.columns.size(); ++i)
        if (t.columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Reads the Disc table ahead of the import and decides where each old folder goes. A file without
// that table or without its WrkDir column is no error: the plan stays empty and the result is
// true. False comes only from a failed read, with the text in `error`.
bool planFolders(TableSource& source, const WorkFolders& folders, FolderPlan* plan, QString* error)
{
    const auto& tables = source.tables();
    int disc = -1;
    for (int i = 0; i < tables.size(); ++i)
        if (tables[i].name.compare(QStringLiteral("Disc"), Qt::CaseInsensitive) == 0)
            disc = i;
    if (disc < 0)
        return true;
    const int wrk = columnIndex(tables[disc], kWrkDir);
    const int num = columnIndex(tables[disc], kNumDis);
    if (wrk < 0)
        return true;
    QStringList order; // keys in the order first met
    const bool ok = source.readRows(
        disc,
        [&](const SourceRow& row) {
            const SourceValue& w = row[wrk];
            // Rows without a folder text are passed over, so their discipline gets no entry in
            // keyByDiscipline.
            if (w.kind != SourceValue::Kind::Text)
                return true;
            const QString key = folderKey(w.text);
            // Spellings that differ only in case, separators or a final separator share one key,
            // and the first spelling met becomes the one used in the report and in
            // FileUse::oldFolder.
            if (!plan->oldByKey.contains(key)) {
                plan->oldByKey.insert(key, w.text);
                order << key;
            }
            if (num >= 0 && row[num].kind == SourceValue::Kind::Number)
                plan->keyByDiscipline.insert(qint64(row[num].number), key);
            return true;
        },
        error);
    if (!ok)
        return false;
    const QString root = QDir::cleanPath(folders.workDir);
    // With a single old folder its files go straight into the work folder, with no folder level in
    // between. The trailing slash matters, because file names are appended to these paths
    // directly.
    if (order.size() <= 1) {
        for (const QString& key : std::as_const(order))
            plan->newByKey.insert(key, root + QLatin1Char('/'));
        return true;
    }
    // Several folders: one each under the new one, named as the old one was.
    QSet<QString> taken;
    for (int i = 0; i < order.size(); ++i) {
        QString name = lastComponent(plan->oldByKey[order[i]]);
        // A bare drive such as "C:\" has no last name, so it is called by its place in the order
        // met: the second folder becomes "папка2".
        if (name.isEmpty())
            name = QStringLiteral("папка%1").arg(i + 1);
        QString unique = name;
        // Names are compared in lower case, so the new folders differ by more than letter case.
        // "C:\A\TV" and then "D:\tv" become "TV" and "tv_2".
        for (int n = 2; taken.contains(unique.toLower()); ++n)
            unique = QStringLiteral("%1_%2").arg(name).arg(n);
        taken.insert(unique.toLower());
        plan->newByKey.insert(order[i], root + QLatin1Char('/') + unique + QLatin1Char('/'));
    }
    return true;
}

// Names a place in the file for the report. The row is its number in reading order, counted from
// 1, not a key stored in the table.
QString where(const QString& table, qint64 row, const QString& column)
{
    return QStringLiteral("%1, строка %2, поле %3").arg(table).arg(row).arg(column);
}

} // namespace

QStringList schemaTableNames(const QString& schemaSql)
{
    QStringList names;
    // The word directly after TABLE is taken as the name, and the names come back in the order of
    // the statements. That order becomes the order of import when the list is passed to
    // importTables.
    static const QRegularExpression create(QStringLiteral("CREATE\\s+TABLE\\s+(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (auto it = create.globalMatch(schemaSql); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

// On false, `error` holds the text and the report is only partly filled, without an entry for the
// table that failed. No transaction is opened or ended here, so rows inserted before the failure
// are left to the caller.
bool importTables(TableSource& source, Connection& target, const QStringList& tables, const WorkFolders& folders,
                  ImportReport* report, const ImportProgress& progress, QString* error, bool takeReadable)
{
    const auto& sourceTables = source.tables();
    report->notes << source.notes();

    // Which of the file's tables is which of ours.
    QVector<int> match(tables.size(), -1);
    // Tables of the file already given to one of ours. When two names differ only in case, the
    // first one wins and the other is listed among the extra tables.
    QSet<int> used;
    qint64 total = 0;
    for (int t = 0; t < tables.size(); ++t) {
        for (int s = 0; s < sourceTables.size(); ++s) {
            if (!used.contains(s) && sourceTables[s].name.compare(tables[t], Qt::CaseInsensitive) == 0) {
                match[t] = s;
                used.insert(s);
                total += sourceTables[s].rowCount;
                break;
            }
        }
    }
    for (int s = 0; s < sourceTables.size(); ++s)
        if (!used.contains(s))
            report->extraTables << QStringLiteral("%1 (%2 %3)")
                                       .arg(sourceTables[s].name)
                                       .arg(sourceTables[s].rowCount)
                                       .arg(rowsWord(sourceTables[s].rowCount));
    if (used.isEmpty()) {
        *error = QStringLiteral("В файле нет ни одной таблицы схемы (%1); это не база данных системы тестирования.")
                     .arg(tables.join(QStringLiteral(", ")));
        return false;
    }

    FolderPlan plan;
    // Must come before the main loop, since rows of any table may need the folder of their
    // discipline. The Disc table is therefore read twice: here for the folders, and later as a
    // table to import.
    if (!planFolders(source, folders, &plan, error))
        return false;
    // Keyed by the old spelling, not by folderKey. copyWorkFiles looks up FileUse::oldFolder in
    // this map, and both take their spelling from plan.oldByKey.
    for (auto it = plan.oldByKey.cbegin(); it != plan.oldByKey.cend(); ++it)
        report->folders.insert(it.value(), plan.newByKey.value(it.key()));

    qint64 done = 0;
    if (progress)
        progress(0, total);
    for (int t = 0; t < tables.size(); ++t) {
        TableReport tr;
        tr.table = tables[t];
        // A table the file lacks still gets an entry, with an empty sourceName. The text report
        // uses that to leave it out of the row counts, while JSON and TSV show it.
        if (match[t] < 0) {
            report->missingTables << tables[t];
            report->tables << tr;
            continue;
        }
        const SourceTable& st = sourceTables[match[t]];
        tr.sourceName = st.name;
        tr.declared = st.rowCount;

        // The same prepared query supplies the list of our columns with their types and later
        // takes the inserts.
        auto query = target.prepare(QStringLiteral("Select * from %1").arg(tables[t]), error);
        if (!query)
            return false;
        const QVector<Column>& columns = query->columns();
        QVector<int> sourceOf(columns.size(), -1); // our column -> the file's
        QSet<int> mapped;
        for (int c = 0; c < columns.size(); ++c) {
            sourceOf[c] = columnIndex(st, columns[c].name);
            if (sourceOf[c] < 0)
                report->missingColumns << QStringLiteral("%1.%2").arg(tables[t], columns[c].name);
            else
                mapped.insert(sourceOf[c]);
        }
        for (int s = 0; s < st.columns.size(); ++s)
            if (!mapped.contains(s))
                report->extraColumns << QStringLiteral("%1.%2 (%3)")
                                            .arg(tables[t], st.columns[s].name, sourceTypeName(st.columns[s].type));
        // Indexes of our columns that have a source. Columns the file lacks are not passed to
        // insert at all, and `values` must follow this order one for one.
        QVector<int> writeColumns;
        for (int c = 0; c < columns.size(); ++c)
            if (sourceOf[c] >= 0)
                writeColumns << c;

        const bool isDisc = tables[t].compare(QStringLiteral("Disc"), Qt::CaseInsensitive) == 0;
        // What each written column is, found once a table rather than once a value.
        QVector<bool> isWrkDir(columns.size()), isYesNo(columns.size()), namesFileAlways(columns.size()),
            namesFileInPictureRows(columns.size());
        for (int c : std::as_const(writeColumns)) {
            isWrkDir[c] = isDisc && columns[c].name.compare(kWrkDir, Qt::CaseInsensitive) == 0;
            isYesNo[c] = st.columns[sourceOf[c]].type == SourceType::Boolean;
            namesFileAlways[c] = namesFile(tables[t], columns[c].name, false);
            namesFileInPictureRows[c] = namesFile(tables[t], columns[c].name, true);
        }
        const int typZ = columnIndex(st, kTypZ);
        const int numDis = columnIndex(st, kNumDis);
        qint64 timesDropped = 0;
        // Kept apart from `error` because a failed insert also ends readRows with false. A text
        // here tells the code after the loop that writing failed, not reading.
        QString failure;
        QVector<Value> values; // one row's, its room kept from row to row
        values.reserve(writeColumns.size());
        const bool ok = source.readRows(
            match[t],
            [&](const SourceRow& row) {
                // Counted before the row is written, so messages about this row carry its own
                // number, and after a failed insert the count is one above tr.written.
                ++tr.read;
                const bool pictureRow =
                    typZ >= 0 && row[typZ].kind == SourceValue::Kind::Number && isPictureType(row[typZ].number);
                QString folder;
                // A row finds its folder by its discipline number. With several folders and an
                // unknown discipline the key stays empty, and copyWorkFiles then reports the file
                // as having no working folder.
                if (numDis >= 0 && row[numDis].kind == SourceValue::Kind::Number)
                    folder = plan.keyByDiscipline.value(qint64(row[numDis].number));
                if (folder.isEmpty() && plan.oldByKey.size() == 1) // one folder serves every discipline
                    folder = plan.oldByKey.cbegin().key();
                values.clear();
                for (int c : std::as_const(writeColumns)) {
                    SourceValue v = row[sourceOf[c]];
                    const QString& name = columns[c].name;
                    // Access keeps yes as -1; our flags are 1 and 0.
                    if (isYesNo[c] && v.kind == SourceValue::Kind::Number)
                        v.number = v.number != 0 ? 1 : 0;
                    // The path is replaced by the new folder, so the imported discipline points to
                    // where copyWorkFiles puts its files. A text the plan does not know is kept.
                    if (isWrkDir[c] && v.kind == SourceValue::Kind::Text)
                        v.text = plan.newByKey.value(folderKey(v.text), v.text);
                    // The answer columns count as file names only in picture rows; in other rows
                    // they hold ordinary text whose backslashes must not be touched.
                    if (v.kind == SourceValue::Kind::Text &&
                        (pictureRow ? namesFileInPictureRows[c] : namesFileAlways[c])) {
                        QString file = v.text.trimmed();
                        // An empty name, or a lone "-" in Upr, stands for no file: the value is
                        // still stored, but nothing is added to the list of files to copy.
                        const bool absent =
                            file.isEmpty() || (file == u"-" && tables[t].compare(u"Upr", Qt::CaseInsensitive) == 0);
                        if (v.text.contains(u'\\'))
                            v.text.replace(u'\\', u'/'); // the name is appended to a POSIX folder
                        // Only the listed name is trimmed. A value " Img\a.jpg" is stored as "
                        // Img/a.jpg" and listed as "Img/a.jpg".
                        if (!absent)
                            report->files.push_back({plan.oldByKey.value(folder), file.replace(u'\\', u'/'),
                                                     where(tables[t], tr.read, name)});
                    }
                    Value out;
                    QString reason;
                    bool timeDropped = false;
                    if (!storeValue(v, columns[c].type, &out, &reason, &timeDropped)) {
                        report->skipped
                            << QStringLiteral("%1: %2 — %3").arg(where(tables[t], tr.read, name), valueText(v), reason);
                        // Counts by the part of the reason before the first colon, so reasons that
                        // differ only in detail after it add up under one heading.
                        ++report->skippedByReason[reason.section(u':', 0, 0)];
                        // A refused value becomes Null and the row is still written. Something has
                        // to be pushed for it, or the later values would slide into the wrong
                        // columns.
                        out = Value();
                    }
                    if (timeDropped)
                        ++timesDropped;
                    values.push_back(std::move(out));
                }
                qint64 key = 0;
                if (!query->insert(writeColumns, values, &key, &failure))
                    return false;
                ++tr.written;
                if (progress)
                    progress(++done, std::max(total, done));
                return true;
            },
            error);
        // Tested before `ok`, because a failed insert makes readRows return false as well and
        // would otherwise be reported as an unfinished read.
        if (!failure.isEmpty()) {
            *error = QStringLiteral("Таблица %1, строка %2 не записана в новую базу: %3")
                         .arg(tables[t])
                         .arg(tr.read)
                         .arg(failure);
            return false;
        }
        // Damage errors already explain themselves and keep their marker at the start; other read
        // errors get the table and the last row read put in front.
        if (!ok && error->startsWith(kDamaged))
            return false;
        if (!ok) {
            *error = QStringLiteral("Таблица %1 файла прочитана не до конца (после строки %2): %3")
                         .arg(st.name)
                         .arg(tr.read)
                         .arg(*error);
            return false;
        }
        if (timesDropped > 0)
            report->warnings << QStringLiteral(
                                    "%1: у %2 дат отброшено время суток — в этой базе поле даты хранит только день.")
                                    .arg(tables[t])
                                    .arg(timesDropped);
        // The read ended without an error, yet the number of rows is not the declared one, for
        // example 120 declared and 117 read. That stops the import as damage unless takeReadable
        // is set, when it is only noted in countsDiffer.
        if (tr.read != tr.declared) {
            const QString counts = QStringLiteral("по описанию таблицы в файле %1 %2, прочитано %3")
                                       .arg(tr.declared)
                                       .arg(rowsWord(tr.declared))
                                       .arg(tr.read);
            if (!takeReadable) {
                *error = kDamaged + QStringLiteral("таблица %1: %2.").arg(st.name, counts);
                return false;
            }
            report->countsDiffer << QStringLiteral("%1: %2").arg(tables[t], counts);
        }
        report->tables << tr;
    }
    // Taken after the last table, so that damage skipped while reading any of them is included.
    report->damage << source.damage();
    // Every discipline's folder holds the background of the results screen.
    for (auto it = plan.oldByKey.cbegin(); it != plan.oldByKey.cend(); ++it)
        report->files.push_back({it.value(), kCatPicture, QStringLiteral("фон итогов теста")});
    return true;
}

// Copies first the files that rows name and then the rest of each old folder. Needs the folders
// and files that importTables put in the report. Each file made is added to `created` at once, so
// after a false result the list still tells what was written.
bool copyWorkFiles(const WorkFolders& folders, ImportReport* report, QStringList* created, QString* error)
{
    FolderIndex index;
    // Absolute and cleaned, so it normally has no slash at the end; the cutting of relative paths
    // and the comparison of source paths below rely on that. When no source folder is given,
    // nothing is copied and the named files are only looked for in the new folder.
    const QString from =
        folders.fromDir.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folders.fromDir).absoluteFilePath());
    // The old folder each new one is copied from.
    QHash<QString, QString> sourceOf; // folderKey(old) -> the folder under --from-dir
    for (auto it = report->folders.cbegin(); it != report->folders.cend(); ++it) {
        if (from.isEmpty())
            continue;
        QString dir = from;
        // A single old folder is taken to be --from-dir itself. With several, each is looked for
        // inside it by its last name in any letter case: "C:\Tavix\TV\" is served by "tv" under
        // --from-dir.
        if (report->folders.size() > 1) {
            // Each discipline takes its own folder only: one not there gets nothing.
            const QString name = lastComponent(it.key());
            dir = name.isEmpty() ? QString() : index.find(from, name, true);
            if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
                report->missingFolders << QStringLiteral("%1 (для %2)").arg(QDir(from).filePath(name), it.key());
                continue;
            }
        }
        sourceOf.insert(folderKey(it.key()), dir);
    }
    auto newFolder = [&](const QString& old) { return report->folders.value(old); };

    // Keeps a file named by many rows from being handled again, so a missing one is reported once,
    // with the first row that names it.
    QSet<QString> done;                        // targets made or found, as absolute paths
    // Source paths as FolderIndex::find returns them. The second pass compares them as plain
    // strings with the paths from QDirIterator, so both must start from the same `dir`.
    QHash<QString, QSet<QString>> usedSources; // old folder -> source files taken by some row
    auto makeDirFor = [&](const QString& target) {
        const QString dir = QFileInfo(target).absolutePath();
        if (QFileInfo(dir).isDir())
            return true;
        if (!QDir().mkpath(dir)) {
            *error = QStringLiteral("Не удалось создать папку %1").arg(dir);
            return false;
        }
        return true;
    };
    auto copyOne = [&](const QString& source, const QString& target) {
        // An existing target is never replaced. It is listed in keptFiles only when the sizes
        // differ, since the size is all that is compared, and it does not enter `created`.
        if (QFileInfo::exists(target)) {
            if (QFileInfo(target).size() != QFileInfo(source).size())
                report->keptFiles << target;
            return true;
        }
        // QFile::copy makes no folders, so the one for the target has to exist first.
        if (!makeDirFor(target))
            return false;
        QFile in(source);
        if (!in.copy(target)) {
            *error = QStringLiteral("Не удалось скопировать %1 в %2: %3").arg(source, target, in.errorString());
            return false;
        }
        // Gives the copy a mode of its own, 0644 on POSIX, instead of whatever the source had; a
        // read-only original would otherwise leave a copy its owner cannot write.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                          QFileDevice::ReadOther);
        created->push_back(target);
        report->copied << target;
        return true;
    };

    for (const FileUse& use : std::as_const(report->files)) {
        const QString folder = newFolder(use.oldFolder);
        if (folder.isEmpty()) {
            report->missingFiles
                << QStringLiteral("%1 (%2): у дисциплины строки нет рабочей папки").arg(use.name, use.where);
            continue;
        }
        // The target keeps the spelling of the row, not that of the disk: a row naming "PIC1.JPG"
        // gets a file of that name even if the source is "pic1.jpg", so an exact lookup from the
        // row succeeds.
        const QString target = QDir::cleanPath(folder + use.name);
        if (done.contains(target))
            continue;
        const QString dir = sourceOf.value(folderKey(use.oldFolder));
        if (dir.isEmpty()) {
            // With no source folder the file may still be in the new folder already, and only a
            // file absent there too is reported missing.
            if (!QFileInfo(target).isFile())
                report->missingFiles << QStringLiteral("%1 (%2)").arg(target, use.where);
            done.insert(target);
            continue;
        }
        const QString source = index.find(dir, use.name);
        if (source.isEmpty()) {
            if (!QFileInfo(target).isFile())
                report->missingFiles << QStringLiteral("%1 (%2)").arg(QDir(dir).filePath(use.name), use.where);
            done.insert(target);
            continue;
        }
        // Recorded before copying, so that the second pass does not bring the same file over again
        // under the spelling it has on disk.
        usedSources[use.oldFolder].insert(source);
        if (!copyOne(source, target))
            return false;
        done.insert(target);
    }
    // The rest of each old folder comes along under its own names.
    for (auto it = report->folders.cbegin(); it != report->folders.cend(); ++it) {
        const QString dir = sourceOf.value(folderKey(it.key()));
        if (dir.isEmpty())
            continue;
        // For a folder without named files the operator adds an empty set. The reference holds
        // because nothing else is inserted into usedSources during the loop below.
        const QSet<QString>& used = usedSources[it.key()];
        QDirIterator files(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString source = files.next();
            if (used.contains(source))
                continue;
            // With several disciplines the other folders under --from-dir are theirs, not this one's.
            const QString relative = source.mid(dir.size() + 1);
            const QString target = QDir::cleanPath(it.value() + relative);
            // A row may already have claimed this target from a source of another spelling; that
            // file stays and this one is left out.
            if (done.contains(target))
                continue;
            if (!copyOne(source, target))
                return false;
            done.insert(target);
        }
    }
    return true;
}

// Added up from the table entries at each call, so a table whose import failed, having no entry,
// is not counted.
qint64 ImportReport::rowsRead() const
{
    qint64 n = 0;
    for (const TableReport& t : tables)
        n += t.read;
    return n;
}

qint64 ImportReport::rowsWritten() const
{
    qint64 n = 0;
    for (const TableReport& t : tables)
        n += t.written;
    return n;
}

namespace {

// One titled block of the report, or nothing at all for an empty list. A negative maxLines shows
// every item; with 20 and a list of 25 it prints 20 lines and then a line saying 5 more remain.
// The title carries the full count either way.
QString listed(const QString& title, const QStringList& items, int maxLines)
{
    if (items.isEmpty())
        return {};
    QString text = QStringLiteral("%1 (%2):\n").arg(title).arg(items.size());
    const int shown = maxLines < 0 ? int(items.size()) : std::min<int>(maxLines, int(items.size()));
    for (int i = 0; i < shown; ++i)
        text += QStringLiteral("  %1\n").arg(items[i]);
    if (shown < items.size())
        text += QStringLiteral("  … и ещё %1 (все — в файле отчёта)\n").arg(items.size() - shown);
    return text;
}

// The common body of text() and summary(), which differ only in maxLines. The limit applies to the
// blocks made by listed; the row counts of the tables and the folder map are printed whole.
QString reportText(const ImportReport& r, int maxLines)
{
    QString text = QStringLiteral("Перенос базы Access %1 в новую базу %2\n\n").arg(r.sourcePath, r.storeName);
    for (const QString& note : r.notes)
        text += note + QLatin1Char('\n');
    text += QStringLiteral("\nТаблицы: прочитано строк %1, записано %2.\n").arg(r.rowsRead()).arg(r.rowsWritten());
    for (const TableReport& t : r.tables) {
        // Tables the file lacks are named in their own list just below, so they are left out here.
        if (t.sourceName.isEmpty())
            continue;
        text += QStringLiteral("  %1: прочитано %2, записано %3\n")
                    .arg(t.table.leftJustified(8))
                    .arg(t.read)
                    .arg(t.written);
    }
    text += QLatin1Char('\n');
    text += listed(QStringLiteral("Таблицы схемы, которых нет в файле (оставлены пустыми)"), r.missingTables, maxLines);
    text += listed(QStringLiteral("Таблицы файла, которых нет в схеме (не перенесены)"), r.extraTables, maxLines);
    text += listed(QStringLiteral("Поля схемы, которых нет в файле (оставлены пустыми)"), r.missingColumns, maxLines);
    text += listed(QStringLiteral("Поля файла, которых нет в схеме (не перенесены)"), r.extraColumns, maxLines);
    if (!r.skipped.isEmpty()) {
        QStringList reasons;
        for (auto it = r.skippedByReason.cbegin(); it != r.skippedByReason.cend(); ++it)
            reasons << QStringLiteral("%1 — %2").arg(it.key()).arg(it.value());
        text += QStringLiteral("Значения, которые не подошли к полю (строка записана без них): %1; причины: %2.\n")
                    .arg(r.skipped.size())
                    .arg(reasons.join(QStringLiteral("; ")));
        text += listed(QStringLiteral("Пропущенные значения"), r.skipped, maxLines);
    } else {
        text += QStringLiteral("Все значения перенесены.\n");
    }
    text += listed(QStringLiteral("Таблицы, в которых прочитано не столько строк, сколько указано в файле"),
                   r.countsDiffer, maxLines);
    text += listed(QStringLiteral("Повреждения файла, пропущенные при чтении (--salvage)"), r.damage, maxLines);
    text += listed(QStringLiteral("Замечания"), r.warnings, maxLines);
    if (!r.folders.isEmpty()) {
        text += QStringLiteral("Рабочие папки дисциплин:\n");
        for (auto it = r.folders.cbegin(); it != r.folders.cend(); ++it)
            text += QStringLiteral("  %1 → %2\n").arg(it.key(), it.value());
    }
    text += listed(QStringLiteral("Прежние папки дисциплин, которых нет в --from-dir (из них ничего не скопировано)"),
                   r.missingFolders, maxLines);
    text += listed(QStringLiteral("Скопированные файлы"), r.copied, maxLines);
    text += listed(QStringLiteral("Файлы, которые называют строки, но которых нет"), r.missingFiles, maxLines);
    text += listed(QStringLiteral("Файлы, которые уже были в новой папке и не заменены"), r.keptFiles, maxLines);
    text += listed(QStringLiteral("Сообщения библиотеки mdbtools"), r.libraryMessages, maxLines);
    return text;
}

} // namespace

QString ImportReport::text() const { return reportText(*this, -1); }

// Holds the lists in full, with no line limit. Left out are `files`, the working list for
// copyWorkFiles, and skippedByReason, which only the text report prints. A list newly added to the
// report has to be entered both here and in reportText to appear in both forms.
QJsonObject ImportReport::json() const
{
    QJsonArray tableRows;
    for (const TableReport& t : tables)
        tableRows.append(QJsonObject{{QStringLiteral("table"), t.table},
                                     {QStringLiteral("source"), t.sourceName},
                                     {QStringLiteral("declared"), t.declared},
                                     {QStringLiteral("read"), t.read},
                                     {QStringLiteral("written"), t.written}});
    QJsonObject folderMap;
    for (auto it = folders.cbegin(); it != folders.cend(); ++it)
        folderMap.insert(it.key(), it.value());
    return QJsonObject{{QStringLiteral("source"), sourcePath},
                       {QStringLiteral("store"), storeName},
                       {QStringLiteral("notes"), QJsonArray::fromStringList(notes)},
                       {QStringLiteral("tables"), tableRows},
                       {QStringLiteral("rowsRead"), rowsRead()},
                       {QStringLiteral("rowsWritten"), rowsWritten()},
                       {QStringLiteral("missingTables"), QJsonArray::fromStringList(missingTables)},
                       {QStringLiteral("extraTables"), QJsonArray::fromStringList(extraTables)},
                       {QStringLiteral("missingColumns"), QJsonArray::fromStringList(missingColumns)},
                       {QStringLiteral("extraColumns"), QJsonArray::fromStringList(extraColumns)},
                       {QStringLiteral("skipped"), QJsonArray::fromStringList(skipped)},
                       {QStringLiteral("countsDiffer"), QJsonArray::fromStringList(countsDiffer)},
                       {QStringLiteral("damage"), QJsonArray::fromStringList(damage)},
                       {QStringLiteral("warnings"), QJsonArray::fromStringList(warnings)},
                       {QStringLiteral("folders"), folderMap},
                       {QStringLiteral("copied"), QJsonArray::fromStringList(copied)},
                       {QStringLiteral("missingFiles"), QJsonArray::fromStringList(missingFiles)},
                       {QStringLiteral("missingFolders"), QJsonArray::fromStringList(missingFolders)},
                       {QStringLiteral("keptFiles"), QJsonArray::fromStringList(keptFiles)},
                       {QStringLiteral("libraryMessages"), QJsonArray::fromStringList(libraryMessages)}};
}

// Only the table counts, one line a table under a heading line. The cells must stay in the order
// of the heading, as nothing else ties them together.
QString ImportReport::tsv() const
{
    QString out = tsvLine({QStringLiteral("table"), QStringLiteral("source"), QStringLiteral("declared"),
                           QStringLiteral("read"), QStringLiteral("written")});
    for (const TableReport& t : tables)
        out += tsvLine(
            {t.table, t.sourceName, QString::number(t.declared), QString::number(t.read), QString::number(t.written)});
    return out;
}
QString ImportReport::summary(int maxLines) const { return reportText(*this, maxLines); }

} // namespace tavix::admin

// A student's discipline and section rows, for check and upgrade-store: a store made before
// their keys may hold a row twice (programs of one student entering at once made it twice), and
// its journal may lack the columns of a run's owner.

#include "admin.h"

#include "store/recordset.h"
#include "store/statements.h"
#include "store/walk.h"

#include <QMap>
#include <algorithm>

namespace tavix::admin {

namespace {

// Describes one result table, so that the same code checks and merges both. The order of `key`
// matters: ids are joined in it, and for StaRaz they must equal those highestRuns builds. keyIndex
// is the unique index that takes the place of oldIndex.
struct ResultTable {
    QString name;
    QStringList key;   // the student's key fields
    QString runs;      // the counter of stored runs
    QStringList added; // counters that visits add to
    QString keyIndex, oldIndex;
};

const ResultTable kTables[] = {
    {QStringLiteral("StaDis"),
     {QStringLiteral("NumZach"), QStringLiteral("NumDis")},
     QStringLiteral("KolPpDis"),
     {QStringLiteral("KolUpDis"), QStringLiteral("TiminDis")},
     QStringLiteral("StaDis_StudentKey"),
     QStringLiteral("StaDis_Student")},
    {QStringLiteral("StaRaz"),
     {QStringLiteral("NumZach"), QStringLiteral("NumDis"), QStringLiteral("NumRazd")},
     QStringLiteral("NumPpRazd"),
     {QStringLiteral("KolUpRazd"), QStringLiteral("TiminRazd")},
     QStringLiteral("StaRaz_StudentKey"),
     QStringLiteral("StaRaz_Student")},
};

struct StoredRow {
    QVector<Value> values; // in the order of `fields`
};

struct Group {
    QVector<Value> key;
    QVector<StoredRow> rows;
};

struct TableRows {
    QStringList fields;
    QVector<Group> duplicates; // keys held by more than one row, in the order first met
};

QString keyText(const ResultTable& t, const QVector<Value>& key)
{
    QStringList parts;
    // Names and values are paired by position, so `key` must hold its values in the order of
    // t.key, as readDuplicates fills it.
    for (int i = 0; i < t.key.size(); ++i)
        parts << t.key[i] + QLatin1Char('=') + key[i].debugText();
    return parts.join(QStringLiteral(", "));
}

// Reads the whole table into memory, groups its rows by key in one pass and hands on only the
// groups of two rows or more. Every field is kept, because the merge writes the whole row anew.
bool readDuplicates(const ConnectionPtr& c, const ResultTable& t, TableRows* out, QString* error)
{
    auto rs = Recordset::open(c, QStringLiteral("Select * from ") + t.name, error);
    if (!rs)
        return false;
    out->fields = rs->fieldNames();
    QVector<int> keyAt;
    for (const QString& k : t.key)
        keyAt << rs->fieldIndex(k);
    // Holds positions and not pointers, since `groups` may move its elements as it grows.
    QMap<QString, int> at; // key text -> group
    QVector<Group> groups;
    for (bool moved = true; moved && !rs->eof(); moved = rs->moveNext()) {
        Group probe;
        QStringList text;
        for (int i : keyAt) {
            probe.key << rs->field(i);
            text << rs->field(i).debugText();
        }
        StoredRow row;
        for (int i = 0; i < out->fields.size(); ++i)
            row.values << rs->field(i);
        // The separator keeps different keys apart: without it (1, 23) and (12, 3) could give the
        // same text.
        const QString id = text.join(QLatin1Char('\x1f'));
        auto known = at.find(id);
        if (known == at.end()) {
            at.insert(id, int(groups.size()));
            probe.rows << row;
            groups << probe;
        } else {
            groups[*known].rows << row;
        }
    }
    // The loop ends alike at the last row and at a failed step. Without this check a read cut
    // short would pass for a table with fewer duplicates.
    if (!rs->lastError().isEmpty())
        return failWith(error, t.name + QStringLiteral(": ") + rs->lastError());
    for (const Group& g : std::as_const(groups))
        if (g.rows.size() > 1)
            out->duplicates << g;
    return true;
}

// The highest run number StaTst holds for each section key (for StaRaz).
bool highestRuns(const ConnectionPtr& c, QMap<QString, double>* out, QString* error)
{
    // The columns are read by position below, so their order counts. The first three form the same
    // id that upgradeResultRows builds from a StaRaz key.
    auto rs = Recordset::open(c, QStringLiteral("Select NumZach, NumDis, NumRazd, NumPpRazd from StaTst"), error);
    if (!rs)
        return false;
    for (bool moved = true; moved && !rs->eof(); moved = rs->moveNext()) {
        const QString id = rs->field(0).debugText() + QLatin1Char('\x1f') + rs->field(1).debugText() +
                           QLatin1Char('\x1f') + rs->field(2).debugText();
        const double n = rs->field(3).numberOr(0);
        (*out)[id] = std::max(out->value(id, 0), n);
    }
    if (!rs->lastError().isEmpty())
        return failWith(error, QStringLiteral("StaTst: ") + rs->lastError());
    return true;
}

// One row in place of the group's: the values of the row with the most runs, each counter the
// largest any of the rows holds (a run or a visit was counted in at least one of them, and the
// largest counts none twice), the run counter at least the highest run stored.
StoredRow merged(const ResultTable& t, const QStringList& fields, const Group& g, double highestRun)
{
    // Finds a field whatever the case of its name; -1 means the table lacks it. QVector::value()
    // answers -1 with a default Value, so the comparison of rows below does not index out of
    // range.
    const auto at = [&](const QString& f) {
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].compare(f, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    const int runs = at(t.runs);
    const StoredRow* most = &g.rows.first();
    // Only a strictly larger run count takes over, so among equal rows the first one read is the
    // base.
    for (const StoredRow& r : g.rows)
        if (r.values.value(runs).numberOr(0) > most->values.value(runs).numberOr(0))
            most = &r;
    StoredRow out = *most;
    QStringList counters = t.added;
    counters << t.runs;
    // Two rows with runs 3 and 5 and a visit counter of 9 and 4: the second row is the base, and
    // the result holds 5 runs and 9 visits. If StaTst holds a run numbered 6, the runs become 6.
    for (const QString& f : std::as_const(counters)) {
        const int i = at(f);
        if (i < 0)
            continue;
        double n = 0;
        for (const StoredRow& r : g.rows)
            n = std::max(n, r.values.value(i).numberOr(0));
        if (f == t.runs)
            n = std::max(n, highestRun);
        out.values[i] = Value(n);
    }
    return out;
}

// The merge finds its rows again through a Where clause of numbers, so a group whose key has a
// null or a text in it cannot be addressed that way.
bool numericKey(const QVector<Value>& key)
{
    return std::all_of(key.cbegin(), key.cend(), [](const Value& v) { return !v.isNull() && v.toNumber(); });
}

QString describe(const ResultTable& t, const QStringList& fields, const StoredRow& row)
{
    QStringList parts;
    QStringList shown = t.added;
    shown.prepend(t.runs);
    for (const QString& f : std::as_const(shown))
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].compare(f, Qt::CaseInsensitive) == 0)
                parts << f + QLatin1Char('=') + row.values[i].debugText();
    return parts.join(QStringLiteral(", "));
}

} // namespace

// Reads and prints, and changes nothing. The result counts repeated keys over both tables, not
// rows: three rows of one key count once. A table that cannot be read gives -1, even if the table
// before it had duplicates.
int reportDuplicateRows(const ConnectionPtr& connection)
{
    int found = 0;
    for (const ResultTable& t : kTables) {
        TableRows rows;
        QString error;
        if (!readDuplicates(connection, t, &rows, &error)) {
            printErr(QStringLiteral("Не удалось проверить строки %1: %2\n").arg(t.name, error));
            return -1;
        }
        for (const Group& g : std::as_const(rows.duplicates)) {
            printErr(QStringLiteral("%1: строк с ключом %2: %3\n").arg(t.name, keyText(t, g.key)).arg(g.rows.size()));
            ++found;
        }
    }
    if (found > 0)
        printErr(QStringLiteral("Строки результатов студентов повторяются (ключей: %1): их создали программы, "
                                "одновременно открывшие один раздел или одну дисциплину. tavix-admin "
                                "upgrade-store сводит каждую группу в одну строку.\n")
                     .arg(found));
    return found;
}

// Returns the number of changes, 0 when there was nothing to do, or -1 at the first step that
// fails. Each table has a transaction of its own, so StaDis stays merged if StaRaz then fails.
int upgradeResultRows(const ConnectionPtr& connection, const QString& storePath)
{
    int changes = 0;
    QString error;
    // The journal's owner and heartbeat.
    if (!Recordset::open(connection, QStringLiteral("Select Owner, Beat from TstJournal Where NumZach = 0"), &error)) {
        // The Select that just failed names both columns, so its failure is taken to mean that
        // they are missing. Rows already in the journal stay, with null in the new columns.
        if (!connection->execute(QStringLiteral("ALTER TABLE TstJournal ADD COLUMN Owner TEXT"), &error) ||
            !connection->execute(QStringLiteral("ALTER TABLE TstJournal ADD COLUMN Beat FLOAT"), &error)) {
            printErr(QStringLiteral("В журнал тестов (TstJournal) не добавлены столбцы Owner и Beat: %1\n").arg(error));
            return -1;
        }
        printOut(QStringLiteral("В журнал тестов (TstJournal) добавлены столбцы владельца теста (Owner, Beat).\n"));
        ++changes;
    }

    QMap<QString, double> runs;
    if (!highestRuns(connection, &runs, &error)) {
        printErr(error + QLatin1Char('\n'));
        return -1;
    }
    for (const ResultTable& t : kTables) {
        // The duplicates are read and replaced within one transaction, so a failure between the
        // Delete and the insert does not commit the loss of a group.
        Transaction transaction(connection);
        TableRows rows;
        if (!transaction.begin(&error) || !readDuplicates(connection, t, &rows, &error)) {
            printErr(QStringLiteral("Строки %1 не проверены: %2\n").arg(t.name, error));
            return -1;
        }
        int left = 0;
        for (const Group& g : std::as_const(rows.duplicates)) {
            if (!numericKey(g.key)) {
                printErr(QStringLiteral("%1: строки с ключом %2 (%3) оставлены как есть: ключ не число.\n")
                             .arg(t.name, keyText(t, g.key))
                             .arg(g.rows.size()));
                ++left;
                continue;
            }
            QStringList text;
            QString where;
            for (int i = 0; i < t.key.size(); ++i) {
                text << g.key[i].debugText();
                where += (i == 0 ? QStringLiteral(" Where ") : QStringLiteral(" and ")) + t.key[i] +
                         QStringLiteral(" = ") + sql::numberPiece(g.key[i]);
            }
            // Ids in `runs` have three parts. A StaDis key has two, finds nothing and gets 0, so
            // its run counter is simply the largest one in the group.
            const StoredRow row = merged(t, rows.fields, g, runs.value(text.join(QLatin1Char('\x1f')), 0));
            // The Delete takes every row of the key, the base row included, so the merged row has
            // to set all fields. The recordset opened here serves only to add that row.
            auto insert = Recordset::open(connection, QStringLiteral("Select * from ") + t.name + where, &error);
            bool ok = insert && connection->execute(QStringLiteral("Delete from ") + t.name + where, &error);
            if (ok) {
                insert->addNew();
                for (int i = 0; ok && i < rows.fields.size(); ++i)
                    ok = insert->setField(rows.fields[i], row.values[i]);
                ok = ok && insert->update();
                if (!ok && error.isEmpty())
                    error = insert->lastError();
            }
            if (!ok) {
                printErr(
                    QStringLiteral("%1: строки с ключом %2 не сведены: %3\n").arg(t.name, keyText(t, g.key), error));
                return -1;
            }
            printOut(QStringLiteral("%1: %2 строк с ключом %3 сведены в одну: %4.\n")
                         .arg(t.name)
                         .arg(g.rows.size())
                         .arg(keyText(t, g.key), describe(t, rows.fields, row)));
            ++changes;
        }
        if (!transaction.commit(&error)) {
            printErr(QStringLiteral("Строки %1 не сведены: %2\n").arg(t.name, error));
            return -1;
        }
        // Comes after the commit, so the groups that could be merged stay merged. The unique index
        // is not tried, as the repeated keys left in place would refuse it.
        if (left > 0) {
            printErr(QStringLiteral("Уникальный ключ %1 не создан: исправьте эти строки (например, командой run-sql) и "
                                    "повторите upgrade-store.\n")
                         .arg(t.name));
            return -1;
        }
        const QString columns = t.key.join(QStringLiteral(", "));
        QString why;
        // Tried first without IF NOT EXISTS, so that success means a new index and counts as a
        // change. After a failure the second form passes silently if the index was already there,
        // and otherwise gives the reason.
        if (connection->execute(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)").arg(t.keyIndex, t.name, columns),
                                &why)) {
            printOut(QStringLiteral("В базу данных %1 добавлен уникальный ключ %2.\n").arg(storePath, t.keyIndex));
            ++changes;
        } else if (!connection->execute(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                                            .arg(t.keyIndex, t.name, columns),
                                        &error)) {
            printErr(QStringLiteral("Уникальный ключ %1 не создан: %2\n").arg(t.keyIndex, error));
            return -1;
        }
        // The plain index the key stands in for.
        QString ignored;
        // Dropped only once the unique key stands, so searches by these fields keep an index
        // throughout. A failure is ignored, since a leftover plain index changes no result.
        connection->execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(t.oldIndex), &ignored);
    }
    return changes;
}

} // namespace tavix::admin

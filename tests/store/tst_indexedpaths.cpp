// The student's rows, a run's answers and the runs to count, read through the indexes, are the
// rows a walk of the whole table picks out with the program's own comparison, in the walk's order,
// on random stores whose key fields hold numbers, reals, numeric texts, other texts and nulls.

#include "fixture.h"
#include "store/recordset.h"
#include "store/schema.h"
#include "store/statements.h"

#include <QtTest>
#include <functional>
#include <random>

using namespace tavix;
using tavix::test::StoreFixture;

namespace {

// SQL literals, pasted into the statements as they stand, so the inner quotes make a text and NULL
// a null. 1 and 2 appear twice to be drawn more often, and forms such as '2', ' 3' and 2.0 test
// where a number and its look-alikes count as equal.
const char* const kKeyValues[] = {"1", "2", "3", "2", "1", "NULL", "'2'", "' 3'", "'x'", "1.5", "-1", "2.0"};
// 0 and 1 are doubled as the usual marks; the rest cover null, other numbers and texts, including
// '0' and ' 1', which resemble the usual marks.
const char* const kMetValues[] = {"0", "0", "1", "1", "NULL", "2", "-1", "0.5", "'x'", "'0'", "' 1'"};

// Builds the script that fills a store. A seed repeats its draw within one build, but the standard
// fixes neither how the distribution maps the engine's numbers nor the order in which the
// arguments of arg() are evaluated, so another compiler may give other rows. The tests therefore
// compare two readings of one store and never expect particular rows.
QString randomStore(quint32 seed)
{
    std::mt19937 engine(seed);
    // Takes the array by reference so that std::size knows its length; the distribution includes
    // both ends, hence the -1.
    auto pick = [&](const auto& values) {
        return QString::fromLatin1(values[std::uniform_int_distribution<size_t>(0, std::size(values) - 1)(engine)]);
    };
    auto key = [&] { return pick(kKeyValues); };
    // Runs and result rows may share keys here (as in a store made before the keys); the plain
    // indexes serve the look-ups as the unique ones do.
    QStringList sql{QStringLiteral(
        "DROP INDEX StaTst_RunKey; CREATE INDEX StaTst_Run ON StaTst (NumZach, NumDis, NumRazd, NumPpRazd);"
        "DROP INDEX StaDis_StudentKey; CREATE INDEX StaDis_Student ON StaDis (NumZach, NumDis);"
        "DROP INDEX StaRaz_StudentKey; CREATE INDEX StaRaz_Student ON StaRaz (NumZach, NumDis, NumRazd);")};
    // The loop number goes into one field of each table (TiminDis, TiminRazd, TiminTst, VvOtv) and
    // serves as the row's serial. Keys repeat freely, so only this number, 1 to 150, tells rows
    // apart.
    for (int i = 1; i <= 150; ++i) {
        sql << QStringLiteral("INSERT INTO StaDis (NumZach, NumDis, TiminDis) VALUES (%1, %2, %3);")
                   .arg(key(), key())
                   .arg(i);
        sql << QStringLiteral("INSERT INTO StaRaz (NumZach, NumDis, NumRazd, TiminRazd) VALUES (%1, %2, %3, %4);")
                   .arg(key(), key(), key())
                   .arg(i);
        sql << QStringLiteral("INSERT INTO StaTst (NumZach, NumDis, NumRazd, NumPpRazd, Met, TiminTst) VALUES (%1, %2, "
                              "%3, %4, %5, %6);")
                   .arg(key(), key(), key(), key(), pick(kMetValues))
                   .arg(i);
        sql << QStringLiteral(
                   "INSERT INTO ResTst (NumZach, NumDis, NumRazd, NumPpRazd, VvOtv) VALUES (%1, %2, %3, %4, %5);")
                   .arg(key(), key(), key(), key())
                   .arg(i);
    }
    return sql.join(QLatin1Char('\n'));
}

// Eight probes, among them a null, a real, a negative number and texts, so the look-ups are asked
// for awkward keys as well as the stores holding them.
const QList<Value> kProbes = {Value(1), Value(2), Value(3), Value(1.5), Value(-1), Value(), Value("2"), Value("x")};

// The serial field of the rows of `rs`, in its order, that `keep` accepts.
QStringList serials(Recordset& rs, const QString& serial, const std::function<bool(const Recordset&)>& keep = {})
{
    QStringList out;
    // Starts by going back to the first row, so one open recordset can be walked again for every
    // probe.
    for (tavix::test::firstRow(rs); !rs.eof(); tavix::test::nextRow(rs))
        if (!keep || keep(rs))
            out << rs.field(serial).toText();
    return out;
}

// Pairs fields and values by position, so values must be at least as long as fields. The
// comparison is the program's sameValue, which makes the walk the measure for the indexed
// statements.
bool sameFields(const Recordset& rs, const QStringList& fields, const QList<Value>& values)
{
    for (int i = 0; i < fields.size(); ++i)
        if (!sameValue(rs.field(fields[i]), values[i]))
            return false;
    return true;
}

} // namespace

// Each test fills a store, reads it in the plain way and compares that with what the indexed path
// gives. The first two use random stores and identify rows by serial; the last starts from a store
// with the older index and lets addRunIndexes bring it up to date.
class TestIndexedPaths : public QObject {
    Q_OBJECT
private slots:
    void studentRowsAreTheWalksRows_data();
    void studentRowsAreTheWalksRows();
    void runsToCountAreTheWalksRows_data();
    void runsToCountAreTheWalksRows();
    void olderStoreGetsTheRunIndexes_data();
    void olderStoreGetsTheRunIndexes();
};

void TestIndexedPaths::studentRowsAreTheWalksRows_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::newRow("one draw") << 11u;
    QTest::newRow("another draw") << 12u;
    QTest::newRow("a third draw") << 13u;
}

void TestIndexedPaths::studentRowsAreTheWalksRows()
{
    QFETCH(quint32, seed);
    StoreFixture f(false, randomStore(seed));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const ConnectionPtr c = f.connect();
    // The keys must stand in the order of the statement's parameters, since one list of probes
    // feeds both the walk and the query.
    struct Path {
        QString table, statement, serial;
        QStringList keys;
    };
    const QList<Path> paths = {
        {QStringLiteral("StaDis"), sql::studentDisciplineResults(), QStringLiteral("TiminDis"), {"NumZach", "NumDis"}},
        {QStringLiteral("StaRaz"),
         sql::studentSectionResults(),
         QStringLiteral("TiminRazd"),
         {"NumZach", "NumDis", "NumRazd"}},
        {QStringLiteral("ResTst"),
         sql::runAnswers(),
         QStringLiteral("VvOtv"),
         {"NumZach", "NumDis", "NumRazd", "NumPpRazd"}},
    };
    int found = 0;
    for (const Path& p : paths) {
        auto all = tavix::test::openRows(c, QStringLiteral("Select * from ") + p.table);
        QVERIFY(all);
        // Kept through all the probes of a table: the first opens it and the later ones requery
        // it, so a requery that kept old rows would show as a difference.
        std::unique_ptr<Recordset> indexed;
        // Every combination of probes over the key fields.
        QList<int> at(p.keys.size(), 0);
        // Eight probes per key field make 64 combinations for StaDis, 512 for StaRaz and 4096 for
        // ResTst.
        while (true) {
            QList<Value> probe;
            QVector<Value> parameters;
            for (int i : at) {
                probe << kProbes[i];
                // The query gets the probe converted by keyParameter, while the walk compares with
                // the probe itself; the conversion is thus under test too.
                parameters << sql::keyParameter(kProbes[i]);
            }
            if (!indexed) {
                QString error;
                indexed = Recordset::open(c, p.statement, parameters, &error);
                QVERIFY2(indexed, qPrintable(error));
            } else {
                QVERIFY2(indexed->requery(parameters), qPrintable(indexed->lastError()));
            }
            const QStringList want =
                serials(*all, p.serial, [&](const Recordset& rs) { return sameFields(rs, p.keys, probe); });
            const QStringList got = serials(*indexed, p.serial);
            // The lists are compared as they come, so the order of the rows has to agree as well
            // as the rows.
            QVERIFY2(got == want, qPrintable(QStringLiteral("%1 for %2: %3 against %4")
                                                 .arg(
                                                     p.table,
                                                     [&] {
                                                         QStringList t;
                                                         for (const Value& v : probe)
                                                             t << v.debugText();
                                                         return t.join(u',');
                                                     }(),
                                                     got.join(u' '), want.join(u' '))));
            found += int(got.size());
            int i = 0;
            // Counts like an odometer whose first digit turns fastest. With two fields {7, 0}
            // becomes {0, 1}: the first reaches 8, is reset, and the second moves on. After {7, 7}
            // every digit is reset, i equals the size and the loop ends.
            while (i < at.size() && ++at[i] == kProbes.size())
                at[i++] = 0;
            if (i == at.size())
                break;
        }
    }
    QVERIFY(found > 50); // the draw gave the probes rows to find
}

// The same seeds serve both tests, so a new draw has to be added in one place only.
void TestIndexedPaths::runsToCountAreTheWalksRows_data() { studentRowsAreTheWalksRows_data(); }

void TestIndexedPaths::runsToCountAreTheWalksRows()
{
    QFETCH(quint32, seed);
    StoreFixture f(false, randomStore(seed));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const ConnectionPtr c = f.connect();
    auto all = tavix::test::openRows(c, sql::testRuns());
    auto uncounted = tavix::test::openRows(c, sql::uncountedRuns());
    QVERIFY(all && uncounted);
    const QString serial = QStringLiteral("TiminTst");
    const auto met = [](const Recordset& rs) { return rs.field(QStringLiteral("Met")); };
    const QStringList zero = serials(*all, serial, [&](const Recordset& rs) { return sameValue(met(rs), Value(0)); });
    // Everything that sameValue takes for neither 0 nor 1.
    const QStringList other = serials(*all, serial, [&](const Recordset& rs) {
        return !sameValue(met(rs), Value(0)) && !sameValue(met(rs), Value(1));
    });
    // Without this, two empty lists could agree and the comparisons below would prove nothing.
    QVERIFY(!zero.isEmpty() && !other.isEmpty());
    QCOMPARE(serials(*uncounted, serial), zero);
    // The others come in the order of Met, a range at a time: the same rows.
    QStringList odd;
    // The ranges are collected into one list with repeats kept, so a run returned by two ranges,
    // or by none, makes the lists differ.
    for (const QString& statement : sql::oddlyMarkedRuns()) {
        auto rs = tavix::test::openRows(c, statement);
        QVERIFY(rs);
        odd << serials(*rs, serial);
    }
    QStringList sortedOther = other;
    // Sorted as numbers; as texts "10" would come before "9". Both lists go through the same sort,
    // so only the membership is compared here.
    const auto byNumber = [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); };
    std::sort(odd.begin(), odd.end(), byNumber);
    std::sort(sortedOther.begin(), sortedOther.end(), byNumber);
    QCOMPARE(odd, sortedOther);
    auto count = tavix::test::openRows(c, sql::testRunCount());
    // One run is inserted in each of the 150 passes of randomStore.
    QCOMPARE(count->field(QStringLiteral("Runs")), Value(150));
}

void TestIndexedPaths::olderStoreGetsTheRunIndexes_data()
{
    QTest::addColumn<QString>("runs");
    QTest::addColumn<QStringList>("added");
    // Each entry is the four key fields and, in brackets, how many runs share them.
    QTest::addColumn<QStringList>("duplicates");
    const QString one = QStringLiteral("INSERT INTO StaTst (NumZach, NumDis, NumRazd, NumPpRazd) VALUES (5, 1, 2, 1);");
    // The key (5, 1, NULL, 2) is there twice, yet it is no duplicate: a unique index in SQLite
    // treats nulls as different from each other, so the index can still be built.
    QTest::newRow("distinct keys: the unique key replaces the plain index")
        << one + QStringLiteral("INSERT INTO StaTst (NumZach, NumDis, NumRazd, NumPpRazd) VALUES (5, 1, 2, 2);"
                                "INSERT INTO StaTst (NumZach, NumDis, NumRazd, NumPpRazd) VALUES (5, 1, NULL, 2);"
                                "INSERT INTO StaTst (NumZach, NumDis, NumRazd, NumPpRazd) VALUES (5, 1, NULL, 2);")
        << QStringList{"StaTst_RunKey", "StaTst_Met"} << QStringList{};
    // The first run goes in three times and is listed once as "5 1 2 1 (3)"; the run of 6 is there
    // once and must not be listed.
    QTest::newRow("a key twice: listed, and the plain index kept")
        << one + one + one +
               QStringLiteral("INSERT INTO StaTst (NumZach, NumDis, NumRazd, NumPpRazd) VALUES (6, 1, 2, 1);")
        << QStringList{"StaTst_Met"} << QStringList{"5 1 2 1 (3)"};
}

void TestIndexedPaths::olderStoreGetsTheRunIndexes()
{
    QFETCH(QString, runs);
    QFETCH(QStringList, added);
    QFETCH(QStringList, duplicates);
    // Turns a new store into an older one. The unique key has to go before the runs are inserted,
    // or it would refuse the repeated ones.
    StoreFixture f(false, QStringLiteral("DROP INDEX StaTst_RunKey; DROP INDEX StaTst_Met;"
                                         "CREATE INDEX StaTst_Run ON StaTst (NumZach, NumDis, NumRazd, NumPpRazd);") +
                              runs);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const ConnectionPtr c = f.connect();
    RunIndexes result;
    QString error;
    // Duplicates are not an error: the call succeeds in both rows and reports them in result.
    QVERIFY2(addRunIndexes(*c, &result, &error), qPrintable(error));
    QCOMPARE(result.added, added);
    QCOMPARE(result.duplicates, duplicates);
    // The names come from SQLite's own catalogue, sorted so that they can be compared with a fixed
    // list.
    const QStringList indexes = tavix::test::rowTexts(
        c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'StaTst' ORDER BY name"),
        {"name"});
    // The plain index goes only when the unique one takes its place; with duplicates it stays, so
    // look-ups by run still have an index.
    const QStringList expected =
        duplicates.isEmpty() ? QStringList{"StaTst_Met", "StaTst_RunKey"} : QStringList{"StaTst_Met", "StaTst_Run"};
    QCOMPARE(indexes, expected);
    // A second time there is nothing to add.
    RunIndexes again;
    QVERIFY2(addRunIndexes(*c, &again, &error), qPrintable(error));
    QVERIFY(again.added.isEmpty());
    // Only the first row of data has the unique key. Its runs already include (5, 1, 2, 2), so
    // inserting that again must fail with SQLite's message about the UNIQUE constraint.
    if (duplicates.isEmpty()) {
        // The key now refuses a run numbered twice.
        QVERIFY(!c->execute(
            QStringLiteral("INSERT INTO StaTst (NumZach, NumDis, NumRazd, NumPpRazd) VALUES (5, 1, 2, 2)"), &error));
        QVERIFY(error.contains(QStringLiteral("UNIQUE")));
    }
}

QTEST_GUILESS_MAIN(TestIndexedPaths)
#include "tst_indexedpaths.moc"

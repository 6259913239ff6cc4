// The engine that fails on demand (tests/support/failingengine.h), and the rules of the program
// that must tell a failing store from an older one: a StudentTime table that is missing gives the
// usual time, a missing TstJournal a run that cannot be resumed; a table the store refuses is a
// failure.

#include "failingengine.h"
#include "fixture.h"
#include "store/recordset.h"
#include "testing/extratime.h"
#include "psych/scoring.h"
#include "registration/registration.h"
#include "testing/journal.h"

#include <QtTest>

using namespace tavix;
using tavix::test::FailingStore;
using tavix::test::FaultAt;
using tavix::test::StoreFixture;

// Lets FaultAt be a column type for QTest::addColumn and QFETCH. The macro has to stand outside
// every namespace, with the full type name, and before the first use of the type as a column.
Q_DECLARE_METATYPE(tavix::test::FaultAt)

class TestFailingEngine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void failsWhereAndWhenAsked_data();
    void failsWhereAndWhenAsked();
    void onlyConnectionsOpenedWhileItLives();
    void extraTimeTellsARefusedTableFromAMissingOne_data();
    void extraTimeTellsARefusedTableFromAMissingOne();
    void journalTellsARefusedTableFromAMissingOne_data();
    void journalTellsARefusedTableFromAMissingOne();
    void walksSayARefusedMove_data();
    void walksSayARefusedMove();
};

// Qt Test calls this slot before the others, and a skip here skips all the tests of the class.
void TestFailingEngine::initTestCase()
{
    // Only a run against a server can lack something; the text says what, and becomes the reason
    // for the skip.
    if (tavix::test::onServer())
        if (const QString missing = tavix::test::serverMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
}

// Five rounds of the same look-up (each prepares, reads the first row, writes it back and
// commits) and one of another table; each round's outcome as a letter: o done, x failed.
void TestFailingEngine::failsWhereAndWhenAsked_data()
{
    QTest::addColumn<FaultAt>("at");
    QTest::addColumn<QString>("pattern");
    // The number of matching steps that pass before the fault begins; the next column is how many
    // then fail, with -1 for no end.
    QTest::addColumn<int>("letThrough");
    QTest::addColumn<int>("times");
    // Five letters for the rounds on StaDis, a blank, then one for the round on StaRaz, which
    // shows whether the fault stays with its pattern.
    QTest::addColumn<QString>("outcomes");
    QTest::newRow("every preparing of a matching statement")
        << FaultAt::Prepare << "from StaDis" << 0 << -1 << "xxxxx o";
    // Each round reads once. One read passes, the next two fail and the fault is then spent: o,
    // xx, oo.
    QTest::newRow("the second and third read") << FaultAt::Read << "StaDis" << 1 << 2 << "oxxoo o";
    // Three writes pass, and with no end to the fault the fourth and fifth both fail.
    QTest::newRow("from the fourth write on") << FaultAt::Write << "StaDis" << 3 << -1 << "oooxx o";
    // An empty pattern matches any statement, so the single failure falls on the very first round.
    QTest::newRow("any statement once") << FaultAt::Read << "" << 0 << 1 << "xoooo o";
    QTest::newRow("a pattern no statement matches") << FaultAt::Read << "from Ank" << 0 << -1 << "ooooo o";
    // A commit belongs to no one statement, so the pattern is not consulted: "from Ank" matches
    // nothing in the row above, yet here even the StaRaz round fails.
    QTest::newRow("every commit, whatever the statement") << FaultAt::Commit << "from Ank" << 0 << -1 << "xxxxx x";
    QTest::newRow("the first begin") << FaultAt::Begin << "" << 0 << 1 << "xoooo o";
}

void TestFailingEngine::failsWhereAndWhenAsked()
{
    QFETCH(FaultAt, at);
    QFETCH(QString, pattern);
    QFETCH(int, letThrough);
    QFETCH(int, times);
    QFETCH(QString, outcomes);
    // One row in each table with its counter at 1; every round that gets through adds 1.
    StoreFixture f(false,
                   QStringLiteral("INSERT INTO StaDis (NumZach, NumDis, KolPpDis) VALUES (512, 7, 1);"
                                  "INSERT INTO StaRaz (NumZach, NumDis, NumRazd, NumPpRazd) VALUES (512, 7, 1, 1);"));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // Must exist before the connection is opened, since only connections opened during its life
    // can fail. It is held by pointer so that it can be ended in the middle of the test.
    auto failing = std::make_unique<FailingStore>();
    failing->plan().fail(at, pattern, letThrough, times);
    QString error;
    ConnectionPtr c = DataStore::open(f.settings(), &error);
    QVERIFY2(c, qPrintable(error));
    // Returns false at the first refused step and leaves the reason in error. The transaction then
    // goes out of scope without a commit, and the count at the end expects no trace of it.
    auto round = [&](const QString& table, const char* counter) {
        Transaction t(c);
        if (!t.begin(&error))
            return false;
        auto rs = Recordset::open(c, QStringLiteral("Select * from %1").arg(table), &error);
        if (!rs || rs->eof())
            return false;
        // These two calls report only success or failure, so the reason is fetched from the
        // recordset; begin, open and commit fill error themselves.
        if (!rs->setField(QLatin1String(counter), Value(rs->field(QLatin1String(counter)).numberOr(0) + 1)) ||
            !rs->update()) {
            error = rs->lastError();
            return false;
        }
        return t.commit(&error);
    };
    QString seen;
    // All rounds share one connection and one plan, so the counts of steps let through and failed
    // run on from round to round.
    for (int i = 0; i < 5; ++i)
        seen += round(QStringLiteral("StaDis"), "KolPpDis") ? 'o' : 'x';
    seen += ' ';
    seen += round(QStringLiteral("StaRaz"), "NumPpRazd") ? 'o' : 'x';
    QCOMPARE(seen, outcomes);
    // A failed round stops at its fault, so there is exactly one failure for each x.
    QCOMPARE(failing->plan().failures(), int(outcomes.count('x')));
    // The text is that of the last failure. In "oxxoo o" three rounds succeed after it, so
    // successful calls must leave error as it was.
    if (outcomes.contains('x'))
        QCOMPARE(error, failing->plan().reason);
    // The fault is lifted before the check; the pattern "from StaDis" of the first row would match
    // the Select below too.
    failing.reset();
    // What got through is in the store, and nothing else.
    QCOMPARE(tavix::test::rowTexts(f.connect(), QStringLiteral("Select * from StaDis"), {"KolPpDis"}),
             QStringList{QString::number(1 + outcomes.left(5).count('o'))});
}

// Three connections to one store, opened before, during and after the life of the engine, run the
// same statement; only the middle one may be refused.
void TestFailingEngine::onlyConnectionsOpenedWhileItLives()
{
    StoreFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QString error;
    ConnectionPtr before = DataStore::open(f.settings(), &error);
    ConnectionPtr during, after;
    {
        FailingStore failing;
        // Without a pattern the fault applies to any statement, so the success of the older
        // connection cannot come from a pattern that did not match.
        failing.plan().fail(FaultAt::Prepare);
        during = DataStore::open(f.settings(), &error);
        QVERIFY(Recordset::open(before, QStringLiteral("Select * from Ank"), &error));
        QVERIFY(!Recordset::open(during, QStringLiteral("Select * from Ank"), &error));
        QCOMPARE(error, failing.plan().reason);
        // The list holds one entry although two connections ran this statement, so the older
        // connection never reached the plan.
        QCOMPARE(failing.plan().failed(), QStringList{QStringLiteral("Select * from Ank")});
    }
    after = DataStore::open(f.settings(), &error);
    QVERIFY(Recordset::open(after, QStringLiteral("Select * from Ank"), &error));
}

void TestFailingEngine::extraTimeTellsARefusedTableFromAMissingOne_data()
{
    QTest::addColumn<QString>("extraSql");
    QTest::addColumn<FaultAt>("at");
    // Whether readExtraTime reports success; a missing table counts as success with the usual
    // time.
    QTest::addColumn<bool>("read");
    QTest::addColumn<double>("factor");
    // A fault at Begin serves as no fault here: the rows that use it expect the look-up to go
    // through.
    QTest::newRow("the student's row") << "" << FaultAt::Begin << true << 1.5;
    // A factor of 1.0 is the usual time. The rows below expect the same factor, so only the
    // returned bool and the error tell a missing table from a refused one.
    QTest::newRow("a store made before the table") << "DROP TABLE StudentTime;" << FaultAt::Begin << true << 1.0;
    QTest::newRow("the table refused") << "" << FaultAt::Prepare << false << 1.0;
    QTest::newRow("the row not read") << "" << FaultAt::Read << false << 1.0;
}

void TestFailingEngine::extraTimeTellsARefusedTableFromAMissingOne()
{
    QFETCH(QString, extraSql);
    QFETCH(FaultAt, at);
    QFETCH(bool, read);
    QFETCH(double, factor);
    // An empty extraSql stands for inserting the student's row. The two scripts are alternatives
    // because the insert would fail once the table is dropped.
    StoreFixture f(false,
                   extraSql.isEmpty()
                       ? QStringLiteral("INSERT INTO StudentTime (NumZach, Factor, ExtraDays) VALUES (512, 1.5, 2);")
                       : extraSql);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    FailingStore failing;
    failing.plan().fail(at, QStringLiteral("StudentTime"));
    QString error;
    ConnectionPtr c = DataStore::open(f.settings(), &error);
    QVERIFY2(c, qPrintable(error));
    testing::ExtraTime t;
    QCOMPARE(testing::readExtraTime(c, Value(512), &t, &error), read);
    // Checked after a failure too: a look-up that broke off must leave the factor at 1.0.
    QCOMPARE(t.factor, factor);
    if (!read)
        QVERIFY2(error.contains(failing.plan().reason), qPrintable(error));
}

void TestFailingEngine::journalTellsARefusedTableFromAMissingOne_data()
{
    QTest::addColumn<QString>("extraSql");
    QTest::addColumn<FaultAt>("at");
    QTest::addColumn<bool>("available");
    // Whether error must carry a reason. It is separate from available, because the journal can be
    // unavailable with or without one.
    QTest::addColumn<bool>("said");
    QTest::newRow("a store with the journal") << "" << FaultAt::Begin << true << false;
    QTest::newRow("a store made before the table") << "DROP TABLE TstJournal;" << FaultAt::Begin << false << false;
    // The table exists but has only two columns. It must count as an older store, quietly, and not
    // as a failure.
    QTest::newRow("a store made before the run's owner")
        << "DROP TABLE TstJournal; CREATE TABLE TstJournal (NumZach INTEGER, Kind INTEGER);" << FaultAt::Begin << false
        << false;
    QTest::newRow("the table refused") << "" << FaultAt::Prepare << false << true;
    QTest::newRow("its rows not read") << "" << FaultAt::Read << false << true;
}

// Whether a run can be resumed after a crash: an older store says quietly that it cannot, a store
// that refuses says why.
void TestFailingEngine::journalTellsARefusedTableFromAMissingOne()
{
    QFETCH(QString, extraSql);
    QFETCH(FaultAt, at);
    QFETCH(bool, available);
    QFETCH(bool, said);
    StoreFixture f(false, extraSql);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    FailingStore failing;
    failing.plan().fail(at, QStringLiteral("TstJournal"));
    QString error;
    ConnectionPtr c = DataStore::open(f.settings(), &error);
    QVERIFY2(c, qPrintable(error));
    QCOMPARE(testing::RunJournal::available(c, &error), available);
    // The message must name the table as well as give the engine's reason; in the quiet cases
    // error has to stay empty.
    if (said)
        QVERIFY2(error.contains(QStringLiteral("TstJournal: ")) && error.contains(failing.plan().reason),
                 qPrintable(error));
    else
        QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestFailingEngine::walksSayARefusedMove_data()
{
    // The table name does three jobs in the test: it selects the rows opened, forms the pattern of
    // the fault and decides which rule is called.
    QTest::addColumn<QString>("table");
    QTest::newRow("a faculty chosen") << "Fac";
    QTest::newRow("a section chosen") << "Razd";
    QTest::newRow("a student signing in") << "Student";
    QTest::newRow("the next statement of a questionnaire") << "Psy";
}

// A walk over rows that the store breaks off after the first row is a failure with the store's
// reason, never a list without the rows it did not read (each entry looked for is the second row).
void TestFailingEngine::walksSayARefusedMove()
{
    QFETCH(QString, table);
    // Every table is filled in every row of the test, always with the entry looked for in second
    // place, so that finding it takes the move that fails.
    StoreFixture f(
        false, QStringLiteral("INSERT INTO Fac (NumFacult, NamFacult) VALUES (1, 'Первый'), (2, 'Второй');"
                              "INSERT INTO Razd (NumDis, NumRazd, NamRazd) VALUES (1, 1, 'Первый'), (1, 2, 'Второй');"
                              "INSERT INTO Student (NumFacult, NumNaprav, NumZach, Grup, Famil) "
                              "VALUES (1, 1, 101, 'И-1', 'Первый'), (1, 1, 102, 'И-1', 'Второй');"
                              "INSERT INTO Psy (Num, Sent) VALUES (1, 'первый'), (2, 'второй');"));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    FailingStore failing;
    // The cursor's opening and the walk's first row are read; the move to the second row fails.
    failing.plan().fail(FaultAt::Read, QStringLiteral("from ") + table, 2);
    QString error;
    ConnectionPtr c = DataStore::open(f.settings(), &error);
    QVERIFY2(c, qPrintable(error));
    // Opening uses up the first of the two reads let through, so it must succeed here.
    auto rs = Recordset::open(c, QStringLiteral("Select * from ") + table, &error);
    QVERIFY2(rs, qPrintable(error));
    SessionContext s;
    bool failed = false;
    // Each rule reports a store failure in its own way: false from the two choices, StoreError
    // from logIn, -1 from nextStatement. A different result from logIn would not count as a
    // failure here.
    if (table == QStringLiteral("Fac"))
        failed = !reg::chooseFaculty(*rs, QStringLiteral("Второй"), s, &error);
    else if (table == QStringLiteral("Razd"))
        failed = !reg::chooseSection(*rs, QStringLiteral("Второй"), s, &error);
    else if (table == QStringLiteral("Student"))
        failed =
            reg::logIn(*rs, QStringLiteral("И-1  Второй"), QStringLiteral("102"), s, &error) == reg::Login::StoreError;
    else
        failed = psych::nextStatement(*rs, 2, 2, &error) == -1;
    QVERIFY(failed);
    QVERIFY2(error.contains(table) && error.contains(failing.plan().reason), qPrintable(error));
    // A single failure means the walk stopped at the refused move and did not try to read on.
    QCOMPARE(failing.plan().failures(), 1);
}

QTEST_GUILESS_MAIN(TestFailingEngine)
#include "tst_failingengine.moc"

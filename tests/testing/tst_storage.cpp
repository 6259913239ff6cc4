// Storing a graded run: the discipline and section rows it raises, the run's row and one row per
// task, field by field; and that a run is in the store whole or not at all, whether the store
// refuses a write or the process dies while it stores.

#include "fixture.h"
#include "storerun.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace tavix;
using namespace tavix::testing;
using tavix::test::StoreFixture;

namespace {
// A fixed day is handed to StoreResults, so the Datt check does not depend on the clock.
const QDate kToday(2025, 5, 14);

// The sample's 66.7 % lies between Norm3 and Norm4; changing these limits can change the marks the
// tests expect.
AppOptions norms()
{
    AppOptions o;
    o.Norm3 = Value(60);
    o.Norm4 = Value(70);
    o.Norm5 = Value(85);
    return o;
}

// Every field of every row of the four result tables.
QStringList dump(ConnectionPtr c)
{
    QStringList out;
    for (const char* table : {"StaDis", "StaRaz", "StaTst", "ResTst"}) {
        auto rs = tavix::test::openRows(c, QStringLiteral("Select * from %1").arg(QString::fromLatin1(table)));
        // The table is opened once for its field names and again for its rows, so a new column
        // enters the comparison by itself. A failed open gives an empty field list.
        const QStringList fields = rs ? rs->fieldNames() : QStringList();
        for (const QString& row :
             tavix::test::rowTexts(c, QStringLiteral("Select * from %1").arg(QString::fromLatin1(table)), fields))
            out << QString::fromLatin1(table) + QStringLiteral(": ") + row;
    }
    return out;
}

// What one attempt to store leaves behind. When ok is false, error tells why; session is filled
// only once StoreResults has been called, and then holds the counters as they stand after it.
struct Stored {
    bool ok = false;
    QString error;
    SessionContext session;
    test::SampleRun run;
    Grade grade;
};

// Grades the sample run of `kolTZ` tasks in mode 2 and stores it on a new connection.
Stored storeSample(const StoreFixture& f, int kolTZ, bool diagnosis, SessionContext s = test::sampleStudent(),
                   ConnectionPtr c = nullptr)
{
    Stored r;
    r.run = test::sampleRun(kolTZ, diagnosis);
    // A caller passes its own connection to give it other settings or to look at it after a
    // failure.
    if (!c)
        c = f.connect();
    StorageCursors cursors;
    if (!test::openStorage(c, cursors, &r.error))
        return r;
    // The grade is worked out from the mark the session already holds, so this call must come
    // before s.Mark is overwritten with the new one.
    r.grade = GradeTest(r.run.tally, kolTZ, s.NumRezh, norms(), s.Mark);
    s.Mark = r.grade.mark;
    s.Res = Value(double(r.grade.percentage));
    s.Probl = r.run.probl;
    r.ok = StoreResults(c, cursors, s, r.run.assembly, r.run.tally, r.grade, diagnosis, kToday, &r.error);
    r.session = s;
    return r;
}

// The percentage is widened from float to double on its way into the session. The constant takes
// the same route, because double(66.7f) is not equal to 66.7 and the fields are compared exactly.
const Value kPercent(double(66.7f)); // 20 of 30 weight points in the 12-task sample
} // namespace

// Each test that stores a run builds its own StoreFixture, so no run or trigger carries over from
// one test or data row to the next.
class TestStorage : public QObject {
    Q_OBJECT
private slots:
    void storesTheRunFieldByField();
    void rowsByKindOfTest_data();
    void rowsByKindOfTest();
    void diagnosisFigures_data();
    void diagnosisFigures();
    void everyMatchingRowCounts();
    void refusedWriteLeavesTheTablesAsTheyWere_data();
    void refusedWriteLeavesTheTablesAsTheyWere();
    void lockedStoreLeavesTheTablesAsTheyWere();
    void killedWhileStoringLeavesWholeRunsOnly();
    void twoSessionsOfOneStudentNumberEveryRunOnce();
    void aStandingCursorOfAnotherProgramBlocksNoRun();
};

void TestStorage::storesTheRunFieldByField()
{
    StoreFixture f(false, test::sampleResultRows());
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const Stored r = storeSample(f, 12, false);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.grade.mark, Value("+"));
    // The session comes back with the raised counters, and they must agree with the NumPpRazd and
    // KolPpDis read from the tables below.
    QCOMPARE(r.session.KolPpDis, Value(3));
    QCOMPARE(r.session.NumPpRazd, Value(3));
    // Reading through another connection shows only what was committed, not what the storing
    // connection may still hold.
    ConnectionPtr c = f.connect();

    // The student's discipline row: run count and mark; Res only for the exit test.
    QCOMPARE(tavix::test::rowTexts(c, sql::disciplineResults(),
                                   {"NumFacult", "NumNaprav", "NumDis", "NumZach", "KolPpDis", "KolUpDis", "TiminDis",
                                    "Res", "Mark", "Met"}),
             (QStringList{"1,2,3,5001,3,5,10,44,+,0", "1,2,3,5002,7,1,3,81,5,0", "1,2,4,5001,1,0,0,0,2,0"}));

    // The section row: run count, result, time plus 1.5 minutes and the problems of this run.
    auto raz = tavix::test::openRows(c, sql::sectionResults());
    QCOMPARE(raz->field("NumPpRazd"), Value(3));
    QCOMPARE(raz->field("Res"), kPercent);
    // The sample row starts at 10.25, and this run adds its 1.5.
    QCOMPARE(raz->field("TiminRazd"), Value(11.75));
    QCOMPARE(raz->field("Probl"), Value("Тема 3, Тема 6, Тема 9, Тема 12, "));
    QCOMPARE(tavix::test::rowTexts(c, sql::sectionResults(),
                                   {"NumFacult", "NumNaprav", "NumDis", "NumZach", "NumRazd", "KolUpRazd", "Met"}),
             (QStringList{"1,2,3,5001,4,1,0", "1,2,3,5001,0,0,0", "1,2,3,5002,4,2,0"}));
    // The first row is the one raised and checked above; mid(1) leaves the student's other section
    // and the other student's row, which must keep their sample values.
    QCOMPARE(tavix::test::rowTexts(c, sql::sectionResults(), {"NumPpRazd", "Res", "TiminRazd", "Probl"}).mid(1),
             (QStringList{"1,20,3,вход", "6,90,8,"}));

    // One run row.
    auto tst = tavix::test::openRows(c, sql::testRuns());
    QVERIFY(!tst->eof());
    // The comparison is exact, so the way a number is built matters: Dp6 is widened from a float,
    // while Dp1 to Dp5 are plain doubles, and 0.667 differs slightly between the two.
    const QList<QPair<const char*, Value>> run{{"NumFacult", Value(1)},
                                               {"NumNaprav", Value(2)},
                                               {"NumZach", Value(5001)},
                                               {"NumDis", Value(3)},
                                               {"NumRazd", Value(4)},
                                               {"NumPpRazd", Value(3)},
                                               {"TR", Value(8)},
                                               {"WR", Value(4)},
                                               {"TiminTst", Value(1.5)},
                                               {"Res", kPercent},
                                               {"Mark", Value("+")},
                                               {"Datt", Value(kToday)},
                                               {"IndTr", Value(2.5)},
                                               {"Dp1", Value(0.667)},
                                               {"Dp2", Value(0.667)},
                                               {"Dp3", Value(0.667)},
                                               {"Dp4", Value(0.667)},
                                               {"Dp5", Value(0.667)},
                                               {"Dp6", Value(double(0.667f))},
                                               {"Met", Value(0)},
                                               {"PD1", Value()},
                                               {"Ent", Value(0)}};
    // The message names the field and both values, since a bare failure inside the loop would not
    // show which entry was wrong.
    for (const auto& [name, value] : run)
        QVERIFY2(
            tst->field(name) == value,
            qPrintable(
                QStringLiteral("StaTst.%1 is %2, not %3").arg(name, tst->field(name).debugText(), value.debugText())));
    // moveNext returns true even when the step leads past the last row; the eof check after it is
    // what proves there is exactly one run.
    QVERIFY(tst->moveNext());
    QVERIFY(tst->eof());

    // Twelve task rows of the run, in position order.
    QCOMPARE(tavix::test::rowTexts(
                 c, sql::testAnswers(),
                 {"NumFacult", "NumNaprav", "NumZach", "NumDis", "NumRazd", "NumPpRazd", "NRezh", "PD1", "Ent"}),
             QStringList(12, QStringLiteral("1,2,5001,3,4,3,2,Null,0")));
    // The wrong answers are at positions 3, 6, 9 and 12, with lvl 3, 2, 1 and 4. That is 10 of the
    // 30 points the lvl column adds up to, which leaves the 20 behind kPercent.
    QCOMPARE(tavix::test::rowTexts(
                 c, sql::testAnswers(),
                 {"NumPor", "NumTZ", "lvl", "Prav", "TypZ", "Q1", "Q2", "Q3", "Q4", "Q5", "VvTxt", "VvOtv"}),
             (QStringList{
                 "1,1001,1,1,1,0,1,0,0,0,,Null", "2,1002,2,1,2,1,0,1,0,0,,Null", "3,1003,3,0,3,0,0,0,0,0,медиана,Null",
                 "4,1004,4,1,4,2,3,1,4,5,,Null", "5,1005,1,1,5,0,0,0,0,0,,1.99", "6,1006,2,0,1,1,0,0,0,0,,Null",
                 "7,1007,3,1,2,1,0,1,0,0,,Null", "8,1008,4,1,3,0,0,0,0,0,мода,Null", "9,1009,1,0,4,1,2,3,4,5,,Null",
                 "10,1010,2,1,5,0,0,0,0,0,,1.99", "11,1011,3,1,1,0,1,0,0,0,,Null", "12,1012,4,0,2,0,1,0,0,0,,Null"}));
}

void TestStorage::rowsByKindOfTest_data()
{
    QTest::addColumn<QString>("namRazd");
    QTest::addColumn<int>("numRazd");
    QTest::addColumn<int>("numPpRazd"); // the session's, as read at the section's choice
    QTest::addColumn<QString>("disRes");
    QTest::addColumn<QStringList>("sections"); // NumRazd,NumPpRazd of the student's two section rows
    QTest::newRow("a section test leaves StaDis.Res")
        << "Случайные величины" << 4 << 2 << "44" << QStringList{"4,3", "0,1"};
    // 44 is the Res of the sample row, so the other rows show it left alone; here the run's own
    // percentage replaces it.
    QTest::newRow("the exit test sets StaDis.Res")
        << "Выходной тест" << 4 << 2 << kPercent.debugText() << QStringList{"4,3", "0,1"};
    QTest::newRow("the exit test, letter case and outer blanks aside")
        << "  выходной ТЕСТ " << 4 << 2 << kPercent.debugText() << QStringList{"4,3", "0,1"};
    // Only the row of section 0 moves, from 1 to 2, while section 4 keeps its 2. The other data
    // rows show the reverse.
    QTest::newRow("the entry test counts in section 0")
        << "Входной тест" << 0 << 1 << "44" << QStringList{"4,2", "0,2"};
}

void TestStorage::rowsByKindOfTest()
{
    QFETCH(QString, namRazd);
    QFETCH(int, numRazd);
    QFETCH(int, numPpRazd);
    QFETCH(QString, disRes);
    QFETCH(QStringList, sections);
    StoreFixture f(false, test::sampleResultRows());
    QVERIFY2(f.ok(), qPrintable(f.error()));
    SessionContext s = test::sampleStudent();
    s.NamRazd = Value(namRazd);
    s.NumRazd = Value(numRazd);
    s.NumPpRazd = Value(numPpRazd);
    const Stored r = storeSample(f, 12, false, s);
    QVERIFY2(r.ok, qPrintable(r.error));
    ConnectionPtr c = f.connect();
    // Mark and run count after every stored run; Res only after the exit test.
    QCOMPARE(tavix::test::rowTexts(c, sql::disciplineResults(), {"KolPpDis", "Mark", "Res"}).first(), "3,+," + disRes);
    // The student's two rows come first; the third row belongs to the other student and is cut
    // off.
    QCOMPARE(tavix::test::rowTexts(c, sql::sectionResults(), {"NumRazd", "NumPpRazd"}).mid(0, 2), sections);
    // The run row and all 12 task rows carry the same pair, with the number already raised: a
    // session holding 4 and 2 gives "4,3". This pair ties the answers to their run.
    const QString run = QStringLiteral("%1,%2").arg(numRazd).arg(numPpRazd + 1);
    QCOMPARE(tavix::test::rowTexts(c, sql::testRuns(), {"NumRazd", "NumPpRazd"}), QStringList{run});
    QCOMPARE(tavix::test::rowTexts(c, sql::testAnswers(), {"NumRazd", "NumPpRazd"}), QStringList(12, run));
}

void TestStorage::diagnosisFigures_data()
{
    QTest::addColumn<bool>("diagnosis");
    QTest::newRow("diagnosis on: the posterior and entropy of each position, the last one's for the run") << true;
    QTest::newRow("diagnosis off: PD1 Null and Ent 0 everywhere") << false;
}

void TestStorage::diagnosisFigures()
{
    QFETCH(bool, diagnosis);
    StoreFixture f(false, test::sampleResultRows());
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const Stored r = storeSample(f, 5, diagnosis);
    QVERIFY2(r.ok, qPrintable(r.error));
    QStringList perTask;
    // The expected texts come from the tally's own records, so the table check below proves only
    // that they were stored unchanged. The fixed figures for the diagnosis case check the records
    // themselves.
    for (const AnswerRecord& a : r.run.tally.records)
        perTask << (diagnosis ? a.PD1.debugText() + ',' + Value(a.Ent).debugText() : QStringLiteral("Null,0"));
    if (diagnosis) { // the five answers R, R, W, R, R with N 8, 2, 2, 8
        const auto figures = [](double p, float ent) {
            return Value(p).debugText() + ',' + Value(double(ent)).debugText();
        };
        // From even odds, a right answer multiplies the odds by 8/2 = 4 and a wrong one divides
        // them by 4: 4, 16, 4, 16, 64. The posterior is odds / (odds + 1), so 4/5 = 0.8, 16/17 =
        // 0.9412 and 64/65 = 0.9846. The second figure is the entropy in bits of that probability,
        // 0.7219 for 0.8.
        QCOMPARE(perTask, (QStringList{figures(0.8, 0.7219f), figures(0.9412, 0.3227f), figures(0.8, 0.7219f),
                                       figures(0.9412, 0.3227f), figures(0.9846, 0.1148f)}));
    }
    ConnectionPtr c = f.connect();
    QCOMPARE(tavix::test::rowTexts(c, sql::testAnswers(), {"PD1", "Ent"}), perTask);
    // The run row repeats the figures of the last position, not an average over the run.
    QCOMPARE(tavix::test::rowTexts(c, sql::testRuns(), {"PD1", "Ent"}), QStringList{perTask.last()});
}

// The index is dropped first because the added row repeats a student and discipline already
// present. The counter is raised once for each matching row: the first row gets 3, the second 4,
// and the session ends at 4.
void TestStorage::everyMatchingRowCounts()
{
    // A second discipline row, as a store made before the key may hold it.
    StoreFixture f(false, test::sampleResultRows() +
                              QStringLiteral("DROP INDEX StaDis_StudentKey;"
                                             "INSERT INTO StaDis VALUES (1, 2, 3, 5001, 9, 0, 0, 0, '2', 0);"));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const Stored r = storeSample(f, 2, false);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.session.KolPpDis, Value(4));
    QCOMPARE(tavix::test::rowTexts(f.connect(), sql::disciplineResults(), {"NumZach", "NumDis", "KolPpDis"}),
             (QStringList{"5001,3,3", "5002,3,7", "5001,4,1", "5001,3,4"}));
}

void TestStorage::refusedWriteLeavesTheTablesAsTheyWere_data()
{
    QTest::addColumn<QString>("trigger");
    // RAISE(ABORT) in SQLite undoes only the refused statement and leaves the transaction open, so
    // the earlier writes of the run disappear only if the storing code rolls back. The text in it
    // is looked for later in the reported error.
    const QString refuse =
        QStringLiteral("CREATE TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, 'запись отклонена'); END;");
    QTest::newRow("StaDis refuses the update") << refuse.arg("BEFORE UPDATE ON StaDis");
    QTest::newRow("StaRaz refuses the update") << refuse.arg("BEFORE UPDATE ON StaRaz");
    QTest::newRow("StaTst refuses the new row") << refuse.arg("BEFORE INSERT ON StaTst");
    QTest::newRow("ResTst refuses the row of position 5") << refuse.arg("BEFORE INSERT ON ResTst WHEN NEW.NumPor = 5");
    // The latest point of refusal among these rows: with 12 tasks in the run, only the final
    // position trips the trigger.
    QTest::newRow("ResTst refuses the last row") << refuse.arg("BEFORE INSERT ON ResTst WHEN NEW.NumPor = 12");
}

void TestStorage::refusedWriteLeavesTheTablesAsTheyWere()
{
    QFETCH(QString, trigger);
    // An earlier stored run, so that the tables hold rows of every kind.
    StoreFixture f(false, test::sampleResultRows());
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // This run has to be stored before the trigger exists, or it would be refused as well.
    QVERIFY(storeSample(f, 4, true).ok);
    QString error;
    QVERIFY2(f.connect()->execute(trigger, &error), qPrintable(error));
    const QStringList before = dump(f.connect());
    // Guards against comparing two nearly empty dumps. The sample gives 3 discipline and 3 section
    // rows, and the run of 4 tasks adds 1 run row and 4 task rows, 11 in all.
    QVERIFY(before.size() > 10);

    ConnectionPtr c = f.connect();
    SessionContext s = test::sampleStudent();
    // The session starts from the counters the first run left behind, as a student's second run
    // would.
    s.KolPpDis = Value(3);
    s.NumPpRazd = Value(3);
    const Stored r = storeSample(f, 12, true, s, c);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(QStringLiteral("запись отклонена")), qPrintable(r.error));
    QCOMPARE(dump(f.connect()), before);
    QCOMPARE(dump(c), before); // nothing is left pending on the run's own connection either
}

void TestStorage::lockedStoreLeavesTheTablesAsTheyWere()
{
    StoreFixture f(false, test::sampleResultRows());
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const QStringList before = dump(f.connect());
    ConnectionPtr other = f.connect();
    // An open write transaction on a second connection keeps the run from writing. It changes
    // nothing itself, so the dump taken before it stays the right one to compare with.
    Transaction writer(other);
    QString error;
    QVERIFY2(writer.begin(&error), qPrintable(error));

    ConnectionSettings impatient = f.settings();
    // The short timeout makes the run give up after about 50 ms instead of waiting for a lock that
    // is held until the attempt is over.
    impatient.busyTimeoutMs = 50;
    ConnectionPtr c = DataStore::open(impatient, &error);
    QVERIFY2(c, qPrintable(error));
    const Stored r = storeSample(f, 12, false, test::sampleStudent(), c);
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    QVERIFY(writer.rollback(&error));
    QCOMPARE(dump(f.connect()), before);
}

void TestStorage::killedWhileStoringLeavesWholeRunsOnly()
{
    StoreFixture f(false, test::sampleResultRows());
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // The counts run across all rounds: every helper works on the same store, so each one opens
    // what the killed one before it left behind.
    int kills = 0, midTransaction = 0, storedSoFar = 0;
    QElapsedTimer clock;
    clock.start();
    // Kill the helper at moments spread over its storing, until a few kills have caught it
    // between the start of a run's storing and its commit, within a few seconds.
    while (kills < 40 && (midTransaction < 3 || kills < 8) && clock.elapsed() < 6000) {
        QProcess child;
        child.start(QStringLiteral(TAVIX_STORE_CHILD), {f.settings().path, f.settings().password});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        // The delay below starts only after the helper reports that it is ready, so the time it
        // takes to start does not eat into it.
        QVERIFY2(child.waitForReadyRead(5000) && child.readLine().trimmed() == "ready",
                 qPrintable(QString::fromLocal8Bit(child.readAllStandardError())));
        // The delays run 3, 10, 17 and so on up to 45 ms, then 7, 14 and onward. Since 7 and 45
        // share no factor, none repeats within the 40 rounds.
        QTest::qSleep(3 + (kills * 7) % 45);
        // kill gives the helper no chance to roll back or close the store, so any unfinished run
        // has to be discarded when the store is next opened.
        child.kill();
        QVERIFY(child.waitForFinished(5000));
        ++kills;
        int printed = 0;
        QByteArray lastLine;
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            if (line.startsWith("stored "))
                ++printed;
            // Output that ends in a newline splits into a final empty piece, which must not
            // replace the last real line.
            if (!line.isEmpty())
                lastLine = line;
        }
        // A last line of this kind means the helper had announced a run but not yet reported it
        // stored.
        if (lastLine.startsWith("storing "))
            ++midTransaction;
        QVERIFY2(child.readAllStandardError().isEmpty(), "the helper failed to store");

        // Whole runs only: each stored run has its StaTst row, 25 ResTst rows and its counts.
        ConnectionPtr c = f.connect();
        const QStringList runs = tavix::test::rowTexts(c, sql::testRuns(), {"NumPpRazd"});
        const int stored = int(runs.size());
        // One run more than reported is allowed, for a kill that falls between the commit and the
        // printed line. Fewer would mean that a reported run was lost.
        QVERIFY2(stored >= storedSoFar + printed && stored <= storedSoFar + printed + 1,
                 qPrintable(QStringLiteral("%1 runs in the store, %2 before, %3 reported")
                                .arg(stored)
                                .arg(storedSoFar)
                                .arg(printed)));
        QStringList expectedRuns;
        // The sample counters stand at 2, so the first stored run is number 3 and the numbers
        // follow without a gap, even after a killed attempt.
        for (int n = 1; n <= stored; ++n)
            expectedRuns << QString::number(2 + n);
        QCOMPARE(runs, expectedRuns);
        const QStringList answers = tavix::test::rowTexts(c, sql::testAnswers(), {"NumPpRazd"});
        QCOMPARE(answers.size(), 25 * stored);
        // The answers must lie in unbroken blocks of 25, each with its run's number; a partly
        // stored run would shift or shorten a block.
        for (int n = 0; n < stored; ++n)
            QCOMPARE(answers.mid(25 * n, 25), QStringList(25, expectedRuns[n]));
        QCOMPARE(tavix::test::rowTexts(c, sql::disciplineResults(), {"KolPpDis"}).first(), QString::number(2 + stored));
        QCOMPARE(tavix::test::rowTexts(c, sql::sectionResults(), {"NumPpRazd", "TiminRazd"}).first(),
                 QStringLiteral("%1,%2").arg(2 + stored).arg(Value(10.25 + 1.5 * stored).debugText()));
        storedSoFar = stored;
    }
    qInfo("%d kills, %d with a transaction open, %d runs stored whole", kills, midTransaction, storedSoFar);
    // Without a kill in the middle of storing, the checks above would pass without having tested
    // anything, so such a test run counts as failed.
    QVERIFY(midTransaction >= 1);
    QVERIFY(storedSoFar >= 1);
}

namespace {
// Starts the helper that stores `count` runs of the sample student.
std::unique_ptr<QProcess> startStoring(const StoreFixture& f, int count)
{
    // The process is returned while still running. The caller must keep the pointer and wait for
    // it, because destroying a QProcess kills its program.
    auto child = std::make_unique<QProcess>();
    child->start(QStringLiteral(TAVIX_STORE_CHILD), {f.settings().path, f.settings().password, QString::number(count)});
    return child;
}
} // namespace

void TestStorage::twoSessionsOfOneStudentNumberEveryRunOnce()
{
    // Two programs store runs of one student at once: each run reads the counters it raises in
    // its own transaction, so no number is given twice and the counters count every run.
    StoreFixture f(false, test::sampleResultRows());
    QVERIFY2(f.ok(), qPrintable(f.error()));
    constexpr int each = 30;
    // Both helpers are started before either is waited for, so that their runs can overlap.
    auto a = startStoring(f, each), b = startStoring(f, each);
    for (QProcess* p : {a.get(), b.get()}) {
        QVERIFY2(p->waitForFinished(60000), "the helper did not finish");
        QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
    }
    ConnectionPtr c = f.connect();
    QStringList runs = tavix::test::rowTexts(c, sql::testRuns(), {"NumPpRazd"});
    // Sorted as numbers, because as text "10" would come before "3". Which program stored which
    // run does not matter here.
    std::sort(runs.begin(), runs.end(), [](const QString& x, const QString& y) { return x.toInt() < y.toInt(); });
    QStringList expected;
    // With 30 runs from each program the numbers go from 3 to 62; a number given twice or left out
    // makes the lists differ.
    for (int n = 3; n <= 2 + 2 * each; ++n)
        expected << QString::number(n);
    QCOMPARE(runs, expected);
    QCOMPARE(tavix::test::countRows(c, sql::testAnswers()), 25 * 2 * each);
    QCOMPARE(tavix::test::rowTexts(c, sql::disciplineResults(), {"KolPpDis"}).first(), QString::number(2 + 2 * each));
    QCOMPARE(tavix::test::rowTexts(c, sql::sectionResults(), {"NumPpRazd"}).first(), QString::number(2 + 2 * each));
}

void TestStorage::aStandingCursorOfAnotherProgramBlocksNoRun()
{
    // This process reads through a cursor left standing on a row while another program stores a
    // run: the writer does not wait for the reader (write-ahead log), and the reader goes on.
    StoreFixture f(false, test::sampleResultRows());
    QVERIFY2(f.ok(), qPrintable(f.error()));
    auto reader = tavix::test::openRows(f.connect(), sql::disciplineResults());
    QVERIFY(reader && !reader->eof());
    QCOMPARE(reader->field("KolPpDis"), Value(2));
    // The reader stays open on its row throughout; if the helper had to wait for it, it could not
    // finish and report its run.
    auto writer = startStoring(f, 1);
    QVERIFY2(writer->waitForFinished(30000), "the helper did not finish");
    QVERIFY2(writer->exitCode() == 0, writer->readAllStandardError().constData());
    QVERIFY(writer->readAllStandardOutput().contains("stored 1"));
    QVERIFY(reader->moveNext());
    QVERIFY(!reader->eof());
    // Going back to the first row must start a fresh read, as a standing read in write-ahead log
    // mode keeps the state it began with. The count then shows 3 instead of 2.
    QVERIFY(reader->moveFirst());
    QCOMPARE(reader->field("KolPpDis"), Value(3));
}

// The guiless main creates a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"

// Which tasks a test asks and in which order: the candidate statement, the scenario in force, the
// task count and its caps, the random draw, the orders by level and the fixed lists.

#include "fixture.h"
#include "scripted.h"
#include "store/statements.h"
#include "testing/assembly.h"

#include <QSet>
#include <QtTest>

using namespace tavix;
using namespace tavix::testing;
using tavix::test::StoreFixture;

namespace {
// Built as {number, level} pairs; a vector of them gives the order in which the rows are inserted.
struct Candidate {
    qint64 numTZ;
    int level;
};

// Candidate tasks of discipline 1, section 1, in the order given, with N1..N4 made from the
// number; and two rows that are no candidates (another section, not in use).
QString tasksSql(const QVector<Candidate>& candidates)
{
    // QString::arg fills each place holding %1, and the database works out the sums, so task 101
    // gets N1..N4 of 102, 103, 104 and 105. Counts derived from the number let
    // countsCopiedPerPosition tell whose counts landed at a position.
    QString sql;
    for (const Candidate& c : candidates)
        sql += QStringLiteral("INSERT INTO Tasks (NumTZ, NumDis, NumRazd, Met, TypZ, Lev, N1, N2, N3, N4) "
                              "VALUES (%1, 1, 1, 1, 1, %2, %1 + 1, %1 + 2, %1 + 3, %1 + 4);")
                   .arg(c.numTZ)
                   .arg(c.level);
    // These two rows go in whatever the list holds, so even a case with no candidates runs against
    // a Tasks table that isn't empty. 9001 fails on its section and 9002 on Met 0; the fixed list
    // tests name 9002 as a task that exists but can't be asked.
    sql += QStringLiteral("INSERT INTO Tasks (NumTZ, NumDis, NumRazd, Met, Lev) VALUES (9001, 1, 2, 1, 1);"
                          "INSERT INTO Tasks (NumTZ, NumDis, NumRazd, Met, Lev) VALUES (9002, 1, 1, 0, 1);");
    return sql;
}

// Gives tasks 101 to 100 + m. The levels run 3, 5, 2, 4, 1 and repeat: i = 1 gives 1 + 7 % 5 = 3,
// i = 2 gives 1 + 14 % 5 = 5. The numbers rise while the levels don't, so an order by level can't
// come about just by keeping the rows as inserted.
QVector<Candidate> numbered(int m)
{
    QVector<Candidate> c;
    for (int i = 1; i <= m; ++i)
        c.push_back({100 + i, 1 + (i * 7) % 5});
    return c;
}

// Scena rows from "yn:KolTZ" pairs.
QString scenaSql(const QStringList& rows)
{
    // An empty list gives an empty statement and leaves Scena without rows, which is a case of its
    // own in scenarioAndCount.
    QString sql;
    for (const QString& r : rows)
        sql += QStringLiteral("INSERT INTO Scena (yn, KolTZ) VALUES (%1, %2);")
                   .arg(r.section(':', 0, 0), r.section(':', 1, 1));
    return sql;
}

// A Scena whose row `index` (from 0) is in force with `kolTZ` tasks.
QStringList inForceAt(int index, int kolTZ)
{
    // The row's place in Scena is what picks the scenario, so rows with yn 0 pad the front.
    // inForceAt(2, 4) gives 0:3, 0:3, 1:4, and the padding's 3 must not turn up as the task count.
    QStringList rows;
    for (int i = 0; i < index; ++i)
        rows << QStringLiteral("0:3");
    rows << QStringLiteral("1:%1").arg(kolTZ);
    return rows;
}

// The numbers must match the discipline and section that tasksSql writes, and the name must not be
// the entry test's, or candidateSql would choose the other statement.
SessionContext section()
{
    SessionContext s;
    s.NumDis = Value(1);
    s.NumRazd = Value(1);
    s.NamRazd = Value("Случайные события");
    return s;
}

// What one assembly gave, together with the candidates it had to choose from, read separately so
// that a test can check the choice against them.
struct Run {
    Assembly assembly;
    QVector<qint64> candidates; // in cursor order
    QMap<qint64, int> levels;
};

// Opens the two cursors, notes the candidates and then runs TestAssembly on the same store. If a
// cursor doesn't open, the error is logged and a Run without candidates comes back, so the
// caller's comparisons still run but have nothing to work on.
Run assemble(const StoreFixture& f, const Uniform& rnd)
{
    Run run;
    ConnectionPtr c = f.connect();
    QString error;
    auto tasks = Recordset::open(c, candidateSql(section()), &error);
    auto scena = Recordset::open(c, sql::scenarios(), &error);
    if (!tasks || !scena) {
        qWarning("%s", qPrintable(error));
        return run;
    }
    // This walk leaves the cursor past its last row, and TestAssembly is handed it in that state.
    for (; !tasks->eof(); tavix::test::nextRow(*tasks)) {
        const qint64 n = qint64(tasks->field(QStringLiteral("NumTZ")).numberOr(0));
        run.candidates << n;
        run.levels[n] = int(tasks->field(QStringLiteral("Lev")).numberOr(0));
    }
    run.assembly = TestAssembly(*tasks, *scena, storeBlocks(c), rnd);
    return run;
}

// Turns an order into one string, so that a failed comparison prints both orders in full.
QString joined(const QVector<qint64>& v)
{
    QStringList s;
    for (qint64 n : v)
        s << QString::number(n);
    return s.join(',');
}
} // namespace

// Qt Test runs the private slots in the order declared and calls a slot once for each row that its
// _data partner adds. The tests that need a store build a StoreFixture in their own body, so rows
// written for one case don't reach the next.
class TestAssemblyRules : public QObject {
    Q_OBJECT
private slots:
    void candidateStatement_data();
    void candidateStatement();
    void scenarioAndCount_data();
    void scenarioAndCount();
    void everyCandidateOnceWhenAllAreAsked_data();
    void everyCandidateOnceWhenAllAreAsked();
    void singleCandidateIsAlwaysDrawn_data();
    void singleCandidateIsAlwaysDrawn();
    void takenCandidateIsDrawnAgain();
    void drawFavoursInnerCandidates();
    void orderByScenario_data();
    void orderByScenario();
    void fixedList_data();
    void fixedList();
    void countsCopiedPerPosition();
    void drawnPositionsRepeatNoListedTask_data();
    void drawnPositionsRepeatNoListedTask();
};

void TestAssemblyRules::candidateStatement_data()
{
    QTest::addColumn<QString>("namRazd");
    QTest::addColumn<bool>("entry");
    QTest::newRow("the entry test") << "Входной тест" << true;
    // The name is compared trimmed and without regard to letter case.
    QTest::newRow("the entry test, letter case and outer blanks aside") << "  входной ТЕСТ " << true;
    QTest::newRow("a study section") << "Случайные события" << false;
    QTest::newRow("the exit test takes its section's tasks") << "Выходной тест" << false;
    // The whole name has to match, so a longer name with the same beginning gets the section
    // statement.
    QTest::newRow("a name that only begins like the entry test") << "Входной тест 2" << false;
}

void TestAssemblyRules::candidateStatement()
{
    QFETCH(QString, namRazd);
    QFETCH(bool, entry);
    SessionContext s = section();
    // Discipline 3 and section 9 differ, so passing them in the wrong order would change the
    // expected statement. For the entry test the section number plays no part.
    s.NumDis = Value(3);
    s.NumRazd = Value(9);
    s.NamRazd = Value(namRazd);
    QCOMPARE(candidateSql(s), entry ? sql::entryTestTasks(Value(3)) : sql::sectionTasks(Value(3), Value(9)));
}

// The index counts Scena rows from 0, and -1 stands for no row in force.
void TestAssemblyRules::scenarioAndCount_data()
{
    QTest::addColumn<QStringList>("scena");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("kolTZ");
    QTest::newRow("second of three rows in force: index 1, ten tasks by level")
        << QStringList{"0:5", "1:10", "0:7"} << 15 << 1 << 10;
    // Rows 0 and 2 both carry yn 1; the later one decides both the index, 2, and the count, 6.
    QTest::newRow("the last row in force wins") << QStringList{"1:4", "0:9", "1:6"} << 15 << 2 << 6;
    QTest::newRow("yn other than 1 is not in force") << QStringList{"2:4", "1:3", "-1:9"} << 15 << 1 << 3;
    // The count is the smallest of KolTZ, the number of candidates and 50: here min(30, 12, 50) =
    // 12, and in the next row min(80, 100, 50) = 50.
    QTest::newRow("KolTZ 30 with 12 candidates gives 12") << QStringList{"1:30"} << 12 << 0 << 12;
    QTest::newRow("KolTZ 80 with 100 candidates gives 50") << QStringList{"1:80"} << 100 << 0 << 50;
    QTest::newRow("no row in force: nothing to ask") << QStringList{"0:5", "0:5"} << 15 << -1 << 0;
    QTest::newRow("no Scena row: nothing to ask") << QStringList{} << 15 << -1 << 0;
    // The row is still in force, so its index is reported as 0 although the count is 0; the case
    // without candidates behaves the same.
    QTest::newRow("KolTZ 0: nothing to ask") << QStringList{"1:0"} << 15 << 0 << 0;
    QTest::newRow("no candidate: nothing to ask") << QStringList{"1:10"} << 0 << 0 << 0;
}

// Checks properties that hold for whichever tasks are drawn, so the outcome doesn't hang on what
// seed 17 happens to give.
void TestAssemblyRules::scenarioAndCount()
{
    QFETCH(QStringList, scena);
    QFETCH(int, m);
    QFETCH(int, index);
    QFETCH(int, kolTZ);
    StoreFixture f(false, tasksSql(numbered(m)) + scenaSql(scena));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const Run run = assemble(f, test::reproducible(17));
    const Assembly& a = run.assembly;
    QCOMPARE(a.scenarioIndex, index);
    QCOMPARE(a.kolTZ, kolTZ);
    QCOMPARE(a.taskOrder.size(), kolTZ);
    QCOMPARE(a.n.size(), kolTZ);
    QCOMPARE(QSet<qint64>(a.taskOrder.cbegin(), a.taskOrder.cend()).size(), kolTZ); // distinct
    const QSet<qint64> candidates(run.candidates.cbegin(), run.candidates.cend());
    for (qint64 t : a.taskOrder)
        QVERIFY2(candidates.contains(t), qPrintable(QString::number(t)));
    // Index 1 is the scenario that sorts by level, so neighbouring tasks may share a level but
    // never step down. The other indexes in the data make no such promise.
    if (index == 1)
        for (int i = 1; i < kolTZ; ++i)
            QVERIFY(run.levels[a.taskOrder[i - 1]] <= run.levels[a.taskOrder[i]]);
}

void TestAssemblyRules::everyCandidateOnceWhenAllAreAsked_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u, 4u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// With seven tasks asked of seven, the draw must be a rearrangement of the list. Sorting takes the
// order away, and because the candidates are written in ascending order the result can be compared
// with them directly.
void TestAssemblyRules::everyCandidateOnceWhenAllAreAsked()
{
    QFETCH(quint32, seed);
    const QVector<qint64> candidates{5, 8, 13, 21, 34, 55, 89};
    QVector<qint64> order = DrawRandomTasks(candidates, 7, test::reproducible(seed));
    std::sort(order.begin(), order.end());
    QCOMPARE(order, candidates);
}

// The values cover both ends of the random range, where turning r into a position could step
// outside a list of one.
void TestAssemblyRules::singleCandidateIsAlwaysDrawn_data()
{
    QTest::addColumn<double>("r");
    QTest::newRow("r 0") << 0.0;
    QTest::newRow("r .5") << 0.5;
    QTest::newRow("r next to 1") << 0.9999;
}

void TestAssemblyRules::singleCandidateIsAlwaysDrawn()
{
    QFETCH(double, r);
    // KolTZ asks for ten tasks, but the count falls to the one candidate there is.
    StoreFixture f(false, tasksSql({{77, 2}}) + scenaSql({"1:10"}));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const Assembly a = assemble(f, test::scripted({r})).assembly;
    QCOMPARE(a.kolTZ, 1);
    QCOMPARE(a.taskOrder, QVector<qint64>{77});
}

// The values are turned into positions 0 to 2. The first 0.5 picks the middle task 12, the second
// 0.5 hits 12 again and is spent without placing anything, 0.0 then picks 11 and 0.99 picks 13.
// That makes four values for three tasks, which the count at the end confirms.
void TestAssemblyRules::takenCandidateIsDrawnAgain()
{
    // The script is shared, so the test can read how many values were taken after the draw is
    // done.
    auto script = std::make_shared<test::Script>();
    script->values = {0.5, 0.5, 0.0, 0.99};
    QCOMPARE(DrawRandomTasks({11, 12, 13}, 3, test::scripted(script)), (QVector<qint64>{12, 11, 13}));
    QCOMPARE(script->taken, 4);
}

// The expected counts are those of rounding r * 4 to the nearest position. An inner position
// collects a stretch of r a quarter wide, 500 of 2000, while the first and last get half of that:
// position 0 takes r below .125, which is 250 draws.
void TestAssemblyRules::drawFavoursInnerCandidates()
{
    const QVector<qint64> candidates{1, 2, 3, 4, 5};
    const int draws = 2000;
    QMap<qint64, int> count;
    // The half step keeps r off the borders between positions: .125 * 2000 is 250, which falls
    // between 249.5 and 250.5. No draw depends on how a tie is rounded, so the counts can be
    // exact.
    for (int j = 0; j < draws; ++j)
        ++count[DrawRandomTasks(candidates, 1, test::scripted({(j + 0.5) / draws}))[0]];
    QCOMPARE(count.value(2), 500);
    QCOMPARE(count.value(3), 500);
    QCOMPARE(count.value(4), 500);
    QCOMPARE(count.value(1), 250);
    QCOMPARE(count.value(5), 250);
}

void TestAssemblyRules::orderByScenario_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QVector<qint64>>("numbers"); // candidates in cursor order, drawn in that order
    QTest::addColumn<QVector<int>>("levels");
    QTest::addColumn<QString>("order");
    QTest::newRow("scenario 0: as drawn") << 0 << QVector<qint64>{9, 4, 7, 3} << QVector<int>{2, 2, 1, 2} << "9,4,7,3";
    // Levels 3, 1, 2, 1 put 20 and 40 first, then 30, then 10. 20 stays ahead of 40 because it was
    // drawn earlier, so the sort must be stable.
    QTest::newRow("scenario 1: by level, equal levels in drawn order")
        << 1 << QVector<qint64>{10, 20, 30, 40} << QVector<int>{3, 1, 2, 1} << "20,40,30,10";
    // Sorting by number stays within neighbours of one level: 9 and 4 change places, while 3 can't
    // join them because 7, at level 1, stands between.
    QTest::newRow("scenario 2: levels 2,2,1,2 and numbers 9,4,7,3 give 4,9,7,3")
        << 2 << QVector<qint64>{9, 4, 7, 3} << QVector<int>{2, 2, 1, 2} << "4,9,7,3";
    QTest::newRow("scenario 2: a run of one level comes out ascending, levels stay unsorted")
        << 2 << QVector<qint64>{30, 20, 10, 5} << QVector<int>{2, 2, 2, 1} << "10,20,30,5";
    QTest::newRow("an index past 6: as drawn")
        << 7 << QVector<qint64>{9, 4, 7, 3} << QVector<int>{2, 2, 1, 2} << "9,4,7,3";
}

// KolTZ equals the number of candidates and the script draws them in turn, so the drawn order is
// known and a difference in the result comes from the scenario's ordering.
void TestAssemblyRules::orderByScenario()
{
    QFETCH(int, index);
    QFETCH(QVector<qint64>, numbers);
    QFETCH(QVector<int>, levels);
    QFETCH(QString, order);
    QVector<Candidate> candidates;
    for (int i = 0; i < numbers.size(); ++i)
        candidates.push_back({numbers[i], levels[i]});
    StoreFixture f(false, tasksSql(candidates) + scenaSql(inForceAt(index, int(numbers.size()))));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const Assembly a = assemble(f, test::scripted(test::inTurn(int(numbers.size())))).assembly;
    QCOMPARE(a.scenarioIndex, index);
    QCOMPARE(joined(a.taskOrder), order);
}

// The expected string must hold one entry for each of the kolTZ positions, since fixedList indexes
// it by position.
void TestAssemblyRules::fixedList_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("blocks"); // rows of B1..B4
    QTest::addColumn<int>("kolTZ");
    QTest::addColumn<QString>("listed"); // per position: the listed task, or * for the draw
    const QString fiveInB1 =
        QStringLiteral("(105, 0, 0, 0), (103, 0, 0, 0), (111, 0, 0, 0), (101, 0, 0, 0), (107, 0, 0, 0)");
    QTest::newRow("scenario 3: B1 of 5 rows, KolTZ 8: five listed, three drawn")
        << 3 << fiveInB1 << 8 << "105,103,111,101,107,*,*,*";
    // The list is read down one column: B2 of the two rows is 102 and 112, and the third position
    // has no row, so it is drawn.
    QTest::newRow("scenario 4 reads B2") << 4 << "(101, 102, 103, 104), (101, 112, 103, 104)" << 3 << "102,112,*";
    QTest::newRow("scenario 5 reads B3") << 5 << "(101, 102, 103, 104)" << 2 << "103,*";
    QTest::newRow("scenario 6 reads B4") << 6 << "(101, 102, 103, 104)" << 2 << "104,*";
    QTest::newRow("a list longer than the run is cut") << 3 << fiveInB1 << 3 << "105,103,111";
    // A skipped entry keeps its place, so 111 stays third instead of moving up to second.
    QTest::newRow("a Null value keeps the draw")
        << 3 << "(105, 0, 0, 0), (NULL, 0, 0, 0), (111, 0, 0, 0)" << 4 << "105,*,111,*";
    // 9002 is in Tasks but out of use and 4711 isn't there at all; both leave their position to
    // the draw.
    QTest::newRow("a value that names no candidate keeps the draw")
        << 3 << "(105, 0, 0, 0), (9002, 0, 0, 0), (4711, 0, 0, 0)" << 3 << "105,*,*";
}

void TestAssemblyRules::fixedList()
{
    QFETCH(int, index);
    QFETCH(QString, blocks);
    QFETCH(int, kolTZ);
    QFETCH(QString, listed);
    StoreFixture f(false, tasksSql(numbered(12)) + scenaSql(inForceAt(index, kolTZ)) +
                              QStringLiteral("INSERT INTO Blocks (B1, B2, B3, B4) VALUES %1;").arg(blocks));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const Run run = assemble(f, test::reproducible(5));
    // The same draws without the list.
    const QVector<qint64> drawn = DrawRandomTasks(run.candidates, kolTZ, test::reproducible(5));
    const QStringList expected = listed.split(',');
    QCOMPARE(run.assembly.kolTZ, kolTZ);
    QSet<qint64> listedTasks;
    for (const QString& e : expected)
        if (e != u"*")
            listedTasks.insert(e.toLongLong());
    // Drawn positions keep their draws unless a draw repeats a listed task; then those positions
    // are drawn again among the tasks not placed, and no task is asked twice.
    bool collides = false;
    // Repeating the draw with the same seed shows what stood at each position before the list was
    // laid over it. One drawn position that holds a listed task is enough to make the later draws
    // unpredictable here.
    for (int i = 0; i < kolTZ; ++i)
        collides = collides || (expected[i] == u"*" && listedTasks.contains(drawn[i]));
    // A listed position must hold its task exactly. A drawn one must match the repeated draw if
    // nothing collided, and otherwise is only required to avoid the listed tasks.
    for (int i = 0; i < kolTZ; ++i) {
        if (expected[i] != u"*")
            QCOMPARE(run.assembly.taskOrder[i], expected[i].toLongLong());
        else if (!collides)
            QCOMPARE(run.assembly.taskOrder[i], drawn[i]);
        else
            QVERIFY(!listedTasks.contains(run.assembly.taskOrder[i]));
    }
    const QList<qint64> order(run.assembly.taskOrder.cbegin(), run.assembly.taskOrder.cend());
    QCOMPARE(QSet<qint64>(order.cbegin(), order.cend()).size(), kolTZ);
}

// No task is asked twice: a drawn position takes only tasks not placed at another position.
void TestAssemblyRules::drawnPositionsRepeatNoListedTask_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("candidates");
    QTest::addColumn<QString>("blocks");
    QTest::addColumn<int>("kolTZ");
    // Whether a draw hits a listed task depends on the random values, so each layout is tried with
    // twelve seeds. KolTZ equals the number of candidates throughout, which leaves no spare task
    // to hide a repeat.
    for (int seed = 1; seed <= 12; ++seed) {
        // Candidates are 101 to 103 and the list places 101 and 102, so the first position can
        // hold only 103.
        QTest::newRow(
            qPrintable(QStringLiteral("scenario 3, three candidates, the first position drawn, seed %1").arg(seed)))
            << 3 << 3 << "(NULL, 0, 0, 0), (101, 0, 0, 0), (102, 0, 0, 0)" << 3;
        QTest::newRow(qPrintable(QStringLiteral("scenario 6, a list shorter than the run, seed %1").arg(seed)))
            << 6 << 6 << "(0, 0, 0, 105), (0, 0, 0, 102), (0, 0, 0, 104)" << 6;
        // 9002 is no candidate, so position 2 is drawn and must get 102, the one task left of 101
        // to 104.
        QTest::newRow(qPrintable(QStringLiteral("scenario 4, a value naming no candidate, seed %1").arg(seed)))
            << 4 << 4 << "(0, 101, 0, 0), (0, 9002, 0, 0), (0, 103, 0, 0), (0, 104, 0, 0)" << 4;
    }
}

void TestAssemblyRules::drawnPositionsRepeatNoListedTask()
{
    QFETCH(int, index);
    QFETCH(int, candidates);
    QFETCH(QString, blocks);
    QFETCH(int, kolTZ);
    StoreFixture f(false, tasksSql(numbered(candidates)) + scenaSql(inForceAt(index, kolTZ)) +
                              QStringLiteral("INSERT INTO Blocks (B1, B2, B3, B4) VALUES %1;").arg(blocks));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // The seed is the last word of the row's name, so a name must go on ending in its number;
    // other text would turn into seed 0.
    const QString seed = QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(' '), -1);
    const Run run = assemble(f, test::reproducible(seed.toUInt()));
    QCOMPARE(run.assembly.kolTZ, kolTZ);
    const QList<qint64> order(run.assembly.taskOrder.cbegin(), run.assembly.taskOrder.cend());
    QCOMPARE(QSet<qint64>(order.cbegin(), order.cend()).size(), kolTZ);
}

// Each task's counts follow from its own number, so task 104 must bring 105 to 108. Counts kept in
// candidate order instead of asking order would show as a mismatch.
void TestAssemblyRules::countsCopiedPerPosition()
{
    StoreFixture f(false, tasksSql(numbered(6)) + scenaSql({"1:6"}));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const Assembly a = assemble(f, test::reproducible(11)).assembly;
    QCOMPARE(a.kolTZ, 6);
    for (int i = 0; i < a.kolTZ; ++i) {
        const qint64 t = a.taskOrder[i];
        QCOMPARE(
            QStringList({a.n[i][1].debugText(), a.n[i][2].debugText(), a.n[i][3].debugText(), a.n[i][4].debugText()}),
            QStringList(
                {QString::number(t + 1), QString::number(t + 2), QString::number(t + 3), QString::number(t + 4)}));
    }
}

// Runs the tests under a core application, without a display. The moc include below is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestAssemblyRules)
#include "tst_assembly.moc"

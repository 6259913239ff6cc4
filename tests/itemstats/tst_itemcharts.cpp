// The overview of the task bank (classes, level weights, the difficulty index, the summary and the
// chart in twips) and the information measures.

#include "fixture.h"

#include "itemstats/infomeasures.h"
#include "itemstats/overview.h"
#include "store/recordset.h"
#include "store/statements.h"

#include <QtTest>

using namespace tavix;
using namespace tavix::itemstats;
using tavix::test::StoreFixture;

// Needed for the Value columns in the data of the class, level and filter tests.
Q_DECLARE_METATYPE(tavix::Value)

namespace {

// One Tasks row a level, its four ratios all `ratio` (SQL literal).
QString bank(const QList<int>& levels, const QString& ratio = QStringLiteral("0.5"))
{
    QString sql;
    // Tasks are numbered from 1 in the order of the list, all in discipline 1.
    int tz = 0;
    for (int lev : levels)
        sql += QStringLiteral(
                   "INSERT INTO Tasks (NumTZ, NumDis, Lev, Kre, Ktr, Kin, Kds) VALUES (%1, 1, %2, %3, %3, %3, %3);")
                   .arg(++tz)
                   .arg(lev)
                   .arg(ratio);
    return sql;
}

bool readOverview(const StoreFixture& f, Overview* o)
{
    QString error;
    auto tasks = Recordset::open(f.connect(), sql::allTasks(), &error);
    // The recordset is tested first, so a statement that failed to open is not passed on; either
    // failure leaves its text in the same variable.
    if (!tasks || !ReadOverview(*tasks, o, &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return true;
}

// The summary as printed: each line's text, then what stands at its column after a tab.
QStringList printed(const QVector<SummaryLine>& lines)
{
    QStringList out;
    // Column 0 means that nothing stands at a column. A line with an empty text and column 25
    // becomes "\t25:" and its heading, so the expected lists can check text and position in one
    // string.
    for (const SummaryLine& l : lines)
        out << (l.column ? l.text + QStringLiteral("\t%1:").arg(l.column) + l.atColumn : l.text);
    return out;
}

// Gives kind, ink and the two corners as text, for example "bar blue 2500 3800 3300 4800", so a
// whole chart can be compared as a list that stays readable when it fails.
QString itemText(const ChartItem& i)
{
    const bool bar = i.kind == ChartItem::Kind::Bar;
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(bar ? QStringLiteral("bar") : QStringLiteral("line"),
             i.ink == ChartItem::Ink::Blue ? QStringLiteral("blue") : QStringLiteral("black"))
        .arg(i.x1)
        .arg(i.y1)
        .arg(i.x2)
        .arg(i.y2);
}

} // namespace

// The first tests check the rules for a single value: class, weight and filter. The next ones read
// a small bank through readOverview() and follow it into the summary and the bar shares, and the
// last take the chart geometry and the information measures. The store tests rely on the class and
// weight rules, so when both fail the rules are the place to begin.
class TestItemCharts : public QObject {
    Q_OBJECT
private slots:
    void histogramClass_data();
    void histogramClass();
    void levelWeight_data();
    void levelWeight();
    void taskSelected_data();
    void taskSelected();
    void countAndIndex_data();
    void countAndIndex();
    void summaryOfEachStatistic_data();
    void summaryOfEachStatistic();
    void barsFillTheHeightOnlyWhenEveryValueHasAClass();
    void emptyBank();
    void chartInTwips();
    void summaryTextClearOfTheChart_data();
    void summaryTextClearOfTheChart();
    void informationMeasures_data();
    void informationMeasures();
    void measuresAreWrittenForEveryTask();
};

// Five classes, each 0.2 wide, with the lower limit belonging to the class. Class 0 means that the
// value has none, for a value out of range, missing or not a number.
void TestItemCharts::histogramClass_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<int>("klass");
    QTest::newRow("0 is in class 1") << Value(0) << 1;
    QTest::newRow("0.19 is in class 1") << Value(0.19) << 1;
    QTest::newRow("exactly 0.2 falls in class 2") << Value(0.2) << 2;
    QTest::newRow("0.3 is in class 2") << Value(0.3) << 2;
    QTest::newRow("exactly 0.4 falls in class 3") << Value(0.4) << 3;
    // Worth its own row because of doubles: 0.6 / 0.2 comes out just below 3, so a class found by
    // cutting off that quotient would be 3 and not 4.
    QTest::newRow("exactly 0.6 falls in class 4") << Value(0.6) << 4;
    QTest::newRow("exactly 0.8 falls in class 5") << Value(0.8) << 5;
    // The top value closes class 5; a plain step of 0.2 would open a sixth class for it.
    QTest::newRow("1 falls in class 5") << Value(1) << 5;
    QTest::newRow("above 1: no class") << Value(1.01) << 0;
    QTest::newRow("below 0: no class") << Value(-0.01) << 0;
    QTest::newRow("no value: no class") << Value() << 0;
    QTest::newRow("a text that is no number: no class") << Value("x") << 0;
}

void TestItemCharts::histogramClass()
{
    QFETCH(Value, value);
    QFETCH(int, klass);
    // The namespace is spelled out because the test slot has the same name and hides the function.
    // The same goes for levelWeight, taskSelected and informationMeasures below.
    QCOMPARE(itemstats::histogramClass(value), klass);
}

// The five weights add up to 100, which makes the expected indexes below easy to check by hand. A
// level outside 1..5 or a missing one weighs 0.
void TestItemCharts::levelWeight_data()
{
    QTest::addColumn<Value>("level");
    QTest::addColumn<int>("weight");
    QTest::newRow("level 1 weighs 1") << Value(1) << 1;
    QTest::newRow("level 2 weighs 3") << Value(2) << 3;
    QTest::newRow("level 3 weighs 8") << Value(3) << 8;
    QTest::newRow("level 4 weighs 23") << Value(4) << 23;
    QTest::newRow("level 5 weighs 65") << Value(5) << 65;
    QTest::newRow("level 0 adds nothing") << Value(0) << 0;
    QTest::newRow("level 6 adds nothing") << Value(6) << 0;
    QTest::newRow("no level adds nothing") << Value() << 0;
}

void TestItemCharts::levelWeight()
{
    QFETCH(Value, level);
    QFETCH(int, weight);
    QCOMPARE(itemstats::levelWeight(level), weight);
}

// -1 in the filter's columns is "все".
void TestItemCharts::taskSelected_data()
{
    QTest::addColumn<int>("wantedDis");
    QTest::addColumn<int>("wantedRazd");
    QTest::addColumn<Value>("numDis");
    QTest::addColumn<Value>("numRazd");
    QTest::addColumn<bool>("selected");
    // With no filter the task's own fields do not matter, so a missing discipline and a section
    // that is no number pass as well.
    QTest::newRow("all tasks take any task") << -1 << -1 << Value() << Value(QStringLiteral("x")) << true;
    QTest::newRow("its discipline, any section") << 2 << -1 << Value(2) << Value(7) << true;
    QTest::newRow("another discipline") << 2 << -1 << Value(3) << Value(7) << false;
    QTest::newRow("a discipline given as text") << 2 << -1 << Value(QStringLiteral("2")) << Value(1) << true;
    QTest::newRow("no discipline falls only within all") << 2 << -1 << Value() << Value(1) << false;
    QTest::newRow("its section") << 2 << 1 << Value(2) << Value(1) << true;
    // Section 0 is a real section, so it cannot serve as the sign for all sections.
    QTest::newRow("the entry test is section 0") << 2 << 0 << Value(2) << Value(0) << true;
    QTest::newRow("another section") << 2 << 1 << Value(2) << Value(0) << false;
    QTest::newRow("the section of another discipline") << 2 << 1 << Value(3) << Value(1) << false;
    QTest::newRow("no section") << 2 << 1 << Value(2) << Value() << false;
    // Section numbers have meaning within a discipline, so without a discipline the wanted section
    // 1 is ignored and section 5 is taken.
    QTest::newRow("a section without a discipline means all") << -1 << 1 << Value(3) << Value(5) << true;
}

void TestItemCharts::taskSelected()
{
    QFETCH(int, wantedDis);
    QFETCH(int, wantedRazd);
    QFETCH(Value, numDis);
    QFETCH(Value, numRazd);
    QFETCH(bool, selected);
    // An untouched filter means all. The -1 exists only in the test data and is not passed on, so
    // the fields are set just for 0 and above.
    itemstats::TaskFilter filter;
    if (wantedDis >= 0)
        filter.NumDis = wantedDis;
    if (wantedRazd >= 0)
        filter.NumRazd = wantedRazd;
    QCOMPARE(itemstats::taskSelected(filter, numDis, numRazd), selected);
}

void TestItemCharts::countAndIndex_data()
{
    QTest::addColumn<QList<int>>("levels");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("levelCounts");
    // The numbers bring their own blanks, one on each side, as in " 10 "; the placeholders
    // therefore stand without any around them where the blank belongs to the number.
    const QString line = QStringLiteral("  Количество заданий в тесте - %1.  Индекс трудности теста - %2 .");
    QTest::newRow("10 tasks of level 1: count 10, index 1")
        << QList<int>(10, 1) << line.arg(" 10 ", " 1 ") << "10 0 0 0 0";
    QTest::newRow("10 tasks of level 5: index 65") << QList<int>(10, 5) << line.arg(" 10 ", " 65 ") << "0 0 0 0 10";
    QTest::newRow("one task of each level: 100 / 5 = 20")
        << QList<int>{1, 2, 3, 4, 5} << line.arg(" 5 ", " 20 ") << "1 1 1 1 1";
    // The index is the sum of the weights over the number of tasks: (1 + 3 + 3) / 3 = 2.333.
    QTest::newRow("levels 1, 2, 2: 7 / 3 to three decimals")
        << QList<int>{1, 2, 2} << line.arg(" 3 ", " 2.333 ") << "1 2 0 0 0";
    // One task of level 1 and fifteen of level 0 give 1 / 16 = 0.0625, a tie at the third decimal.
    // It goes up to .063, where the even rule that the ratios follow would give .062. A value
    // below 1 is printed without its leading zero.
    QList<int> oneOf16(16, 0);
    oneOf16[0] = 1;
    QTest::newRow("weight 1 over 16 tasks: 0.0625 goes up to .063")
        << oneOf16 << line.arg(" 16 ", " .063 ") << "1 0 0 0 0";
    // (65 + 0 + 0 + 65) / 4 = 32.5: levels 0 and 9 stay in the divisor but appear in none of the
    // five level counts.
    QTest::newRow("a level outside 1..5 counts as a task with no weight")
        << QList<int>{5, 0, 9, 5} << line.arg(" 4 ", " 32.5 ") << "0 0 0 0 2";
}

void TestItemCharts::countAndIndex()
{
    QFETCH(QList<int>, levels);
    QFETCH(QString, firstLine);
    QFETCH(QString, levelCounts);
    StoreFixture f(false, bank(levels));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Overview o;
    QVERIFY(readOverview(f, &o));
    QCOMPARE(summaryLines(o, Statistic::Kr).first().text, firstLine);
    QStringList counts;
    // The counts are indexed by level from 1, so index 0 is not read.
    for (int k = 1; k <= 5; ++k)
        counts << QString::number(o.LevelCount[k]);
    QCOMPARE(counts.join(u' '), levelCounts);
}

void TestItemCharts::summaryOfEachStatistic_data()
{
    QTest::addColumn<Statistic>("statistic");
    QTest::addColumn<QStringList>("classLines");
    // The bank of summaryOfEachStatistic: Kre 0.1, 0.5, 0.5, 0.9; Ktr 0.3; Kin 0.7; Kds 1.
    QTest::newRow("solvability: Kr, the classes of Kre")
        << Statistic::Kr
        << QStringList{"  Kr(1) =  1 ", "  Kr(2) =  0 ", "  Kr(3) =  2 ", "  Kr(4) =  0 ", "  Kr(5) =  1 "};
    QTest::newRow("errors of the first kind: O1, the classes of Ktr")
        << Statistic::O1
        << QStringList{"  O1(1) =  0 ", "  O1(2) =  4 ", "  O1(3) =  0 ", "  O1(4) =  0 ", "  O1(5) =  0 "};
    QTest::newRow("errors of the second kind: O2, the classes of Kin")
        << Statistic::O2
        << QStringList{"  O2(1) =  0 ", "  O2(2) =  0 ", "  O2(3) =  0 ", "  O2(4) =  4 ", "  O2(5) =  0 "};
    QTest::newRow("discrimination: Kd, the classes of Kds")
        << Statistic::Kd
        << QStringList{"  Kd(1) =  0 ", "  Kd(2) =  0 ", "  Kd(3) =  0 ", "  Kd(4) =  0 ", "  Kd(5) =  4 "};
}

void TestItemCharts::summaryOfEachStatistic()
{
    QFETCH(Statistic, statistic);
    QFETCH(QStringList, classLines);
    // The weights 1, 3, 3 and 23 make 30 over four tasks, the index 7.5. Kre differs between tasks
    // while the other three ratios are equal in all, so reading the wrong column would show at
    // once.
    StoreFixture f(false,
                   QStringLiteral("INSERT INTO Tasks (NumTZ, Lev, Kre, Ktr, Kin, Kds) VALUES "
                                  "(1, 1, 0.1, 0.3, 0.7, 1), (2, 2, 0.5, 0.3, 0.7, 1), (3, 2, 0.5, 0.3, 0.7, 1), "
                                  "(4, 4, 0.9, 0.3, 0.7, 1);"));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Overview o;
    QVERIFY(readOverview(f, &o));
    // The count, the heading at column 25 and an empty line come first whichever statistic is
    // asked for.
    QStringList expected{QStringLiteral("  Количество заданий в тесте -  4 .  Индекс трудности теста -  7.5  ."),
                         QStringLiteral("\t25:Гистограмма распределения "), QString()};
    // The level counts at column 60 are the same for each statistic; just the class counts at the
    // left change.
    const QStringList levels{"Ur(1) =  1 ", "Ur(2) =  2 ", "Ur(3) =  0 ", "Ur(4) =  1 ", "Ur(5) =  0 "};
    for (int k = 0; k < 5; ++k)
        expected << classLines[k] + QStringLiteral("\t60:") + levels[k];
    QCOMPARE(printed(summaryLines(o, statistic)), expected);
}

void TestItemCharts::barsFillTheHeightOnlyWhenEveryValueHasAClass()
{
    // Kre 0.2, 0.8 and 1 have classes 2, 5, 5; no value and 1.5 have none.
    StoreFixture f(false, QStringLiteral("INSERT INTO Tasks (NumTZ, Kre, Kds) VALUES (1, 0.2, 0.3), (2, 0.8, 0.3), "
                                         "(3, 1, 0.3), (4, NULL, 0.3), (5, 1.5, 0.3);"));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Overview o;
    QVERIFY(readOverview(f, &o));
    QCOMPARE(o.TaskCount, 5);
    // Shares are taken over all five tasks, not over the three that have a class: 1 / 5 = 0.2 and
    // 2 / 5 = 0.4, so the bars add up to 0.6. Index k is class k, and index 0 stays 0.
    QCOMPARE(barShares(o, Statistic::Kr), (std::array<float, 6>{0, 0, 0.2f, 0, 0, 0.4f}));
    QCOMPARE(barShares(o, Statistic::Kd), (std::array<float, 6>{0, 0, 1, 0, 0, 0})); // 0.3: class 2 only
    QCOMPARE(barShares(o, Statistic::O1), (std::array<float, 6>{}));                 // Ktr empty everywhere
}

void TestItemCharts::emptyBank()
{
    StoreFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Overview o;
    QVERIFY(readOverview(f, &o));
    QCOMPARE(o.TaskCount, 0);
    // An empty bank would mean 0 / 0; the index has to be a plain 0 so that the summary prints it
    // as a number.
    QCOMPARE(o.BankIndex, 0.0f);
    QCOMPARE(summaryLines(o, Statistic::Kr).first().text,
             QStringLiteral("  Количество заданий в тесте -  0 .  Индекс трудности теста -  0  ."));
    QCOMPARE(barShares(o, Statistic::Kr), (std::array<float, 6>{}));
    // With false as the second argument and all shares 0 the axes and the grid remain and no bar
    // is listed, whereas chartInTwips passes true and gets a bar even for a share of 0.
    for (const ChartItem& item : chartItems(barShares(o, Statistic::Kr), false))
        QVERIFY(item.kind == ChartItem::Kind::Line);

    // The information measures have nothing to go through.
    int reports = 0;
    // Starts at -1, so the 0 expected below must have been written by the run.
    qint64 rows = -1;
    QString error;
    QVERIFY2(RunInformationMeasures(
                 f.connect(), [&](qint64, qint64) { ++reports; }, &rows, &error),
             qPrintable(error));
    QCOMPARE(reports, 0);
    QCOMPARE(rows, 0);
}

void TestItemCharts::chartInTwips()
{
    QStringList items;
    // Index 0 of the shares belongs to no class, so the first bar has 0.25. Its top is 4800 - 4000
    // × 0.25 = 3800, as y grows downwards; the share 1 of class 4 reaches 800, the topmost grid
    // line.
    for (const ChartItem& item : chartItems({0, 0.25f, 0, 0.5f, 1, 0}, true))
        items << itemText(item);
    // The order is part of the check. Items painted in this sequence put the bars over the grid,
    // and the vertical axis and the class limits over the bars.
    QCOMPARE(items,
             (QStringList{
                 // the horizontal axis, then the grid at shares 0.2 .. 1
                 "line black 2500 4800 7000 4800", "line black 2500 4000 6500 4000", "line black 2500 3200 6500 3200",
                 "line black 2500 2400 6500 2400", "line black 2500 1600 6500 1600", "line black 2500 800 6500 800",
                 // bar k from 2500 + 800 (k - 1), up from 4800 by 4000 × its share
                 "bar blue 2500 3800 3300 4800", "bar blue 3300 4800 4100 4800", "bar blue 4100 2800 4900 4800",
                 "bar blue 4900 800 5700 4800", "bar blue 5700 4800 6500 4800",
                 // the vertical axis, then the class limits
                 "line black 2500 4800 2500 500", "line black 3300 4800 3300 800", "line black 4100 4800 4100 800",
                 "line black 4900 4800 4900 800", "line black 5700 4800 5700 800", "line black 6500 4800 6500 800"}));
}

void TestItemCharts::informationMeasures_data()
{
    QTest::addColumn<QList<double>>("n");
    QTest::addColumn<double>("cod1");
    QTest::addColumn<double>("cod2");
    // The value agrees with 1 + 0.9 log2 0.9 + 0.1 log2 0.1 = 0.531, rounded to three decimals.
    // Both measures are equal here because the four counters are symmetric.
    QTest::newRow("9, 1, 1, 9: 0.531 and 0.531") << QList<double>{9, 1, 1, 9} << 0.531 << 0.531;
    QTest::newRow("5, 5, 5, 5: the answers tell nothing about passing") << QList<double>{5, 5, 5, 5} << 0.0 << 0.0;
    QTest::newRow("6, 2, 1, 3: the two measures differ") << QList<double>{6, 2, 1, 3} << 0.088 << 0.33;
    // A zero in N4, like one in N1 in the next row, settles both measures as 0 although the other
    // counters are filled, so no logarithm of zero can reach the result.
    QTest::newRow("N4 0 gives 0 in both") << QList<double>{3, 2, 1, 0} << 0.0 << 0.0;
    QTest::newRow("N1 0 gives 0 in both") << QList<double>{0, 2, 1, 3} << 0.0 << 0.0;
}

void TestItemCharts::informationMeasures()
{
    QFETCH(QList<double>, n);
    QFETCH(double, cod1);
    QFETCH(double, cod2);
    const InformationMeasures m = itemstats::informationMeasures(n[0], n[1], n[2], n[3]);
    QCOMPARE(m.Cod1, cod1);
    QCOMPARE(m.Cod2, cod2);
}

void TestItemCharts::measuresAreWrittenForEveryTask()
{
    // The old values 7 in tasks 2 and 3 show that a measure of 0 is really written over them, and
    // the NULLs of task 1 that empty fields are filled.
    StoreFixture f(false,
                   QStringLiteral("INSERT INTO Tasks (NumTZ, N1, N2, N3, N4, Cod1, Cod2) VALUES "
                                  "(1, 9, 1, 1, 9, NULL, NULL), (2, 5, 5, 5, 5, 7, 7), (3, NULL, 1, 1, 1, 7, 7);"));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QList<QPair<qint64, qint64>> reports;
    qint64 rows = 0;
    QString error;
    QVERIFY2(RunInformationMeasures(
                 f.connect(),
                 [&](qint64 v, qint64 m) {
                     reports.append({v, m});
                 },
                 &rows, &error),
             qPrintable(error));
    // Three rows give four reports, the first at 0 before any row is done, and the last equals the
    // total.
    QCOMPARE(reports, (QList<QPair<qint64, qint64>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    QCOMPARE(rows, 3);
    auto rs = Recordset::open(f.connect(), QStringLiteral("Select Cod1, Cod2 from Tasks"), &error);
    QStringList cods;
    for (; rs && !rs->eof(); tavix::test::nextRow(*rs))
        cods << rs->field("Cod1").debugText() + u' ' + rs->field("Cod2").debugText();
    // A counter with no value counts as 0.
    QCOMPARE(cods, (QStringList{".531 .531", "0 0", "0 0"}));
}

// The chart's lines run over x 2500 .. 7000 and y 500 .. 4800; a column of text that would fall
// among them moves right of the horizontal axis, one that does not stays at its column.
void TestItemCharts::summaryTextClearOfTheChart_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("expected");
    // Columns 84 twips wide (an 8 pt average character at 96 dpi), lines 210 twips high.
    QTest::newRow("level counts at column 60 beside the grid move right") << 60 << 630.0 << 900.0 << 7120.0;
    // Column 60 begins at 84 × 59 = 4956, between 2500 and 7000, and y 1470 lies within the
    // chart's height. The text goes to 7120, which is 120 twips right of the axis end.
    QTest::newRow("the last level count, at the class limits, moves too") << 60 << 1470.0 << 900.0 << 7120.0;
    // From 2016 with width 2300 it spans the vertical axis at x 2500, but its line ends at 210 +
    // 210 = 420, above the axis top at 500. Both directions have to overlap before a text moves.
    QTest::newRow("the heading above the vertical axis stays") << 25 << 210.0 << 2300.0 << 84.0 * 24;
    QTest::newRow("a text left of the chart stays") << 1 << 630.0 << 1200.0 << 0.0;
    // Column 20 begins at 84 × 19 = 1596, left of the chart, but 1596 + 1200 = 2796 passes x 2500.
    // The right edge counts and not just the start; in the row before, the text ends at 1200 and
    // stays.
    QTest::newRow("a text reaching into the chart from the left moves") << 20 << 630.0 << 1200.0 << 7120.0;
    // Same column as the first row, but y 4900 is past the axis at 4800, so it keeps its 4956.
    QTest::newRow("below the horizontal axis it stays") << 60 << 4900.0 << 900.0 << 84.0 * 59;
}

void TestItemCharts::summaryTextClearOfTheChart()
{
    QFETCH(int, column);
    QFETCH(double, y);
    QFETCH(double, width);
    QFETCH(double, expected);
    QCOMPARE(summaryColumnLeft(column, 84, y, width, 210), expected);
}

QTEST_MAIN(TestItemCharts)
#include "tst_itemcharts.moc"

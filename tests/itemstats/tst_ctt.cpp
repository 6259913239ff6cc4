// The classical test theory statistics against values worked out independently (with Python's
// statistics module and the textbook formulas: alpha from the variance of the totals, alpha if
// deleted by dropping the column, efficiency from the sorted item and rest scores).

#include "itemstats/ctt.h"

#include <QtTest>

using namespace tavix::itemstats::ctt;

namespace {

constexpr double N = kNotPresented;

// Eight attempts, five tasks, every task presented in every attempt.
const QVector<QVector<double>> kComplete = {
    {1, 1, 1, 0, 1}, {1, 0, 1, 0, 0}, {1, 1, 1, 1, 1}, {0, 0, 1, 0, 0},
    {1, 1, 0, 1, 1}, {0, 0, 0, 0, 1}, {1, 1, 1, 1, 0}, {1, 0, 1, 0, 0},
};

// The same attempts as drawn from a bank: each presented only some of the tasks.
const QVector<QVector<double>> kDrawn = {
    {1, 1, N, 0, 1}, {1, N, 1, 0, N}, {N, 1, 1, 1, 1}, {0, 0, 1, N, 0},
    {1, 1, 0, 1, N}, {0, N, 0, 0, 1}, {1, 1, N, 1, 0}, {N, 0, 1, 0, 0},
};

// NaN equals nothing, not even itself, so an expected NaN needs its own test. A NaN where a number
// is expected fails, because the comparison below is then false. The tolerance is absolute and
// suits expected values written to ten decimals.
bool near(double actual, double expected, double tolerance = 1e-7)
{
    if (std::isnan(expected))
        return std::isnan(actual);
    return std::abs(actual - expected) <= tolerance;
}

// A macro, so that the message can quote the checked expression and QVERIFY2 returns from the test
// function itself. Both arguments are evaluated twice and must have no side effects.
#define CHECK_NEAR(actual, expected)                                                                                   \
    QVERIFY2(near((actual), (expected)), qPrintable(QStringLiteral("%1 = %2, expected %3")                             \
                                                        .arg(QLatin1String(#actual))                                   \
                                                        .arg((actual), 0, 'g', 12)                                     \
                                                        .arg((expected), 0, 'g', 12)))

} // namespace

class TestCtt : public QObject {
    Q_OBJECT
private slots:
    void testOfCompleteTable();
    void itemsOfCompleteTable_data();
    void itemsOfCompleteTable();
    void drawnTests_data();
    void drawnTests();
    void undefinedWhereThereIsNoSpread();
};

// The eight attempts score 80, 40, 100, 20, 80, 20, 80 and 40 percent. They add up to 460, so the
// mean is 57.5, and the middle pair 40 and 80 gives the median 60. The squared deviations sum to
// 6750; divided by 7, not 8, they give the deviation 31.05. The error ratio is 100 × sqrt(1 -
// alpha), and the standard error is that percentage of the deviation.
void TestCtt::testOfCompleteTable()
{
    const Analysis a = analyse(kComplete);
    QCOMPARE(a.test.attempts, 8);
    QCOMPARE(a.test.items, 5);
    QVERIFY(a.test.complete);
    CHECK_NEAR(a.test.mean, 57.5);
    CHECK_NEAR(a.test.median, 60.0);
    CHECK_NEAR(a.test.sd, 31.0529501704);
    CHECK_NEAR(a.test.skewness, -0.0333957653);
    CHECK_NEAR(a.test.kurtosis, -1.8860246914);
    CHECK_NEAR(a.test.alpha, 0.5925925926);
    CHECK_NEAR(a.test.errorRatio, 63.8284738504);
    CHECK_NEAR(a.test.standardError, 19.8206241793);
}

// discrimination correlates a task with the score on the other tasks, pointBiserial with the total
// that includes it. That is why task 3 has -14.9 in the first and still a positive 0.149 in the
// second.
void TestCtt::itemsOfCompleteTable_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<double>("facility");
    QTest::addColumn<double>("sd");
    QTest::addColumn<double>("discrimination");
    QTest::addColumn<double>("efficiency");
    QTest::addColumn<double>("pointBiserial");
    QTest::addColumn<double>("alphaIfDeleted");
    QTest::addColumn<bool>("flagged");
    // Efficiency compares the covariance with the largest one the same scores allow when both are
    // sorted. Here the six right answers already go with rest scores summing to 15, the most
    // possible, hence 100.
    QTest::newRow("task 1: discriminates as well as its margins allow")
        << 0 << 75.0 << 46.2910049886 << 55.7086014531 << 100.0 << 0.7453559925 << 0.4291187739 << false;
    QTest::newRow("task 2: the strongest, alpha falls most without it")
        << 1 << 50.0 << 53.4522483825 << 88.1917103688 << 100.0 << 0.9467292624 << 0.1693121693 << false;
    // The right answers go with rest scores summing to 12, where 12.75 would mean no relation and
    // 16 is the maximum: -0.75 / 3.25 gives -23.08 %. Alpha rises from 0.593 to 0.751 without this
    // task.
    QTest::newRow("task 3: negative discrimination is flagged")
        << 2 << 75.0 << 46.2910049886 << -14.9071198500 << -23.0769230769 << 0.1490711985 << 0.7506172840 << true;
    QTest::newRow("task 4: efficiency 71 %")
        << 3 << 37.5 << 51.7549169507 << 57.7350269190 << 71.4285714286 << 0.7777777778 << 0.4 << false;
    // Flagged although its discrimination is positive: a low efficiency is enough.
    QTest::newRow("task 5: efficiency below 15 % is flagged")
        << 4 << 50.0 << 53.4522483825 << 9.4915799575 << 11.1111111111 << 0.4303314829 << 0.6726726727 << true;
}

void TestCtt::itemsOfCompleteTable()
{
    QFETCH(int, item);
    const ItemStatistics s = analyse(kComplete).items.at(item);
    QCOMPARE(s.attempts, 8);
    QFETCH(double, facility);
    QFETCH(double, sd);
    QFETCH(double, discrimination);
    QFETCH(double, efficiency);
    QFETCH(double, pointBiserial);
    QFETCH(double, alphaIfDeleted);
    QFETCH(bool, flagged);
    CHECK_NEAR(s.facility, facility);
    CHECK_NEAR(s.sd, sd);
    CHECK_NEAR(s.discrimination, discrimination);
    CHECK_NEAR(s.efficiency, efficiency);
    CHECK_NEAR(s.pointBiserial, pointBiserial);
    CHECK_NEAR(s.alphaIfDeleted, alphaIfDeleted);
    QCOMPARE(s.flagged, flagged);
}

// The facility counts only attempts that presented the task: task 1 is right in 4 of 6, task 4 in
// 3 of 7. A negative alpha is a legitimate result here, as the remaining tasks then vary against
// each other on average.
void TestCtt::drawnTests_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<double>("facility");
    QTest::addColumn<double>("discrimination");
    QTest::addColumn<double>("alphaIfDeleted");
    QTest::newRow("task 1 over its six attempts") << 0 << 6 << 66.6666666667 << 70.7106781187 << -0.1734390486;
    QTest::newRow("task 2") << 1 << 6 << 66.6666666667 << 85.7492925713 << -0.3932584270;
    QTest::newRow("task 3 pulls the consistency down") << 2 << 6 << 66.6666666667 << -37.7964473009 << 0.6638459294;
    QTest::newRow("task 4 over seven attempts") << 3 << 7 << 42.8571428571 << 38.1881307913 << 0.1858407080;
    QTest::newRow("task 5 no correlation with the rest") << 4 << 6 << 50.0 << 0.0 << 0.3969312875;
}

// Scores are percentages of the tasks an attempt presented; alpha from the mean variance and the
// mean pairwise covariance with k the mean test length.
void TestCtt::drawnTests()
{
    QFETCH(int, item);
    QFETCH(int, attempts);
    QFETCH(double, facility);
    QFETCH(double, discrimination);
    QFETCH(double, alphaIfDeleted);
    const Analysis a = analyse(kDrawn);
    QVERIFY(!a.test.complete);
    // Each attempt is scored over its own tasks: the second has 2 right of 3, so 66.67. Sorted,
    // the middle scores are 66.67 and 75, which gives the median 70.83. These checks on the whole
    // test are repeated for each row of data.
    CHECK_NEAR(a.test.mean, 58.3333333333);
    CHECK_NEAR(a.test.median, 70.8333333333);
    CHECK_NEAR(a.test.sd, 29.2091527295);
    CHECK_NEAR(a.test.alpha, 0.2920592194);
    const ItemStatistics& s = a.items.at(item);
    QCOMPARE(s.attempts, attempts);
    CHECK_NEAR(s.facility, facility);
    CHECK_NEAR(s.discrimination, discrimination);
    CHECK_NEAR(s.alphaIfDeleted, alphaIfDeleted);
}

void TestCtt::undefinedWhereThereIsNoSpread()
{
    // Everybody right on task 1: no correlation, no efficiency, no flag; one attempt alone has no
    // spread at all.
    const Analysis a = analyse({{1, 0}, {1, 1}, {1, 0}});
    // A correlation divides by the deviation, which is 0 here, so the result must be NaN and not
    // 0, which would read as no relation.
    QVERIFY(std::isnan(a.items[0].discrimination));
    QVERIFY(std::isnan(a.items[0].efficiency));
    QVERIFY(!a.items[0].flagged);
    CHECK_NEAR(a.items[0].sd, 0.0);
    // With a single attempt the n - 1 divisor is 0, so the deviation and alpha are undefined.
    const Analysis one = analyse({{1, 0, N}});
    QCOMPARE(one.test.attempts, 1);
    QVERIFY(std::isnan(one.test.sd));
    QVERIFY(std::isnan(one.test.alpha));
    // A task nobody was given keeps its entry, so item indexes still match the table's columns;
    // its facility would be 0 of 0.
    QCOMPARE(one.items[2].attempts, 0);
    QVERIFY(std::isnan(one.items[2].facility));
    // An empty table is valid input and gives zero attempts.
    QCOMPARE(analyse({}).test.attempts, 0);
}

// The statistics are plain calculation, so the tests run without an application object or event
// loop.
QTEST_APPLESS_MAIN(TestCtt)
#include "tst_ctt.moc"

// Grading a finished run: the percentage, the indicators, the printed results and the verdict of
// every mode.

#include "testing/grading.h"

#include <QtTest>

using namespace tavix;
using namespace tavix::testing;

// The verdict table has a column of type Value, and QTest keeps its columns as meta-types, so
// Value is declared as one here, at global scope.
Q_DECLARE_METATYPE(tavix::Value)

namespace {
// Only the weights are set, and the whole weight counts as answered. The right and wrong counts
// keep their defaults, so a test that looks at them sets them itself, as resultLines does.
RunTally weighed(double earned, double total)
{
    RunTally t;
    t.earnedWeight = earned;
    t.totalWeight = total;
    t.answeredWeight = total;
    return t;
}

// The thresholds are in percent and come in rising order of mark; the other options keep their
// defaults.
AppOptions norms(double n3, double n4, double n5)
{
    AppOptions o;
    o.Norm3 = Value(n3);
    o.Norm4 = Value(n4);
    o.Norm5 = Value(n5);
    return o;
}
} // namespace

// Each test builds a RunTally by hand, passes it to GradeTest and compares one part of the Grade
// that comes back. No store is opened and the slots share no state, so they can run alone or in
// any order.
class TestGrading : public QObject {
    Q_OBJECT
private slots:
    void percentageAndIndTr_data();
    void percentageAndIndTr();
    void resultLines();
    void verdict_data();
    void verdict();
    void parameters_data();
    void parameters();
};

// The percentage is earned weight over total weight, and IndTr is total weight over the number of
// tasks: 3 of 8 over 2 tasks gives 37.5 and 8 / 2 = 4. A streamed value must have exactly the type
// of its column, hence the f on the last two.
void TestGrading::percentageAndIndTr_data()
{
    QTest::addColumn<double>("earned");
    QTest::addColumn<double>("total");
    QTest::addColumn<int>("kolTZ");
    QTest::addColumn<float>("percentage");
    QTest::addColumn<float>("indTr");
    QTest::newRow("2 of 3 right, weights 1, 1, 1: 66.7") << 2.0 << 3.0 << 3 << 66.7f << 1.0f;
    QTest::newRow("weight 3 right, 5 wrong: 37.5, IndTr 4") << 3.0 << 8.0 << 2 << 37.5f << 4.0f;
    // 6.25 is exact in binary, so this is a true tie: rounding halves to even would give 6.2 and
    // fail. The row for 1 / 16 = 0.0625 does the same for IndTr.
    QTest::newRow("the percentage goes up at a half: 6.25 gives 6.3") << 1.0 << 16.0 << 4 << 6.3f << 4.0f;
    QTest::newRow("all right gives 100") << 12.0 << 12.0 << 5 << 100.0f << 2.4f;
    QTest::newRow("IndTr to three decimals: 2 over 3 tasks gives .667") << 0.0 << 2.0 << 3 << 0.0f << 0.667f;
    QTest::newRow("IndTr goes up at a half: 1 over 16 tasks gives .063") << 1.0 << 1.0 << 16 << 100.0f << 0.063f;
    // With no weight at all there is nothing to divide by, and the expected percentage is a plain
    // 0.
    QTest::newRow("a TotalWeight of 0 grades as 0 %") << 0.0 << 0.0 << 3 << 0.0f << 0.0f;
}

void TestGrading::percentageAndIndTr()
{
    QFETCH(double, earned);
    QFETCH(double, total);
    QFETCH(int, kolTZ);
    QFETCH(float, percentage);
    QFETCH(float, indTr);
    const Grade g = GradeTest(weighed(earned, total), kolTZ, Value(3), norms(50, 70, 85), Value("0"));
    // QCOMPARE allows floats a small relative difference, far less than one step of the rounding,
    // so 6.2 for 6.3 still fails. An expected 0 is matched only by 0.
    QCOMPARE(g.percentage, percentage);
    QCOMPARE(g.indTr, indTr);
}

void TestGrading::resultLines()
{
    RunTally t = weighed(2, 3);
    // The printed counts come from these two fields and the percentage from the weights, 2 of 3,
    // so both have to be filled for the lines to agree.
    t.rightCount = 2;
    t.wrongCount = 1;
    const Grade g = GradeTest(t, 3, Value(1), norms(50, 70, 85), Value("0"));
    // Each number follows its label with the blank SignedNumberText puts before it.
    QCOMPARE(g.resultLines, (QStringList{"     Результаты тестирования :", "", " Правильных ответов:        2",
                                         " Неправильных ответов:    1", " Процент выполнения:       66.7"}));
}

// Weights are out of 1000, so one unit is a tenth of a percent: 699 is 69.9, the nearest value
// below a threshold of 70 that one decimal can show.
void TestGrading::verdict_data()
{
    QTest::addColumn<Value>("mode");
    QTest::addColumn<double>("earned"); // of 1000
    QTest::addColumn<QVector<double>>("norms");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<bool>("store");
    // With all three thresholds at 60 there is only pass or fail, while the graded set has a band
    // between each pair of marks.
    const QVector<double> graded{50, 70, 85}, credit{60, 60, 60};
    QTest::newRow("mode 1 at 85: grade 5")
        << Value(1) << 850.0 << graded << QStringList{" Тест пройден  с оценкой 5."} << "5" << true;
    QTest::newRow("mode 1 at exactly 70 with 50/70/85: grade 4")
        << Value(1) << 700.0 << graded << QStringList{" Тест пройден  с оценкой 4."} << "4" << true;
    QTest::newRow("mode 1 at 69.9: grade 3")
        << Value(1) << 699.0 << graded << QStringList{" Тест пройден  с оценкой 3."} << "3" << true;
    QTest::newRow("mode 1 at 49.9: not passed, 2")
        << Value(1) << 499.0 << graded << QStringList{" Тест не пройден."} << "2" << true;
    QTest::newRow("mode 3 grades alike and stores nothing")
        << Value(3) << 700.0 << graded << QStringList{" Тест пройден  с оценкой 4."} << "4" << false;
    QTest::newRow("mode 2 with Norm3 60 at 60: passed")
        << Value(2) << 600.0 << credit << QStringList{" Тест пройден."} << "+" << true;
    QTest::newRow("mode 2 with Norm3 60 at 59.9: not passed")
        << Value(2) << 599.0 << credit << QStringList{" Тест не пройден."} << "-" << true;
    QTest::newRow("mode 4 prints its verdict and stores nothing")
        << Value(4) << 599.0 << credit << QStringList{" Тест не пройден."} << "-" << false;
    QTest::newRow("mode 5 at 85: +1") << Value(5) << 850.0 << graded << QStringList{" Тест пройден (+1)."} << "+"
                                      << true;
    // The mark is a letter although the printed line shows the digit 0, so the two must not be
    // derived from each other.
    QTest::newRow("mode 5 at 70: 0, the Latin O")
        << Value(5) << 700.0 << graded << QStringList{" Тест пройден (0)."} << "O" << true;
    QTest::newRow("mode 5 at 60 with 50/70/85: -1")
        << Value(5) << 600.0 << graded << QStringList{" Тест не пройден (-1)."} << "-" << true;
    QTest::newRow("mode 5 at 49.9: -2") << Value(5) << 499.0 << graded << QStringList{" Тест не пройден (-2)."} << "="
                                        << true;
    // verdict() passes 7 as the old mark, which no verdict in this table gives, so getting 7 back
    // shows that the mark was left alone.
    QTest::newRow("mode 0: no verdict, the mark as it was")
        << Value(0) << 900.0 << graded << QStringList{} << "7" << false;
    QTest::newRow("mode 6: no verdict") << Value(6) << 900.0 << graded << QStringList{} << "7" << false;
    QTest::newRow("no mode: no verdict") << Value() << 900.0 << graded << QStringList{} << "7" << false;
    // 75 % is above Norm5 (60), which prints the line for a 5, and below Norm3 (80), which prints
    // the failure. The conditions are therefore not exclusive, and the later one leaves its 2 as
    // the mark.
    QTest::newRow("thresholds out of order: every condition that holds prints, the last one marks")
        << Value(1) << 750.0 << QVector<double>{80, 70, 60}
        << QStringList{" Тест пройден  с оценкой 5.", " Тест не пройден."} << "2" << true;
}

void TestGrading::verdict()
{
    QFETCH(Value, mode);
    QFETCH(double, earned);
    QFETCH(QVector<double>, norms);
    QFETCH(QStringList, lines);
    QFETCH(QString, mark);
    QFETCH(bool, store);
    // The fetched column named norms hides the helper function, so the call needs the leading
    // colons.
    const Grade g = GradeTest(weighed(earned, 1000), 10, mode, ::norms(norms[0], norms[1], norms[2]), Value("7"));
    QCOMPARE(g.verdictLines, lines);
    QCOMPARE(g.mark, Value(mark));
    QCOMPARE(g.store, store);
}

void TestGrading::parameters_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<double>("earned");
    QTest::addColumn<double>("possible");
    QTest::addColumn<double>("dp");
    QTest::newRow("3 of 4 gives .75") << 1 << 3.0 << 4.0 << 0.75;
    QTest::newRow("fully earned gives 1") << 2 << 2.5 << 2.5 << 1.0;
    // Nothing possible means a division by zero unless it is caught; the expected share is 0, not
    // 1.
    QTest::newRow("a parameter no task carried gives 0") << 3 << 0.0 << 0.0 << 0.0;
    QTest::newRow("three decimals, halves up: 1 of 16 gives .063") << 4 << 1.0 << 16.0 << 0.063;
    QTest::newRow("1 of 3 gives .333") << 5 << 1.0 << 3.0 << 0.333;
    // 0.333f widened to double differs from 0.333 by more than QCOMPARE allows for doubles, so
    // this row fails if the sixth value is rounded in double precision like the other five.
    QTest::newRow("the sixth in single precision: 1 of 3 gives .333 as a single") << 6 << 1.0 << 3.0 << double(0.333f);
    QTest::newRow("the sixth, 3 of 4 gives .75") << 6 << 3.0 << 4.0 << 0.75;
}

void TestGrading::parameters()
{
    QFETCH(int, k);
    QFETCH(double, earned);
    QFETCH(double, possible);
    QFETCH(double, dp);
    RunTally t = weighed(1, 1);
    t.paramEarned[k] = earned;
    t.paramPossible[k] = possible;
    const Grade g = GradeTest(t, 1, Value(1), norms(50, 70, 85), Value("0"));
    QCOMPARE(g.dp[k], dp);
    // Only parameter k was filled, so a value that lands at a neighbouring index shows up here.
    // Index 0 is not looked at, as parameters count from 1.
    for (int other = 1; other <= 6; ++other)
        if (other != k)
            QCOMPARE(g.dp[other], 0.0);
}

QTEST_GUILESS_MAIN(TestGrading)
#include "tst_grading.moc"

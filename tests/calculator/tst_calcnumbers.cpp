// The calculator's numbers against Boost.Math: every entry of the Student and chi-square tables
// is the quantile rounded as printed (three decimals, three significant digits below 0.1; two
// chi-square entries stand one unit lower), and the normal approximations stay within the
// error bounds that Abramowitz and Stegun give for them, which a wrong constant would break.

#include "calculator/calcfunctions.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

#include <QtTest>

#include <cmath>

using namespace tavix::calc;

namespace {

// A quantile as the printed tables give it.
double printedRounding(double x)
{
    if (x >= 0.1)
        return std::round(x * 1000) / 1000;
    const int decimals = 2 - static_cast<int>(std::floor(std::log10(x)));
    const double scale = std::pow(10.0, decimals);
    return std::round(x * scale) / scale;
}

} // namespace

class TestCalcNumbers : public QObject {
    Q_OBJECT

private slots:
    void studentTable_data();
    void studentTable();
    void chiSquareTable_data();
    void chiSquareTable();
    void distributionWithinBound_data();
    void distributionWithinBound();
    void quantileWithinBound_data();
    void quantileWithinBound();
    void density();
};

void TestCalcNumbers::studentTable_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("upperTail");
    QTest::newRow("column 1 holds t with P(T > t) = 0.005") << 1 << 0.005;
    QTest::newRow("column 2 holds t with P(T > t) = 0.01") << 2 << 0.01;
    QTest::newRow("column 3 holds t with P(T > t) = 0.025") << 3 << 0.025;
    QTest::newRow("column 4 holds t with P(T > t) = 0.05") << 4 << 0.05;
    QTest::newRow("column 5 holds t with P(T > t) = 0.10") << 5 << 0.10;
}

void TestCalcNumbers::studentTable()
{
    QFETCH(int, column);
    QFETCH(double, upperTail);
    QCOMPARE(kStudentColumnProbability[column - 1], upperTail);
    for (int row = 1; row <= kTableRows; ++row) {
        const double exact = boost::math::quantile(boost::math::complement(boost::math::students_t(row), upperTail));
        const float expected = static_cast<float>(printedRounding(exact));
        QVERIFY2(StudentTableValue(row, column) == expected,
                 qPrintable(QStringLiteral("row %1: %2, the quantile %3 rounds to %4")
                                .arg(row)
                                .arg(double(StudentTableValue(row, column)), 0, 'g', 9)
                                .arg(exact, 0, 'g', 9)
                                .arg(double(expected), 0, 'g', 9)));
    }
}

void TestCalcNumbers::chiSquareTable_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("upperTail");
    QTest::addColumn<int>("rowPrintedLow"); // the row printed one unit below the rounding, or 0
    QTest::newRow("column 1 holds x with P(χ² > x) = 0.025; row 5 printed one unit low") << 1 << 0.025 << 5;
    QTest::newRow("column 2 holds x with P(χ² > x) = 0.05") << 2 << 0.05 << 0;
    QTest::newRow("column 3 holds x with P(χ² > x) = 0.10") << 3 << 0.10 << 0;
    QTest::newRow("column 4 holds x with P(χ² > x) = 0.90, small values to three digits") << 4 << 0.90 << 0;
    QTest::newRow("column 5 holds x with P(χ² > x) = 0.95, small values to three digits") << 5 << 0.95 << 0;
    QTest::newRow("column 6 holds x with P(χ² > x) = 0.975; row 23 printed one unit low") << 6 << 0.975 << 23;
}

void TestCalcNumbers::chiSquareTable()
{
    QFETCH(int, column);
    QFETCH(double, upperTail);
    QFETCH(int, rowPrintedLow);
    QCOMPARE(kChiSquareColumnProbability[column - 1], upperTail);
    for (int row = 1; row <= kTableRows; ++row) {
        const double exact = boost::math::quantile(boost::math::complement(boost::math::chi_squared(row), upperTail));
        double rounded = printedRounding(exact);
        if (row == rowPrintedLow)
            rounded -= 0.001;
        const float expected = static_cast<float>(rounded);
        QVERIFY2(ChiSquareTableValue(row, column) == expected,
                 qPrintable(QStringLiteral("row %1: %2, expected %3 (the quantile is %4)")
                                .arg(row)
                                .arg(double(ChiSquareTableValue(row, column)), 0, 'g', 9)
                                .arg(double(expected), 0, 'g', 9)
                                .arg(exact, 0, 'g', 9)));
    }
}

void TestCalcNumbers::distributionWithinBound_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::newRow("negative arguments give the tail directly") << -8.0 << 0.0;
    QTest::newRow("positive arguments give one minus the tail") << 0.0 << 8.0;
}

void TestCalcNumbers::distributionWithinBound()
{
    // Formula 26.2.17 has |error| < 7.5E-8 with its nine-digit coefficients; with the
    // coefficients as the panel has them (b3 = 1.7814779 for 1.781477937 …) the error reaches
    // 1.03E-7, near z = 0.063.
    QFETCH(double, from);
    QFETCH(double, to);
    const boost::math::normal standard;
    for (double z = from; z <= to + 1e-9; z += 0.005) {
        const double error = NormalDistribution(z) - boost::math::cdf(standard, z);
        QVERIFY2(std::fabs(error) < 1.05e-7, qPrintable(QStringLiteral("z = %1: error %2").arg(z).arg(error)));
    }
}

void TestCalcNumbers::quantileWithinBound_data()
{
    QTest::addColumn<bool>("upperHalf");
    QTest::newRow("levels below one half") << false;
    QTest::newRow("levels above one half, through their complement") << true;
}

void TestCalcNumbers::quantileWithinBound()
{
    // Formula 26.2.23: |error| < 4.5E-4 for tails from 0 to 0.5; the tails go down to 1E-300,
    // past where the square of the tail is no longer a double.
    QFETCH(bool, upperHalf);
    const boost::math::normal standard;
    QList<double> tails;
    for (double q = 0.5; q > 0.001; q -= 0.001)
        tails << q;
    for (int e = 3; e <= 300; ++e)
        tails << std::pow(10.0, -e) << 3 * std::pow(10.0, -e);
    for (double q : tails) {
        if (upperHalf && q < 1e-15)
            continue; // 1 - q is 1 in double precision
        const double p = upperHalf ? 1 - q : q;
        const double exact = boost::math::quantile(standard, p);
        const double error = NormalQuantile(p) - exact;
        QVERIFY2(std::fabs(error) < 4.5e-4, qPrintable(QStringLiteral("p = %1: error %2").arg(p).arg(error)));
    }
}

void TestCalcNumbers::density()
{
    // The normalising root takes π to ten decimals: within 1E-11 of the exact density.
    const boost::math::normal standard;
    for (double z = -10; z <= 10; z += 0.01) {
        const double exact = boost::math::pdf(standard, z);
        QVERIFY2(std::fabs(NormalDensity(z) - exact) <= 1e-11 * exact, qPrintable(QString::number(z)));
    }
}

QTEST_APPLESS_MAIN(TestCalcNumbers)
#include "tst_calcnumbers.moc"

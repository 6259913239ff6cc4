#pragma once
// The calculator panel's numbers: the elementary functions as its keys compute them, the
// normal distribution by the Abramowitz–Stegun approximations, and the Student and chi-square
// tables with the choice of a column from a level. Plain functions over the standard library.

#include <array>

namespace tavix::calc {

// ---------------------------------------------------------------------------------------------
// Elementary functions with the panel's own formulas

// 0 for 0, else sign(x)·e^(0.333333333·ln|x|): the exponent has nine threes, not 1/3, so the
// cube root of 8 is 1.99999999861371.
double CubeRoot(double x);
// ln x / ln 2.
double Log2(double x);

// ---------------------------------------------------------------------------------------------
// Normal distribution

// φ(z) = (1 / √(2 × 3.1415926536)) × e^(−z·z/2): π taken to ten decimals. 0 where e^(−z·z/2)
// is below the smallest double.
double NormalDensity(double z);

// Φ(z) = P(Z ≤ z) by formula 26.2.17 of Abramowitz and Stegun (p = 0.2316419, b1..b5 =
// 0.31938153, −0.35656378, 1.7814779, −1.821256, 1.3302744), unrounded.
double NormalDistribution(double z);

// What the key "Ф(z)" writes: Φ(z) converted to single precision, then 0.001·⌊1000·v + 0.5⌋.
double LaplaceKeyValue(double z);

// The z with Φ(z) = p, 0 < p < 1, by the rational approximation 26.2.23 (c0..c2 = 2.515517,
// 0.802853, 0.010328; d1..d3 = 1.432788, 0.189269, 0.001308), unrounded; 0 for p = 0.5
// exactly. t = √(ln(1 / (q·q))) for the tail q; when q·q is no longer a normal double
// (q below about 1.5E-154) t is taken as √(−2·ln q), the same number without the overflow of
// 1 / (q·q).
double NormalQuantile(double p);

// What the key "z(Ф)" writes for 0 < p < 1: the quantile converted to single precision, then
// 0.001·⌊1000·z + 0.5⌋.
double QuantileKeyValue(double p);

// ---------------------------------------------------------------------------------------------
// Student and chi-square tables

constexpr int kTableRows = 25; // degrees of freedom 1..25
constexpr int kStudentColumns = 5;
constexpr int kChiSquareColumns = 6;

// Upper-tail probabilities of the columns: Student P(T > t), chi-square P(χ² > x).
constexpr std::array<double, kStudentColumns> kStudentColumnProbability = {0.005, 0.01, 0.025, 0.05, 0.10};
constexpr std::array<double, kChiSquareColumns> kChiSquareColumnProbability = {0.025, 0.05, 0.10, 0.90, 0.95, 0.975};

// The printed tables: the quantile for `row` degrees of freedom (1..25) and column 1..5 (1..6),
// rounded to three decimals, to three significant digits below 0.1; two chi-square entries
// stand one unit lower in their last decimal, as printed (row 5, column 1: 12.832; row 23,
// column 6: 11.688).
float StudentTableValue(int row, int column);
float ChiSquareTableValue(int row, int column);

// How the level typed at the third step of a dialogue is compared with the column limits:
// as single-precision numbers (the exercise window's panel) or as doubles (the testing
// window's).
enum class LevelPrecision { Single, Double };

// The column whose interval lower < a ≤ upper holds the level a, or 0 for none (an input
// error: also a level exactly at the lowest limit).
//   Student:    (0.002, 0.008] 1, (0.008, 0.02] 2, (0.02, 0.03] 3, (0.03, 0.07] 4, (0.07, 0.15] 5
//   chi-square: (0.02, 0.04] 1, (0.04, 0.08] 2, (0.08, 0.15] 3, (0.85, 0.92] 4, (0.92, 0.95] 5,
//               (0.95, 0.99] 6
int StudentColumn(double level, LevelPrecision precision);
int ChiSquareColumn(double level, LevelPrecision precision);

} // namespace tavix::calc

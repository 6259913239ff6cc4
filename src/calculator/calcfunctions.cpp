/*
 * Computes the numbers behind the calculator's function and table keys as plain functions without
 * state. The normal distribution and its inverse work on one tail and use symmetry for the other
 * side; the values meant for the register pass through single precision and are rounded to
 * thousandths. A table lookup takes two steps: a level is first turned into a column number, where
 * 0 means no column, and a valid column then picks the value together with the degrees of freedom.
 */
#include "calculator/calcfunctions.h"

#include "base/numbers.h"

#include <cmath>

namespace tavix::calc {

// The logarithm is taken of |x| and the sign put back afterwards, so negative numbers work too: -8
// gives about -1.9999999986. Zero returns early because it has no logarithm.
double CubeRoot(double x)
{
    if (x == 0)
        return 0;
    const double sign = x > 0 ? 1.0 : -1.0;
    return sign * std::exp(0.333333333 * std::log(std::fabs(x)));
}

// No check of the argument here: 0 gives minus infinity and a negative number gives NaN, so the
// domain has to be tested before the call.
double Log2(double x) { return std::log(x) / std::log(2.0); }

// ---------------------------------------------------------------------------------------------

namespace {
// kP shapes t = 1 / (1 + kP·x) in NormalDistribution(); kB1..kB5 are the coefficients of its
// polynomial in t.
constexpr double kP = 0.2316419;
constexpr double kB1 = 0.31938153;
constexpr double kB2 = -0.35656378;
constexpr double kB3 = 1.7814779;
constexpr double kB4 = -1.821256;
constexpr double kB5 = 1.3302744;

// kC0..kC2 form the numerator and kD1..kD3 the denominator of QuantileRatio().
constexpr double kC0 = 2.515517;
constexpr double kC1 = 0.802853;
constexpr double kC2 = 0.010328;
constexpr double kD1 = 1.432788;
constexpr double kD2 = 0.189269;
constexpr double kD3 = 0.001308;

// 0.001·⌊1000·v + 0.5⌋ of v taken to single precision.
double SingleToThousandths(double v) { return RoundThousandthsUp(static_cast<double>(static_cast<float>(v))); }

// t = √(ln(1 / (q·q))) for a tail probability 0 < q ≤ 0.5.
double TailRoot(double q)
{
    const double qq = q * q;
    // For q = 1E-160 the square is about 1E-320, a subnormal number whose reciprocal overflows to
    // infinity; the second form gives √736.8, about 27.1.
    if (std::isnormal(qq))
        return std::sqrt(std::log(1 / qq));
    return std::sqrt(-2 * std::log(q));
}

// (c0 + c1·t + c2·t²) / (1 + d1·t + d2·t² + d3·t³), nested.
double QuantileRatio(double t) { return (kC0 + t * (kC1 + t * kC2)) / (1 + t * (kD1 + t * (kD2 + t * kD3))); }
} // namespace

double NormalDensity(double z) { return 1 / std::sqrt(2 * 3.1415926536) * std::exp(-z * z / 2); }

double NormalDistribution(double z)
{
    // The approximation holds for arguments from 0 up, so the upper tail of |z| is computed and
    // the sign of z decides which side is returned. For z = 1.96 the tail is about 0.025 and the
    // result 0.975; for -1.96 the tail itself is the result.
    const double x = std::fabs(z);
    const double t = 1 / (1 + kP * x);
    const double upper = NormalDensity(x) * t * (kB1 + t * (kB2 + t * (kB3 + t * (kB4 + t * kB5))));
    return z < 0 ? upper : 1 - upper;
}

double LaplaceKeyValue(double z) { return SingleToThousandths(NormalDistribution(z)); }

// Works on the smaller tail q and mirrors the result. For p = 0.975, q = 0.025, t = √(ln 1600),
// about 2.7162, the ratio is about 0.7558 and z about 1.9604; p = 0.025 gives the same with a
// minus. The argument must lie strictly between 0 and 1: at either end q is 0, t is infinite and
// no finite number comes out.
double NormalQuantile(double p)
{
    if (p == 0.5)
        return 0;
    if (p > 0.5) {
        const double t = TailRoot(1 - p);
        return t - QuantileRatio(t);
    }
    const double t = TailRoot(p);
    return QuantileRatio(t) - t;
}

// For p = 0.975 the quantile 1.9604 becomes 1.96; for p = 0.025 the floor of -1960.4 + 0.5 is
// -1960, which gives -1.96.
double QuantileKeyValue(double p) { return SingleToThousandths(NormalQuantile(p)); }

// ---------------------------------------------------------------------------------------------

namespace {
// Rows: degrees of freedom 1..25; columns: P(T > t) = 0.005, 0.01, 0.025, 0.05, 0.10.
constexpr float kStudent[kTableRows][kStudentColumns] = {
    {63.657f, 31.821f, 12.706f, 6.314f, 3.078f}, // 1
    {9.925f, 6.965f, 4.303f, 2.92f, 1.886f},     // 2
    {5.841f, 4.541f, 3.182f, 2.353f, 1.638f},    // 3
    {4.604f, 3.747f, 2.776f, 2.132f, 1.533f},    // 4
    {4.032f, 3.365f, 2.571f, 2.015f, 1.476f},    // 5
    {3.707f, 3.143f, 2.447f, 1.943f, 1.44f},     // 6
    {3.499f, 2.998f, 2.365f, 1.895f, 1.415f},    // 7
    {3.355f, 2.896f, 2.306f, 1.86f, 1.397f},     // 8
    {3.25f, 2.821f, 2.262f, 1.833f, 1.383f},     // 9
    {3.169f, 2.764f, 2.228f, 1.812f, 1.372f},    // 10
    {3.106f, 2.718f, 2.201f, 1.796f, 1.363f},    // 11
    {3.055f, 2.681f, 2.179f, 1.782f, 1.356f},    // 12
    {3.012f, 2.65f, 2.16f, 1.771f, 1.35f},       // 13
    {2.977f, 2.624f, 2.145f, 1.761f, 1.345f},    // 14
    {2.947f, 2.602f, 2.131f, 1.753f, 1.341f},    // 15
    {2.921f, 2.583f, 2.12f, 1.746f, 1.337f},     // 16
    {2.898f, 2.567f, 2.11f, 1.74f, 1.333f},      // 17
    {2.878f, 2.552f, 2.101f, 1.734f, 1.33f},     // 18
    {2.861f, 2.539f, 2.093f, 1.729f, 1.328f},    // 19
    {2.845f, 2.528f, 2.086f, 1.725f, 1.325f},    // 20
    {2.831f, 2.518f, 2.08f, 1.721f, 1.323f},     // 21
    {2.819f, 2.508f, 2.074f, 1.717f, 1.321f},    // 22
    {2.807f, 2.5f, 2.069f, 1.714f, 1.319f},      // 23
    {2.797f, 2.492f, 2.064f, 1.711f, 1.318f},    // 24
    {2.787f, 2.485f, 2.06f, 1.708f, 1.316f},     // 25
};

// Rows: degrees of freedom 1..25; columns: P(χ² > x) = 0.025, 0.05, 0.10, 0.90, 0.95, 0.975.
// Row 5, column 1 and row 23, column 6 as printed, one unit below the rounded 12.8325 and
// 11.6886.
constexpr float kChiSquare[kTableRows][kChiSquareColumns] = {
    {5.024f, 3.841f, 2.706f, 0.0158f, 0.00393f, 0.000982f}, // 1
    {7.378f, 5.991f, 4.605f, 0.211f, 0.103f, 0.0506f},      // 2
    {9.348f, 7.815f, 6.251f, 0.584f, 0.352f, 0.216f},       // 3
    {11.143f, 9.488f, 7.779f, 1.064f, 0.711f, 0.484f},      // 4
    {12.832f, 11.07f, 9.236f, 1.61f, 1.145f, 0.831f},       // 5
    {14.449f, 12.592f, 10.645f, 2.204f, 1.635f, 1.237f},    // 6
    {16.013f, 14.067f, 12.017f, 2.833f, 2.167f, 1.69f},     // 7
    {17.535f, 15.507f, 13.362f, 3.49f, 2.733f, 2.18f},      // 8
    {19.023f, 16.919f, 14.684f, 4.168f, 3.325f, 2.7f},      // 9
    {20.483f, 18.307f, 15.987f, 4.865f, 3.94f, 3.247f},     // 10
    {21.92f, 19.675f, 17.275f, 5.578f, 4.575f, 3.816f},     // 11
    {23.337f, 21.026f, 18.549f, 6.304f, 5.226f, 4.404f},    // 12
    {24.736f, 22.362f, 19.812f, 7.042f, 5.892f, 5.009f},    // 13
    {26.119f, 23.685f, 21.064f, 7.79f, 6.571f, 5.629f},     // 14
    {27.488f, 24.996f, 22.307f, 8.547f, 7.261f, 6.262f},    // 15
    {28.845f, 26.296f, 23.542f, 9.312f, 7.962f, 6.908f},    // 16
    {30.191f, 27.587f, 24.769f, 10.085f, 8.672f, 7.564f},   // 17
    {31.526f, 28.869f, 25.989f, 10.865f, 9.39f, 8.231f},    // 18
    {32.852f, 30.144f, 27.204f, 11.651f, 10.117f, 8.907f},  // 19
    {34.17f, 31.41f, 28.412f, 12.443f, 10.851f, 9.591f},    // 20
    {35.479f, 32.671f, 29.615f, 13.24f, 11.591f, 10.283f},  // 21
    {36.781f, 33.924f, 30.813f, 14.041f, 12.338f, 10.982f}, // 22
    {38.076f, 35.172f, 32.007f, 14.848f, 13.091f, 11.688f}, // 23
    {39.364f, 36.415f, 33.196f, 15.659f, 13.848f, 12.401f}, // 24
    {40.646f, 37.652f, 34.382f, 16.473f, 14.611f, 13.12f},  // 25
};

struct Interval {
    double lower; // excluded
    double upper; // included
};

// The intervals join without gaps, so a level above 0.002 and up to 0.15 finds a column; 0.05 lies
// in (0.03, 0.07], column 4.
constexpr Interval kStudentIntervals[kStudentColumns] = {
    {0.002, 0.008}, {0.008, 0.02}, {0.02, 0.03}, {0.03, 0.07}, {0.07, 0.15},
};
// Between 0.15 and 0.85 there is a gap whose levels have no column. The level 0.95 still belongs
// to column 5, because upper limits are included.
constexpr Interval kChiSquareIntervals[kChiSquareColumns] = {
    {0.02, 0.04}, {0.04, 0.08}, {0.08, 0.15}, {0.85, 0.92}, {0.92, 0.95}, {0.95, 0.99},
};

template <typename Real, std::size_t N> int ColumnOf(Real level, const Interval (&intervals)[N])
{
    for (std::size_t j = 0; j < N; ++j) {
        if (level > static_cast<Real>(intervals[j].lower) && level <= static_cast<Real>(intervals[j].upper))
            return static_cast<int>(j) + 1;
    }
    return 0;
}

template <std::size_t N> int ColumnOf(double level, LevelPrecision precision, const Interval (&intervals)[N])
{
    // The cast selects the float version of the template above, which then narrows the limits as
    // well.
    if (precision == LevelPrecision::Single)
        return ColumnOf(static_cast<float>(level), intervals);
    return ColumnOf(level, intervals);
}
} // namespace

// Row and column count from 1 and are not checked, so a column of 0 from StudentColumn() must be
// turned away before this call. Row 10, column 3 gives 2.228.
float StudentTableValue(int row, int column) { return kStudent[row - 1][column - 1]; }

// Same rule as for the Student table, with columns up to 6: row 10, column 2 gives 18.307.
float ChiSquareTableValue(int row, int column) { return kChiSquare[row - 1][column - 1]; }

int StudentColumn(double level, LevelPrecision precision) { return ColumnOf(level, precision, kStudentIntervals); }

int ChiSquareColumn(double level, LevelPrecision precision) { return ColumnOf(level, precision, kChiSquareIntervals); }

} // namespace tavix::calc

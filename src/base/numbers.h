#pragma once

// Number <-> text conversions and the two roundings shared by every window
// and by the calculator panel. None of these functions depends on the
// process locale or on QLocale: the decimal separator is always a point.

#include <QString>

#include <concepts>

namespace tavix {

// Writes a number the way it is joined into statements, captions, list
// entries, messages and the calculator register:
//   - a leading blank when the value is not negative, a minus sign when it is;
//   - a point as decimal separator, no zero before the point when |x| < 1
//     (0.5 -> " .5", -0.25 -> "-.25");
//   - at most 15 significant digits (7 for a float), trailing zeros dropped,
//     no group separators;
//   - the exponent form "M.MMME+XX" (sign always written, at least two
//     exponent digits) when the decimal exponent after rounding is below -4
//     or not below the digit count (15 or 7) - the rule of C's %G:
//     1e15 -> " 1E+15", 1e-5 -> " 1E-05", 1e-4 -> " .0001";
//   - zero and negative zero are " 0".
// Values outside the real numbers are written " INF", "-INF" and " NAN";
// ParseNumber reads those texts as 0, since they hold no digits.
// Whatever this writes for a finite value reads back with ParseNumber to the
// same value to 15 (7) significant digits.
QString SignedNumberText(double x);
QString SignedNumberText(float x);

// Integers are written as doubles (" 12", "-3"); without this overload an int
// argument would be ambiguous between the double and float versions.
template <std::integral T> QString SignedNumberText(T x) { return SignedNumberText(static_cast<double>(x)); }

// Reads a number from a text. Blanks, tabs, CR and LF are dropped wherever
// they stand; then, from the start: an optional sign, digits with at most one
// point, an optional exponent (E or D in either case, an optional sign,
// digits). Reading stops at the first character that does not fit; an
// exponent letter without digits is ignored ("1E+" reads 1). A text without
// digits before the exponent reads as 0. A comma is no decimal separator
// ("1,5" reads 1).
// A magnitude beyond the range of a double reads as +-infinity, except a text
// that agrees with the largest double to 15 significant digits (such as
// "1.79769313486232E+308", which SignedNumberText writes for it): that reads
// as the largest double. A magnitude too small for the smallest subnormal
// double reads as 0.
double ParseNumber(const QString& text);

// Rounds to `decimals` decimal places (negative: to tens, hundreds, ...),
// halves going to the even digit.
// The half is decided on the decimal value of x as written to 15 significant
// digits, not on its exact binary value: 2.675 is stored as
// 2.67499999999999982..., but it was written (and is shown) as 2.675, so it
// is treated as a half and goes to 2.68. The result is the double nearest to
// the rounded decimal. When the requested place lies beyond the 15th
// significant digit there is nothing to round and x is returned unchanged,
// as are infinities and NaN. A result of zero is +0.
double RoundHalfEven(double x, int decimals);

// 0.001 * floor(1000 * x + 0.5), computed exactly in that form: halves go up
// (towards +infinity) at three decimals, so -0.0005 gives 0.
double RoundThousandthsUp(double x);

} // namespace tavix

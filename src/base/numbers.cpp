#include "base/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace tavix {

namespace {

// A non-zero finite magnitude as `significant` decimal digits d0 d1 d2 ...
// meaning d0.d1d2... x 10^exponent. std::to_chars is used because it rounds
// correctly and never looks at the locale.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

template <typename Real> DecimalDigits ToDecimalDigits(Real magnitude, int significant)
{
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, significant - 1);
    // The text is "d.ddde+XX" (or "de+XX" for a single digit).
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    DecimalDigits out;
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.')
            out.digits.push_back(text[i]);
    }
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    out.exponent = exponent;
    return out;
}

template <typename Real> QString SignedText(Real x, int significant)
{
    if (std::isnan(x))
        return QStringLiteral(" NAN");
    if (std::isinf(x))
        return x < 0 ? QStringLiteral("-INF") : QStringLiteral(" INF");
    if (x == 0) // also negative zero
        return QStringLiteral(" 0");

    // The exponent is taken after rounding, so 999999999999999.9 becomes
    // " 1E+15", not " 1000000000000000".
    DecimalDigits d = ToDecimalDigits(std::fabs(x), significant);
    std::string& digits = d.digits;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int exp = d.exponent;
    const int count = static_cast<int>(digits.size());

    std::string out(1, x < 0 ? '-' : ' ');
    if (exp < -4 || exp >= significant) {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out.append(digits, 1, std::string::npos);
        }
        out += 'E';
        out += exp < 0 ? '-' : '+';
        const std::string expDigits = std::to_string(exp < 0 ? -exp : exp);
        if (expDigits.size() < 2)
            out += '0';
        out += expDigits;
    } else if (exp >= 0) {
        if (count > exp + 1) {
            out.append(digits, 0, static_cast<std::size_t>(exp + 1));
            out += '.';
            out.append(digits, static_cast<std::size_t>(exp + 1), std::string::npos);
        } else {
            out += digits;
            out.append(static_cast<std::size_t>(exp + 1 - count), '0');
        }
    } else {
        // |x| < 1: no zero before the point.
        out += '.';
        out.append(static_cast<std::size_t>(-exp - 1), '0');
        out += digits;
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

// The double nearest to +-(digits as an integer) x 10^exp10. Leading zeros
// in `digits` are allowed. Overflow gives +-infinity (see below for the
// largest double), underflow 0; a zero
// value is returned as +0 so that "-0" does not turn into a negative zero
// that later divides to -infinity.
double DecimalToDouble(bool negative, std::string_view digits, long long exp10)
{
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string_view::npos)
        return 0.0;
    digits.remove_prefix(first);

    const double inf = std::numeric_limits<double>::infinity();
    // Decimal exponent of the leading digit; doubles span about 1e-324..1e308,
    // so anything well outside is decided without asking from_chars.
    const long long magnitude = static_cast<long long>(digits.size()) - 1 + exp10;
    if (magnitude > 400)
        return negative ? -inf : inf;
    if (magnitude < -400)
        return 0.0;

    std::string text(digits);
    text += 'e';
    text += std::to_string(exp10);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        value = magnitude >= 0 ? inf : 0.0;
        // The largest double is written as 1.79769313486232E+308, which lies
        // above it; a text that agrees with it to 15 significant digits reads
        // as that double, so the written text reads back.
        if (magnitude == 308) {
            std::string leading(digits.substr(0, 16));
            leading.resize(16, '0');
            if (leading < "1797693134862325")
                value = std::numeric_limits<double>::max();
        }
    }
    if (value == 0.0)
        return 0.0;
    return negative ? -value : value;
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

QString SignedNumberText(double x) { return SignedText(x, 15); }

QString SignedNumberText(float x) { return SignedText(x, 7); }

double ParseNumber(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (const QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            s.append(c);
    }

    const qsizetype n = s.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }

    std::string digits;
    long long fractionDigits = 0;
    bool seenPoint = false;
    for (; i < n; ++i) {
        const QChar c = s[i];
        if (IsDigit(c)) {
            digits.push_back(static_cast<char>(c.unicode()));
            if (seenPoint)
                ++fractionDigits;
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (digits.empty())
        return 0.0;

    long long exponent = 0;
    if (i < n && (s[i] == u'E' || s[i] == u'e' || s[i] == u'D' || s[i] == u'd')) {
        qsizetype j = i + 1;
        bool expNegative = false;
        if (j < n && (s[j] == u'+' || s[j] == u'-')) {
            expNegative = s[j] == u'-';
            ++j;
        }
        // Saturate: any exponent this large already over- or underflows.
        constexpr long long cap = 1'000'000'000;
        for (; j < n && IsDigit(s[j]); ++j) {
            if (exponent < cap)
                exponent = exponent * 10 + (s[j].unicode() - u'0');
        }
        if (expNegative)
            exponent = -exponent;
    }
    return DecimalToDouble(negative, digits, exponent - fractionDigits);
}

double RoundHalfEven(double x, int decimals)
{
    if (!std::isfinite(x))
        return x;
    if (x == 0)
        return 0.0;

    const DecimalDigits d = ToDecimalDigits(std::fabs(x), 15);
    const int written = static_cast<int>(d.digits.size()); // 15
    // Number of leading digits that stay: the digit at position k has the
    // place value 10^(exponent - k), and the last one kept is 10^-decimals.
    const long long keep = static_cast<long long>(d.exponent) + decimals + 1;
    if (keep >= written)
        return x;
    if (keep < 0) // below a tenth of the unit of the last kept place
        return 0.0;

    std::string kept = d.digits.substr(0, static_cast<std::size_t>(keep));
    const std::string_view rest = std::string_view(d.digits).substr(static_cast<std::size_t>(keep));
    bool up = false;
    if (rest[0] > '5') {
        up = true;
    } else if (rest[0] == '5') {
        const bool exactHalf = rest.find_first_not_of('0', 1) == std::string_view::npos;
        const bool lastOdd = !kept.empty() && (kept.back() - '0') % 2 == 1;
        up = !exactHalf || lastOdd;
    }
    if (up) {
        std::size_t k = kept.size();
        while (k > 0 && kept[k - 1] == '9') {
            kept[k - 1] = '0';
            --k;
        }
        if (k == 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[k - 1];
    }
    if (kept.empty())
        return 0.0;
    return DecimalToDouble(x < 0, kept, -static_cast<long long>(decimals));
}

double RoundThousandthsUp(double x) { return 0.001 * std::floor(1000.0 * x + 0.5); }

} // namespace tavix

/*
 * Checks how numbers are written as text, read from text and rounded, with one table of rows for
 * each test. Each _data method fills the table, and the method it is named after fetches a row,
 * calls the function under test and compares. Doubles are expected with up to 15 significant
 * digits and floats with up to 7, so the read-back test compares digits and not bits. The two
 * locale tests share their rows and change a setting of the whole process, which they put back
 * before they check anything.
 */
#include "base/numbers.h"

#include <QLocale>
#include <QtTest>

#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>

using tavix::ParseNumber;
using tavix::RoundHalfEven;
using tavix::RoundThousandthsUp;
using tavix::SignedNumberText;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// NaN is unequal even to itself, so rows that expect it need the separate branch in
// CompareExactly.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A double as 15 significant digits, independent of the code under test.
QString Digits15(double v)
{
    // Precision 14 means one digit before the point and 14 after it, 15 in all. std::to_chars
    // ignores the locale and writes no terminating zero, so the length comes from the returned
    // pointer.
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 14);
    return QString::fromLatin1(buffer, r.ptr - buffer);
}

QString Exact(double v)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return QString::fromLatin1(buffer, r.ptr - buffer);
}

// Values with only finitely many binary digits are compared bit for bit
// (apart from the sign of zero); QCOMPARE on doubles would be fuzzy.
void CompareExactly(double actual, double expected)
{
    // A failed check returns from this helper only. The failure is recorded, but the calling test
    // goes on with its next statement.
    if (std::isnan(expected)) {
        QVERIFY2(std::isnan(actual), qPrintable(Exact(actual)));
        return;
    }
    QVERIFY2(actual == expected, qPrintable(QStringLiteral("got %1, expected %2").arg(Exact(actual), Exact(expected))));
}

// The texts serve as expected output and as input to the parser. They have at most 7 significant
// digits, because the C locale test also writes the values as float and expects the same text.
void AddLocaleRows()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("fraction below one keeps a bare point") << -0.25 << QStringLiteral("-.25");
    QTest::newRow("thousands get no group separator") << 12345.5 << QStringLiteral(" 12345.5");
    QTest::newRow("exponent mantissa keeps the point") << 1.5e20 << QStringLiteral(" 1.5E+20");
}

} // namespace

// Qt Test pairs a test with its table by name alone: a slot runs once for each row of the slot
// with the same name plus _data. Rename both together, or QFETCH finds no data.
class TestNumbers : public QObject {
    Q_OBJECT

private slots:
    void signedTextDouble_data();
    void signedTextDouble();
    void signedTextFloat_data();
    void signedTextFloat();
    void parse_data();
    void parse();
    void textReadsBack_data();
    void textReadsBack();
    void pointUnderRussianQLocale_data();
    void pointUnderRussianQLocale();
    void pointUnderRussianCLocale_data();
    void pointUnderRussianCLocale();
    void roundHalfEven_data();
    void roundHalfEven();
    void twoRoundingsAtThreeDecimals_data();
    void twoRoundingsAtThreeDecimals();
};

void TestNumbers::signedTextDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero is a blank and 0") << 0.0 << " 0";
    // The sign bit is set here, yet a blank is expected: the first column is a minus only for
    // values that are really below zero.
    QTest::newRow("negative zero is written as zero") << -0.0 << " 0";
    QTest::newRow("no zero before the point") << 0.5 << " .5";
    QTest::newRow("negative fraction has minus then point") << -0.25 << "-.25";
    QTest::newRow("integer has a leading blank") << 12.0 << " 12";
    QTest::newRow("negative integer has no blank") << -3.0 << "-3";
    QTest::newRow("zeros of the integer part stay") << 100.0 << " 100";
    QTest::newRow("mixed number keeps its point") << -1234.5 << "-1234.5";
    QTest::newRow("third is cut to 15 digits") << 1.0 / 3.0 << " .333333333333333";
    // The digits go on as 6s, so the 15th is rounded up to 7, while in the row for a third the
    // rest is just dropped.
    QTest::newRow("two thirds rounds the 15th digit") << 2.0 / 3.0 << " .666666666666667";
    // The sum is stored as about 0.30000000000000004. Cut to 15 digits it is 0.300000000000000,
    // and the trailing zeros are then removed.
    QTest::newRow("binary noise beyond 15 digits is dropped") << 0.1 + 0.2 << " .3";
    QTest::newRow("15 digits of integer stay fixed") << 123456789012345.0 << " 123456789012345";
    QTest::newRow("largest 15 digit integer stays fixed") << 999999999999999.0 << " 999999999999999";
    // The integer part has 16 digits, one more than the fixed form allows.
    QTest::newRow("1E15 has too many digits for fixed form") << 1e15 << " 1E+15";
    QTest::newRow("16 digit integer is rounded in exponent form") << 1234567890123456.0 << " 1.23456789012346E+15";
    // The form must be chosen after rounding. Before it the value has a 15-digit integer part and
    // would be written fixed; rounded to 15 digits it becomes 1E+15.
    QTest::newRow("rounding up to 1E15 switches to exponent form") << 999999999999999.9 << " 1E+15";
    QTest::newRow("ten thousandth stays fixed") << 1e-4 << " .0001";
    QTest::newRow("fixed form keeps zeros after the point") << -0.00012 << "-.00012";
    QTest::newRow("rounding up to 1E-4 stays fixed") << 0.0000999999999999999999 << " .0001";
    // The exponent has at least two digits, hence E-05, and grows to three only when it has to, as
    // in the row for 1e100.
    QTest::newRow("hundred thousandth has two exponent digits") << 1e-5 << " 1E-05";
    QTest::newRow("large value has a plus in the exponent") << 1.5e20 << " 1.5E+20";
    QTest::newRow("small negative value") << -2.5e-7 << "-2.5E-07";
    QTest::newRow("three exponent digits when needed") << 1e100 << " 1E+100";
    QTest::newRow("tiny value has three exponent digits") << 1e-300 << " 1E-300";
    // The largest double is about 1.7976931348623157E+308, so its 15-digit text is rounded up and
    // names a value above it. The parser has to accept that text again.
    QTest::newRow("largest double rounds to 15 digits")
        << std::numeric_limits<double>::max() << " 1.79769313486232E+308";
    QTest::newRow("subnormal is written with its digits")
        << std::numeric_limits<double>::denorm_min() << " 4.94065645841247E-324";
    // The special values keep the sign column too: a blank before INF and NAN, a minus before the
    // negative infinity.
    QTest::newRow("positive infinity") << kInf << " INF";
    QTest::newRow("negative infinity") << -kInf << "-INF";
    QTest::newRow("not a number") << kNaN << " NAN";
}

void TestNumbers::signedTextDouble()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(SignedNumberText(value), text);
}

void TestNumbers::signedTextFloat_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0f << " 0";
    QTest::newRow("no zero before the point") << 0.5f << " .5";
    QTest::newRow("negative fraction") << -0.25f << "-.25";
    QTest::newRow("integer") << 12.0f << " 12";
    QTest::newRow("negative integer") << -3.0f << "-3";
    // Widened to double, 0.1f is about 0.100000001490116. Limiting floats to 7 digits keeps that
    // tail out of the text.
    QTest::newRow("float tenth shows no binary noise") << 0.1f << " .1";
    QTest::newRow("third is cut to 7 digits") << 1.0f / 3.0f << " .3333333";
    QTest::newRow("two thirds rounds the 7th digit") << 2.0f / 3.0f << " .6666667";
    QTest::newRow("7 digit integer stays fixed") << 9999999.0f << " 9999999";
    // The nearest float is 1234567.75, which rounds to 1234568 at 7 digits.
    QTest::newRow("8 digits are rounded to 7") << 1234567.8f << " 1234568";
    QTest::newRow("1E7 has too many digits for fixed form") << 1e7f << " 1E+07";
    QTest::newRow("ten thousandth stays fixed") << 1e-4f << " .0001";
    QTest::newRow("hundred thousandth in exponent form") << 1e-5f << " 1E-05";
    QTest::newRow("large value") << 1.5e20f << " 1.5E+20";
    QTest::newRow("small negative value") << -2.5e-7f << "-2.5E-07";
    QTest::newRow("largest float rounds to 7 digits") << std::numeric_limits<float>::max() << " 3.402823E+38";
    QTest::newRow("float infinity") << std::numeric_limits<float>::infinity() << " INF";
}

void TestNumbers::signedTextFloat()
{
    // Must be fetched as float: a double here would select the other overload and its 15 digits.
    QFETCH(float, value);
    QFETCH(QString, text);
    QCOMPARE(SignedNumberText(value), text);
}

void TestNumbers::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("plain integer") << "12" << 12.0;
    QTest::newRow("leading plus") << "+7" << 7.0;
    QTest::newRow("leading zeros") << "007" << 7.0;
    QTest::newRow("point without integer part") << ".5" << 0.5;
    QTest::newRow("point without fraction part") << "5." << 5.0;
    // The exponent shifts a mantissa without an integer part: -.25 times 10 is -2.5.
    QTest::newRow("signed point form with exponent") << "-.25E+1" << -2.5;
    QTest::newRow("lower case exponent") << "2e-2" << 0.02;
    QTest::newRow("D exponent") << "2.5D3" << 2500.0;
    QTest::newRow("lower case D exponent") << "3d-1" << 0.3;
    // An exponent letter counts only if digits follow. Otherwise reading ends before it and the
    // number so far stands.
    QTest::newRow("exponent letter without digits is ignored") << "1E" << 1.0;
    QTest::newRow("exponent sign without digits is ignored") << "1E+" << 1.0;
    // Blanks are dropped before reading, so they cannot separate numbers: "1 2 3" is one value,
    // 123.
    QTest::newRow("blanks anywhere are dropped") << "  1 2 3" << 123.0;
    QTest::newRow("blank between sign and digits") << "- 5" << -5.0;
    QTest::newRow("blanks inside the exponent") << "1 E - 3" << 0.001;
    QTest::newRow("tabs and line breaks are dropped") << "\t1\r\n.\n5 " << 1.5;
    QTest::newRow("text written with a leading blank") << " .5" << 0.5;
    QTest::newRow("comma stops reading") << "1,5" << 1.0;
    QTest::newRow("second point stops reading") << "1.2.3" << 1.2;
    QTest::newRow("letters after the number are ignored") << "12abc" << 12.0;
    QTest::newRow("junk after the exponent is ignored") << "1E2x" << 100.0;
    // There is no sign of failure: text without a number gives the same 0 as a written zero, so a
    // caller that must tell them apart has to check the text itself.
    QTest::newRow("letters only read as zero") << "abc" << 0.0;
    QTest::newRow("sign only reads as zero") << "+" << 0.0;
    QTest::newRow("empty text reads as zero") << "" << 0.0;
    QTest::newRow("blanks only read as zero") << " \t\n" << 0.0;
    QTest::newRow("point only reads as zero") << "-." << 0.0;
    QTest::newRow("exponent without mantissa reads as zero") << "E5" << 0.0;
    QTest::newRow("doubled sign reads as zero") << "+-5" << 0.0;
    // SignedNumberText writes infinity this way, so infinity does not survive being written and
    // read. That is why textReadsBack has no row for it.
    QTest::newRow("written infinity holds no digits") << " INF" << 0.0;
    QTest::newRow("overflow gives infinity") << "1E999" << kInf;
    QTest::newRow("negative overflow gives minus infinity") << "-1E999" << -kInf;
    // Plain conversion would overflow here, since the text lies more than half a step above the
    // largest double. It must still read back, because it is what SignedNumberText writes for that
    // double.
    QTest::newRow("written largest double reads back although above it")
        << "1.79769313486232E+308" << std::numeric_limits<double>::max();
    // The allowance for the largest double ends before this value, which lies halfway to the next
    // 15-digit number.
    QTest::newRow("beyond 15 digit agreement with the largest double overflows") << "1.797693134862325E308" << kInf;
    QTest::newRow("overflow by the number of digits") << "1" + QString(400, u'0') << kInf;
    // The exponent has 20 digits and fits no int, so it must end as a very large exponent and not
    // wrap around to a small or negative one.
    QTest::newRow("exponent beyond the int range overflows") << "1E+99999999999999999999" << kInf;
    QTest::newRow("underflow gives zero") << "1E-999" << 0.0;
    QTest::newRow("exponent beyond the int range underflows") << "5E-99999999999999999999" << 0.0;
    // The 1 stands at the 401st decimal place, so the value is 1E-401 times 1E400, or 0.1.
    // Overflow can be judged only once the position of the digits and the exponent are combined.
    QTest::newRow("leading fraction zeros offset a large exponent") << "." + QString(400, u'0') + "1E400" << 0.1;
    QTest::newRow("subnormal is read") << "4.9E-324" << std::numeric_limits<double>::denorm_min();
}

void TestNumbers::parse()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    CompareExactly(ParseNumber(text), value);
}

void TestNumbers::textReadsBack_data()
{
    QTest::addColumn<double>("value");

    QTest::newRow("third") << 1.0 / 3.0;
    QTest::newRow("negative two thirds") << -2.0 / 3.0;
    QTest::newRow("pi") << 3.14159265358979323846;
    QTest::newRow("sum with binary noise") << 0.1 + 0.2;
    QTest::newRow("15 digits across the point") << 123456.789012345;
    QTest::newRow("fraction with leading zeros") << -0.000123456789012345;
    QTest::newRow("just below the small exponent switch") << 9.87654321098765e-5;
    // Still in fixed form, with all 15 digits used by the integer part, so the .4 is lost in the
    // text.
    QTest::newRow("just below the large exponent switch") << 987654321098765.4;
    QTest::newRow("at the large exponent switch") << 1e15;
    QTest::newRow("16 digit integer") << 1234567890123456.0;
    // This has 16 digits. Rounding to 15 carries through all the nines and gives 100000.
    QTest::newRow("rounding carries into the next power") << 99999.99999999999;
    QTest::newRow("large with mantissa digits") << 6.02214076e23;
    QTest::newRow("small negative with mantissa digits") << -1.602176634e-19;
    QTest::newRow("three digit exponent") << 1.23456789e-300;
    QTest::newRow("largest double") << std::numeric_limits<double>::max();
    QTest::newRow("smallest normal double") << std::numeric_limits<double>::min();
    QTest::newRow("smallest subnormal") << std::numeric_limits<double>::denorm_min();
    QTest::newRow("lowest double") << std::numeric_limits<double>::lowest();
}

void TestNumbers::textReadsBack()
{
    QFETCH(double, value);
    const QString text = SignedNumberText(value);
    // Many doubles need up to 17 digits to come back bit for bit. A third is written as
    // .333333333333333 and reads back as a neighbouring double, but both agree in their first 15
    // digits.
    QCOMPARE(Digits15(ParseNumber(text)), Digits15(value));
}

void TestNumbers::pointUnderRussianQLocale_data() { AddLocaleRows(); }

void TestNumbers::pointUnderRussianQLocale()
{
    QFETCH(double, value);
    QFETCH(QString, text);

    // A default-constructed QLocale takes the current default. It is set again before the checks,
    // since a failing check returns at once and would leave Russian in force for later tests.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QString written = SignedNumberText(value);
    const double read = ParseNumber(text);
    QLocale::setDefault(saved);

    QCOMPARE(written, text);
    CompareExactly(read, value);
}

void TestNumbers::pointUnderRussianCLocale_data() { AddLocaleRows(); }

void TestNumbers::pointUnderRussianCLocale()
{
    QFETCH(double, value);
    QFETCH(QString, text);

    // setlocale returns a pointer to storage that the next call may overwrite, so the name is
    // copied into a QByteArray.
    const QByteArray saved = std::setlocale(LC_ALL, nullptr);
    // Systems spell the name of the encoding differently, so both are tried. A failed call changes
    // nothing, so skipping needs no restore.
    if (!std::setlocale(LC_ALL, "ru_RU.UTF-8") && !std::setlocale(LC_ALL, "ru_RU.utf8"))
        QSKIP("The Russian C locale is not installed");
    // Has to be read while the Russian locale is active. Without a decimal comma the test would
    // pass and prove nothing, so this is checked as well.
    const bool commaLocale = std::localeconv()->decimal_point == QByteArray(",");
    const QString written = SignedNumberText(value);
    const QString writtenFloat = SignedNumberText(static_cast<float>(value));
    const double read = ParseNumber(text);
    std::setlocale(LC_ALL, saved.constData());

    QVERIFY2(commaLocale, "the Russian C locale should have a decimal comma");
    QCOMPARE(written, text);
    QCOMPARE(writtenFloat, text);
    CompareExactly(read, value);
}

void TestNumbers::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("rounded");

    // The stored double is slightly below 2.675, and rounding the binary value would give 2.67.
    // The half is judged on the decimal digits: 7 is odd, so it goes up to 2.68.
    QTest::newRow("half stored below it still goes up to the even digit") << 2.675 << 2 << 2.68;
    QTest::newRow("half stored below it still goes up from an odd digit") << 1.015 << 2 << 1.02;
    QTest::newRow("half stored above it still goes down to the even digit") << 0.0125 << 3 << 0.012;
    QTest::newRow("exact binary half goes down to the even digit") << 0.125 << 2 << 0.12;
    QTest::newRow("exact binary half goes up to the even digit") << 0.375 << 2 << 0.38;
    QTest::newRow("half at units down to even") << 2.5 << 0 << 2.0;
    QTest::newRow("half at units up to even") << 3.5 << 0 << 4.0;
    QTest::newRow("negative half toward zero to even") << -2.5 << 0 << -2.0;
    QTest::newRow("negative half away from zero to even") << -3.5 << 0 << -4.0;
    // Zero counts as an even digit, so a half just above it goes down.
    QTest::newRow("half below one unit goes to zero") << 0.5 << 0 << 0.0;
    QTest::newRow("half of the first place goes to zero") << 0.005 << 2 << 0.0;
    QTest::newRow("over half of the first place gives one unit") << 0.006 << 2 << 0.01;
    QTest::newRow("far below the place gives zero") << -1e-10 << 3 << 0.0;
    QTest::newRow("more than half rounds away from zero") << -0.1251 << 2 << -0.13;
    QTest::newRow("less than half rounds toward zero") << 2.6749 << 2 << 2.67;
    // The digit before the half is an odd 9, so it goes up, and the carry runs through 9.99 to
    // 10.00.
    QTest::newRow("carry runs through nines") << 9.995 << 2 << 10.0;
    QTest::newRow("carry adds a leading digit") << 999.5 << 0 << 1000.0;
    // The 5 is the 15th and last significant digit and still counts as a half; the 4 before it is
    // even and stays.
    QTest::newRow("half at the fifteenth digit") << 123456789012.345 << 2 << 123456789012.34;
    // A decimals value of -1 rounds to tens: in 25 the tens digit 2 is even and stays, in 35 the 3
    // is odd and becomes 4.
    QTest::newRow("negative decimals round to tens down to even") << 25.0 << -1 << 20.0;
    QTest::newRow("negative decimals round to tens up to even") << 35.0 << -1 << 40.0;
    QTest::newRow("negative decimals round to hundreds") << 1250.0 << -2 << 1200.0;
    // Nothing is left to round at this place, so the same double must come back. A detour through
    // 15 digits would give 0.333333333333333 and fail the exact comparison.
    QTest::newRow("place beyond 15 digits leaves the value") << 1.0 / 3.0 << 20 << 1.0 / 3.0;
    QTest::newRow("value with fewer decimals is unchanged") << 1.25 << 5 << 1.25;
    QTest::newRow("infinity is unchanged") << -kInf << 2 << -kInf;
    QTest::newRow("not a number is unchanged") << kNaN << 2 << kNaN;
}

void TestNumbers::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, rounded);
    CompareExactly(RoundHalfEven(value, decimals), rounded);
}

void TestNumbers::twoRoundingsAtThreeDecimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("halfEven");
    QTest::addColumn<double>("thousandthsUp");

    QTest::newRow("half after an even digit: even keeps, up raises") << 0.0125 << 0.012 << 0.013;
    QTest::newRow("half of the first thousandth: even gives zero") << 0.0005 << 0.0 << 0.001;
    // Measured in thousandths this is -1.5. Half to even picks -2; half up moves toward positive
    // infinity and picks -1.
    QTest::newRow("negative half: even moves away from zero, up toward it") << -0.0015 << -0.002 << -0.001;
    QTest::newRow("minus half a thousandth gives zero either way") << -0.0005 << 0.0 << 0.0;
    QTest::newRow("half after an odd digit agrees") << 0.0135 << 0.014 << 0.014;
    // The two functions look at different things: half-even sees the decimal digits 0.5015 and
    // goes from the odd 1 to 2, while the other sees the stored value just below the half and
    // stays at 0.501.
    QTest::newRow("written half stored below: up sees less than half") << 0.5015 << 0.502 << 0.501;
    QTest::newRow("more than half agrees") << 0.01251 << 0.013 << 0.013;
    QTest::newRow("nothing past the thousandths is unchanged by both") << 2.5 << 2.5 << 2.5;
}

void TestNumbers::twoRoundingsAtThreeDecimals()
{
    QFETCH(double, value);
    QFETCH(double, halfEven);
    QFETCH(double, thousandthsUp);
    CompareExactly(RoundHalfEven(value, 3), halfEven);
    // The formula's product by 0.001 is not the nearest double to the
    // decimal, so this one is compared within rounding noise.
    QCOMPARE(RoundThousandthsUp(value), thousandthsUp);
}

// Nothing tested here needs an application object, so none is created.
QTEST_APPLESS_MAIN(TestNumbers)

#include "tst_numbers.moc"

/*
 * Runs a calculator whose display is a text: digit keys append characters to m_register, and
 * operations parse it, compute and write the result back as text. m_lastKey records what came last
 * and decides whether the next digit starts a new number and whether equals has an operation to
 * carry out. A binary operation waits in m_firstOperand and m_pendingOp until equals. Arithmetic
 * and function results that are not finite are refused with a warning, and the register keeps its
 * text. Keys arrive as direct calls or by control name through press().
 */
#include "calculator/calcengine.h"

#include "base/numbers.h"

#include <cmath>
#include <functional>

namespace tavix::calc {

// Both windows show the same digits for the pi key, since 4 * atan(1) also comes out as
// 3.14159265358979 when written to 15 digits. The trigonometric keys, however, calculate with the
// unrounded setting, so their last digits can differ between the windows.
CalcSettings exerciseWindowSettings() { return {3.14159265358979, LevelPrecision::Single}; }

CalcSettings testingWindowSettings() { return {4 * std::atan(1.0), LevelPrecision::Double}; }

std::optional<CalcSettings> settingsForWindow(const QString& windowName)
{
    if (windowName == QLatin1String("frmUp"))
        return exerciseWindowSettings();
    if (windowName == QLatin1String("frmTst"))
        return testingWindowSettings();
    return std::nullopt;
}

namespace {
const QString kOverflowTitle = QStringLiteral("Переполнение");
const QString kOverflowText = QStringLiteral("Число вне допустимого диапазона!");
const QString kArgumentRange = QStringLiteral("Аргумент вне диапазона (0,1) !");
const QString kLogText = QStringLiteral("Логарифм нуля или отрицательного числа !");
const QString kLogTitle = QStringLiteral("Вычисление логарифма");

const QString kAskDf = QStringLiteral("Введите число степеней свободы распределения");
const QString kAskLevel = QStringLiteral("Введите число, равное половине уровня значимости");
const QString kInputError = QStringLiteral("Ошибка ввода");
const QString kQuantileShown = QStringLiteral("Квантиль распределения = ");

// Plain one-argument functions, because function() and checkedFunction() take function pointers
// and the std versions are overloaded.
double Square(double x) { return x * x; }
double SquareRootOf(double x) { return std::sqrt(x); }
double NaturalLog(double x) { return std::log(x); }
double Exponential(double x) { return std::exp(x); }
double Reciprocal(double x) { return 1 / x; }
double Complement(double x) { return 1 - x; }
double Density(double z) { return NormalDensity(z); }
double Laplace(double z) { return LaplaceKeyValue(z); }
// Conditions for checkedFunction(): true means the argument is refused.
bool Negative(double x) { return x < 0; }
bool NotPositive(double x) { return x <= 0; }
bool Zero(double x) { return x == 0; }
} // namespace

CalcEngine::CalcEngine(const CalcSettings& settings, CalcOutside* outside) : m_settings(settings), m_outside(outside) {}

// An empty register, or one holding only a minus sign, has no digits and reads as 0.
double CalcEngine::registerValue() const { return ParseNumber(m_register); }

// ---------------------------------------------------------------------------------------------
// Helpers

bool CalcEngine::registerFinished() const
{
    // After these keys the register holds a completed value, so enter() clears it before adding a
    // character. After a digit, a point or a clear key, typing continues the text that is there.
    return m_lastKey == code::Eq || m_lastKey == code::Pl || m_lastKey == code::Mi || m_lastKey == code::Mu ||
           m_lastKey == code::De || m_lastKey == code::Fu;
}

void CalcEngine::warn(const QString& title, const QString& text)
{
    if (m_outside)
        m_outside->warning(title, text);
}

void CalcEngine::tellOutOfRange() { warn(kOverflowTitle, kOverflowText); }

// Reads the register for a calculation. A text beyond the range of a double parses as infinity;
// the user is then warned and the caller must stop, although *x has already been set.
bool CalcEngine::readRegister(double* x)
{
    *x = registerValue();
    if (std::isfinite(*x))
        return true;
    tellOutOfRange();
    return false;
}

bool CalcEngine::writeRegister(double result)
{
    // Checked before the assignment, so a refused result leaves the operand on display: exp of
    // 1000 overflows and the register still shows 1000.
    if (!std::isfinite(result)) {
        tellOutOfRange();
        return false;
    }
    m_register = SignedNumberText(result);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Entry

void CalcEngine::enter(QChar c, const QString& key)
{
    if (registerFinished())
        m_register.clear();
    // The text is not checked while it is typed. A second point is simply appended, and "1.5.2"
    // later reads as 1.5 because parsing stops there.
    m_register += c;
    m_lastKey = key;
}

void CalcEngine::digit(int d)
{
    if (d >= 0 && d <= 9)
        enter(QChar(u'0' + d), code::Nu);
}

void CalcEngine::point() { enter(QLatin1Char('.'), code::Pt); }

void CalcEngine::changeSign()
{
    if (!m_register.isEmpty()) {
        double x = 0;
        if (!readRegister(&x) || !writeRegister(-1 * x))
            return;
    } else {
        m_register = QStringLiteral("-");
    }
    m_lastKey = code::Fu;
    m_prompt.clear();
}

void CalcEngine::clearEntry()
{
    // The first operand and the pending operation stay, so the second operand can be typed again:
    // 5 + 3, clear entry, 4, equals gives 9.
    m_register.clear();
    m_lastKey = code::CE;
}

void CalcEngine::clear()
{
    m_firstOperand = 0;
    m_lastKey = code::CA;
    m_register.clear();
    m_memory.clear();
    m_prompt.clear();
    // Abandons a half-finished table dialogue; the next table key asks for the degrees of freedom
    // again.
    m_tableStep = 0;
}

// ---------------------------------------------------------------------------------------------
// Arithmetic

void CalcEngine::operatorKey(const QString& op)
{
    double x = 0;
    if (!readRegister(&x))
        return;
    // The operator calculates nothing yet. The register keeps showing the operand until the next
    // digit replaces it, and pressing another operator straight away just replaces the pending
    // one: 7 + - 2 = gives 5.
    m_firstOperand = x;
    m_lastKey = op;
    m_pendingOp = op;
    m_prompt.clear();
}

void CalcEngine::add() { operatorKey(code::Pl); }
void CalcEngine::subtract() { operatorKey(code::Mi); }
void CalcEngine::multiply() { operatorKey(code::Mu); }
void CalcEngine::divide() { operatorKey(code::De); }

void CalcEngine::equals()
{
    // Directly after a function key there is no second operand to apply: the register stays as it
    // is and the pending operation is dropped.
    if (m_lastKey != code::Fu) {
        double second = 0;
        if (!readRegister(&second))
            return;
        // Stays empty when no operation is pending; the register then keeps its text, and its
        // value becomes the first operand.
        std::optional<double> result;
        if (m_pendingOp == code::Pl) {
            result = m_firstOperand + second;
        } else if (m_pendingOp == code::Mi) {
            result = m_firstOperand - second;
        } else if (m_pendingOp == code::Mu) {
            result = m_firstOperand * second;
        } else if (m_pendingOp == code::De) {
            // Division by zero is caught before the calculation, so the user gets its own message
            // and not the overflow one. The dividend returns to the register, while the pending
            // operation and the last key are left alone.
            if (m_register.isEmpty() || second == 0) {
                warn(QStringLiteral("Операция деления"), QStringLiteral("Деление на ноль!"));
                m_register = SignedNumberText(m_firstOperand);
                return;
            }
            result = m_firstOperand / second;
        }
        if (result && !writeRegister(*result))
            return;
        // The result as written, to 15 digits, goes on as the first operand.
        m_firstOperand = registerValue();
    } else {
        m_pendingOp.clear();
    }
    // The pending operation survives, so a repeated equals applies it again with the result as
    // both operands: 5 + 3 = gives 8, and another equals gives 16.
    m_lastKey = code::Eq;
    m_prompt.clear();
}

// ---------------------------------------------------------------------------------------------
// Memory

void CalcEngine::memoryClear()
{
    m_memory.clear();
    m_prompt.clear();
    m_lastKey = code::Fu;
}

void CalcEngine::memoryRead()
{
    double x = 0;
    if (!readRegister(&x))
        return;
    // The displayed value becomes the first operand before memory replaces it. The last key is
    // left alone, so with 3 in memory, 5 + followed by this key and equals gives 8.
    m_firstOperand = x;
    m_register = m_memory.trimmed();
    m_prompt.clear();
}

void CalcEngine::memoryAdd()
{
    const double memory = ParseNumber(m_memory);
    // memorySwap() copies the register's text without reading it, so memory can hold a number too
    // large for a double. An empty memory counts as 0.
    if (!std::isfinite(memory)) {
        tellOutOfRange();
        return;
    }
    double x = 0;
    if (!readRegister(&x))
        return;
    const double sum = memory + x;
    if (!std::isfinite(sum)) {
        tellOutOfRange();
        return;
    }
    m_memory = SignedNumberText(sum);
    m_prompt.clear();
    m_lastKey = code::Fu;
}

void CalcEngine::memorySwap()
{
    // Exchanges the texts, not the values, so an empty memory leaves the register empty.
    const QString former = m_memory.trimmed();
    m_memory = m_register.trimmed();
    m_register = former;
    m_prompt.clear();
}

// ---------------------------------------------------------------------------------------------
// Functions

void CalcEngine::function(double (*f)(double))
{
    double x = 0;
    // If reading or writing is refused, the last key stays unchanged as well, and the state is as
    // it was before the key.
    if (!readRegister(&x) || !writeRegister(f(x)))
        return;
    m_lastKey = code::Fu;
}

void CalcEngine::checkedFunction(double (*f)(double), bool (*fails)(double), const QString& title, const QString& text)
{
    double x = 0;
    if (!readRegister(&x))
        return;
    if (fails(x)) {
        warn(title, text);
        // A refused argument is written back in the standard number form and, unlike an overflow,
        // still counts as a finished value, so the next digit starts a new number.
        m_register = SignedNumberText(x);
    } else if (!writeRegister(f(x))) {
        return;
    }
    m_lastKey = code::Fu;
}

void CalcEngine::pi()
{
    // Counts as typed input, not as a function result, so equals accepts it as the second operand:
    // 2, multiply, pi, equals gives twice pi.
    m_lastKey = code::Nu;
    m_register = SignedNumberText(m_settings.panelPi);
}

void CalcEngine::square() { function(Square); }

void CalcEngine::squareRoot()
{
    checkedFunction(SquareRootOf, Negative, QStringLiteral("Извлечение квадратного корня"),
                    QStringLiteral("Корень из отрицательного числа !"));
}

void CalcEngine::cubeRoot() { function(CubeRoot); }
void CalcEngine::log2() { checkedFunction(Log2, NotPositive, kLogTitle, kLogText); }
void CalcEngine::ln() { checkedFunction(NaturalLog, NotPositive, kLogTitle, kLogText); }
void CalcEngine::exp() { function(Exponential); }

void CalcEngine::reciprocal()
{
    checkedFunction(Reciprocal, Zero, QStringLiteral("Знаменатель равен нулю"), QStringLiteral("Деление на ноль !"));
}

void CalcEngine::complement() { function(Complement); }

void CalcEngine::trigonometric(Trig which)
{
    double x = 0;
    if (!readRegister(&x))
        return;
    const double pi = m_settings.panelPi;
    double result = 0;
    if (!m_arc) {
        const double angle = m_degrees ? pi * x / 180 : x;
        result = which == Trig::Sine ? std::sin(angle) : which == Trig::Cosine ? std::cos(angle) : std::tan(angle);
    } else {
        // The arc tangent takes any finite value. For the other two, the early return keeps both
        // the register and the arc switch, so the argument can be corrected and the key pressed
        // again.
        if (which != Trig::Tangent && std::fabs(x) > 1) {
            warn(which == Trig::Sine ? QStringLiteral("Вычисление синуса") : QStringLiteral("Вычисление косинуса"),
                 kArgumentRange);
            return;
        }
        double angle = 0;
        if (which == Trig::Tangent)
            angle = std::atan(x);
        else if (which == Trig::Sine)
            angle = x == 1 ? pi / 2 : x == -1 ? -pi / 2 : std::atan(x / std::sqrt(1 - x * x));
        else
            angle = x == 1 ? 0 : x == -1 ? pi : pi / 2 - std::atan(x / std::sqrt(1 - x * x));
        result = m_degrees ? 180 * angle / pi : angle;
    }
    if (!writeRegister(result))
        return;
    m_lastKey = code::Fu;
    // The arc switch serves one successful calculation and then goes off.
    m_arc = false;
}

void CalcEngine::sine() { trigonometric(Trig::Sine); }
void CalcEngine::cosine() { trigonometric(Trig::Cosine); }
void CalcEngine::tangent() { trigonometric(Trig::Tangent); }

void CalcEngine::chooseDegrees() { m_degrees = true; }
void CalcEngine::chooseRadians() { m_degrees = false; }
void CalcEngine::toggleArc() { m_arc = !m_arc; }

void CalcEngine::laplace() { function(Laplace); }
void CalcEngine::density() { function(Density); }

void CalcEngine::quantile()
{
    double p = 0;
    if (!readRegister(&p))
        return;
    if (p != 0.5 && (p >= 1 || p <= 0)) {
        warn(QStringLiteral("Определение квантиля нормального распределения"), kArgumentRange);
        // An argument outside the range is replaced by 0, not kept as in checkedFunction().
        m_register = QStringLiteral(" 0");
    } else if (!writeRegister(QuantileKeyValue(p))) {
        return;
    }
    m_lastKey = code::Fu;
}

// ---------------------------------------------------------------------------------------------
// Table dialogue

void CalcEngine::tableDialogue(Table table)
{
    // One dialogue spread over three key presses: the first asks for the degrees of freedom, the
    // second reads them and asks for the level, the third reads the level and looks up the
    // quantile. Both table keys advance the same counter, and the key used for the third press
    // selects the table.
    ++m_tableStep;
    auto inputError = [this] {
        m_tableStep = 0;
        m_prompt = kInputError;
        m_register.clear();
    };
    if (m_tableStep == 1) {
        m_prompt = kAskDf;
        m_register.clear();
        if (m_outside)
            m_outside->focusRegister();
        return;
    }
    if (m_tableStep == 2) {
        m_tableDf = registerValue();
        m_register.clear();
        if (m_outside)
            m_outside->focusRegister();
        // Larger values use the last row. Limiting comes before rounding, so an infinite entry is
        // also brought into range and the later conversion to int stays valid.
        if (m_tableDf > kTableRows)
            m_tableDf = kTableRows;
        // No row for degrees of freedom that round to 0 or less (an empty register too).
        if (RoundHalfEven(m_tableDf, 0) < 1) {
            inputError();
            return;
        }
        m_prompt = kAskLevel;
        return;
    }
    const double level = registerValue();
    const LevelPrecision precision = m_settings.tableLevel;
    // With single precision the level passes through a float, so 0.05 is kept as about
    // 0.0500000007.
    m_tableLevel = precision == LevelPrecision::Single ? static_cast<double>(static_cast<float>(level)) : level;
    const int column = table == Table::Student ? StudentColumn(level, precision) : ChiSquareColumn(level, precision);
    // Column 0 means that the table has no column for this level; the dialogue then starts over.
    if (column == 0) {
        inputError();
        return;
    }
    m_tableColumn = column;
    // Halves go to the even row: 2.5 degrees of freedom use row 2, and 3.5 use row 4. Step 2 has
    // already ruled out a row below 1.
    const int row = static_cast<int>(RoundHalfEven(m_tableDf, 0));
    const float value = table == Table::Student ? StudentTableValue(row, column) : ChiSquareTableValue(row, column);
    m_prompt = kQuantileShown;
    // The value must stay a float here to select the 7-digit text. As a double, a stored 1.96
    // would appear as 1.96000003814697.
    m_register = SignedNumberText(value);
    m_tableStep = 0;
}

void CalcEngine::student() { tableDialogue(Table::Student); }
void CalcEngine::chiSquare() { tableDialogue(Table::ChiSquare); }

// ---------------------------------------------------------------------------------------------
// Windows' operations

void CalcEngine::resetForNumericTask()
{
    m_register.clear();
    // Marks the empty register as being typed, so equals does not take the branch meant for a
    // function result.
    m_lastKey = code::Nu;
    m_firstOperand = 0;
    m_memory.clear();
}

void CalcEngine::clearAfterAnswer()
{
    m_register.clear();
    m_memory.clear();
}

// ---------------------------------------------------------------------------------------------
// Keys by name

namespace {
using Operation = std::function<void(CalcEngine&)>;

const QList<QPair<QString, Operation>>& operations()
{
    // The one table of key names, built on first use. Digits need a lambda to supply their
    // argument; the other keys bind the method directly. controlNames() returns the names in this
    // order, so moving an entry changes that list too.
    static const QList<QPair<QString, Operation>> list = [] {
        QList<QPair<QString, Operation>> l;
        auto add = [&l](const char* name, Operation op) { l.append({QString::fromLatin1(name), std::move(op)}); };
        // Row 1
        add("optGrad", &CalcEngine::chooseDegrees);
        add("optRad", &CalcEngine::chooseRadians);
        add("chkArc", &CalcEngine::toggleArc);
        add("cmdPi", &CalcEngine::pi);
        // Row 2
        add("N7", [](CalcEngine& e) { e.digit(7); });
        add("N8", [](CalcEngine& e) { e.digit(8); });
        add("N9", [](CalcEngine& e) { e.digit(9); });
        add("Cancel", &CalcEngine::clear);
        add("CancelEntry", &CalcEngine::clearEntry);
        add("cmdSqr", &CalcEngine::square);
        add("cmdSqRoot", &CalcEngine::squareRoot);
        add("cmdSqr3", &CalcEngine::cubeRoot);
        add("cmdLog2", &CalcEngine::log2);
        // Row 3
        add("N4", [](CalcEngine& e) { e.digit(4); });
        add("N5", [](CalcEngine& e) { e.digit(5); });
        add("N6", [](CalcEngine& e) { e.digit(6); });
        add("CPl", &CalcEngine::add);
        add("CMi", &CalcEngine::subtract);
        add("cmdSin", &CalcEngine::sine);
        add("cmdCos", &CalcEngine::cosine);
        add("cmdTan", &CalcEngine::tangent);
        add("cmdStud", &CalcEngine::student);
        // Row 4
        add("N1", [](CalcEngine& e) { e.digit(1); });
        add("N2", [](CalcEngine& e) { e.digit(2); });
        add("N3", [](CalcEngine& e) { e.digit(3); });
        add("Cmu", &CalcEngine::multiply);
        add("CDe", &CalcEngine::divide);
        add("cmdLn", &CalcEngine::ln);
        add("cmdExp", &CalcEngine::exp);
        add("cmdRev", &CalcEngine::reciprocal);
        add("cmdHi2", &CalcEngine::chiSquare);
        // Row 5
        add("cmdMPlus", &CalcEngine::memoryAdd);
        add("cmdTran", &CalcEngine::memorySwap);
        add("cmdMRead", &CalcEngine::memoryRead);
        add("cmdMZero", &CalcEngine::memoryClear);
        add("N0", [](CalcEngine& e) { e.digit(0); });
        add("Dp", &CalcEngine::point);
        add("cmdInv", &CalcEngine::changeSign);
        add("CEq", &CalcEngine::equals);
        add("cmdLaplas", &CalcEngine::laplace);
        add("cmdQuantil", &CalcEngine::quantile);
        add("cmdfz", &CalcEngine::density);
        add("cmdDop", &CalcEngine::complement);
        return l;
    }();
    return list;
}
} // namespace

const QStringList& CalcEngine::controlNames()
{
    static const QStringList names = [] {
        QStringList n;
        for (const auto& entry : operations())
            n << entry.first;
        return n;
    }();
    return names;
}

bool CalcEngine::press(const QString& controlName)
{
    // Names must match exactly, including letter case. True means that the key exists, even if its
    // operation ended in a warning; an unknown name changes nothing.
    for (const auto& entry : operations()) {
        if (entry.first == controlName) {
            entry.second(*this);
            return true;
        }
    }
    return false;
}

} // namespace tavix::calc

// The calculator panel's engine driven key by key, without widgets. Each row presses a sequence
// of keys on a fresh panel of the exercise window (frmUp), of the testing window (frmTst), or
// of both, and checks what the sequence leaves: the register, the memory, the prompt line, the
// codes and operands, the table state, and the message boxes shown, in order. A row that lists
// no box fails when any box is shown.
//
// Keys are written by their control names (CPl, CEq, cmdSin, cmdStud …); a number such as
// 1.96 stands for its digit and point keys; `Memory:TEXT` is the user typing TEXT over the
// memory box; `reset` is the window's reset for a numeric task and `judged` the exercise
// window's emptying after an answer.
// Expectations are `Name=value`: Result, Memory, lblUkaz, LastKey, PendingOp, FirstOperand
// (as SignedNumberText writes it), TableStep, TableDf, TableColumn, TableLevel (12 digits),
// arc, degrees, focus (how often the register was given the focus); `box=TITLE|TEXT` is one
// warning box.

#include "base/numbers.h"
#include "calculator/calcengine.h"

#include <QtTest>

#include <cmath>

using namespace tavix;
using namespace tavix::calc;

namespace {

// Takes the place of the window that would show message boxes and move the focus, so the engine
// can run without widgets. It keeps what the engine asked for, and checkRow compares it after the
// last key of the row.
class Recorder : public CalcOutside {
public:
    // Title and text are joined with a bar because the box= expectations are written that way, so
    // one string comparison covers both parts.
    void warning(const QString& title, const QString& text) override { boxes << title + QLatin1Char('|') + text; }
    // A count, not a flag, because the table dialogue asks for the focus more than once: the rows
    // expect 1 after the first press, 2 after the second and still 2 after the third.
    void focusRegister() override { ++focus; }
    QStringList boxes;
    int focus = 0;
};

// The result is dereferenced without a test, so the window must be one that settingsForWindow
// knows, as frmUp and frmTst are. For a name such as frmR it yields nothing to dereference.
CalcSettings settingsOf(const QString& window) { return *settingsForWindow(window); }

// Presses the keys of `keys` on `engine`; false (with the reason) for a word that is no key.
bool pressAll(CalcEngine& engine, const QString& keys, QString* problem)
{
    // Skipping empty parts keeps every token at least one character long, which the token[0] tests
    // below rely on. It also means that a text typed into the memory cannot contain a blank.
    for (const QString& token : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (token.startsWith(QLatin1String("Memory:"))) {
            // The prefix is seven characters long. The text goes in without a key press, so the
            // last key stays as it was. Followed by cmdMRead, this is how the rows bring a comma
            // or an exponent such as 1E+200 into the register.
            engine.setMemoryText(token.mid(7));
        } else if (token == QLatin1String("reset")) {
            // The two words reset and judged are calls made by the window, not keys of the panel,
            // so they go to their own engine methods and must be recognised before the general
            // press at the end of the chain.
            engine.resetForNumericTask();
        } else if (token == QLatin1String("judged")) {
            engine.clearAfterAnswer();
        } else if (token[0].isDigit() || token[0] == QLatin1Char('.')) {
            // The number is pressed character by character: 1.96 becomes N1, Dp, N9, N6. Nothing
            // checks that it is a proper number, so 1.2.3 reaches the engine with both points. A
            // minus is no part of such a token; the rows press cmdInv after the digits instead.
            for (const QChar c : token) {
                const QString key = c == QLatin1Char('.') ? QStringLiteral("Dp") : QStringLiteral("N") + c;
                // A stray character makes a key name the engine does not know, for example 1x
                // gives Nx, and the row then stops with a message naming the character and its
                // token.
                if (!engine.press(key)) {
                    *problem = QStringLiteral("no key for %1 in %2").arg(c).arg(token);
                    return false;
                }
            }
        } else if (!engine.press(token)) {
            *problem = QStringLiteral("no key named %1").arg(token);
            return false;
        }
    }
    return true;
}

QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// Turns one named piece of state into the text used in the expectations. An unknown name gives
// false, so a misspelt expectation fails its row instead of passing unnoticed. Names are compared
// with the letter case as written: arc, degrees and focus are in small letters.
bool stateValue(const CalcEngine& e, const Recorder& r, const QString& name, QString* out)
{
    // Register, memory and prompt are handed over as the texts they are, with their blanks.
    // Numbers have to be written first: the operand and the degrees of freedom go through
    // SignedNumberText, which puts a blank where a minus would stand, hence FirstOperand= 2 in the
    // rows.
    if (name == QLatin1String("Result"))
        *out = e.registerText();
    else if (name == QLatin1String("Memory"))
        *out = e.memoryText();
    else if (name == QLatin1String("lblUkaz"))
        *out = e.prompt();
    else if (name == QLatin1String("LastKey"))
        *out = e.lastKey();
    else if (name == QLatin1String("PendingOp"))
        *out = e.pendingOp();
    else if (name == QLatin1String("FirstOperand"))
        *out = SignedNumberText(e.firstOperand());
    else if (name == QLatin1String("TableStep"))
        *out = QString::number(e.tableStep());
    else if (name == QLatin1String("TableDf"))
        *out = SignedNumberText(e.tableDf());
    else if (name == QLatin1String("TableColumn"))
        *out = QString::number(e.tableColumn());
    else if (name == QLatin1String("TableLevel"))
        *out = QString::number(e.tableLevel(), 'g', 12);
    else if (name == QLatin1String("arc"))
        *out = boolText(e.arc());
    else if (name == QLatin1String("degrees"))
        *out = boolText(e.degrees());
    else if (name == QLatin1String("focus"))
        *out = QString::number(r.focus);
    else
        return false;
    return true;
}

// Runs the row's keys on a fresh panel of each window the row names ("" is both) and compares.
void checkRow()
{
    // The names and types fetched here must match the columns declared in columns(); Qt Test looks
    // them up by name at run time, so the compiler does not notice a mismatch.
    QFETCH(QString, window);
    QFETCH(QString, keys);
    QFETCH(QStringList, expected);
    const QStringList windows =
        window.isEmpty() ? QStringList{QStringLiteral("frmUp"), QStringLiteral("frmTst")} : QStringList{window};
    // Recorder and engine are built anew for each window, so nothing one window leaves can reach
    // the other. The recorder is declared first and therefore outlives the engine that is given
    // its address.
    for (const QString& w : windows) {
        Recorder recorder;
        CalcEngine engine(settingsOf(w), &recorder);
        QString problem;
        // On failure the macro returns from checkRow, so a failure in frmUp leaves frmTst untried
        // for that row. The comparison messages below name the window for this reason.
        QVERIFY2(pressAll(engine, keys, &problem), qPrintable(problem));
        QStringList boxes;
        for (const QString& item : expected) {
            // The split is at the first equals sign, so a value may contain more of them or be
            // empty. In kQuantileShown the name is lblUkaz and the value keeps its own equals sign
            // and the blank at its end. Result= with nothing after it asks for an empty register.
            const qsizetype eq = item.indexOf(QLatin1Char('='));
            QVERIFY2(eq > 0, qPrintable(QStringLiteral("expectation without =: ") + item));
            const QString name = item.left(eq);
            const QString want = item.mid(eq + 1);
            // Box expectations are only collected here and compared together after the loop. Their
            // order among themselves matters; their place among the other expectations does not.
            if (name == QLatin1String("box")) {
                boxes << want;
                continue;
            }
            QString got;
            QVERIFY2(stateValue(engine, recorder, name, &got), qPrintable(QStringLiteral("unknown state ") + name));
            // The comparison is by exact text, blanks included. That is what separates Result= 3,
            // a number written by the engine or typed after the starting blank, from Result=3,
            // digits that replaced the register.
            QVERIFY2(got == want,
                     qPrintable(QStringLiteral("%1, %2: got «%3», expected «%4»").arg(w, name, got, want)));
        }
        // Comparing whole lists checks number and order at once. In the row that presses equals
        // twice after a division by zero, one box is listed because the second press divides 8 by
        // 8 and shows none.
        QVERIFY2(recorder.boxes == boxes, qPrintable(QStringLiteral("%1: boxes shown «%2», expected «%3»")
                                                         .arg(w, recorder.boxes.join(QStringLiteral(" / ")),
                                                              boxes.join(QStringLiteral(" / ")))));
    }
}

// Shared by the data functions of the row tests. It has to run before the first newRow of each,
// since Qt Test needs the columns before it accepts data for them.
void columns()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("expected");
}

const QString both;
const QString up = QStringLiteral("frmUp");
const QString tst = QStringLiteral("frmTst");

// These constants include the name before the equals sign, so they can stand in an expectation
// list as they are. The texts must match to the character: this one has no blank before the
// exclamation mark, while the reciprocal's message has one.
const QString kDivisionBox = QStringLiteral("box=Операция деления|Деление на ноль!");
const QString kOverflowBox = QStringLiteral("box=Переполнение|Число вне допустимого диапазона!");
const QString kLogBox = QStringLiteral("box=Вычисление логарифма|Логарифм нуля или отрицательного числа !");
const QString kQuantileBox =
    QStringLiteral("box=Определение квантиля нормального распределения|Аргумент вне диапазона (0,1) !");
const QString kAskDf = QStringLiteral("lblUkaz=Введите число степеней свободы распределения");
const QString kAskLevel = QStringLiteral("lblUkaz=Введите число, равное половине уровня значимости");
const QString kInputError = QStringLiteral("lblUkaz=Ошибка ввода");
// The value ends in a blank after its second equals sign, and that blank is compared too. The
// quantile itself is not in the prompt; it goes to the register.
const QString kQuantileShown = QStringLiteral("lblUkaz=Квантиль распределения = ");

// A number of 400 digits: beyond the range of a double when read.
QString hugeEntry() { return QStringLiteral("1") + QString(399, QLatin1Char('0')); }

} // namespace

// Qt Test calls the private slots through the meta-object and feeds a slot from the function of
// the same name ending in _data. A new group of rows needs both declarations here, with checkRow
// as the body of the test slot.
class TestCalcEngine : public QObject {
    Q_OBJECT

private slots:
    void startState();
    void settingsOfTheWindows();

    void entry_data();
    // The check is the whole body on purpose: a failing macro returns only from checkRow, so
    // anything written after the call would still run on a failed row.
    void entry() { checkRow(); }
    void arithmetic_data();
    void arithmetic() { checkRow(); }
    void division_data();
    void division() { checkRow(); }
    void memory_data();
    void memory() { checkRow(); }
    void promptLine_data();
    void promptLine() { checkRow(); }
    void windowOperations_data();
    void windowOperations() { checkRow(); }
    void elementary_data();
    void elementary() { checkRow(); }
    void trigonometry_data();
    void trigonometry() { checkRow(); }
    void normal_data();
    void normal() { checkRow(); }
    void tableDialogue_data();
    void tableDialogue() { checkRow(); }
    void tableLevels_data();
    void tableLevels() { checkRow(); }
    void outOfRange_data();
    void outOfRange() { checkRow(); }
};

// Pins the state that the rows take for granted, since each of them begins on a fresh engine.
void TestCalcEngine::startState()
{
    for (const QString& w : {up, tst}) {
        const CalcEngine e(settingsOf(w));
        // The register starts with one blank, not empty. The rows depend on it: digits typed first
        // are appended to it and give the text " 93", and a function key reads the blank as zero.
        QCOMPARE(e.registerText(), QStringLiteral(" "));
        QCOMPARE(e.memoryText(), QStringLiteral(" "));
        QCOMPARE(e.prompt(), QString());
        QCOMPARE(e.lastKey(), QString());
        QCOMPARE(e.pendingOp(), QString());
        QCOMPARE(e.firstOperand(), 0.0);
        QCOMPARE(e.tableStep(), 0);
        QCOMPARE(e.tableColumn(), 0);
        // Degrees on and arc off are the reason why 30 cmdSin gives .5 without any switch being
        // pressed first.
        QVERIFY(e.degrees());
        QVERIFY(!e.arc());
    }
}

// The two windows differ in their pi and in the precision of the table level; the rows limited to
// one window exist because of these two differences.
void TestCalcEngine::settingsOfTheWindows()
{
    // The comparison uses == on purpose. QCOMPARE on doubles allows a relative difference of about
    // 1E-12, and the two values of pi differ by only about 3E-15, so it would accept either one
    // for either window.
    QVERIFY(settingsForWindow(up)->panelPi == 3.14159265358979);
    QVERIFY(settingsForWindow(up)->tableLevel == LevelPrecision::Single);
    QVERIFY(settingsForWindow(tst)->panelPi == 4 * std::atan(1.0));
    QVERIFY(settingsForWindow(tst)->tableLevel == LevelPrecision::Double);
    // A window without a calculator setting must give an empty result, which settingsOf relies on
    // never meeting.
    QVERIFY(!settingsForWindow(QStringLiteral("frmR")));
}

// How a digit meets the register is decided by the last key's code. After Nu, Pt or no key at all
// it is appended; after an operator, equals, CE or a function key (Fu) it replaces the whole text,
// the leading blank included.
void TestCalcEngine::entry_data()
{
    columns();
    QTest::newRow("digits append to the starting blank") << both << "9 3" << QStringList{"Result= 93", "LastKey=Nu"};
    QTest::newRow("the point sets its own code") << both << "1." << QStringList{"Result= 1.", "LastKey=Pt"};
    // The register keeps all that was typed, but reading stops at the second point: 1.2.3 counts
    // as 1.2, and 1.2 + 1 gives 2.2.
    QTest::newRow("a second point is taken as typed and reads as the first number")
        << both << "1.2.3 CPl 1 CEq" << QStringList{"Result= 2.2"};
    // The operator stores the operand and leaves the text alone. The replacement happens at the
    // next digit, so the user goes on seeing the first number.
    QTest::newRow("an operator keeps the register until a digit") << both << "9 CPl" << QStringList{"Result= 9"};
    QTest::newRow("a digit after an operator starts a new number") << both << "9 CPl 3" << QStringList{"Result=3"};
    QTest::newRow("a digit after equals starts a new number") << both << "9 CEq 3" << QStringList{"Result=3"};
    QTest::newRow("CE empties the register, a digit then stands alone")
        << both << "9 CancelEntry 3" << QStringList{"Result=3", "LastKey=Nu"};
    // CE touches the register and the last key only. The addition begun with 2 can be finished
    // with a new second number.
    QTest::newRow("CE sets its code and keeps operand and operation")
        << both << "2 CPl 9 CancelEntry" << QStringList{"Result=", "LastKey=CE", "PendingOp=Pl", "FirstOperand= 2"};
    QTest::newRow("sign key negates the register") << both << "5 cmdInv" << QStringList{"Result=-5", "LastKey=Fu"};
    QTest::newRow("sign key twice gives the number back") << both << "5 cmdInv cmdInv" << QStringList{"Result= 5"};
    // An empty register and the starting blank are treated differently: the empty text becomes a
    // lone minus, while the blank is read as the number 0 and written as " 0". The minus is not
    // the beginning of an entry, because the code is then Fu and the next digit replaces it.
    QTest::newRow("sign key on an empty register shows a lone minus")
        << both << "CancelEntry cmdInv" << QStringList{"Result=-", "LastKey=Fu"};
    QTest::newRow("a digit replaces the lone minus") << both << "CancelEntry cmdInv 7" << QStringList{"Result=7"};
    QTest::newRow("sign key on the starting blank reads it as zero") << both << "cmdInv" << QStringList{"Result= 0"};
    // The row first gives a value to all that C has to clear: memory 4, operand 2, register,
    // prompt and table step 1. The operation is the exception and stays Pl, and the next row shows
    // what that leads to.
    QTest::newRow("C clears register, memory, operand and table step but not the operation")
        << both << "4 cmdMPlus 2 CPl 7 cmdStud Cancel"
        << QStringList{"Result=",      "Memory=",     "FirstOperand= 0", "LastKey=CA",
                       "PendingOp=Pl", "TableStep=0", "lblUkaz="};
    QTest::newRow("C keeps the pending addition: 2 + C 5 = gives 0 + 5")
        << both << "2 CPl Cancel 5 CEq" << QStringList{"Result= 5"};
}

void TestCalcEngine::arithmetic_data()
{
    columns();
    // An operator never works out the one before it; it takes the register as the new first
    // operand. In 2 + 3 + 4 the second plus replaces 2 by 3, so equals gives 3 + 4 = 7, and this
    // result becomes the first operand in turn.
    QTest::newRow("operations do not chain: the second operator drops the first")
        << both << "2 CPl 3 CPl 4 CEq" << QStringList{"Result= 7", "FirstOperand= 7", "LastKey=Eq"};
    // Equals stores its result as first operand and keeps the operation. After 2 + 3 = both
    // operand and register hold 5, so the next equals gives 5 + 5 = 10. In the subtraction below,
    // 10 - 3 = 7 is followed by 7 - 7 = 0 in the same way.
    QTest::newRow("repeated equals adds the register to the result")
        << both << "2 CPl 3 CEq CEq" << QStringList{"Result= 10", "PendingOp=Pl"};
    QTest::newRow("repeated equals takes the result as both operands: 7 - 7")
        << both << "10 CMi 3 CEq CEq" << QStringList{"Result= 0"};
    QTest::newRow("a negative difference") << both << "3 CMi 5 CEq" << QStringList{"Result=-2"};
    QTest::newRow("multiplication") << both << "2.5 Cmu 4 CEq" << QStringList{"Result= 10"};
    QTest::newRow("a quotient below one has no zero before the point")
        << both << "1 CDe 4 CEq" << QStringList{"Result= .25"};
    QTest::newRow("a quotient is written to 15 digits")
        << both << "2 CDe 3 CEq" << QStringList{"Result= .666666666666667"};
    // The register's text is the value that goes on. 1 / 3 is written as .333333333333333, and
    // three times that is .999999999999999; a quotient kept in full behind the text would give 1.
    QTest::newRow("the written result goes on, not the exact quotient")
        << both << "1 CDe 3 CEq Cmu 3 CEq" << QStringList{"Result= .999999999999999"};
    QTest::newRow("equals with nothing pending keeps the register and takes it as operand")
        << both << "7 CEq" << QStringList{"Result= 7", "FirstOperand= 7", "LastKey=Eq", "PendingOp="};
    QTest::newRow("an operand may come from the starting blank") << both << "CPl 5 CEq" << QStringList{"Result= 5"};
    // Equals looks at the last key: after a function key (Fu) it does not calculate but drops the
    // pending operation and keeps the register. Hence 3, the root of 9, and not 2 + 3. The operand
    // stays 2 until the further equals in the next row takes the register.
    QTest::newRow("equals after a function key keeps its result and drops the operation")
        << both << "2 CPl 9 cmdSqRoot CEq" << QStringList{"Result= 3", "PendingOp=", "FirstOperand= 2"};
    QTest::newRow("a further equals then only takes the register as operand")
        << both << "2 CPl 9 cmdSqRoot CEq CEq" << QStringList{"Result= 3", "FirstOperand= 3", "PendingOp="};
    QTest::newRow("x squared then equals drops the pending addition")
        << both << "2 CPl 3 cmdSqr CEq" << QStringList{"Result= 9", "PendingOp="};
    QTest::newRow("the sign key counts as a function key for equals")
        << both << "2 CPl 3 cmdInv CEq" << QStringList{"Result=-3", "PendingOp="};
    // MC sets the code Fu although it does not change the register, so equals drops the addition
    // here too. The missing blank in Result=3 shows that the typed text was not rewritten.
    QTest::newRow("MC counts as a function key for equals")
        << both << "2 CPl 3 cmdMZero CEq" << QStringList{"Result=3", "PendingOp="};
}

void TestCalcEngine::division_data()
{
    columns();
    // The last key stays Nu, from the digit 0, and does not become Eq. This is why, in the next
    // row, a 5 is appended to the restored 8 and gives 85.
    QTest::newRow("division by zero: message, the first operand again, the state kept")
        << both << "8 CDe 0 CEq"
        << QStringList{"Result= 8", "PendingOp=De", "LastKey=Nu", "FirstOperand= 8", kDivisionBox};
    QTest::newRow("after the message a digit is appended to the first operand")
        << both << "8 CDe 0 CEq 5" << QStringList{"Result= 85", kDivisionBox};
    // CE is needed before the new divisor, because without it the digit would be appended. The
    // pending division and the operand 8 are still there, so 8 / 2 gives 4.
    QTest::newRow("after the message CE and a new divisor divide")
        << both << "8 CDe 0 CEq CancelEntry 2 CEq" << QStringList{"Result= 4", kDivisionBox};
    QTest::newRow("an empty divisor is division by zero")
        << both << "8 CDe CancelEntry CEq" << QStringList{"Result= 8", "LastKey=CE", kDivisionBox};
    QTest::newRow("a lone point reads as zero") << both << "8 CDe . CEq" << QStringList{"Result= 8", kDivisionBox};
    // The message has put the first operand back in the register, so the second equals divides 8
    // by 8. The result is 1 and no second box appears.
    QTest::newRow("the pending division survives the message for a repeated attempt")
        << both << "8 CDe 0 CEq CEq" << QStringList{"Result= 1", kDivisionBox};
}

void TestCalcEngine::memory_data()
{
    columns();
    QTest::newRow("MC empties the memory and finishes the entry")
        << both << "5 cmdMZero 3" << QStringList{"Memory=", "Result=3"};
    // The memory also starts as one blank, and M+ reads it as zero: 0 + 5 is written as " 5".
    QTest::newRow("M+ on the starting blank memory") << both << "5 cmdMPlus" << QStringList{"Memory= 5", "LastKey=Fu"};
    // M+ rewrites the memory but not the register: Memory= 7 has the blank of a written number,
    // Result=2 is still the digit as typed.
    QTest::newRow("M+ adds the register to the memory")
        << both << "5 cmdMPlus 2 cmdMPlus" << QStringList{"Memory= 7", "Result=2"};
    QTest::newRow("M+ finishes the entry") << both << "5 cmdMPlus 3" << QStringList{"Result=3"};
    QTest::newRow("MR puts the memory in the register without its blanks")
        << both << "4 cmdMPlus CancelEntry cmdMRead" << QStringList{"Result=4", "Memory= 4"};
    // MR stores the register as first operand before it overwrites it, so the 2 of the pending
    // addition is lost. Equals then gives 3 + 4 = 7, as the next row shows, and not 2 + 4 = 6.
    QTest::newRow("MR takes the register as first operand before replacing it")
        << both << "Memory:4 2 CPl 3 cmdMRead" << QStringList{"FirstOperand= 3", "Result=4", "PendingOp=Pl"};
    QTest::newRow("so equals after MR adds the memory to the register's number")
        << both << "Memory:4 2 CPl 3 cmdMRead CEq" << QStringList{"Result= 7"};
    // The code is still Nu from the typed 5, so the 1 is appended to the recalled 4 and gives 41.
    // After M+ or MC, which set Fu, a digit would start a new number.
    QTest::newRow("MR leaves the last key: a digit is appended to the memory's text")
        << both << "Memory:4 5 cmdMRead 1" << QStringList{"Result=41", "LastKey=Nu"};
    // Only the point separates decimals when a text is read, so 1,5 counts as 1. M+ writes the sum
    // back and the comma is gone; MR in the next row copies the text and keeps it.
    QTest::newRow("a comma typed into the memory: M+ reads the digits before it")
        << both << "Memory:1,5 cmdMPlus" << QStringList{"Memory= 1"};
    QTest::newRow("a comma typed into the memory: MR shows the text, which reads as 1")
        << both << "Memory:1,5 cmdMRead" << QStringList{"Result=1,5"};
    QTest::newRow("the register with a comma adds as 1")
        << both << "Memory:1,5 cmdMRead CPl 1 CEq" << QStringList{"Result= 2"};
    // M+ wrote the memory as " 7"; the swap removes the blank on the way, so both sides end as
    // bare digits.
    QTest::newRow("M<->x swaps both texts without their blanks")
        << both << "7 cmdMPlus 3 cmdTran" << QStringList{"Memory=3", "Result=7"};
    QTest::newRow("M<->x leaves the last key: a digit is appended")
        << both << "7 cmdMPlus CancelEntry 3 cmdTran 1" << QStringList{"Result=71", "LastKey=Nu"};
    QTest::newRow("M<->x keeps operand and operation")
        << both << "2 CPl 3 cmdTran" << QStringList{"FirstOperand= 2", "PendingOp=Pl"};
}

void TestCalcEngine::promptLine_data()
{
    // The Student key's first step writes the prompt; the key after it clears it or not.
    columns();
    // The rows list the prompt alone, because they are about the prompt alone. Clearing it does
    // not end the table dialogue: after cmdStud 3 cmdInv a further cmdStud still takes the
    // register as degrees of freedom, as a row of the dialogue group shows.
    const QStringList cleared{"lblUkaz="};
    const QStringList kept{kAskDf};
    QTest::newRow("the sign key clears the prompt") << both << "cmdStud cmdInv" << cleared;
    QTest::newRow("C clears the prompt") << both << "cmdStud Cancel" << cleared;
    QTest::newRow("an operator clears the prompt") << both << "cmdStud Cmu" << cleared;
    QTest::newRow("equals clears the prompt") << both << "cmdStud CEq" << cleared;
    QTest::newRow("MC clears the prompt") << both << "cmdStud cmdMZero" << cleared;
    QTest::newRow("MR clears the prompt") << both << "cmdStud cmdMRead" << cleared;
    QTest::newRow("M+ clears the prompt") << both << "cmdStud cmdMPlus" << cleared;
    QTest::newRow("M<->x clears the prompt") << both << "cmdStud cmdTran" << cleared;
    // CE and the digit keys belong to correcting and typing the number asked for, so the question
    // stays visible while the user does that. The keys in the rows above clear it.
    QTest::newRow("CE keeps the prompt") << both << "cmdStud CancelEntry" << kept;
    QTest::newRow("digits and point keep the prompt") << both << "cmdStud 1.5" << kept;
    QTest::newRow("elementary functions keep the prompt") << both << "cmdStud 4 cmdSqRoot cmdSin" << kept;
    QTest::newRow("normal keys keep the prompt") << both << "cmdStud cmdLaplas cmdfz" << kept;
    QTest::newRow("the pi key keeps the prompt") << both << "cmdStud cmdPi" << kept;
}

void TestCalcEngine::windowOperations_data()
{
    columns();
    // The reset sets the operand to 0 but leaves the operation, the prompt and the table step. A
    // dialogue begun before the reset therefore goes on at its second step.
    QTest::newRow("reset for a numeric task empties both boxes and keeps operation, prompt and step")
        << both << "2 CPl 4 cmdMPlus cmdStud reset"
        << QStringList{"Result=", "Memory=", "LastKey=Nu", "FirstOperand= 0", "PendingOp=Pl", kAskDf, "TableStep=1"};
    QTest::newRow("after the reset a digit is appended to the empty register")
        << both << "7 CEq reset 5" << QStringList{"Result=5"};
    // The plus outlives the reset while its operand does not: 0 + 4 gives 4. After judged, two
    // rows further on, the operand 2 is kept as well, and the same keys give 2 + 4 = 6.
    QTest::newRow("after the reset the pending operation still adds to 0")
        << both << "2 CPl 3 reset 4 CEq" << QStringList{"Result= 4"};
    QTest::newRow("after an answer both texts are emptied, nothing else")
        << both << "2 CPl 3 judged"
        << QStringList{"Result=", "Memory=", "LastKey=Nu", "PendingOp=Pl", "FirstOperand= 2"};
    QTest::newRow("an entry after the answer goes on with the pending operation")
        << both << "2 CPl 3 judged 4 CEq" << QStringList{"Result= 6"};
}

void TestCalcEngine::elementary_data()
{
    columns();
    const QString rootBox = QStringLiteral("box=Извлечение квадратного корня|Корень из отрицательного числа !");
    QTest::newRow("square") << both << "1.5 cmdSqr" << QStringList{"Result= 2.25", "LastKey=Fu"};
    // The root is 1.41421356237310 to 15 digits; the zero at the end is dropped when the number is
    // written, so the text has one digit less than one might expect.
    QTest::newRow("square root") << both << "2 cmdSqRoot" << QStringList{"Result= 1.4142135623731"};
    // After the message the argument is written back and the code becomes Fu, so the next digit
    // starts a new number. Division by zero differs: it leaves the last key alone and a digit is
    // appended.
    QTest::newRow("root of a negative number: message, the argument rewritten")
        << both << "4 cmdInv cmdSqRoot" << QStringList{"Result=-4", "LastKey=Fu", rootBox};
    QTest::newRow("the rewritten argument counts as finished")
        << both << "4 cmdInv cmdSqRoot 2" << QStringList{"Result=2", rootBox};
    // The exponent is .333333333, not a third. The gap of about 3.3E-10 times ln 8 lowers the
    // result by about 1.4E-9, giving 1.99999999861371. A true cube root in the engine would break
    // this row and the one below it.
    QTest::newRow("cube root uses nine threes") << both << "8 cmdSqr3" << QStringList{"Result= 1.99999999861371"};
    QTest::newRow("cube root keeps the sign") << both << "8 cmdInv cmdSqr3" << QStringList{"Result=-1.99999999861371"};
    QTest::newRow("cube root of zero is zero") << both << "0 cmdSqr3" << QStringList{"Result= 0"};
    QTest::newRow("natural logarithm") << both << "10 cmdLn" << QStringList{"Result= 2.30258509299405"};
    QTest::newRow("logarithm of zero: message, then 0") << both << "0 cmdLn" << QStringList{"Result= 0", kLogBox};
    QTest::newRow("an empty register reads as zero for ln")
        << both << "CancelEntry cmdLn" << QStringList{"Result= 0", kLogBox};
    QTest::newRow("binary logarithm") << both << "8 cmdLog2" << QStringList{"Result= 3"};
    QTest::newRow("binary logarithm of a negative number")
        << both << "2 cmdInv cmdLog2" << QStringList{"Result=-2", kLogBox};
    QTest::newRow("exponential") << both << "1 cmdExp" << QStringList{"Result= 2.71828182845905"};
    QTest::newRow("exponential of the starting blank is 1") << both << "cmdExp" << QStringList{"Result= 1"};
    QTest::newRow("reciprocal") << both << "4 cmdRev" << QStringList{"Result= .25"};
    QTest::newRow("reciprocal of zero has its own message with a blank before !")
        << both << "0 cmdRev" << QStringList{"Result= 0", "box=Знаменатель равен нулю|Деление на ноль !"};
    QTest::newRow("one minus x") << both << ".25 cmdDop" << QStringList{"Result= .75"};
    // The text reads as 1.2, and 1 - 1.2 gives -.2. The difference is not exact in a double;
    // writing it to 15 digits hides that.
    QTest::newRow("a register with two points is rewritten as the number it reads as")
        << both << "1.2.3 cmdDop" << QStringList{"Result=-.2"};
    QTest::newRow("function keys leave operand, operation, memory and prompt")
        << both << "4 cmdMPlus 2 CPl 9 cmdSqRoot"
        << QStringList{"FirstOperand= 2", "PendingOp=Pl", "Memory= 4", "Result= 3", "lblUkaz="};
    QTest::newRow("pi replaces the entry") << both << "3 cmdPi" << QStringList{"Result= 3.14159265358979"};
    // The pi key sets the code of a digit, Nu, not that of a function key. A 2 pressed after it
    // extends the 15 digits, and equals after it still carries out the pending operation, as the
    // next row needs.
    QTest::newRow("pi is an entry: a digit is appended")
        << both << "3 cmdPi 2" << QStringList{"Result= 3.141592653589792", "LastKey=Nu"};
    // Twice the 15 digits of the register is 6.28318530717958. With pi in full the last digit
    // would be 9, so the row also shows that the window's own panelPi does not enter here.
    QTest::newRow("pi goes on as its 15 digits in the register, alike in both windows")
        << both << "2 Cmu cmdPi CEq" << QStringList{"Result= 6.28318530717958"};
}

void TestCalcEngine::trigonometry_data()
{
    columns();
    const QString sineBox = QStringLiteral("box=Вычисление синуса|Аргумент вне диапазона (0,1) !");
    const QString cosineBox = QStringLiteral("box=Вычисление косинуса|Аргумент вне диапазона (0,1) !");
    QTest::newRow("sine of 30 degrees") << both << "30 cmdSin" << QStringList{"Result= .5", "LastKey=Fu"};
    // From here the rows come in pairs where the two values of pi show. The exercise window's pi
    // is short by about 3.23E-15, and the sine of 180 degrees is just that gap; with the full
    // double only its rounding of about 1.2E-16 remains.
    QTest::newRow("sine of 180 degrees with the exercise window's pi")
        << up << "180 cmdSin" << QStringList{"Result= 3.23108914886517E-15"};
    QTest::newRow("sine of 180 degrees with the testing window's pi")
        << tst << "180 cmdSin" << QStringList{"Result= 1.22464679914735E-16"};
    QTest::newRow("tangent of 45 degrees with the exercise window's pi")
        << up << "45 cmdTan" << QStringList{"Result= .999999999999998"};
    QTest::newRow("tangent of 45 degrees with the testing window's pi")
        << tst << "45 cmdTan" << QStringList{"Result= 1"};
    QTest::newRow("cosine of 60 degrees with the exercise window's pi")
        << up << "60 cmdCos" << QStringList{"Result= .500000000000001"};
    QTest::newRow("cosine of 60 degrees with the testing window's pi")
        << tst << "60 cmdCos" << QStringList{"Result= .5"};
    // Neither pi hits a right angle exactly, so the cosine is tiny but not zero and the tangent
    // comes out as a huge finite number. That is why no box is expected. Half the gap of 3.23E-15
    // gives about 6.19E+14 in the exercise window.
    QTest::newRow("tangent of 90 degrees has no check: exercise window")
        << up << "90 cmdTan" << QStringList{"Result= 618986325617924"};
    QTest::newRow("tangent of 90 degrees has no check: testing window")
        << tst << "90 cmdTan" << QStringList{"Result= 1.63312393531954E+16"};
    QTest::newRow("radians take the register as it is")
        << both << "optRad 1 cmdSin" << QStringList{"Result= .841470984807897", "degrees=false"};
    QTest::newRow("degrees again after radians")
        << both << "optRad optGrad 30 cmdSin" << QStringList{"Result= .5", "degrees=true"};
    // The arc switch is used up by a successful trigonometric key. A row pressing cmdSin twice
    // confirms it: the first gives arcsine 1 = 90, the second the plain sine of 90 degrees = 1.
    QTest::newRow("arcsine of 1 is 90 degrees and turns arc off")
        << both << "1 chkArc cmdSin" << QStringList{"Result= 90", "arc=false", "LastKey=Fu"};
    QTest::newRow("arcsine of -1 is -90 degrees") << both << "1 cmdInv chkArc cmdSin" << QStringList{"Result=-90"};
    QTest::newRow("arcsine of .5 is 30 degrees") << both << ".5 chkArc cmdSin" << QStringList{"Result= 30"};
    // A rejected argument changes nothing, not even the switch, so the user can correct the number
    // and press the same key again.
    QTest::newRow("arcsine of 2: message, register, code and arc kept")
        << both << "2 chkArc cmdSin" << QStringList{"Result= 2", "arc=true", "LastKey=Nu", sineBox};
    QTest::newRow("arccosine of 1 is 0 degrees") << both << "1 chkArc cmdCos" << QStringList{"Result= 0"};
    QTest::newRow("arccosine of -1 is 180 degrees") << both << "1 cmdInv chkArc cmdCos" << QStringList{"Result= 180"};
    QTest::newRow("arccosine out of range has its own title")
        << both << "1.5 cmdInv chkArc cmdCos" << QStringList{"Result=-1.5", "arc=true", cosineBox};
    // The factor from radians to degrees contains the window's pi, and the smaller pi makes the
    // angle larger in the 15th digit: 63.4349488229221 against 63.4349488229220, whose final zero
    // is dropped.
    QTest::newRow("arctangent has no range: exercise window")
        << up << "2 chkArc cmdTan" << QStringList{"Result= 63.4349488229221", "arc=false"};
    QTest::newRow("arctangent has no range: testing window")
        << tst << "2 chkArc cmdTan" << QStringList{"Result= 63.434948822922"};
    QTest::newRow("arcsine in radians is half of pi")
        << both << "optRad 1 chkArc cmdSin" << QStringList{"Result= 1.5707963267949"};
    QTest::newRow("arc applies to the next trigonometric key only")
        << both << "1 chkArc cmdSin cmdSin" << QStringList{"Result= 1"};
    // The exponential turns 1 into about 2.718, and the distribution function there is .997.
    // Neither key looks at the switch or turns it off.
    QTest::newRow("other function keys leave the arc switch on")
        << both << "1 chkArc cmdExp cmdLaplas" << QStringList{"arc=true", "Result= .997"};
    QTest::newRow("clicking arc twice turns it off")
        << both << "chkArc chkArc 30 cmdSin" << QStringList{"Result= .5", "arc=false"};
}

void TestCalcEngine::normal_data()
{
    columns();
    // The distribution function is rounded to three decimals: .8413 becomes .841 and .1587 becomes
    // .159. Zeros at the end are dropped, so .950 appears as .95.
    QTest::newRow("Laplace at 0") << both << "0 cmdLaplas" << QStringList{"Result= .5", "LastKey=Fu"};
    QTest::newRow("Laplace at 1") << both << "1 cmdLaplas" << QStringList{"Result= .841"};
    QTest::newRow("Laplace at -1") << both << "1 cmdInv cmdLaplas" << QStringList{"Result= .159"};
    QTest::newRow("Laplace at 1.96") << both << "1.96 cmdLaplas" << QStringList{"Result= .975"};
    QTest::newRow("Laplace at 1.645 rounds half up") << both << "1.645 cmdLaplas" << QStringList{"Result= .95"};
    QTest::newRow("Laplace at 40 is 1") << both << "40 cmdLaplas" << QStringList{"Result= 1"};
    QTest::newRow("Laplace at -40 is 0") << both << "40 cmdInv cmdLaplas" << QStringList{"Result= 0"};
    // The density at -1000 would be e to the -500000, which a double can only hold as 0. The key
    // must still give 0 and neither a message nor something that is no number.
    QTest::newRow("Laplace far beyond the density's underflow")
        << both << "1000 cmdInv cmdLaplas" << QStringList{"Result= 0"};
    QTest::newRow("Laplace of an empty register") << both << "CancelEntry cmdLaplas" << QStringList{"Result= .5"};
    // Unlike the distribution function, the density is written to 15 digits. The expected figures
    // here and at 1 are the panel's own and agree with the exact density to eleven digits, so do
    // not replace them by values from another source.
    QTest::newRow("density at 0") << both << "0 cmdfz" << QStringList{"Result= .398942280400785"};
    QTest::newRow("density at 1") << both << "1 cmdfz" << QStringList{"Result= .24197072451875"};
    QTest::newRow("density of an empty register")
        << both << "CancelEntry cmdfz" << QStringList{"Result= .398942280400785"};
    QTest::newRow("density far out is 0") << both << "40 cmdfz" << QStringList{"Result= 0"};
    QTest::newRow("quantile of .975") << both << ".975 cmdQuantil" << QStringList{"Result= 1.96", "LastKey=Fu"};
    QTest::newRow("quantile of .05") << both << ".05 cmdQuantil" << QStringList{"Result=-1.645"};
    QTest::newRow("quantile of .95") << both << ".95 cmdQuantil" << QStringList{"Result= 1.645"};
    QTest::newRow("quantile of .99") << both << ".99 cmdQuantil" << QStringList{"Result= 2.327"};
    QTest::newRow("quantile of .995") << both << ".995 cmdQuantil" << QStringList{"Result= 2.576"};
    QTest::newRow("quantile of .5 is 0") << both << ".5 cmdQuantil" << QStringList{"Result= 0"};
    // The ends 0 and 1 are outside the range, as both quantiles are infinite. The key shows the
    // box, writes 0 and sets Fu, so a following digit starts a new number.
    QTest::newRow("quantile of 1: range message, then 0")
        << both << "1 cmdQuantil" << QStringList{"Result= 0", "LastKey=Fu", kQuantileBox};
    QTest::newRow("quantile of 0: range message") << both << "0 cmdQuantil" << QStringList{"Result= 0", kQuantileBox};
    QTest::newRow("quantile of -.3: range message")
        << both << ".3 cmdInv cmdQuantil" << QStringList{"Result= 0", kQuantileBox};
    QTest::newRow("quantile of an empty register: range message")
        << both << "CancelEntry cmdQuantil" << QStringList{"Result= 0", kQuantileBox};
    QTest::newRow("after the range message the register counts as finished")
        << both << "1 cmdQuantil 5" << QStringList{"Result=5", kQuantileBox};
    // 1E-200 squared is 1E-400, below the smallest double, so a method that squares the level
    // would meet 0. The level has to come through the memory, as the panel's digit keys give no
    // exponent.
    QTest::newRow("quantile of a level so small that its square is no double")
        << both << "Memory:1E-200 cmdMRead cmdQuantil" << QStringList{"Result=-30.206"};
    QTest::newRow("Laplace then equals drops the pending addition")
        << both << "2 CPl .5 cmdLaplas CEq" << QStringList{"Result= .691", "PendingOp="};
    QTest::newRow("the normal keys ignore the angle unit and the arc switch")
        << both << "optRad chkArc 1 cmdLaplas" << QStringList{"Result= .841", "arc=true"};
}

// A table key does one step per press: it asks for the degrees of freedom, then for the level,
// then looks up the quantile. TableStep runs 0, 1, 2 and back to 0, and an input error also sets
// it to 0. The first two presses empty the register for the number asked for.
void TestCalcEngine::tableDialogue_data()
{
    columns();
    QTest::newRow("first press asks for the degrees of freedom and empties the register")
        << both << "7 cmdStud" << QStringList{kAskDf, "Result=", "TableStep=1", "focus=1", "LastKey=Nu"};
    QTest::newRow("second press takes them and asks for the level")
        << both << "cmdStud 10 cmdStud" << QStringList{kAskLevel, "Result=", "TableStep=2", "TableDf= 10", "focus=2"};
    // The level is the area of one tail: .025 for 10 degrees gives 2.228. No third focus request
    // is expected, since the register now holds a result and not a place to type.
    QTest::newRow("Student quantile for 10 degrees at .025")
        << both << "cmdStud 10 cmdStud .025 cmdStud"
        << QStringList{kQuantileShown, "Result= 2.228", "TableStep=0", "TableColumn=3", "focus=2"};
    // Degrees of freedom above the table's last row are cut to 25, and the stored value changes
    // with it. 1.708 is the quantile for 25 degrees; for 30 it would be 1.697.
    QTest::newRow("30 degrees of freedom are taken as 25")
        << both << "cmdStud 30 cmdStud .05 cmdStud" << QStringList{"Result= 1.708", "TableDf= 25"};
    // Halves go to the even neighbour: 2.5 becomes 2 and gives 2.92, 3.5 becomes 4 and gives
    // 2.132. Rounding halves up would take row 3 in this row and still pass the next one, so both
    // are needed.
    QTest::newRow("2.5 degrees round to even: row 2")
        << both << "cmdStud 2.5 cmdStud .05 cmdStud" << QStringList{"Result= 2.92"};
    QTest::newRow("3.5 degrees round to even: row 4")
        << both << "cmdStud 3.5 cmdStud .05 cmdStud" << QStringList{"Result= 2.132"};
    QTest::newRow("chi-square for 10 degrees at .95")
        << both << "cmdHi2 10 cmdHi2 .95 cmdHi2" << QStringList{"Result= 3.94", "TableColumn=5"};
    QTest::newRow("chi-square for 10 degrees at .05")
        << both << "cmdHi2 10 cmdHi2 .05 cmdHi2" << QStringList{"Result= 18.307"};
    // The chi-square columns cover two separate stretches of levels, small ones up to .15 and
    // large ones above .85. A level between them belongs to no column.
    QTest::newRow("chi-square at .5 lies between the columns: input error")
        << both << "cmdHi2 10 cmdHi2 .5 cmdHi2" << QStringList{kInputError, "Result=", "TableStep=0"};
    QTest::newRow("a small entry is written to seven digits, not as a single's binary value")
        << both << "cmdHi2 1 cmdHi2 .975 cmdHi2" << QStringList{"Result= .000982"};
    QTest::newRow("the entry printed one unit low: row 5, column 1")
        << both << "cmdHi2 5 cmdHi2 .025 cmdHi2" << QStringList{"Result= 12.832"};
    QTest::newRow("the entry printed one unit low: row 23, column 6")
        << both << "cmdHi2 23 cmdHi2 .975 cmdHi2" << QStringList{"Result= 11.688"};
    // The first two steps are the same for both keys, and the key of the third press chooses the
    // table. 18.307 is the chi-square value for 10 degrees at .05, although the dialogue was begun
    // with the Student key.
    QTest::newRow("the counter is shared: Student's first steps, the chi-square third")
        << both << "cmdStud 10 cmdHi2 .05 cmdHi2" << QStringList{"Result= 18.307"};
    QTest::newRow("the counter is shared: chi-square's first steps, Student's third")
        << both << "cmdHi2 10 cmdHi2 .025 cmdStud" << QStringList{"Result= 2.228"};
    QTest::newRow("C restarts the dialogue at step one")
        << both << "cmdStud 10 Cancel cmdStud" << QStringList{kAskDf, "TableStep=1"};
    QTest::newRow("a level above the range is an input error")
        << both << "cmdStud 10 cmdStud .2 cmdStud" << QStringList{kInputError, "Result=", "TableStep=0"};
    QTest::newRow("after an input error the next press asks for the degrees again")
        << both << "cmdStud 10 cmdStud .2 cmdStud cmdStud" << QStringList{kAskDf, "TableStep=1"};
    QTest::newRow("a new dialogue after a quantile starts at step one")
        << both << "cmdStud 10 cmdStud .025 cmdStud cmdHi2" << QStringList{kAskDf, "TableStep=1"};
    // .4 rounds to 0, and there is no row 0. The error comes at the second press, before a level
    // is asked for; an empty register, read as zero, takes the same way.
    QTest::newRow("degrees of freedom rounding to 0 are an input error at once")
        << both << "cmdStud .4 cmdStud" << QStringList{kInputError, "Result=", "TableStep=0"};
    QTest::newRow("half a degree rounds to even 0: input error")
        << both << "cmdStud .5 cmdStud" << QStringList{kInputError, "TableStep=0"};
    QTest::newRow("an empty register as degrees of freedom is an input error")
        << both << "cmdStud cmdStud" << QStringList{kInputError, "TableStep=0"};
    // The sign key clears the prompt but not the step, so the second cmdStud still reads -3 as
    // degrees of freedom and rejects it.
    QTest::newRow("negative degrees of freedom are an input error")
        << both << "cmdStud 3 cmdInv cmdStud" << QStringList{kInputError, "TableStep=0"};
    QTest::newRow("1.5 degrees round to even 2")
        << both << "cmdStud 1.5 cmdStud .05 cmdStud" << QStringList{"Result= 2.92"};
    // The lookup does not set the code Fu as a function key would. The last key is still the digit
    // of the level, so the 1 is appended to the written 2.228.
    QTest::newRow("the last digit typed still counts: a digit is appended to the quantile")
        << both << "cmdStud 10 cmdStud .025 cmdStud 1" << QStringList{"Result= 2.2281"};
    // Because the table keys leave the last key alone, equals does carry out the pending addition:
    // 2 + 2.228 = 4.228. After a function key such as cmdLaplas it would drop it.
    QTest::newRow("table keys leave operand, operation and memory: equals adds the quantile")
        << both << "4 cmdMPlus 2 CPl cmdStud 10 cmdStud .025 cmdStud CEq" << QStringList{"Result= 4.228", "Memory= 4"};
}

void TestCalcEngine::tableLevels_data()
{
    // Where the column intervals begin and end, and the precision of the comparison.
    columns();
    // Both helpers run the whole dialogue for 10 degrees of freedom, so rows differ in the level
    // alone and the quantile in the register tells which column was chosen.
    auto student = [](const char* level) { return QStringLiteral("cmdStud 10 cmdStud %1 cmdStud").arg(level); };
    auto chi = [](const char* level) { return QStringLiteral("cmdHi2 10 cmdHi2 %1 cmdHi2").arg(level); };
    // Intervals are open below and closed above. For Student the columns end at .008, .02, .03,
    // .07 and .15, so .002 itself is outside while .0021 is in column 1.
    QTest::newRow("Student: a level at the lower limit .002 is an input error")
        << both << student(".002") << QStringList{kInputError, "Result=", "TableColumn=0"};
    // A failed lookup does not reset the column. The first dialogue chose column 1 for .005 and
    // the second, rejected, leaves that 1 in place, whereas the fresh panel of the row above shows
    // 0.
    QTest::newRow("Student: .002 is an error also after a dialogue that chose a column")
        << both << student(".005") + " " + student(".002") << QStringList{kInputError, "Result=", "TableColumn=1"};
    QTest::newRow("Student: below the lower limit") << both << student(".001") << QStringList{kInputError};
    QTest::newRow("Student: just above the lower limit is column 1")
        << both << student(".0021") << QStringList{"Result= 3.169"};
    QTest::newRow("Student: .008 is the top of column 1") << both << student(".008") << QStringList{"Result= 3.169"};
    QTest::newRow("Student: .02 is the top of column 2") << both << student(".02") << QStringList{"Result= 2.764"};
    QTest::newRow("Student: .03 is the top of column 3") << both << student(".03") << QStringList{"Result= 2.228"};
    QTest::newRow("Student: .07 is the top of column 4") << both << student(".07") << QStringList{"Result= 1.812"};
    QTest::newRow("Student: .15 is the top of column 5") << both << student(".15") << QStringList{"Result= 1.372"};
    // The step of .0000001 is chosen so that a single can still tell the level from .15; a smaller
    // one could be lost in the exercise window and the row could not run on both.
    QTest::newRow("Student: just above .15 is an input error")
        << both << student(".1500001") << QStringList{kInputError};
    QTest::newRow("chi-square: a level at the lower limit .02 is an input error")
        << both << chi(".02") << QStringList{kInputError, "TableColumn=0"};
    QTest::newRow("chi-square: .04 is the top of column 1") << both << chi(".04") << QStringList{"Result= 20.483"};
    QTest::newRow("chi-square: .08 is the top of column 2") << both << chi(".08") << QStringList{"Result= 18.307"};
    QTest::newRow("chi-square: .15 is the top of column 3") << both << chi(".15") << QStringList{"Result= 15.987"};
    QTest::newRow("chi-square: .85 is still in the gap") << both << chi(".85") << QStringList{kInputError};
    // The lower limit of the upper stretch is open as well: .85 is an error in the row above, and
    // .8500001 is already column 4.
    QTest::newRow("chi-square: just above .85 is column 4") << both << chi(".8500001") << QStringList{"Result= 4.865"};
    QTest::newRow("chi-square: .92 is the top of column 4") << both << chi(".92") << QStringList{"Result= 4.865"};
    QTest::newRow("chi-square: .99 is the top of column 6") << both << chi(".99") << QStringList{"Result= 3.247"};
    QTest::newRow("chi-square: above .99 is an input error") << both << chi(".991") << QStringList{kInputError};
    // As a single, .0080000001 is the same number as .008, namely 0.00800000037998 to 12 digits,
    // so it does not exceed the limit and stays in column 1. The testing window compares doubles,
    // finds it above .008 and takes column 2, hence 2.764 in the next row.
    QTest::newRow("exercise window: a level beyond a single's digits equals the limit")
        << up << student(".0080000001") << QStringList{"Result= 3.169", "TableLevel=0.00800000037998"};
    QTest::newRow("testing window: the same level lies above the limit")
        << tst << student(".0080000001") << QStringList{"Result= 2.764", "TableLevel=0.0080000001"};
}

// When a number read or worked out does not fit a double, the key shows the box and leaves the
// panel as it was: register text, operand, operation and last key. The rows check the parts the
// key would have changed.
void TestCalcEngine::outOfRange_data()
{
    columns();
    // The largest double is about e to the 709.78, so 710 fails and 709 in the next row still
    // gives a number. LastKey=Nu shows that the key did not count as a finished function.
    QTest::newRow("e to the 710: message, the register as it was")
        << both << "710 cmdExp" << QStringList{"Result= 710", "LastKey=Nu", kOverflowBox};
    QTest::newRow("e to the 709 is still a number")
        << both << "709 cmdExp" << QStringList{"Result= 8.21840746155497E+307"};
    QTest::newRow("the square of 1E+200")
        << both << "Memory:1E+200 cmdMRead cmdSqr" << QStringList{"Result=1E+200", kOverflowBox};
    // The second cmdMRead puts the same number in as second factor and leaves the code Mu set by
    // the operator. Equals then fails on 1E+400, and Mu as both last key and pending operation
    // shows that it changed nothing.
    QTest::newRow("the product of two numbers near 1E+200 keeps register and operation")
        << both << "Memory:1E+200 cmdMRead Cmu cmdMRead CEq"
        << QStringList{"Result=1E+200", "PendingOp=Mu", "LastKey=Mu", kOverflowBox};
    QTest::newRow("a sum beyond the largest double")
        << both << "Memory:1.7E+308 cmdMRead CPl cmdMRead CEq" << QStringList{"Result=1.7E+308", kOverflowBox};
    // The memory is typed over between the operator and the second MR, so dividend and divisor can
    // both have exponents. 1E+300 / 1E-300 would be 1E+600.
    QTest::newRow("a quotient beyond the largest double")
        << both << "Memory:1E+300 cmdMRead CDe Memory:1E-300 cmdMRead CEq"
        << QStringList{"Result=1E-300", "PendingOp=De", kOverflowBox};
    QTest::newRow("the reciprocal of a subnormal number")
        << both << "Memory:1E-310 cmdMRead cmdRev" << QStringList{"Result=1E-310", kOverflowBox};
    // The sine itself has no overflow; the step to radians has. 1E+308 times pi passes the largest
    // double, although the angle in radians would be only about 1.7E+306.
    QTest::newRow("the sine of a huge angle in degrees")
        << both << "Memory:1E+308 cmdMRead cmdSin" << QStringList{"Result=1E+308", kOverflowBox};
    // The digits stay in the register as typed, after the starting blank. The number fails when
    // the operator reads it, and so no operation is set.
    QTest::newRow("an operand typed beyond the range: the operator key does nothing else")
        << both << hugeEntry() + " CPl"
        << QStringList{"Result= " + hugeEntry(), "PendingOp=", "LastKey=Nu", kOverflowBox};
    QTest::newRow("the sign key of a number beyond the range")
        << both << hugeEntry() + " cmdInv" << QStringList{"LastKey=Nu", kOverflowBox};
    QTest::newRow("equals with a second operand beyond the range")
        << both << "2 CPl " + hugeEntry() + " CEq" << QStringList{"LastKey=Nu", "FirstOperand= 2", kOverflowBox};
    // The memory text and MR leave the last key alone, so it is still empty here; after a
    // successful M+ it would be Fu. The sum of 3.4E+308 is not stored.
    QTest::newRow("M+ beyond the range leaves the memory")
        << both << "Memory:1.7E+308 cmdMRead cmdMPlus" << QStringList{"Memory=1.7E+308", "LastKey=", kOverflowBox};
    QTest::newRow("M+ of a typed memory beyond the range")
        << both << "Memory:1E999 5 cmdMPlus" << QStringList{"Memory=1E999", kOverflowBox};
    // A successful MR would take the register as first operand. Reading the 400 digits fails
    // first, so the operand stays 2.
    QTest::newRow("MR with a register beyond the range keeps the operand")
        << both << "2 CPl Memory:7 " + hugeEntry() + " cmdMRead" << QStringList{"FirstOperand= 2", kOverflowBox};
    // Rounded to 15 digits, the largest double is written slightly larger than it is,
    // 1.79769313486232E+308 for 1.7976931348623157E+308. The square is out of range, and the
    // register must keep this text unchanged.
    QTest::newRow("the largest double as written reads back and squares out of range")
        << both << "Memory:1.79769313486232E+308 cmdMRead cmdSqr"
        << QStringList{"Result=1.79769313486232E+308", kOverflowBox};
}

// No application object is created: the engine needs neither an event loop nor widgets, since its
// boxes and focus requests end in the Recorder. The moc file is included below because the class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(TestCalcEngine)
#include "tst_calcengine.moc"

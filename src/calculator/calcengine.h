#pragma once
// The logic of the calculator panel that the testing window frmTst and the exercise window
// frmUp embed: the register and memory texts, the operand and codes of the arithmetic, the
// state of the table dialogue, the angle unit and "arc" switch, and one operation per key.
// Qt Core only; the widget CalcPanel (calcpanel.h) is its face. What it must ask of the
// outside (message boxes, the input focus) goes through CalcOutside, so tests drive it
// without any widget.

#include "calculator/calcfunctions.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tavix::calc {

// The two parameters in which the panels of the two windows differ.
struct CalcSettings {
    double panelPi = 0;                                 // `PanelPi`: π of the π key and of the angles
    LevelPrecision tableLevel = LevelPrecision::Double; // how the table level is held and compared
};

// The exercise window's panel: π = 3.14159265358979, the table level in single precision.
CalcSettings exerciseWindowSettings();
// The testing window's panel: π = 4·arctan(1), the table level in double precision.
CalcSettings testingWindowSettings();
// The settings of the panel of window "frmUp" or "frmTst"; nothing for any other name.
std::optional<CalcSettings> settingsForWindow(const QString& windowName);

// What the engine asks of the window around it.
class CalcOutside {
public:
    virtual ~CalcOutside() = default;
    // A message box with the warning icon and an OK key.
    virtual void warning(const QString& title, const QString& text) = 0;
    // The input focus moves to the register (the table dialogue waits for a number).
    virtual void focusRegister() = 0;
};

// Codes of `LastKey` and `PendingOp`. Empty: none of the codes (at start), and for
// `PendingOp` also the blank that equals leaves after a function key.
namespace code {
inline const QString Nu = QStringLiteral("Nu");
inline const QString Pt = QStringLiteral("Pt");
inline const QString Pl = QStringLiteral("Pl");
inline const QString Mi = QStringLiteral("Mi");
inline const QString Mu = QStringLiteral("Mu");
inline const QString De = QStringLiteral("De");
inline const QString Eq = QStringLiteral("Eq");
inline const QString Fu = QStringLiteral("Fu");
inline const QString CA = QStringLiteral("CA");
inline const QString CE = QStringLiteral("CE");
} // namespace code

class CalcEngine {
public:
    // `outside` may be null: boxes and focus requests then go nowhere.
    explicit CalcEngine(const CalcSettings& settings, CalcOutside* outside = nullptr);

    // ---- Keys. A key that reads a number outside the range of a double from the register or
    // the memory (the sign key, the operators, equals, MR, M+, every function key), or whose
    // result lies outside it, shows the overflow box ("Переполнение", "Число вне допустимого
    // диапазона!") and changes nothing else. The table keys need no such check: degrees of
    // freedom above 25 are taken as 25, a level out of the columns is an input error.

    // Entry: N0..N9, Dp, cmdInv (+/-), CancelEntry (CE), Cancel (C).
    void digit(int d);
    void point();
    void changeSign();
    void clearEntry();
    void clear();
    // CPl, CMi, Cmu, CDe and CEq.
    void add();
    void subtract();
    void multiply();
    void divide();
    void equals();
    // cmdMZero (MC), cmdMRead (MR), cmdMPlus (M+), cmdTran (M<->x).
    void memoryClear();
    void memoryRead();
    void memoryAdd();
    void memorySwap();
    // cmdPi and the elementary functions.
    void pi();
    void square();
    void squareRoot();
    void cubeRoot();
    void log2();
    void ln();
    void exp();
    void reciprocal();
    void complement();
    void sine();
    void cosine();
    void tangent();
    // optGrad, optRad (each turns its unit on), chkArc (turns the switch over).
    void chooseDegrees();
    void chooseRadians();
    void toggleArc();
    // cmdLaplas Ф(z), cmdfz f(z), cmdQuantil z(Ф).
    void laplace();
    void density();
    void quantile();
    // cmdStud, cmdHi2: one step of the table dialogue each.
    void student();
    void chiSquare();

    // The key or switch with that control name; false for a name that is none.
    bool press(const QString& controlName);
    // Every name that press() takes, in the order of the panel's face.
    static const QStringList& controlNames();

    // ---- What the windows do with the panel.
    // A numeric task is shown: register and memory "", `LastKey` "Nu", `FirstOperand` 0.
    void resetForNumericTask();
    // An exercise answer was judged: register and memory "".
    void clearAfterAnswer();
    // The user edited the memory box.
    void setMemoryText(const QString& text) { m_memory = text; }

    // ---- State.
    const QString& registerText() const { return m_register; }
    const QString& memoryText() const { return m_memory; }
    const QString& prompt() const { return m_prompt; } // the line `lblUkaz`
    double registerValue() const;
    double firstOperand() const { return m_firstOperand; }
    const QString& lastKey() const { return m_lastKey; }
    const QString& pendingOp() const { return m_pendingOp; }
    int tableStep() const { return m_tableStep; }
    double tableDf() const { return m_tableDf; }
    double tableLevel() const { return m_tableLevel; }
    int tableColumn() const { return m_tableColumn; }
    double panelPi() const { return m_settings.panelPi; }
    bool degrees() const { return m_degrees; }
    bool arc() const { return m_arc; }
    const CalcSettings& settings() const { return m_settings; }

private:
    enum class Trig { Sine, Cosine, Tangent };
    enum class Table { Student, ChiSquare };

    bool registerFinished() const;
    void enter(QChar c, const QString& key);
    void operatorKey(const QString& op);
    bool readRegister(double* x);
    bool writeRegister(double result);
    void tellOutOfRange();
    void warn(const QString& title, const QString& text);
    void function(double (*f)(double));
    void checkedFunction(double (*f)(double), bool (*fails)(double), const QString& title, const QString& text);
    void trigonometric(Trig which);
    void tableDialogue(Table table);

    CalcSettings m_settings;
    CalcOutside* m_outside = nullptr;

    QString m_register = QStringLiteral(" ");
    QString m_memory = QStringLiteral(" ");
    QString m_prompt;
    double m_firstOperand = 0;
    QString m_lastKey;
    QString m_pendingOp;
    int m_tableStep = 0;
    double m_tableDf = 0;
    double m_tableLevel = 0;
    int m_tableColumn = 0;
    bool m_degrees = true;
    bool m_arc = false;
};

} // namespace tavix::calc

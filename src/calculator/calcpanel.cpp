/*
 * Builds the widget face of the calculator and links it to the engine, which holds the state and
 * does the arithmetic. A mouse click and a typed character both end as a control name in
 * onControlClicked(), which hands it to the engine and then lets showState() copy the register,
 * memory, prompt and switches back into the widgets. Only the memory box sends text the other way,
 * while the user edits it. During a key the engine can call back through warning() and
 * focusRegister(). The widgets must be built before the first showState().
 */
#include "calculator/calcpanel.h"

#include "calculator/calcfaces.h"
#include "ui/messagebox.h"
#include "ui/look.h"
#include "ui/palette.h"
#include "ui/services.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <optional>

namespace tavix::calc {

namespace {

// Colours of the keys.
const QColor kDigitColour(0xFF, 0xE0, 0xC0);    // digits, point, sign
const QColor kOperatorColour(0xC0, 0xFF, 0xC0); // C, CE, operators, equals
const QColor kMemoryColour(0xFF, 0xFF, 0xC0);   // memory keys and the memory box
const QColor kFunctionColour(0x80, 0xFF, 0xFF); // function keys
const QColor kPiColour(0xFF, 0xC0, 0xC0);       // π

// The grid in twips: five rows of keys 690 × 450 on a pitch of 750 × 510, in four groups of
// columns: the memory part on the left, the digits, the operators and the function keys.
constexpr double kTop = 90;
constexpr double kRowPitch = 510;
constexpr double kKeyWidth = 690;
constexpr double kKeyHeight = 450;
constexpr double kColumnPitch = 750;
constexpr double kMemoryLeft = 120;
constexpr double kDigitLeft = 3300;
constexpr double kOperatorLeft = 5730;
constexpr double kFunctionLeft = 7410;

// Rows count from 1: row 1 starts at 90 twips, row 5 at 90 + 4 × 510 = 2130.
double rowTop(int row) { return kTop + (row - 1) * kRowPitch; }

// One key of the panel. A key has either a caption or a picture; the name becomes the widget's
// object name and is also what the engine's press() receives, so it must match a name the engine
// knows.
struct KeyFace {
    const char* name;
    int row;
    double groupLeft;
    int column; // within the group, from 0
    QString caption;
    std::optional<Face> picture;
    QColor colour;
    QString tooltip;
    int span = 1; // columns wide
};

// The table is built once, on the first call. Its order is the order in which the keys are
// created, and so their default Tab order.
const QList<KeyFace>& keyFaces()
{
    static const QList<KeyFace> faces = {
        {"cmdPi", 1, kFunctionLeft, 3, QStringLiteral("π"), {}, kPiColour, {}},

        {"N7", 2, kDigitLeft, 0, QStringLiteral("7"), {}, kDigitColour, {}},
        {"N8", 2, kDigitLeft, 1, QStringLiteral("8"), {}, kDigitColour, {}},
        {"N9", 2, kDigitLeft, 2, QStringLiteral("9"), {}, kDigitColour, {}},
        {"Cancel", 2, kOperatorLeft, 0, QStringLiteral("C"), {}, kOperatorColour, {}},
        {"CancelEntry", 2, kOperatorLeft, 1, QStringLiteral("CE"), {}, kOperatorColour, {}},
        {"cmdSqr", 2, kFunctionLeft, 0, {}, Face::Square, kFunctionColour, {}},
        {"cmdSqRoot", 2, kFunctionLeft, 1, {}, Face::SquareRoot, kFunctionColour, {}},
        {"cmdSqr3", 2, kFunctionLeft, 2, {}, Face::CubeRoot, kFunctionColour, {}},
        {"cmdLog2", 2, kFunctionLeft, 3, {}, Face::Log2, kFunctionColour, {}},

        {"N4", 3, kDigitLeft, 0, QStringLiteral("4"), {}, kDigitColour, {}},
        {"N5", 3, kDigitLeft, 1, QStringLiteral("5"), {}, kDigitColour, {}},
        {"N6", 3, kDigitLeft, 2, QStringLiteral("6"), {}, kDigitColour, {}},
        {"CPl", 3, kOperatorLeft, 0, QStringLiteral("+"), {}, kOperatorColour, {}},
        {"CMi", 3, kOperatorLeft, 1, QStringLiteral("-"), {}, kOperatorColour, {}},
        {"cmdSin", 3, kFunctionLeft, 0, {}, Face::Sin, kFunctionColour, {}},
        {"cmdCos", 3, kFunctionLeft, 1, QStringLiteral("Cos"), {}, kFunctionColour, {}},
        {"cmdTan", 3, kFunctionLeft, 2, QStringLiteral("Tan"), {}, kFunctionColour, {}},
        {"cmdStud",
         3,
         kFunctionLeft,
         3,
         QStringLiteral("Stu"),
         {},
         kFunctionColour,
         QStringLiteral("Квантиль распределения Стьюдента")},

        {"N1", 4, kDigitLeft, 0, QStringLiteral("1"), {}, kDigitColour, {}},
        {"N2", 4, kDigitLeft, 1, QStringLiteral("2"), {}, kDigitColour, {}},
        {"N3", 4, kDigitLeft, 2, QStringLiteral("3"), {}, kDigitColour, {}},
        {"Cmu", 4, kOperatorLeft, 0, QStringLiteral("x"), {}, kOperatorColour, {}},
        {"CDe", 4, kOperatorLeft, 1, QStringLiteral("/"), {}, kOperatorColour, {}},
        {"cmdLn", 4, kFunctionLeft, 0, QStringLiteral("Ln"), {}, kFunctionColour, {}},
        {"cmdExp", 4, kFunctionLeft, 1, {}, Face::Exp, kFunctionColour, {}},
        {"cmdRev", 4, kFunctionLeft, 2, QStringLiteral("1/x"), {}, kFunctionColour, {}},
        {"cmdHi2",
         4,
         kFunctionLeft,
         3,
         {},
         Face::ChiSquare,
         kFunctionColour,
         QStringLiteral("Квантиль распределения хи-квадрат")},

        {"cmdMPlus", 5, kMemoryLeft, 0, QStringLiteral("M+"), {}, kMemoryColour, {}},
        {"cmdTran",
         5,
         kMemoryLeft,
         1,
         QStringLiteral("M<->x"),
         {},
         kMemoryColour,
         QStringLiteral("Поменятьсодержимое памяти и регистра")},
        {"cmdMRead",
         5,
         kMemoryLeft,
         2,
         QStringLiteral("MR"),
         {},
         kMemoryColour,
         QStringLiteral("Прочитать память в регистр")},
        {"cmdMZero", 5, kMemoryLeft, 3, QStringLiteral("MC"), {}, kMemoryColour, QStringLiteral("Очистить память")},
        {"N0", 5, kDigitLeft, 0, QStringLiteral("0"), {}, kDigitColour, {}},
        {"Dp", 5, kDigitLeft, 1, QStringLiteral("."), {}, kDigitColour, {}},
        {"cmdInv", 5, kDigitLeft, 2, QStringLiteral("+/-"), {}, kDigitColour, {}},
        {"CEq", 5, kOperatorLeft, 0, QStringLiteral("="), {}, kOperatorColour, {}, 2},
        {"cmdLaplas",
         5,
         kFunctionLeft,
         0,
         QStringLiteral("Ф(z)"),
         {},
         kFunctionColour,
         QStringLiteral("Функция Лапласа")},
        {"cmdQuantil",
         5,
         kFunctionLeft,
         1,
         QStringLiteral("z(Ф)"),
         {},
         kFunctionColour,
         QStringLiteral("Квантиль нормированного нормального распределения")},
        {"cmdfz",
         5,
         kFunctionLeft,
         2,
         QStringLiteral("f(z)"),
         {},
         kFunctionColour,
         QStringLiteral("Функция плотности нормированного нормального распределения")},
        {"cmdDop", 5, kFunctionLeft, 3, {}, Face::Complement, kFunctionColour, {}},
    };
    return faces;
}

QFont arial(int pointSize, bool bold) { return ui::arial(pointSize, bold); }

// The role also decides which text colour is set: the button text for keys, the ordinary text for
// the edit boxes.
void setBackground(QWidget* w, QPalette::ColorRole role, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(role, colour);
    // The key's caption or the box's digits in black on these light colours, whatever the palette.
    p.setColor(role == QPalette::Button ? QPalette::ButtonText : QPalette::Text, ui::textOn(colour));
    w->setPalette(p);
}

} // namespace

// The engine receives the panel itself as its CalcOutside, so its boxes and focus requests arrive
// at the overrides below. build() has to precede showState(), which uses the widgets without
// checking that they exist.
CalcPanel::CalcPanel(const CalcSettings& settings, QWidget* parent) : QFrame(parent), m_engine(settings, this)
{
    setObjectName(QStringLiteral("CalcPanel"));
    setFixedSize(ui::twips(kDesignWidth), ui::twips(kDesignHeight));
    build();
    showState();
}

void CalcPanel::build()
{
    // Row 1 and the left part: the prompt line, the register, the memory and its caption.
    m_ukaz = new QLabel(this);
    m_ukaz->setObjectName(QStringLiteral("lblUkaz"));
    // The prompt covers rows 1 and 2, 510 + 450 = 960 twips high, and is 2940 wide, up to the
    // right edge of the fourth memory key (3 × 750 + 690).
    m_ukaz->setGeometry(ui::twipsRect(kMemoryLeft, rowTop(1), 4 * kColumnPitch - 60, kRowPitch + kKeyHeight));
    m_ukaz->setFont(arial(10, true));
    m_ukaz->setWordWrap(true);
    m_ukaz->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    {
        QPalette p = m_ukaz->palette();
        p.setColor(QPalette::WindowText, ui::fixedText(QColor(0, 0, 0xC0), p.color(QPalette::Window)));
        m_ukaz->setPalette(p);
    }

    m_result = new QLineEdit(this);
    m_result->setObjectName(QStringLiteral("Result"));
    // The width is 7410 - 240 - 3300 = 3870, so the register ends at 7170, the right edge of the
    // second operator column (5730 + 750 + 690).
    m_result->setGeometry(ui::twipsRect(kDigitLeft, rowTop(1), kFunctionLeft - 240 - kDigitLeft, kKeyHeight));
    // Read-only, so the text comes from the engine alone; characters typed here go through
    // eventFilter() to the calculator's keys.
    m_result->setReadOnly(true);
    m_result->setFrame(false);
    m_result->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_result->setFont(arial(16, true));
    setBackground(m_result, QPalette::Base, Qt::white);
    m_result->installEventFilter(this); // its Backspace and Delete are the keys CE and C

    auto* label1 = new QLabel(QStringLiteral("Ячейка памяти:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    // The caption fills the lower 300 twips of row 3, directly above the memory box in row 4.
    label1->setGeometry(ui::twipsRect(kMemoryLeft, rowTop(3) + 150, 4 * kColumnPitch - 60, kKeyHeight - 150));
    label1->setFont(arial(10, true));
    label1->setAlignment(Qt::AlignLeft | Qt::AlignBottom);

    m_memory = new QLineEdit(this);
    m_memory->setObjectName(QStringLiteral("Memory"));
    m_memory->setGeometry(ui::twipsRect(kMemoryLeft, rowTop(4), 4 * kColumnPitch - 60, kKeyHeight));
    m_memory->setFrame(false);
    m_memory->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_memory->setFont(arial(16, true));
    setBackground(m_memory, QPalette::Base, kMemoryColour);
    // textEdited fires for the user's edits but not for setText(), so showState() can write the
    // box without calling back into the engine.
    connect(m_memory, &QLineEdit::textEdited, this, &CalcPanel::onMemoryEdited);

    // Row 1, function part: the angle unit and the "arc" switch.
    auto place = [](QWidget* w, double groupLeft, int column, int row, int span = 1) {
        // The width is that of the columns less one gap of 60: 690 for a single key, 2 × 750 - 60
        // = 1440 for the equals key, which spans two.
        w->setGeometry(ui::twipsRect(groupLeft + column * kColumnPitch, rowTop(row),
                                     span * kColumnPitch - (kColumnPitch - kKeyWidth), kKeyHeight));
    };
    m_grad = new QRadioButton(QStringLiteral("град"), this);
    m_grad->setObjectName(QStringLiteral("optGrad"));
    m_rad = new QRadioButton(QStringLiteral("рад"), this);
    m_rad->setObjectName(QStringLiteral("optRad"));
    m_arc = new QCheckBox(QStringLiteral("arc"), this);
    m_arc->setObjectName(QStringLiteral("chkArc"));
    int column = 0;
    // The casts give the three buttons one common type, which the braced list needs. They take
    // columns 0 to 2 of row 1 and leave column 3 to the π key.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(m_grad), static_cast<QAbstractButton*>(m_rad),
                               static_cast<QAbstractButton*>(m_arc)}) {
        // "град" beside its button within a key's width.
        b->setFont(ui::arial(7.5, true));
        b->setStyleSheet(QStringLiteral("spacing: 2px;"));
        b->setFocusPolicy(Qt::TabFocus);
        place(b, kFunctionLeft, column++, 1);
        // The engine keeps the unit and the switch; the buttons show what it holds.
        b->setAutoExclusive(false);
        const QString name = b->objectName();
        // clicked comes from the user and not from setChecked(), so showState() sets the buttons
        // without triggering this again. Without auto-exclusion a click on the unit already chosen
        // switches its button off for a moment; the showState() that follows turns it on again.
        connect(b, &QAbstractButton::clicked, this, [this, name] { onControlClicked(name); });
    }

    for (const KeyFace& face : keyFaces()) {
        auto* key = new QPushButton(face.caption, this);
        key->setObjectName(QString::fromLatin1(face.name));
        place(key, face.groupLeft, face.column, face.row, face.span);
        key->setFont(arial(10, true));
        // Reached by Tab and pressed by Space; a click leaves the focus where it was.
        key->setFocusPolicy(Qt::TabFocus);
        // Otherwise a key holding the focus inside a dialog would become its default button and be
        // pressed by Enter.
        key->setAutoDefault(false);
        setBackground(key, QPalette::Button, face.colour);
        if (face.picture) {
            // The picture is drawn for the pixel ratio the panel reports while it is being built,
            // so it stays sharp on a screen with a higher ratio.
            QPixmap picture = drawFace(*face.picture, devicePixelRatioF());
            key->setIcon(QIcon(picture));
            key->setIconSize(faceSize());
            // A picture key has no caption, so the face's text is what a screen reader can
            // announce.
            key->setAccessibleName(faceText(*face.picture));
        }
        if (!face.tooltip.isEmpty())
            key->setToolTip(face.tooltip);
        // The lambda keeps its own copy of the name, since it outlives this loop.
        const QString name = key->objectName();
        connect(key, &QPushButton::clicked, this, [this, name] { onControlClicked(name); });
    }
}

// The single way from a control to the engine. Callbacks made during press() run before
// showState(), so the widgets are refreshed only when the operation is complete.
void CalcPanel::onControlClicked(const QString& name)
{
    m_engine.press(name);
    showState();
}

// The box already shows the new text, so only the engine is told; a later M+ or MR then works with
// what was typed.
void CalcPanel::onMemoryEdited(const QString& text) { m_engine.setMemoryText(text); }

// The engine is reset first and the widgets follow from it; clearing the boxes directly would
// leave the old numbers in the engine. The same order holds in clearAfterAnswer().
void CalcPanel::resetForNumericTask()
{
    m_engine.resetForNumericTask();
    showState();
}

void CalcPanel::clearAfterAnswer()
{
    m_engine.clearAfterAnswer();
    showState();
}

// Copies the engine's whole visible state into the widgets, so it has to follow any engine call
// that may have changed that state.
void CalcPanel::showState()
{
    // setText() moves the cursor and drops the selection and undo history, so it is called only
    // when the text really differs.
    if (m_result->text() != m_engine.registerText())
        m_result->setText(m_engine.registerText());
    if (m_memory->text() != m_engine.memoryText())
        m_memory->setText(m_engine.memoryText());
    m_ukaz->setText(m_engine.prompt());
    m_grad->setChecked(m_engine.degrees());
    m_rad->setChecked(!m_engine.degrees());
    m_arc->setChecked(m_engine.arc());
}

void CalcPanel::warning(const QString& title, const QString& text)
{
    // The message box takes the text before the title, the reverse of this method's own order.
    ui::MessageBox::show(this, text, title, ui::Icon::Warning, ui::Buttons::Ok);
}

// A read-only box can still hold the focus, and the number then typed reaches the digit keys
// through eventFilter().
void CalcPanel::focusRegister() { m_result->setFocus(Qt::OtherFocusReason); }

void CalcPanel::focusForAnswer() { m_result->setFocus(Qt::OtherFocusReason); }

// Turns a key press into a control name, or an empty string if the calculator has no such key.
// Apart from the first two cases it goes by the typed character, not the key code, so the main
// block, the keypad and other layouts give the same result: "7" becomes "N7", and both point and
// comma become "Dp". Enter is not among the characters, so it is left to the window.
QString CalcPanel::keyForTyped(int key, const QString& text)
{
    // Backspace and Delete are recognised by key code, because their text is a control character
    // or empty.
    if (key == Qt::Key_Backspace)
        return QStringLiteral("CancelEntry");
    if (key == Qt::Key_Delete)
        return QStringLiteral("Cancel");
    if (text.size() != 1)
        return {};
    const QChar c = text[0];
    // Limited to the ASCII digits, as only these build one of the names N0 to N9; a digit of
    // another script falls through to the empty result.
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return QStringLiteral("N") + c;
    switch (c.unicode()) {
    case '.':
    case ',': return QStringLiteral("Dp");
    case '+': return QStringLiteral("CPl");
    case '-': return QStringLiteral("CMi");
    case '*': return QStringLiteral("Cmu");
    case '/': return QStringLiteral("CDe");
    case '=': return QStringLiteral("CEq");
    default: return {};
    }
}

// A key typed where no control took it (the register is read-only, the keys take only Space)
// presses the calculator's key of that character.
void CalcPanel::keyPressEvent(QKeyEvent* event)
{
    // The base class ignores a key it does not use, so the event goes on to the parent window.
    if (!pressTyped(event))
        QFrame::keyPressEvent(event);
}

// Sees the register's key presses before the line edit does. Returning true stops the event there,
// so a character is not handled a second time; keys without a calculator name, such as the arrows,
// still reach the line edit. The event type is tested before the cast, which is valid only for key
// events.
bool CalcPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_result && event->type() == QEvent::KeyPress && pressTyped(static_cast<QKeyEvent*>(event)))
        return true;
    return QFrame::eventFilter(watched, event);
}

bool CalcPanel::pressTyped(const QKeyEvent* event)
{
    // Shift and the keypad flag are allowed because they take part in typing characters such as
    // "*" or a keypad digit. With Ctrl, Alt or Meta the name stays empty, so Ctrl+C in the
    // register remains the copy command.
    const QString name = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)
                             ? QString()
                             : keyForTyped(event->key(), event->text());
    if (name.isEmpty())
        return false;
    // click() runs the same connection as the mouse, so a typed key and a clicked key take the
    // same path through onControlClicked().
    if (auto* key = findChild<QPushButton*>(name); key && key->isEnabled())
        key->click();
    else
        onControlClicked(name);
    return true;
}

} // namespace tavix::calc

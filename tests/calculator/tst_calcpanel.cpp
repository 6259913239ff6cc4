// The calculator panel's face: every control with its name, kind, caption or picture, colour
// and tooltip; the rows and their order; the picture faces; and that what is clicked or typed
// reaches the engine and what the engine holds is what the controls show.

#include "calculator/calcfaces.h"
#include "calculator/calcpanel.h"
#include "ui/messagebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

using namespace tavix;
using namespace tavix::calc;

namespace {

// One message as the observer set in init() received it. The answer that comes with it is not
// kept.
struct Box {
    ui::Icon icon;
    QString title;
    QString text;
};

// Looks a control up by its object name, at any depth below the panel and with case counting, so
// "Cmu" and "CMu" are different names. The result is null when the name is missing or the control
// is not a W. Asking for the wrong class therefore looks the same as a missing control.
template <class W> W* child(QWidget* panel, const QString& name) { return panel->findChild<W*>(name); }

// Sends a real mouse click to the middle of the control, so the widget's own event handling is
// tested too. QAbstractButton covers push buttons, radio buttons and the check box alike. A failed
// check marks the test as failed but returns only from this helper; the calling function goes on.
void click(QWidget* panel, const QString& name)
{
    auto* w = child<QAbstractButton>(panel, name);
    QVERIFY2(w, qPrintable(QStringLiteral("no control ") + name));
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

// Clicks the named controls from left to right. The names are separated by spaces, so "N8 CDe N0
// CEq" makes four clicks.
void clickAll(QWidget* panel, const QString& names)
{
    // Skipping empty parts makes an empty list click nothing; without it, "" would yield one empty
    // name. The row "letters press nothing" depends on this.
    for (const QString& name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        click(panel, name);
}

// Reads the colour from the palette, not from rendered pixels. The result is in capitals, as in
// "#FFE0C0", because the tables compare it as text.
QString colourOf(QWidget* w) { return w->palette().color(w->backgroundRole()).name(QColor::HexRgb).toUpper(); }

// The share of a face's pixels that are drawn (not transparent).
double inkShare(const QImage& image)
{
    // A pixel counts when its alpha is above 128 of 255, so the faint edges left by antialiasing
    // are not taken for ink.
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                ++drawn;
    // The cast comes before the division; in whole numbers any share below one would come out as
    // 0.
    return double(drawn) / (image.width() * image.height());
}

} // namespace

// Qt Test calls init() before and cleanup() after every test function and every data row. Each row
// therefore starts with a new panel, and no row can depend on the clicks of another.
class TestCalcPanel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keys_data();
    void keys();
    void otherControls();
    void rows_data();
    void rows();
    void pictureFaces();

    void clickReachesItsKey_data();
    void clickReachesItsKey();
    void switchesShowTheEngine();
    void memoryTakesTyping();
    void typingPressesTheKeys_data();
    void typingPressesTheKeys();
    void warningsGoThroughMessageBoxes();
    void tableDialogueFocusesTheRegister();
    void windowOperations();

private:
    // Holds a panel only between init() and cleanup().
    std::unique_ptr<CalcPanel> m_panel;
    // The messages raised since init() or since the last clear(), in the order they came. The
    // observer is not tied to one panel, so messages from a second panel or an engine in the same
    // test can land here too.
    QList<Box> m_boxes;
};

// The message box settings are in place before the panel exists, so that a message raised while it
// is built or shown is recorded as well.
void TestCalcPanel::init()
{
    m_boxes.clear();
    ui::MessageBox::setScripted(true);
    // The observer captures this test object and writes to m_boxes, which is why cleanup() takes
    // it away again.
    ui::MessageBox::setObserver([this](ui::Icon icon, const QString& title, const QString& text, ui::Answer) {
        m_boxes.append({icon, title, text});
    });
    // The twin engine and the second panel in later tests are built from the same
    // testingWindowSettings(), so that differences can come only from the input.
    m_panel = std::make_unique<CalcPanel>(testingWindowSettings());
    m_panel->show();
}

// Undoes init() in reverse. The panel goes first, while the observer is still set, so that
// anything it reports on its way out is still caught.
void TestCalcPanel::cleanup()
{
    m_panel.reset();
    ui::MessageBox::setObserver(nullptr);
    ui::MessageBox::setScripted(false);
}

// One row per key, checked by keys(). An empty caption is itself an expectation: the key must then
// have no text and must have an icon.
void TestCalcPanel::keys_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption"); // empty for a picture face
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("tooltip");
    // The colours are written in capitals with six digits, the form colourOf() returns.
    const QString digit = QStringLiteral("#FFE0C0"), op = QStringLiteral("#C0FFC0"), memory = QStringLiteral("#FFFFC0"),
                  function = QStringLiteral("#80FFFF");
    // For d = 7 the row looks for the control "N7" with the caption "7".
    for (int d = 0; d <= 9; ++d)
        QTest::addRow("digit key N%d", d) << QStringLiteral("N%1").arg(d) << QString::number(d) << digit << QString();
    QTest::newRow("point key") << "Dp"
                               << "." << digit << QString();
    QTest::newRow("sign key in the digits' colour") << "cmdInv"
                                                    << "+/-" << digit << QString();
    QTest::newRow("C in the operators' colour") << "Cancel"
                                                << "C" << op << QString();
    QTest::newRow("CE in the operators' colour") << "CancelEntry"
                                                 << "CE" << op << QString();
    QTest::newRow("plus") << "CPl"
                          << "+" << op << QString();
    QTest::newRow("minus") << "CMi"
                           << "-" << op << QString();
    QTest::newRow("times is the letter x") << "Cmu"
                                           << "x" << op << QString();
    QTest::newRow("divide") << "CDe"
                            << "/" << op << QString();
    QTest::newRow("equals") << "CEq"
                            << "=" << op << QString();
    QTest::newRow("M+") << "cmdMPlus"
                        << "M+" << memory << QString();
    QTest::newRow("M<->x with its tooltip run together as written")
        << "cmdTran"
        << "M<->x" << memory << "Поменятьсодержимое памяти и регистра";
    QTest::newRow("MR") << "cmdMRead"
                        << "MR" << memory << "Прочитать память в регистр";
    QTest::newRow("MC") << "cmdMZero"
                        << "MC" << memory << "Очистить память";
    QTest::newRow("pi in its own colour") << "cmdPi"
                                          << "π"
                                          << "#FFC0C0" << QString();
    QTest::newRow("x² is a picture") << "cmdSqr" << QString() << function << QString();
    QTest::newRow("√ is a picture") << "cmdSqRoot" << QString() << function << QString();
    QTest::newRow("∛ is a picture") << "cmdSqr3" << QString() << function << QString();
    QTest::newRow("Log₂ is a picture") << "cmdLog2" << QString() << function << QString();
    QTest::newRow("Sin is a picture") << "cmdSin" << QString() << function << QString();
    QTest::newRow("Cos") << "cmdCos"
                         << "Cos" << function << QString();
    QTest::newRow("Tan") << "cmdTan"
                         << "Tan" << function << QString();
    QTest::newRow("Stu") << "cmdStud"
                         << "Stu" << function << "Квантиль распределения Стьюдента";
    QTest::newRow("Ln") << "cmdLn"
                        << "Ln" << function << QString();
    QTest::newRow("Exp is a picture") << "cmdExp" << QString() << function << QString();
    QTest::newRow("1/x") << "cmdRev"
                         << "1/x" << function << QString();
    QTest::newRow("χ² is a picture") << "cmdHi2" << QString() << function << "Квантиль распределения хи-квадрат";
    QTest::newRow("Ф(z)") << "cmdLaplas"
                          << "Ф(z)" << function << "Функция Лапласа";
    QTest::newRow("z(Ф)") << "cmdQuantil"
                          << "z(Ф)" << function << "Квантиль нормированного нормального распределения";
    QTest::newRow("f(z)") << "cmdfz"
                          << "f(z)" << function << "Функция плотности нормированного нормального распределения";
    QTest::newRow("1 - x is a picture") << "cmdDop" << QString() << function << QString();
}

void TestCalcPanel::keys()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, colour);
    QFETCH(QString, tooltip);
    auto* key = child<QPushButton>(m_panel.get(), name);
    QVERIFY(key);
    QCOMPARE(key->text(), caption);
    // Text and picture exclude each other. For "N1" both sides are true, no icon and a caption;
    // for "cmdSqr" both are false, an icon and no caption.
    QCOMPARE(key->icon().isNull(), !caption.isEmpty());
    QCOMPARE(colourOf(key), colour);
    QCOMPARE(key->toolTip(), tooltip);
    // Tab reaches every key (Space presses it); a click leaves the focus where it was.
    QCOMPARE(key->focusPolicy(), Qt::TabFocus);
    // isVisible() is true only when the parents are shown too, so this relies on the show() in
    // init().
    QVERIFY(key->isVisible() && key->isEnabled());
}

void TestCalcPanel::otherControls()
{
    auto* result = child<QLineEdit>(m_panel.get(), QStringLiteral("Result"));
    auto* memory = child<QLineEdit>(m_panel.get(), QStringLiteral("Memory"));
    QVERIFY(result && memory);
    // A new register holds one space, not an empty text. Results such as " 90" and " 8" in the
    // tests below start with the same space.
    QCOMPARE(result->text(), QStringLiteral(" "));
    QCOMPARE(memory->text(), QStringLiteral(" "));
    QVERIFY(result->isReadOnly());
    QVERIFY(!memory->isReadOnly());
    for (QLineEdit* box : {result, memory}) {
        QVERIFY(!box->hasFrame());
        // The mask drops the vertical alignment bits, which would otherwise make the comparison
        // fail.
        QCOMPARE(box->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        // Both fonts must be set in points; pointSize() gives -1 for a font set in pixels.
        QVERIFY(box->font().pointSize() > m_panel->font().pointSize());
    }
    QCOMPARE(colourOf(memory), QStringLiteral("#FFFFC0"));
    QCOMPARE(child<QLabel>(m_panel.get(), QStringLiteral("Label1"))->text(), QStringLiteral("Ячейка памяти:"));
    QCOMPARE(child<QLabel>(m_panel.get(), QStringLiteral("lblUkaz"))->text(), QString());
    auto* grad = child<QRadioButton>(m_panel.get(), QStringLiteral("optGrad"));
    auto* rad = child<QRadioButton>(m_panel.get(), QStringLiteral("optRad"));
    auto* arc = child<QCheckBox>(m_panel.get(), QStringLiteral("chkArc"));
    QVERIFY(grad && rad && arc);
    QCOMPARE(grad->text(), QStringLiteral("град"));
    QCOMPARE(rad->text(), QStringLiteral("рад"));
    QCOMPARE(arc->text(), QStringLiteral("arc"));
    // The starting state is degrees with arc off. Tests that click cmdSin or build a twin engine
    // start from here.
    QVERIFY(grad->isChecked() && !rad->isChecked() && !arc->isChecked());
}

void TestCalcPanel::rows_data()
{
    // One control is enough to stand for the row above, as rows() checks that the controls of each
    // row share their top.
    QTest::addColumn<QString>("above");     // a control of the row above, or empty
    QTest::addColumn<QStringList>("names"); // left to right
    QTest::newRow("row 1: prompt, register, angle unit, arc, π")
        << QString() << QStringList{"lblUkaz", "Result", "optGrad", "optRad", "chkArc", "cmdPi"};
    QTest::newRow("row 2: 7 8 9, C CE, x² √ ∛ Log₂")
        << "Result"
        << QStringList{"N7", "N8", "N9", "Cancel", "CancelEntry", "cmdSqr", "cmdSqRoot", "cmdSqr3", "cmdLog2"};
    QTest::newRow("row 3: memory caption, 4 5 6, + -, Sin Cos Tan Stu")
        << "N7" << QStringList{"N4", "N5", "N6", "CPl", "CMi", "cmdSin", "cmdCos", "cmdTan", "cmdStud"};
    QTest::newRow("row 4: memory box, 1 2 3, x /, Ln Exp 1/x χ²")
        << "N4" << QStringList{"Memory", "N1", "N2", "N3", "Cmu", "CDe", "cmdLn", "cmdExp", "cmdRev", "cmdHi2"};
    QTest::newRow("row 5: memory keys, 0 . +/-, =, Ф(z) z(Ф) f(z) 1 - x")
        << "N1" << QStringList{"cmdMPlus", "cmdTran", "cmdMRead",  "cmdMZero",   "N0",    "Dp",
                               "cmdInv",   "CEq",     "cmdLaplas", "cmdQuantil", "cmdfz", "cmdDop"};
}

void TestCalcPanel::rows()
{
    QFETCH(QString, above);
    QFETCH(QStringList, names);
    QList<QWidget*> row;
    for (const QString& name : names) {
        QWidget* w = child<QWidget>(m_panel.get(), name);
        QVERIFY2(w, qPrintable(name));
        row << w;
    }
    // The controls of a row share their top and follow each other from left to right, inside
    // the panel. (The memory caption Label1 stands at the foot of row 3, over the memory box.)
    const int top = row.last()->y();
    // Positions are relative to a control's parent, so these comparisons hold only while the
    // controls are direct children of the panel. Moving some of them into a container would change
    // what y() and geometry() mean here.
    for (int i = 0; i < row.size(); ++i) {
        QVERIFY2(row[i]->y() == top, qPrintable(names[i] + QStringLiteral(" is not in the row")));
        QVERIFY2(m_panel->rect().contains(row[i]->geometry()), qPrintable(names[i] + QStringLiteral(" sticks out")));
        if (i > 0)
            QVERIFY2(row[i]->geometry().left() > row[i - 1]->geometry().right(),
                     qPrintable(names[i] + QStringLiteral(" is not right of ") + names[i - 1]));
    }
    // bottom() is the last pixel line inside a control, so rows that touch without a gap still
    // pass, while an overlap of one line fails.
    if (!above.isEmpty())
        QVERIFY(child<QWidget>(m_panel.get(), above)->geometry().bottom() < top);
}

void TestCalcPanel::pictureFaces()
{
    // Each face is drawn, leaves room for the key's colour, and differs from the others.
    const QList<Face> faces{Face::Square, Face::SquareRoot, Face::CubeRoot,  Face::Log2,
                            Face::Sin,    Face::Exp,        Face::ChiSquare, Face::Complement};
    QList<QImage> images;
    for (Face face : faces) {
        // At scale 2 the image must have twice the width and height of faceSize(), counted in
        // pixels.
        const QImage image = drawFace(face, 2.0).toImage();
        QCOMPARE(image.size(), faceSize() * 2);
        const double ink = inkShare(image);
        // A blank face would have an ink share of 0 and a fully covered one a share of 1; both
        // bounds are needed to catch the two cases.
        QVERIFY2(ink > 0.03 && ink < 0.6, qPrintable(faceText(face) + QStringLiteral(": ink %1").arg(ink)));
        for (const QImage& other : images)
            QVERIFY2(image != other, qPrintable(faceText(face)));
        // Added only after the comparison, or the face would be compared with itself. Each pair is
        // thus compared once.
        images << image;
    }
    // A picture key has no text for a screen reader to read, so its accessible name has to carry
    // the sign.
    QCOMPARE(child<QPushButton>(m_panel.get(), QStringLiteral("cmdSqr3"))->accessibleName(), QStringLiteral("∛"));
}

// The rows come from the engine's own list, so a control added there is tested without a change
// here. It must also exist on the panel as a button under the same name, or the click fails.
void TestCalcPanel::clickReachesItsKey_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : CalcEngine::controlNames())
        QTest::newRow(qPrintable(name + QStringLiteral(" clicked does what the key does"))) << name;
}

void TestCalcPanel::clickReachesItsKey()
{
    // From a state where most keys leave a mark of their own, the click on the panel and the
    // key pressed on a twin engine must end alike, and the controls show that state.
    QFETCH(QString, name);
    // The keys go through the memory, an operator and a second operand, so that a key acting on
    // any of these has something to change.
    const QString setUp = QStringLiteral("N4 cmdMPlus N2 CPl N9");
    clickAll(m_panel.get(), setUp);
    // The twin gets the same keys through press(), without any widgets. If the two differ at the
    // end, the fault lies in the panel's wiring and not in the arithmetic, which this test does
    // not check.
    CalcEngine twin(testingWindowSettings());
    for (const QString& key : setUp.split(QLatin1Char(' ')))
        twin.press(key);
    click(m_panel.get(), name);
    twin.press(name);
    // Some keys may raise a message from this state. Messages are not part of this comparison;
    // warningsGoThroughMessageBoxes() looks at them.
    m_boxes.clear();

    const CalcEngine& e = m_panel->engine();
    QCOMPARE(e.registerText(), twin.registerText());
    QCOMPARE(e.memoryText(), twin.memoryText());
    QCOMPARE(e.prompt(), twin.prompt());
    QCOMPARE(e.lastKey(), twin.lastKey());
    QCOMPARE(e.pendingOp(), twin.pendingOp());
    QCOMPARE(e.tableStep(), twin.tableStep());
    QCOMPARE(e.degrees(), twin.degrees());
    QCOMPARE(e.arc(), twin.arc());
    QCOMPARE(child<QLineEdit>(m_panel.get(), QStringLiteral("Result"))->text(), twin.registerText());
    QCOMPARE(child<QLineEdit>(m_panel.get(), QStringLiteral("Memory"))->text(), twin.memoryText());
    QCOMPARE(child<QLabel>(m_panel.get(), QStringLiteral("lblUkaz"))->text(), twin.prompt());
    QCOMPARE(child<QCheckBox>(m_panel.get(), QStringLiteral("chkArc"))->isChecked(), twin.arc());
    // The engine stores degrees, so the radian button must show the opposite value.
    QCOMPARE(child<QRadioButton>(m_panel.get(), QStringLiteral("optRad"))->isChecked(), !twin.degrees());
}

void TestCalcPanel::switchesShowTheEngine()
{
    auto* grad = child<QRadioButton>(m_panel.get(), QStringLiteral("optGrad"));
    auto* rad = child<QRadioButton>(m_panel.get(), QStringLiteral("optRad"));
    auto* arc = child<QCheckBox>(m_panel.get(), QStringLiteral("chkArc"));
    click(m_panel.get(), QStringLiteral("optRad"));
    QVERIFY(rad->isChecked() && !grad->isChecked());
    click(m_panel.get(), QStringLiteral("optRad")); // clicking the option that is on keeps it on
    QVERIFY(rad->isChecked() && !grad->isChecked());
    click(m_panel.get(), QStringLiteral("optGrad"));
    QVERIFY(grad->isChecked() && !rad->isChecked());
    // The trigonometric key turns the switch off, and the check box shows it.
    clickAll(m_panel.get(), QStringLiteral("chkArc N1 cmdSin"));
    QVERIFY(!arc->isChecked());
    // With arc on, cmdSin gives the inverse sine, and for 1 that is 90 in degrees. The click on
    // optGrad above is needed for this number; in radians the result would be about 1.5708.
    QCOMPARE(m_panel->registerText(), QStringLiteral(" 90"));
}

void TestCalcPanel::memoryTakesTyping()
{
    // hasFocus() can be true only in an active window, so the check at the end needs this wait.
    QVERIFY(QTest::qWaitForWindowActive(m_panel.get()));
    auto* memory = child<QLineEdit>(m_panel.get(), QStringLiteral("Memory"));
    memory->setFocus();
    // Puts the cursor behind the space the box starts with, selecting nothing. The typed "1,5" is
    // then appended and gives " 1,5" instead of replacing the space.
    memory->end(false);
    QTest::keyClicks(memory, QStringLiteral("1,5"));
    QCOMPARE(m_panel->engine().memoryText(), QStringLiteral(" 1,5"));
    click(m_panel.get(), QStringLiteral("cmdMRead"));
    QCOMPARE(m_panel->registerText(), QStringLiteral("1,5"));
    click(m_panel.get(), QStringLiteral("cmdMPlus"));
    QCOMPARE(memory->text(), QStringLiteral(" 2"));
    // Clicking a key leaves the focus where the user was typing.
    QVERIFY(memory->hasFocus());
}

void TestCalcPanel::typingPressesTheKeys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("keys"); // the same, clicked
    // Backspace is a key and not a character of the typed text, so it has a column of its own and
    // is sent after the text.
    QTest::addColumn<bool>("backspace");
    QTest::newRow("digits") << "42"
                            << "N4 N2" << false;
    QTest::newRow("sum") << "1+1="
                         << "N1 CPl N1 CEq" << false;
    QTest::newRow("product and quotient") << "7*3=/2="
                                          << "N7 Cmu N3 CEq CDe N2 CEq" << false;
    QTest::newRow("difference") << "5-8="
                                << "N5 CMi N8 CEq" << false;
    // Point and comma both stand for the key Dp.
    QTest::newRow("point and comma") << "1.5+2,5="
                                     << "N1 Dp N5 CPl N2 Dp N5 CEq" << false;
    QTest::newRow("backspace is CE") << "42"
                                     << "N4 N2 CancelEntry" << true;
    QTest::newRow("letters press nothing") << "abc"
                                           << "" << false;
}

// The register is no text box: what is typed there presses the calculator's keys, exactly as
// clicks on them would.
void TestCalcPanel::typingPressesTheKeys()
{
    QFETCH(QString, typed);
    QFETCH(QString, keys);
    QFETCH(bool, backspace);
    auto* result = child<QLineEdit>(m_panel.get(), QStringLiteral("Result"));
    result->setFocus();
    QTest::keyClicks(result, typed);
    if (backspace)
        QTest::keyClick(result, Qt::Key_Backspace);
    // The expected result is not written in the table: a second panel gets the clicks, and both
    // must end with the same register.
    CalcPanel clicked(testingWindowSettings());
    clicked.show();
    clickAll(&clicked, keys);
    QCOMPARE(m_panel->registerText(), clicked.registerText());
    QCOMPARE(result->text(), m_panel->registerText());
    // When nothing is clicked, the comparison above only shows that the two panels agree. This
    // pins the value itself: the register still holds its starting space.
    if (keys.isEmpty())
        QCOMPARE(m_panel->registerText(), QStringLiteral(" "));
    QVERIFY(m_boxes.isEmpty());
}

void TestCalcPanel::warningsGoThroughMessageBoxes()
{
    clickAll(m_panel.get(), QStringLiteral("N8 CDe N0 CEq"));
    // A mismatch here ends the test, so m_boxes[0] below is read only when there is exactly one
    // entry.
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].icon, ui::Icon::Warning);
    QCOMPARE(m_boxes[0].title, QStringLiteral("Операция деления"));
    QCOMPARE(m_boxes[0].text, QStringLiteral("Деление на ноль!"));
    // After the refused division the register shows the dividend 8 again, not the 0 that was typed
    // last.
    QCOMPARE(child<QLineEdit>(m_panel.get(), QStringLiteral("Result"))->text(), QStringLiteral(" 8"));
}

void TestCalcPanel::tableDialogueFocusesTheRegister()
{
    QVERIFY(QTest::qWaitForWindowActive(m_panel.get()));
    auto* memory = child<QLineEdit>(m_panel.get(), QStringLiteral("Memory"));
    // The focus is first put elsewhere and checked, so that the register cannot pass the test by
    // having had the focus from the start.
    memory->setFocus();
    QVERIFY(memory->hasFocus());
    // Keys have the focus policy Qt::TabFocus and do not take the focus when clicked. The move to
    // the register must therefore come from the panel, which now waits for the degrees of freedom
    // to be typed there.
    click(m_panel.get(), QStringLiteral("cmdStud"));
    QVERIFY(child<QLineEdit>(m_panel.get(), QStringLiteral("Result"))->hasFocus());
    QCOMPARE(child<QLabel>(m_panel.get(), QStringLiteral("lblUkaz"))->text(),
             QStringLiteral("Введите число степеней свободы распределения"));
}

void TestCalcPanel::windowOperations()
{
    clickAll(m_panel.get(), QStringLiteral("N4 cmdMPlus N2 CPl N3"));
    m_panel->resetForNumericTask();
    // Both boxes must be truly empty here, unlike a new panel, where each holds one space.
    QCOMPARE(child<QLineEdit>(m_panel.get(), QStringLiteral("Result"))->text(), QString());
    QCOMPARE(child<QLineEdit>(m_panel.get(), QStringLiteral("Memory"))->text(), QString());
    // Fills both boxes again, so that clearAfterAnswer() has something to clear.
    clickAll(m_panel.get(), QStringLiteral("N5 cmdMPlus N6"));
    m_panel->clearAfterAnswer();
    QCOMPARE(child<QLineEdit>(m_panel.get(), QStringLiteral("Result"))->text(), QString());
    QCOMPARE(child<QLineEdit>(m_panel.get(), QStringLiteral("Memory"))->text(), QString());
    // The last operator key clicked was CPl, before resetForNumericTask(). Its "Pl" is still
    // pending, so both calls empty the boxes but leave the operator alone.
    QCOMPARE(m_panel->engine().pendingOp(), QStringLiteral("Pl"));
}

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestCalcPanel)
#include "tst_calcpanel.moc"

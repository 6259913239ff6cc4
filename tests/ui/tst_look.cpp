// The controls that grow with a window's factor (ui::ScaledStyle), the contrast of colours as
// WCAG 2.1 measures it, the high-contrast palette and the fixed colours made readable in it,
// and [display] palette in tavix.ini.

#include "app/config.h"
#include "ui/form.h"
#include "ui/palette.h"
#include "ui/screen.h"
#include "ui/style.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavix;

// Scale and palette are settings of the whole application, so each test sets the one it needs and
// cleanup puts both back before the next. The colour tests that only call functions on given
// colours do not touch this state.
class TestLook : public QObject {
    Q_OBJECT
private slots:
    // Has to come before any widget test, because controlsGrowWithTheFactor expects the
    // application's style to be a ui::ScaledStyle already.
    void initTestCase() { ui::prepareStyle(); }
    // Qt Test calls this after every test function and every data row, also when a check failed
    // and the test returned early. Without it a failed row would hand its factor or palette on to
    // the next.
    void cleanup()
    {
        ui::setScreenScale(0);
        ui::setContrastPalette(false);
    }
    void controlsGrowWithTheFactor_data();
    void controlsGrowWithTheFactor();
    void contrastRatios_data();
    void contrastRatios();
    void contrastPaletteMeetsTheRatio();
    void readableKeepsTheHue();
    void fixedColoursInTheContrastPalette_data();
    void fixedColoursInTheContrastPalette();
    void paletteFromTheIniFile_data();
    void paletteFromTheIniFile();
};

void TestLook::controlsGrowWithTheFactor_data()
{
    QTest::addColumn<double>("factor");
    QTest::newRow("the design screen") << 1.0;
    QTest::newRow("1920 x 1080") << 1.4;
    QTest::newRow("2560 x 1440") << 1.87;
    QTest::newRow("3840 x 2160") << 2.81;
}

// Indicators and scroll bars of a window built at a factor are that many times the style's own;
// sizes the twips already give (button margins) stay the style's.
void TestLook::controlsGrowWithTheFactor()
{
    QFETCH(double, factor);
    // The factor must be set before the Form is made, since the controls follow the factor their
    // window was built at.
    ui::setScreenScale(factor);
    // A separate Fusion style serves as the unscaled yardstick, so the expected sizes do not pass
    // through the style under test.
    std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    QVERIFY(plain);
    auto* window = new ui::Form(QStringLiteral("frmLook"));
    // Deletes the window, and with it the three child controls, even when a failing check leaves
    // the function early.
    std::unique_ptr<ui::Form> owner(window);
    auto* radio = new QRadioButton(window);
    auto* check = new QCheckBox(window);
    auto* bar = new QScrollBar(window);
    QStyle* s = QApplication::style();
    QVERIFY(qobject_cast<ui::ScaledStyle*>(s));
    // The expected size is the plain one times the factor, rounded to the nearest pixel: 13 at 1.4
    // gives 18.2, so 18. The widget is passed along because a style may answer differently for
    // different widgets.
    const auto grown = [&](QStyle::PixelMetric m, QWidget* w) {
        return int(std::lround(plain->pixelMetric(m, nullptr, w) * factor));
    };
    QCOMPARE(s->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, radio),
             grown(QStyle::PM_ExclusiveIndicatorWidth, radio));
    QCOMPARE(s->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, radio),
             grown(QStyle::PM_ExclusiveIndicatorHeight, radio));
    QCOMPARE(s->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check), grown(QStyle::PM_IndicatorWidth, check));
    QCOMPARE(s->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar), grown(QStyle::PM_ScrollBarExtent, bar));
    // Margins already grow through the layout's own units, so scaling them here too would enlarge
    // them twice.
    QCOMPARE(s->pixelMetric(QStyle::PM_ButtonMargin, nullptr, radio),
             plain->pixelMetric(QStyle::PM_ButtonMargin, nullptr, radio));
    // What a layout asks of them grows too.
    QVERIFY(radio->sizeHint().height() >= grown(QStyle::PM_ExclusiveIndicatorHeight, radio));
    // The extent is the bar's thickness, which is its width when vertical and its height when
    // horizontal; either will do, so the check does not depend on orientation.
    QVERIFY(bar->sizeHint().width() >= grown(QStyle::PM_ScrollBarExtent, bar) ||
            bar->sizeHint().height() >= grown(QStyle::PM_ScrollBarExtent, bar));
    // The frame is two pixels times the factor but never thinner than 2: factor 1.4 gives 2.8, so
    // 3, and 2.81 gives 5.62, so 6.
    QCOMPARE(ui::focusFrameWidth(radio), std::max(2, int(std::lround(2 * factor))));
}

// The expected values are rounded to two places. Black on white and a colour on itself give the
// two ends of the scale, 21 and 1.
void TestLook::contrastRatios_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("one colour") << QColor(0, 64, 0) << QColor(0, 64, 0) << 1.0;
    // Red has relative luminance 0.2126, so the ratio is 1.05 / 0.2626, about 3.998, which rounds
    // to 4.0. Pure red on white thus falls short of 4.5.
    QTest::newRow("red on white") << QColor(255, 0, 0) << QColor(Qt::white) << 4.0;
    QTest::newRow("blue on black") << QColor(0, 0, 255) << QColor(Qt::black) << 2.44;
    QTest::newRow("grey 767676 on white, the AA limit") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    QTest::newRow("yellow on black") << QColor(255, 255, 0) << QColor(Qt::black) << 19.56;
}

void TestLook::contrastRatios()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    // Rounding to hundredths matches the table: blue on black is 0.1222 / 0.05 = 2.444, compared
    // as 2.44.
    QCOMPARE(std::round(ui::contrastRatio(a, b) * 100) / 100, ratio);
    // The order of the arguments must not matter, so callers need not know which colour is the
    // lighter.
    QCOMPARE(ui::contrastRatio(a, b), ui::contrastRatio(b, a));
}

// Every role text is drawn in, on the role it is drawn on, enabled or not.
void TestLook::contrastPaletteMeetsTheRatio()
{
    // The palette is examined as a value and not installed, so this test leaves the application as
    // it was.
    const QPalette p = ui::contrastPalette();
    const QList<std::pair<QPalette::ColorRole, QPalette::ColorRole>> pairs = {
        {QPalette::WindowText, QPalette::Window},         {QPalette::Text, QPalette::Base},
        {QPalette::Text, QPalette::AlternateBase},        {QPalette::ButtonText, QPalette::Button},
        {QPalette::HighlightedText, QPalette::Highlight}, {QPalette::ToolTipText, QPalette::ToolTipBase},
        {QPalette::PlaceholderText, QPalette::Base},      {QPalette::Link, QPalette::Base},
        {QPalette::LinkVisited, QPalette::Base},          {QPalette::BrightText, QPalette::Window},
    };
    // Disabled text is held to the same limit as active text. The message gives group and roles as
    // their enum numbers.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (const auto& [text, back] : pairs)
            QVERIFY2(ui::contrastRatio(p.color(g, text), p.color(g, back)) >= ui::kTextContrast,
                     qPrintable(QStringLiteral("group %1, role %2 on %3").arg(g).arg(text).arg(back)));
    // The focus frame stands out on the windows' backgrounds.
    QVERIFY(ui::contrastRatio(ui::focusColour(p), p.color(QPalette::Window)) >= 3);
}

// Any colour on any background the windows have comes out readable, and a coloured text keeps
// its colour: only its lightness moves, and a colour readable as it is stays as it is.
void TestLook::readableKeepsTheHue()
{
    const QPalette p = ui::contrastPalette();
    // The palette's own backgrounds are joined by strong fixed ones. Middle grey is a hard case:
    // white on it reaches only about 3.95, black about 5.3, so the text must go darker. A rule
    // that always lightened would fail there.
    const QList<QColor> backgrounds = {p.color(QPalette::Window), p.color(QPalette::Base), p.color(QPalette::Button),
                                       QColor(255, 255, 0),       QColor(0, 255, 0),       QColor(255, 0, 0),
                                       QColor(Qt::white),         QColor(0, 64, 0),        QColor(0, 0, 128),
                                       QColor(128, 128, 128)};
    for (const QColor& back : backgrounds) {
        // Steps of 51 give six values per channel from 0 to 255, so 216 colours on each of the ten
        // backgrounds.
        for (int r = 0; r <= 255; r += 51)
            for (int g = 0; g <= 255; g += 51)
                for (int b = 0; b <= 255; b += 51) {
                    const QColor designed(r, g, b), shown = ui::readable(designed, back);
                    const QString what = designed.name() + QStringLiteral(" on ") + back.name();
                    QVERIFY2(ui::contrastRatio(shown, back) >= ui::kTextContrast, qPrintable(what));
                    // A colour that already reads well must come back exactly as it was. The hue
                    // is compared only for colours with clear saturation, and not when the result
                    // is pure white or black, as those have no hue to compare.
                    if (ui::contrastRatio(designed, back) >= ui::kTextContrast)
                        QCOMPARE(shown, designed);
                    else if (designed.hslSaturationF() > 0.3 && shown != QColor(Qt::white) &&
                             shown != QColor(Qt::black)) {
                        // Hue is an angle, so the shorter way round counts: from 358 to 2 the
                        // plain difference is 356, but 360 - 356 = 4 is within the 6 degrees
                        // allowed.
                        const int turn = std::abs(shown.hslHue() - designed.hslHue());
                        QVERIFY2(std::min(turn, 360 - turn) <= 6,
                                 qPrintable(what + QStringLiteral(" -> ") + shown.name()));
                    }
                }
    }
}

void TestLook::fixedColoursInTheContrastPalette_data()
{
    QTest::addColumn<QColor>("designed");
    QTest::addColumn<int>("role"); // the palette role it is drawn on, or -1 for `fixedBack`
    QTest::addColumn<QColor>("fixedBack");
    // An invalid colour that fills the third column in rows with a palette role; the test reads
    // fixedBack only when the role is -1.
    const QColor none;
    QTest::newRow("the time left, blue") << QColor(0, 0, 255) << int(QPalette::Window) << none;
    QTest::newRow("the glossary term, red") << QColor(255, 0, 0) << int(QPalette::Base) << none;
    QTest::newRow("its description, blue") << QColor(0, 0, 255) << int(QPalette::Base) << none;
    QTest::newRow("the calculator's prompt") << QColor(0, 0, 0xC0) << int(QPalette::Window) << none;
    QTest::newRow("the questionnaires' labels") << QColor(0, 0, 128) << int(QPalette::Window) << none;
    QTest::newRow("the code label on the registration green") << QColor(128, 255, 128) << -1 << QColor(0, 64, 0);
    QTest::newRow("the headings there") << QColor(255, 255, 192) << -1 << QColor(0, 64, 0);
    QTest::newRow("the title on the title window") << QColor(255, 255, 0) << -1 << QColor(0, 0, 128);
}

// The colours stay what they mean (blue, red …) and read at 4.5:1 on what they stand on.
void TestLook::fixedColoursInTheContrastPalette()
{
    QFETCH(QColor, designed);
    QFETCH(int, role);
    QFETCH(QColor, fixedBack);
    // Must come before the background is looked up, because QApplication::palette() has to return
    // the contrast palette's colours by then.
    ui::setContrastPalette(true);
    QVERIFY(ui::contrastPaletteInForce());
    const QColor back = role >= 0 ? QApplication::palette().color(QPalette::ColorRole(role)) : fixedBack;
    const QColor shown = ui::fixedText(designed, back);
    QVERIFY2(ui::contrastRatio(shown, back) >= ui::kTextContrast, qPrintable(shown.name() + " on " + back.name()));
    // Stricter than readableKeepsTheHue, which allows a few degrees: for these colours the hue has
    // to be identical, so blue stays at 240.
    QCOMPARE(shown.hslHue(), designed.hslHue());
    // In the usual palette the designed colour itself.
    ui::setContrastPalette(false);
    // The background is still the one from the contrast palette. It must make no difference, since
    // with that palette off the colour is passed through whatever it stands on.
    QCOMPARE(ui::fixedText(designed, back), designed);
}

// The row "absent" leaves out the whole [display] section, and so the scale too. An unknown name
// must give both the standard palette and a reason, not just one of them.
void TestLook::paletteFromTheIniFile_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("contrast");
    QTest::addColumn<bool>("refused");
    QTest::newRow("absent") << QString() << false << false;
    QTest::newRow("contrast") << "palette=contrast" << true << false;
    QTest::newRow("letter case aside") << "palette=Contrast" << true << false;
    QTest::newRow("standard") << "palette=standard" << false << false;
    QTest::newRow("no such palette") << "palette=dark" << false << true;
}

// Read, refused with a reason, and kept when the file is written again (a new administrator code).
void TestLook::paletteFromTheIniFile()
{
    QFETCH(QString, written);
    QFETCH(bool, contrast);
    QFETCH(bool, refused);
    // A new directory for each row, so no row reads a file saved by another.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tavix.ini"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[store]\npath=BDR5.db\npassword=01101001110010\n");
    // The scale is written beside the palette so that the later save also shows whether a
    // neighbouring key of the section survives.
    if (!written.isEmpty())
        f.write("[display]\nscale=1.5\n" + written.toUtf8() + "\n");
    f.close();
    Config c = Config::load(file);
    QCOMPARE(c.contrastPalette, contrast);
    // An empty problem text means the value was accepted or absent, so it must be filled exactly
    // in the refused row.
    QCOMPARE(!c.displayPaletteProblem.isEmpty(), refused);
    if (refused)
        QVERIFY2(c.displayPaletteProblem.contains(QStringLiteral("[display] palette=dark")),
                 qPrintable(c.displayPaletteProblem));
    QString error;
    // Saves over the file just read, then loads it anew, so the last checks see what was really
    // written rather than what is in memory.
    QVERIFY2(c.save(file, &error), qPrintable(error));
    const Config again = Config::load(file);
    QCOMPARE(again.contrastPalette, contrast);
    // Without a [display] section the scale loads as 0.0, and saving must not turn that into some
    // other number.
    QCOMPARE(again.displayScale, written.isEmpty() ? 0.0 : 1.5);
}

// Widgets, style and palette need a full QApplication, which this macro creates, unlike the one
// without a GUI.
QTEST_MAIN(TestLook)
#include "tst_look.moc"

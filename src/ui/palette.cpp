/*
 * Measures how strongly two colours contrast and uses that measure to choose colours that can be
 * read, and switches the application between its standard palette and a high-contrast one.
 * relativeLuminance() feeds contrastRatio(), which decides the outcome in readable() and textOn().
 * A process-wide flag written by setContrastPalette() records which palette is in force, and
 * fixedText() consults it to adjust a colour or pass it through. keepPaper() works on one widget
 * and does not look at the flag.
 */
#include "ui/palette.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace tavix::ui {

namespace {
double linear(double channel)
{
    // Undoes the sRGB gamma of a channel between 0 and 1: a short straight segment near black, a
    // power curve above it. A channel of 0.5 comes out at about 0.214.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

bool& contrastInForce()
{
    static bool c = false;
    return c;
}
} // namespace

double relativeLuminance(const QColor& colour)
{
    const QColor c = colour.toRgb();
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05
    // keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readable(const QColor& colour, const QColor& background)
{
    if (contrastRatio(colour, background) >= kTextContrast)
        return colour;
    // Lighter on a background darker than mid grey, darker on a lighter one; the hue and the
    // saturation stay, so a blue stays a blue.
    const bool lighten = contrastRatio(Qt::white, background) >= contrastRatio(Qt::black, background);
    const QColor hsl = colour.toHsl();
    // A grey has no hue and reports -1, which fromHslF() accepts, so greys stay grey.
    const float h = hsl.hslHueF(), s = hsl.hslSaturationF();
    float l = hsl.lightnessF();
    // Steps of 0.01 from the colour's own lightness, stopping at the first that passes, keep the
    // result close to the colour given.
    for (int step = 0; step < 100; ++step) {
        l = lighten ? std::min(1.0f, l + 0.01f) : std::max(0.0f, l - 0.01f);
        const QColor tried = QColor::fromHslF(h, s, l).toRgb();
        if (contrastRatio(tried, background) >= kTextContrast)
            return tried;
    }
    // Black or white, whichever contrasts more, reaches at least the square root of 21, about
    // 4.58, on an opaque background, so this last resort still meets kTextContrast.
    return lighten ? QColor(Qt::white) : QColor(Qt::black);
}

QColor textOn(const QColor& background)
{
    // A tie goes to black. On the grey 128, 128, 128 black gives about 5.3 and white about 3.9, so
    // black is chosen.
    return contrastRatio(Qt::black, background) >= contrastRatio(Qt::white, background) ? QColor(Qt::black)
                                                                                        : QColor(Qt::white);
}

QPalette contrastPalette()
{
    const QColor black(0, 0, 0), white(255, 255, 255), yellow(255, 255, 0), grey(170, 170, 170), dark(32, 32, 32),
        cyan(128, 224, 255);
    // The arguments are the button colour, then the window colour; Qt derives from them the roles
    // that the loop does not set.
    QPalette p(white, black);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // The disabled grey still gives about 9 to 1 on black and 7 to 1 on the dark button face.
        const QColor text = g == QPalette::Disabled ? grey : white;
        p.setColor(g, QPalette::Window, black);
        p.setColor(g, QPalette::WindowText, text);
        p.setColor(g, QPalette::Base, black);
        p.setColor(g, QPalette::AlternateBase, dark);
        p.setColor(g, QPalette::Text, text);
        p.setColor(g, QPalette::PlaceholderText, grey);
        p.setColor(g, QPalette::Button, dark);
        p.setColor(g, QPalette::ButtonText, text);
        p.setColor(g, QPalette::BrightText, yellow);
        p.setColor(g, QPalette::Highlight, yellow);
        p.setColor(g, QPalette::HighlightedText, black);
        p.setColor(g, QPalette::ToolTipBase, black);
        p.setColor(g, QPalette::ToolTipText, white);
        p.setColor(g, QPalette::Link, cyan);
        p.setColor(g, QPalette::LinkVisited, QColor(224, 160, 255));
        // The bevel roles are light, even Dark and Shadow, because darker edges would vanish on a
        // black window.
        p.setColor(g, QPalette::Light, QColor(200, 200, 200));
        p.setColor(g, QPalette::Midlight, grey);
        p.setColor(g, QPalette::Mid, grey);
        p.setColor(g, QPalette::Dark, grey);
        p.setColor(g, QPalette::Shadow, white);
    }
    return p;
}

void setContrastPalette(bool contrast)
{
    if (contrast == contrastInForce())
        return;
    // Set before the check for a QApplication, so fixedText() follows the flag even where there is
    // no palette to change.
    contrastInForce() = contrast;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Taken once, before the first setPalette() here. Read after that call, it would hold the
    // high-contrast palette and there would be no way back.
    static const QPalette standard = QApplication::palette();
    QApplication::setPalette(contrast ? contrastPalette() : standard);
}

bool contrastPaletteInForce() { return contrastInForce(); }

void keepPaper(QWidget* viewer)
{
    QPalette p = viewer->palette();
    // Without all three groups the paper would change colour when the window loses the focus or
    // the viewer is disabled.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Base, Qt::white);
        p.setColor(g, QPalette::Text, Qt::black);
    }
    viewer->setPalette(p);
}

QColor fixedText(const QColor& colour, const QColor& background)
{
    return contrastInForce() ? readable(colour, background) : colour;
}

} // namespace tavix::ui

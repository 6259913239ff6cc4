#pragma once
// The windows' colours: the contrast of two colours as WCAG 2.1 measures it, the high-contrast
// palette ([display] palette=contrast in tavix.ini), and the colours the windows fix for what
// they mean (a blue time, a red term, the squares' yellow, green and red), made readable there.

#include <QColor>
#include <QPalette>

class QWidget;

namespace tavix::ui {

// The relative luminance of a colour, 0 (black) to 1 (white), after WCAG 2.1.
double relativeLuminance(const QColor& colour);
// The contrast ratio of two colours, 1 to 21, in either order.
double contrastRatio(const QColor& a, const QColor& b);

// The least contrast of text against its background that WCAG 2.1 asks for (level AA).
constexpr double kTextContrast = 4.5;

// `colour` itself when it stands out against `background` by kTextContrast; otherwise the same
// hue made lighter (on a dark background) or darker (on a light one) until it does.
QColor readable(const QColor& colour, const QColor& background);
// Black or white, whichever stands out more against `background` (text on a painted square).
QColor textOn(const QColor& background);

// White text on black, yellow for the selection and the focus: every pair of its roles meets
// kTextContrast, the disabled ones too.
QPalette contrastPalette();

// The palette the program runs with: the style's own, or the high-contrast one.
void setContrastPalette(bool contrast);
bool contrastPaletteInForce();

// A document viewer keeps white paper and black ink in any palette: a document's own colours and
// its pictures (formulas drawn in black) are made for them.
void keepPaper(QWidget* viewer);

// A colour a window fixes for text (the blue time, the red term …), as it shows on
// `background`: as designed in the usual palette, made readable (readable()) in the
// high-contrast one.
QColor fixedText(const QColor& colour, const QColor& background);

} // namespace tavix::ui

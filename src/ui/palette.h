#pragma once
// The windows' colours: the contrast of two colours as WCAG 2.1 measures it, and the
// high-contrast palette ([display] palette=contrast in tavix.ini).

#include <QColor>

namespace tavix::ui {

// The relative luminance of a colour, 0 (black) to 1 (white), after WCAG 2.1.
double relativeLuminance(const QColor& colour);
// The contrast ratio of two colours, 1 to 21, in either order.
double contrastRatio(const QColor& a, const QColor& b);

} // namespace tavix::ui

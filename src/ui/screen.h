#pragma once
// The screen the windows are shown on. One scale factor multiplies every size given in twips and
// every font size, so that a design drawn for a screen of 1024 × 768 pixels fills today's screens
// the way it filled that one; the fonts that stand in for Arial where it is missing; and showing
// a window over the whole screen with or without a window manager.

#include <QSize>

class QWidget;

namespace tavix::ui {

// The screen the maximised windows were drawn for, in twips: 1024 × 768 pixels at 96 dpi.
constexpr double kDesignScreenWidth = 15360, kDesignScreenHeight = 11520;

// The largest factor, never below 1, by which the design screen fits into `available` pixels at
// `dpi` logical dots per inch, rounded down to hundredths.
double fittingScale(const QSize& available, double dpi);

// The factor in force: the one fixed by setScreenScale, otherwise the fitting factor of the
// primary screen's available area, worked out on first use and kept.
double screenScale();
// Fixes the factor (tavix.ini, [display] scale); 0 goes back to the screen's factor.
void setScreenScale(double factor);
// A design font size in points at the factor.
double scaledPoints(double points);

// True when a window manager runs. On X it names itself in the root window's
// _NET_SUPPORTING_WM_CHECK; on other platforms one is taken to run.
bool windowManagerRunning();
// Shows `window` maximised. Without a window manager nobody maximises it, so it takes the whole
// geometry of its screen itself.
void showMaximised(QWidget* window);

// Once at start and whenever the factor changes: the stand-ins for Arial and Times New Roman,
// and the application's own font at the factor (menus, message boxes, controls without a font).
void prepareFonts();

} // namespace tavix::ui

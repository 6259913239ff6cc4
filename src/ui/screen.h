#pragma once
// The screen the windows are shown on. A scale factor multiplies every size given in twips and
// every font size, so that a design drawn for a screen of 1024 × 768 pixels fills today's screens
// the way it filled that one; the fonts that stand in for Arial where it is missing; and showing
// a window over the whole screen with or without a window manager.
//
// Each window keeps the factor it was built at (ui::Form::scale). Most windows take the screen's
// factor, fitted to the design screen; a maximised window whose design is smaller than the
// design screen is built at the factor fitted to its own design (windowScale). While a window is
// built, loaded or handles an event or a tick, its factor is the one in force (ScaleScope,
// Application::notify), so everything it computes later agrees with what it computed first.

#include <QApplication>
#include <QSize>
#include <QSizeF>

class QObject;
class QWidget;

namespace tavix::ui {

// The screen the maximised windows were drawn for, in twips: 1024 × 768 pixels at 96 dpi.
constexpr double kDesignScreenWidth = 15360, kDesignScreenHeight = 11520;

// The largest factor, never below 1, by which the design screen fits into `available` pixels at
// `dpi` logical dots per inch, rounded down to hundredths.
double fittingScale(const QSize& available, double dpi);
// The same for a design of `design` twips, unless `fixed` (> 0) fixes the factor.
double fittingScale(const QSizeF& design, const QSize& available, double dpi, double fixed = 0);

// What a maximised window's frame (title bar, borders) takes from the available area, in pixels.
constexpr int kFrameAllowanceWidth = 16, kFrameAllowanceHeight = 40;

// The factor in force: the factor of the window being built or handling an event (ScaleScope),
// otherwise the screen's factor (baseScale).
double screenScale();
// The screen's factor: the one fixed by setScreenScale, otherwise the fitting factor of the
// primary screen's available area, worked out on first use and kept.
double baseScale();
// The factor of a maximised window whose design is `design` twips: the one fixed by
// setScreenScale, otherwise the largest, never below 1, at which the design fits the primary
// screen's available area less a frame.
double windowScale(const QSizeF& design);
// Fixes the factor (tavix.ini, [display] scale); 0 goes back to the screen's factor.
void setScreenScale(double factor);
// A design font size in points at the factor.
double scaledPoints(double points);

// Puts `factor` in force for the scope's lifetime (scopes nest).
class ScaleScope {
public:
    explicit ScaleScope(double factor);
    ~ScaleScope();
    ScaleScope(const ScaleScope&) = delete;
    ScaleScope& operator=(const ScaleScope&) = delete;

private:
    double m_previous;
};

// The factor of the window `object` belongs to (through its parents), or the factor in force
// when it belongs to none.
double scaleOf(const QObject* object);

// The application: delivers every event at the factor of the window its receiver belongs to.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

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

#include "ui/screen.h"

#include "ui/environment.h"
#include "ui/form.h"

#include <QApplication>
#include <QFont>
#include <QScreen>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#ifdef TAVIX_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace tavix::ui {

namespace {
struct ScaleState {
    double fixed = 0;             // 0: none
    std::optional<double> screen; // the primary screen's factor once worked out
};
ScaleState& scaleState()
{
    static ScaleState s;
    return s;
}

thread_local double currentScale = 0; // 0: no window's factor in force

#ifdef TAVIX_HAVE_XCB
// The window a property of `window` names, or 0 when the property is absent or of another kind.
xcb_window_t windowProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property)
{
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (!reply)
        return 0;
    xcb_window_t named = 0;
    if (reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        named = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return named;
}

bool x11WindowManagerRunning(xcb_connection_t* c)
{
    static const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t check = atom->atom;
    std::free(atom);
    if (check == XCB_ATOM_NONE)
        return false; // no client ever named the property
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return false;
    // A window manager that ended leaves the root's property naming a window that is gone; the
    // check window of a running one names itself.
    const xcb_window_t child = windowProperty(c, screen->root, check);
    return child != 0 && windowProperty(c, child, check) == child;
}
#endif
} // namespace

double fittingScale(const QSize& available, double dpi)
{
    if (available.isEmpty() || !(dpi > 0))
        return 1;
    const double designWidth = kDesignScreenWidth * dpi / 1440, designHeight = kDesignScreenHeight * dpi / 1440;
    const double fit = std::min(available.width() / designWidth, available.height() / designHeight);
    return std::max(1.0, std::floor(fit * 100 + 1e-9) / 100);
}

double fittingScale(const QSizeF& design, const QSize& available, double dpi, double fixed)
{
    if (fixed > 0)
        return fixed;
    if (available.isEmpty() || design.isEmpty() || !(dpi > 0))
        return 1;
    const double fit = std::min(available.width() / (design.width() * dpi / 1440),
                                available.height() / (design.height() * dpi / 1440));
    return std::max(1.0, std::floor(fit * 100 + 1e-9) / 100);
}

double screenScale() { return currentScale > 0 ? currentScale : baseScale(); }

double windowScale(const QSizeF& design)
{
    const ScaleState& s = scaleState();
    if (s.fixed > 0)
        return s.fixed;
    const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen)
        return 1;
    const QSize room = screen->availableGeometry().size() - QSize(kFrameAllowanceWidth, kFrameAllowanceHeight);
    return fittingScale(design, room, screen->logicalDotsPerInchX());
}

ScaleScope::ScaleScope(double factor) : m_previous(currentScale) { currentScale = factor; }
ScaleScope::~ScaleScope() { currentScale = m_previous; }

double scaleOf(const QObject* object)
{
    for (const QObject* o = object; o; o = o->parent())
        if (const auto* form = qobject_cast<const Form*>(o))
            return form->scale();
    return screenScale();
}

namespace {
// The runtime folder is named before Qt looks for it, while the application is made.
int& withRuntimeFolder(int& argc)
{
    prepareRuntimeFolder();
    return argc;
}
} // namespace

Application::Application(int& argc, char** argv) : QApplication(withRuntimeFolder(argc), argv)
{
    QString missing;
    if (!loadQtTranslations(&missing))
        qWarning("Qt's Russian translations are not installed (%s): its own buttons stay in English",
                 qPrintable(missing));
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    const ScaleScope scope(scaleOf(receiver));
    return QApplication::notify(receiver, event);
}

double baseScale()
{
    ScaleState& s = scaleState();
    if (s.fixed > 0)
        return s.fixed;
    if (s.screen)
        return *s.screen;
    const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen)
        return 1; // nothing to measure yet: not kept
    s.screen = fittingScale(screen->availableGeometry().size(), screen->logicalDotsPerInchX());
    return *s.screen;
}

void setScreenScale(double factor)
{
    ScaleState& s = scaleState();
    s.fixed = factor > 0 ? factor : 0;
    s.screen.reset();
}

double scaledPoints(double points) { return points * screenScale(); }

bool windowManagerRunning()
{
#ifdef TAVIX_HAVE_XCB
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        if (xcb_connection_t* c = x11->connection())
            return x11WindowManagerRunning(c);
#endif
    return true;
}

void showMaximised(QWidget* window)
{
    window->setProperty("tavixMaximised", true); // for the layout checks
    if (windowManagerRunning()) {
        // A window without a close box is left only through its own buttons: no maximise
        // state the window manager could take back (its restore would shrink the window to the
        // size it had before it was shown), so the program places it itself.
        const auto* form = qobject_cast<const Form*>(window);
        if (form && !form->hasCloseBox() && QGuiApplication::platformName() == QLatin1String("xcb")) {
            placeOverWorkArea(window);
            return;
        }
        if (const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen())
            window->setGeometry(screen->availableGeometry()); // mapped at about its final size
        window->showMaximized();
        return;
    }
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen)
        window->setGeometry(screen->geometry());
    window->show();
}

void prepareFonts()
{
    // Arial and Times New Roman are asked for by name; where they are missing the metric-compatible
    // faces stand in, then any face of the same kind. Letters none of them has (Greek, mathematical
    // signs) come from whatever face has them, through the font database's own fallback.
    static const bool substituted = [] {
        QFont::insertSubstitutions(QStringLiteral("Arial"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                    QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans"),
                                    QStringLiteral("FreeSans"), QStringLiteral("Noto Sans")});
        QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                                   {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"),
                                    QStringLiteral("Nimbus Roman"), QStringLiteral("DejaVu Serif"),
                                    QStringLiteral("FreeSerif"), QStringLiteral("Noto Serif")});
        return true;
    }();
    Q_UNUSED(substituted);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    static const QFont base = QApplication::font();
    QFont f = base;
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * screenScale());
    else if (f.pixelSize() > 0)
        f.setPixelSize(int(std::lround(f.pixelSize() * screenScale())));
    QApplication::setFont(f);
}

} // namespace tavix::ui

// ---------------------------------------------------------------------------------------------
// The steps of the window manager of X11, wm and altf4.
//
// wm WINDOW REQUEST: asks the window manager of X11 for what its title bar, its window menu or
// a taskbar would do to the window: "maximise" (the maximise/restore button: restores a maximised
// window, maximises another), "minimise" or "resize" (to 200 × 100). Then waits until the window manager has dealt
// with the request and the program has answered it, and checks that the window is where it was,
// as large, shown and not minimised.

#include "scenario.h"
#include "ui/form.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QtGui/qguiapplication_platform.h>
#include <QtTest/QTest>
#include <cstdlib>
#include <cstring>

#ifdef TAVIX_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace tavix::script {

#ifdef TAVIX_HAVE_XCB
namespace {
xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

xcb_window_t rootOf(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// A client message to the root window, as pagers and taskbars send them (source: 2).
void tellRoot(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, std::initializer_list<quint32> data)
{
    xcb_client_message_event_t e;
    std::memset(&e, 0, sizeof e);
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = type;
    int i = 0;
    for (quint32 d : data)
        e.data.data32[i++] = d;
    xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
}

bool stateHolds(xcb_connection_t* c, xcb_window_t window, xcb_atom_t state, xcb_atom_t wanted)
{
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 32), nullptr);
    bool holds = false;
    if (r && r->type == XCB_ATOM_ATOM) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
        for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i)
            holds = holds || atoms[i] == wanted;
    }
    std::free(r);
    return holds;
}
} // namespace
#endif

int Runner::stepWm(const Step& step)
{
    ui::Form* window = windowNamed(step, step.args[0]);
    if (!window)
        return Failed;
    const QString request = step.args[1];
    if (request != QLatin1String("maximise") && request != QLatin1String("minimise") &&
        request != QLatin1String("resize"))
        return unreadable(step, QStringLiteral("просьба к оконному менеджеру — maximise, minimise или resize"));
#ifdef TAVIX_HAVE_XCB
    auto* x11 = QGuiApplication::platformName() == QLatin1String("xcb")
                    ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                    : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return fail(step, QStringLiteral("оконный менеджер есть только на X-сервере (QT_QPA_PLATFORM=xcb)"));
    if (!QTest::qWaitForWindowExposed(window, 5000))
        return fail(step, QStringLiteral("окно %1 не появилось на экране").arg(window->objectName()));
    const QRect before = window->frameGeometry();
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t netState = atom(c, "_NET_WM_STATE");
    if (request == QLatin1String("maximise")) {
        const xcb_atom_t vert = atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"), horz = atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ");
        tellRoot(c, id, netState, {2 /* toggle */, vert, horz, 2});
    } else if (request == QLatin1String("minimise")) {
        tellRoot(c, id, atom(c, "WM_CHANGE_STATE"), {3 /* IconicState */});
    } else {
        constexpr quint32 kWidth = 1u << 10, kHeight = 1u << 11, kFromPager = 2u << 12;
        tellRoot(c, id, atom(c, "_NET_MOVERESIZE_WINDOW"), {kWidth | kHeight | kFromPager, 0, 0, 200, 100});
    }
    // The window manager deals with requests in turn: once it has marked the window as one a
    // pager leaves out (a mark of no effect here, taken away again), it has dealt with the request
    // before, and the window's answer is on its way.
    const xcb_atom_t mark = atom(c, "_NET_WM_STATE_SKIP_PAGER");
    tellRoot(c, id, netState, {1 /* add */, mark, 0, 2});
    if (!QTest::qWaitFor([&] { return stateHolds(c, id, netState, mark); }, 5000))
        return fail(step, QStringLiteral("оконный менеджер не ответил на просьбу"));
    tellRoot(c, id, netState, {0 /* remove */, mark, 0, 2});
    if (!QTest::qWaitFor([&] { return !stateHolds(c, id, netState, mark); }, 5000))
        return fail(step, QStringLiteral("оконный менеджер не ответил на просьбу"));
    auto standsAsBefore = [&] {
        return window->isVisible() && !window->windowState().testFlag(Qt::WindowMinimized) &&
               window->frameGeometry() == before;
    };
    // A window the window manager minimised comes back by itself; one it changed does not.
    if (QTest::qWaitFor(standsAsBefore, request == QLatin1String("minimise") ? 5000 : 0))
        return Passed;
    return fail(
        step,
        QStringLiteral("окно %1 было %2, стало %3%4")
            .arg(window->objectName(),
                 QStringLiteral("%1,%2 %3×%4").arg(before.x()).arg(before.y()).arg(before.width()).arg(before.height()),
                 QStringLiteral("%1,%2 %3×%4")
                     .arg(window->frameGeometry().x())
                     .arg(window->frameGeometry().y())
                     .arg(window->frameGeometry().width())
                     .arg(window->frameGeometry().height()),
                 window->windowState().testFlag(Qt::WindowMinimized) ? QStringLiteral(", свёрнуто") : QString()));
#else
    return fail(step, QStringLiteral("программа собрана без X11"));
#endif
}

// Alt+F4 to the window as a person would press it: the window manager gets the key and asks the
// window to close. Needs a real X server with a window manager (tests/x11/with-x11) and xdotool.
int Runner::stepAltF4(const Step& step)
{
    ui::Form* window = windowNamed(step, step.args[0]);
    if (!window)
        return Failed;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return fail(step, QStringLiteral("Alt+F4 нажимается только на X-сервере (QT_QPA_PLATFORM=xcb)"));
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId()),
                   QStringLiteral("key"), QStringLiteral("alt+F4")});
    if (!xdotool.waitForStarted(5000))
        return fail(step, QStringLiteral("xdotool не запустить: %1").arg(xdotool.errorString()));
    // Events go on while xdotool waits for the window to become active.
    QElapsedTimer clock;
    clock.start();
    while (xdotool.state() != QProcess::NotRunning && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (xdotool.state() != QProcess::NotRunning) {
        xdotool.kill();
        xdotool.waitForFinished();
        return fail(step, QStringLiteral("xdotool не дождался окна %1").arg(step.args[0]));
    }
    // The window manager's close request comes back as an event of its own.
    clock.restart();
    while (clock.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    settle();
    return Passed;
}

} // namespace tavix::script

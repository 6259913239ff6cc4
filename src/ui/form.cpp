#include "ui/form.h"

#include "ui/messagebox.h"
#include "ui/services.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <QtGui/qguiapplication_platform.h>

#ifdef TAVIX_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace tavix::ui {

namespace {
QList<Form*>& stack()
{
    static QList<Form*> s;
    return s;
}
std::function<void()>& endHandler()
{
    static std::function<void()> h;
    return h;
}
std::function<QString()>& failureText()
{
    static std::function<QString()> t;
    return t;
}
QPointer<Form>& ownerWindow()
{
    static QPointer<Form> o;
    return o;
}
std::function<void()>& listObserver()
{
    static std::function<void()> o;
    return o;
}
void listChanged()
{
    if (listObserver())
        listObserver()();
}
// The frame the window manager last put round a framed window (title bar and borders): the
// frame a window placed over the work area is given room for before it is mapped.
QMargins& knownFrame()
{
    static QMargins m;
    return m;
}
bool framed(const QWidget* window) { return !window->windowFlags().testFlag(Qt::FramelessWindowHint); }
QSize inside(const QSize& outer, const QMargins& frame)
{
    return outer - QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
}
QRect workArea(const QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// What Qt does not tell the window manager of X11. An owned window is transient for its owner
// (WM_TRANSIENT_FOR), which keeps it in front of the owner: Qt writes that for dialogs only, and a
// dialog could not be maximised. A window without a close box asks for no close, minimise or move
// (Qt's flags take the buttons away but leave the window manager's close and move): the Motif hints
// with the functions resize and maximise only, and the decorations
// border and title (none for a frameless window).
void tellWindowManager(QWidget* window, bool closeBox)
{
#ifdef TAVIX_HAVE_XCB
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    if (QWidget* owner = window->parentWidget()) {
        const xcb_window_t ownerId = xcb_window_t(owner->window()->winId());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), XCB_ATOM_WM_TRANSIENT_FOR,
                            XCB_ATOM_WINDOW, 32, 1, &ownerId);
    }
    // A window the window manager maximised keeps Qt's hints: changed while the window manager
    // maximises it, they can leave it unmaximised; its close request is refused all the same
    // (closeEvent). A window placed over the work area by the program (placeOverWorkArea) is of
    // fixed size and takes the hints of one.
    if (closeBox || (window->property("tavixMaximised").toBool() && !window->property("tavixPlaced").toBool())) {
        xcb_flush(c);
        return;
    }
    static const char kName[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr);
    if (!atom)
        return;
    constexpr quint32 kFunctions = 1u << 0, kDecorations = 1u << 1;
    constexpr quint32 kFuncResize = 1u << 1, kFuncMaximize = 1u << 4;
    constexpr quint32 kDecorBorder = 1u << 1, kDecorTitle = 1u << 3;
    const bool frameless = window->windowFlags().testFlag(Qt::FramelessWindowHint);
    const quint32 hints[5] = {kFunctions | kDecorations, kFuncResize | kFuncMaximize,
                              frameless ? 0u : kDecorBorder | kDecorTitle, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), atom->atom, atom->atom, 32, 5, hints);
    xcb_flush(c);
    free(atom);
#else
    Q_UNUSED(window);
    Q_UNUSED(closeBox);
#endif
}
} // namespace

Form::Form(const QString& name, QWidget* parent) : QMainWindow(parent), m_scale(screenScale())
{
    // Controls without a font of their own take the application's at this window's factor, not
    // the font of a window this one may be shown over.
    QFont f = QApplication::font();
    if (f.pointSizeF() > 0 && baseScale() > 0) {
        f.setPointSizeF(f.pointSizeF() * m_scale / baseScale());
        setFont(f);
    }
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    Forms::added(this);
}

Form::~Form() { Forms::removed(this); }

void Form::setDesignSize(double width, double height)
{
    setFixedSize(twips(width), twips(height));
    centreOnScreen();
}

void Form::centreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

ConnectionPtr Form::openConnection()
{
    QString error;
    ConnectionPtr c = DataStore::openShared(&error);
    if (!c)
        reportStoreError(QString(), error);
    return c;
}

void Form::reportStoreError(const QString& prescribedText, const QString& engineReason, const QString& title)
{
    const QString text = prescribedText.isEmpty() ? connectionFailureMessage() : prescribedText;
    qWarning().noquote() << objectName() + QStringLiteral(": ") + text +
                                (engineReason.isEmpty() ? QString()
                                                        : QStringLiteral(" (") + engineReason + QLatin1Char(')'));
    MessageBox::showDetailed(this, text, engineReason, title, Icon::Critical);
}

// A close request from the window system (title bar, Alt+F4, taskbar) arrives as a spontaneous
// event; the program's own close() does not.
void Form::closeEvent(QCloseEvent* event)
{
    if (event->spontaneous() && (!m_closeBox || !leaveByCloseBox())) {
        event->ignore();
        return;
    }
    Forms::removed(this);
    QMainWindow::closeEvent(event);
}

void Form::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // After the window is mapped: Qt writes its own hints as it shows the window.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QTimer::singleShot(0, this, [this] { tellWindowManager(this, m_closeBox); });
}

bool Form::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        if (isVisible() && framed(this) && windowHandle()) {
            const QMargins frame = windowHandle()->frameMargins();
            if (!frame.isNull())
                knownFrame() = frame;
        }
        if (m_placed && !m_refitPending) {
            m_refitPending = true;
            QTimer::singleShot(0, this, &Form::keepOverWorkArea);
        }
        break;
    case QEvent::WindowStateChange:
        // Nothing but the window's own buttons leaves a window without a close box: minimised by
        // the window manager (its button, its menu, a taskbar), it comes straight back.
        if (!m_closeBox && windowState().testFlag(Qt::WindowMinimized))
            QTimer::singleShot(0, this, [this] {
                if (!windowState().testFlag(Qt::WindowMinimized))
                    return;
                setWindowState(windowState() & ~Qt::WindowMinimized);
                raise();
                if (!testAttribute(Qt::WA_ShowWithoutActivating))
                    activateWindow();
            });
        break;
    default: break;
    }
    return QMainWindow::event(event);
}

void Form::keepOverWorkArea()
{
    m_refitPending = false;
    if (!isVisible() || windowState().testFlag(Qt::WindowMinimized))
        return;
    const QRect area = workArea(this);
    if (area.isEmpty())
        return;
    // Until the window manager has framed the window, its frame is taken to be the last one seen.
    QMargins frame = framed(this) && windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull() && framed(this))
        frame = knownFrame();
    const QSize size = inside(area.size(), frame);
    if (this->size() != size)
        setFixedSize(size);
    if (pos() != area.topLeft())
        move(area.topLeft());
}

void placeOverWorkArea(QWidget* window)
{
    const QRect area = workArea(window);
    window->setProperty("tavixPlaced", true);
    if (!area.isEmpty()) {
        window->setFixedSize(inside(area.size(), framed(window) ? knownFrame() : QMargins()));
        window->move(area.topLeft());
    }
    if (auto* form = qobject_cast<Form*>(window))
        form->m_placed = true;
    window->show();
}

QString connectionFailureMessage()
{
    if (failureText())
        return failureText()();
    return DataStore::settings().path;
}

void setStoreFailureText(std::function<QString()> text) { failureText() = std::move(text); }

QString storeReadFailure(const QString& what)
{
    return QStringLiteral("Не удалось прочитать из базы данных %1.").arg(what);
}

QString storeSaveFailure(const QString& what)
{
    return QStringLiteral("Не удалось сохранить в базе данных %1.").arg(what);
}

QList<Form*> Forms::open() { return stack(); }
Form* Forms::front() { return stack().isEmpty() ? nullptr : stack().first(); }

Form* Forms::byName(const QString& name)
{
    for (Form* f : stack())
        if (f->objectName() == name)
            return f;
    return nullptr;
}

QStringList Forms::names()
{
    QStringList n;
    for (Form* f : stack())
        n << f->objectName();
    return n;
}

void Forms::raise(Form* form)
{
    const ScaleScope scope(form->scale());
    if (stack().removeOne(form))
        stack().prepend(form);
    form->show();
    form->raise();
    if (!form->testAttribute(Qt::WA_ShowWithoutActivating))
        form->activateWindow();
}

void Forms::setOwner(Form* owner) { ownerWindow() = owner; }
Form* Forms::owner() { return ownerWindow(); }

void Forms::present(Form* form)
{
    const ScaleScope scope(form->scale());
    Form* o = owner();
    if (o && o != form && !form->parentWidget())
        form->setParent(o, form->windowFlags() | Qt::Window);
    added(form);
    form->load();
    if (stack().contains(form)) // the load may have closed it
        raise(form);
}

void Forms::added(Form* form)
{
    if (!stack().contains(form)) {
        stack().prepend(form);
        listChanged();
    }
}

void Forms::removed(Form* form)
{
    if (stack().removeOne(form))
        listChanged();
}

void Forms::setListObserver(std::function<void()> observer) { listObserver() = std::move(observer); }

void Forms::endProgram()
{
    DataStore::clearSlot();
    const QList<Form*> all = stack();
    for (Form* f : all)
        f->close();
    stack().clear();
    listChanged();
    if (endHandler())
        endHandler()();
}

void Forms::setEndHandler(std::function<void()> handler) { endHandler() = std::move(handler); }

} // namespace tavix::ui

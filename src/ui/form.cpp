#include "ui/form.h"

#include "ui/messagebox.h"
#include "ui/services.h"

#include <QCloseEvent>
#include <QDebug>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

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
} // namespace

Form::Form(const QString& name, QWidget* parent) : QMainWindow(parent)
{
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
                                (engineReason.isEmpty() ? QString() : QStringLiteral(" (") + engineReason + QLatin1Char(')'));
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

QString connectionFailureMessage()
{
    if (failureText())
        return failureText()();
    return DataStore::settings().path;
}

void setStoreFailureText(std::function<QString()> text) { failureText() = std::move(text); }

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
    if (!stack().contains(form))
        stack().prepend(form);
}

void Forms::removed(Form* form) { stack().removeOne(form); }

void Forms::endProgram()
{
    DataStore::clearSlot();
    const QList<Form*> all = stack();
    for (Form* f : all)
        f->close();
    stack().clear();
    if (endHandler())
        endHandler()();
}

void Forms::setEndHandler(std::function<void()> handler) { endHandler() = std::move(handler); }

} // namespace tavix::ui

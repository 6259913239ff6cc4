#include "ui/form.h"

#include "app/startup.h"
#include "ui/messagebox.h"
#include "ui/services.h"

#include <QCloseEvent>
#include <QGuiApplication>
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
        MessageBox::show(this, connectionFailureMessage(), QString(), Icon::Critical);
    return c;
}

void Form::closeEvent(QCloseEvent* event)
{
    Forms::removed(this);
    QMainWindow::closeEvent(event);
}

QString connectionFailureMessage() { return startupFailureMessage(DataStore::settings().path); }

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

void Forms::present(Form* form)
{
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

/*
 * Finds windows, controls and list entries for the steps of a scenario and words the values and
 * names that go into their messages. The lookups return null when nothing fits and leave the
 * reporting to the caller, for which noControl builds the text from controlNames. Nothing here
 * changes a window, and the only state kept is the constant key table.
 */
#include "controls.h"

#include "scenario.h"
#include "ui/form.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QListView>

namespace tavix::script {

const QHash<QString, Qt::Key>& namedKeys()
{
    // The names are in lower case, so a caller has to lower a word before looking it up.
    static const QHash<QString, Qt::Key> keys = {
        {QStringLiteral("enter"), Qt::Key_Return},    {QStringLiteral("escape"), Qt::Key_Escape},
        {QStringLiteral("tab"), Qt::Key_Tab},         {QStringLiteral("backspace"), Qt::Key_Backspace},
        {QStringLiteral("delete"), Qt::Key_Delete},   {QStringLiteral("up"), Qt::Key_Up},
        {QStringLiteral("down"), Qt::Key_Down},       {QStringLiteral("left"), Qt::Key_Left},
        {QStringLiteral("right"), Qt::Key_Right},     {QStringLiteral("space"), Qt::Key_Space},
        {QStringLiteral("backtab"), Qt::Key_Backtab}, {QStringLiteral("f1"), Qt::Key_F1},
        {QStringLiteral("home"), Qt::Key_Home},       {QStringLiteral("end"), Qt::Key_End},
        {QStringLiteral("alt"), Qt::Key_Alt},
    };
    return keys;
}

QWidget* keyboardFocus(const QWidget* window)
{
    if (!window)
        return nullptr;
    QWidget* w = QApplication::focusWidget();
    if (w && w->window() == window)
        return w;
    // The focus may lie in another window or nowhere; the window still remembers which of its
    // controls had it last. This can be null too.
    return window->focusWidget();
}

ui::Form* keyWindow()
{
    for (ui::Form* f : ui::Forms::open())
        if (!f->testAttribute(Qt::WA_ShowWithoutActivating) && !f->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
            return f;
    return nullptr;
}

QStringList splitOutsideParens(const QString& s)
{
    QStringList parts;
    QString part;
    // `a.b(1.5).c` gives a, b(1.5) and c, as the dot in 1.5 is met at depth 1. A stray closing
    // parenthesis leaves the depth at 0, so later dots still split.
    int depth = 0;
    for (const QChar c : s) {
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && depth > 0)
            --depth;
        if (c == QLatin1Char('.') && depth == 0) {
            parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    // The last part is added even when empty, so the result has at least one entry.
    parts << part;
    return parts;
}

QObject* childNamed(ui::Form* window, const QString& name)
{
    QObject* found = nullptr;
    for (QObject* o : window->findChildren<QObject*>(name)) {
        if (o->isWidgetType())
            return o;
        // A widget has already returned; here the first object is kept until an action turns up,
        // and a later action does not replace an earlier one.
        if (!found || (qobject_cast<QAction*>(o) && !qobject_cast<QAction*>(found)))
            found = o;
    }
    return found;
}

QString controlNames(ui::Form* window)
{
    QStringList names;
    for (QObject* o : window->findChildren<QObject*>()) {
        const QString n = o->objectName();
        // Names starting with qt_ belong to Qt's own inner parts. A name that several controls
        // share is listed once.
        if (n.isEmpty() || n.startsWith(QLatin1String("qt_")) || n == window->objectName() || names.contains(n))
            continue;
        if (o->isWidgetType() || qobject_cast<QAction*>(o))
            names << n;
    }
    names.sort(Qt::CaseInsensitive);
    return names.isEmpty() ? QStringLiteral("в окне нет именованных элементов")
                           : QStringLiteral("элементы окна: ") + names.join(QStringLiteral(", "));
}

QString shownControls(ui::Form* window)
{
    if (!window)
        return {};
    QStringList names;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const QString n = w->objectName();
        if (n.isEmpty() || n.startsWith(QLatin1String("qt_")) || n == window->objectName() || names.contains(n))
            continue;
        // Asks whether the control would show if the window did, so a hidden window still lists
        // its controls, but those on a hidden page are left out.
        if (w->isVisibleTo(window))
            names << n;
    }
    names.sort(Qt::CaseInsensitive);
    // Added after sorting, so that the window's name stays in front.
    names.prepend(window->objectName());
    return names.join(QStringLiteral(" | "));
}

QString noControl(ui::Form* window, const QString& name)
{
    return QStringLiteral("в окне %1 нет элемента %2 (%3)").arg(window->objectName(), name, controlNames(window));
}

QStringList viewEntries(const QAbstractItemView* view, QList<QModelIndex>* indexes)
{
    QStringList entries;
    const QAbstractItemModel* model = view->model();
    if (!model)
        return entries;
    int column = 0;
    if (const auto* list = qobject_cast<const QListView*>(view))
        column = list->modelColumn();
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex index = model->index(row, column, root);
        entries << index.data(Qt::DisplayRole).toString();
        // Appended in step with entries, so with a list that came in empty, entry i belongs to
        // index i. The indexes hold only until the model changes.
        if (indexes)
            *indexes << index;
    }
    return entries;
}

QString className(const QObject* object) { return QString::fromLatin1(object->metaObject()->className()); }

QString joined(const QStringList& list) { return list.join(QStringLiteral(" | ")); }

QString inGuillemets(const QString& value) { return QStringLiteral("«%1»").arg(oneLine(value)); }

QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace tavix::script

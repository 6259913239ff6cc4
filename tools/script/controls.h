#pragma once
// What the reader, the runner and the steps share: the keys a step may name, the window and control
// the keyboard reaches, control references, and how values are written in output lines.

#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QStringList>

class QAbstractItemView;
class QObject;
class QWidget;

namespace tavix::ui {
class Form;
}

namespace tavix::script {

// Named keys of the `key` and `keys` steps; any other key is one character.
const QHash<QString, Qt::Key>& namedKeys();

// The control that has the keyboard focus in `window`: the application's focus widget when it
// lies in that window, otherwise the control the window last gave the focus to.
QWidget* keyboardFocus(const QWidget* window);
// The window the keyboard reaches: the front one among those that take the focus (a hint shown
// beside a window takes none).
ui::Form* keyWindow();

// Splits `a.b(1.5).c` on the dots outside parentheses.
QStringList splitOutsideParens(const QString& s);

// The control of `window` named `name`: a widget first, then a menu item, then any object.
QObject* childNamed(ui::Form* window, const QString& name);
// "в окне W нет элемента N (элементы окна: …)": the names a scenario may give the controls of
// `window`, sorted.
QString noControl(ui::Form* window, const QString& name);
// Only the list of names: "элементы окна: …", or that the window has no named controls.
QString controlNames(ui::Form* window);
// "W | A | B …": the name of `window` and, sorted, those of its named controls shown in it; empty
// without a window.
QString shownControls(ui::Form* window);

// The entries of an item view (its first column, or the list view's model column).
QStringList viewEntries(const QAbstractItemView* view, QList<QModelIndex>* indexes = nullptr);

QString className(const QObject* object);
QString joined(const QStringList& list);
// A value inside a failure line, in guillemets so that blanks at its ends show.
QString inGuillemets(const QString& value);
QString boolText(bool b);

} // namespace tavix::script

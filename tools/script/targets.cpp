// The values of targets: what `show` prints and `expect` compares. Windows, message boxes,
// sound, the keyboard focus, session fields and the properties of controls.

#include "controls.h"
#include "scenario.h"

#include "app/session.h"
#include "ui/form.h"
#include "ui/messagebox.h"
#include "ui/surface.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tavix::script {

// Turns a dotted target into the text that show prints and expect compares. The number of parts
// decides the path: single words, msgbox and session fields are answered directly, while the rest
// find a window and an object in it and go on to controlValue, which runs the reader of the named
// property. A failure is reported before false is returned, so callers add no message of their
// own. Reading can change state: asking for msgbox or msgboxes empties the list of collected
// boxes.
bool Runner::value(const Step& step, const QString& target, QString* out)
{
    const QStringList parts = splitOutsideParens(target);
    if (parts.size() == 1) {
        if (target == QLatin1String("windows")) {
            *out = joined(ui::Forms::names());
            return true;
        }
        if (target == QLatin1String("msgbox")) {
            *out = m_lastMessageBox;
            // The last line itself stays, so asking again gives the same text, but a later
            // msgboxes shows only boxes that came up after this point.
            m_messageBoxes.clear();
            return true;
        }
        if (target == QLatin1String("msgboxes")) { // every box since msgbox or msgboxes was asked for
            *out = m_messageBoxes.join(QStringLiteral(" | "));
            // After boxes A and B the first request gives "A | B" and a second one right after it
            // an empty text, while msgbox still gives B.
            m_messageBoxes.clear();
            return true;
        }
        if (target == QLatin1String("sound")) {
            *out = m_lastSound;
            return true;
        }
        if (target == QLatin1String("focus")) {
            // Three results are possible: empty without a window, the window's name alone when no
            // control in it has the focus, and otherwise WINDOW.CONTROL.
            const ui::Form* front = keyWindow();
            const QWidget* w = keyboardFocus(front);
            *out = !front            ? QString()
                   : w && w != front ? front->objectName() + QLatin1Char('.') + w->objectName()
                                     : front->objectName();
            return true;
        }
        fail(step, QStringLiteral("неизвестная цель %1 (windows, msgbox, msgboxes, sound, focus, session.ПОЛЕ, "
                                  "[ОКНО.]ЭЛЕМЕНТ.СВОЙСТВО)")
                       .arg(target));
        return false;
    }
    // The msgbox and session forms are tried before any window or control, so a control of either
    // name cannot be reached by these two-part targets. The detail is kept by MessageBox rather
    // than by the runner, so it is asked for only once this runner has noted a box.
    if (parts.size() == 2 && parts[0] == QLatin1String("msgbox") && parts[1] == QLatin1String("detail")) {
        *out = m_lastMessageBox.isEmpty() ? QString() : oneLine(ui::MessageBox::lastDetail());
        return true;
    }
    // This was noted when the last box came up, so what the windows did since does not show in it.
    if (parts.size() == 2 && parts[0] == QLatin1String("msgbox") && parts[1] == QLatin1String("behind")) {
        *out = m_behindMessageBox;
        return true;
    }
    if (parts.size() == 2 && parts[0] == QLatin1String("session")) {
        Value v;
        if (!app().session.fieldByName(parts[1], &v)) {
            fail(step, QStringLiteral("в сеансе нет поля %1").arg(parts[1]));
            return false;
        }
        *out = v.debugText();
        return true;
    }
    if (parts.size() == 2) {
        // CONTROL.PROPERTY in the window in front; a window's own name means that window,
        // wherever it is among the open windows.
        const QString& name = parts[0];
        // The order settles clashes of names: the front window itself, then a control in it, then
        // another open window. If the front window has a control named like another open window,
        // NAME.text reads the control, and NAME.NAME.text is needed for that window.
        ui::Form* front = ui::Forms::front();
        if (front && name == front->objectName())
            return controlValue(step, front, front, parts[1], target, out);
        if (front) {
            if (QObject* o = childNamed(front, name))
                return controlValue(step, o, front, parts[1], target, out);
        }
        if (ui::Form* w = ui::Forms::byName(name))
            return controlValue(step, w, w, parts[1], target, out);
        // frontWindow is called for the failure it reports; its null makes the result false.
        if (!front)
            return frontWindow(step) != nullptr;
        fail(step, QStringLiteral("в окне %1 нет элемента %2, и окно %2 не открыто (%3)")
                       .arg(front->objectName(), name, controlNames(front)));
        return false;
    }
    if (parts.size() == 3) {
        // windowNamed has already reported an unknown window, so nothing more is said here.
        ui::Form* w = windowNamed(step, parts[0]);
        if (!w)
            return false;
        // Naming the window twice, as in frmUp.frmUp.text, means the window itself.
        QObject* o = parts[1] == w->objectName() ? w : childNamed(w, parts[1]);
        if (!o) {
            fail(step, noControl(w, parts[1]));
            return false;
        }
        return controlValue(step, o, w, parts[2], target, out);
    }
    fail(step, QStringLiteral("цель не разобрать: %1").arg(target));
    return false;
}

namespace {

// The control a property is read of, as each kind of control it may be (null: not that kind).
struct Subject {
    QObject* object;
    ui::Form* window; // the window it lies in
    // A window is a widget too, so `widget` is set as well, and a reader that treats windows
    // differently has to test this first.
    bool isWindow;    // the window itself
    QWidget* widget;
    QAction* action;
    QAbstractItemView* view;
    QComboBox* combo;
};

// A property's reader: true with the value in `out`; false when the control has no such
// property, or (with `failure` set) when the value cannot be read for the reason it gives.
using Reader = bool (*)(const Subject& s, QString* out, QString* failure);

bool readText(const Subject& s, QString* out, QString*)
{
    // Serves both text and caption. Rich text is read without its markup, but buttons and actions
    // keep the & of their shortcut, and a spin box includes its prefix and suffix. For a list or
    // table it is the current entry, which need not be a selected one.
    if (s.isWindow)
        *out = s.window->windowTitle();
    else if (auto* e = qobject_cast<QLineEdit*>(s.object))
        *out = e->text();
    else if (auto* rich = qobject_cast<QTextEdit*>(s.object))
        *out = rich->toPlainText();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(s.object))
        *out = plain->toPlainText();
    else if (auto* l = qobject_cast<QLabel*>(s.object))
        *out = l->text();
    else if (auto* b = qobject_cast<QAbstractButton*>(s.object))
        *out = b->text();
    else if (auto* g = qobject_cast<QGroupBox*>(s.object))
        *out = g->title();
    else if (s.combo)
        *out = s.combo->currentText();
    else if (s.view)
        *out = s.view->currentIndex().isValid() ? s.view->currentIndex().data(Qt::DisplayRole).toString() : QString();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(s.object))
        *out = spin->text();
    else if (s.action)
        *out = s.action->text();
    else
        return false;
    return true;
}

bool readVisible(const Subject& s, QString* out, QString*)
{
    if (s.isWindow)
        *out = boolText(s.window->isVisible());
    else if (s.widget)
        *out = boolText(s.widget->isVisibleTo(s.widget->window()));
    else if (s.action)
        *out = boolText(s.action->isVisible());
    else
        return false;
    return true;
}

bool readEnabled(const Subject& s, QString* out, QString*)
{
    // A widget also reads as disabled when something it lies in is disabled.
    if (s.widget)
        *out = boolText(s.widget->isEnabled());
    else if (s.action)
        *out = boolText(s.action->isEnabled());
    else
        return false;
    return true;
}

bool readChecked(const Subject& s, QString* out, QString*)
{
    // A group box without a check mark falls through and is reported as lacking the property. A
    // button that cannot be checked does have it and reads as unchecked.
    if (auto* b = qobject_cast<QAbstractButton*>(s.object))
        *out = boolText(b->isChecked());
    else if (auto* g = qobject_cast<QGroupBox*>(s.object); g && g->isCheckable())
        *out = boolText(g->isChecked());
    else if (s.action)
        *out = boolText(s.action->isChecked());
    else
        return false;
    return true;
}

bool readColor(const Subject& s, QString* out, QString*)
{
    // The central widget stands for its window, and a window without one answers for itself. The
    // colour comes from the palette, not from painted pixels, and is written in capitals; expect
    // compares exactly, so #C0C0C0 can match where #c0c0c0 cannot.
    QWidget* w = s.isWindow && s.window->centralWidget() ? s.window->centralWidget() : s.widget;
    if (!w)
        return false;
    *out = w->palette().color(w->backgroundRole()).name(QColor::HexRgb).toUpper();
    return true;
}

bool readItems(const Subject& s, QString* out, QString*)
{
    if (s.combo) {
        QStringList entries;
        for (int i = 0; i < s.combo->count(); ++i)
            entries << s.combo->itemText(i);
        *out = joined(entries);
    } else if (s.view) {
        *out = joined(viewEntries(s.view));
    } else {
        return false;
    }
    return true;
}

bool readSelected(const Subject& s, QString* out, QString*)
{
    // Index -1 means no entry is chosen. An editable box may still hold typed text then, which
    // text returns and selected does not.
    if (s.combo) {
        *out = s.combo->currentIndex() >= 0 ? s.combo->currentText() : QString();
    } else if (s.view) {
        // The two lists run in parallel: entries[i] is the text of indexes[i]. Walking them gives
        // the chosen entries in the order of the view, not of selection, so picking C and then A
        // still lists A first.
        QList<QModelIndex> indexes;
        const QStringList entries = viewEntries(s.view, &indexes);
        QStringList chosen;
        const QItemSelectionModel* selection = s.view->selectionModel();
        for (int i = 0; i < indexes.size(); ++i)
            if (selection && selection->isSelected(indexes[i]))
                chosen << entries[i];
        *out = joined(chosen);
    } else {
        return false;
    }
    return true;
}

bool readPrinted(const Subject& s, QString* out, QString* failure)
{
    ui::Surface* surface = qobject_cast<ui::Surface*>(s.object);
    // A window is read through the surface inside it that bears the window's own name.
    if (s.isWindow)
        surface = s.window->findChild<ui::Surface*>(s.window->objectName());
    if (!surface) {
        // Only a window gets a reason of its own; for other controls `failure` stays empty and
        // controlValue says that the property is missing.
        if (s.isWindow)
            *failure = QStringLiteral("у окна %1 нет поверхности рисования").arg(s.window->objectName());
        return false;
    }
    *out = joined(surface->printed());
    return true;
}

// What a screen reader says of the control: Qt's accessible name and description.
bool readAccessible(const Subject& s, QAccessible::Text which, QString* out)
{
    // Qt keeps ownership of the interface, so it must not be deleted here. An empty name or
    // description still counts as a value; only a missing interface fails.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(s.object);
    if (!a)
        return false;
    *out = a->text(which);
    return true;
}
// The table holds plain function pointers of type Reader, with no room for `which`, so each
// accessible text needs a small function of its own.
bool readName(const Subject& s, QString* out, QString*) { return readAccessible(s, QAccessible::Name, out); }
bool readDescription(const Subject& s, QString* out, QString*)
{
    return readAccessible(s, QAccessible::Description, out);
}

// A new property needs a reader and a row in the table below; the lookup and the list in the error
// message follow from that.
struct Property {
    const char* name;
    Reader read;
};

// Every property a target may name, in the order the message about an unknown one lists them.
constexpr Property kProperties[] = {
    {"text", readText},
    {"caption", readText},
    {"visible", readVisible},
    {"enabled", readEnabled},
    {"checked", readChecked},
    {"color", readColor},
    {"items", readItems},
    {"selected", readSelected},
    {"printed", readPrinted},
    {"name", readName},
    {"description", readDescription},
};

} // namespace

bool Runner::controlValue(const Step& step, QObject* object, ui::Form* window, const QString& property,
                          const QString& target, QString* out)
{
    // All casts are made once here, and those that do not fit give null, which the readers take as
    // "not that kind".
    const Subject subject{object,
                          window,
                          object == window,
                          qobject_cast<QWidget*>(object),
                          qobject_cast<QAction*>(object),
                          qobject_cast<QAbstractItemView*>(object),
                          qobject_cast<QComboBox*>(object)};
    // Gathered along the way and complete only when no row matched, which is the one case that
    // uses it.
    QStringList names;
    for (const Property& p : kProperties) {
        names << QString::fromLatin1(p.name);
        if (property != QLatin1String(p.name))
            continue;
        QString failure;
        if (p.read(subject, out, &failure))
            return true;
        // Cutting the property and its dot off the target leaves the control as the scenario wrote
        // it: frmUp.frmUp.items has 17 characters, less 5 and 1 leaves the 11 of frmUp.frmUp.
        fail(step, !failure.isEmpty()
                       ? failure
                       : QStringLiteral("у %1 (%2) нет свойства %3")
                             .arg(target.left(target.size() - property.size() - 1), className(object), property));
        return false;
    }
    fail(step, QStringLiteral("неизвестное свойство %1 (%2)").arg(property, names.join(QStringLiteral(", "))));
    return false;
}

} // namespace tavix::script

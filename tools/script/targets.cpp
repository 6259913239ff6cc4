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
            m_messageBoxes.clear();
            return true;
        }
        if (target == QLatin1String("msgboxes")) { // every box since msgbox or msgboxes was asked for
            *out = m_messageBoxes.join(QStringLiteral(" | "));
            m_messageBoxes.clear();
            return true;
        }
        if (target == QLatin1String("sound")) {
            *out = m_lastSound;
            return true;
        }
        if (target == QLatin1String("focus")) {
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
    if (parts.size() == 2 && parts[0] == QLatin1String("msgbox") && parts[1] == QLatin1String("detail")) {
        *out = m_lastMessageBox.isEmpty() ? QString() : oneLine(ui::MessageBox::lastDetail());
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
        ui::Form* front = ui::Forms::front();
        if (front && name == front->objectName())
            return controlValue(step, front, front, parts[1], target, out);
        if (front) {
            if (QObject* o = childNamed(front, name))
                return controlValue(step, o, front, parts[1], target, out);
        }
        if (ui::Form* w = ui::Forms::byName(name))
            return controlValue(step, w, w, parts[1], target, out);
        if (!front)
            return frontWindow(step) != nullptr;
        fail(step, QStringLiteral("в окне %1 нет элемента %2, и окно %2 не открыто (%3)")
                       .arg(front->objectName(), name, controlNames(front)));
        return false;
    }
    if (parts.size() == 3) {
        ui::Form* w = windowNamed(step, parts[0]);
        if (!w)
            return false;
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

bool Runner::controlValue(const Step& step, QObject* object, ui::Form* window, const QString& property,
                          const QString& target, QString* out)
{
    const bool isWindow = object == window;
    auto* widget = qobject_cast<QWidget*>(object);
    auto* action = qobject_cast<QAction*>(object);
    auto* view = qobject_cast<QAbstractItemView*>(object);
    auto* combo = qobject_cast<QComboBox*>(object);
    auto noSuch = [&] {
        fail(step, QStringLiteral("у %1 (%2) нет свойства %3")
                       .arg(target.left(target.size() - property.size() - 1), className(object), property));
        return false;
    };

    if (property == QLatin1String("text") || property == QLatin1String("caption")) {
        if (isWindow)
            *out = window->windowTitle();
        else if (auto* e = qobject_cast<QLineEdit*>(object))
            *out = e->text();
        else if (auto* rich = qobject_cast<QTextEdit*>(object))
            *out = rich->toPlainText();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(object))
            *out = plain->toPlainText();
        else if (auto* l = qobject_cast<QLabel*>(object))
            *out = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(object))
            *out = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(object))
            *out = g->title();
        else if (combo)
            *out = combo->currentText();
        else if (view)
            *out = view->currentIndex().isValid() ? view->currentIndex().data(Qt::DisplayRole).toString() : QString();
        else if (auto* s = qobject_cast<QAbstractSpinBox*>(object))
            *out = s->text();
        else if (action)
            *out = action->text();
        else
            return noSuch();
        return true;
    }
    if (property == QLatin1String("visible")) {
        if (isWindow)
            *out = boolText(window->isVisible());
        else if (widget)
            *out = boolText(widget->isVisibleTo(widget->window()));
        else if (action)
            *out = boolText(action->isVisible());
        else
            return noSuch();
        return true;
    }
    if (property == QLatin1String("enabled")) {
        if (widget)
            *out = boolText(widget->isEnabled());
        else if (action)
            *out = boolText(action->isEnabled());
        else
            return noSuch();
        return true;
    }
    if (property == QLatin1String("checked")) {
        if (auto* b = qobject_cast<QAbstractButton*>(object))
            *out = boolText(b->isChecked());
        else if (auto* g = qobject_cast<QGroupBox*>(object); g && g->isCheckable())
            *out = boolText(g->isChecked());
        else if (action)
            *out = boolText(action->isChecked());
        else
            return noSuch();
        return true;
    }
    if (property == QLatin1String("color")) {
        QWidget* w = isWindow && window->centralWidget() ? window->centralWidget() : widget;
        if (!w)
            return noSuch();
        *out = w->palette().color(w->backgroundRole()).name(QColor::HexRgb).toUpper();
        return true;
    }
    if (property == QLatin1String("items")) {
        if (combo) {
            QStringList entries;
            for (int i = 0; i < combo->count(); ++i)
                entries << combo->itemText(i);
            *out = joined(entries);
        } else if (view) {
            *out = joined(viewEntries(view));
        } else {
            return noSuch();
        }
        return true;
    }
    if (property == QLatin1String("selected")) {
        if (combo) {
            *out = combo->currentIndex() >= 0 ? combo->currentText() : QString();
        } else if (view) {
            QList<QModelIndex> indexes;
            const QStringList entries = viewEntries(view, &indexes);
            QStringList chosen;
            const QItemSelectionModel* selection = view->selectionModel();
            for (int i = 0; i < indexes.size(); ++i)
                if (selection && selection->isSelected(indexes[i]))
                    chosen << entries[i];
            *out = joined(chosen);
        } else {
            return noSuch();
        }
        return true;
    }
    if (property == QLatin1String("printed")) {
        ui::Surface* surface = qobject_cast<ui::Surface*>(object);
        if (isWindow)
            surface = window->findChild<ui::Surface*>(window->objectName());
        if (!surface) {
            if (isWindow) {
                fail(step, QStringLiteral("у окна %1 нет поверхности рисования").arg(window->objectName()));
                return false;
            }
            return noSuch();
        }
        *out = joined(surface->printed());
        return true;
    }
    if (property == QLatin1String("name") || property == QLatin1String("description")) {
        // What a screen reader says of the control: Qt's accessible name and description.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(object);
        if (!a)
            return noSuch();
        *out = a->text(property == QLatin1String("name") ? QAccessible::Name : QAccessible::Description);
        return true;
    }
    fail(step, QStringLiteral("неизвестное свойство %1 (text, caption, visible, enabled, checked, color, items, "
                              "selected, printed, name, description)")
                   .arg(property));
    return false;
}

} // namespace tavix::script

// The steps of the mouse and the keyboard: menu items, clicks, choices in lists, typing and keys,
// sent as a person's would be.

#include "controls.h"
#include "scenario.h"

#include "ui/form.h"
#include "ui/screen.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest/QTest>

namespace tavix::script {

namespace {

QString stripMnemonic(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text.trimmed();
}

// All menu items of a menu bar, submenus included, with whether each can be chosen.
void collectActions(const QList<QAction*>& actions, bool reachable, QList<QPair<QAction*, bool>>* out)
{
    for (QAction* a : actions) {
        if (a->isSeparator())
            continue;
        const bool usable = reachable && a->isEnabled() && a->isVisible();
        out->append({a, usable});
        if (QMenu* sub = a->menu())
            collectActions(sub->actions(), usable, out);
    }
}

// Where a user clicks a control: its middle; for check and option buttons the middle of what
// answers a click (box, circle and caption), which a layout may have made narrower than the
// control.
QPoint clickPoint(QWidget* widget)
{
    auto clickArea = [widget](QStyle::SubElement element, const QAbstractButton* button) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        return widget->style()->subElementRect(element, &option, widget);
    };
    QRect area;
    if (auto* check = qobject_cast<QCheckBox*>(widget))
        area = clickArea(QStyle::SE_CheckBoxClickRect, check);
    else if (auto* option = qobject_cast<QRadioButton*>(widget))
        area = clickArea(QStyle::SE_RadioButtonClickRect, option);
    area = area.intersected(widget->rect());
    return area.isEmpty() ? widget->rect().center() : area.center();
}

// One character as the keyboard sends it: Latin-1 through QTest's key table, anything else
// with its upper-case letter as the key code.
void typeCharacter(QWidget* widget, QChar c)
{
    if (c.unicode() < 0x80) {
        QTest::keyClick(widget, char(c.unicode()));
        return;
    }
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}
} // namespace

int Runner::stepMenu(const Step& step)
{
    // NAME is an item of the window in front; WINDOW.NAME one of another open window.
    QStringList parts = splitOutsideParens(step.args[0].trimmed());
    if (parts.size() != 2 || !ui::Forms::byName(parts[0]))
        parts = QStringList{step.args[0].trimmed()}; // a caption may hold a dot
    ui::Form* window = parts.size() == 2 ? windowNamed(step, parts[0]) : frontWindow(step);
    if (!window)
        return Failed;
    auto* bar = qobject_cast<QMenuBar*>(window->menuWidget());
    if (!bar)
        bar = window->findChild<QMenuBar*>();
    if (!bar)
        return fail(step, QStringLiteral("у окна %1 нет меню").arg(window->objectName()));
    QList<QPair<QAction*, bool>> items;
    collectActions(bar->actions(), bar->isEnabled(), &items);
    const QString wanted = parts.size() == 2 ? parts[1] : step.args[0].trimmed();
    for (const auto& [action, usable] : items) {
        if (action->objectName() != wanted && stripMnemonic(action->text()) != wanted)
            continue;
        if (!usable)
            return fail(step, QStringLiteral("пункт меню %1 окна %2 недоступен").arg(wanted, window->objectName()));
        action->trigger();
        return Passed;
    }
    QStringList known;
    for (const auto& item : items)
        known << stripMnemonic(item.first->text());
    return fail(step, QStringLiteral("в меню окна %1 нет пункта %2 (есть: %3)")
                          .arg(window->objectName(), wanted, known.join(QStringLiteral(", "))));
}

int Runner::stepMouse(const Step& step)
{
    ui::Form* window = nullptr;
    QObject* object = control(step, step.args[0], &window);
    if (!object)
        return Failed;
    if (auto* action = qobject_cast<QAction*>(object)) {
        // A menu or tool bar item: `click` chooses it, as `menu` would.
        if (step.word != QLatin1String("click"))
            return fail(step,
                        QStringLiteral("%1 — пункт меню: его можно только выбрать (click или menu)").arg(step.args[0]));
        if (!action->isEnabled() || !action->isVisible())
            return fail(step, QStringLiteral("пункт меню %1 недоступен").arg(step.args[0]));
        action->trigger();
        return Passed;
    }
    QWidget* widget = usableWidget(step, step.args[0]);
    if (!widget)
        return Failed;
    settle(); // what the last step set off is done before the mouse acts
    // A click on a text box or a list lands on the area that shows its content.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        widget = area->viewport();
    const QPoint centre = clickPoint(widget);
    if (step.word == QLatin1String("click"))
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, centre);
    else if (step.word == QLatin1String("press"))
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, centre);
    else
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, centre);
    return Passed;
}

int Runner::stepSelect(const Step& step)
{
    QWidget* widget = usableWidget(step, step.args[0]);
    if (!widget)
        return Failed;
    const QString wanted = step.args[1].trimmed();
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemText(i).trimmed() != wanted) {
                entries << combo->itemText(i);
                continue;
            }
            // What a user's choice in the drop-down does: the current entry changes, then the
            // box reports the choice.
            combo->setCurrentIndex(i);
            emit combo->activated(i);
            emit combo->textActivated(combo->itemText(i));
            return Passed;
        }
        return fail(step, QStringLiteral("в списке %1 нет строки %2 (есть: %3)")
                              .arg(step.args[0], inGuillemets(wanted), joined(entries)));
    }
    auto* view = qobject_cast<QAbstractItemView*>(widget);
    if (!view)
        return fail(step, QStringLiteral("%1 (%2) — не список").arg(step.args[0], className(widget)));
    QList<QModelIndex> indexes;
    const QStringList entries = viewEntries(view, &indexes);
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].trimmed() != wanted)
            continue;
        view->scrollTo(indexes[i]);
        QRect place = view->visualRect(indexes[i]);
        if (place.isEmpty()) {
            view->doItemsLayout();
            place = view->visualRect(indexes[i]);
        }
        if (place.isEmpty())
            return fail(step, QStringLiteral("строку %1 списка %2 не видно, по ней не щёлкнуть")
                                  .arg(inGuillemets(wanted), step.args[0]));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
        return Passed;
    }
    return fail(step, QStringLiteral("в списке %1 нет строки %2 (есть: %3)")
                          .arg(step.args[0], inGuillemets(wanted), joined(entries)));
}

int Runner::stepType(const Step& step)
{
    QWidget* widget = usableWidget(step, step.args[0]);
    if (!widget)
        return Failed;
    widget->setFocus(Qt::OtherFocusReason);
    QPointer<QWidget> alive(widget);
    for (const QChar c : step.args[1]) {
        if (!alive)
            break;
        typeCharacter(widget, c);
    }
    return Passed;
}

int Runner::stepKey(const Step& step)
{
    QWidget* widget = usableWidget(step, step.args[0]);
    if (!widget)
        return Failed;
    widget->setFocus(Qt::OtherFocusReason);
    const QString& key = step.args[1];
    const auto named = namedKeys().constFind(key.toLower());
    if (named != namedKeys().constEnd())
        QTest::keyClick(widget, *named);
    else
        typeCharacter(widget, key[0]);
    return Passed;
}

// Keys to whatever has the keyboard focus in the window in front, one after another, as a
// person presses them: each named key (Enter, Tab, Space, Escape …, Shift+Tab as Backtab) is
// pressed, any other word is typed letter by letter. What a key opens or moves on is done
// before the next key goes to the control that has the focus then.
int Runner::stepKeys(const Step& step)
{
    const QStringList words = step.args[0].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        settle();
        if (!frontWindow(step))
            return Failed;
        ui::Form* front = keyWindow();
        if (!front)
            return fail(step, QStringLiteral("ни одно окно не принимает клавиатуру"));
        // On a real screen the window manager makes a new window active a moment after it is
        // shown; keys reach it (and Alt its menu bar) only then, and an open menu only once it is
        // on the screen. Off the screen the keys go straight to the control.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            if (!QApplication::activePopupWidget() && !front->isActiveWindow() &&
                !QTest::qWaitForWindowActive(front, 5000))
                return fail(step, QStringLiteral("окно %1 не стало активным, клавиатура до него не доходит")
                                      .arg(front->objectName()));
            if (QWidget* popup = QApplication::activePopupWidget(); popup && !QTest::qWaitForWindowExposed(popup, 5000))
                return fail(step, QStringLiteral("меню не появилось на экране"));
        }
        // An open menu takes the keys, as it does from the keyboard itself.
        QWidget* target = QApplication::activePopupWidget();
        if (!target)
            target = keyboardFocus(front);
        if (!target)
            target = front;
        const ui::ScaleScope scope(front->scale());
        const auto named = namedKeys().constFind(word.toLower());
        if (named != namedKeys().constEnd()) {
            QTest::keyClick(target, *named);
            continue;
        }
        QPointer<QWidget> alive(target);
        for (const QChar c : word) {
            if (!alive)
                break;
            typeCharacter(target, c);
        }
    }
    return Passed;
}

} // namespace tavix::script

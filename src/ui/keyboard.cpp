/*
 * Wires keyboard behaviour onto existing windows and controls. Esc goes through an event filter on
 * the window, which clicks a button or triggers a menu action; Enter and Tab use Qt's own
 * auto-default and tab-order settings.
 */
#include "ui/keyboard.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace tavix::ui {

namespace {
// Sees the Esc a control let pass on its way up to the window.
class EscapeFilter : public QObject {
public:
    // The window is the filter's parent and deletes it, so callers keep no pointer. Each caller
    // passes either a button or an action and null for the other.
    EscapeFilter(QWidget* window, QAbstractButton* button, QAction* action)
        : QObject(window), m_button(button), m_action(action)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must be exactly none: Shift+Esc passes through untouched.
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            return QObject::eventFilter(watched, event);
        if (m_button && m_button->isVisible() && m_button->isEnabled()) {
            m_button->click();
            return true;
        }
        if (m_action && m_action->isVisible() && m_action->isEnabled()) {
            m_action->trigger();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // These become null when the target is destroyed before the window, and the filter then lets
    // Esc pass.
    QPointer<QAbstractButton> m_button;
    QPointer<QAction> m_action;
};
} // namespace

void escapePresses(QWidget* window, QAbstractButton* back) { new EscapeFilter(window, back, nullptr); }

void escapeTriggers(QWidget* window, QAction* back) { new EscapeFilter(window, nullptr, back); }

void enterPresses(std::initializer_list<QPushButton*> buttons)
{
    for (QPushButton* b : buttons)
        if (b)
            b->setAutoDefault(true);
}

void setTabOrder(std::initializer_list<QWidget*> controls)
{
    // Links neighbouring pairs and skips nulls: for {a, null, c}, previous stays a, so a is linked
    // straight to c.
    QWidget* previous = nullptr;
    for (QWidget* w : controls) {
        if (previous && w)
            QWidget::setTabOrder(previous, w);
        if (w)
            previous = w;
    }
}

} // namespace tavix::ui

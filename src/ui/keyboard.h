#pragma once
// The keyboard in every window: Esc as the window's way back, Enter on a focused button, and
// the focus a window gives when it appears.

#include <initializer_list>

class QAbstractButton;
class QAction;
class QPushButton;
class QWidget;

namespace tavix::ui {

// Esc anywhere in `window` that no control takes for itself presses `back`, while it is shown
// and enabled (a button hidden during a test run leaves Esc doing nothing).
void escapePresses(QWidget* window, QAbstractButton* back);
// The same for a menu item (the section window's "Выход").
void escapeTriggers(QWidget* window, QAction* back);

// Enter on one of these buttons, while it has the focus, presses it as Space does.
void enterPresses(std::initializer_list<QPushButton*> buttons);

// The order Tab walks `controls` in, first to last.
void setTabOrder(std::initializer_list<QWidget*> controls);

} // namespace tavix::ui

#pragma once
// A label that answers a click, as the windows' link-like labels do. Given the focus
// (setKeyboardClickable), Space and Enter click it too, and it shows a focus frame.

#include <QLabel>

namespace tavix::ui {

class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // Reached by Tab; Space and Enter click it.
    void setKeyboardClickable(bool clickable);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tavix::ui

#include <QTextEdit>

namespace tavix::ui {

// A read-only text box that answers a click on its text, and Space or Enter while it has the focus.
class ClickTextEdit : public QTextEdit {
    Q_OBJECT
public:
    using QTextEdit::QTextEdit;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Draws the focus frame of a control that has the keyboard focus, as thick as the window's
// factor asks (ui/style.h), inside `widget`'s rectangle.
void drawFocusFrame(QWidget* widget);

} // namespace tavix::ui

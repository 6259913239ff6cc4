#pragma once
// A label that answers a click, as the windows' link-like labels do.

#include <QLabel>

namespace tavix::ui {

class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace tavix::ui

#include <QTextEdit>

namespace tavix::ui {

// A read-only text box that answers a click on its text.
class ClickTextEdit : public QTextEdit {
    Q_OBJECT
public:
    using QTextEdit::QTextEdit;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace tavix::ui

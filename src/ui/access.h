#pragma once
// A value a window draws itself (the score bar) as a screen reader meets it: a progress bar whose
// value is a per cent, with a description that says it in words.

#include <QWidget>

namespace tavix::ui {

class ValueIndicator : public QWidget {
    Q_OBJECT
public:
    // Nothing of its own is drawn: it stands over the drawing it speaks for, and lets the mouse
    // through.
    explicit ValueIndicator(QWidget* parent = nullptr);
    // `percent` from 0 to 100, `text` what is said of it.
    void setValue(int percent, const QString& text);
    int value() const { return m_value; }

private:
    int m_value = 0;
};

} // namespace tavix::ui

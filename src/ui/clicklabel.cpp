/*
 * Makes labels and text boxes act as buttons: a left click, Space or Enter emits clicked. A label
 * answers keys only after setKeyboardClickable has given it a focus policy, and it then shows its
 * focus with a frame painted over its content.
 */
#include "ui/clicklabel.h"

#include "ui/style.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tavix::ui {

namespace {
bool clickKey(const QKeyEvent* event)
{
    const int key = event->key();
    return event->modifiers() == Qt::NoModifier &&
           (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter);
}
} // namespace

void ClickLabel::setKeyboardClickable(bool clickable) { setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus); }

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Letting go outside the label cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ClickLabel::keyPressEvent(QKeyEvent* event)
{
    if (focusPolicy() != Qt::NoFocus && clickKey(event)) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ClickLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (hasFocus())
        drawFocusFrame(this);
}

// Paints on the widget directly, so it has to be called from within that widget's paintEvent.
void drawFocusFrame(QWidget* widget)
{
    QPainter p(widget);
    const int width = focusFrameWidth(widget);
    QPen pen(focusColour(widget->palette()), width);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its line, so the rectangle moves in by half the width: 1.5 for a pen of
    // 3, which keeps the frame inside the widget.
    const qreal half = width / 2.0;
    p.drawRect(QRectF(widget->rect()).adjusted(half, half, -half, -half));
}

} // namespace tavix::ui

namespace tavix::ui {

void ClickTextEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

void ClickTextEdit::keyPressEvent(QKeyEvent* event)
{
    // Taken before QTextEdit sees the key, so it is never typed into the text.
    if (clickKey(event)) {
        emit clicked();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

} // namespace tavix::ui

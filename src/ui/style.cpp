/*
 * Wraps the application's style to enlarge chosen controls by their window's factor and to draw
 * focus marks in a colour that contrasts with what lies behind them. The drawing overrides take
 * their line width from focusFrameWidth() and their colour from focusColour(). Read-only text
 * boxes and scroll areas get their mark from a single QFocusFrame, which followFocus() moves
 * whenever the focus changes and drawControl() paints. prepareStyle() connects these parts and
 * needs an existing QApplication.
 */
#include "ui/style.h"

#include "ui/palette.h"
#include "ui/screen.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFocusFrame>
#include <QLineEdit>
#include <QPointer>
#include <QCheckBox>
#include <QRadioButton>
#include <QPainter>
#include <QPalette>
#include <QStyleOption>
#include <QWidget>
#include <cmath>

namespace tavix::ui {

namespace {
// Styles may be asked without a widget; the factor in force then stands in.
double factorOf(const QWidget* widget) { return widget ? scaleOf(widget) : screenScale(); }

void drawFrame(QPainter* painter, const QRect& rect, const QColor& colour, int width)
{
    painter->save();
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // A pen is centred on its path, so moving the path in by half the width keeps the whole stroke
    // inside the rectangle: 1.5 pixels for a width of 3.
    const qreal half = width / 2.0;
    painter->drawRect(QRectF(rect).adjusted(half, half, -half, -half));
    painter->restore();
}
} // namespace

ScaledStyle::ScaledStyle() = default;

bool ScaledStyle::scaled(PixelMetric metric)
{
    // Only metrics listed here are multiplied; the rest keep the base style's value.
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
    case PM_ScrollBarExtent:
    case PM_ScrollBarSliderMin:
    case PM_SliderThickness:
    case PM_SliderLength: return true;
    default: return false;
    }
}

int ScaledStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin)
        return focusFrameWidth(widget); // the frame around a text box stands clear of it
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    if (!scaled(metric))
        return base;
    // A base of 13 pixels at factor 1.5 gives 19.5, rounded to 20.
    return int(std::lround(base * factorOf(widget)));
}

void ScaledStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    if (element == PE_FrameFocusRect) {
        // Around a caption or an item: as thick as the window's factor asks. An option button or
        // a check box without a caption shows its focus on its indicator instead.
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        if (button && button->text().isEmpty() &&
            (qobject_cast<const QRadioButton*>(widget) || qobject_cast<const QCheckBox*>(widget)))
            return;
        drawFrame(painter, option->rect, focusColour(option->palette), focusFrameWidth(widget));
        return;
    }
    // The base style paints first, so that the bold border lies over the indicator's own.
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if ((element == PE_IndicatorRadioButton || element == PE_IndicatorCheckBox) && (option->state & State_HasFocus)) {
        // The indicator's own border, drawn bold in the focus colour.
        const int w = focusFrameWidth(widget);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(focusColour(option->palette), w));
        painter->setBrush(Qt::NoBrush);
        const qreal half = w / 2.0;
        const QRectF r = QRectF(option->rect).adjusted(half, half, -half, -half);
        if (element == PE_IndicatorRadioButton)
            painter->drawEllipse(r);
        else
            painter->drawRect(r);
        painter->restore();
    }
}

void ScaledStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    if (element == CE_FocusFrame) {
        drawFrame(painter, option->rect, focusColour(option->palette), focusFrameWidth(widget));
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element == CE_PushButton && (option->state & State_HasFocus)) {
        const int w = focusFrameWidth(widget);
        // Moved in by its own width to sit inside the button's edge, and coloured against the
        // button's face, which may differ from the window behind it.
        drawFrame(painter, option->rect.adjusted(w, w, -w, -w), focusColour(option->palette.color(QPalette::Button)),
                  w);
    }
}

namespace {
// Text boxes, lists and documents show no focus of their own once read-only (no caret): one
// focus frame follows the focus onto them.
bool framedOnFocus(const QWidget* w)
{
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QLineEdit*>(w);
}

void followFocus(QWidget* now)
{
    // The frame lives inside the window of the widget it surrounds and is deleted with it; the
    // QPointer then turns null and the next focus makes a new frame.
    static QPointer<QFocusFrame> frame;
    // The frame is drawn around the widget within its parent, which a top-level window does not
    // have.
    if (now && framedOnFocus(now) && !now->isWindow()) {
        if (!frame)
            frame = new QFocusFrame(now);
        frame->setObjectName(QStringLiteral("tavixFocusFrame"));
        frame->setWidget(now);
    } else if (frame) {
        // Detaching hides the frame but keeps it for the next text box or list.
        frame->setWidget(nullptr);
    }
}
} // namespace

void prepareStyle()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Keeps a repeated call from replacing the style already in place. The application takes
    // ownership of the new one.
    if (!qobject_cast<ScaledStyle*>(QApplication::style()))
        QApplication::setStyle(new ScaledStyle);
    // The static makes the connection once, however often this is called. It stands after the
    // QApplication check, so an early call does not use up that one chance.
    static const bool following = [] {
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) { followFocus(now); });
        return true;
    }();
    Q_UNUSED(following);
}

// Factor 1.5 gives 3 pixels; the minimum of 2 keeps the frame visible at factors below 1.
int focusFrameWidth(const QWidget* widget) { return std::max(2, int(std::lround(2 * factorOf(widget)))); }

QColor focusColour(const QPalette& palette) { return focusColour(palette.color(QPalette::Window)); }

QColor focusColour(const QColor& background)
{
    const QColor black(0, 0, 0), yellow(255, 255, 0);
    // On white, black wins with 21 against about 1.07 for yellow; on the grey 32, 32, 32 yellow
    // wins with about 15 against 1.3. A tie goes to black.
    return contrastRatio(black, background) >= contrastRatio(yellow, background) ? black : yellow;
}

} // namespace tavix::ui

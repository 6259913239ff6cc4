#pragma once
// The program's style: the application's own style, with the controls a person hits or reads
// by their size (option buttons, check boxes, scroll bars) grown with the factor of the window
// they are in, as its twips and fonts are (ui/screen.h), and a focus frame that shows at every
// factor and on every background.

#include <QColor>
#include <QProxyStyle>

class QPalette;

namespace tavix::ui {

class ScaledStyle : public QProxyStyle {
    Q_OBJECT
public:
    ScaledStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

    // Whether `metric` grows with the window's factor.
    static bool scaled(PixelMetric metric);
};

// Puts the style in place for the whole program, once.
void prepareStyle();

// The width of a focus frame in `widget`'s window: two pixels at factor 1, growing with it.
int focusFrameWidth(const QWidget* widget);
// A focus frame's colour that stands out against `palette`'s window colour: black on light
// backgrounds, yellow on dark ones.
QColor focusColour(const QPalette& palette);
QColor focusColour(const QColor& background);

} // namespace tavix::ui

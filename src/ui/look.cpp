/*
 * Gives widgets a shared look: a scaled font, a common width and a background colour with readable
 * text.
 */
#include "ui/look.h"

#include "ui/palette.h"
#include "ui/screen.h"

#include <QWidget>

namespace tavix::ui {

QFont arial(double points, bool bold, bool italic)
{
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(scaledPoints(points));
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

void widenToText(std::initializer_list<QWidget*> controls)
{
    // The first pass finds the width, the second applies it: widths 80 and 100 with hints 120 and
    // 60 make both 120.
    int width = 0;
    for (const QWidget* w : controls)
        width = std::max({width, w->width(), w->sizeHint().width()});
    for (QWidget* w : controls)
        w->resize(width, w->height());
}

void paintBackground(QWidget* widget, const QColor& colour)
{
    // Editing a copy of the widget's palette keeps its other colour roles.
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::WindowText, textOn(colour)); // the square's number stays readable
    widget->setPalette(p);
}

} // namespace tavix::ui

#include "ui/surface.h"

#include "ui/look.h"
#include "ui/palette.h"
#include "ui/screen.h"
#include "ui/services.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tavix::ui {

namespace {
// Twips per pixel at the screen's logical resolution.
double twipsPerPixel() { return 1440.0 / std::max(1, twips(1440)); }
} // namespace

Surface::Surface(QWidget* parent) : QWidget(parent), m_font(arial(10)) { setAutoFillBackground(true); }

void Surface::setBackColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    // Controls on the surface (a chart's scale labels) read in black on a light one, in white on a
    // dark one, whatever the palette.
    p.setColor(QPalette::WindowText, textOn(color));
    setPalette(p);
}

void Surface::setBackPicture(const QString& file)
{
    m_picture = file.isEmpty() ? QPixmap() : QPixmap(file);
    update();
}

void Surface::print(const QString& text)
{
    printAt(m_x, m_y, text);
    m_x = 0;
    m_y += textHeight();
}

void Surface::printAt(double x, double y, const QString& text)
{
    m_items.push_back(Text{x, y, text, m_font, m_fore});
    m_printed << text;
    updateSpokenText();
    update();
}

// What is printed is what a screen reader reads of the surface: its lines, each once (a text
// printed again over its shadow is said once).
void Surface::updateSpokenText()
{
    QStringList lines;
    for (const QString& p : m_printed) {
        const QString line = p.simplified();
        if (!line.isEmpty() && (lines.isEmpty() || lines.last() != line))
            lines << line;
    }
    setAccessibleDescription(lines.join(QLatin1Char('\n')));
}

void Surface::line(double x1, double y1, double x2, double y2, const QColor& color)
{
    m_items.push_back(Line{x1, y1, x2, y2, color});
    update();
}

void Surface::fillRect(double x, double y, double width, double height, const QColor& color)
{
    m_items.push_back(Fill{x, y, width, height, color});
    update();
}

void Surface::clear()
{
    m_items.clear();
    m_printed.clear();
    updateSpokenText();
    m_x = m_y = 0;
    update();
}

double Surface::textWidth(const QString& text) const
{
    return QFontMetricsF(m_font, this).horizontalAdvance(text) * twipsPerPixel();
}

double Surface::textHeight() const { return QFontMetricsF(m_font, this).height() * twipsPerPixel(); }
double Surface::widthTwips() const { return width() * twipsPerPixel(); }
double Surface::heightTwips() const { return height() * twipsPerPixel(); }

QList<QRectF> Surface::textBoxes() const
{
    const double k = 1.0 / twipsPerPixel();
    QList<QRectF> boxes;
    for (const auto& item : m_items)
        if (const auto* t = std::get_if<Text>(&item)) {
            const QFontMetricsF m(t->font, this);
            boxes << QRectF(t->x * k, t->y * k, m.horizontalAdvance(t->text), m.height());
        }
    return boxes;
}

QList<QLineF> Surface::lineSegments() const
{
    const double k = 1.0 / twipsPerPixel();
    QList<QLineF> lines;
    for (const auto& item : m_items)
        if (const auto* l = std::get_if<Line>(&item))
            lines << QLineF(l->x1 * k, l->y1 * k, l->x2 * k, l->y2 * k);
    return lines;
}

void Surface::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_picture.isNull()) {
        // At its own size, at the screen's factor, from the top left; a picture larger than the
        // surface is scaled down. Drawn straight from the file's pixels at the device's resolution.
        QSizeF size = m_picture.deviceIndependentSize() * screenScale();
        if (size.width() > width() || size.height() > height())
            size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(QRectF(QPointF(0, 0), size), m_picture, QRectF(m_picture.rect()));
    }
    const double k = 1.0 / twipsPerPixel();
    for (const auto& item : m_items) {
        if (const auto* t = std::get_if<Text>(&item)) {
            p.setFont(t->font);
            p.setPen(t->color);
            const QFontMetricsF m(t->font, this);
            p.drawText(QPointF(t->x * k, t->y * k + m.ascent()), t->text);
        } else if (const auto* l = std::get_if<Line>(&item)) {
            p.setPen(l->color);
            p.drawLine(QPointF(l->x1 * k, l->y1 * k), QPointF(l->x2 * k, l->y2 * k));
        } else if (const auto* f = std::get_if<Fill>(&item)) {
            p.fillRect(QRectF(f->x * k, f->y * k, f->w * k, f->h * k), f->color);
        }
    }
}

} // namespace tavix::ui

/*
 * Draws a list of old Word drawing objects into one transparent picture. A first pass over the
 * objects unites their extents in twips, the scale is then lowered until the image fits the size
 * limits, and a second pass paints the objects in list order, so later ones cover earlier ones.
 * The painter works in twips throughout.
 */
#include "rtf/drawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace tavix::rtf {

namespace {

constexpr int kMaxSide = 4000; // pixels

// The space an object takes: its box and its points, widened by half the line and 15 twips. A
// default 15-twip line gives 7 + 15 = 22 on each side, so even a flat line has an area.
QRect extent(const DrawingObject& o)
{
    QRect r = o.box.normalized();
    for (const QPoint& p : o.points)
        r = r.united(QRect(o.box.topLeft() + p, QSize(1, 1)));
    const int pad = o.lineWidth / 2 + 15;
    return r.adjusted(-pad, -pad, pad, pad);
}

} // namespace

QImage renderDrawing(const std::vector<DrawingObject>& objects, double pixelsPerTwip, QRect* box, qint64 maxPixels)
{
    QRect all;
    for (const DrawingObject& o : objects)
        if (o.kind != DrawingObject::None && o.kind != DrawingObject::TextBox)
            all = all.isNull() ? extent(o) : all.united(extent(o));
    if (all.isEmpty())
        return {};
    double scale = pixelsPerTwip;
    const double longest = std::max(all.width(), all.height()) * scale;
    // For example, 120000 twips at 1/15 pixel per twip make 8000 pixels, so the scale is halved.
    if (longest > kMaxSide)
        scale *= kMaxSide / longest;
    const double pixels = all.width() * scale * all.height() * scale;
    if (maxPixels < 1)
        return {};
    // The scale counts twice in an area, hence the root: four times too many pixels halve it.
    if (pixels > double(maxPixels))
        scale *= std::sqrt(double(maxPixels) / pixels);
    QImage image(QSize(qMax(1, qRound(all.width() * scale)), qMax(1, qRound(all.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The painter applies the later call first: points move to the origin in twips, then are
    // scaled.
    p.scale(scale, scale);
    p.translate(-all.topLeft());
    for (const DrawingObject& o : objects) {
        // 1 / scale twips is one pixel, the thinnest line drawn.
        QPen pen(o.line, qMax(1.0 / scale, double(o.lineWidth)));
        p.setPen(o.hollow ? QPen(Qt::NoPen) : pen);
        p.setBrush(o.filled ? QBrush(o.fill) : QBrush(Qt::NoBrush));
        const QRectF r = QRectF(o.box).normalized();
        QPolygonF poly;
        for (const QPoint& pt : o.points)
            poly.append(QPointF(o.box.topLeft() + pt));
        switch (o.kind) {
        case DrawingObject::Line:
            if (poly.size() >= 2)
                p.drawLine(poly[0], poly[1]);
            else
                p.drawLine(o.box.topLeft(), o.box.bottomRight());
            break;
        case DrawingObject::Rect: p.drawRect(r); break;
        case DrawingObject::RoundRect: p.drawRoundedRect(r, r.width() / 8, r.height() / 8); break;
        case DrawingObject::Ellipse: p.drawEllipse(r); break;
        case DrawingObject::Arc: {
            // A quarter ellipse in the box, from its top edge round to its right edge.
            const QRectF full(r.left() - r.width(), r.top(), 2 * r.width(), 2 * r.height());
            p.setBrush(Qt::NoBrush);
            p.drawArc(full, 0, 90 * 16);
            break;
        }
        case DrawingObject::Polyline: p.drawPolyline(poly); break;
        case DrawingObject::Polygon: p.drawPolygon(poly); break;
        default: break;
        }
    }
    p.end();
    if (box)
        *box = all;
    return image;
}

} // namespace tavix::rtf

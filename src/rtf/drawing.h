#pragma once
// The drawing objects of older Word (\do: lines, rectangles, ellipses, arcs, polylines and
// polygons) drawn into one picture.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

namespace tavix::rtf {

struct DrawingObject {
    enum Kind : std::uint8_t { None, Line, Rect, RoundRect, Ellipse, Arc, Polyline, Polygon, TextBox };
    Kind kind = None;
    QRect box;                  // \dpx \dpy \dpxsize \dpysize, twips from the anchor
    std::vector<QPoint> points; // \dpptx \dppty, twips from the box's corner
    QColor line = Qt::black;
    int lineWidth = 15;  // twips
    bool hollow = false; // \dplinehollow: no line
    QColor fill = Qt::white;
    bool filled = false; // \dpfillpat other than 0
};

inline constexpr int kMaxDrawingObjects = 2000;
inline constexpr int kMaxDrawingPoints = 2000;

// The objects drawn on a transparent image at `pixelsPerTwip` (less when the image would have
// more than `maxPixels`), and the box they take in twips (`box`). Null when there is nothing to
// draw or not a pixel to draw it on.
QImage renderDrawing(const std::vector<DrawingObject>& objects, double pixelsPerTwip, QRect* box, qint64 maxPixels);

} // namespace tavix::rtf

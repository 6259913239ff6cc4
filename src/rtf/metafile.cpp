// WMF and EMF playback over QPainter.
//
// Both formats are a list of records that change a device context (pens, brushes, fonts, colours,
// the mapping from logical units to the device) or draw with it. One player keeps that context
// for both; the WMF and EMF readers decode their records into its calls. Coordinates are logical
// units; the painter's transform maps them onto the image: for a WMF the window (origin and
// extent) fills the image, for an EMF the frame of its header does.

#include "rtf/metafile.h"

#include "rtf/codepage.h"
#include "rtf/picture.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <cmath>
#include <vector>

namespace tavix::rtf {

namespace {

// Both play loops stop after this many records; what was drawn up to then stays in the image.
constexpr int kMaxRecords = 500000;
// addObject() turns down an index from this value up, which bounds the table even when an EMF
// record names a huge index.
constexpr int kMaxObjects = 5000;
constexpr size_t kMaxSaves = 1000;
constexpr double kMaxFontPixels = 1000;

// ---- bytes ----------------------------------------------------------------------------------

class Bytes {
public:
    Bytes(QByteArrayView d) : d_(d) {}
    qsizetype size() const { return d_.size(); }
    // The length is taken from the size instead of being added to `at`, so large values cannot
    // overflow. With 10 bytes, at 8 and n 4 the test is 8 <= 6, which fails.
    bool has(qsizetype at, qsizetype n) const { return at >= 0 && n >= 0 && at <= d_.size() - n; }
    // The readers give 0 outside the data, so fixed fields can be read without a test. The range
    // they check is the whole metafile, not the current record; loops over a count must therefore
    // compare with the record's end themselves.
    quint8 u8(qsizetype at) const { return has(at, 1) ? quint8(d_[at]) : 0; }
    quint16 u16(qsizetype at) const { return has(at, 2) ? qFromLittleEndian<quint16>(d_.data() + at) : 0; }
    qint16 i16(qsizetype at) const { return qint16(u16(at)); }
    quint32 u32(qsizetype at) const { return has(at, 4) ? qFromLittleEndian<quint32>(d_.data() + at) : 0; }
    qint32 i32(qsizetype at) const { return qint32(u32(at)); }
    float f32(qsizetype at) const
    {
        // Infinities and NaN become 0, so that one bad matrix entry does not spread through the
        // transforms multiplied with it.
        const quint32 v = u32(at);
        float f;
        memcpy(&f, &v, 4);
        return std::isfinite(f) ? f : 0.f;
    }
    // The length is cut at the end of the data, so the result can be shorter than asked for; a
    // start outside the data gives an empty view.
    QByteArrayView view(qsizetype at, qsizetype n) const
    {
        if (!has(at, 0))
            return {};
        return d_.sliced(at, qMin(n, d_.size() - at));
    }

private:
    QByteArrayView d_;
};

// Red is in the lowest byte: 0x000000FF is pure red and 0x00FF0000 pure blue. The top byte is
// ignored.
QColor colorRef(quint32 v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }

// ---- the device context ----------------------------------------------------------------------

struct LogFont {
    // The sign matters to text(): a negative height is the size of the em, a positive one that of
    // the whole cell, and 0 asks for a default size.
    double height = -12;
    // In logical units; 0 keeps the natural width of the face.
    double width = 0;
    double escapement = 0; // tenths of a degree, counter-clockwise
    int weight = 400;
    bool italic = false, underline = false, strike = false;
    // The value 2 marks a symbol font, whatever the face is called; other values choose the code
    // page in decodeText().
    int charset = 1;
    QString face;
};

// `kind` tells which of the three members counts. Empty marks a free slot that addObject() may
// hand out again; Other holds a slot for objects that draw nothing here, so that the numbering
// stays right.
struct GdiObject {
    enum Kind { Empty, Pen, Brush, Font, Other } kind = Empty;
    QPen pen;
    QBrush brush;
    LogFont font;
};

// save() and restore() copy this struct whole, so state that SaveDC must preserve belongs here.
// The object table, the path being collected and the measured bounds live in Player and are not
// rolled back.
struct Context {
    QPen pen = QPen(Qt::black, 0);
    QBrush brush = QBrush(Qt::white);
    LogFont font;
    QColor textColor = Qt::black;
    QColor bkColor = Qt::white;
    bool bkOpaque = true;
    int textAlign = 0;
    Qt::FillRule fillRule = Qt::OddEvenFill;
    QPointF current;
    int mapMode = 1;
    QPointF windowOrg, viewportOrg;
    QSizeF windowExt = QSizeF(1, 1), viewportExt = QSizeF(1, 1);
    // Lets renderWmf() tell after its first pass whether the records gave a window of their own.
    bool windowSet = false, viewportSet = false;
    QTransform world;
};

// Some values contain others: 6 includes the bit of 2, and 24 that of 8. A test for TaCenter or
// TaBaseline must therefore compare the whole mask, and come before the test for TaRight or
// TaBottom.
enum TextAlign { TaUpdateCp = 1, TaRight = 2, TaCenter = 6, TaBottom = 8, TaBaseline = 24 };

// Raster operations of blits with a source that the player draws otherwise than by copying.
enum RasterOp : quint32 {
    RopSrcCopy = 0x00CC0020,
    RopSrcAnd = 0x008800C6,    // a mask: its black parts darken
    RopSrcInvert = 0x00660046, // drawn over the mask: the picture's colours
    RopSrcPaint = 0x00EE0086,
    RopPatCopy = 0x00F00021,
    RopBlackness = 0x00000042,
    RopWhiteness = 0x00FF0062,
};

// Without a painter the player only measures: drawing calls widen the bounds and the context
// changes as usual. With one, set dc, devicePerMm and deviceToImage first, then call
// applyTransform() before playing records, since the painter holds its own copy of the transform.
class Player {
public:
    Player(QPainter* painter, bool emf) : p_(painter), emf_(emf) {}

    Context dc;
    std::vector<GdiObject> objects;
    QTransform deviceToImage; // device units onto the image
    QSizeF devicePerMm = QSizeF(96 / 25.4, 96 / 25.4);
    bool measuring() const { return p_ == nullptr; }

    // objects
    int addObject(GdiObject o, int at = -1)
    {
        // WMF records carry no index: a new object takes the lowest free slot, and later records
        // count on that. With slots 0 to 2 used and 1 deleted, the next object becomes 1. EMF
        // passes the index, and an object already there is replaced.
        if (at < 0) {
            at = 0;
            while (at < int(objects.size()) && objects[size_t(at)].kind != GdiObject::Empty)
                ++at;
        }
        if (at >= kMaxObjects)
            return -1;
        if (at >= int(objects.size()))
            objects.resize(size_t(at) + 1);
        objects[size_t(at)] = std::move(o);
        return at;
    }
    void selectObject(quint32 index)
    {
        // In an EMF the top bit marks a stock object: 0x80000007 selects stock object 7, the black
        // pen, without touching the table. A WMF index has 16 bits and skips this test.
        if (emf_ && (index & 0x80000000u)) {
            selectStock(index & 0x7FFFFFFFu);
            return;
        }
        if (index >= objects.size())
            return;
        const GdiObject& o = objects[index];
        // The object is copied into the context, so deleting it later leaves the selected pen,
        // brush or font in use. An empty slot or a palette changes nothing.
        switch (o.kind) {
        case GdiObject::Pen: dc.pen = o.pen; break;
        case GdiObject::Brush: dc.brush = o.brush; break;
        case GdiObject::Font: dc.font = o.font; break;
        default: break;
        }
    }
    void deleteObject(quint32 index)
    {
        // The slot is emptied and not erased from the vector, because erasing would shift the
        // indexes of the objects behind it.
        if (index < objects.size())
            objects[index] = GdiObject{};
    }
    // Takes the index with the top bit already removed. A number without a case leaves the context
    // as it is.
    void selectStock(quint32 stock)
    {
        switch (stock) {
        case 0: dc.brush = QBrush(Qt::white); break;
        case 1: dc.brush = QBrush(QColor(192, 192, 192)); break;
        case 2: dc.brush = QBrush(QColor(128, 128, 128)); break;
        case 3: dc.brush = QBrush(QColor(64, 64, 64)); break;
        case 4: dc.brush = QBrush(Qt::black); break;
        case 5: dc.brush = Qt::NoBrush; break;
        case 6: dc.pen = QPen(Qt::white, 0); break;
        case 7: dc.pen = QPen(Qt::black, 0); break;
        case 8: dc.pen = Qt::NoPen; break;
        case 10:
        case 11:
        case 16: dc.font = LogFont{-13, 0, 0, 400, false, false, false, 0, QStringLiteral("Courier New")}; break;
        case 12:
        case 13:
        case 14:
        case 17: dc.font = LogFont{-13, 0, 0, 400, false, false, false, 0, QStringLiteral("Arial")}; break;
        default: break;
        }
    }
    void save()
    {
        if (saved_.size() >= kMaxSaves)
            return; // what no picture needs; each costs a painter state
        // The context and the painter's state are pushed together, which keeps both stacks equally
        // deep. The painter's half carries what Context lacks, above all the clip.
        saved_.push_back(dc);
        if (p_)
            p_->save();
    }
    // What a picture cut off before its RestoreDC records left saved.
    void restoreAll() { restore(1); }
    // With three states saved, -1 pops one; 2 pops 3 - 2 + 1 = 2, so the second saved state comes
    // back; 1 pops all three. Zero gives four pops, and the loop ends when the stack is empty.
    void restore(int which)
    {
        // A negative number counts back from the latest save; a positive one names a save.
        int pops = which < 0 ? -which : int(saved_.size()) - which + 1;
        // Each turn overwrites dc, so the last state popped is the one that stays.
        while (pops-- > 0 && !saved_.empty()) {
            dc = saved_.back();
            saved_.pop_back();
            if (p_)
                p_->restore();
        }
    }

    // mapping
    QTransform pageTransform() const
    {
        // A mode without a case, such as the initial 1, keeps these factors: one logical unit is
        // then one device unit.
        double sx = 1, sy = 1;
        switch (dc.mapMode) {
        // Modes 2 to 6 have units of fixed physical size, turned into device units through
        // devicePerMm: 0.1 mm, 0.01 mm, 0.01 inch (0.254 mm), 0.001 inch and 1/1440 inch. Their y
        // axis points up while the device's points down, hence the minus on sy.
        case 2:
            sx = devicePerMm.width() * 0.1;
            sy = -devicePerMm.height() * 0.1;
            break; // LOMETRIC
        case 3:
            sx = devicePerMm.width() * 0.01;
            sy = -devicePerMm.height() * 0.01;
            break; // HIMETRIC
        case 4:
            sx = devicePerMm.width() * 0.254;
            sy = -devicePerMm.height() * 0.254;
            break;
        case 5:
            sx = devicePerMm.width() * 0.0254;
            sy = -devicePerMm.height() * 0.0254;
            break;
        case 6:
            sx = devicePerMm.width() * 25.4 / 1440;
            sy = -devicePerMm.height() * 25.4 / 1440;
            break;
        case 7:
        case 8:
            // A zero extent would divide by zero; the scale then stays 1.
            if (dc.windowExt.width() != 0 && dc.windowExt.height() != 0) {
                sx = dc.viewportExt.width() / dc.windowExt.width();
                sy = dc.viewportExt.height() / dc.windowExt.height();
                if (dc.mapMode == 7) { // isotropic: the smaller scale for both, signs kept
                    // With sx 2 and sy -3 the common size is 2, giving 2 and -2: the shape is not
                    // distorted and the axis stays flipped.
                    const double s = qMin(std::abs(sx), std::abs(sy));
                    sx = sx < 0 ? -s : s;
                    sy = sy < 0 ? -s : s;
                }
            }
            break;
        default: break;
        }
        // The offsets send the window origin to the viewport origin. With window origin 100,
        // window extent 200 and viewport extent 400 from 0, sx is 2 and the offset -200, so x =
        // 150 lands on 100, a quarter of the way.
        return QTransform(sx, 0, 0, sy, dc.viewportOrg.x() - dc.windowOrg.x() * sx,
                          dc.viewportOrg.y() - dc.windowOrg.y() * sy);
    }
    // QTransform applies the left factor first: world to logical page, page to device, device to
    // image. Swapping factors changes the result as soon as one of them moves the origin.
    QTransform full() const { return dc.world * pageTransform() * deviceToImage; }
    // Must follow each change of the world transform, map mode, window or viewport; until then the
    // painter still draws with the earlier mapping.
    void applyTransform()
    {
        if (p_)
            p_->setTransform(full());
    }

    // drawing
    void extend(const QPointF& pt)
    {
        // A point that is not finite is left out, as it would make the box useless for scaling.
        if (!std::isfinite(pt.x()) || !std::isfinite(pt.y()))
            return;
        // The box starts at the first point met, not at (0, 0), so a drawing far from the origin
        // does not get an empty margin.
        if (!boundsSet_) {
            lo_ = hi_ = pt;
            boundsSet_ = true;
        } else {
            lo_ = QPointF(qMin(lo_.x(), pt.x()), qMin(lo_.y(), pt.y()));
            hi_ = QPointF(qMax(hi_.x(), pt.x()), qMax(hi_.y(), pt.y()));
        }
    }
    QRectF bounds() const { return boundsSet_ ? QRectF(lo_, hi_) : QRectF(); }
    void extend(const QPolygonF& poly)
    {
        for (const QPointF& pt : poly)
            extend(pt);
    }
    void moveTo(const QPointF& pt)
    {
        // The position is kept in the context even while a path is collected, because lineTo() and
        // the calls with fromCurrent start from it.
        dc.current = pt;
        if (inPath_)
            path_.moveTo(pt);
    }
    void lineTo(const QPointF& pt)
    {
        if (measuring()) {
            extend(dc.current);
            extend(pt);
        } else if (inPath_) {
            // After beginPath() the path is empty, and QPainterPath would begin a line at (0, 0);
            // the current position has to be put in first.
            if (path_.elementCount() == 0)
                path_.moveTo(dc.current);
            path_.lineTo(pt);
        } else {
            strokePolyline(QPolygonF{dc.current, pt});
        }
        dc.current = pt;
    }
    void polyline(const QPolygonF& poly, bool fromCurrent)
    {
        if (poly.isEmpty())
            return;
        // With fromCurrent the current position becomes the first point, so a single given point
        // already makes a line.
        QPolygonF all = poly;
        if (fromCurrent)
            all.prepend(dc.current);
        if (measuring()) {
            extend(all);
        } else if (inPath_) {
            // A polyline from the current position goes on with the open figure, so that a later
            // fill or close sees one outline. Otherwise a new figure starts. The loop below skips
            // point 0, where the path already stands.
            if (!fromCurrent || path_.elementCount() == 0)
                path_.moveTo(all.first());
            for (qsizetype i = 1; i < all.size(); ++i)
                path_.lineTo(all[i]);
        } else {
            strokePolyline(all);
        }
        if (fromCurrent)
            dc.current = poly.last();
    }
    void beziers(const QPolygonF& pts, bool fromCurrent)
    {
        QPolygonF all = pts;
        if (fromCurrent)
            all.prepend(dc.current);
        // One curve needs a start, two control points and an end. With fewer, nothing is drawn,
        // yet the position still moves to the last given point.
        if (all.size() < 4) {
            if (fromCurrent && !pts.isEmpty())
                dc.current = pts.last();
            return;
        }
        QPainterPath path;
        path.moveTo(all[0]);
        // Each curve takes three points after the shared start: 7 points give two curves. With 8
        // the last point is left over, as i = 7 fails the test 9 < 8.
        for (qsizetype i = 1; i + 2 < all.size(); i += 3)
            path.cubicTo(all[i], all[i + 1], all[i + 2]);
        if (fromCurrent)
            dc.current = pts.last();
        if (measuring()) {
            // The control points are measured, not the curve. A Bezier curve stays within the hull
            // of its points, so the box may be too large but not too small.
            extend(all);
        } else if (inPath_) {
            // Joined onto the open figure, the curve continues the outline; addPath() would start
            // a separate figure and change what a fill covers.
            if (fromCurrent && path_.elementCount() > 0)
                path_.connectPath(path);
            else
                path_.addPath(path);
        } else {
            p_->strokePath(path, pen());
        }
    }
    void polygon(const QPolygonF& poly)
    {
        // A single point has no side to draw and is dropped.
        if (poly.size() < 2)
            return;
        QPainterPath path;
        path.setFillRule(dc.fillRule);
        path.addPolygon(poly);
        path.closeSubpath();
        shape(path, poly);
    }
    void polyPolygon(const std::vector<QPolygonF>& polys)
    {
        QPainterPath path;
        path.setFillRule(dc.fillRule);
        QPolygonF all;
        // The figures go into one path so that the fill rule sees them together: with the odd-even
        // rule a square inside a square leaves a hole. Filled one by one, the inner square would
        // be painted over.
        for (const QPolygonF& poly : polys) {
            if (poly.size() < 2)
                continue;
            path.addPolygon(poly);
            path.closeSubpath();
            all += poly;
        }
        shape(path, all);
    }
    void rectangle(const QRectF& r)
    {
        QPainterPath path;
        // Corners may come in either order, and a flipped mapping makes negative sizes common;
        // normalized() gives the path a positive width and height.
        path.addRect(r.normalized());
        shape(path, QPolygonF(r));
    }
    void roundRect(const QRectF& r, const QSizeF& corner)
    {
        QPainterPath path;
        // `corner` is the full size of the corner ellipse while Qt takes radii, so 20 by 10
        // becomes 10 and 5.
        path.addRoundedRect(r.normalized(), std::abs(corner.width()) / 2, std::abs(corner.height()) / 2);
        shape(path, QPolygonF(r));
    }
    void ellipse(const QRectF& r)
    {
        QPainterPath path;
        path.addEllipse(r.normalized());
        shape(path, QPolygonF(r));
    }
    // kind 0 arc, 1 chord, 2 pie
    void arc(const QRectF& box, const QPointF& start, const QPointF& end, int kind)
    {
        const QRectF r = box.normalized();
        // angle() divides by both sides, so a flat box must leave here.
        if (r.width() <= 0 || r.height() <= 0)
            return;
        const QPointF c = r.center();
        // The points only give directions and need not lie on the ellipse. Dividing by the sides
        // turns the ellipse into a circle, and the minus makes y point up as Qt's angles expect.
        // In a 200 by 100 box centred on (100, 50), the point (200, 0) gives atan2(0.5, 0.5), 45
        // degrees.
        const auto angle = [&](const QPointF& pt) {
            return std::atan2(-(pt.y() - c.y()) / r.height(), (pt.x() - c.x()) / r.width()) * 180 / M_PI;
        };
        const double a0 = angle(start);
        double sweep = angle(end) - a0;
        // The arc runs counter-clockwise, so the sweep must be positive: from 90 to 0 degrees
        // gives -90, which becomes 270. Equal directions give a full turn of 360.
        while (sweep <= 0)
            sweep += 360;
        QPainterPath path;
        if (kind == 2) {
            path.moveTo(c);
            path.arcTo(r, a0, sweep);
            path.closeSubpath();
        } else {
            path.arcMoveTo(r, a0);
            path.arcTo(r, a0, sweep);
            if (kind == 1)
                path.closeSubpath();
        }
        // An open arc has no inside. It is handled here because shape() would fill it with the
        // brush.
        if (kind == 0) {
            if (measuring())
                extend(QPolygonF(r));
            else if (inPath_)
                path_.addPath(path);
            else
                p_->strokePath(path, pen());
            return;
        }
        shape(path, QPolygonF(r));
    }
    void fillRect(const QRectF& r, const QBrush& brush)
    {
        if (measuring()) {
            extend(QPolygonF(r));
            return;
        }
        p_->fillRect(r.normalized(), brush);
    }
    // A blit without a source: only the raster operations that paint (the brush, black,
    // white) are drawn; the others would combine with what is there, and are passed over.
    void patternFill(const QRectF& r, quint32 rop)
    {
        // The brush is the one selected when the record is played, so a pattern brush fills with
        // its bitmap.
        if (rop == RopPatCopy)
            fillRect(r, dc.brush);
        else if (rop == RopBlackness)
            fillRect(r, QBrush(Qt::black));
        else if (rop == RopWhiteness)
            fillRect(r, QBrush(Qt::white));
    }
    // A bitmap blit. The picture is drawn on a transparent image that stands for white paper: a
    // mask (SRCAND) leaves its white parts clear and darkens with its black ones, and what
    // follows it (SRCINVERT, SRCPAINT) leaves its black parts clear, so that icons drawn as a
    // mask and a picture come out as the picture. `opacity` is an alpha blend's constant alpha.
    void image(const QRectF& target, QImage img, const QRectF& source, quint32 rop = RopSrcCopy, double opacity = 1)
    {
        if (measuring()) {
            extend(QPolygonF(target));
            return;
        }
        // A bitmap that could not be decoded is skipped, and playing goes on with the next record.
        if (img.isNull())
            return;
        // A source rectangle with a zero or negative side is not valid in Qt's sense; the whole
        // bitmap is used then.
        const QRectF from = source.isValid() ? source : QRectF(img.rect());
        QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
        if (rop == RopSrcAnd || rop == RopSrcInvert || rop == RopSrcPaint) {
            // White does not change what an AND covers, and black does not change what an XOR or
            // OR covers. Those pixels are made transparent because on a still transparent image
            // they would otherwise show as paint. The alpha byte is left out of the comparison.
            const QRgb clear = rop == RopSrcAnd ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            img = img.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < img.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
                for (int x = 0; x < img.width(); ++x)
                    if ((line[x] & 0x00FFFFFF) == (clear & 0x00FFFFFF))
                        line[x] = 0;
            }
            // Each mode imitates a bit operation: Multiply keeps the ground under white and gives
            // black under black; Difference over a black mask gives the picture's own colour;
            // Lighten takes the larger of each channel.
            mode = rop == RopSrcAnd      ? QPainter::CompositionMode_Multiply
                   : rop == RopSrcInvert ? QPainter::CompositionMode_Difference
                                         : QPainter::CompositionMode_Lighten;
        }
        // Mode and opacity are not part of Context, so without this pair they would stay in force
        // for the records that follow.
        p_->save();
        p_->setCompositionMode(mode);
        p_->setOpacity(qBound(0.0, opacity, 1.0));
        p_->drawImage(target, img, from);
        p_->restore();
    }
    void setPixel(const QPointF& pt, const QColor& c)
    {
        if (measuring()) {
            extend(pt);
            return;
        }
        // The pixel is one logical unit wide and high, so it grows and shrinks with the picture.
        p_->fillRect(QRectF(pt, QSizeF(1, 1)), c);
    }

    // paths (EMF)
    void beginPath()
    {
        // From here on lines, curves and shapes are gathered in path_ in logical units and not
        // drawn. A path left from before is discarded.
        inPath_ = true;
        path_ = QPainterPath();
        path_.setFillRule(dc.fillRule);
    }
    // Ends the gathering but keeps path_, since the record that fills, strokes or clips with it
    // comes afterwards.
    void endPath() { inPath_ = false; }
    void closeFigure()
    {
        if (inPath_)
            path_.closeSubpath();
    }
    void fillPath(bool fill, bool stroke)
    {
        inPath_ = false;
        if (measuring())
            return;
        // The rule is read again because a record may have changed it after the path was begun.
        path_.setFillRule(dc.fillRule);
        if (fill)
            p_->fillPath(path_, dc.brush);
        if (stroke)
            p_->strokePath(path_, pen());
        // The path is used up, so a second fill or stroke record without a new path draws nothing.
        path_ = QPainterPath();
    }
    void clipToPath()
    {
        inPath_ = false;
        // The path can only narrow the clip in force. The wider clip returns when the painter's
        // state saved before it is restored.
        if (!measuring())
            p_->setClipPath(path_, Qt::IntersectClip);
        path_ = QPainterPath();
    }
    void intersectClip(const QRectF& r)
    {
        // The rectangle is in logical units and is mapped by the transform the painter holds now;
        // a later change of the mapping does not move the clip.
        if (!measuring())
            p_->setClipRect(r.normalized(), Qt::IntersectClip);
    }
    void resetClip()
    {
        if (!measuring())
            p_->setClipping(false);
    }

    // text: `text` is already Unicode; `dx` the logical advance of each character, or empty
    void text(QPointF at, const QString& text, const std::vector<double>& dx, const QRectF& opaque)
    {
        // In this mode the position in the record is ignored; text follows the current position,
        // which the end of this method moves on.
        if (dc.textAlign & TaUpdateCp)
            at = dc.current;
        // Only the reference point counts: the extent of the text depends on the image scale,
        // which is what the measuring pass is still looking for.
        if (measuring()) {
            extend(at);
            return;
        }
        const QTransform t = full();
        // Filled while the painter still has the logical transform, before the switch to image
        // pixels below, and even when the text is empty.
        if (!opaque.isNull())
            p_->fillRect(opaque.normalized(), dc.bkColor);
        if (text.isEmpty())
            return;
        // Fonts are sized in logical units; the text is drawn in image pixels.
        const double sy = std::hypot(t.m21(), t.m22());
        // The lengths of the transformed unit vectors are the scales along x and y. They stay
        // positive when the mapping rotates or mirrors, which a font size needs.
        const double sx = std::hypot(t.m11(), t.m12());
        QFont font;
        if (symbolFontOf(dc.font.face) != SymbolFont::None || dc.font.charset == 2) {
            // The text is Unicode already; a symbol-encoded font (the machine's "Symbol") has
            // none of its glyphs and Qt does not fall back from it. Unicode faces do, to any
            // font of the machine that has the sign.
            font.setFamilies(unicodeFaces());
            font.setStyleHint(QFont::Serif);
        } else {
            font.setFamily(dc.font.face.isEmpty() ? QStringLiteral("Times New Roman") : dc.font.face);
        }
        double emLogical = std::abs(dc.font.height);
        // Height 0 is chosen so that it comes out as 12 image pixels after the multiplication by
        // sy; the lower bound avoids a division by zero.
        if (emLogical == 0)
            emLogical = 12 / std::max(sy, 1e-6);
        double pixels = emLogical * sy;
        // A cell height of 20 at scale 2 is 40 pixels, times 0.87 is 34.8, rounded to a font of 35
        // pixels.
        if (dc.font.height > 0)
            pixels *= 0.87; // a cell height: take away the internal leading
        // The lower bound matters because Qt rejects pixel sizes of 0 and below; the upper one
        // limits the cost of a glyph under an extreme scale.
        pixels = qBound(1.0, pixels, kMaxFontPixels);
        font.setPixelSize(qMax(1, qRound(pixels)));
        font.setWeight(dc.font.weight >= 600 ? QFont::Bold : QFont::Normal);
        font.setItalic(dc.font.italic);
        font.setUnderline(dc.font.underline);
        font.setStrikeOut(dc.font.strike);
        // The wanted width is compared in pixels: 10 units at scale 2 are 20, and against a
        // natural 16 that is a stretch of 125 percent. The bounds 25 and 400 hold back odd values.
        // An unset or negative width leaves the face as it is.
        if (dc.font.width > 0 && sy > 0) {
            // LOGFONT width is the average character width; compare with the font's own.
            QFontMetricsF m(font);
            const double natural = m.averageCharWidth();
            if (natural > 0) {
                const int stretch = qBound(25, qRound(100 * dc.font.width * sx / natural), 400);
                font.setStretch(stretch);
            }
        }
        // Measured anew because the stretch set above changes the advances.
        const QFontMetricsF m(font);
        double width = 0;
        std::vector<double> advance;
        if (!dx.empty()) {
            // Given advances are logical and get scaled to pixels. If the list is shorter than the
            // text, the remaining characters use the font's own advance. The sum is needed before
            // drawing, for alignment and background.
            for (qsizetype i = 0; i < text.size(); ++i) {
                const double a = i < qsizetype(dx.size()) ? dx[size_t(i)] * sx : m.horizontalAdvance(text.at(i));
                advance.push_back(a);
                width += a;
            }
        } else {
            width = m.horizontalAdvance(text);
        }
        // The reference point is mapped once, then the painter is reset to pixels with that point
        // as its origin. Drawing glyphs through the full transform would scale the already scaled
        // font again and mirror it under an upward y axis.
        QPointF origin = t.map(at);
        p_->save();
        p_->resetTransform();
        p_->translate(origin);
        const double angle = dc.font.escapement / 10.0;
        // Escapement counts counter-clockwise, QPainter::rotate() clockwise, hence the minus: 900
        // becomes 90 and rotates by -90, so the text runs upwards. A mapping that mirrors one axis
        // reverses the direction.
        if (angle != 0)
            p_->rotate(-angle * (t.m22() * t.m11() < 0 ? -1 : 1));
        double x = 0, y = 0;
        if ((dc.textAlign & TaCenter) == TaCenter)
            x = -width / 2;
        else if (dc.textAlign & TaRight)
            x = -width;
        // y is where the baseline goes, as drawText() expects. Bottom alignment lifts it by the
        // descent; the default, top, puts it one ascent below the reference point.
        if ((dc.textAlign & TaBaseline) == TaBaseline)
            y = 0;
        else if (dc.textAlign & TaBottom)
            y = -m.descent();
        else
            y = m.ascent();
        // The background is painted behind the text itself only when no rectangle was given, since
        // that one has already been filled.
        if (dc.bkOpaque && opaque.isNull())
            p_->fillRect(QRectF(x, y - m.ascent(), width, m.height()), dc.bkColor);
        p_->setFont(font);
        p_->setPen(dc.textColor);
        // With given advances the characters are drawn one by one, as a single call would space
        // them by the font. The spacing of the original layout is thus kept even when another face
        // is used.
        if (advance.empty()) {
            p_->drawText(QPointF(x, y), text);
        } else {
            for (qsizetype i = 0; i < text.size(); ++i) {
                p_->drawText(QPointF(x, y), QString(text.at(i)));
                x += advance[size_t(i)];
            }
        }
        p_->restore();
        // The width is in image pixels, so the new position is found there and mapped back to
        // logical units, in which dc.current is kept.
        if (dc.textAlign & TaUpdateCp)
            dc.current = t.inverted().map(origin + QPointF(width, 0));
    }

    // Bytes of a font's text as Unicode.
    QString decodeText(QByteArrayView bytes) const
    {
        QString out;
        const SymbolFont sym = symbolFontOf(dc.font.face);
        // Depends on the font selected at this moment, so text must be decoded before another font
        // record is played. With charset 2 and a face that is not known as a symbol font, the
        // Symbol table is used.
        if (sym != SymbolFont::None || dc.font.charset == 2) {
            for (char b : bytes)
                appendCodePoint(
                    out, symbolChar(sym == SymbolFont::None ? SymbolFont::Symbol : sym, static_cast<unsigned char>(b)));
            return out;
        }
        int cp = codePageForCharset(dc.font.charset);
        // A charset without a code page is read as Windows-1252.
        if (cp <= 0)
            cp = 1252;
        appendDecoded(out, bytes, cp);
        return out;
    }
    // The counterpart of decodeText() for text that is already 16-bit. Fonts that are not symbol
    // fonts pass through unchanged.
    QString mapWide(QString s) const
    {
        const SymbolFont sym = symbolFontOf(dc.font.face);
        if (sym == SymbolFont::None && dc.font.charset != 2)
            return s;
        for (QChar& c : s) {
            const char16_t u = c.unicode();
            // Symbol characters come either as plain byte values or moved up to 0xF000; the low
            // byte is the font's code in both cases, so 0xF061 and 0x61 give the same sign. Other
            // characters are taken as real Unicode and kept.
            if (u < 0x100 || (u >= 0xF020 && u <= 0xF0FF)) {
                const char32_t m = symbolChar(sym == SymbolFont::None ? SymbolFont::Symbol : sym,
                                              static_cast<unsigned char>(u & 0xFF));
                // A sign above 0xFFFF would need two units and shift the advances, which are
                // matched by index; a bullet takes its place.
                c = QChar(m > 0xFFFF ? char16_t(0x2022) : char16_t(m)); // one unit a character here
            }
        }
        return s;
    }

private:
    // GDI draws every line at least one device pixel wide.
    QPen pen() const
    {
        QPen pen = dc.pen;
        // Cosmetic pens already have a width in device pixels, and an absent pen needs no width.
        if (pen.style() == Qt::NoPen || pen.isCosmetic())
            return pen;
        const QTransform t = full();
        // The root of the determinant is the mean scale of both axes. A pen 2 wide at scale 0.25
        // would be half a pixel and becomes a cosmetic line of one pixel.
        const double scale = std::sqrt(std::abs(t.determinant()));
        const double device = pen.widthF() * scale;
        if (device < 1) {
            pen.setCosmetic(true);
            pen.setWidthF(1);
        } else if (device > 500) {
            // Limits the line to 500 pixels: at scale 2 a width of 400 would be 800 and is set to
            // 250. The scale cannot be zero here, since the branch above catches that case.
            pen.setWidthF(500 / scale);
        }
        return pen;
    }
    void strokePolyline(const QPolygonF& poly)
    {
        if (dc.pen.style() == Qt::NoPen)
            return;
        p_->setPen(pen());
        // The brush is cleared so that the call draws nothing but the line.
        p_->setBrush(Qt::NoBrush);
        p_->drawPolyline(poly);
    }
    // The common end of the closed figures. Measuring takes `outline`, an open path takes `path`,
    // and otherwise it is painted. The outline is not used for drawing, so a caller may pass the
    // bounding rectangle of a curve.
    void shape(const QPainterPath& path, const QPolygonF& outline)
    {
        if (measuring()) {
            extend(outline);
            return;
        }
        if (inPath_) {
            path_.addPath(path);
            return;
        }
        // The fill comes first so that the inner half of the line is not covered by it.
        if (dc.brush.style() != Qt::NoBrush)
            p_->fillPath(path, dc.brush);
        if (dc.pen.style() != Qt::NoPen)
            p_->strokePath(path, pen());
    }

    // Not owned; null puts the player in measuring mode, and the drawing methods must test for
    // that before using it.
    QPainter* p_;
    bool emf_;
    std::vector<Context> saved_;
    bool inPath_ = false;
    QPainterPath path_;
    bool boundsSet_ = false;
    QPointF lo_, hi_; // measuring: the box of the logical points met
};

// The style packs three fields: the low four bits are the dash pattern, 0x0F00 the line ends and
// 0xF000 the joins. 0x1202 is a dotted line with flat ends and bevelled joins. Pattern 5 means no
// line at all.
QPen makePen(quint32 style, double width, const QColor& color)
{
    const quint32 kind = style & 0x0F;
    if (kind == 5)
        return Qt::NoPen;
    QPen pen(color);
    pen.setWidthF(width > 0 ? width : 0);
    // A width of 0 or less asks for the thinnest line, which a cosmetic pen keeps at one pixel at
    // each scale.
    pen.setCosmetic(width <= 0);
    switch (kind) {
    case 1: pen.setStyle(Qt::DashLine); break;
    case 2: pen.setStyle(Qt::DotLine); break;
    case 3: pen.setStyle(Qt::DashDotLine); break;
    case 4: pen.setStyle(Qt::DashDotDotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    switch (style & 0x0F00) {
    case 0x0100: pen.setCapStyle(Qt::SquareCap); break;
    case 0x0200: pen.setCapStyle(Qt::FlatCap); break;
    default: pen.setCapStyle(Qt::RoundCap); break;
    }
    switch (style & 0xF000) {
    case 0x1000: pen.setJoinStyle(Qt::BevelJoin); break;
    case 0x2000: pen.setJoinStyle(Qt::MiterJoin); break;
    default: pen.setJoinStyle(Qt::RoundJoin); break;
    }
    return pen;
}

// Style 0 is solid, 1 empty and 2 hatched, with `hatch` as the index into the table; an index past
// its end falls back to a solid fill. Other styles become mid grey, so that the area is still seen
// as filled.
QBrush makeBrush(quint32 style, const QColor& color, quint32 hatch)
{
    switch (style) {
    case 0: return QBrush(color);
    case 1: return Qt::NoBrush;
    case 2: {
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        return QBrush(color, hatch < 6 ? hatches[hatch] : Qt::SolidPattern);
    }
    default: return QBrush(QColor(128, 128, 128));
    }
}

QImage prepared(QSize size)
{
    // Callers treat the null image as a failure. The limit keeps the memory within 8000 by 8000
    // pixels of four bytes, 256 million bytes.
    if (size.isEmpty() || size.width() > 8000 || size.height() > 8000)
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, and the blits count on a transparent ground.
    if (!image.isNull())
        image.fill(Qt::transparent);
    return image;
}

// ---- WMF ------------------------------------------------------------------------------------

constexpr quint32 kPlaceableKey = 0x9AC6CDD7;

struct WmfStart {
    qsizetype records = -1; // offset of the first record; -1 when the data is no WMF
    QRectF placeableBox;
    double unitsPerInch = 0;
};

WmfStart wmfStart(const Bytes& b)
{
    WmfStart s;
    qsizetype at = 0;
    // The placeable header is an optional 22 bytes in front of the standard one. With it the
    // records start at 22 + 18 = 40, without it at 18.
    if (b.u32(0) == kPlaceableKey && b.has(0, 22)) {
        const double l = b.i16(6), t = b.i16(8), r = b.i16(10), bt = b.i16(12);
        // The corners may be given bottom first; normalized() makes width and height positive for
        // wmfSize() and the window.
        s.placeableBox = QRectF(QPointF(l, t), QPointF(r, bt)).normalized();
        s.unitsPerInch = b.u16(14);
        at = 22;
    }
    const quint16 type = b.u16(at);
    const quint16 headerWords = b.u16(at + 2);
    // The standard header is 9 words, 18 bytes. These checks are what tells a WMF from other data,
    // and `records` stays -1 when one of them fails.
    if ((type != 1 && type != 2) || headerWords != 9 || !b.has(at, 18))
        return s;
    s.records = at + 18;
    return s;
}

// The WMF records the player knows (the function numbers of the record headers).
enum class Wmf : quint16 {
    Eof = 0x0000,
    SaveDc = 0x001E,
    CreatePalette = 0x00F7,
    SetBkMode = 0x0102,
    SetPolyFillMode = 0x0106,
    RestoreDc = 0x0127,
    SelectObject = 0x012D,
    SetTextAlign = 0x012E,
    DibCreatePatternBrush = 0x0142,
    DeleteObject = 0x01F0,
    CreatePatternBrush = 0x01F9,
    SetBkColor = 0x0201,
    SetTextColor = 0x0209,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    SetViewportOrg = 0x020D,
    SetViewportExt = 0x020E,
    OffsetWindowOrg = 0x020F,
    OffsetViewportOrg = 0x0211,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    Polygon = 0x0324,
    Polyline = 0x0325,
    ScaleWindowExt = 0x0410,
    ScaleViewportExt = 0x0412,
    IntersectClipRect = 0x0416,
    Ellipse = 0x0418,
    Rectangle = 0x041B,
    SetPixel = 0x041F,
    TextOut = 0x0521,
    PolyPolygon = 0x0538,
    RoundRect = 0x061C,
    PatBlt = 0x061D,
    CreateRegion = 0x06FF,
    Arc = 0x0817,
    Pie = 0x081A,
    Chord = 0x0830,
    DibBitBlt = 0x0940,
    ExtTextOut = 0x0A32,
    DibStretchBlt = 0x0B41,
    StretchDib = 0x0F43,
};

// One WMF record: its function, where its parameters start and where it ends. Parameters are
// 16-bit words; points are stored y first.
struct WmfRecord {
    // A reference to the data, so a record must not outlive the Bytes it was made from.
    const Bytes& b;
    Wmf fn;
    quint32 words;
    qsizetype par, end;
    // The index counts words from the first parameter, and the value is signed, as coordinates may
    // be negative.
    double w(int i) const { return double(b.i16(par + 2 * i)); }
    QPointF pt(int yIndex) const { return QPointF(w(yIndex + 1), w(yIndex)); }
    QRectF box(int at) const { return QRectF(pt(at + 2), pt(at)); } // bottom, right, top, left
};

// Window, viewport and the state of the device context. False when the record is none of them.
bool wmfState(const WmfRecord& r, Player& pl)
{
    // Like the three readers after it, returns true once the record is dealt with, even when its
    // values were ignored; false makes playWmf() try the next reader.
    const Bytes& b = r.b;
    switch (r.fn) {
    case Wmf::SetWindowOrg:
        pl.dc.windowOrg = r.pt(0);
        pl.applyTransform();
        return true;
    case Wmf::SetWindowExt:
        // A zero extent is ignored because the window divides the scale. Height comes first in the
        // record, hence the swapped order in QSizeF.
        if (r.w(0) != 0 && r.w(1) != 0) {
            pl.dc.windowExt = QSizeF(r.w(1), r.w(0));
            pl.dc.windowSet = true;
            pl.applyTransform();
        }
        return true;
    case Wmf::OffsetWindowOrg:
        pl.dc.windowOrg += r.pt(0);
        pl.applyTransform();
        return true;
    case Wmf::ScaleWindowExt:
        // The words are y divisor, y factor, x divisor, x factor. With 1 and 2 as x factor and
        // divisor, a width of 200 becomes 100. Divisors of zero skip the record, and a result of
        // zero is not taken over.
        if (r.w(0) != 0 && r.w(2) != 0) {
            const QSizeF e(pl.dc.windowExt.width() * r.w(3) / r.w(2), pl.dc.windowExt.height() * r.w(1) / r.w(0));
            if (e.width() != 0 && e.height() != 0)
                pl.dc.windowExt = e;
            pl.applyTransform();
        }
        return true;
    case Wmf::SetViewportOrg:
    case Wmf::SetViewportExt:
    case Wmf::OffsetViewportOrg:
    case Wmf::ScaleViewportExt: return true; // the viewport is the picture frame
    case Wmf::SetBkMode: pl.dc.bkOpaque = b.u16(r.par) == 2; return true;
    case Wmf::SetBkColor: pl.dc.bkColor = colorRef(b.u32(r.par)); return true;
    case Wmf::SetTextColor: pl.dc.textColor = colorRef(b.u32(r.par)); return true;
    case Wmf::SetTextAlign: pl.dc.textAlign = b.u16(r.par); return true;
    case Wmf::SetPolyFillMode: pl.dc.fillRule = b.u16(r.par) == 2 ? Qt::WindingFill : Qt::OddEvenFill; return true;
    case Wmf::SaveDc: pl.save(); return true;
    case Wmf::RestoreDc:
        pl.restore(b.i16(r.par));
        // The mapping came back with the context, so the painter's transform is computed from it
        // again.
        pl.applyTransform();
        return true;
    case Wmf::SelectObject: pl.selectObject(b.u16(r.par)); return true;
    case Wmf::DeleteObject: pl.deleteObject(b.u16(r.par)); return true;
    case Wmf::IntersectClipRect: pl.intersectClip(r.box(0)); return true;
    default: return false;
    }
}

// Pens, brushes, fonts and the objects the player only counts. False when the record makes none.
bool wmfObject(const WmfRecord& r, Player& pl)
{
    const Bytes& b = r.b;
    const qsizetype par = r.par;
    GdiObject o;
    switch (r.fn) {
    case Wmf::CreatePenIndirect:
        o.kind = GdiObject::Pen;
        // The width is stored as a point, of which x is used; the y at par + 4 is skipped and the
        // colour follows at par + 6.
        o.pen = makePen(b.u16(par), b.i16(par + 2), colorRef(b.u32(par + 6)));
        break;
    case Wmf::CreateBrushIndirect:
        o.kind = GdiObject::Brush;
        o.brush = makeBrush(b.u16(par), colorRef(b.u32(par + 2)), b.u16(par + 6));
        break;
    case Wmf::DibCreatePatternBrush: {
        o.kind = GdiObject::Brush;
        const QImage pattern = imageFromDib(b.view(par + 4, r.end - par - 4));
        // Grey stands in for a pattern that cannot be decoded, so the brush still exists and
        // fills.
        o.brush = pattern.isNull() ? QBrush(QColor(128, 128, 128)) : QBrush(pattern);
        break;
    }
    case Wmf::CreateFontIndirect: {
        o.kind = GdiObject::Font;
        o.font.height = b.i16(par);
        o.font.width = b.i16(par + 2);
        o.font.escapement = b.i16(par + 4);
        o.font.weight = b.i16(par + 8);
        o.font.italic = b.u8(par + 10);
        o.font.underline = b.u8(par + 11);
        o.font.strike = b.u8(par + 12);
        o.font.charset = b.u8(par + 13);
        QByteArray face;
        // The name has room for 32 bytes and ends at the first zero, at that limit or at the end
        // of the record, since short records may cut it.
        for (qsizetype i = par + 18; i < r.end && i < par + 18 + 32 && b.u8(i); ++i)
            face.append(char(b.u8(i)));
        o.font.face = QString::fromLatin1(face).trimmed();
        break;
    }
    case Wmf::CreatePatternBrush:
        o.kind = GdiObject::Brush;
        o.brush = QBrush(QColor(128, 128, 128));
        break;
    case Wmf::CreatePalette:
    // Nothing is drawn with these, but they must take a slot; otherwise the objects created later
    // would get numbers lower than those the records select.
    case Wmf::CreateRegion: o.kind = GdiObject::Other; break;
    default: return false;
    }
    pl.addObject(o);
    return true;
}

// Lines and shapes.
bool wmfShape(const WmfRecord& r, Player& pl)
{
    const Bytes& b = r.b;
    const qsizetype par = r.par;
    switch (r.fn) {
    case Wmf::MoveTo: pl.moveTo(r.pt(0)); return true;
    case Wmf::LineTo: pl.lineTo(r.pt(0)); return true;
    case Wmf::Polyline:
    case Wmf::Polygon: {
        const int n = b.i16(par);
        QPolygonF poly;
        // Stops at the last whole point the record holds, whatever the count says. In point lists
        // x comes first, unlike the single points read by pt(). A negative count gives an empty
        // list.
        for (int i = 0; i < n && par + 2 + 4 * i + 4 <= r.end; ++i)
            poly.append(QPointF(b.i16(par + 2 + 4 * i), b.i16(par + 4 + 4 * i)));
        if (r.fn == Wmf::Polyline)
            pl.polyline(poly, false);
        else
            pl.polygon(poly);
        return true;
    }
    case Wmf::PolyPolygon: {
        const int polys = b.u16(par);
        // The table of counts comes first, two bytes a polygon, and the points of all polygons
        // follow in one run; p moves through that run across the turns of the outer loop.
        qsizetype p = par + 2 + 2 * qsizetype(polys);
        std::vector<QPolygonF> all;
        for (int k = 0; k < polys && p < r.end; ++k) {
            const int n = b.u16(par + 2 + 2 * k);
            QPolygonF poly;
            for (int i = 0; i < n && p + 4 <= r.end; ++i, p += 4)
                poly.append(QPointF(b.i16(p), b.i16(p + 2)));
            all.push_back(poly);
        }
        pl.polyPolygon(all);
        return true;
    }
    case Wmf::Rectangle: pl.rectangle(r.box(0)); return true;
    case Wmf::Ellipse: pl.ellipse(r.box(0)); return true;
    // Words 0 and 1 are the height and width of the corner ellipse, so the box starts at word 2.
    case Wmf::RoundRect: pl.roundRect(r.box(2), QSizeF(r.w(1), r.w(0))); return true;
    // Parameters are stored last to first: end point, start point, then the box.
    case Wmf::Arc: pl.arc(r.box(4), r.pt(2), r.pt(0), 0); return true;
    case Wmf::Chord: pl.arc(r.box(4), r.pt(2), r.pt(0), 1); return true;
    case Wmf::Pie: pl.arc(r.box(4), r.pt(2), r.pt(0), 2); return true;
    case Wmf::SetPixel: pl.setPixel(r.pt(2), colorRef(b.u32(par))); return true;
    default: return false;
    }
}

void wmfTextOut(const WmfRecord& r, Player& pl)
{
    const Bytes& b = r.b;
    const int n = qMax(0, int(b.i16(r.par)));
    // The text is padded to a whole word and the position follows it: 5 bytes take up 6.
    const qsizetype after = r.par + 2 + ((n + 1) & ~1);
    const QPointF p(b.i16(after + 2), b.i16(after));
    pl.text(p, pl.decodeText(b.view(r.par + 2, qMin<qsizetype>(n, r.end - r.par - 2))), {}, {});
}

void wmfExtTextOut(const WmfRecord& r, Player& pl)
{
    const Bytes& b = r.b;
    const qsizetype par = r.par;
    const QPointF p(b.i16(par + 2), b.i16(par));
    const int n = qMax(0, int(b.i16(par + 4)));
    const quint16 options = b.u16(par + 6);
    qsizetype s = par + 8;
    QRectF opaque;
    if (options & 0x0006) { // ETO_OPAQUE or ETO_CLIPPED: a rectangle follows
        // This rectangle is stored left, top, right, bottom, so box() with its reversed order does
        // not fit. When present, it moves the text on by 8 bytes in both cases, though only the
        // opaque option fills it.
        const QRectF rect(QPointF(b.i16(s), b.i16(s + 2)), QPointF(b.i16(s + 4), b.i16(s + 6)));
        if (options & 0x0002)
            opaque = rect;
        s += 8;
    }
    const QString text = pl.decodeText(b.view(s, qMin<qsizetype>(n, qMax<qsizetype>(0, r.end - s))));
    std::vector<double> dx;
    const qsizetype dxAt = s + ((n + 1) & ~1);
    // Advances are optional. They are used only if the record has room for one per byte of the
    // text; otherwise the list stays empty and the font's own spacing applies.
    if (dxAt + 2 * qsizetype(n) <= r.end)
        for (int i = 0; i < n; ++i)
            dx.push_back(b.i16(dxAt + 2 * i));
    pl.text(p, text, dx, opaque);
}

// DIBBITBLT and DIBSTRETCHBLT, with a bitmap or (a shorter record) without one.
void wmfBlit(const WmfRecord& r, Player& pl)
{
    const bool stretch = r.fn == Wmf::DibStretchBlt;
    const int fields = stretch ? 8 : 6;
    // The variant without a bitmap is known by its exact length: 6 bytes of header, 4 of raster
    // operation, the fields and one reserved word. That is 24 bytes, or 12 words, for DIBBITBLT
    // and 28 bytes, or 14 words, for DIBSTRETCHBLT.
    const bool noBitmap = qsizetype(r.words) * 2 == 6 + 4 + 2 * (fields + 1);
    const int k = noBitmap ? 1 : 0; // the reserved word of the variant without a bitmap
    QRectF target, source;
    if (stretch) {
        // The reserved word stands between the source and the target fields, so k shifts the
        // target only.
        target = QRectF(QPointF(r.w(9 + k), r.w(8 + k)), QSizeF(r.w(7 + k), r.w(6 + k)));
        source = QRectF(QPointF(r.w(5), r.w(4)), QSizeF(r.w(3), r.w(2)));
    } else {
        target = QRectF(QPointF(r.w(7 + k), r.w(6 + k)), QSizeF(r.w(5 + k), r.w(4 + k)));
        // DIBBITBLT does not scale, so the source has the size of the target.
        source = QRectF(QPointF(r.w(3), r.w(2)), target.size());
    }
    const qsizetype bits = r.par + 4 + 2 * fields;
    if (noBitmap)
        pl.patternFill(target, r.b.u32(r.par));
    else
        pl.image(target, imageFromDib(r.b.view(bits, r.end - bits)), source);
}

// Text and bitmaps.
bool wmfTextOrBitmap(const WmfRecord& r, Player& pl)
{
    switch (r.fn) {
    case Wmf::TextOut: wmfTextOut(r, pl); return true;
    case Wmf::ExtTextOut: wmfExtTextOut(r, pl); return true;
    case Wmf::PatBlt:
        pl.patternFill(QRectF(QPointF(r.w(5), r.w(4)), QSizeF(r.w(3), r.w(2))), r.b.u32(r.par));
        return true;
    case Wmf::StretchDib: {
        const QRectF target(QPointF(r.w(10), r.w(9)), QSizeF(r.w(8), r.w(7)));
        const QRectF source(QPointF(r.w(6), r.w(5)), QSizeF(r.w(4), r.w(3)));
        // The bitmap follows 11 words: the raster operation in two, the colour usage and eight
        // fields of source and target.
        pl.image(target, imageFromDib(r.b.view(r.par + 22, r.end - r.par - 22)), source);
        return true;
    }
    case Wmf::DibBitBlt:
    case Wmf::DibStretchBlt: wmfBlit(r, pl); return true;
    default: return false;
    }
}

void playWmf(const Bytes& b, qsizetype at, Player& pl)
{
    for (int count = 0; count < kMaxRecords; ++count) {
        if (!b.has(at, 6))
            return;
        const quint32 words = b.u32(at);
        const auto fn = Wmf(b.u16(at + 4));
        // The size counts words including the three of the header, so a smaller one could not move
        // on. A record reaching past the data ends the playing, and what was drawn before it
        // remains.
        if (fn == Wmf::Eof || words < 3 || qint64(words) * 2 > b.size() - at)
            return;
        const WmfRecord r{b, fn, words, at + 6, at + qsizetype(words) * 2};
        // Moved on before the record is handled, so one that no reader knows is simply passed
        // over.
        at = r.end;
        if (!wmfState(r, pl) && !wmfObject(r, pl) && !wmfShape(r, pl))
            wmfTextOrBitmap(r, pl);
    }
}

// ---- EMF ------------------------------------------------------------------------------------

constexpr quint32 kEmfSignature = 0x464D4520;

// The least size of 88 bytes covers the header fields up to the device size in millimetres, which
// renderEmf() reads.
bool isEmf(const Bytes& b) { return b.u32(0) == 1 && b.u32(40) == kEmfSignature && b.u32(4) >= 88; }

// Left, top, right, bottom, as stored; the corners may be the wrong way round, so callers that
// need a positive size normalize the result.
QRectF rectL(const Bytes& b, qsizetype at)
{
    return QRectF(QPointF(b.i32(at), b.i32(at + 4)), QPointF(b.i32(at + 8), b.i32(at + 12)));
}

QImage dibAt(const Bytes& b, qsizetype rec, qsizetype end, quint32 offBmi, quint32 cbBmi, quint32 offBits,
             quint32 cbBits)
{
    // Offsets count from the start of the record, so below 8 they would point into its type and
    // size. The sum is made in 64 bits, because two large 32-bit values could wrap round and pass
    // the test.
    if (cbBmi == 0 || offBmi < 8 || qint64(rec) + offBmi + cbBmi > end)
        return {};
    // Header and pixels may lie apart in the record, while imageFromDib() is given one block, so
    // they are copied together.
    QByteArray dib = b.view(rec + offBmi, cbBmi).toByteArray();
    if (cbBits > 0 && qint64(rec) + offBits + cbBits <= end)
        dib.append(b.view(rec + offBits, cbBits));
    return imageFromDib(dib);
}

// A 32-bit bottom-up or top-down DIB whose fourth byte is premultiplied alpha (as ALPHABLEND
// takes it; Qt's BMP reader drops that byte). Null for any other kind of DIB.
QImage premultipliedDib(QByteArrayView header, QByteArrayView bits)
{
    const Bytes h(header);
    const qint32 width = h.i32(4), height = h.i32(8);
    const quint32 compression = h.u32(16);
    if (h.u16(14) != 32 || (compression != 0 && compression != 3) || width <= 0 || width > 4000 || height == 0 ||
        height > 4000 || height < -4000)
        return {};
    const int rows = std::abs(height);
    // Checked once for the whole bitmap, so that the loops below can read without further tests.
    if (bits.size() < qsizetype(width) * rows * 4)
        return {};
    QImage image(width, rows, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    for (int y = 0; y < rows; ++y) {
        const char* src = bits.data() + qsizetype(height > 0 ? rows - 1 - y : y) * width * 4;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const auto* px = reinterpret_cast<const uchar*>(src + 4 * x);
            const int a = px[3];
            // Bytes are stored blue, green, red, alpha. A premultiplied channel may not exceed its
            // alpha, so red 120 with alpha 100 is cut to 100; larger values would give wrong
            // colours when blended.
            out[x] = qRgba(qMin(int(px[2]), a), qMin(int(px[1]), a), qMin(int(px[0]), a), a);
        }
    }
    return image;
}

LogFont logFontW(const Bytes& b, qsizetype at, qsizetype end)
{
    LogFont f;
    f.height = b.i32(at);
    f.width = b.i32(at + 4);
    f.escapement = b.i32(at + 8);
    f.weight = b.i32(at + 16);
    f.italic = b.u8(at + 20);
    f.underline = b.u8(at + 21);
    f.strike = b.u8(at + 22);
    f.charset = b.u8(at + 23);
    QString face;
    // The name has 32 units of two bytes, starting after 28 bytes of fields, and ends at the first
    // zero, after 64 bytes or with the record.
    for (qsizetype i = at + 28; i + 2 <= end && i < at + 28 + 64; i += 2) {
        const quint16 c = b.u16(i);
        if (!c)
            break;
        face.append(QChar(c));
    }
    f.face = face.trimmed();
    return f;
}

// The EMF records the player knows (the types of the record headers).
enum class Emf : quint32 {
    Header = 1,
    PolyBezier = 2,
    Polygon = 3,
    Polyline = 4,
    PolyBezierTo = 5,
    PolylineTo = 6,
    PolyPolyline = 7,
    PolyPolygon = 8,
    SetWindowExtEx = 9,
    SetWindowOrgEx = 10,
    SetViewportExtEx = 11,
    SetViewportOrgEx = 12,
    Eof = 14,
    SetPixelV = 15,
    SetMapMode = 17,
    SetBkMode = 18,
    SetPolyFillMode = 19,
    SetTextAlign = 22,
    SetTextColor = 24,
    SetBkColor = 25,
    MoveToEx = 27,
    IntersectClipRect = 30,
    ScaleViewportExtEx = 31,
    ScaleWindowExtEx = 32,
    SaveDc = 33,
    RestoreDc = 34,
    SetWorldTransform = 35,
    ModifyWorldTransform = 36,
    SelectObject = 37,
    CreatePen = 38,
    CreateBrushIndirect = 39,
    DeleteObject = 40,
    Ellipse = 42,
    Rectangle = 43,
    RoundRect = 44,
    Arc = 45,
    Chord = 46,
    Pie = 47,
    CreatePalette = 49,
    LineTo = 54,
    ArcTo = 55,
    BeginPath = 59,
    EndPath = 60,
    CloseFigure = 61,
    FillPath = 62,
    StrokeAndFillPath = 63,
    StrokePath = 64,
    SelectClipPath = 67,
    AbortPath = 68,
    ExtSelectClipRgn = 75,
    BitBlt = 76,
    StretchBlt = 77,
    SetDiBitsToDevice = 80,
    StretchDiBits = 81,
    ExtCreateFontIndirectW = 82,
    ExtTextOutA = 83,
    ExtTextOutW = 84,
    PolyBezier16 = 85,
    Polygon16 = 86,
    Polyline16 = 87,
    PolyBezierTo16 = 88,
    PolylineTo16 = 89,
    PolyPolyline16 = 90,
    PolyPolygon16 = 91,
    CreateMonoBrush = 93,
    CreateDibPatternBrushPt = 94,
    ExtCreatePen = 95,
    AlphaBlend = 114,
};

// One EMF record: its type, where it starts, its parameters and its end.
struct EmfRecord {
    const Bytes& b;
    Emf type;
    quint32 size;
    // Offsets stored in a record, as for bitmaps and strings, count from `rec`; the fixed fields
    // are read from `p`, 8 bytes later.
    qsizetype rec, p, end;
    QPointF pointL(qsizetype o) const { return QPointF(b.i32(o), b.i32(o + 4)); }
    // `n` points at `o`, 32-bit or (small) 16-bit coordinates, as many as the record holds.
    QPolygonF points(qsizetype o, quint32 n, bool small) const
    {
        QPolygonF poly;
        const qsizetype step = small ? 4 : 8;
        // The index is widened before the multiplication, so a huge count cannot wrap the position
        // back into the record.
        for (quint32 i = 0; i < n && o + step * qsizetype(i) + step <= end; ++i) {
            const qsizetype q = o + step * qsizetype(i);
            poly.append(small ? QPointF(b.i16(q), b.i16(q + 2)) : pointL(q));
        }
        return poly;
    }
    // The points of a POLY... record: bounds, count, points.
    QPolygonF polyPoints(bool small) const { return points(p + 20, b.u32(p + 16), small); }
    QTransform xform(qsizetype o) const
    {
        return QTransform(b.f32(o), b.f32(o + 4), b.f32(o + 8), b.f32(o + 12), b.f32(o + 16), b.f32(o + 20));
    }
};

// Mapping and the state of the device context.
bool emfState(const EmfRecord& r, Player& pl)
{
    const Bytes& b = r.b;
    const qsizetype p = r.p;
    // Cases that change the mapping leave by `break` and reach applyTransform() at the end; those
    // that return at once have no effect on it. A new mapping record must use `break`, or the
    // painter keeps the old transform.
    switch (r.type) {
    case Emf::SetWindowExtEx:
        if (b.i32(p) != 0 && b.i32(p + 4) != 0) {
            pl.dc.windowExt = QSizeF(b.i32(p), b.i32(p + 4));
            pl.dc.windowSet = true;
        }
        break;
    case Emf::SetWindowOrgEx: pl.dc.windowOrg = r.pointL(p); break;
    case Emf::SetViewportExtEx:
        if (b.i32(p) != 0 && b.i32(p + 4) != 0) {
            pl.dc.viewportExt = QSizeF(b.i32(p), b.i32(p + 4));
            pl.dc.viewportSet = true;
        }
        break;
    case Emf::SetViewportOrgEx: pl.dc.viewportOrg = r.pointL(p); break;
    case Emf::SetMapMode: pl.dc.mapMode = int(b.u32(p)); break;
    case Emf::ScaleViewportExtEx:
    case Emf::ScaleWindowExtEx: {
        const double xn = b.i32(p), xd = b.i32(p + 4), yn = b.i32(p + 8), yd = b.i32(p + 12);
        // Zero is refused in the factors as well as the divisors, so that an extent cannot become
        // zero and the page scale stays defined.
        if (xd != 0 && yd != 0 && xn != 0 && yn != 0) {
            QSizeF& e = r.type == Emf::ScaleViewportExtEx ? pl.dc.viewportExt : pl.dc.windowExt;
            e = QSizeF(e.width() * xn / xd, e.height() * yn / yd);
        }
        break;
    }
    case Emf::RestoreDc: pl.restore(b.i32(p)); break;
    case Emf::SetWorldTransform: pl.dc.world = r.xform(p); break;
    case Emf::ModifyWorldTransform: {
        const QTransform x = r.xform(p);
        switch (b.u32(p + 24)) {
        case 1: pl.dc.world = QTransform(); break;    // MWT_IDENTITY
        case 2: pl.dc.world = x * pl.dc.world; break; // MWT_LEFTMULTIPLY
        case 3: pl.dc.world = pl.dc.world * x; break; // MWT_RIGHTMULTIPLY
        case 4: pl.dc.world = x; break;               // MWT_SET
        default: break;
        }
        break;
    }
    case Emf::SetBkMode: pl.dc.bkOpaque = b.u32(p) == 2; return true;
    case Emf::SetPolyFillMode: pl.dc.fillRule = b.u32(p) == 2 ? Qt::WindingFill : Qt::OddEvenFill; return true;
    case Emf::SetTextAlign: pl.dc.textAlign = int(b.u32(p)); return true;
    case Emf::SetTextColor: pl.dc.textColor = colorRef(b.u32(p)); return true;
    case Emf::SetBkColor: pl.dc.bkColor = colorRef(b.u32(p)); return true;
    case Emf::MoveToEx: pl.moveTo(r.pointL(p)); return true;
    case Emf::IntersectClipRect: pl.intersectClip(rectL(b, p)); return true;
    case Emf::SaveDc: pl.save(); return true;
    case Emf::SelectObject: pl.selectObject(b.u32(p)); return true;
    case Emf::DeleteObject: pl.deleteObject(b.u32(p)); return true;
    case Emf::ExtSelectClipRgn:
        if (b.u32(p) == 0 || b.u32(p + 4) == 5) // no region, or RGN_COPY of one
            pl.resetClip();
        return true;
    default: return false;
    }
    pl.applyTransform(); // the mapping changed
    return true;
}

// Pens, brushes, fonts and palettes, at the index the record gives.
bool emfObject(const EmfRecord& r, Player& pl)
{
    const Bytes& b = r.b;
    const qsizetype p = r.p;
    GdiObject o;
    switch (r.type) {
    case Emf::CreatePen:
        o.kind = GdiObject::Pen;
        // The width is a point here too; its y at p + 12 is skipped.
        o.pen = makePen(b.u32(p + 4), b.i32(p + 8), colorRef(b.u32(p + 16)));
        break;
    case Emf::ExtCreatePen: {
        o.kind = GdiObject::Pen;
        const quint32 style = b.u32(p + 20);
        // Only geometric pens have a width in logical units. The others are given 0, which
        // makePen() turns into a one-pixel line.
        const bool geometric = style & 0x00010000;
        o.pen = makePen(style, geometric ? double(b.u32(p + 24)) : 0, colorRef(b.u32(p + 32)));
        if (b.u32(p + 28) == 1) // BS_NULL
            o.pen = Qt::NoPen;
        break;
    }
    case Emf::CreateBrushIndirect:
        o.kind = GdiObject::Brush;
        o.brush = makeBrush(b.u32(p + 4), colorRef(b.u32(p + 8)), b.u32(p + 12));
        break;
    case Emf::CreateMonoBrush:
    case Emf::CreateDibPatternBrushPt: {
        o.kind = GdiObject::Brush;
        const QImage pattern = dibAt(b, r.rec, r.end, b.u32(p + 8), b.u32(p + 12), b.u32(p + 16), b.u32(p + 20));
        o.brush = pattern.isNull() ? QBrush(QColor(128, 128, 128)) : QBrush(pattern);
        break;
    }
    case Emf::ExtCreateFontIndirectW:
        o.kind = GdiObject::Font;
        o.font = logFontW(b, p + 4, r.end);
        break;
    case Emf::CreatePalette: o.kind = GdiObject::Other; break;
    default: return false;
    }
    // The clamp keeps the cast to int from turning an index above 2147483647 negative, which
    // addObject() would take as a request for a free slot. At 5000 it is turned down instead.
    pl.addObject(o, int(qMin<quint32>(b.u32(p), kMaxObjects)));
    return true;
}

void emfPolyPoly(const EmfRecord& r, Player& pl)
{
    const Bytes& b = r.b;
    const bool small = r.type == Emf::PolyPolyline16 || r.type == Emf::PolyPolygon16;
    // Each count takes 4 bytes, so a record cannot hold more of them than its size divided by 4;
    // this also bounds the loop.
    const quint32 polys = qMin<quint32>(b.u32(r.p + 16), quint32(r.size / 4));
    // The points follow the bounds (16 bytes), the two totals (8 bytes) and the table of counts.
    qsizetype q = r.p + 24 + 4 * qsizetype(polys);
    std::vector<QPolygonF> all;
    for (quint32 k = 0; k < polys && q < r.end; ++k) {
        // The limit by the record size keeps q from overflowing. q moves by the stated number even
        // if fewer points were there, and the loop then ends at r.end.
        const quint32 n = qMin<quint32>(b.u32(r.p + 24 + 4 * k), r.size);
        all.push_back(r.points(q, n, small));
        q += qsizetype(n) * (small ? 4 : 8);
    }
    if (r.type == Emf::PolyPolygon || r.type == Emf::PolyPolygon16) {
        pl.polyPolygon(all);
    } else {
        // Polylines are drawn one after another because each is an open line of its own, with
        // nothing to fill.
        for (const QPolygonF& poly : all)
            pl.polyline(poly, false);
    }
}

// Lines, curves, shapes and paths.
bool emfShape(const EmfRecord& r, Player& pl)
{
    const Bytes& b = r.b;
    const qsizetype p = r.p;
    switch (r.type) {
    case Emf::PolyBezier: pl.beziers(r.polyPoints(false), false); return true;
    case Emf::PolyBezier16: pl.beziers(r.polyPoints(true), false); return true;
    case Emf::PolyBezierTo: pl.beziers(r.polyPoints(false), true); return true;
    case Emf::PolyBezierTo16: pl.beziers(r.polyPoints(true), true); return true;
    case Emf::Polygon: pl.polygon(r.polyPoints(false)); return true;
    case Emf::Polygon16: pl.polygon(r.polyPoints(true)); return true;
    case Emf::Polyline: pl.polyline(r.polyPoints(false), false); return true;
    case Emf::Polyline16: pl.polyline(r.polyPoints(true), false); return true;
    case Emf::PolylineTo: pl.polyline(r.polyPoints(false), true); return true;
    case Emf::PolylineTo16: pl.polyline(r.polyPoints(true), true); return true;
    case Emf::PolyPolyline:
    case Emf::PolyPolygon:
    case Emf::PolyPolyline16:
    case Emf::PolyPolygon16: emfPolyPoly(r, pl); return true;
    case Emf::Ellipse: pl.ellipse(rectL(b, p)); return true;
    case Emf::Rectangle: pl.rectangle(rectL(b, p)); return true;
    case Emf::RoundRect: pl.roundRect(rectL(b, p), QSizeF(b.i32(p + 16), b.i32(p + 20))); return true;
    case Emf::Arc:
    // The box is followed by the start and the end point, in this order, unlike in a WMF.
    case Emf::ArcTo: pl.arc(rectL(b, p), r.pointL(p + 16), r.pointL(p + 24), 0); return true; // ARCTO as an arc
    case Emf::Chord: pl.arc(rectL(b, p), r.pointL(p + 16), r.pointL(p + 24), 1); return true;
    case Emf::Pie: pl.arc(rectL(b, p), r.pointL(p + 16), r.pointL(p + 24), 2); return true;
    case Emf::SetPixelV: pl.setPixel(r.pointL(p), colorRef(b.u32(p + 8))); return true;
    case Emf::LineTo: pl.lineTo(r.pointL(p)); return true;
    case Emf::BeginPath: pl.beginPath(); return true;
    case Emf::EndPath:
    case Emf::AbortPath: pl.endPath(); return true;
    case Emf::CloseFigure: pl.closeFigure(); return true;
    case Emf::FillPath: pl.fillPath(true, false); return true;
    case Emf::StrokeAndFillPath: pl.fillPath(true, true); return true;
    case Emf::StrokePath: pl.fillPath(false, true); return true;
    case Emf::SelectClipPath: pl.clipToPath(); return true;
    default: return false;
    }
}

// BITBLT and STRETCHBLT: a bitmap, or without one a fill by the raster operation.
void emfBlit(const EmfRecord& r, Player& pl)
{
    const Bytes& b = r.b;
    const qsizetype p = r.p;
    const QRectF target(QPointF(b.i32(p + 16), b.i32(p + 20)), QSizeF(b.i32(p + 24), b.i32(p + 28)));
    const quint32 rop = b.u32(p + 32);
    const qsizetype q = p + 36;
    const QPointF src(b.i32(q), b.i32(q + 4));
    // after the source's origin: its transform (24 bytes), background colour and colour usage
    const quint32 offBmi = b.u32(q + 40), cbBmi = b.u32(q + 44), offBits = b.u32(q + 48), cbBits = b.u32(q + 52);
    if (cbBmi == 0) {
        pl.patternFill(target, rop);
        return;
    }
    // BITBLT ends before the source size and does not scale, so the target's size serves for both.
    const QSizeF srcSize = r.type == Emf::StretchBlt ? QSizeF(b.i32(q + 56), b.i32(q + 60)) : target.size();
    pl.image(target, dibAt(b, r.rec, r.end, offBmi, cbBmi, offBits, cbBits), QRectF(src, srcSize), rop);
}

// ALPHABLEND: a STRETCHBLT whose raster operation is a blend, with the bitmap's own alpha when
// AC_SRC_ALPHA is set.
void emfAlphaBlend(const EmfRecord& r, Player& pl)
{
    const Bytes& b = r.b;
    const qsizetype p = r.p;
    const QRectF target(QPointF(b.i32(p + 16), b.i32(p + 20)), QSizeF(b.i32(p + 24), b.i32(p + 28)));
    // The blend function takes the place of the raster operation; its third byte is the constant
    // alpha, so 128 gives an opacity of about 0.5. The fourth holds the flag for the bitmap's own
    // alpha.
    const double constantAlpha = b.u8(p + 34) / 255.0;
    const bool ownAlpha = b.u8(p + 35) & 0x01;
    const qsizetype q = p + 36;
    const QPointF src(b.i32(q), b.i32(q + 4));
    const quint32 offBmi = b.u32(q + 40), cbBmi = b.u32(q + 44), offBits = b.u32(q + 48), cbBits = b.u32(q + 52);
    const QSizeF srcSize(b.i32(q + 56), b.i32(q + 60));
    QImage image;
    // 40 bytes are the size of the basic bitmap header, whose fields premultipliedDib() reads.
    // Both parts must lie within the record.
    if (ownAlpha && cbBmi >= 40 && qint64(r.rec) + offBmi + cbBmi <= r.end && qint64(r.rec) + offBits + cbBits <= r.end)
        image = premultipliedDib(b.view(r.rec + offBmi, cbBmi), b.view(r.rec + offBits, cbBits));
    // Other bitmap formats take the usual way and are blended with the constant alpha alone.
    if (image.isNull())
        image = dibAt(b, r.rec, r.end, offBmi, cbBmi, offBits, cbBits);
    pl.image(target, image, QRectF(src, srcSize), RopSrcCopy, constantAlpha);
}

void emfExtTextOut(const EmfRecord& r, Player& pl)
{
    const Bytes& b = r.b;
    const qsizetype t = r.p + 28; // the EMRTEXT after bounds, graphics mode and scales
    const QPointF ref = r.pointL(t);
    // A string cannot have more characters than its record has bytes; this bounds the loops below.
    const quint32 n = qMin<quint32>(b.u32(t + 8), r.size);
    const quint32 offString = b.u32(t + 12);
    const quint32 options = b.u32(t + 16);
    const QRectF rect = rectL(b, t + 20);
    const quint32 offDx = b.u32(t + 36);
    const qsizetype rec = r.rec;
    QString text;
    if (r.type == Emf::ExtTextOutW) {
        for (quint32 i = 0; i < n && rec + offString + 2 * qsizetype(i) + 2 <= r.end; ++i)
            text.append(QChar(b.u16(rec + offString + 2 * qsizetype(i))));
        // Mapping keeps the number of characters, so the advances below still match by index.
        text = pl.mapWide(text);
    } else {
        text = pl.decodeText(b.view(rec + offString, qMin<qsizetype>(n, qMax<qsizetype>(0, r.end - rec - offString))));
    }
    std::vector<double> dx;
    // With ETO_PDY each character has two values; the step of 8 passes over the y advance, and
    // only x is used.
    const qsizetype step = (options & 0x2000) ? 8 : 4; // ETO_PDY: x and y advances
    if (offDx > 0 && rec + offDx + step * qsizetype(n) <= r.end)
        for (quint32 i = 0; i < n; ++i)
            dx.push_back(b.i32(rec + offDx + step * qsizetype(i)));
    // Advances belong to stored units. In a multi-byte code page two bytes can become one
    // character, and the indexes would no longer match, so the font's own spacing is used.
    if (text.size() != qsizetype(n))
        dx.clear();
    pl.text(ref, text, dx, (options & 0x0002) ? rect : QRectF());
}

// Bitmaps and text.
bool emfBitmapOrText(const EmfRecord& r, Player& pl)
{
    const Bytes& b = r.b;
    const qsizetype p = r.p;
    switch (r.type) {
    case Emf::BitBlt:
    case Emf::StretchBlt: emfBlit(r, pl); return true;
    case Emf::AlphaBlend: emfAlphaBlend(r, pl); return true;
    case Emf::SetDiBitsToDevice: {
        const QPointF dest(b.i32(p + 16), b.i32(p + 20));
        const QRectF source(QPointF(b.i32(p + 24), b.i32(p + 28)), QSizeF(b.i32(p + 32), b.i32(p + 36)));
        // The record has no target size: the source's size is used, one bitmap pixel to one
        // logical unit.
        pl.image(QRectF(dest, source.size()),
                 dibAt(b, r.rec, r.end, b.u32(p + 40), b.u32(p + 44), b.u32(p + 48), b.u32(p + 52)), source);
        return true;
    }
    case Emf::StretchDiBits: {
        // The target size stands at the end, after the source, the bitmap's offsets, the colour
        // usage and the raster operation.
        const QRectF target(QPointF(b.i32(p + 16), b.i32(p + 20)), QSizeF(b.i32(p + 64), b.i32(p + 68)));
        const QRectF source(QPointF(b.i32(p + 24), b.i32(p + 28)), QSizeF(b.i32(p + 32), b.i32(p + 36)));
        pl.image(target, dibAt(b, r.rec, r.end, b.u32(p + 40), b.u32(p + 44), b.u32(p + 48), b.u32(p + 52)), source);
        return true;
    }
    case Emf::ExtTextOutA:
    case Emf::ExtTextOutW: emfExtTextOut(r, pl); return true;
    default: return false;
    }
}

void playEmf(const Bytes& b, Player& pl)
{
    qsizetype at = 0;
    for (int count = 0; count < kMaxRecords; ++count) {
        if (!b.has(at, 8))
            return;
        const auto type = Emf(b.u32(at));
        const quint32 size = b.u32(at + 4);
        // A size under 8 would not even cover type and size, and 0 would repeat the same record
        // until the limit. A truncated last record is not played.
        if (size < 8 || qint64(size) > b.size() - at || type == Emf::Eof)
            return;
        const EmfRecord r{b, type, size, at, at + 8, at + qsizetype(size)};
        // The header is itself the first record: no reader claims it, and playing goes on at its
        // end.
        at = r.end;
        if (!emfState(r, pl) && !emfObject(r, pl) && !emfShape(r, pl))
            emfBitmapOrText(r, pl);
    }
}

} // namespace

QSizeF wmfSize(QByteArrayView data)
{
    const Bytes b(data);
    const WmfStart s = wmfStart(b);
    if (s.records < 0 || s.placeableBox.isEmpty() || s.unitsPerInch <= 0)
        return {};
    // In twips, 1440 to the inch: 192 units at 96 per inch are 2 inches, 2880 twips. A WMF without
    // the placeable header has no physical size, and the result is then an invalid QSizeF.
    return QSizeF(s.placeableBox.width() * 1440 / s.unitsPerInch, s.placeableBox.height() * 1440 / s.unitsPerInch);
}

QSizeF emfSize(QByteArrayView data)
{
    const Bytes b(data);
    if (!isEmf(b))
        return {};
    const QRectF frame = rectL(b, 24).normalized(); // hundredths of a millimetre
    if (frame.isEmpty())
        return {};
    // 2540 hundredths of a millimetre are an inch, so a frame 5080 wide gives 2880 twips.
    return QSizeF(frame.width() * 1440 / 2540, frame.height() * 1440 / 2540);
}

// The order is the order of preference in which Qt tries the families. The list is built once, and
// the reference stays valid while the program runs.
const QStringList& unicodeFaces()
{
    static const QStringList faces{QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                                   QStringLiteral("DejaVu Serif"),    QStringLiteral("Noto Serif"),
                                   QStringLiteral("FreeSerif"),       QStringLiteral("DejaVu Sans")};
    return faces;
}

QImage renderWmf(QByteArrayView data, QSize size)
{
    const Bytes b(data);
    const WmfStart s = wmfStart(b);
    if (s.records < 0)
        return {};
    QImage image = prepared(size);
    if (image.isNull())
        return {};

    // Without a window of its own the picture's logical box is its placeable header or, failing
    // that, what it draws.
    QRectF window;
    {
        // The records are played twice: this pass has no painter and finds out whether they set a
        // window and how far the drawing reaches. It has to come first, because the scale must be
        // known before anything is drawn.
        Player probe(nullptr, false);
        playWmf(b, s.records, probe);
        if (!probe.dc.windowSet) {
            window = !s.placeableBox.isEmpty() ? s.placeableBox : probe.bounds();
            // A drawing that is a single vertical line has no width; 1 keeps the scale finite.
            if (window.width() <= 0)
                window.setWidth(1);
            if (window.height() <= 0)
                window.setHeight(1);
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Player pl(&painter, false);
    // Mode 8 scales both axes independently, so the window fills the image exactly. wmfState()
    // passes over the records for the viewport, which therefore stays the image for the whole
    // playing.
    pl.dc.mapMode = 8;
    pl.dc.viewportExt = QSizeF(size);
    // A window set by the records needs nothing here: the record sets it again in this pass.
    if (!window.isNull()) {
        pl.dc.windowOrg = window.topLeft();
        pl.dc.windowExt = window.size();
    }
    pl.applyTransform();
    playWmf(b, s.records, pl);
    // States still saved are popped so that the painter's stack is empty when it ends.
    pl.restoreAll();
    // The painter must let go of the image before it is returned.
    painter.end();
    return image;
}

QImage renderEmf(QByteArrayView data, QSize size)
{
    const Bytes b(data);
    if (!isEmf(b))
        return {};
    QImage image = prepared(size);
    if (image.isNull())
        return {};
    const QRectF frame = rectL(b, 24).normalized();
    const QSizeF devicePx(b.i32(72), b.i32(76));
    const QSizeF deviceMm(b.i32(80), b.i32(84));
    // 96 dots per inch is assumed unless the header gives a usable device size. With 1920 pixels
    // on 480 mm there are 4 pixels to the millimetre.
    QSizeF perMm(96 / 25.4, 96 / 25.4);
    if (devicePx.width() > 0 && devicePx.height() > 0 && deviceMm.width() > 0 && deviceMm.height() > 0)
        perMm = QSizeF(devicePx.width() / deviceMm.width(), devicePx.height() / deviceMm.height());
    // The frame is in hundredths of a millimetre: at 4 pixels per millimetre, a width of 5000 is
    // 50 mm and 200 device units.
    QRectF frameDevice(frame.left() / 100 * perMm.width(), frame.top() / 100 * perMm.height(),
                       frame.width() / 100 * perMm.width(), frame.height() / 100 * perMm.height());
    // Without a usable frame the header's bounds are taken, which are already in device units.
    if (frameDevice.width() <= 0 || frameDevice.height() <= 0)
        frameDevice = rectL(b, 8).normalized();
    // With neither there is nothing to scale by, and the caller gets the transparent image, not a
    // null one.
    if (frameDevice.width() <= 0 || frameDevice.height() <= 0)
        return image;

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Player pl(&painter, true);
    pl.devicePerMm = perMm;
    // The corner of the frame is moved to (0, 0) first and the result scaled; the other way round
    // the shift would be in the wrong units. A frame 200 wide on an image 400 wide gives a scale
    // of 2.
    pl.deviceToImage = QTransform::fromTranslate(-frameDevice.left(), -frameDevice.top()) *
                       QTransform::fromScale(size.width() / frameDevice.width(), size.height() / frameDevice.height());
    // Records may draw before they set any mapping, so the painter needs the initial transform
    // now.
    pl.applyTransform();
    playEmf(b, pl);
    pl.restoreAll();
    painter.end();
    return image;
}

} // namespace tavix::rtf

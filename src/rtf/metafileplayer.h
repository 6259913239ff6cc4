#pragma once
// The player of WMF and EMF records over QPainter (renderWmf and renderEmf in metafile.h).
//
// Both formats are a list of records that change a device context (pens, brushes, fonts, colours,
// the mapping from logical units to the device) or draw with it. One player keeps that context
// for both; the WMF reader (wmf.cpp) and the EMF reader (emf.cpp) decode their records into its
// calls. Coordinates are logical units; the painter's transform maps them onto the image: for a
// WMF the window (origin and extent) fills the image, for an EMF the frame of its header does. A
// player without a painter draws nothing and measures the box of what would be drawn.

#include <QBrush>
#include <QByteArrayView>
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <vector>

class QPainter;

namespace tavix::rtf::metafile {

// No picture has more records than this; a list that runs on is cut off here.
constexpr int kMaxRecords = 500000;
// Nor more objects (pens, brushes, fonts …) at a time.
constexpr int kMaxObjects = 5000;

// ---- bytes ----------------------------------------------------------------------------------

class Bytes {
public:
    Bytes(QByteArrayView d) : d_(d) {}
    qsizetype size() const { return d_.size(); }
    bool has(qsizetype at, qsizetype n) const { return at >= 0 && n >= 0 && at <= d_.size() - n; }
    quint8 u8(qsizetype at) const { return has(at, 1) ? quint8(d_[at]) : 0; }
    quint16 u16(qsizetype at) const { return has(at, 2) ? qFromLittleEndian<quint16>(d_.data() + at) : 0; }
    qint16 i16(qsizetype at) const { return qint16(u16(at)); }
    quint32 u32(qsizetype at) const { return has(at, 4) ? qFromLittleEndian<quint32>(d_.data() + at) : 0; }
    qint32 i32(qsizetype at) const { return qint32(u32(at)); }
    float f32(qsizetype at) const
    {
        const quint32 v = u32(at);
        float f;
        std::memcpy(&f, &v, 4);
        return std::isfinite(f) ? f : 0.f;
    }
    QByteArrayView view(qsizetype at, qsizetype n) const
    {
        if (!has(at, 0))
            return {};
        return d_.sliced(at, qMin(n, d_.size() - at));
    }

private:
    QByteArrayView d_;
};

inline QColor colorRef(quint32 v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }

// ---- the device context ----------------------------------------------------------------------

struct LogFont {
    double height = -12;
    double width = 0;
    double escapement = 0; // tenths of a degree, counter-clockwise
    int weight = 400;
    bool italic = false, underline = false, strike = false;
    int charset = 1;
    QString face;
};

struct GdiObject {
    enum Kind { Empty, Pen, Brush, Font, Other } kind = Empty;
    QPen pen;
    QBrush brush;
    LogFont font;
};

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
    bool windowSet = false, viewportSet = false;
    QTransform world;
};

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
class Player {
public:
    Player(QPainter* painter, bool emf) : p_(painter), emf_(emf) {}

    Context dc;
    std::vector<GdiObject> objects;
    QTransform deviceToImage; // device units onto the image
    QSizeF devicePerMm = QSizeF(96 / 25.4, 96 / 25.4);
    bool measuring() const { return p_ == nullptr; }

    // objects
    int addObject(GdiObject o, int at = -1);
    void selectObject(quint32 index);
    void deleteObject(quint32 index);
    void selectStock(quint32 stock);
    void save();
    // What a picture cut off before its RestoreDC records left saved.
    void restoreAll() { restore(1); }
    void restore(int which);

    // mapping
    QTransform pageTransform() const;
    QTransform full() const { return dc.world * pageTransform() * deviceToImage; }
    void applyTransform();

    // drawing
    void extend(const QPointF& pt);
    QRectF bounds() const { return boundsSet_ ? QRectF(lo_, hi_) : QRectF(); }
    void extend(const QPolygonF& poly);
    void moveTo(const QPointF& pt);
    void lineTo(const QPointF& pt);
    void polyline(const QPolygonF& poly, bool fromCurrent);
    void beziers(const QPolygonF& pts, bool fromCurrent);
    void polygon(const QPolygonF& poly);
    void polyPolygon(const std::vector<QPolygonF>& polys);
    void rectangle(const QRectF& r);
    void roundRect(const QRectF& r, const QSizeF& corner);
    void ellipse(const QRectF& r);
    // kind 0 arc, 1 chord, 2 pie
    void arc(const QRectF& box, const QPointF& start, const QPointF& end, int kind);
    void fillRect(const QRectF& r, const QBrush& brush);
    // A blit without a source: only the raster operations that paint (the brush, black,
    // white) are drawn; the others would combine with what is there, and are passed over.
    void patternFill(const QRectF& r, quint32 rop);
    // A bitmap blit. The picture is drawn on a transparent image that stands for white paper: a
    // mask (SRCAND) leaves its white parts clear and darkens with its black ones, and what
    // follows it (SRCINVERT, SRCPAINT) leaves its black parts clear, so that icons drawn as a
    // mask and a picture come out as the picture. `opacity` is an alpha blend's constant alpha.
    void image(const QRectF& target, QImage img, const QRectF& source, quint32 rop = RopSrcCopy, double opacity = 1);
    void setPixel(const QPointF& pt, const QColor& c);

    // paths (EMF)
    void beginPath();
    void endPath() { inPath_ = false; }
    void closeFigure();
    void fillPath(bool fill, bool stroke);
    void clipToPath();
    void intersectClip(const QRectF& r);
    void resetClip();

    // text: `text` is already Unicode; `dx` the logical advance of each character, or empty
    void text(QPointF at, const QString& text, const std::vector<double>& dx, const QRectF& opaque);

    // Bytes of a font's text as Unicode.
    QString decodeText(QByteArrayView bytes) const;
    QString mapWide(QString s) const;

private:
    // GDI draws every line at least one device pixel wide.
    QPen pen() const;
    void strokePolyline(const QPolygonF& poly);
    void shape(const QPainterPath& path, const QPolygonF& outline);

    QPainter* p_;
    bool emf_;
    std::vector<Context> saved_;
    bool inPath_ = false;
    QPainterPath path_;
    bool boundsSet_ = false;
    QPointF lo_, hi_; // measuring: the box of the logical points met
};

// A pen of a record's style bits (PS_*), width (0: one device pixel) and colour.
QPen makePen(quint32 style, double width, const QColor& color);
// A brush of a record's style (BS_*), colour and hatch.
QBrush makeBrush(quint32 style, const QColor& color, quint32 hatch);
// A transparent image of `size` to draw into; null when the size is empty or too large.
QImage prepared(QSize size);

} // namespace tavix::rtf::metafile

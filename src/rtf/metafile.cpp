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

constexpr int kMaxRecords = 500000;
constexpr int kMaxObjects = 5000;
constexpr double kMaxFontPixels = 1000;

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
        memcpy(&f, &v, 4);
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

QColor colorRef(quint32 v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }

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

class Player {
public:
    Player(QPainter* painter, bool emf) : p_(painter), emf_(emf) {}

    Context dc;
    std::vector<GdiObject> objects;
    QTransform deviceToImage;  // device units onto the image
    QSizeF devicePerMm = QSizeF(96 / 25.4, 96 / 25.4);
    bool measuring() const { return p_ == nullptr; }

    // objects
    int addObject(GdiObject o, int at = -1)
    {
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
        if (emf_ && (index & 0x80000000u)) {
            selectStock(index & 0x7FFFFFFFu);
            return;
        }
        if (index >= objects.size())
            return;
        const GdiObject& o = objects[index];
        switch (o.kind) {
        case GdiObject::Pen: dc.pen = o.pen; break;
        case GdiObject::Brush: dc.brush = o.brush; break;
        case GdiObject::Font: dc.font = o.font; break;
        default: break;
        }
    }
    void deleteObject(quint32 index)
    {
        if (index < objects.size())
            objects[index] = GdiObject{};
    }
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
        saved_.push_back(dc);
        if (p_)
            p_->save();
    }
    void restore(int which)
    {
        // A negative number counts back from the latest save; a positive one names a save.
        int pops = which < 0 ? -which : int(saved_.size()) - which + 1;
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
        double sx = 1, sy = 1;
        switch (dc.mapMode) {
        case 2: sx = devicePerMm.width() * 0.1; sy = -devicePerMm.height() * 0.1; break;   // LOMETRIC
        case 3: sx = devicePerMm.width() * 0.01; sy = -devicePerMm.height() * 0.01; break; // HIMETRIC
        case 4: sx = devicePerMm.width() * 0.254; sy = -devicePerMm.height() * 0.254; break;
        case 5: sx = devicePerMm.width() * 0.0254; sy = -devicePerMm.height() * 0.0254; break;
        case 6: sx = devicePerMm.width() * 25.4 / 1440; sy = -devicePerMm.height() * 25.4 / 1440; break;
        case 7:
        case 8:
            if (dc.windowExt.width() != 0 && dc.windowExt.height() != 0) {
                sx = dc.viewportExt.width() / dc.windowExt.width();
                sy = dc.viewportExt.height() / dc.windowExt.height();
                if (dc.mapMode == 7) { // isotropic: the smaller scale for both, signs kept
                    const double s = qMin(std::abs(sx), std::abs(sy));
                    sx = sx < 0 ? -s : s;
                    sy = sy < 0 ? -s : s;
                }
            }
            break;
        default: break;
        }
        return QTransform(sx, 0, 0, sy, dc.viewportOrg.x() - dc.windowOrg.x() * sx,
                          dc.viewportOrg.y() - dc.windowOrg.y() * sy);
    }
    QTransform full() const { return dc.world * pageTransform() * deviceToImage; }
    void applyTransform()
    {
        if (p_)
            p_->setTransform(full());
    }

    // drawing
    void extend(const QPointF& pt)
    {
        if (!std::isfinite(pt.x()) || !std::isfinite(pt.y()))
            return;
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
        QPolygonF all = poly;
        if (fromCurrent)
            all.prepend(dc.current);
        if (measuring()) {
            extend(all);
        } else if (inPath_) {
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
        if (all.size() < 4) {
            if (fromCurrent && !pts.isEmpty())
                dc.current = pts.last();
            return;
        }
        QPainterPath path;
        path.moveTo(all[0]);
        for (qsizetype i = 1; i + 2 < all.size(); i += 3)
            path.cubicTo(all[i], all[i + 1], all[i + 2]);
        if (fromCurrent)
            dc.current = pts.last();
        if (measuring()) {
            extend(all);
        } else if (inPath_) {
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
        path.addRect(r.normalized());
        shape(path, QPolygonF(r));
    }
    void roundRect(const QRectF& r, const QSizeF& corner)
    {
        QPainterPath path;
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
        if (r.width() <= 0 || r.height() <= 0)
            return;
        const QPointF c = r.center();
        const auto angle = [&](const QPointF& pt) {
            return std::atan2(-(pt.y() - c.y()) / r.height(), (pt.x() - c.x()) / r.width()) * 180 / M_PI;
        };
        const double a0 = angle(start);
        double sweep = angle(end) - a0;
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
        if (rop == 0x00F00021)
            fillRect(r, dc.brush);
        else if (rop == 0x00000042)
            fillRect(r, QBrush(Qt::black));
        else if (rop == 0x00FF0062)
            fillRect(r, QBrush(Qt::white));
    }
    void image(const QRectF& target, const QImage& img, const QRectF& source)
    {
        if (measuring()) {
            extend(QPolygonF(target));
            return;
        }
        if (img.isNull())
            return;
        p_->drawImage(target, img, source.isValid() ? source : QRectF(img.rect()));
    }
    void setPixel(const QPointF& pt, const QColor& c)
    {
        if (measuring()) {
            extend(pt);
            return;
        }
        p_->fillRect(QRectF(pt, QSizeF(1, 1)), c);
    }

    // paths (EMF)
    void beginPath()
    {
        inPath_ = true;
        path_ = QPainterPath();
        path_.setFillRule(dc.fillRule);
    }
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
        path_.setFillRule(dc.fillRule);
        if (fill)
            p_->fillPath(path_, dc.brush);
        if (stroke)
            p_->strokePath(path_, pen());
        path_ = QPainterPath();
    }
    void clipToPath()
    {
        inPath_ = false;
        if (!measuring())
            p_->setClipPath(path_, Qt::IntersectClip);
        path_ = QPainterPath();
    }
    void intersectClip(const QRectF& r)
    {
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
        if (dc.textAlign & TaUpdateCp)
            at = dc.current;
        if (measuring()) {
            extend(at);
            return;
        }
        const QTransform t = full();
        if (!opaque.isNull())
            p_->fillRect(opaque.normalized(), dc.bkColor);
        if (text.isEmpty())
            return;
        // Fonts are sized in logical units; the text is drawn in image pixels.
        const double sy = std::hypot(t.m21(), t.m22());
        const double sx = std::hypot(t.m11(), t.m12());
        QFont font(dc.font.face.isEmpty() ? QStringLiteral("Times New Roman") : dc.font.face);
        double emLogical = std::abs(dc.font.height);
        if (emLogical == 0)
            emLogical = 12 / std::max(sy, 1e-6);
        double pixels = emLogical * sy;
        if (dc.font.height > 0)
            pixels *= 0.87; // a cell height: take away the internal leading
        pixels = qBound(1.0, pixels, kMaxFontPixels);
        font.setPixelSize(qMax(1, qRound(pixels)));
        font.setWeight(dc.font.weight >= 600 ? QFont::Bold : QFont::Normal);
        font.setItalic(dc.font.italic);
        font.setUnderline(dc.font.underline);
        font.setStrikeOut(dc.font.strike);
        if (dc.font.width > 0 && sy > 0) {
            // LOGFONT width is the average character width; compare with the font's own.
            QFontMetricsF m(font);
            const double natural = m.averageCharWidth();
            if (natural > 0) {
                const int stretch = qBound(25, qRound(100 * dc.font.width * sx / natural), 400);
                font.setStretch(stretch);
            }
        }
        const QFontMetricsF m(font);
        double width = 0;
        std::vector<double> advance;
        if (!dx.empty()) {
            for (qsizetype i = 0; i < text.size(); ++i) {
                const double a = i < qsizetype(dx.size()) ? dx[size_t(i)] * sx : m.horizontalAdvance(text.at(i));
                advance.push_back(a);
                width += a;
            }
        } else {
            width = m.horizontalAdvance(text);
        }
        QPointF origin = t.map(at);
        p_->save();
        p_->resetTransform();
        p_->translate(origin);
        const double angle = dc.font.escapement / 10.0;
        if (angle != 0)
            p_->rotate(-angle * (t.m22() * t.m11() < 0 ? -1 : 1));
        double x = 0, y = 0;
        if ((dc.textAlign & TaCenter) == TaCenter)
            x = -width / 2;
        else if (dc.textAlign & TaRight)
            x = -width;
        if ((dc.textAlign & TaBaseline) == TaBaseline)
            y = 0;
        else if (dc.textAlign & TaBottom)
            y = -m.descent();
        else
            y = m.ascent();
        if (dc.bkOpaque && opaque.isNull())
            p_->fillRect(QRectF(x, y - m.ascent(), width, m.height()), dc.bkColor);
        p_->setFont(font);
        p_->setPen(dc.textColor);
        if (advance.empty()) {
            p_->drawText(QPointF(x, y), text);
        } else {
            for (qsizetype i = 0; i < text.size(); ++i) {
                p_->drawText(QPointF(x, y), QString(text.at(i)));
                x += advance[size_t(i)];
            }
        }
        p_->restore();
        if (dc.textAlign & TaUpdateCp)
            dc.current = t.inverted().map(origin + QPointF(width, 0));
    }

    // Bytes of a font's text as Unicode.
    QString decodeText(QByteArrayView bytes) const
    {
        QString out;
        const SymbolFont sym = symbolFontOf(dc.font.face);
        if (sym != SymbolFont::None || dc.font.charset == 2) {
            for (char b : bytes)
                out.append(QChar(symbolChar(sym == SymbolFont::None ? SymbolFont::Symbol : sym,
                                            static_cast<unsigned char>(b))));
            return out;
        }
        int cp = codePageForCharset(dc.font.charset);
        if (cp <= 0)
            cp = 1252;
        appendDecoded(out, bytes, cp);
        return out;
    }
    QString mapWide(QString s) const
    {
        const SymbolFont sym = symbolFontOf(dc.font.face);
        if (sym == SymbolFont::None && dc.font.charset != 2)
            return s;
        for (QChar& c : s) {
            const char16_t u = c.unicode();
            if (u < 0x100 || (u >= 0xF020 && u <= 0xF0FF))
                c = QChar(symbolChar(sym == SymbolFont::None ? SymbolFont::Symbol : sym, static_cast<unsigned char>(u & 0xFF)));
        }
        return s;
    }

private:
    // GDI draws every line at least one device pixel wide.
    QPen pen() const
    {
        QPen pen = dc.pen;
        if (pen.style() == Qt::NoPen || pen.isCosmetic())
            return pen;
        const QTransform t = full();
        const double scale = std::sqrt(std::abs(t.determinant()));
        const double device = pen.widthF() * scale;
        if (device < 1) {
            pen.setCosmetic(true);
            pen.setWidthF(1);
        } else if (device > 500) {
            pen.setWidthF(500 / scale);
        }
        return pen;
    }
    void strokePolyline(const QPolygonF& poly)
    {
        if (dc.pen.style() == Qt::NoPen)
            return;
        p_->setPen(pen());
        p_->setBrush(Qt::NoBrush);
        p_->drawPolyline(poly);
    }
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
        if (dc.brush.style() != Qt::NoBrush)
            p_->fillPath(path, dc.brush);
        if (dc.pen.style() != Qt::NoPen)
            p_->strokePath(path, pen());
    }

    QPainter* p_;
    bool emf_;
    std::vector<Context> saved_;
    bool inPath_ = false;
    QPainterPath path_;
    bool boundsSet_ = false;
    QPointF lo_, hi_; // measuring: the box of the logical points met
};

QPen makePen(quint32 style, double width, const QColor& color)
{
    const quint32 kind = style & 0x0F;
    if (kind == 5)
        return Qt::NoPen;
    QPen pen(color);
    pen.setWidthF(width > 0 ? width : 0);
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

QBrush makeBrush(quint32 style, const QColor& color, quint32 hatch)
{
    switch (style) {
    case 0: return QBrush(color);
    case 1: return Qt::NoBrush;
    case 2: {
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        return QBrush(color, hatch < 6 ? hatches[hatch] : Qt::SolidPattern);
    }
    default: return QBrush(QColor(128, 128, 128));
    }
}

QImage prepared(QSize size)
{
    if (size.isEmpty() || size.width() > 8000 || size.height() > 8000)
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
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
    if (b.u32(0) == kPlaceableKey && b.has(0, 22)) {
        const double l = b.i16(6), t = b.i16(8), r = b.i16(10), bt = b.i16(12);
        s.placeableBox = QRectF(QPointF(l, t), QPointF(r, bt)).normalized();
        s.unitsPerInch = b.u16(14);
        at = 22;
    }
    const quint16 type = b.u16(at);
    const quint16 headerWords = b.u16(at + 2);
    if ((type != 1 && type != 2) || headerWords != 9 || !b.has(at, 18))
        return s;
    s.records = at + 18;
    return s;
}

void playWmf(const Bytes& b, qsizetype at, Player& pl)
{
    for (int count = 0; count < kMaxRecords; ++count) {
        if (!b.has(at, 6))
            return;
        const quint32 words = b.u32(at);
        const quint16 fn = b.u16(at + 4);
        if (fn == 0 || words < 3 || qint64(words) * 2 > b.size() - at)
            return;
        const qsizetype rec = at;
        const qsizetype par = at + 6;
        const qsizetype end = at + qsizetype(words) * 2;
        const auto w = [&](int i) { return double(b.i16(par + 2 * i)); };
        const auto pt = [&](int yIndex) { return QPointF(w(yIndex + 1), w(yIndex)); }; // y then x
        at = end;
        switch (fn) {
        case 0x020B: pl.dc.windowOrg = pt(0); pl.applyTransform(); break;                  // SETWINDOWORG
        case 0x020C:                                                                         // SETWINDOWEXT
            if (w(0) != 0 && w(1) != 0) {
                pl.dc.windowExt = QSizeF(w(1), w(0));
                pl.dc.windowSet = true;
                pl.applyTransform();
            }
            break;
        case 0x020F: pl.dc.windowOrg += pt(0); pl.applyTransform(); break;                 // OFFSETWINDOWORG
        case 0x0410:                                                                         // SCALEWINDOWEXT
            if (w(0) != 0 && w(2) != 0) {
                const QSizeF e(pl.dc.windowExt.width() * w(3) / w(2), pl.dc.windowExt.height() * w(1) / w(0));
                if (e.width() != 0 && e.height() != 0)
                    pl.dc.windowExt = e;
                pl.applyTransform();
            }
            break;
        case 0x020D:                                                                         // SETVIEWPORTORG
        case 0x020E:                                                                         // SETVIEWPORTEXT
        case 0x0211:                                                                         // OFFSETVIEWPORTORG
        case 0x0412: break; // SCALEVIEWPORTEXT: the viewport is the picture frame
        case 0x0102: pl.dc.bkOpaque = b.u16(par) == 2; break;                               // SETBKMODE
        case 0x0201: pl.dc.bkColor = colorRef(b.u32(par)); break;                           // SETBKCOLOR
        case 0x0209: pl.dc.textColor = colorRef(b.u32(par)); break;                         // SETTEXTCOLOR
        case 0x012E: pl.dc.textAlign = b.u16(par); break;                                   // SETTEXTALIGN
        case 0x0106: pl.dc.fillRule = b.u16(par) == 2 ? Qt::WindingFill : Qt::OddEvenFill; break;
        case 0x001E: pl.save(); break;                                                      // SAVEDC
        case 0x0127: pl.restore(b.i16(par)); pl.applyTransform(); break;                    // RESTOREDC
        case 0x02FA: {                                                                      // CREATEPENINDIRECT
            GdiObject o;
            o.kind = GdiObject::Pen;
            o.pen = makePen(b.u16(par), b.i16(par + 2), colorRef(b.u32(par + 6)));
            pl.addObject(o);
            break;
        }
        case 0x02FC: {                                                                      // CREATEBRUSHINDIRECT
            GdiObject o;
            o.kind = GdiObject::Brush;
            o.brush = makeBrush(b.u16(par), colorRef(b.u32(par + 2)), b.u16(par + 6));
            pl.addObject(o);
            break;
        }
        case 0x0142: {                                                                      // DIBCREATEPATTERNBRUSH
            GdiObject o;
            o.kind = GdiObject::Brush;
            const QImage pattern = imageFromDib(b.view(par + 4, end - par - 4));
            o.brush = pattern.isNull() ? QBrush(QColor(128, 128, 128)) : QBrush(pattern);
            pl.addObject(o);
            break;
        }
        case 0x02FB: {                                                                      // CREATEFONTINDIRECT
            GdiObject o;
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
            for (qsizetype i = par + 18; i < end && i < par + 18 + 32 && b.u8(i); ++i)
                face.append(char(b.u8(i)));
            o.font.face = QString::fromLatin1(face).trimmed();
            pl.addObject(o);
            break;
        }
        case 0x00F7:                                                                        // CREATEPALETTE
        case 0x01F9:                                                                        // CREATEPATTERNBRUSH
        case 0x06FF: {                                                                      // CREATEREGION
            GdiObject o;
            o.kind = fn == 0x01F9 ? GdiObject::Brush : GdiObject::Other;
            o.brush = QBrush(QColor(128, 128, 128));
            pl.addObject(o);
            break;
        }
        case 0x012D: pl.selectObject(b.u16(par)); break;                                     // SELECTOBJECT
        case 0x01F0: pl.deleteObject(b.u16(par)); break;                                     // DELETEOBJECT
        case 0x0214: pl.moveTo(pt(0)); break;                                                // MOVETO
        case 0x0213: pl.lineTo(pt(0)); break;                                                // LINETO
        case 0x0325:                                                                         // POLYLINE
        case 0x0324: {                                                                       // POLYGON
            const int n = b.i16(par);
            QPolygonF poly;
            for (int i = 0; i < n && par + 2 + 4 * i + 4 <= end; ++i)
                poly.append(QPointF(b.i16(par + 2 + 4 * i), b.i16(par + 4 + 4 * i)));
            if (fn == 0x0325)
                pl.polyline(poly, false);
            else
                pl.polygon(poly);
            break;
        }
        case 0x0538: {                                                                       // POLYPOLYGON
            const int polys = b.u16(par);
            qsizetype p = par + 2 + 2 * qsizetype(polys);
            std::vector<QPolygonF> all;
            for (int k = 0; k < polys && p < end; ++k) {
                const int n = b.u16(par + 2 + 2 * k);
                QPolygonF poly;
                for (int i = 0; i < n && p + 4 <= end; ++i, p += 4)
                    poly.append(QPointF(b.i16(p), b.i16(p + 2)));
                all.push_back(poly);
            }
            pl.polyPolygon(all);
            break;
        }
        case 0x041B: pl.rectangle(QRectF(pt(2), pt(0))); break;                              // RECTANGLE
        case 0x0418: pl.ellipse(QRectF(pt(2), pt(0))); break;                                // ELLIPSE
        case 0x061C: pl.roundRect(QRectF(pt(4), pt(2)), QSizeF(w(1), w(0))); break;          // ROUNDRECT
        case 0x0817:                                                                         // ARC
        case 0x0830:                                                                         // CHORD
        case 0x081A:                                                                         // PIE
            pl.arc(QRectF(pt(6), pt(4)), pt(2), pt(0), fn == 0x0817 ? 0 : fn == 0x0830 ? 1 : 2);
            break;
        case 0x041F: pl.setPixel(pt(2), colorRef(b.u32(par))); break;                        // SETPIXEL
        case 0x0416: pl.intersectClip(QRectF(pt(2), pt(0))); break;                          // INTERSECTCLIPRECT
        case 0x061D: {                                                                       // PATBLT
            const QRectF r(QPointF(w(5), w(4)), QSizeF(w(3), w(2)));
            pl.patternFill(r, b.u32(par));
            break;
        }
        case 0x0521: {                                                                       // TEXTOUT
            const int n = qMax(0, int(b.i16(par)));
            const qsizetype after = par + 2 + ((n + 1) & ~1);
            const QPointF p(b.i16(after + 2), b.i16(after));
            pl.text(p, pl.decodeText(b.view(par + 2, qMin<qsizetype>(n, end - par - 2))), {}, {});
            break;
        }
        case 0x0A32: {                                                                       // EXTTEXTOUT
            const QPointF p(b.i16(par + 2), b.i16(par));
            const int n = qMax(0, int(b.i16(par + 4)));
            const quint16 options = b.u16(par + 6);
            qsizetype s = par + 8;
            QRectF opaque;
            if (options & 0x0006) { // ETO_OPAQUE or ETO_CLIPPED: a rectangle follows
                const QRectF r(QPointF(b.i16(s), b.i16(s + 2)), QPointF(b.i16(s + 4), b.i16(s + 6)));
                if (options & 0x0002)
                    opaque = r;
                s += 8;
            }
            const QString text = pl.decodeText(b.view(s, qMin<qsizetype>(n, qMax<qsizetype>(0, end - s))));
            std::vector<double> dx;
            const qsizetype dxAt = s + ((n + 1) & ~1);
            if (dxAt + 2 * qsizetype(n) <= end)
                for (int i = 0; i < n; ++i)
                    dx.push_back(b.i16(dxAt + 2 * i));
            pl.text(p, text, dx, opaque);
            break;
        }
        case 0x0F43: {                                                                       // STRETCHDIB
            const QRectF target(QPointF(w(10), w(9)), QSizeF(w(8), w(7)));
            const QRectF source(QPointF(w(6), w(5)), QSizeF(w(4), w(3)));
            pl.image(target, imageFromDib(b.view(par + 22, end - par - 22)), source);
            break;
        }
        case 0x0B41:                                                                         // DIBSTRETCHBLT
        case 0x0940: {                                                                       // DIBBITBLT
            const bool stretch = fn == 0x0B41;
            const int fields = stretch ? 8 : 6;
            const bool noBitmap = qsizetype(words) * 2 == 6 + 4 + 2 * (fields + 1);
            const int k = noBitmap ? 1 : 0; // the reserved word of the variant without a bitmap
            QRectF target, source;
            if (stretch) {
                target = QRectF(QPointF(w(9 + k), w(8 + k)), QSizeF(w(7 + k), w(6 + k)));
                source = QRectF(QPointF(w(5), w(4)), QSizeF(w(3), w(2)));
            } else {
                target = QRectF(QPointF(w(7 + k), w(6 + k)), QSizeF(w(5 + k), w(4 + k)));
                source = QRectF(QPointF(w(3), w(2)), target.size());
            }
            if (noBitmap)
                pl.patternFill(target, b.u32(par));
            else
                pl.image(target, imageFromDib(b.view(par + 4 + 2 * fields, end - par - 4 - 2 * fields)), source);
            break;
        }
        default: break;
        }
        (void)rec;
    }
}

// ---- EMF ------------------------------------------------------------------------------------

constexpr quint32 kEmfSignature = 0x464D4520;

bool isEmf(const Bytes& b) { return b.u32(0) == 1 && b.u32(40) == kEmfSignature && b.u32(4) >= 88; }

QRectF rectL(const Bytes& b, qsizetype at)
{
    return QRectF(QPointF(b.i32(at), b.i32(at + 4)), QPointF(b.i32(at + 8), b.i32(at + 12)));
}

QImage dibAt(const Bytes& b, qsizetype rec, qsizetype end, quint32 offBmi, quint32 cbBmi, quint32 offBits,
             quint32 cbBits)
{
    if (cbBmi == 0 || offBmi < 8 || qint64(rec) + offBmi + cbBmi > end)
        return {};
    QByteArray dib = b.view(rec + offBmi, cbBmi).toByteArray();
    if (cbBits > 0 && qint64(rec) + offBits + cbBits <= end)
        dib.append(b.view(rec + offBits, cbBits));
    return imageFromDib(dib);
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
    for (qsizetype i = at + 28; i + 2 <= end && i < at + 28 + 64; i += 2) {
        const quint16 c = b.u16(i);
        if (!c)
            break;
        face.append(QChar(c));
    }
    f.face = face.trimmed();
    return f;
}

void playEmf(const Bytes& b, Player& pl)
{
    qsizetype at = 0;
    for (int count = 0; count < kMaxRecords; ++count) {
        if (!b.has(at, 8))
            return;
        const quint32 type = b.u32(at);
        const quint32 size = b.u32(at + 4);
        if (size < 8 || qint64(size) > b.size() - at)
            return;
        const qsizetype rec = at;
        const qsizetype end = at + size;
        const qsizetype p = at + 8;
        at = end;
        const auto pointL = [&](qsizetype o) { return QPointF(b.i32(o), b.i32(o + 4)); };
        const auto points = [&](qsizetype o, quint32 n, bool small) {
            QPolygonF poly;
            const qsizetype step = small ? 4 : 8;
            for (quint32 i = 0; i < n && o + step * qsizetype(i) + step <= end; ++i) {
                const qsizetype q = o + step * qsizetype(i);
                poly.append(small ? QPointF(b.i16(q), b.i16(q + 2)) : pointL(q));
            }
            return poly;
        };
        switch (type) {
        case 14: return; // EOF
        case 2:          // POLYBEZIER
        case 85:
            pl.beziers(points(p + 20, b.u32(p + 16), type == 85), false);
            break;
        case 5: // POLYBEZIERTO
        case 88:
            pl.beziers(points(p + 20, b.u32(p + 16), type == 88), true);
            break;
        case 3: // POLYGON
        case 86: pl.polygon(points(p + 20, b.u32(p + 16), type == 86)); break;
        case 4: // POLYLINE
        case 87: pl.polyline(points(p + 20, b.u32(p + 16), type == 87), false); break;
        case 6: // POLYLINETO
        case 89: pl.polyline(points(p + 20, b.u32(p + 16), type == 89), true); break;
        case 7:  // POLYPOLYLINE
        case 8:  // POLYPOLYGON
        case 90:
        case 91: {
            const bool small = type >= 90;
            const quint32 polys = qMin<quint32>(b.u32(p + 16), quint32(size / 4));
            qsizetype q = p + 24 + 4 * qsizetype(polys);
            std::vector<QPolygonF> all;
            for (quint32 k = 0; k < polys && q < end; ++k) {
                const quint32 n = qMin<quint32>(b.u32(p + 24 + 4 * k), quint32(size));
                QPolygonF poly = points(q, n, small);
                q += qsizetype(n) * (small ? 4 : 8);
                all.push_back(poly);
            }
            if (type == 8 || type == 91) {
                pl.polyPolygon(all);
            } else {
                for (const QPolygonF& poly : all)
                    pl.polyline(poly, false);
            }
            break;
        }
        case 9: // SETWINDOWEXTEX
            if (b.i32(p) != 0 && b.i32(p + 4) != 0) {
                pl.dc.windowExt = QSizeF(b.i32(p), b.i32(p + 4));
                pl.dc.windowSet = true;
            }
            pl.applyTransform();
            break;
        case 10: pl.dc.windowOrg = pointL(p); pl.applyTransform(); break;
        case 11: // SETVIEWPORTEXTEX
            if (b.i32(p) != 0 && b.i32(p + 4) != 0) {
                pl.dc.viewportExt = QSizeF(b.i32(p), b.i32(p + 4));
                pl.dc.viewportSet = true;
            }
            pl.applyTransform();
            break;
        case 12: pl.dc.viewportOrg = pointL(p); pl.applyTransform(); break;
        case 17: pl.dc.mapMode = int(b.u32(p)); pl.applyTransform(); break;
        case 18: pl.dc.bkOpaque = b.u32(p) == 2; break;
        case 19: pl.dc.fillRule = b.u32(p) == 2 ? Qt::WindingFill : Qt::OddEvenFill; break;
        case 22: pl.dc.textAlign = int(b.u32(p)); break;
        case 24: pl.dc.textColor = colorRef(b.u32(p)); break;
        case 25: pl.dc.bkColor = colorRef(b.u32(p)); break;
        case 27: pl.moveTo(pointL(p)); break;
        case 30: pl.intersectClip(rectL(b, p)); break;
        case 31:   // SCALEVIEWPORTEXTEX
        case 32: { // SCALEWINDOWEXTEX
            const double xn = b.i32(p), xd = b.i32(p + 4), yn = b.i32(p + 8), yd = b.i32(p + 12);
            if (xd != 0 && yd != 0 && xn != 0 && yn != 0) {
                QSizeF& e = type == 31 ? pl.dc.viewportExt : pl.dc.windowExt;
                e = QSizeF(e.width() * xn / xd, e.height() * yn / yd);
            }
            pl.applyTransform();
            break;
        }
        case 33: pl.save(); break;
        case 34: pl.restore(b.i32(p)); pl.applyTransform(); break;
        case 35: // SETWORLDTRANSFORM
            pl.dc.world = QTransform(b.f32(p), b.f32(p + 4), b.f32(p + 8), b.f32(p + 12), b.f32(p + 16), b.f32(p + 20));
            pl.applyTransform();
            break;
        case 36: { // MODIFYWORLDTRANSFORM
            const QTransform x(b.f32(p), b.f32(p + 4), b.f32(p + 8), b.f32(p + 12), b.f32(p + 16), b.f32(p + 20));
            switch (b.u32(p + 24)) {
            case 1: pl.dc.world = QTransform(); break;
            case 2: pl.dc.world = x * pl.dc.world; break;
            case 3: pl.dc.world = pl.dc.world * x; break;
            case 4: pl.dc.world = x; break;
            default: break;
            }
            pl.applyTransform();
            break;
        }
        case 37: pl.selectObject(b.u32(p)); break;
        case 38: { // CREATEPEN
            GdiObject o;
            o.kind = GdiObject::Pen;
            o.pen = makePen(b.u32(p + 4), b.i32(p + 8), colorRef(b.u32(p + 16)));
            pl.addObject(o, int(qMin<quint32>(b.u32(p), kMaxObjects)));
            break;
        }
        case 95: { // EXTCREATEPEN
            GdiObject o;
            o.kind = GdiObject::Pen;
            const quint32 style = b.u32(p + 20);
            const bool geometric = style & 0x00010000;
            o.pen = makePen(style, geometric ? double(b.u32(p + 24)) : 0, colorRef(b.u32(p + 32)));
            if (b.u32(p + 28) == 1)
                o.pen = Qt::NoPen;
            pl.addObject(o, int(qMin<quint32>(b.u32(p), kMaxObjects)));
            break;
        }
        case 39: { // CREATEBRUSHINDIRECT
            GdiObject o;
            o.kind = GdiObject::Brush;
            o.brush = makeBrush(b.u32(p + 4), colorRef(b.u32(p + 8)), b.u32(p + 12));
            pl.addObject(o, int(qMin<quint32>(b.u32(p), kMaxObjects)));
            break;
        }
        case 93:   // CREATEMONOBRUSH
        case 94: { // CREATEDIBPATTERNBRUSHPT
            GdiObject o;
            o.kind = GdiObject::Brush;
            const QImage pattern = dibAt(b, rec, end, b.u32(p + 8), b.u32(p + 12), b.u32(p + 16), b.u32(p + 20));
            o.brush = pattern.isNull() ? QBrush(QColor(128, 128, 128)) : QBrush(pattern);
            pl.addObject(o, int(qMin<quint32>(b.u32(p), kMaxObjects)));
            break;
        }
        case 82: { // EXTCREATEFONTINDIRECTW
            GdiObject o;
            o.kind = GdiObject::Font;
            o.font = logFontW(b, p + 4, end);
            pl.addObject(o, int(qMin<quint32>(b.u32(p), kMaxObjects)));
            break;
        }
        case 49: { // CREATEPALETTE
            GdiObject o;
            o.kind = GdiObject::Other;
            pl.addObject(o, int(qMin<quint32>(b.u32(p), kMaxObjects)));
            break;
        }
        case 40: pl.deleteObject(b.u32(p)); break;
        case 42: pl.ellipse(rectL(b, p)); break;
        case 43: pl.rectangle(rectL(b, p)); break;
        case 44: pl.roundRect(rectL(b, p), QSizeF(b.i32(p + 16), b.i32(p + 20))); break;
        case 45: // ARC
        case 46: // CHORD
        case 47: // PIE
        case 55: // ARCTO (drawn as an arc)
            pl.arc(rectL(b, p), pointL(p + 16), pointL(p + 24), type == 46 ? 1 : type == 47 ? 2 : 0);
            break;
        case 15: pl.setPixel(pointL(p), colorRef(b.u32(p + 8))); break;
        case 54: pl.lineTo(pointL(p)); break;
        case 59: pl.beginPath(); break;
        case 60: pl.endPath(); break;
        case 61: pl.closeFigure(); break;
        case 62: pl.fillPath(true, false); break;
        case 63: pl.fillPath(true, true); break;
        case 64: pl.fillPath(false, true); break;
        case 67: pl.clipToPath(); break;
        case 68: pl.endPath(); break;
        case 75: // EXTSELECTCLIPRGN
            if (b.u32(p) == 0 || b.u32(p + 4) == 5)
                pl.resetClip();
            break;
        case 76:   // BITBLT
        case 77: { // STRETCHBLT
            const QRectF target(QPointF(b.i32(p + 16), b.i32(p + 20)), QSizeF(b.i32(p + 24), b.i32(p + 28)));
            const quint32 rop = b.u32(p + 32);
            const qsizetype q = p + 36;
            const QPointF src(b.i32(q), b.i32(q + 4));
            const quint32 offBmi = b.u32(q + 36), cbBmi = b.u32(q + 40), offBits = b.u32(q + 44),
                          cbBits = b.u32(q + 48);
            if (cbBmi == 0) {
                pl.patternFill(target, rop);
                break;
            }
            const QSizeF srcSize = type == 77 ? QSizeF(b.i32(q + 52), b.i32(q + 56)) : target.size();
            pl.image(target, dibAt(b, rec, end, offBmi, cbBmi, offBits, cbBits), QRectF(src, srcSize));
            break;
        }
        case 80: { // SETDIBITSTODEVICE
            const QPointF dest(b.i32(p + 16), b.i32(p + 20));
            const QRectF source(QPointF(b.i32(p + 24), b.i32(p + 28)), QSizeF(b.i32(p + 32), b.i32(p + 36)));
            pl.image(QRectF(dest, source.size()),
                     dibAt(b, rec, end, b.u32(p + 40), b.u32(p + 44), b.u32(p + 48), b.u32(p + 52)), source);
            break;
        }
        case 81: { // STRETCHDIBITS
            const QRectF target(QPointF(b.i32(p + 16), b.i32(p + 20)), QSizeF(b.i32(p + 64), b.i32(p + 68)));
            const QRectF source(QPointF(b.i32(p + 24), b.i32(p + 28)), QSizeF(b.i32(p + 32), b.i32(p + 36)));
            pl.image(target, dibAt(b, rec, end, b.u32(p + 40), b.u32(p + 44), b.u32(p + 48), b.u32(p + 52)), source);
            break;
        }
        case 83:   // EXTTEXTOUTA
        case 84: { // EXTTEXTOUTW
            const qsizetype t = p + 28; // the EMRTEXT after bounds, graphics mode and scales
            const QPointF ref = pointL(t);
            const quint32 n = qMin<quint32>(b.u32(t + 8), quint32(size));
            const quint32 offString = b.u32(t + 12);
            const quint32 options = b.u32(t + 16);
            const QRectF rect = rectL(b, t + 20);
            const quint32 offDx = b.u32(t + 36);
            QString text;
            if (type == 84) {
                for (quint32 i = 0; i < n && rec + offString + 2 * qsizetype(i) + 2 <= end; ++i)
                    text.append(QChar(b.u16(rec + offString + 2 * qsizetype(i))));
                text = pl.mapWide(text);
            } else {
                text = pl.decodeText(b.view(rec + offString, qMin<qsizetype>(n, qMax<qsizetype>(0, end - rec - offString))));
            }
            std::vector<double> dx;
            const qsizetype step = (options & 0x2000) ? 8 : 4;
            if (offDx > 0 && rec + offDx + step * qsizetype(n) <= end)
                for (quint32 i = 0; i < n; ++i)
                    dx.push_back(b.i32(rec + offDx + step * qsizetype(i)));
            if (text.size() != qsizetype(n))
                dx.clear();
            pl.text(ref, text, dx, (options & 0x0002) ? rect : QRectF());
            break;
        }
        default: break;
        }
    }
}

} // namespace

QSizeF wmfSize(QByteArrayView data)
{
    const Bytes b(data);
    const WmfStart s = wmfStart(b);
    if (s.records < 0 || s.placeableBox.isEmpty() || s.unitsPerInch <= 0)
        return {};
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
    return QSizeF(frame.width() * 1440 / 2540, frame.height() * 1440 / 2540);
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
        Player probe(nullptr, false);
        playWmf(b, s.records, probe);
        if (!probe.dc.windowSet) {
            window = !s.placeableBox.isEmpty() ? s.placeableBox : probe.bounds();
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
    pl.dc.mapMode = 8;
    pl.dc.viewportExt = QSizeF(size);
    if (!window.isNull()) {
        pl.dc.windowOrg = window.topLeft();
        pl.dc.windowExt = window.size();
    }
    pl.applyTransform();
    playWmf(b, s.records, pl);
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
    QSizeF perMm(96 / 25.4, 96 / 25.4);
    if (devicePx.width() > 0 && devicePx.height() > 0 && deviceMm.width() > 0 && deviceMm.height() > 0)
        perMm = QSizeF(devicePx.width() / deviceMm.width(), devicePx.height() / deviceMm.height());
    QRectF frameDevice(frame.left() / 100 * perMm.width(), frame.top() / 100 * perMm.height(),
                       frame.width() / 100 * perMm.width(), frame.height() / 100 * perMm.height());
    if (frameDevice.width() <= 0 || frameDevice.height() <= 0)
        frameDevice = rectL(b, 8).normalized();
    if (frameDevice.width() <= 0 || frameDevice.height() <= 0)
        return image;

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Player pl(&painter, true);
    pl.devicePerMm = perMm;
    pl.deviceToImage = QTransform::fromTranslate(-frameDevice.left(), -frameDevice.top())
                       * QTransform::fromScale(size.width() / frameDevice.width(),
                                               size.height() / frameDevice.height());
    pl.applyTransform();
    playEmf(b, pl);
    painter.end();
    return image;
}

} // namespace tavix::rtf

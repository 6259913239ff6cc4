// The EMF reader: the header's frame and device, and the records, decoded into the player's calls.

#include "rtf/metafile.h"
#include "rtf/metafileplayer.h"
#include "rtf/picture.h"

#include <QPainter>

namespace tavix::rtf {

using namespace metafile;

namespace {

constexpr quint32 kEmfSignature = 0x464D4520;

// Besides the signature, the first record must be a header of at least 88 bytes, since emfSize and
// renderEmf read its fields up to that length.
bool isEmf(const Bytes& b) { return b.u32(0) == 1 && b.u32(40) == kEmfSignature && b.u32(4) >= 88; }

// Left, top, right and bottom as signed 32-bit numbers. The corners are taken as they come, so
// width or height can be negative; callers that need a positive size normalise the result.
QRectF rectL(const Bytes& b, qsizetype at)
{
    return QRectF(QPointF(b.i32(at), b.i32(at + 4)), QPointF(b.i32(at + 8), b.i32(at + 12)));
}

// Joins a record's bitmap header and its pixels, which may lie apart, into one packed DIB. Both
// offsets count from the start of the record, not from its parameters.
QImage dibAt(const Bytes& b, qsizetype rec, qsizetype end, quint32 offBmi, quint32 cbBmi, quint32 offBits,
             quint32 cbBits)
{
    // An offset below 8 would point into the record's own type and size. The sum is made in 64
    // bits, so large 32-bit values cannot wrap round and pass the test.
    if (cbBmi == 0 || offBmi < 8 || qint64(rec) + offBmi + cbBmi > end)
        return {};
    QByteArray dib = b.view(rec + offBmi, cbBmi).toByteArray();
    // Pixels that are absent or run past the record are left off, and imageFromDib gets the header
    // alone.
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
    // Only 32 bits per pixel with compression 0 (BI_RGB) or 3 (BI_BITFIELDS) is taken. The height
    // is checked against both limits before std::abs, which has no valid result for the smallest
    // integer.
    if (h.u16(14) != 32 || (compression != 0 && compression != 3) || width <= 0 || width > 4000 || height == 0 ||
        height > 4000 || height < -4000)
        return {};
    const int rows = std::abs(height);
    // Rows of 32-bit pixels are always a multiple of four bytes long, so they have no padding and
    // the size is a plain product.
    if (bits.size() < qsizetype(width) * rows * 4)
        return {};
    QImage image(width, rows, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    for (int y = 0; y < rows; ++y) {
        // A positive height means the bottom row is stored first: with 3 rows, image row 0 comes
        // from stored row 2. A negative height is stored top row first.
        const char* src = bits.data() + qsizetype(height > 0 ? rows - 1 - y : y) * width * 4;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const auto* px = reinterpret_cast<const uchar*>(src + 4 * x);
            const int a = px[3];
            // The bytes are blue, green, red, alpha. In a premultiplied format no colour may
            // exceed its alpha, so each is capped: red 200 with alpha 128 becomes 128.
            out[x] = qRgba(qMin(int(px[2]), a), qMin(int(px[1]), a), qMin(int(px[0]), a), a);
        }
    }
    return image;
}

// Reads a LOGFONTW at `at`. The orientation at offset 12 is passed over; the escapement is what
// gets kept.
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
    // The face name is a field of 32 UTF-16 units that need not be closed by a zero, so reading
    // stops at a zero, at the end of the field or at the end of the record.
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
    // Held by reference, so a record must not outlive the bytes it was read from.
    const Bytes& b;
    Emf type;
    quint32 size;
    // Absolute positions in the bytes: rec is the start, p is rec + 8, just past type and size,
    // and end is one past the last byte. Fixed fields are read from p, while offsets stored inside
    // a record are added to rec.
    qsizetype rec, p, end;
    QPointF pointL(qsizetype o) const { return QPointF(b.i32(o), b.i32(o + 4)); }
    // `n` points at `o`, 32-bit or (small) 16-bit coordinates, as many as the record holds.
    QPolygonF points(qsizetype o, quint32 n, bool small) const
    {
        QPolygonF poly;
        const qsizetype step = small ? 4 : 8;
        // The count is only an upper limit, as a record can claim more points than it holds: with
        // 10 bytes left and 16-bit coordinates, two points are read and the loop stops.
        for (quint32 i = 0; i < n && o + step * qsizetype(i) + step <= end; ++i) {
            const qsizetype q = o + step * qsizetype(i);
            poly.append(small ? QPointF(b.i16(q), b.i16(q + 2)) : pointL(q));
        }
        return poly;
    }
    // The points of a POLY... record: bounds, count, points.
    QPolygonF polyPoints(bool small) const { return points(p + 20, b.u32(p + 16), small); }
    // An XFORM stores its six floats in the order this constructor takes them: the 2 x 2 matrix
    // row by row, then the shift.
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
    switch (r.type) {
    case Emf::SetWindowExtEx:
        // An extent of zero in either direction is ignored, and the earlier one stays in force.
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
        // Read as doubles, so the division keeps its fraction: a width of 1000 scaled by 1/3
        // becomes 333.33. Zero numerators are refused along with zero divisors, since they would
        // make the extent zero.
        const double xn = b.i32(p), xd = b.i32(p + 4), yn = b.i32(p + 8), yd = b.i32(p + 12);
        if (xd != 0 && yd != 0 && xn != 0 && yn != 0) {
            QSizeF& e = r.type == Emf::ScaleViewportExtEx ? pl.dc.viewportExt : pl.dc.windowExt;
            e = QSizeF(e.width() * xn / xd, e.height() * yn / yd);
        }
        break;
    }
    // Leads to applyTransform as well, because the restored state may carry another mapping.
    case Emf::RestoreDc: pl.restore(b.i32(p)); break;
    case Emf::SetWorldTransform: pl.dc.world = r.xform(p); break;
    case Emf::ModifyWorldTransform: {
        const QTransform x = r.xform(p);
        // QTransform applies the left factor of a product first. A left multiply therefore puts
        // the new transform before the world transform, a right multiply after it. An unknown mode
        // changes nothing.
        switch (b.u32(p + 24)) {
        case 1: pl.dc.world = QTransform(); break;    // MWT_IDENTITY
        case 2: pl.dc.world = x * pl.dc.world; break; // MWT_LEFTMULTIPLY
        case 3: pl.dc.world = pl.dc.world * x; break; // MWT_RIGHTMULTIPLY
        case 4: pl.dc.world = x; break;               // MWT_SET
        default: break;
        }
        break;
    }
    // This case and those after it leave the mapping alone and so return without applying the
    // transform again.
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
        o.pen = makePen(b.u32(p + 4), b.i32(p + 8), colorRef(b.u32(p + 16)));
        break;
    case Emf::ExtCreatePen: {
        o.kind = GdiObject::Pen;
        const quint32 style = b.u32(p + 20);
        // PS_GEOMETRIC: only such a pen has a width of its own to scale. A cosmetic pen is passed
        // on with width 0.
        const bool geometric = style & 0x00010000;
        o.pen = makePen(style, geometric ? double(b.u32(p + 24)) : 0, colorRef(b.u32(p + 32)));
        // A null brush means the pen draws nothing, whatever its style and colour say.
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
        // A pattern that cannot be decoded is replaced by middle grey, so the filled areas still
        // show.
        o.brush = pattern.isNull() ? QBrush(QColor(128, 128, 128)) : QBrush(pattern);
        break;
    }
    case Emf::ExtCreateFontIndirectW:
        o.kind = GdiObject::Font;
        o.font = logFontW(b, p + 4, r.end);
        break;
    // Nothing is read from a palette, but it is stored so that its index is taken.
    case Emf::CreatePalette: o.kind = GdiObject::Other; break;
    default: return false;
    }
    // The index is limited while still unsigned; a huge one would turn negative in the conversion
    // to int.
    pl.addObject(o, int(qMin<quint32>(b.u32(p), kMaxObjects)));
    return true;
}

// Several polygons or polylines in one record: the bounds, the number of parts, the total of
// points, one count per part from p + 24 on, then the points of all parts in a row.
void emfPolyPoly(const EmfRecord& r, Player& pl)
{
    const Bytes& b = r.b;
    const bool small = r.type == Emf::PolyPolyline16 || r.type == Emf::PolyPolygon16;
    // Each part needs a 4-byte count, so a record cannot hold more than a quarter of its size in
    // parts.
    const quint32 polys = qMin<quint32>(b.u32(r.p + 16), quint32(r.size / 4));
    // The points begin after the whole list of counts. With two parts of 3 and 4 points in 16-bit
    // coordinates, the first starts at p + 32 and the second 12 bytes later, at p + 44.
    qsizetype q = r.p + 24 + 4 * qsizetype(polys);
    std::vector<QPolygonF> all;
    for (quint32 k = 0; k < polys && q < r.end; ++k) {
        const quint32 n = qMin<quint32>(b.u32(r.p + 24 + 4 * k), r.size);
        all.push_back(r.points(q, n, small));
        q += qsizetype(n) * (small ? 4 : 8);
    }
    if (r.type == Emf::PolyPolygon || r.type == Emf::PolyPolygon16) {
        // Polygons go over together in one call, as they form a single shape under the fill rule;
        // polylines are independent and are drawn one by one.
        pl.polyPolygon(all);
    } else {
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
    // Without a bitmap the operation can only involve the brush and the target, so no source
    // fields are used.
    if (cbBmi == 0) {
        pl.patternFill(target, rop);
        return;
    }
    // BITBLT has no source size, because it copies without scaling; the size of the target serves
    // for both.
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
    // The blend function takes the place of the raster operation at p + 32: its third byte is the
    // opacity of the whole bitmap, 128 giving about 0.5, and its fourth the alpha format.
    const double constantAlpha = b.u8(p + 34) / 255.0;
    const bool ownAlpha = b.u8(p + 35) & 0x01;
    const qsizetype q = p + 36;
    const QPointF src(b.i32(q), b.i32(q + 4));
    const quint32 offBmi = b.u32(q + 40), cbBmi = b.u32(q + 44), offBits = b.u32(q + 48), cbBits = b.u32(q + 52);
    const QSizeF srcSize(b.i32(q + 56), b.i32(q + 60));
    QImage image;
    // premultipliedDib reads a full 40-byte header, so a shorter one is not given to it. Both
    // ranges must also lie inside the record.
    if (ownAlpha && cbBmi >= 40 && qint64(r.rec) + offBmi + cbBmi <= r.end && qint64(r.rec) + offBits + cbBits <= r.end)
        image = premultipliedDib(b.view(r.rec + offBmi, cbBmi), b.view(r.rec + offBits, cbBits));
    // Reached when the bitmap has no alpha of its own and when premultipliedDib turned it down; it
    // is then drawn with the constant opacity alone.
    if (image.isNull())
        image = dibAt(b, r.rec, r.end, offBmi, cbBmi, offBits, cbBits);
    pl.image(target, image, QRectF(src, srcSize), RopSrcCopy, constantAlpha);
}

// Draws a string with its reference point and, where usable, the advance of each character. The
// string and the advances are found by offsets from the start of the record.
void emfExtTextOut(const EmfRecord& r, Player& pl)
{
    const Bytes& b = r.b;
    const qsizetype t = r.p + 28; // the EMRTEXT after bounds, graphics mode and scales
    const QPointF ref = r.pointL(t);
    // Limited by the record's size, so a false count cannot make the loops below run on.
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
        text = pl.mapWide(text);
    } else {
        // The length is cut to what the record holds, and to zero when the offset lies past its
        // end.
        text = pl.decodeText(b.view(rec + offString, qMin<qsizetype>(n, qMax<qsizetype>(0, r.end - rec - offString))));
    }
    std::vector<double> dx;
    const qsizetype step = (options & 0x2000) ? 8 : 4; // ETO_PDY: x and y advances
    // The advances are taken only if all of them fit in the record. With steps of 8, just the x
    // part of each pair is read.
    if (offDx > 0 && rec + offDx + step * qsizetype(n) <= r.end)
        for (quint32 i = 0; i < n; ++i)
            dx.push_back(b.i32(rec + offDx + step * qsizetype(i)));
    // Advances belong to the counted units of the record. If decoding gave another number of
    // characters, such as 2 from 4 double-byte bytes, they no longer match and are dropped.
    if (text.size() != qsizetype(n))
        dx.clear();
    // The rectangle is passed on only with ETO_OPAQUE, which asks for a background behind the
    // text.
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
        // This record has no target size: the bitmap is placed unscaled, so the source's size is
        // used.
        pl.image(QRectF(dest, source.size()),
                 dibAt(b, r.rec, r.end, b.u32(p + 40), b.u32(p + 44), b.u32(p + 48), b.u32(p + 52)), source);
        return true;
    }
    case Emf::StretchDiBits: {
        // The target's size is stored far from its position, at p + 64, after the raster
        // operation.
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

// Walks the records from the header on and offers each to the handlers in turn until one accepts
// it. A type that none of them knows, the header's included, is passed over by its size.
void playEmf(const Bytes& b, Player& pl)
{
    qsizetype at = 0;
    for (int count = 0; count < kMaxRecords; ++count) {
        if (!b.has(at, 8))
            return;
        const auto type = Emf(b.u32(at));
        const quint32 size = b.u32(at + 4);
        // A size below 8 would not even cover the record's own head, and a size of 0 would keep
        // the loop in place. A broken size ends the playback, and what has been drawn so far
        // stays.
        if (size < 8 || qint64(size) > b.size() - at || type == Emf::Eof)
            return;
        const EmfRecord r{b, type, size, at, at + 8, at + qsizetype(size)};
        at = r.end;
        if (!emfState(r, pl) && !emfObject(r, pl) && !emfShape(r, pl))
            emfBitmapOrText(r, pl);
    }
}

} // namespace

// The picture's size in twips, from the frame in the header; empty when the data is no EMF or the
// frame has no area.
QSizeF emfSize(QByteArrayView data)
{
    const Bytes b(data);
    if (!isEmf(b))
        return {};
    const QRectF frame = rectL(b, 24).normalized(); // hundredths of a millimetre
    if (frame.isEmpty())
        return {};
    // An inch is 2540 hundredths of a millimetre and 1440 twips, so a frame width of 5080 gives
    // 2880 twips.
    return QSizeF(frame.width() * 1440 / 2540, frame.height() * 1440 / 2540);
}

// Plays the file into an image of the given size, stretching the frame to fill it in both
// directions. Null when the data is no EMF or the image cannot be made.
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
    // 96 pixels per inch, used when the header gives no usable device size.
    QSizeF perMm(96 / 25.4, 96 / 25.4);
    if (devicePx.width() > 0 && devicePx.height() > 0 && deviceMm.width() > 0 && deviceMm.height() > 0)
        perMm = QSizeF(devicePx.width() / deviceMm.width(), devicePx.height() / deviceMm.height());
    // The frame in device pixels. A device of 1920 pixels over 480 mm has 4 pixels per mm, so a
    // frame 5080 wide, or 50.8 mm, covers 203.2 pixels.
    QRectF frameDevice(frame.left() / 100 * perMm.width(), frame.top() / 100 * perMm.height(),
                       frame.width() / 100 * perMm.width(), frame.height() / 100 * perMm.height());
    // Without a usable frame, the bounds of the drawing stand in; the header has them in device
    // units already.
    if (frameDevice.width() <= 0 || frameDevice.height() <= 0)
        frameDevice = rectL(b, 8).normalized();
    // With no area to map from, the image goes back with nothing drawn on it, and the scale below
    // is spared a division by zero.
    if (frameDevice.width() <= 0 || frameDevice.height() <= 0)
        return image;

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Player pl(&painter, true);
    pl.devicePerMm = perMm;
    // The left factor acts first: the frame's corner moves to the origin, then its size is scaled
    // to the image.
    pl.deviceToImage = QTransform::fromTranslate(-frameDevice.left(), -frameDevice.top()) *
                       QTransform::fromScale(size.width() / frameDevice.width(), size.height() / frameDevice.height());
    // Needed before the first record, since records may draw without ever setting a mapping.
    pl.applyTransform();
    playEmf(b, pl);
    // A file may save more states than it restores, so the rest are unwound while the painter is
    // still active.
    pl.restoreAll();
    painter.end();
    return image;
}

} // namespace tavix::rtf

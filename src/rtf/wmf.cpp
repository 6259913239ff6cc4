// The WMF reader: the header (with or without the placeable header before it) and the records,
// decoded into the player's calls.

#include "rtf/metafile.h"
#include "rtf/metafileplayer.h"
#include "rtf/picture.h"

#include <QPainter>

namespace tavix::rtf {

using namespace metafile;

namespace {

constexpr quint32 kPlaceableKey = 0x9AC6CDD7;

// What wmfStart learns before the records. Without a placeable header the box stays empty and
// unitsPerInch 0, and callers test for that.
struct WmfStart {
    qsizetype records = -1; // offset of the first record; -1 when the data is no WMF
    QRectF placeableBox;
    double unitsPerInch = 0;
};

// Skips the 22-byte placeable header when its key is there, then wants a standard header of type 1
// or 2 that is 9 words long. The records thus start at byte 18, or at byte 40 after a placeable
// header.
WmfStart wmfStart(const Bytes& b)
{
    WmfStart s;
    qsizetype at = 0;
    if (b.u32(0) == kPlaceableKey && b.has(0, 22)) {
        const double l = b.i16(6), t = b.i16(8), r = b.i16(10), bt = b.i16(12);
        // The corners may be stored in either order; normalized() makes width and height positive.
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
    const Bytes& b;
    Wmf fn;
    // Length of the whole record in 16-bit words, its 3-word header included.
    quint32 words;
    // Byte offsets into b; end is one past the record's last byte.
    qsizetype par, end;
    // i counts words from par, not bytes, and the value is read as signed.
    double w(int i) const { return double(b.i16(par + 2 * i)); }
    QPointF pt(int yIndex) const { return QPointF(w(yIndex + 1), w(yIndex)); }
    QRectF box(int at) const { return QRectF(pt(at + 2), pt(at)); } // bottom, right, top, left
};

// Window, viewport and the state of the device context. False when the record is none of them.
bool wmfState(const WmfRecord& r, Player& pl)
{
    const Bytes& b = r.b;
    switch (r.fn) {
    case Wmf::SetWindowOrg:
        pl.dc.windowOrg = r.pt(0);
        pl.applyTransform();
        return true;
    case Wmf::SetWindowExt:
        // An extent of zero is ignored, since it could not be scaled to the viewport. windowSet
        // tells the probing pass of renderWmf that the picture brings its own window.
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
        if (r.w(0) != 0 && r.w(2) != 0) {
            // The words are y divisor, y multiplier, x divisor, x multiplier: with 1 in word 3 and
            // 2 in word 2 a width of 1000 becomes 500. A multiplier of 0 would give an empty
            // window, so the old extent is then kept.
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
        // The restored state may have another window, so the transform is worked out again.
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
        // The pen width is stored as a point of which only x, at byte 2, is used; that is why the
        // colour starts at byte 6.
        o.pen = makePen(b.u16(par), b.i16(par + 2), colorRef(b.u32(par + 6)));
        break;
    case Wmf::CreateBrushIndirect:
        o.kind = GdiObject::Brush;
        o.brush = makeBrush(b.u16(par), colorRef(b.u32(par + 2)), b.u16(par + 6));
        break;
    case Wmf::DibCreatePatternBrush: {
        o.kind = GdiObject::Brush;
        // Two words come before the bitmap, hence the 4 bytes taken off both its start and its
        // length.
        const QImage pattern = imageFromDib(b.view(par + 4, r.end - par - 4));
        // A pattern that cannot be decoded becomes mid grey, so the brush still exists and can be
        // selected.
        o.brush = pattern.isNull() ? QBrush(QColor(128, 128, 128)) : QBrush(pattern);
        break;
    }
    case Wmf::CreateFontIndirect: {
        o.kind = GdiObject::Font;
        o.font.height = b.i16(par);
        o.font.width = b.i16(par + 2);
        o.font.escapement = b.i16(par + 4);
        // Byte 6, a second angle in the font record, is passed over.
        o.font.weight = b.i16(par + 8);
        o.font.italic = b.u8(par + 10);
        o.font.underline = b.u8(par + 11);
        o.font.strike = b.u8(par + 12);
        o.font.charset = b.u8(par + 13);
        QByteArray face;
        // The face name starts at byte 18 and ends at a zero byte, after 32 bytes or at the
        // record's end, whichever comes first.
        for (qsizetype i = par + 18; i < r.end && i < par + 18 + 32 && b.u8(i); ++i)
            face.append(char(b.u8(i)));
        o.font.face = QString::fromLatin1(face).trimmed();
        break;
    }
    case Wmf::CreatePatternBrush:
        o.kind = GdiObject::Brush;
        // The pattern of this record is not read; mid grey stands in for it.
        o.brush = QBrush(QColor(128, 128, 128));
        break;
    case Wmf::CreatePalette:
    // These are added although nothing is drawn with them: later records name objects by number,
    // and leaving one out would shift the numbers of those created after it.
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
        // Unlike the points that pt() reads, these have x first: point 0 has x at byte 2 and y at
        // byte 4. A count larger than the record holds gives just the points that are there, and a
        // negative one gives none.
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
        // The points of the polygons follow the table of their counts: with 3 polygons they start
        // at par + 2 + 6 = par + 8.
        qsizetype p = par + 2 + 2 * qsizetype(polys);
        std::vector<QPolygonF> all;
        for (int k = 0; k < polys && p < r.end; ++k) {
            const int n = b.u16(par + 2 + 2 * k);
            QPolygonF poly;
            // p is not reset between polygons, since their points lie one after another. It stops
            // at the record's end, so counts that are too large cannot read into the next record.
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
    // Words 0 and 1 are the end point, 2 and 3 the start point, and the box follows from word 4.
    // The last argument is 0 for an open arc, 1 for a chord and 2 for a pie.
    case Wmf::Arc: pl.arc(r.box(4), r.pt(2), r.pt(0), 0); return true;
    case Wmf::Chord: pl.arc(r.box(4), r.pt(2), r.pt(0), 1); return true;
    case Wmf::Pie: pl.arc(r.box(4), r.pt(2), r.pt(0), 2); return true;
    // The colour fills words 0 and 1, so the point starts at word 2.
    case Wmf::SetPixel: pl.setPixel(r.pt(2), colorRef(b.u32(par))); return true;
    default: return false;
    }
}

// The position comes after the string, which is padded to a whole number of words: with 5
// characters the text starts at par + 2, takes 6 bytes, and y is at par + 8.
void wmfTextOut(const WmfRecord& r, Player& pl)
{
    const Bytes& b = r.b;
    const int n = qMax(0, int(b.i16(r.par)));
    const qsizetype after = r.par + 2 + ((n + 1) & ~1);
    const QPointF p(b.i16(after + 2), b.i16(after));
    pl.text(p, pl.decodeText(b.view(r.par + 2, qMin<qsizetype>(n, r.end - r.par - 2))), {}, {});
}

// Here the position comes first, then the count, the options, a rectangle if the options ask for
// one, the padded string and, optionally, the advance of each character.
void wmfExtTextOut(const WmfRecord& r, Player& pl)
{
    const Bytes& b = r.b;
    const qsizetype par = r.par;
    const QPointF p(b.i16(par + 2), b.i16(par));
    const int n = qMax(0, int(b.i16(par + 4)));
    const quint16 options = b.u16(par + 6);
    qsizetype s = par + 8;
    QRectF opaque;
    // Either flag puts 8 bytes before the string, so s moves past them in both cases; the
    // rectangle is handed on for filling just when the opaque flag is set.
    if (options & 0x0006) { // ETO_OPAQUE or ETO_CLIPPED: a rectangle follows
        const QRectF rect(QPointF(b.i16(s), b.i16(s + 2)), QPointF(b.i16(s + 4), b.i16(s + 6)));
        if (options & 0x0002)
            opaque = rect;
        s += 8;
    }
    const QString text = pl.decodeText(b.view(s, qMin<qsizetype>(n, qMax<qsizetype>(0, r.end - s))));
    std::vector<double> dx;
    const qsizetype dxAt = s + ((n + 1) & ~1);
    // The advances are taken only if the record has room for all n: 3 characters take 4 bytes with
    // padding, and 6 more bytes must follow. Otherwise dx stays empty.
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
    // The variants are told apart by record length alone: header 6 bytes, raster operation 4, then
    // the fields and one reserved word. That makes 28 bytes for the stretching record and 24 for
    // the other.
    const bool noBitmap = qsizetype(r.words) * 2 == 6 + 4 + 2 * (fields + 1);
    const int k = noBitmap ? 1 : 0; // the reserved word of the variant without a bitmap
    QRectF target, source;
    if (stretch) {
        // Size and position are stored backwards: height, width, y, x. The source comes before the
        // reserved word, so only the target's indexes move by k.
        target = QRectF(QPointF(r.w(9 + k), r.w(8 + k)), QSizeF(r.w(7 + k), r.w(6 + k)));
        source = QRectF(QPointF(r.w(5), r.w(4)), QSizeF(r.w(3), r.w(2)));
    } else {
        target = QRectF(QPointF(r.w(7 + k), r.w(6 + k)), QSizeF(r.w(5 + k), r.w(4 + k)));
        // This record has no source size of its own; the copy is one to one.
        source = QRectF(QPointF(r.w(3), r.w(2)), target.size());
    }
    // The bitmap follows the raster operation and the fields: at par + 20 when stretching, at par
    // + 16 otherwise.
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
        // Words 0 and 1 are the raster operation; height, width, y and x follow from word 2.
        pl.patternFill(QRectF(QPointF(r.w(5), r.w(4)), QSizeF(r.w(3), r.w(2))), r.b.u32(r.par));
        return true;
    case Wmf::StretchDib: {
        // One extra word after the raster operation puts every field one place later than in
        // DibStretchBlt: the source is in words 3 to 6 and the target in 7 to 10. The bitmap
        // therefore starts at word 11, byte 22.
        const QRectF target(QPointF(r.w(10), r.w(9)), QSizeF(r.w(8), r.w(7)));
        const QRectF source(QPointF(r.w(6), r.w(5)), QSizeF(r.w(4), r.w(3)));
        pl.image(target, imageFromDib(r.b.view(r.par + 22, r.end - r.par - 22)), source);
        return true;
    }
    case Wmf::DibBitBlt:
    case Wmf::DibStretchBlt: wmfBlit(r, pl); return true;
    default: return false;
    }
}

// Plays the records from offset `at` until the end record, kMaxRecords or the first malformed one;
// what was played before that stays drawn.
void playWmf(const Bytes& b, qsizetype at, Player& pl)
{
    for (int count = 0; count < kMaxRecords; ++count) {
        if (!b.has(at, 6))
            return;
        const quint32 words = b.u32(at);
        const auto fn = Wmf(b.u16(at + 4));
        // A record shorter than its 3-word header is refused, as a length of 0 would keep the loop
        // in one place. The length is doubled in 64 bits because 0x80000000 words would wrap to 0
        // in 32.
        if (fn == Wmf::Eof || words < 3 || qint64(words) * 2 > b.size() - at)
            return;
        const WmfRecord r{b, fn, words, at + 6, at + qsizetype(words) * 2};
        at = r.end;
        // The handlers are tried in turn until one knows the function; a record unknown to them
        // all is passed over.
        if (!wmfState(r, pl) && !wmfObject(r, pl) && !wmfShape(r, pl))
            wmfTextOrBitmap(r, pl);
    }
}

} // namespace

// The picture's own size in twips, known only from a placeable header: a box 2000 units wide at
// 1000 units an inch gives 2880. Without usable values the size returned is invalid, not zero.
QSizeF wmfSize(QByteArrayView data)
{
    const Bytes b(data);
    const WmfStart s = wmfStart(b);
    if (s.records < 0 || s.placeableBox.isEmpty() || s.unitsPerInch <= 0)
        return {};
    return QSizeF(s.placeableBox.width() * 1440 / s.unitsPerInch, s.placeableBox.height() * 1440 / s.unitsPerInch);
}

// Plays the records twice: once without a painter, to learn whether the picture sets a window and
// what it covers, then onto the image with the window found. Data with a bad header gives a null
// image.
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
        // The probe has a device context of its own, so only `window` is carried over to the
        // drawing pass.
        Player probe(nullptr, false);
        playWmf(b, s.records, probe);
        if (!probe.dc.windowSet) {
            window = !s.placeableBox.isEmpty() ? s.placeableBox : probe.bounds();
            // A picture that is one straight horizontal or vertical line has no extent on one
            // side; 1 keeps the scale to the image defined.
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
    // The viewport is the whole image and stays so, because wmfState accepts the viewport records
    // without acting on them.
    pl.dc.viewportExt = QSizeF(size);
    // A null window means that the picture sets its own, which then takes effect as its record is
    // played.
    if (!window.isNull()) {
        pl.dc.windowOrg = window.topLeft();
        pl.dc.windowExt = window.size();
    }
    pl.applyTransform();
    playWmf(b, s.records, pl);
    // The file may save states that it never restores; they are undone while the painter is still
    // active.
    pl.restoreAll();
    painter.end();
    return image;
}

} // namespace tavix::rtf

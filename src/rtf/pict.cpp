// QuickDraw picture playback over QPainter.
//
// A picture is its size (a word), its frame (a rectangle) and a list of opcodes, each followed by
// its data. Version 1 has one-byte opcodes; version 2 two-byte ones, each at an even offset, after
// a header opcode (0x0C00). Coordinates are 16-bit, points are (v, h), rectangles (top, left,
// bottom, right); the frame (or, in the extended version 2 header, the source rectangle) fills
// the image. Every read is checked against the data: an opcode that runs past it ends the picture.

#include "rtf/pict.h"

#include "rtf/codepage.h"
#include "rtf/metafile.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tavix::rtf {

namespace {

// Turns picture bytes into a QImage, and reports the size of a picture from its frame alone.
// findStart locates the picture, then Player::play walks its opcodes: dataLength measures the data
// of an opcode, play checks that it lies inside the input, and only then does execute act on it,
// so execute and its helpers rely on that check. Opcodes either change the state kept in Player
// (pen, patterns, colours, font, last shapes) or draw with it, so their order matters. Drawing is
// charged to a work budget, and both a spent budget and broken data end playback with what was
// drawn so far kept.
constexpr int kMaxOps = 200000;
constexpr int kMaxSide = 16384; // of a bitmap in the picture
// At four bytes a pixel this holds one decoded bitmap to 64 MB.
constexpr qint64 kMaxBitmapPixels = 16'000'000;
// Bounds two things in readRegion: the rectangles it produces and the inversion points in force at
// one time.
constexpr int kMaxRegionRects = 20000;
// In picture units, after the text ratio is applied and before the mapping onto the image.
constexpr double kMaxFontUnits = 2000;

// A big-endian view of the data that owns nothing: the bytes must outlive it. Offsets count from
// the start of the data, not of the picture, and the numeric reads give 0 when they would run past
// the end, so a caller that must tell a missing value from a zero asks has() first.
class Be {
public:
    explicit Be(QByteArrayView d) : d_(d) {}
    qsizetype size() const { return d_.size(); }
    // Written as a subtraction so that a huge `n` taken from the data cannot overflow `at + n`.
    // With 10 bytes, a read of 4 is accepted at offset 6 and refused at 7.
    bool has(qsizetype at, qsizetype n) const { return at >= 0 && n >= 0 && at <= d_.size() - n; }
    quint8 u8(qsizetype at) const { return has(at, 1) ? quint8(d_[at]) : 0; }
    qint8 i8(qsizetype at) const { return qint8(u8(at)); }
    quint16 u16(qsizetype at) const { return has(at, 2) ? qFromBigEndian<quint16>(d_.data() + at) : 0; }
    qint16 i16(qsizetype at) const { return qint16(u16(at)); }
    quint32 u32(qsizetype at) const { return has(at, 4) ? qFromBigEndian<quint32>(d_.data() + at) : 0; }
    // Unlike the numeric reads this checks nothing: the caller must already know that the bytes it
    // will use are there.
    const uchar* at(qsizetype at) const { return reinterpret_cast<const uchar*>(d_.data() + at); }
    // The vertical coordinate is stored first, so x comes from the second word.
    QPoint point(qsizetype at) const { return QPoint(i16(at + 2), i16(at)); }
    // A rectangle as QuickDraw has it: its edges, the right and bottom ones outside it.
    QRectF rect(qsizetype at) const
    {
        // The words 10, 20, 30, 60 give x 20, y 10, width 40, height 20. Edges in the wrong order
        // give a negative width or height, which callers test for where it matters.
        const int top = i16(at), left = i16(at + 2), bottom = i16(at + 4), right = i16(at + 6);
        return QRectF(left, top, right - left, bottom - top);
    }

private:
    QByteArrayView d_;
};

// Where a picture begins and how to read it. A `base` of -1 means that no picture was found.
struct Start {
    qsizetype base = -1; // where the picture's size word is
    qsizetype ops = 0;   // the first opcode
    bool v2 = false;
    QRectF frame;
};

Start findStart(const Be& b)
{
    // The picture may start at once or after the 512-byte header that picture files carry. Each
    // place is accepted only with a non-empty frame and a version opcode right after it, at offset
    // 10 from the base.
    for (const qsizetype base : {qsizetype(0), qsizetype(512)}) {
        if (!b.has(base, 12))
            continue;
        Start s;
        s.base = base;
        s.frame = b.rect(base + 2);
        // setMapping divides by the frame's width and height, so an empty frame must not get
        // through.
        if (s.frame.width() <= 0 || s.frame.height() <= 0)
            continue;
        // Version 1: the one-byte opcode 0x11 and the version byte 1, so the drawing opcodes start
        // 12 bytes in.
        if (b.u8(base + 10) == 0x11 && b.u8(base + 11) == 0x01) {
            s.ops = base + 12;
            return s;
        }
        // Version 2: the same opcode as a word, then 0x02FF, which puts the next opcode 14 bytes
        // in.
        if (b.u16(base + 10) == 0x0011 && b.u16(base + 12) == 0x02FF) {
            s.ops = base + 14;
            s.v2 = true;
            return s;
        }
    }
    return {};
}

// Transfer modes: how a pattern, a bitmap or text goes onto what is there.
enum class Transfer { Copy, Or, Xor, Bic };

// A transfer mode split in two: what happens to the bits, and whether the source bits are flipped
// beforehand.
struct Mode {
    Transfer transfer = Transfer::Copy;
    bool inverted = false;
};

Mode modeOf(int mode)
{
    // The low two bits pick the transfer and bit 2 the inversion; bit 3, which separates pattern
    // modes from source modes, makes no difference here. So 8 is a plain Copy, 12 an inverted
    // Copy, and 1 and 9 are both Or.
    if (mode >= 0 && mode < 16)
        return Mode{Transfer(mode & 3), (mode & 4) != 0};
    if (mode == 36) // transparent
        return Mode{Transfer::Or, false};
    // Any other mode, the arithmetic ones among them, is drawn as a plain copy.
    return Mode{};
}

using Pattern = std::array<quint8, 8>;
// A pattern is eight rows of a byte each, the leftmost pixel in the highest bit. A set bit takes
// the foreground colour, so all ones is solid foreground and all zeros solid background.
constexpr Pattern kBlack{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr Pattern kWhite{};

QColor oldColour(quint32 v)
{
    // The old-style colour numbers of QuickDraw. A number not listed comes out black.
    switch (v) {
    case 30: return Qt::white;
    case 69: return Qt::yellow;
    case 137: return Qt::magenta;
    case 205: return Qt::red;
    case 273: return Qt::cyan;
    case 341: return Qt::green;
    case 409: return Qt::blue;
    default: return Qt::black;
    }
}

// The classic font numbers of the Macintosh, for pictures that name no fonts.
QString classicFont(int id)
{
    switch (id) {
    case 2:
    case 20:
    case 34: return QStringLiteral("Times");
    case 4:
    case 22: return QStringLiteral("Courier");
    case 23: return QStringLiteral("Symbol");
    default: return QStringLiteral("Helvetica");
    }
}

// PackBits: a count byte n, then n + 1 literal items (n < 128) or one item 257 − n times (n > 128).
// Items are bytes, or words for 16-bit pixels. False when the data or the row runs out.
bool unpackBits(const uchar* in, qsizetype inSize, uchar* out, qsizetype outSize, int item)
{
    // `i` counts bytes read and `o` bytes written. Both are tested before each count byte, so
    // input left over once the row is full is ignored.
    qsizetype i = 0, o = 0;
    while (i < inSize && o < outSize) {
        // A count of 128 matches neither branch below: it is skipped and the next byte is read as
        // a count.
        const int n = in[i++];
        if (n < 128) {
            const qsizetype bytes = qsizetype(n + 1) * item;
            if (i + bytes > inSize)
                return false;
            // A run longer than what is left of the row is cut at the row's end, so nothing is
            // written past `outSize`.
            const qsizetype take = qMin(bytes, outSize - o);
            memcpy(out + o, in + i, size_t(take));
            o += take;
            i += bytes;
        } else if (n > 128) {
            if (i + item > inSize)
                return false;
            // A count byte of 254 repeats the item 257 − 254 = 3 times; with two-byte items that
            // writes 6 bytes.
            for (int k = 0; k < 257 - n && o < outSize; ++k)
                for (int j = 0; j < item && o < outSize; ++j)
                    out[o++] = in[i + j];
            i += item;
        }
    }
    return o == outSize;
}

// The bits of a BitsRect, BitsRgn, PackBitsRect, PackBitsRgn, DirectBitsRect or DirectBitsRgn
// opcode, read once for their length and once more to draw them.
struct Bits {
    // Set only as the last step of readBits, so each early return there leaves it at -1.
    qsizetype length = -1; // of the opcode's data; -1 when it is broken
    bool direct = false, pixmap = false;
    int rowBytes = 0;
    QRect bounds;
    int packType = 0, pixelSize = 1, cmpCount = 1;
    // Holds 256 entries once filled, so a pixel value of up to 8 bits can index it without a
    // check.
    std::vector<QRgb> colours; // the colour table of an indexed pixel map, by pixel value
    QRectF src, dst;
    int mode = 0;
    // Both this and `pixels` are offsets into the whole data, not into the opcode.
    qsizetype region = -1; // the mask region, when there is one
    qsizetype pixels = 0;  // where the pixel data starts
};

// `op` 0x12 is the pixel map of a pixel pattern: no rectangles, mode or region follow it.
Bits readBits(const Be& b, int op, qsizetype at)
{
    Bits r;
    const bool pattern = op == 0x12;
    const qsizetype start = at;
    r.direct = op == 0x9A || op == 0x9B;
    // `start` was taken before this step, so the four bytes still count in the length.
    if (r.direct)
        at += 4; // the base address, unused
    if (!b.has(at, 10))
        return r;
    const quint16 rowBytesWord = b.u16(at);
    // The top bit of the row size marks a pixel map rather than a one-bit bitmap. It is masked off
    // below, with the bit next to it, to leave the bytes in a row.
    r.pixmap = r.direct || pattern || (rowBytesWord & 0x8000);
    r.rowBytes = rowBytesWord & 0x3FFF;
    const QRectF bounds = b.rect(at + 2);
    r.bounds = QRect(int(bounds.left()), int(bounds.top()), int(bounds.width()), int(bounds.height()));
    at += 10;
    if (r.pixmap) {
        if (!b.has(at, 36))
            return r;
        r.packType = b.u16(at + 2);
        r.pixelSize = b.u16(at + 18);
        r.cmpCount = b.u16(at + 20);
        at += 36;
        if (!r.direct) {
            if (!b.has(at, 8))
                return r;
            // In a device table the position of an entry is its pixel value; otherwise each entry
            // names its own value in its first word.
            const bool device = b.u16(at + 4) & 0x8000;
            const int entries = b.u16(at + 6) + 1;
            at += 8;
            if (entries > 256 || !b.has(at, qsizetype(entries) * 8))
                return r;
            // Values that the table leaves out stay black.
            r.colours.assign(256, qRgb(0, 0, 0));
            for (int i = 0; i < entries; ++i, at += 8) {
                const int value = device ? i : (b.u16(at) & 0xFF);
                // Components are 16 bits wide; the high byte of each is enough for an 8-bit
                // colour.
                r.colours[size_t(value)] = qRgb(b.u8(at + 2), b.u8(at + 4), b.u8(at + 6));
            }
        }
    } else {
        r.pixelSize = 1;
    }
    if (pattern) {
        r.src = r.dst = QRectF(r.bounds);
    } else if (!b.has(at, 18)) {
        return r;
    } else {
        r.src = b.rect(at);
        r.dst = b.rect(at + 8);
        r.mode = b.i16(at + 16);
        at += 18;
    }
    // These three opcodes carry a mask region between the mode and the pixels, so it must be
    // stepped over before the pixel data is located.
    if (op == 0x91 || op == 0x99 || op == 0x9B) {
        const quint16 size = b.u16(at);
        if (size < 10 || !b.has(at, size))
            return r;
        r.region = at;
        at += size;
    }
    const int rows = r.bounds.height();
    if (r.bounds.width() <= 0 || rows <= 0 || r.bounds.width() > kMaxSide || rows > kMaxSide)
        return r;
    // Indexed pixels of 1 to 8 bits, direct ones of 16 or 32.
    const bool indexed = r.pixelSize == 1 || r.pixelSize == 2 || r.pixelSize == 4 || r.pixelSize == 8;
    if (r.direct ? !(r.pixelSize == 16 || r.pixelSize == 32) : !indexed)
        return r;
    // A row must be long enough for its pixels, since bits() indexes rows by x without a check. A
    // one-bit bitmap 17 pixels wide needs (17 + 7) / 8 = 3 bytes.
    if (r.rowBytes < (qint64(r.bounds.width()) * (r.pixelSize == 32 && r.packType == 2 ? 24 : r.pixelSize) + 7) / 8)
        return r;
    r.pixels = at;
    // Rows under 8 bytes are stored unpacked whatever the pack type says. bits() repeats this
    // test, and the two must stay the same or it would read the rows differently from how they
    // were measured.
    const bool packed = r.rowBytes >= 8 && r.packType != 1 && !(r.direct && r.packType == 2);
    if (!packed) {
        const qint64 row = r.direct && r.packType == 2 ? qint64(r.bounds.width()) * 3 : r.rowBytes;
        if (!b.has(at, row * rows))
            return r;
        at += row * rows;
    } else {
        // A packed row starts with its packed size, in a word when the row is over 250 bytes and
        // in a byte otherwise. The sizes have to be walked one by one, as nothing gives the total;
        // the walk also checks each row for the later pass in bits().
        const bool wordCount = r.rowBytes > 250;
        for (int y = 0; y < rows; ++y) {
            const qsizetype count = wordCount ? b.u16(at) : b.u8(at);
            at += wordCount ? 2 : 1;
            if (!b.has(at, count))
                return r;
            at += count;
        }
    }
    r.length = at - start;
    return r;
}

// A region as the rectangles of its bands, and its box.
struct Region {
    // `rects` is empty for an empty region, while `box` still holds whatever was read.
    QRectF box;
    std::vector<QRectF> rects;
    bool rectangular() const { return rects.size() == 1 && rects.front() == box; }
    QPainterPath path() const
    {
        QPainterPath p;
        // Makes the path the union of the rectangles, with no holes where two of them overlap.
        p.setFillRule(Qt::WindingFill);
        for (const QRectF& r : rects)
            p.addRect(r);
        return p;
    }
};

// A region: its size, its box and, when it is not a rectangle, scan lines of inversion points.
Region readRegion(const Be& b, qsizetype at)
{
    const quint16 size = b.u16(at);
    Region region;
    region.box = b.rect(at + 2);
    // A size of 10 is just the size word and the box, so the region is the box itself. The box
    // also stands in when the scan lines would run past the data.
    if (size <= 10 || !b.has(at, size)) {
        if (region.box.width() > 0 && region.box.height() > 0)
            region.rects.push_back(region.box);
        return region;
    }
    const qsizetype end = at + size;
    qsizetype p = at + 10;
    std::vector<int> active; // the inversion points in force, sorted
    std::vector<QRectF>& rects = region.rects;
    int lastV = 0;
    bool any = false;
    while (p + 2 <= end) {
        const int v = b.i16(p);
        p += 2;
        if (v == 0x7FFF)
            break;
        if (any && v > lastV)
            for (size_t k = 0; k + 1 < active.size() && int(rects.size()) < kMaxRegionRects; k += 2)
                rects.emplace_back(QPointF(active[k], lastV), QPointF(active[k + 1], v));
        while (p + 2 <= end) {
            const int h = b.i16(p);
            p += 2;
            if (h == 0x7FFF)
                break;
            // A point toggles: one already in force is removed, a new one goes in at its sorted
            // place. The order matters, because the bands take the points in pairs.
            const auto it = std::lower_bound(active.begin(), active.end(), h);
            if (it != active.end() && *it == h)
                active.erase(it);
            else if (active.size() < size_t(kMaxRegionRects))
                active.insert(it, h);
        }
        lastV = v;
        any = true;
    }
    return region;
}

// The convex hull of points (monotone chain), for the shape a rectangular pen sweeps.
QPolygonF hull(std::vector<QPointF> pts)
{
    // The chain needs its points from left to right, ties from the smallest y up.
    std::sort(pts.begin(), pts.end(),
              [](const QPointF& a, const QPointF& b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
    const auto cross = [](const QPointF& o, const QPointF& a, const QPointF& b) {
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
    };
    std::vector<QPointF> h(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        // A point that makes no proper turn lies inside the hull or along an edge, and is dropped.
        while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0)
            --k;
        h[k++] = pts[i];
    }
    // Comes back from right to left for the other side. `t` keeps this pass from removing points
    // of the first one.
    for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(h[k - 2], h[k - 1], pts[i]) <= 0)
            --k;
        h[k++] = pts[i];
    }
    // The second pass ends on the point the first began with, so the repeat is cut off.
    h.resize(k > 1 ? k - 1 : k);
    return QPolygonF(QList<QPointF>(h.begin(), h.end()));
}

// Plays one picture onto a painter, holding the drawing state that opcodes build up between them.
// The data, the start and the painter are held by reference and must outlive it.
class Player {
public:
    Player(const Be& b, const Start& s, QPainter& painter, QSize size) : b_(b), s_(s), p_(painter), size_(size)
    {
        // The budget is 64 times the image's area plus a fixed part, so small images can still
        // hold many small shapes: 100 by 100 pixels get 640,000 + 4,000,000 units.
        workLeft_ = 64 * qint64(size.width()) * size.height() + 4'000'000;
    }
    void play();

private:
    // The order is that of the low three bits of the shape opcodes, 0 to 4, because execute casts
    // those bits straight to a Verb.
    enum class Verb { Frame, Paint, Erase, Invert, Fill };
    qsizetype dataLength(int op, qsizetype at) const;
    void execute(int op, qsizetype at);
    void setMapping(const QRectF& source);
    bool spend(const QRectF& sourceBox, qint64 extra = 0);
    QBrush brush(const Pattern& pat, QColor fg, QColor bk, Mode mode) const;
    void fill(const QPainterPath& path, Verb verb);
    void shape(Verb verb, const QPainterPath& area, const QPainterPath& inner);
    void line(QPointF from, QPointF to);
    void text(qsizetype at, int count);
    void bits(int op, qsizetype at);
    Pattern pattern(qsizetype at) const
    {
        Pattern p;
        for (int i = 0; i < 8; ++i)
            p[size_t(i)] = b_.u8(at + i);
        return p;
    }
    QColor rgb(qsizetype at) const { return QColor(b_.u8(at), b_.u8(at + 2), b_.u8(at + 4)); }

    const Be& b_;
    const Start& s_;
    QPainter& p_;
    QSize size_;
    QTransform map_; // picture coordinates onto the image
    qint64 workLeft_;
    bool stop_ = false;

    // The end of the last line drawn, where the opcodes that give only an end point start from.
    QPointF pnLoc_;
    QPointF pnSize_{1, 1};
    int pnMode_ = 8; // patCopy
    Pattern pnPat_ = kBlack, fillPat_ = kBlack, bkPat_ = kWhite;
    QColor fg_ = Qt::black, bk_ = Qt::white;
    QPointF ovSize_;
    QPointF origin_;
    int txFont_ = 0, txSize_ = 0, txFace_ = 0, txMode_ = 1;
    QPointF txRatio_{1, 1};
    QPointF txLoc_;
    // Names given by opcode 0x2C. text() looks here first and falls back to classicFont.
    QHash<int, QString> fontNames_;
    // The last shape of each kind, for the opcodes that draw the same one again and carry no
    // coordinates.
    QRectF lastRect_, lastRRect_, lastOval_, lastArc_;
    int arcStart_ = 0, arcAngle_ = 0;
    QPolygonF lastPoly_;
    Region lastRegion_;
};

void Player::setMapping(const QRectF& source)
{
    // Moves the source's top left corner to 0, 0 and then scales each axis by itself: a source 100
    // wide on an image 200 wide doubles x. The source must have a positive width and height; both
    // callers make sure of it.
    map_ = QTransform::fromTranslate(-source.left(), -source.top()) *
           QTransform::fromScale(size_.width() / source.width(), size_.height() / source.height());
    p_.setTransform(map_);
}

// Drawing costs what it covers: a picture of many large fills stops before it takes long.
bool Player::spend(const QRectF& sourceBox, qint64 extra)
{
    // Only the part inside the image is charged for its area. The flat 64 makes even an invisible
    // shape cost something, and `extra` stands for work that area does not show, such as the
    // elements of a path.
    const QRectF box = map_.mapRect(sourceBox).intersected(QRectF(QPointF(0, 0), QSizeF(size_)));
    workLeft_ -= qint64(box.width() * box.height()) + 64 + extra;
    // Once set, this ends the loop in play and makes each later call here fail.
    if (workLeft_ < 0)
        stop_ = true;
    return !stop_;
}

void Player::play()
{
    setMapping(s_.frame);
    qsizetype pos = s_.ops;
    for (int n = 0; n < kMaxOps && !stop_; ++n) {
        // Evenness is counted from the picture's own start, not from the start of the data.
        // Version 1 has no padding.
        if (s_.v2 && ((pos - s_.base) & 1))
            ++pos;
        if (!b_.has(pos, s_.v2 ? 2 : 1))
            return;
        const int op = s_.v2 ? b_.u16(pos) : b_.u8(pos);
        pos += s_.v2 ? 2 : 1;
        if (op == 0xFF)
            return;
        // The length is found before anything is drawn, for opcodes that execute ignores as well,
        // since it is the only way to reach the next opcode.
        const qsizetype length = dataLength(op, pos);
        if (length < 0 || !b_.has(pos, length))
            return;
        execute(op, pos);
        pos += length;
    }
}

// Gives the number of data bytes after an opcode, or -1 when it cannot be told. It must know the
// reserved opcodes too: a wrong length would make play read data as opcodes from there on.
qsizetype Player::dataLength(int op, qsizetype at) const
{
    // For data that starts with its own size, counting the size word. Regions and polygons need at
    // least 10 bytes, the word and a box.
    const auto sized = [&](qsizetype least) -> qsizetype {
        const qsizetype n = b_.u16(at);
        return n >= least ? n : -1;
    };
    if (op >= 0x100) {
        // The high byte gives the length in words: the header 0x0C00 has 2 × 12 = 24 bytes.
        if (op <= 0x7FFF)
            return 2 * (op >> 8);
        if (op <= 0x80FF)
            return 0;
        // A 32-bit length that leaves out its own four bytes.
        return b_.has(at, 4) ? qsizetype(4) + b_.u32(at) : -1;
    }
    switch (op) {
    case 0x00: return 0;
    case 0x01: return sized(10);
    case 0x02:
    case 0x09:
    case 0x0A:
    case 0x10: return 8;
    case 0x03:
    case 0x05:
    case 0x08:
    case 0x0D:
    case 0x15:
    case 0x16: return 2;
    case 0x04: return 1;
    case 0x06:
    case 0x07:
    case 0x0B:
    case 0x0C:
    case 0x0E:
    case 0x0F: return 4;
    case 0x11: return s_.v2 ? 2 : 1;
    case 0x12:
    case 0x13:
    case 0x14: {
        // A pixel pattern: the type, an old pattern, then an RGB colour or a whole pixel map.
        const int type = b_.u16(at);
        if (type == 2)
            return 2 + 8 + 6;
        if (type != 1)
            return 2 + 8;
        // The pixel map is read only for its length; execute draws with the old pattern ahead of
        // it.
        const Bits bits = readBits(b_, 0x12, at + 10);
        return bits.length < 0 ? -1 : 10 + bits.length;
    }
    case 0x17:
    case 0x18:
    case 0x19:
    case 0x1C:
    case 0x1E: return 0;
    case 0x1A:
    case 0x1B:
    case 0x1D:
    case 0x1F: return 6;
    case 0x20: return 8;
    case 0x21: return 4;
    case 0x22: return 6;
    case 0x23: return 2;
    // A point, a count byte and the text. The next three opcodes replace the point with one or two
    // offset bytes.
    case 0x28: return b_.has(at, 5) ? 5 + b_.u8(at + 4) : -1;
    case 0x29:
    case 0x2A: return b_.has(at, 2) ? 2 + b_.u8(at + 1) : -1;
    case 0x2B: return b_.has(at, 3) ? 3 + b_.u8(at + 2) : -1;
    case 0xA0: return 2;
    case 0xA1: return b_.has(at, 4) ? 4 + b_.u16(at + 2) : -1;
    case 0x90:
    case 0x91:
    case 0x98:
    case 0x99:
    case 0x9A:
    case 0x9B: return readBits(b_, op, at).length;
    default: break;
    }
    // These start with a word that gives the length of what follows it, without counting itself.
    if ((op >= 0x24 && op <= 0x2F) || (op >= 0x92 && op <= 0x97) || (op >= 0x9C && op <= 0x9F) ||
        (op >= 0xA2 && op <= 0xAF))
        return b_.has(at, 2) ? 2 + b_.u16(at) : -1;
    // The first eight of each sixteen carry a rectangle, the others reuse the last one and carry
    // nothing.
    if (op >= 0x30 && op <= 0x5F)
        return (op & 0x0F) < 8 ? 8 : 0;
    // An arc has two angle words after its rectangle. The opcodes that reuse the rectangle still
    // give new angles.
    if (op >= 0x60 && op <= 0x6F)
        return (op & 0x0F) < 8 ? 12 : 4;
    if ((op >= 0x70 && op <= 0x77) || (op >= 0x80 && op <= 0x87))
        return sized(10);
    if ((op >= 0x78 && op <= 0x7F) || (op >= 0x88 && op <= 0x8F) || (op >= 0xB0 && op <= 0xCF))
        return 0;
    if (op >= 0xD0 && op <= 0xFE)
        return b_.has(at, 4) ? qsizetype(4) + b_.u32(at) : -1;
    return -1;
}

QBrush Player::brush(const Pattern& pat, QColor fg, QColor bk, Mode mode) const
{
    Pattern bitsOf = pat;
    if (mode.inverted)
        for (quint8& row : bitsOf)
            row = quint8(~row);
    // Set bits are painted in the background colour in this mode, and clear bits leave the image
    // alone.
    if (mode.transfer == Transfer::Bic)
        fg = bk;
    const bool clearZeros = mode.transfer != Transfer::Copy;
    // Solid patterns need no tile. The test comes after the inversion, so an inverted white
    // pattern counts as black.
    if (bitsOf == kBlack)
        return QBrush(fg);
    if (bitsOf == kWhite)
        return clearZeros ? QBrush(Qt::NoBrush) : QBrush(bk);
    QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.setPixel(x, y,
                          (bitsOf[size_t(y)] >> (7 - x)) & 1 ? fg.rgba()
                          : clearZeros                       ? qRgba(0, 0, 0, 0)
                                                             : bk.rgba());
    QBrush out(tile);
    // The painter's transform also applies to its brush. Undoing the mapping here keeps one
    // pattern bit to one image pixel, however far the picture is scaled.
    out.setTransform(map_.inverted()); // patterns are laid on device pixels
    return out;
}

void Player::fill(const QPainterPath& path, Verb verb)
{
    // Shapes reach the painter through here, so this is where their budget is charged; 16 units
    // for each path element cover outlines that are costly but small.
    if (path.isEmpty() || !spend(path.boundingRect(), 16 * qint64(path.elementCount())))
        return;
    switch (verb) {
    case Verb::Frame:
    case Verb::Paint: p_.fillPath(path, brush(pnPat_, fg_, bk_, modeOf(pnMode_))); return;
    case Verb::Fill: p_.fillPath(path, brush(fillPat_, fg_, bk_, Mode{})); return;
    case Verb::Erase: p_.fillPath(path, brush(bkPat_, bk_, bk_, Mode{})); return;
    case Verb::Invert:
        // The composition mode would otherwise stay in force for the drawing that follows.
        p_.save();
        p_.setCompositionMode(QPainter::CompositionMode_Xor);
        p_.fillPath(path, QColor(Qt::black));
        p_.restore();
        return;
    }
}

// A shape framed (its area less the area inset by the pen) or filled.
void Player::shape(Verb verb, const QPainterPath& area, const QPainterPath& inner)
{
    if (verb != Verb::Frame) {
        fill(area, verb);
        return;
    }
    if (pnSize_.x() <= 0 || pnSize_.y() <= 0)
        return;
    // With the odd-even rule, the part covered by both outlines counts as outside, which leaves
    // just the ring between them. An empty `inner` leaves the whole area filled.
    QPainterPath ring = area;
    ring.addPath(inner);
    ring.setFillRule(Qt::OddEvenFill);
    fill(ring, Verb::Frame);
}

// A line drawn with the pen: its rectangle, hanging right and down from the point, swept along.
void Player::line(QPointF from, QPointF to)
{
    // The pen moves even when its size is zero and nothing is drawn, so the next line still starts
    // in the right place.
    pnLoc_ = to;
    const double w = pnSize_.x(), h = pnSize_.y();
    if (w <= 0 || h <= 0)
        return;
    std::vector<QPointF> corners;
    // The area swept by a rectangle along a straight line is the hull of its corners at both ends.
    // A 1 by 1 pen from (0, 0) to (10, 0) covers x from 0 to 11 and y from 0 to 1.
    for (const QPointF& p : {from, to})
        for (const QPointF& d : {QPointF(0, 0), QPointF(w, 0), QPointF(0, h), QPointF(w, h)})
            corners.push_back(p + d);
    QPainterPath path;
    path.addPolygon(hull(std::move(corners)));
    path.closeSubpath();
    fill(path, Verb::Paint);
}

// Draws `count` bytes with their baseline starting at txLoc_, which it leaves where it was. The
// callers move txLoc_ first.
void Player::text(qsizetype at, int count)
{
    if (count <= 0)
        return;
    const QByteArrayView bytes(reinterpret_cast<const char*>(b_.at(at)), count);
    QString family = fontNames_.value(txFont_);
    if (family.isEmpty())
        family = classicFont(txFont_);
    const SymbolFont symbol = symbolFontOf(family);
    QString chars;
    if (symbol != SymbolFont::None) {
        for (char c : bytes)
            appendCodePoint(chars, symbolChar(symbol, static_cast<unsigned char>(c)));
    } else {
        appendDecoded(chars, bytes, 10000); // Mac Roman
    }
    for (QChar& c : chars)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    // A size of 0 stands for 12. Size 12 with a vertical ratio of 2 gives 24 units.
    const double units = qBound(1.0, (txSize_ > 0 ? txSize_ : 12) * txRatio_.y(), kMaxFontUnits);
    QFont font;
    if (symbol != SymbolFont::None) {
        // The characters have already been turned into Unicode, so the picture's own symbol font
        // is not asked for.
        font.setFamilies(unicodeFaces());
    } else {
        font.setFamilies({family, QStringLiteral("Liberation Serif")});
        if (family.contains(QLatin1String("Helvetica"), Qt::CaseInsensitive) ||
            family.contains(QLatin1String("Arial"), Qt::CaseInsensitive) ||
            family.contains(QLatin1String("Geneva"), Qt::CaseInsensitive))
            font.setStyleHint(QFont::SansSerif);
        else if (family.contains(QLatin1String("Courier"), Qt::CaseInsensitive))
            font.setStyleHint(QFont::TypeWriter);
        else
            font.setStyleHint(QFont::Serif);
    }
    // The size is in picture units; the painter's transform brings it to the scale of the image.
    font.setPixelSize(qMax(1, qRound(units)));
    font.setBold(txFace_ & 1);
    font.setItalic(txFace_ & 2);
    font.setUnderline(txFace_ & 4);
    // The font size already carries the vertical ratio, so only the difference between the axes is
    // left for the width: ratios of 3 across and 2 down give a stretch of 150.
    double stretch = txRatio_.y() > 0 ? txRatio_.x() / txRatio_.y() : 1;
    // Bits 32 and 64 of the face are condensed and extended.
    if (txFace_ & 32)
        stretch *= 0.85;
    if (txFace_ & 64)
        stretch *= 1.15;
    if (qAbs(stretch - 1) > 0.01)
        font.setStretch(qBound(1, qRound(stretch * 100), 4000));
    if (!spend(QRectF(txLoc_.x(), txLoc_.y() - units, units * count, units * 1.3)))
        return;
    p_.setFont(font);
    const Mode mode = modeOf(txMode_);
    p_.setPen(mode.transfer == Transfer::Bic ? bk_ : fg_);
    p_.drawText(txLoc_, chars);
}

void Player::bits(int op, qsizetype at)
{
    // play has already measured this opcode, so the rows walked below are known to lie inside the
    // data.
    const Bits r = readBits(b_, op, at);
    if (r.length < 0 || r.dst.width() <= 0 || r.dst.height() <= 0)
        return;
    const int w = r.bounds.width(), h = r.bounds.height();
    const qint64 canHold = 128 * qint64(r.length) + 64;
    if (qint64(w) * h > qMin(kMaxBitmapPixels, canHold) || !spend(r.dst))
        return;
    QImage image(w, h, QImage::Format_ARGB32);
    if (image.isNull())
        return;
    const Mode mode = modeOf(r.mode);
    const bool clearZeros = mode.transfer != Transfer::Copy;
    const bool packed = r.rowBytes >= 8 && r.packType != 1 && !(r.direct && r.packType == 2);
    // Packed 32-bit rows hold all of one component, then all of the next, instead of whole pixels.
    const bool planes = r.direct && r.pixelSize == 32 && packed; // packed by component
    const int cmp = qBound(3, r.cmpCount, 4);
    const qsizetype rowSize = planes ? qsizetype(w) * cmp : r.direct && r.packType == 2 ? qsizetype(w) * 3 : r.rowBytes;
    std::vector<uchar> row(static_cast<size_t>(rowSize));
    qsizetype p = r.pixels;
    const bool wordCount = r.rowBytes > 250;
    for (int y = 0; y < h; ++y) {
        if (packed) {
            const qsizetype count = wordCount ? b_.u16(p) : b_.u8(p);
            p += wordCount ? 2 : 1;
            // A row whose packed data is broken or short keeps zeros in what is missing, not the
            // pixels of the row above.
            std::fill(row.begin(), row.end(), uchar(0));
            unpackBits(b_.at(p), count, row.data(), rowSize, r.direct && r.pixelSize == 16 ? 2 : 1);
            // Moves on by the stated size and not by what was unpacked, so one bad row does not
            // shift the rows after it.
            p += count;
        } else {
            memcpy(row.data(), b_.at(p), size_t(rowSize));
            p += rowSize;
        }
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            QRgb c;
            if (!r.pixmap) {
                const bool on = (row[size_t(x / 8)] >> (7 - x % 8)) & 1;
                // A one-bit bitmap has no colours of its own: it takes the current foreground and
                // background, or leaves its clear bits transparent when the mode is not a copy.
                c = (on != mode.inverted) ? fg_.rgba() : clearZeros ? 0 : bk_.rgba();
            } else if (r.direct && r.pixelSize == 16) {
                // Five bits a component below an unused top bit, stretched so that 31 becomes 255
                // and 16 becomes 131.
                const int v = row[size_t(2 * x)] << 8 | row[size_t(2 * x + 1)];
                c = qRgb((v >> 10 & 31) * 255 / 31, (v >> 5 & 31) * 255 / 31, (v & 31) * 255 / 31);
            } else if (r.direct && planes) {
                const qsizetype o = cmp == 4 ? w : 0; // the alpha plane comes first
                c = qRgb(row[size_t(o + x)], row[size_t(o + w + x)], row[size_t(o + 2 * w + x)]);
            } else if (r.direct && r.packType == 2) {
                c = qRgb(row[size_t(3 * x)], row[size_t(3 * x + 1)], row[size_t(3 * x + 2)]);
            } else if (r.direct) {
                // The first byte of each four holds no colour and is skipped.
                c = qRgb(row[size_t(4 * x + 1)], row[size_t(4 * x + 2)], row[size_t(4 * x + 3)]);
            } else {
                const int bitsPer = r.pixelSize;
                const int bit = x * bitsPer;
                // Pixels are packed from the high bits down. At 4 bits a pixel, x = 1 starts at
                // bit 4, is shifted by 8 − 4 − 4 = 0 and masked with 15, which is the low half of
                // the first byte.
                const int v = (row[size_t(bit / 8)] >> (8 - bitsPer - bit % 8)) & ((1 << bitsPer) - 1);
                c = r.colours[size_t(v)];
                // In modes other than a copy, white counts as empty and lets the image show
                // through.
                if (clearZeros && (c & 0x00FFFFFF) == 0x00FFFFFF)
                    c = 0;
            }
            out[x] = c;
        }
    }
    // The source rectangle is in the coordinates of the bitmap's bounds, while the image starts at
    // 0: with bounds from 100, a source from 110 starts at pixel 10. If nothing of it falls on the
    // image, the whole image is used.
    QRectF from = r.src.translated(-r.bounds.topLeft()).intersected(QRectF(0, 0, w, h));
    if (from.isEmpty())
        from = QRectF(0, 0, w, h);
    p_.save();
    // Narrows the current clip for this one bitmap; the restore below brings the old one back.
    if (r.region >= 0)
        p_.setClipPath(readRegion(b_, r.region).path(), Qt::IntersectClip);
    p_.drawImage(r.dst, image, from);
    p_.restore();
}

// Carries out one opcode. The caller must have checked that the data at `at` is as long as
// dataLength says. Opcodes with no case here change nothing.
void Player::execute(int op, qsizetype at)
{
    // Opcodes 0x30 to 0x34 give Frame, Paint, Erase, Invert and Fill, and the same low bits mean
    // the same in each family of shapes. The branches below let through only low bits of 0 to 4.
    const auto rectVerb = [](int code) { return Verb(qMin(code & 7, 4)); };
    switch (op) {
    case 0x01: {
        const Region clip = readRegion(b_, at);
        if (clip.box.width() >= 30000 || clip.rects.empty())
            p_.setClipping(false);
        else if (clip.rectangular())
            p_.setClipRect(clip.box);
        else
            p_.setClipPath(clip.path());
        return;
    }
    case 0x02: bkPat_ = pattern(at); return;
    case 0x12: bkPat_ = pattern(at + 2); return; // a pixel pattern drawn by its old pattern
    case 0x13: pnPat_ = pattern(at + 2); return;
    case 0x14: fillPat_ = pattern(at + 2); return;
    case 0x03: txFont_ = b_.i16(at); return;
    case 0x04: txFace_ = b_.u8(at); return;
    case 0x05: txMode_ = b_.i16(at); return;
    // Stored height first, like a point. Negative sizes become 0, a pen that draws nothing.
    case 0x07: pnSize_ = QPointF(qMax(0, int(b_.i16(at + 2))), qMax(0, int(b_.i16(at)))); return;
    case 0x08: pnMode_ = b_.i16(at); return;
    case 0x09: pnPat_ = pattern(at); return;
    case 0x0A: fillPat_ = pattern(at); return;
    case 0x0B: ovSize_ = b_.point(at); return;
    case 0x0C: {
        // Shifts add up over the picture. This opcode gives the horizontal part first, unlike a
        // point.
        origin_ += QPointF(b_.i16(at), b_.i16(at + 2));
        // The shift comes before the mapping because it is in picture units.
        const QTransform shifted = QTransform::fromTranslate(-origin_.x(), -origin_.y()) * map_;
        p_.setTransform(shifted);
        return;
    }
    case 0x0D: txSize_ = b_.i16(at); return;
    case 0x0E: fg_ = oldColour(b_.u32(at)); return;
    case 0x0F: bk_ = oldColour(b_.u32(at)); return;
    case 0x10: {
        const QPoint numer = b_.point(at), denom = b_.point(at + 4);
        // A zero or negative term makes the ratio 1 on that axis, which also avoids a division by
        // zero.
        txRatio_ = QPointF(denom.x() > 0 && numer.x() > 0 ? double(numer.x()) / denom.x() : 1,
                           denom.y() > 0 && numer.y() > 0 ? double(numer.y()) / denom.y() : 1);
        txRatio_ = QPointF(qBound(0.05, txRatio_.x(), 20.0), qBound(0.05, txRatio_.y(), 20.0));
        return;
    }
    case 0x1A: fg_ = rgb(at); return;
    case 0x1B: bk_ = rgb(at); return;
    case 0x20: line(b_.point(at), b_.point(at + 4)); return;
    case 0x21: line(pnLoc_, b_.point(at)); return;
    case 0x22: {
        const QPointF from = b_.point(at);
        // The offsets are signed bytes, horizontal first, so a short line can run in any
        // direction.
        line(from, from + QPointF(b_.i8(at + 4), b_.i8(at + 5)));
        return;
    }
    case 0x23: line(pnLoc_, pnLoc_ + QPointF(b_.i8(at), b_.i8(at + 1))); return;
    case 0x28:
        txLoc_ = b_.point(at);
        text(at + 5, b_.u8(at + 4));
        return;
    case 0x29:
        // Offsets count from where the last text began, not from where it ended, and are unsigned:
        // they only move right or, in the next opcode, down.
        txLoc_.rx() += b_.u8(at);
        text(at + 2, b_.u8(at + 1));
        return;
    case 0x2A:
        txLoc_.ry() += b_.u8(at);
        text(at + 2, b_.u8(at + 1));
        return;
    case 0x2B:
        txLoc_ += QPointF(b_.u8(at), b_.u8(at + 1));
        text(at + 3, b_.u8(at + 2));
        return;
    case 0x2C: {
        // The name of a font number: the data's length, the number, the name as a Pascal string.
        const int id = b_.i16(at + 2);
        const int length = b_.u8(at + 4);
        // The name has its own length byte, so it must also fit in the opcode's data, the only
        // part known to be there. The cap keeps a picture from growing the table without end.
        if (5 + length <= 2 + b_.u16(at) && fontNames_.size() < 256) {
            QString name;
            appendDecoded(name, QByteArrayView(reinterpret_cast<const char*>(b_.at(at + 5)), length), 10000);
            fontNames_.insert(id, name.trimmed());
        }
        return;
    }
    case 0x90:
    case 0x91:
    case 0x98:
    case 0x99:
    case 0x9A:
    case 0x9B: bits(op, at); return;
    case 0x0C00:
        // The extended header of version 2 gives the rectangle the drawing's coordinates fill.
        if (b_.i16(at) == -2) {
            const QRectF source = b_.rect(at + 12);
            if (source.width() > 0 && source.height() > 0)
                setMapping(source);
        }
        return;
    default: break;
    }
    if (op >= 0x30 && op <= 0x3C && (op & 7) <= 4) {
        // Opcodes from 0x38 on skip this and draw the rectangle that is already stored; the other
        // families work the same way.
        if (op < 0x38)
            lastRect_ = b_.rect(at);
        QPainterPath area, inner;
        area.addRect(lastRect_);
        inner.addRect(lastRect_.adjusted(pnSize_.x(), pnSize_.y(), -pnSize_.x(), -pnSize_.y()).normalized());
        // When the pen is so thick that opposite sides meet, there is no inside left, and the
        // frame becomes the whole rectangle: a width of 3 with a pen of 2 fails 3 > 4.
        if (lastRect_.width() > 2 * pnSize_.x() && lastRect_.height() > 2 * pnSize_.y())
            shape(rectVerb(op), area, inner);
        else
            fill(area, rectVerb(op) == Verb::Frame ? Verb::Paint : rectVerb(op));
        return;
    }
    if (op >= 0x40 && op <= 0x4C && (op & 7) <= 4) {
        if (op < 0x48)
            lastRRect_ = b_.rect(at);
        const QRectF r = lastRRect_;
        // The stored oval size is the full width and height of a corner's oval, so the radii are
        // half of it.
        const double rx = qMax(0.0, ovSize_.x() / 2), ry = qMax(0.0, ovSize_.y() / 2);
        QPainterPath area, inner;
        area.addRoundedRect(r, rx, ry);
        inner.addRoundedRect(r.adjusted(pnSize_.x(), pnSize_.y(), -pnSize_.x(), -pnSize_.y()),
                             qMax(0.0, rx - pnSize_.x()), qMax(0.0, ry - pnSize_.y()));
        shape(rectVerb(op), area, inner);
        return;
    }
    if (op >= 0x50 && op <= 0x5C && (op & 7) <= 4) {
        if (op < 0x58)
            lastOval_ = b_.rect(at);
        QPainterPath area, inner;
        area.addEllipse(lastOval_);
        const QRectF in = lastOval_.adjusted(pnSize_.x(), pnSize_.y(), -pnSize_.x(), -pnSize_.y());
        // A pen that covers the whole oval leaves `inner` empty, so the frame comes out filled.
        if (in.width() > 0 && in.height() > 0)
            inner.addEllipse(in);
        shape(rectVerb(op), area, inner);
        return;
    }
    if (op >= 0x60 && op <= 0x6C && (op & 7) <= 4) {
        // The angles follow the rectangle, or come first when the opcode reuses the last one.
        qsizetype angles = at;
        if (op < 0x68) {
            lastArc_ = b_.rect(at);
            angles = at + 8;
        }
        arcStart_ = b_.i16(angles);
        arcAngle_ = b_.i16(angles + 2);
        // QuickDraw counts degrees clockwise from twelve o'clock, Qt anticlockwise from three.
        const double start = 90.0 - arcStart_, sweep = -double(arcAngle_);
        const Verb verb = rectVerb(op);
        if (verb == Verb::Frame) {
            // A stroke has one width, so the two sides of the pen are averaged.
            const double pen = (pnSize_.x() + pnSize_.y()) / 2;
            if (pen <= 0)
                return;
            // The stroke spreads to both sides of its path; moving the path in by half the pen
            // keeps it inside the rectangle.
            const QRectF r = lastArc_.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
            QPainterPath arc;
            arc.arcMoveTo(r, start);
            arc.arcTo(r, start, sweep);
            QPainterPathStroker stroker;
            stroker.setWidth(pen);
            fill(stroker.createStroke(arc), Verb::Frame);
        } else {
            QPainterPath wedge;
            wedge.moveTo(lastArc_.center());
            wedge.arcTo(lastArc_, start, sweep);
            wedge.closeSubpath();
            fill(wedge, verb);
        }
        return;
    }
    if (op >= 0x70 && op <= 0x7C && (op & 7) <= 4) {
        if (op < 0x78) {
            // The size word and the box take 10 bytes and each point 4, so a size of 26 holds 4
            // points. dataLength refuses sizes under 10, so the count is not negative.
            const int points = (b_.u16(at) - 10) / 4;
            lastPoly_.clear();
            for (int i = 0; i < points; ++i)
                lastPoly_ << QPointF(b_.point(at + 10 + 4 * qsizetype(i)));
        }
        const Verb verb = rectVerb(op);
        if (verb == Verb::Frame) {
            // Drawn segment by segment with the pen, which ends at the last point. No closing
            // segment is added: the outline closes only if the last point repeats the first.
            for (qsizetype i = 0; i + 1 < lastPoly_.size() && !stop_; ++i)
                line(lastPoly_.at(i), lastPoly_.at(i + 1));
        } else {
            QPainterPath path;
            path.addPolygon(lastPoly_);
            path.closeSubpath();
            path.setFillRule(Qt::OddEvenFill);
            fill(path, verb);
        }
        return;
    }
    if (op >= 0x80 && op <= 0x8C && (op & 7) <= 4) {
        if (op < 0x88)
            lastRegion_ = readRegion(b_, at);
        // Charged by the number of rectangles before a path is built from them, since a region of
        // many tiny ones costs more than its area shows.
        if (!spend(QRectF(), 64 * qint64(lastRegion_.rects.size())))
            return;
        if (rectVerb(op) == Verb::Frame) {
            // framed by its box (exact for the rectangles pictures hold)
            QPainterPath area, inner;
            area.addRect(lastRegion_.box);
            inner.addRect(lastRegion_.box.adjusted(pnSize_.x(), pnSize_.y(), -pnSize_.x(), -pnSize_.y()));
            shape(Verb::Frame, area, inner);
        } else {
            fill(lastRegion_.path(), rectVerb(op));
        }
        return;
    }
}

} // namespace

// Reads only the start and draws nothing. The result is 20 units for each unit of the frame, so a
// frame of 100 by 50 gives 2000 by 1000; it is empty when no picture is found.
QSizeF pictSize(QByteArrayView data)
{
    const Be b(data);
    const Start s = findStart(b);
    if (s.base < 0)
        return {};
    return QSizeF(s.frame.width() * 20, s.frame.height() * 20);
}

// Draws the picture stretched to `size`. The image is null when no picture is found, when the size
// is empty or over 8000 on a side, or when memory cannot be had. A picture that breaks off halfway
// still gives what it had drawn.
QImage renderPict(QByteArrayView data, QSize size)
{
    const Be b(data);
    const Start s = findStart(b);
    if (s.base < 0 || size.isEmpty() || size.width() > 8000 || size.height() > 8000)
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // A new QImage has undefined contents, and what the picture does not cover should stay clear.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Player player(b, s, painter, size);
    player.play();
    // The painter must let go of the image before it is returned.
    painter.end();
    return image;
}

} // namespace tavix::rtf

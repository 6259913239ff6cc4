/*
 * Builds WMF, EMF and PICT data in memory, so that tests can hand exact bytes to a renderer. Each
 * builder appends records or opcodes to a private buffer and returns itself, so calls chain in
 * playback order. bytes() then puts a header before that buffer and an end marker after it, with
 * sizes worked out from what was added; the builder is left unchanged and can grow further. WMF
 * and EMF go out little-endian through putU16 and putU32, PICT big-endian through putBe16. Values
 * are written as given, without range checks.
 */
#pragma once
// Small metafiles written record by record, for the tests of the player and of pictures.

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QtEndian>

#include <initializer_list>

namespace tavix::rtf::test {

// The byte order does not depend on the host. Callers cast signed values, which keep their
// two's-complement bits: -100 is written as 9C FF.
inline void putU16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
inline void putU32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// A WMF without the placeable header (as RTF holds it). Parameters are 16-bit words in the
// order of the file (for most records: y before x).
class Wmf {
public:
    Wmf& record(quint16 function, std::initializer_list<qint16> words, const QByteArray& extra = {})
    {
        QByteArray body;
        for (qint16 w : words)
            putU16(body, quint16(w));
        body += extra;
        // The record size is counted in whole words, so an odd body gets a zero byte before the
        // division below.
        if (body.size() % 2)
            body.append('\0');
        // The size includes its own two words and the function word: a rectangle with four
        // parameters gives 3 + 4 = 7.
        putU32(records_, quint32(3 + body.size() / 2));
        putU16(records_, function);
        records_ += body;
        return *this;
    }
    Wmf& window(qint16 x, qint16 y, qint16 w, qint16 h) { return record(0x020B, {y, x}).record(0x020C, {h, w}); }
    // The 32-bit colour goes in through `extra`, low word first, between the style word and the
    // hatch word.
    Wmf& solidBrush(quint32 colorRef)
    {
        QByteArray b;
        putU16(b, 0);
        putU32(b, colorRef);
        putU16(b, 0);
        return record(0x02FC, {}, b);
    }
    Wmf& nullPen() { return record(0x02FA, {5, 0, 0, 0, 0}); }
    Wmf& pen(qint16 width, quint32 colorRef)
    {
        QByteArray b;
        putU16(b, 0);
        putU16(b, quint16(width));
        putU16(b, 0);
        putU32(b, colorRef);
        return record(0x02FA, {}, b);
    }
    // The index is a slot in the player's object table. Nothing here tracks slots, so the caller
    // must count the pens, brushes and fonts created so far and the slots freed by remove().
    Wmf& select(qint16 index) { return record(0x012D, {index}); }
    Wmf& remove(qint16 index) { return record(0x01F0, {index}); }
    Wmf& rectangle(qint16 left, qint16 top, qint16 right, qint16 bottom)
    {
        return record(0x041B, {bottom, right, top, left});
    }
    Wmf& line(qint16 x0, qint16 y0, qint16 x1, qint16 y1) { return record(0x0214, {y0, x0}).record(0x0213, {y1, x1}); }
    QByteArray bytes() const
    {
        QByteArray out;
        putU16(out, 1);
        putU16(out, 9);
        putU16(out, 0x0300);
        // Total in words: 9 of header, the records, and 3 of the end record. Without records this
        // is 12 words, or 24 bytes.
        putU32(out, quint32(9 + records_.size() / 2 + 3));
        putU16(out, 8);
        putU32(out, 64);
        putU16(out, 0);
        out += records_;
        putU32(out, 3);
        putU16(out, 0);
        return out;
    }

private:
    QByteArray records_;
};

// An EMF on a reference device of 1000 × 1000 pixels over 254 × 254 mm: a millimetre is 3.937
// device pixels, and the frame (hundredths of a millimetre) 0..2540 is 100 device pixels wide.
class Emf {
public:
    explicit Emf(int frameRight = 2540, int frameBottom = 2540) : right_(frameRight), bottom_(frameBottom) {}
    Emf& record(quint32 type, std::initializer_list<qint32> values)
    {
        putU32(records_, type);
        // Unlike in WMF, sizes are in bytes and include the type and size fields: four values give
        // 8 + 16 = 24.
        putU32(records_, quint32(8 + 4 * values.size()));
        for (qint32 v : values)
            putU32(records_, quint32(v));
        ++count_;
        return *this;
    }
    // The body is not padded, so its length should already be a multiple of 4, as EMF records
    // require.
    Emf& recordBytes(quint32 type, const QByteArray& body)
    {
        putU32(records_, type);
        putU32(records_, quint32(8 + body.size()));
        records_ += body;
        ++count_;
        return *this;
    }
    QByteArray bytes() const
    {
        QByteArray header;
        putU32(header, 1);
        putU32(header, 88);
        for (qint32 v : {0, 0, 100, 100})
            putU32(header, quint32(v)); // bounds, device pixels
        for (qint32 v : {0, 0, right_, bottom_})
            putU32(header, quint32(v)); // frame, 0.01 mm
        putU32(header, 0x464D4520);
        putU32(header, 0x10000);
        const QByteArray eof = [] {
            QByteArray e;
            putU32(e, 14);
            putU32(e, 20);
            putU32(e, 0);
            putU32(e, 0);
            // The last field of the end record repeats its size, 20, so that the record can be
            // found from the end of the file.
            putU32(e, 20);
            return e;
        }();
        putU32(header, quint32(88 + records_.size() + eof.size()));
        // The header and the end record count as records too, hence 2 more than were appended.
        putU32(header, quint32(count_ + 2));
        putU16(header, 8);
        putU16(header, 0);
        putU32(header, 0);
        putU32(header, 0);
        putU32(header, 0);
        for (qint32 v : {1000, 1000, 254, 254})
            putU32(header, quint32(v)); // device pixels, millimetres
        return header + records_ + eof;
    }

private:
    int right_, bottom_;
    QByteArray records_;
    int count_ = 0;
};

inline void putBe16(QByteArray& out, quint16 v)
{
    char b[2];
    qToBigEndian(v, b);
    out.append(b, 2);
}

// A QuickDraw picture (as \macpict holds it: no 512-byte file header), version 1 or 2, opcode by
// opcode. Points are (v, h), rectangles (top, left, bottom, right), as in the format.
class Pict {
public:
    Pict(int version, qint16 top, qint16 left, qint16 bottom, qint16 right) : v2_(version == 2)
    {
        for (qint16 w : {top, left, bottom, right})
            putBe16(frame_, quint16(w));
        if (v2_) {
            // The version opcode must come first. op() already depends on v2_, which the
            // initializer list has set by now.
            putBe16(ops_, 0x0011);
            putBe16(ops_, 0x02FF);
            QByteArray header;
            putBe16(header, 0xFFFF);
            putBe16(header, 0xFFFF);
            // Here the bounds are 16.16 fixed point, x before y: each coordinate is followed by a
            // zero fraction word. With the four bytes on either side the header data is 24 bytes.
            for (qint16 w : {left, qint16(0), top, qint16(0), right, qint16(0), bottom, qint16(0)})
                putBe16(header, quint16(w));
            header += QByteArray(4, '\0');
            op(0x0C00, header);
        } else {
            ops_.append("\x11\x01", 2);
        }
    }
    Pict& op(quint16 code, const QByteArray& data = {})
    {
        if (v2_) {
            putBe16(ops_, code);
            ops_ += data;
            // Version 2 opcodes start on even offsets. Since 10 bytes is even, the parity of ops_
            // equals the parity in the finished picture.
            if (ops_.size() % 2)
                ops_.append('\0'); // the size word and the frame come first: 10 bytes
        } else {
            // Version 1 opcodes are a single byte; the high byte of `code` is dropped and no
            // padding follows.
            ops_.append(char(code));
            ops_ += data;
        }
        return *this;
    }
    static QByteArray words(std::initializer_list<qint16> ws)
    {
        QByteArray d;
        for (qint16 w : ws)
            putBe16(d, quint16(w));
        return d;
    }
    Pict& fontName(qint16 id, const QByteArray& name)
    {
        // The length leaves out its own word but counts the id (2 bytes) and the name's length
        // byte: "Symbol" gives 3 + 6 = 9.
        QByteArray d = words({qint16(3 + name.size()), id});
        d.append(char(name.size()));
        return op(0x2C, d + name);
    }
    Pict& font(qint16 id) { return op(0x03, words({id})); }
    Pict& size(qint16 points) { return op(0x0D, words({points})); }
    Pict& face(quint8 f) { return op(0x04, QByteArray(1, char(f))); }
    Pict& longText(qint16 v, qint16 h, const QByteArray& text)
    {
        return op(0x28, words({v, h}) + char(text.size()) + text);
    }
    // Carries no position of its own: dh is an offset to the right from the previous text
    // position, so a longText should come first.
    Pict& dhText(quint8 dh, const QByteArray& text)
    {
        return op(0x29, QByteArray(1, char(dh)) + char(text.size()) + text);
    }
    Pict& penSize(qint16 v, qint16 h) { return op(0x07, words({v, h})); }
    Pict& line(qint16 v0, qint16 h0, qint16 v1, qint16 h1) { return op(0x20, words({v0, h0, v1, h1})); }
    Pict& rgbFore(quint8 r, quint8 g, quint8 b)
    {
        // Multiplying by 257 repeats the byte in both halves of the word, so 255 becomes 0xFFFF
        // and 0x80 becomes 0x8080.
        return op(0x1A, words({qint16(r * 257), qint16(g * 257), qint16(b * 257)}));
    }
    // frame (0x30, 0x50 ...), paint (0x31, 0x51 ...) a rectangle or an oval
    Pict& rect(quint16 code, qint16 top, qint16 left, qint16 bottom, qint16 right)
    {
        return op(code, words({top, left, bottom, right}));
    }
    Pict& polygon(quint16 code, std::initializer_list<QPoint> points) // QPoint(h, v)
    {
        // The polygon size does count itself: 2 bytes, 8 for the bounding box (left zero) and 4 a
        // point, so a triangle gives 22. The outline is not closed here; repeat the first point
        // for that.
        QByteArray d = words({qint16(10 + 4 * points.size()), 0, 0, 0, 0});
        for (const QPoint& p : points)
            d += words({qint16(p.y()), qint16(p.x())});
        return op(code, d);
    }
    // A one-bit bitmap of rows of bytes (rowBytes >= 8: each row PackBits-packed as literals).
    Pict& bitmap(const QList<QByteArray>& rows, qint16 top, qint16 left, qint16 bottom, qint16 right, qint16 mode = 0)
    {
        // The first row sets the width, so all rows must have its length. An empty list gives 0
        // and takes the unpacked path.
        const qint16 rowBytes = qint16(rows.value(0).size());
        const qint16 width = qint16(rowBytes * 8), height = qint16(rows.size());
        QByteArray d = words({rowBytes, 0, 0, height, width, 0, 0, height, width, top, left, bottom, right, mode});
        for (const QByteArray& row : rows) {
            if (rowBytes < 8) {
                d += row;
                continue;
            }
            // The packed length of the row, then a PackBits flag n - 1 announcing n literal bytes:
            // a row of 8 is written as 9, 7 and its bytes. One flag covers at most 128 bytes,
            // which limits the row length.
            d.append(char(row.size() + 1));
            d.append(char(row.size() - 1));
            d += row;
        }
        return op(rowBytes < 8 ? 0x90 : 0x98, d);
    }
    QByteArray bytes() const
    {
        QByteArray end = ops_;
        if (v2_)
            putBe16(end, 0x00FF);
        else
            end.append('\xff');
        QByteArray out;
        // The size word counts itself and the frame, 2 + 8 bytes, and stays at 0xFFFF for longer
        // pictures instead of wrapping round.
        putBe16(out, quint16(qMin(0xFFFF, 10 + int(end.size()))));
        return out + frame_ + end;
    }

private:
    bool v2_;
    // ops_ starts with the version opcode and holds no end opcode; bytes() adds that to a copy.
    QByteArray frame_, ops_;
};

} // namespace tavix::rtf::test

#pragma once
// Small metafiles written record by record, for the tests of the player and of pictures.

#include <QByteArray>
#include <QtEndian>

#include <initializer_list>

namespace tavix::rtf::test {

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
        if (body.size() % 2)
            body.append('\0');
        putU32(records_, quint32(3 + body.size() / 2));
        putU16(records_, function);
        records_ += body;
        return *this;
    }
    Wmf& window(qint16 x, qint16 y, qint16 w, qint16 h) { return record(0x020B, {y, x}).record(0x020C, {h, w}); }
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
        putU32(records_, quint32(8 + 4 * values.size()));
        for (qint32 v : values)
            putU32(records_, quint32(v));
        ++count_;
        return *this;
    }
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
            putU32(e, 20);
            return e;
        }();
        putU32(header, quint32(88 + records_.size() + eof.size()));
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

} // namespace tavix::rtf::test

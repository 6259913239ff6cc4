// The WMF and EMF player: what lands on the image.

#include "metafiles.h"
#include "rtf/metafile.h"
#include "rtf/pict.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

using namespace tavix::rtf;
using test::Emf;
using test::Pict;
using test::Wmf;

namespace {

constexpr quint32 kRed = 0x000000FF; // COLORREF: 0x00BBGGRR
constexpr quint32 kGreen = 0x0000FF00;
constexpr quint32 kBlue = 0x00FF0000;

QColor at(const QImage& image, int x, int y) { return QColor::fromRgba(image.pixel(x, y)); }

bool transparent(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) == 0; }

// A filled rectangle with no outline, in the brush given.
Wmf& filled(Wmf& w, quint32 colour) { return w.nullPen().select(0).solidBrush(colour).select(1); }

// A packed DIB of `pixels` in one row: 24 bits a pixel (BGR), or 32 with alpha (BGRA).
QByteArray dibRow(const QList<QRgb>& pixels, bool alpha)
{
    QByteArray d;
    test::putU32(d, 40);
    test::putU32(d, quint32(pixels.size()));
    test::putU32(d, 1);
    test::putU16(d, 1);
    test::putU16(d, alpha ? 32 : 24);
    for (int i = 0; i < 6; ++i)
        test::putU32(d, 0);
    for (QRgb c : pixels) {
        d.append(char(qBlue(c)));
        d.append(char(qGreen(c)));
        d.append(char(qRed(c)));
        if (alpha)
            d.append(char(qAlpha(c)));
    }
    while (d.size() % 4)
        d.append('\0');
    return d;
}

// The body of a STRETCHBLT (77) or ALPHABLEND (114) record:  a one-row DIB over the device pixels `x`..`x + w`, 0..100.
QByteArray blit(quint32 ropOrBlend, const QByteArray& dib, int pixels, int x, int w)
{
    QByteArray b;
    for (qint32 v : {0, 0, 100, 100})
        test::putU32(b, quint32(v)); // bounds
    for (qint32 v : {x, 0, w, 100})
        test::putU32(b, quint32(v)); // destination
    test::putU32(b, ropOrBlend);
    test::putU32(b, 0);
    test::putU32(b, 0); // source origin
    for (int i = 0; i < 6; ++i)
        test::putU32(b, 0); // source transform
    test::putU32(b, 0x00FFFFFF);
    test::putU32(b, 0); // DIB_RGB_COLORS
    test::putU32(b, 108);
    test::putU32(b, 40);
    test::putU32(b, 148);
    test::putU32(b, quint32(dib.size() - 40));
    test::putU32(b, quint32(pixels));
    test::putU32(b, 1);
    return b + dib;
}

} // namespace

class TestMetafile : public QObject {
    Q_OBJECT
private slots:
    void wmfWindowFillsTheImage_data();
    void wmfWindowFillsTheImage();
    void wmfFreedObjectSlotIsReused();
    void wmfZeroWidthPenDrawsAPixel();
    void wmfWithoutWindowUsesWhatItDraws();
    void wmfPlaceableHeaderGivesTheSize();
    void wmfText();
    void wmfSymbolText_data();
    void wmfSymbolText();
    void emfBlits_data();
    void emfBlits();
    void emfFrameFillsTheImage();
    void emfWorldTransform();
    void emfStockObjects();
    void notAMetafile_data();
    void notAMetafile();
    void truncatedRecordEndsPlayback();
    void pictShapes_data();
    void pictShapes();
    void pictText_data();
    void pictText();
    void pictDamaged_data();
    void pictDamaged();
};

void TestMetafile::wmfWindowFillsTheImage_data()
{
    QTest::addColumn<QByteArray>("wmf");
    QTest::addColumn<QPoint>("inside");
    QTest::addColumn<QPoint>("outside");
    Wmf right;
    filled(right.window(0, 0, 100, 100), kRed).rectangle(50, 0, 100, 100);
    QTest::newRow("the window's right half is the image's right half")
        << right.bytes() << QPoint(75, 50) << QPoint(25, 50);
    Wmf origin;
    filled(origin.window(1000, 2000, 100, 100), kRed).rectangle(1000, 2000, 1050, 2100);
    QTest::newRow("the window origin is the image's corner") << origin.bytes() << QPoint(25, 50) << QPoint(75, 50);
    Wmf flipped;
    filled(flipped.window(0, 100, 100, -100), kRed).rectangle(0, 0, 100, 50);
    QTest::newRow("a negative extent turns the picture over") << flipped.bytes() << QPoint(50, 75) << QPoint(50, 25);
    Wmf anisotropic;
    filled(anisotropic.window(0, 0, 400, 100), kRed).rectangle(0, 0, 200, 100);
    QTest::newRow("each axis scales on its own") << anisotropic.bytes() << QPoint(40, 50) << QPoint(60, 50);
    Wmf scaled;
    filled(scaled.window(0, 0, 50, 50).record(0x0410, {1, 2, 1, 2}), kRed).rectangle(0, 0, 50, 50);
    QTest::newRow("ScaleWindowExt doubles the window") << scaled.bytes() << QPoint(25, 25) << QPoint(75, 75);
}

void TestMetafile::wmfWindowFillsTheImage()
{
    QFETCH(QByteArray, wmf);
    QFETCH(QPoint, inside);
    QFETCH(QPoint, outside);
    const QImage image = renderWmf(wmf, QSize(100, 100));
    QCOMPARE(image.size(), QSize(100, 100));
    QCOMPARE(at(image, inside.x(), inside.y()), QColor(255, 0, 0));
    QVERIFY(transparent(image, outside.x(), outside.y()));
}

void TestMetafile::wmfFreedObjectSlotIsReused()
{
    // Objects take the lowest free slot: after deleting slot 0 the green brush is object 0.
    Wmf w;
    w.window(0, 0, 10, 10).nullPen().select(0).solidBrush(kBlue).remove(0).solidBrush(kGreen);
    w.select(0).rectangle(0, 0, 10, 10);
    const QImage image = renderWmf(w.bytes(), QSize(20, 20));
    QCOMPARE(at(image, 10, 10), QColor(0, 255, 0));
}

void TestMetafile::wmfZeroWidthPenDrawsAPixel()
{
    Wmf w;
    // a line through the middle of pixel row 50
    w.window(0, 0, 1000, 1000).pen(0, kBlue).select(0).line(0, 505, 1000, 505);
    const QImage image = renderWmf(w.bytes(), QSize(100, 100));
    int inked = 0;
    for (int y = 45; y < 55; ++y)
        inked += qAlpha(image.pixel(50, y)) > 0;
    QCOMPARE(inked, 1);
    QCOMPARE(at(image, 50, 50), QColor(0, 0, 255));
}

void TestMetafile::wmfWithoutWindowUsesWhatItDraws()
{
    Wmf w;
    filled(w, kRed).rectangle(100, 100, 200, 200);
    const QImage image = renderWmf(w.bytes(), QSize(50, 50));
    QCOMPARE(at(image, 25, 25), QColor(255, 0, 0));
    QCOMPARE(at(image, 2, 2), QColor(255, 0, 0));
}

void TestMetafile::wmfPlaceableHeaderGivesTheSize()
{
    QByteArray placeable;
    test::putU32(placeable, 0x9AC6CDD7);
    test::putU16(placeable, 0);
    for (qint16 v : {0, 0, 1440, 720})
        test::putU16(placeable, quint16(v));
    test::putU16(placeable, 1440); // units per inch
    test::putU32(placeable, 0);
    test::putU16(placeable, 0);
    QCOMPARE(wmfSize(placeable + Wmf().bytes()), QSizeF(1440, 720));
    QCOMPARE(wmfSize(Wmf().bytes()), QSizeF());
}

void TestMetafile::wmfText()
{
    // TEXTOUT in a font of 50 logical units on a 100-unit window: glyphs fill about half the
    // height above the baseline; nothing is drawn right of the short text.
    QByteArray font;
    for (qint16 v : {-50, 0, 0, 0, 700})
        test::putU16(font, quint16(v));
    font.append("\x00\x00\x00\xcc\x00\x00\x00\x00", 8); // charset 204
    font.append(QByteArray("Arial").leftJustified(32, '\0'));
    const QByteArray text = "\xc0\xc1"; // «АБ» in code page 1251
    QByteArray tail;
    test::putU16(tail, 60); // y
    test::putU16(tail, 0);  // x
    Wmf w;
    w.window(0, 0, 200, 100).record(0x012E, {24}).record(0x0102, {1}).record(0x02FB, {}, font).select(0);
    w.record(0x0521, {2}, text + tail);
    const QImage image = renderWmf(w.bytes(), QSize(200, 100));
    int inked = 0, beyond = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                (x < 90 && y > 10 && y <= 62 ? inked : beyond) += 1;
    QVERIFY2(inked > 200, qPrintable(QString::number(inked)));
    QCOMPARE(beyond, 0);
}

void TestMetafile::wmfSymbolText_data()
{
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<int>("charset");
    // Equation editors draw their operators in the Symbol font: 0xC5 is ⊕, 0xB9 is ≠.
    QTest::newRow("the Symbol font") << QByteArray("Symbol") << 2;
    QTest::newRow("a font declared with the symbol charset") << QByteArray("MT Symbol") << 2;
}

void TestMetafile::wmfSymbolText()
{
    // The signs are drawn with a font that has them, not left out.
    QFETCH(QByteArray, face);
    QFETCH(int, charset);
    QByteArray font;
    for (qint16 v : {-80, 0, 0, 0, 400})
        test::putU16(font, quint16(v));
    font.append(QByteArray("\x00\x00\x00", 3) + char(charset) + QByteArray(4, '\0'));
    font.append(face.leftJustified(32, '\0'));
    QByteArray tail;
    test::putU16(tail, 90); // y
    test::putU16(tail, 10); // x
    Wmf w;
    w.window(0, 0, 200, 100).record(0x012E, {24}).record(0x0102, {1}).record(0x02FB, {}, font).select(0);
    w.record(0x0521, {2}, "\xc5\xb9" + tail);
    const QImage image = renderWmf(w.bytes(), QSize(200, 100));
    int inked = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            inked += qAlpha(image.pixel(x, y)) > 128;
    QVERIFY2(inked > 150, qPrintable(QString::number(inked)));
}

void TestMetafile::emfBlits_data()
{
    QTest::addColumn<QByteArray>("emf");
    QTest::addColumn<QColor>("left"); // the colour at the left half; invalid: transparent
    QTest::addColumn<QColor>("right");
    const QRgb red = qRgb(255, 0, 0), black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    {
        // An icon: a mask (black where the icon is), then its picture (black elsewhere).
        Emf e;
        e.recordBytes(77, blit(0x008800C6, dibRow({black, white}, false), 2, 0, 100));
        e.recordBytes(77, blit(0x00660046, dibRow({red, black}, false), 2, 0, 100));
        QTest::newRow("a mask and its picture draw the picture") << e.bytes() << QColor(255, 0, 0) << QColor();
    }
    {
        Emf e;
        e.recordBytes(77, blit(0x00CC0020, dibRow({red, red}, false), 2, 50, 50));
        QTest::newRow("a copied bitmap lands on its destination") << e.bytes() << QColor() << QColor(255, 0, 0);
    }
    {
        Emf e;
        e.recordBytes(114, blit(0x01FF0000, dibRow({qRgba(0, 0, 0, 0), qRgba(0, 0, 255, 255)}, true), 2, 0, 100));
        QTest::newRow("an alpha blend keeps the bitmap's own transparency")
            << e.bytes() << QColor() << QColor(0, 0, 255);
    }
}

void TestMetafile::emfBlits()
{
    QFETCH(QByteArray, emf);
    QFETCH(QColor, left);
    QFETCH(QColor, right);
    const QImage image = renderEmf(emf, QSize(100, 100));
    const auto check = [&](int x, const QColor& want) {
        if (!want.isValid())
            return qAlpha(image.pixel(x, 50)) == 0;
        return at(image, x, 50) == want;
    };
    QVERIFY2(check(20, left), qPrintable(at(image, 20, 50).name(QColor::HexArgb)));
    QVERIFY2(check(80, right), qPrintable(at(image, 80, 50).name(QColor::HexArgb)));
}

void TestMetafile::emfFrameFillsTheImage()
{
    // Frame 25.4 × 25.4 mm = 100 × 100 device pixels; a rectangle over device pixels 50..100.
    Emf e;
    e.record(39, {1, 0, qint32(kRed), 0}).record(37, {1}).record(37, {qint32(0x80000008)});
    e.record(43, {50, 0, 100, 100});
    const QImage image = renderEmf(e.bytes(), QSize(40, 40));
    QCOMPARE(at(image, 30, 20), QColor(255, 0, 0));
    QVERIFY(transparent(image, 10, 20));
    QCOMPARE(emfSize(e.bytes()), QSizeF(1440, 1440));
}

void TestMetafile::emfWorldTransform()
{
    Emf e;
    const auto f = [](float v) {
        qint32 i;
        memcpy(&i, &v, 4);
        return i;
    };
    // scale by one half, then a rectangle over 0..200: it covers the whole frame
    e.record(35, {f(0.5f), f(0), f(0), f(0.5f), f(0), f(0)});
    e.record(39, {1, 0, qint32(kBlue), 0}).record(37, {1}).record(37, {qint32(0x80000008)});
    e.record(43, {0, 0, 200, 100});
    const QImage image = renderEmf(e.bytes(), QSize(100, 100));
    QCOMPARE(at(image, 90, 25), QColor(0, 0, 255));
    QVERIFY(transparent(image, 50, 75));
}

void TestMetafile::emfStockObjects()
{
    // BLACK_BRUSH and NULL_PEN from the stock: the high bit marks them.
    Emf e;
    e.record(37, {qint32(0x80000004)}).record(37, {qint32(0x80000008)}).record(42, {0, 0, 100, 100});
    const QImage image = renderEmf(e.bytes(), QSize(100, 100));
    QCOMPARE(at(image, 50, 50), QColor(0, 0, 0));
    QVERIFY(transparent(image, 2, 2));
}

void TestMetafile::notAMetafile_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("emf");
    QTest::newRow("empty as WMF") << QByteArray() << false;
    QTest::newRow("empty as EMF") << QByteArray() << true;
    QTest::newRow("PNG bytes as WMF") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\0", 12) << false;
    QTest::newRow("a WMF header that is not 9 words") << QByteArray("\x01\x00\x08\x00\x00\x03", 6) << false;
    QTest::newRow("an EMF without its signature") << QByteArray(100, '\x01') << true;
}

void TestMetafile::notAMetafile()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, emf);
    QVERIFY((emf ? renderEmf(data, QSize(10, 10)) : renderWmf(data, QSize(10, 10))).isNull());
}

void TestMetafile::truncatedRecordEndsPlayback()
{
    // What came before the broken record is drawn; the broken record and all after it are not,
    // and what the picture saved (SaveDC, never restored) leaves the painter balanced.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("saved states")));
    Wmf w;
    filled(w.window(0, 0, 100, 100).record(0x001E, {}).record(0x001E, {}), kRed).rectangle(0, 0, 50, 100);
    QByteArray data = w.bytes();
    data.chop(6); // the end record
    QByteArray broken;
    test::putU32(broken, 1000); // a record claiming 2000 bytes
    test::putU16(broken, 0x041B);
    data += broken;
    const QImage image = renderWmf(data, QSize(100, 100));
    QCOMPARE(at(image, 25, 50), QColor(255, 0, 0));
    QVERIFY(transparent(image, 75, 50));

    QByteArray emf = Emf().record(33, {}).record(37, {qint32(0x80000004)}).record(37, {qint32(0x80000008)}).bytes();
    emf.chop(20);
    test::putU32(emf, 43);
    test::putU32(emf, 4000);
    emf += QByteArray(16, '\0');
    QVERIFY(!renderEmf(emf, QSize(10, 10)).isNull());
}

void TestMetafile::pictShapes_data()
{
    // A picture of 100 × 100 frame units drawn on 200 × 200 pixels: what is at a point inside
    // a shape (in pixels), and that a point outside it stays clear.
    QTest::addColumn<QByteArray>("pict");
    QTest::addColumn<QPoint>("inside");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QPoint>("outside");
    const QColor black(0, 0, 0);
    QTest::newRow("version 1: a painted rectangle")
        << Pict(1, 0, 0, 100, 100).rect(0x31, 0, 0, 50, 50).bytes() << QPoint(50, 50) << black << QPoint(150, 150);
    QTest::newRow("version 2: a painted rectangle in its RGB colour")
        << Pict(2, 0, 0, 100, 100).rgbFore(255, 0, 0).rect(0x31, 50, 50, 100, 100).bytes() << QPoint(150, 150)
        << QColor(255, 0, 0) << QPoint(50, 50);
    QTest::newRow("a framed rectangle is its border drawn with the pen")
        << Pict(2, 0, 0, 100, 100).penSize(4, 4).rect(0x30, 10, 10, 90, 90).bytes() << QPoint(24, 100) << black
        << QPoint(100, 100);
    QTest::newRow("a painted oval leaves its box's corners")
        << Pict(2, 0, 0, 100, 100).rect(0x51, 0, 0, 100, 100).bytes() << QPoint(100, 100) << black << QPoint(8, 8);
    QTest::newRow("a painted polygon")
        << Pict(2, 0, 0, 100, 100).polygon(0x71, {QPoint(0, 0), QPoint(100, 0), QPoint(0, 100)}).bytes()
        << QPoint(40, 40) << black << QPoint(160, 160);
    QTest::newRow("a fraction bar: a line with a pen 3 units tall")
        << Pict(2, 0, 0, 100, 100).penSize(3, 1).line(50, 10, 50, 90).bytes() << QPoint(100, 102) << black
        << QPoint(100, 120);
    QTest::newRow("a framed polygon is its lines, not its inside")
        << Pict(1, 0, 0, 100, 100)
               .polygon(0x70, {QPoint(10, 10), QPoint(90, 10), QPoint(90, 90), QPoint(10, 10)})
               .bytes()
        << QPoint(100, 21) << black << QPoint(160, 100);
    const QByteArray left("\xFF\x00\x00\x00\x00\x00\x00\x00", 8);
    QTest::newRow("a PackBits bitmap: its set bits black, the rest white when copied")
        << Pict(2, 0, 0, 100, 100).bitmap(QList<QByteArray>(4, left), 0, 0, 100, 100).bytes() << QPoint(10, 100)
        << black << QPoint(-1, -1);
    QTest::newRow("direct 32-bit pixels packed by component: red, then blue")
        << Pict(2, 0, 0, 100, 100)
               .op(0x9A, QByteArray("\0\0\0\xff", 4) +
                             Pict::words({qint16(0x8008),
                                          0,
                                          0,
                                          1,
                                          2,
                                          0,
                                          4,
                                          0,
                                          0,
                                          0x48,
                                          0,
                                          0x48,
                                          0,
                                          16,
                                          32,
                                          3,
                                          8,
                                          0,
                                          0,
                                          0,
                                          0,
                                          0,
                                          0,
                                          0,
                                          0,
                                          1,
                                          2,
                                          0,
                                          0,
                                          100,
                                          50,
                                          0}) +
                             QByteArray("\x07\x05\xff\x00\x00\x00\x00\xff", 8))
               .bytes()
        << QPoint(8, 100) << QColor(255, 0, 0) << QPoint(150, 100);
    QTest::newRow("an unpacked bitmap drawn in srcOr leaves its clear bits clear")
        << Pict(1, 0, 0, 100, 100).bitmap({QByteArray("\xF0", 1), QByteArray("\xF0", 1)}, 0, 0, 100, 100, 1).bytes()
        << QPoint(40, 100) << black << QPoint(160, 100);
}

void TestMetafile::pictShapes()
{
    QFETCH(QByteArray, pict);
    QFETCH(QPoint, inside);
    QFETCH(QColor, colour);
    QFETCH(QPoint, outside);
    const QImage image = renderPict(pict, QSize(200, 200));
    QVERIFY(!image.isNull());
    QCOMPARE(at(image, inside.x(), inside.y()), colour);
    if (outside.x() >= 0)
        QVERIFY(transparent(image, outside.x(), outside.y()));
    else // copied white stays white, not clear
        QCOMPARE(at(image, 150, 100), QColor(255, 255, 255));
    QCOMPARE(pictSize(pict), QSizeF(2000, 2000));
}

void TestMetafile::pictText_data()
{
    // Equation editors write each run at its place: the font by name, its size, its face.
    QTest::addColumn<QByteArray>("pict");
    QTest::addColumn<QRect>("ink"); // pixels where the glyphs are; none outside
    QTest::newRow("version 2: a named font, long text then text moved right") << Pict(2, 0, 0, 100, 200)
                                                                                     .fontName(3, "Times New Roman")
                                                                                     .font(3)
                                                                                     .size(40)
                                                                                     .face(2)
                                                                                     .longText(60, 10, "x")
                                                                                     .dhText(40, "y")
                                                                                     .bytes()
                                                                              << QRect(0, 30, 200, 130);
    QTest::newRow("the Symbol font: its codes are Unicode signs (\xB1 is ±)")
        << Pict(2, 0, 0, 100, 200).fontName(23, "Symbol").font(23).size(50).longText(70, 20, "\xB1").bytes()
        << QRect(20, 20, 100, 135);
    QTest::newRow("version 1: a classic font number")
        << Pict(1, 0, 0, 100, 200).font(20).size(40).longText(60, 10, "Ab").bytes() << QRect(0, 40, 160, 90);
}

void TestMetafile::pictText()
{
    QFETCH(QByteArray, pict);
    QFETCH(QRect, ink);
    const QImage image = renderPict(pict, QSize(400, 200));
    int inked = 0, beyond = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                (ink.contains(x, y) ? inked : beyond) += 1;
    QVERIFY2(inked > 200, qPrintable(QString::number(inked)));
    QCOMPARE(beyond, 0);
}

void TestMetafile::pictDamaged_data()
{
    // Damaged pictures: no picture at all, or what came before the damage and nothing after it,
    // in bounded time.
    QTest::addColumn<QByteArray>("pict");
    QTest::addColumn<bool>("drawn"); // the red rectangle before the damage
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("no version opcode") << QByteArray(40, '\x01') << false;
    QTest::newRow("an empty frame") << Pict(2, 0, 0, 0, 100).bytes() << false;
    const Pict red = Pict(2, 0, 0, 100, 100).rgbFore(255, 0, 0).rect(0x31, 0, 0, 100, 50);
    QTest::newRow("cut in an opcode's data") << Pict(red).rect(0x31, 0, 50, 100, 100).bytes().chopped(4) << true;
    QTest::newRow("a polygon claiming more than there is")
        << Pict(red).op(0x71, Pict::words({30000, 0, 0, 100, 100})).bytes() << true;
    QTest::newRow("text claiming more than there is")
        << Pict(red).op(0x28, QByteArray("\0\0\0\0\xff", 5)).bytes() << true;
    QTest::newRow("a bitmap claiming more rows than its data")
        << Pict(red).op(0x98, Pict::words({8, 0, 0, 20000, 64, 0, 0, 100, 100, 0, 0, 100, 100, 0})).bytes() << true;
    QTest::newRow("a pixel map of 16-bit colour-table pixels, which no colour table holds")
        << Pict(red)
               .op(0x98, Pict::words({qint16(0x8008),
                                      0,
                                      0,
                                      1,
                                      4,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0x48,
                                      0,
                                      0x48,
                                      0,
                                      0,
                                      16,
                                      1,
                                      16,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      1,
                                      4,
                                      0,
                                      0,
                                      100,
                                      100,
                                      0}) +
                             QByteArray("	ÿÿÿÿÿÿÿÿ", 10))
               .rect(0x31, 0, 50, 100, 100)
               .bytes()
        << true;
    QTest::newRow("a long comment past the end")
        << Pict(red).op(0xA1, Pict::words({100, 30000})).rect(0x31, 0, 50, 100, 100).bytes() << true;
    QTest::newRow("a reserved opcode with a 32-bit length past the end")
        << Pict(red).op(0x8200, Pict::words({0x7FFF, 0x7FFF})).bytes() << true;
    {
        Pict many(1, 0, 0, 30000, 30000);
        many.rect(0x31, 0, 0, 30000, 30000);
        QByteArray data = many.bytes();
        data.chop(1);
        data += QByteArray(60000, '\x39') + '\xff'; // paintSameRect, over and over
        QTest::newRow("sixty thousand fills of the whole picture") << data << false;
    }
}

void TestMetafile::pictDamaged()
{
    QFETCH(QByteArray, pict);
    QFETCH(bool, drawn);
    QElapsedTimer timer;
    timer.start();
    const QImage image = renderPict(pict, QSize(2000, 2000));
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    if (!drawn)
        return;
    QCOMPARE(at(image, 500, 1000), QColor(255, 0, 0));
    QVERIFY(transparent(image, 1500, 1000));
}

QTEST_MAIN(TestMetafile)
#include "tst_metafile.moc"

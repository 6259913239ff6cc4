/*
 * Turns the bytes of one picture from an RTF document into an image, its size in twips and a flag
 * for failure. decodePicture runs the steps in order: bitmaps are decoded first, since their pixel
 * size can decide the size on the page, while metafiles are drawn only once that size is known.
 * Whatever yields no image becomes a grey frame. Cropping then trims image and size together, and
 * what is left is charged to the caller's pixel budget, which successive calls can share.
 */
#include "rtf/picture.h"

#include "rtf/metafile.h"
#include "rtf/pict.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <cmath>
#include <limits>
#include <QtEndian>

namespace tavix::rtf {

namespace {

// 22 inches at 1440 twips an inch.
constexpr double kMaxTwipsSide = 31680;
// Bounds each side of a drawn metafile; kMaxPixels bounds the area of one picture, however large
// the budget.
constexpr int kMaxPixelsSide = 4000;
constexpr qint64 kMaxPixels = 12'000'000;

// Neither reader checks bounds: the caller must know that the bytes at `at` exist.
quint32 le32(QByteArrayView d, qsizetype at) { return qFromLittleEndian<quint32>(d.data() + at); }
quint16 le16(QByteArrayView d, qsizetype at) { return qFromLittleEndian<quint16>(d.data() + at); }

QImage readImage(QByteArrayView bytes, const char* format, qint64 maxPixels)
{
    // The buffer only points at this array, so it has to outlive the read.
    QByteArray copy = bytes.toByteArray();
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Asked before any pixels are decoded, so an oversized picture is turned away early.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > 20000 || size.height() > 20000)
        return {};
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > maxPixels) {
        // JPEG reads smaller at little cost; the other formats would be read whole first.
        if (reader.format() != "jpeg" || maxPixels < 1)
            return {};
        // The root, because both sides shrink: 8000 x 6000 under a limit of 12 million gives 0.25,
        // so 0.5 a side and 4000 x 3000.
        const double scale = std::sqrt(double(maxPixels) / double(pixels));
        reader.setScaledSize(QSize(qMax(1, int(size.width() * scale)), qMax(1, int(size.height() * scale))));
    }
    return reader.read();
}

// A picture that cannot be read keeps its place as a light grey frame.
QImage frame(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QColor(0xB0, 0xB0, 0xB0));
    // The outline falls one pixel beyond the rectangle's width and height, hence the -1 to keep it
    // inside the image.
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return image;
}

// A device-dependent bitmap (\wbitmap): rows of `bytesPerLine` bytes, top row first.
QImage imageFromDdb(const PictureData& d, qint64 maxPixels)
{
    const int w = d.picw, h = d.pich;
    if (w <= 0 || h <= 0 || w > 20000 || h > 20000 || qint64(w) * h > maxPixels)
        return {};
    const int bpp = d.bitsPerPixel;
    // Bits rounded up to whole bytes. Without a given line length, rows are padded to an even
    // count: 3 pixels of 24 bits take 9 bytes, stored as 10.
    const qint64 minLine = (qint64(w) * bpp + 7) / 8;
    const qint64 line = d.bytesPerLine > 0 ? d.bytesPerLine : (minLine + 1) / 2 * 2;
    if (line < minLine || line * h > d.bytes.size())
        return {};
    QImage image;
    if (bpp == 1) {
        image = QImage(w, h, QImage::Format_Mono);
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    } else if (bpp == 24 || bpp == 32) {
        image = QImage(w, h, QImage::Format_RGB32);
    } else {
        return {};
    }
    if (image.isNull())
        return {};
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const uchar*>(d.bytes.constData() + line * y);
        if (bpp == 1) {
            // Only the bytes holding pixels are copied, since source and image rows may be padded
            // differently.
            memcpy(image.scanLine(y), src, size_t(minLine));
        } else {
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            // Bytes come as blue, green, red; at 32 bits the fourth is skipped.
            const int step = bpp / 8;
            for (int x = 0; x < w; ++x)
                out[x] = qRgb(src[x * step + 2], src[x * step + 1], src[x * step]);
        }
    }
    return image;
}

// \piccrop*: twips of the unscaled picture cut from each side (negative ones add no margin here).
void crop(detail::Picture& picture, const PictureData& d)
{
    const int l = qMax(0, d.cropl), r = qMax(0, d.cropr), t = qMax(0, d.cropt), b = qMax(0, d.cropb);
    if (l + r + t + b == 0)
        return;
    const double sx = d.scalex > 0 ? d.scalex / 100.0 : 1, sy = d.scaley > 0 ? d.scaley / 100.0 : 1;
    // Crops are in unscaled twips, so they are scaled before being taken off: 720 at 50 percent
    // removes 360. With a full width of 2880 and 400 pixels, that drops 50 pixels.
    const QSizeF full = picture.size; // scaled
    const double keepW = full.width() - (l + r) * sx, keepH = full.height() - (t + b) * sy;
    if (keepW < 1 || keepH < 1)
        return; // nothing would be left: shown whole
    if (!picture.image.isNull()) {
        const QSize px = picture.image.size();
        const QRect kept(qRound(px.width() * l * sx / full.width()), qRound(px.height() * t * sy / full.height()),
                         qMax(1, qRound(px.width() * keepW / full.width())),
                         qMax(1, qRound(px.height() * keepH / full.height())));
        picture.image = picture.image.copy(kept);
    }
    picture.size = QSizeF(keepW, keepH);
}

} // namespace

// Puts the 14-byte file header before the bitmap so that the BMP reader accepts it. A negative
// `maxPixels` leaves only the limit set by the length of the data.
QImage imageFromDib(QByteArrayView dib, qint64 maxPixels)
{
    if (dib.size() < 12)
        return {};
    const quint32 headerSize = le32(dib, 0);
    qint64 palette = 0;
    if (headerSize == 12) {
        const int bits = le16(dib, 10);
        // The 12-byte header is followed by three-byte colours, 768 bytes at 8 bits a pixel.
        if (bits <= 8)
            palette = qint64(3) << bits;
        if (qint64(le16(dib, 4)) * le16(dib, 6) > (maxPixels < 0 ? 8 * dib.size() : maxPixels))
            return {};
    } else if (headerSize >= 40 && dib.size() >= 40) {
        const int width = int(le32(dib, 4));
        const int height = int(le32(dib, 8));
        if (width <= 0 || width > 20000 || height == 0 || height > 20000 || height < -20000)
            return {};
        const int bits = le16(dib, 14);
        const quint32 compression = le32(dib, 16);
        // The reader makes the whole image before it reads the bits: no more than they can fill.
        const bool runLength = compression == 1 || compression == 2;
        // A run of two bytes covers up to 255 pixels, hence about 128 a byte; otherwise each pixel
        // needs its full bits.
        const qint64 canHold = runLength ? 128 * dib.size() : 8 * dib.size() / qMax(1, bits);
        // A negative height marks rows stored top first, so only its magnitude counts.
        if (qint64(width) * std::abs(height) > (maxPixels < 0 ? canHold : qMin(maxPixels, canHold)))
            return {};
        const quint32 used = le32(dib, 32);
        // Four bytes a colour; a count of zero means the full table, 64 bytes at 4 bits.
        if (bits <= 8)
            palette = 4 * qint64(used ? qMin<quint32>(used, 256) : (1u << bits));
        // Colour masks follow a 40-byte header separately; larger headers count them in their own
        // size.
        if (headerSize == 40 && (compression == 3 || compression == 6))
            palette += compression == 3 ? 12 : 16;
    } else {
        return {};
    }
    // Where the pixels start in the assembled file: 14 + 40 + 64 = 118 for a plain 16-colour
    // bitmap.
    const qint64 offset = 14 + qint64(headerSize) + palette;
    if (offset - 14 > dib.size())
        return {};
    QByteArray file;
    file.reserve(dib.size() + 14);
    file.append("BM", 2);
    char word[4];
    qToLittleEndian<quint32>(quint32(dib.size() + 14), word);
    file.append(word, 4);
    qToLittleEndian<quint32>(0, word);
    file.append(word, 4);
    qToLittleEndian<quint32>(quint32(offset), word);
    file.append(word, 4);
    file.append(dib.data(), dib.size());
    return readImage(file, "BMP", std::numeric_limits<qint64>::max()); // its size is checked above
}

// Width and height are settled separately, so one may come from the document's goal and the other
// from a fallback.
QSizeF pictureSize(const PictureData& d, QSize natural)
{
    const bool metafile = d.format == PictureFormat::Wmf || d.format == PictureFormat::Emf;
    QSizeF own;
    if (d.format == PictureFormat::Wmf)
        own = wmfSize(d.bytes);
    else if (d.format == PictureFormat::Emf)
        own = emfSize(d.bytes);
    else if (d.format == PictureFormat::Pict)
        own = pictSize(d.bytes);
    // The first positive source wins. Metafile `pic` values are hundredths of a millimetre (2540
    // gives 1440 twips), others pixels at 15 twips each; with nothing known, one inch.
    const auto side = [&](int goal, int pic, double ownTwips, int naturalPx, int scale) {
        double t;
        if (goal > 0)
            t = goal;
        else if (metafile && pic > 0)
            t = pic * 1440.0 / 2540.0;
        else if (ownTwips > 0)
            t = ownTwips;
        else if (naturalPx > 0)
            t = naturalPx * 15.0;
        else if (pic > 0)
            t = pic * 15.0;
        else
            t = 1440;
        if (scale > 0)
            t = t * scale / 100.0;
        // The lower bound also keeps crop from dividing by zero.
        return qBound(1.0, t, kMaxTwipsSide);
    };
    return {side(d.goalw, d.picw, own.width(), natural.width(), d.scalex),
            side(d.goalh, d.pich, own.height(), natural.height(), d.scaley)};
}

// `size` made no larger than `maxPixels`, keeping its shape; empty when not a pixel is left.
QSize within(QSize size, qint64 maxPixels)
{
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels <= maxPixels)
        return size;
    if (maxPixels < 1)
        return {};
    // 4000 x 4000 under 12 million scales by about 0.866 to 3464 x 3464.
    const double scale = std::sqrt(double(maxPixels) / double(pixels));
    return QSize(qMax(1, int(size.width() * scale)), qMax(1, int(size.height() * scale)));
}

detail::Picture decodePicture(const PictureData& d, double pixelsPerTwip, qint64* budget)
{
    detail::Picture picture;
    // Without a budget, only the limit for a single picture applies.
    const qint64 left = qMin(budget ? *budget : kMaxPixels, kMaxPixels);
    QImage image;
    switch (d.format) {
    case PictureFormat::Png: image = readImage(d.bytes, "PNG", left); break;
    case PictureFormat::Jpeg: image = readImage(d.bytes, "JPEG", left); break;
    case PictureFormat::Dib: image = imageFromDib(d.bytes, left); break;
    case PictureFormat::Ddb: image = imageFromDdb(d, left); break;
    case PictureFormat::Unknown: image = readImage(d.bytes, nullptr, left); break;
    case PictureFormat::Wmf:
    case PictureFormat::Emf:
    case PictureFormat::Pict: break;
    }
    // Has to follow the bitmap decoding, whose image gives the natural size, and precede the
    // metafile drawing, which needs the result.
    picture.size = pictureSize(d, image.size());
    const QSize onPage(qMax(1, qRound(picture.size.width() * pixelsPerTwip)),
                       qMax(1, qRound(picture.size.height() * pixelsPerTwip)));
    if (d.format == PictureFormat::Wmf || d.format == PictureFormat::Emf || d.format == PictureFormat::Pict) {
        // Each side is capped first, then the area.
        QSize target = within(onPage.boundedTo(QSize(kMaxPixelsSide, kMaxPixelsSide)), left);
        if (!target.isEmpty() && d.format == PictureFormat::Wmf)
            image = renderWmf(d.bytes, target);
        else if (!target.isEmpty() && d.format == PictureFormat::Emf)
            image = renderEmf(d.bytes, target);
        else if (!target.isEmpty())
            image = renderPict(d.bytes, target);
    }
    // Recorded before the frame replaces the missing image. The frame is at least one pixel, even
    // when `within` returns an empty size.
    picture.failed = image.isNull();
    if (picture.failed)
        image =
            frame(within(onPage.boundedTo(QSize(2000, 2000)), qMin<qint64>(left, 4'000'000)).expandedTo(QSize(1, 1)));
    picture.image = std::move(image);
    crop(picture, d);
    // Charged after cropping, so only the pixels kept count; frames are charged too.
    if (budget)
        *budget -= qint64(picture.image.width()) * picture.image.height();
    return picture;
}

} // namespace tavix::rtf

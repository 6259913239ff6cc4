#pragma once
// The pictures of \pict groups: PNG, JPEG, device-independent and device-dependent bitmaps,
// Windows metafiles, enhanced metafiles and QuickDraw pictures, decoded into an image at the size they take on the
// page.

#include "rtf/model.h"

#include <QByteArray>

namespace tavix::rtf {

enum class PictureFormat { Unknown, Png, Jpeg, Emf, Wmf, Dib, Ddb, Pict };

struct PictureData {
    PictureFormat format = PictureFormat::Unknown;
    QByteArray bytes;
    int picw = 0, pich = 0;                         // \picw \pich: pixels, or for metafiles hundredths of a millimetre
    int goalw = 0, goalh = 0;                       // \picwgoal \pichgoal: twips
    int scalex = 100, scaley = 100;                 // \picscalex \picscaley: percent
    int bitsPerPixel = 1;                           // \picbpp (device-dependent bitmaps)
    int bytesPerLine = 0;                           // \picwbpl (device-dependent bitmaps)
    int cropl = 0, cropr = 0, cropt = 0, cropb = 0; // \piccrop*: twips cut from each side
};

// The size the picture takes on the page, in twips, from the goal size and the scale, or from the
// picture's own size where no goal is given. Always within 1 .. 31680 twips (22 inches) a side.
QSizeF pictureSize(const PictureData& data, QSize naturalPixels);

// The pixels all the pictures of a document may take: a base and so many for each byte of the
// RTF, so that what the pictures cost grows with the size of the file, not with the sizes its
// pictures claim (a document read at a larger scale may take up to four times as many).
inline constexpr qint64 kPixelBudgetBase = 4'000'000;
inline constexpr qint64 kPixelBudgetPerByte = 16;

// Decodes the picture; metafiles and QuickDraw pictures are drawn at `pixelsPerTwip` (1/15 on a 96 dpi screen). A
// picture that is no picture of its kind is a light grey frame, marked failed; the size is set
// all the same. The picture's pixels are taken from `budget`: past it metafiles are drawn
// smaller (and shown scaled), JPEG photographs read smaller, and other bitmaps not read.
detail::Picture decodePicture(const PictureData& data, double pixelsPerTwip, qint64* budget);

// A packed device-independent bitmap (a BITMAPINFO and the bits) as an image; null if corrupt or
// larger than `maxPixels` (by default what its data can hold: all of it for plain bits, 128
// pixels a byte for run-length encoded ones).
QImage imageFromDib(QByteArrayView dib, qint64 maxPixels = -1);

} // namespace tavix::rtf

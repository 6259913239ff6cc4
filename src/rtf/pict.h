#pragma once
// A player of QuickDraw pictures (PICT, version 1 and 2) over QPainter: what Macintosh word
// processors and equation editors put into \macpict groups. It covers text (fonts, sizes, faces,
// the Symbol font mapped to Unicode), lines, rectangles, rounded rectangles, ovals, arcs,
// polygons, regions, patterns and colours, and bitmaps and pixel maps (plain, PackBits-packed,
// indexed and direct). Opcodes it does not know are passed over by their size; one that runs past
// the data ends the playback.

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QSizeF>

namespace tavix::rtf {

// Draws the picture (with or without the 512-byte header of a PICT file) into a transparent
// image of `size` pixels, its frame filling the image. Null when the data is no picture.
QImage renderPict(QByteArrayView data, QSize size);

// The size of the picture's frame in twips (72 frame units an inch); empty when there is none.
QSizeF pictSize(QByteArrayView data);

} // namespace tavix::rtf

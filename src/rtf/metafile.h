#pragma once
// A small player of Windows metafiles (WMF) and enhanced metafiles (EMF) over QPainter. It covers
// what equation editors and word processors put into documents: window and viewport origins and
// extents, pens, brushes and fonts, lines, polylines, polygons, rectangles, ellipses, arcs, paths,
// text (Symbol-font text mapped to Unicode) and device-independent bitmaps. Records it does not
// know are passed over; a record that runs past the data ends the playback. The player is in
// metafileplayer.h, the records of each format are read in wmf.cpp and emf.cpp.

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QStringList>

namespace tavix::rtf {

// Draws the WMF (with or without the placeable header) into a transparent image of `size` pixels.
// Null when the data is no metafile or the size is empty.
QImage renderWmf(QByteArrayView data, QSize size);

// Draws the EMF into a transparent image of `size` pixels. Null when the data is no EMF.
QImage renderEmf(QByteArrayView data, QSize size);

// The size a metafile gives itself, in twips: the placeable header of a WMF, the frame of an EMF.
// Empty when the data says nothing of it.
QSizeF wmfSize(QByteArrayView data);
QSizeF emfSize(QByteArrayView data);

// Faces with the Greek letters and mathematical signs of equation pictures, those Word documents
// name first; Qt takes the first the machine has and falls back from it glyph by glyph. Text of
// the Symbol font, mapped to Unicode, is drawn in them.
const QStringList& unicodeFaces();

} // namespace tavix::rtf

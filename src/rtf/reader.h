#pragma once
// The RTF reader: the bytes of an RTF file in, a QTextDocument out. It never fails: a truncated or
// malformed file gives what could be read of it. Headers, footers, footnotes and the other
// destinations that are not the body's text are not shown.

#include <QByteArrayView>
#include <QString>
#include <QTextDocument>

#include <memory>

namespace tavix::rtf {

struct PageInfo {
    double textWidth = 0;   // the width between the page margins, in layout pixels (96 per inch, scaled)
    int pictures = 0;       // pictures in the document
    int failedPictures = 0; // of them, those whose data could not be read or drawn (shown as frames)
};

// Fills `document` (cleared first) with the document the RTF data holds. Undo is switched off.
// `scale` enlarges all of it, text, lengths and pictures (drawn at that resolution): the window's
// factor times the reader's zoom; 1 is 96 layout pixels an inch.
void read(QByteArrayView rtf, QTextDocument& document, PageInfo* page = nullptr, double scale = 1);

// The same into a new document.
std::unique_ptr<QTextDocument> readDocument(QByteArrayView rtf, PageInfo* page = nullptr, double scale = 1);

// The scales a document is read at, and what a zoom step multiplies it by.
inline constexpr double kMinScale = 0.25;
inline constexpr double kMaxScale = 8;

// Layout pixels (96 per inch) per twip.
inline constexpr double kPixelsPerTwip = 96.0 / 1440.0;

} // namespace tavix::rtf

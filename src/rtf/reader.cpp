/*
 * Turns RTF bytes into a filled QTextDocument: detail::parse makes a model of the data and
 * detail::build writes that model into the document, both at the same bounded scale. PageInfo,
 * when asked for, is filled from the model afterwards.
 */
#include "rtf/reader.h"

#include "rtf/parser.h"

#include <algorithm>
#include <cmath>

namespace tavix::rtf {

void read(QByteArrayView rtf, QTextDocument& document, PageInfo* page, double scale)
{
    // Infinity and NaN become 1 first, since NaN has no place in an ordered range.
    scale = qBound(kMinScale, std::isfinite(scale) ? scale : 1.0, kMaxScale);
    document.clear();
    // Bytes before the "{\rtf" that starts the file (a stray byte, a byte-order mark) are dropped.
    const qsizetype start = rtf.first(qMin<qsizetype>(rtf.size(), 1024)).indexOf(QByteArrayView("{\\rtf"));
    if (start > 0)
        rtf = rtf.sliced(start);
    const detail::Document model = detail::parse(rtf, scale);
    detail::build(model, document, scale);
    if (page) {
        // Margins that leave less than 1440 twips, or a negative width, still give one inch: 96
        // pixels at scale 1.
        page->textWidth = qMax(1440, model.paperWidth - model.margLeft - model.margRight) * kPixelsPerTwip * scale;
        page->pictures = int(model.pictures.size());
        page->failedPictures = int(std::count_if(model.pictures.begin(), model.pictures.end(),
                                                 [](const detail::Picture& p) { return p.failed; }));
    }
}

std::unique_ptr<QTextDocument> readDocument(QByteArrayView rtf, PageInfo* page, double scale)
{
    auto document = std::make_unique<QTextDocument>();
    read(rtf, *document, page, scale);
    return document;
}

} // namespace tavix::rtf

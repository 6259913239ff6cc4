#pragma once
// RTF bytes into the document model (model.h), and the model into a QTextDocument.

#include "rtf/model.h"

#include <QByteArrayView>

class QTextDocument;

namespace tavix::rtf::detail {

// Pictures are drawn at `scale` times 96 pixels an inch, and the document built at that scale.
Document parse(QByteArrayView rtf, double scale = 1);

void build(const Document& model, QTextDocument& document, double scale = 1);

} // namespace tavix::rtf::detail

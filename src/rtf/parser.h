#pragma once
// RTF bytes into the document model (model.h), and the model into a QTextDocument.

#include "rtf/model.h"

#include <QByteArrayView>

class QTextDocument;

namespace tavix::rtf::detail {

Document parse(QByteArrayView rtf);

void build(const Document& model, QTextDocument& document);

} // namespace tavix::rtf::detail

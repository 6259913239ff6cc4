#pragma once
// The reader against another program's text of the same files: word recall and pictures not drawn.

#include <QString>
#include <QTextStream>

namespace tavix::rtf2png {

// Prints a line for each RTF file of `dir` and a total; the reference text of NAME.rtf is
// `textDir`/NAME.txt, made by LibreOffice into a temporary folder when `textDir` is empty.
// Returns 0, or 1 when the folder or LibreOffice cannot be used.
int recall(const QString& dir, const QString& textDir, QTextStream& out, QTextStream& err);

} // namespace tavix::rtf2png

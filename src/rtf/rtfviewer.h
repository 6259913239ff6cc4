#pragma once
// The read-only viewer of study documents: shows one RTF file at a time, replacing what it
// showed. A missing file, or no name at all, leaves one line saying which document was not found.

#include <QTextBrowser>

namespace tavix::rtf {

class RtfViewer : public QTextBrowser {
    Q_OBJECT
public:
    explicit RtfViewer(QWidget* parent = nullptr);

    // Shows the RTF file at `path`. False when the file cannot be read: the viewer then shows
    // only the line "Документ не найден: " and the name.
    bool showFile(const QString& path);

    // The path last given to showFile.
    QString shownPath() const { return path_; }

    static QString notFoundText(const QString& path);

private:
    QString path_;
};

} // namespace tavix::rtf

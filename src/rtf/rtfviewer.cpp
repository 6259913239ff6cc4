#include "rtf/rtfviewer.h"

#include "rtf/reader.h"

#include <QFile>
#include <QFileInfo>
#include <QScrollBar>

namespace tavix::rtf {

RtfViewer::RtfViewer(QWidget* parent) : QTextBrowser(parent)
{
    setReadOnly(true);
    setOpenLinks(false);
    setUndoRedoEnabled(false);
    setObjectName(QStringLiteral("RTB1"));
}

QString RtfViewer::notFoundText(const QString& path)
{
    const QString name = path.trimmed().isEmpty() ? QStringLiteral("(имя не задано)") : path;
    return QStringLiteral("Документ не найден: ") + name;
}

bool RtfViewer::showFile(const QString& path)
{
    path_ = path;
    QFile file(path);
    const bool readable = !path.trimmed().isEmpty() && QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
    auto* document = new QTextDocument(this);
    if (readable) {
        const QByteArray data = file.readAll();
        read(data, *document);
    } else {
        document->setPlainText(notFoundText(path));
    }
    // The previous document is a child of the viewer: setDocument deletes it.
    setDocument(document);
    verticalScrollBar()->setValue(0);
    return readable;
}

} // namespace tavix::rtf

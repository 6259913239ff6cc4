/*
 * Shows one RTF file, or a line naming the document not found, and builds the whole document anew
 * when the zoom changes. showFile keeps the bytes it read, so render can lay them out again at
 * factor times zoom without going back to the disk. Wheel and keys both end in setZoom, which
 * bounds the value, renders and then emits zoomChanged.
 */
#include "rtf/rtfviewer.h"

#include "rtf/reader.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace tavix::rtf {

double steppedZoom(double zoom, int steps)
{
    if (!std::isfinite(zoom) || zoom <= 0)
        zoom = 1;
    // Bounding the steps keeps pow finite. From 1, two steps give 1.21, and one step back gives
    // 1.1.
    const double next = zoom * std::pow(1.1, qBound(-100, steps, 100));
    // Steps from 1 come back to 1: rounded to hundredths.
    return qBound(kMinZoom, std::round(next * 100) / 100, kMaxZoom);
}

RtfViewer::RtfViewer(QWidget* parent, double factor)
    : QTextBrowser(parent), factor_(std::isfinite(factor) && factor > 0 ? factor : 1)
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
    // Set for an unreadable file too, so that a zoom also redraws the not-found line.
    shown_ = true;
    QFile file(path);
    readable_ = !path.trimmed().isEmpty() && QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
    data_ = readable_ ? file.readAll() : QByteArray();
    render();
    verticalScrollBar()->setValue(0);
    return readable_;
}

void RtfViewer::render()
{
    auto* document = new QTextDocument(this);
    if (readable_) {
        read(data_, *document, nullptr, documentScale());
    } else {
        QFont font = document->defaultFont();
        font.setPointSizeF(12 * documentScale());
        document->setDefaultFont(font);
        document->setPlainText(notFoundText(path_));
    }
    // The previous document is a child of the viewer: setDocument deletes it.
    setDocument(document);
}

void RtfViewer::setZoom(double zoom)
{
    zoom = qBound(kMinZoom, std::isfinite(zoom) ? zoom : 1.0, kMaxZoom);
    // A step at a limit ends here: from 3 it asks for 3.3, is bounded to 3, and neither renders
    // nor emits.
    if (zoom == zoom_)
        return;
    QScrollBar* bar = verticalScrollBar();
    // The place is kept as a fraction, because the scroll range changes with the zoom: 300 of 1200
    // is 0.25 and becomes 450 of 1800.
    const double at = bar->maximum() > 0 ? double(bar->value()) / bar->maximum() : 0;
    zoom_ = zoom;
    if (shown_) {
        render();
        bar->setValue(qRound(at * bar->maximum()));
    }
    emit zoomChanged(zoom_);
}

void RtfViewer::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QTextBrowser::wheelEvent(event);
        return;
    }
    // The viewer's own zoom, not Qt's, which enlarges the fonts and leaves the pictures.
    const int delta = event->angleDelta().y();
    // A purely horizontal wheel movement has a delta of 0 and changes nothing; otherwise an event
    // is one step, whatever its delta.
    if (delta != 0)
        setZoom(steppedZoom(zoom_, delta > 0 ? 1 : -1));
    event->accept();
}

void RtfViewer::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        switch (event->key()) {
        // Equal and Underscore share their keys with plus and minus on common layouts, so Shift
        // makes no difference.
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            setZoom(steppedZoom(zoom_, 1));
            event->accept();
            return;
        case Qt::Key_Minus:
        case Qt::Key_Underscore:
            setZoom(steppedZoom(zoom_, -1));
            event->accept();
            return;
        case Qt::Key_0:
            setZoom(1);
            event->accept();
            return;
        default: break;
        }
    }
    QTextBrowser::keyPressEvent(event);
}

} // namespace tavix::rtf

#pragma once
// The read-only viewer of study documents: shows one RTF file at a time, replacing what it
// showed. A missing file, or no name at all, leaves one line saying which document was not found.
//
// The document is read at the window's factor (the factor its twips and fonts are drawn at, so
// that the text grows with the window) times the student's zoom: Ctrl+wheel, Ctrl + and Ctrl −
// change the zoom, Ctrl 0 puts it back. The zoom stays for every document the viewer shows; its
// owner keeps it further (zoomChanged, setZoom).

#include <QByteArray>
#include <QTextBrowser>

namespace tavix::rtf {

// The zoom `steps` steps of the reader's scale from `zoom` (negative: smaller), within
// kMinZoom .. kMaxZoom; each step is a tenth larger or smaller, as other readers step.
inline constexpr double kMinZoom = 0.5, kMaxZoom = 3;
double steppedZoom(double zoom, int steps);

class RtfViewer : public QTextBrowser {
    Q_OBJECT
public:
    // `factor`: the window's factor (ui::Form::scale); 1 lays the document out at 96 pixels an inch.
    explicit RtfViewer(QWidget* parent = nullptr, double factor = 1);

    // Shows the RTF file at `path`. False when the file cannot be read: the viewer then shows
    // only the line "Документ не найден: " and the name.
    bool showFile(const QString& path);

    // The path last given to showFile.
    QString shownPath() const { return path_; }

    static QString notFoundText(const QString& path);

    double factor() const { return factor_; }
    double zoom() const { return zoom_; }
    // The scale the document is read at: factor × zoom.
    double documentScale() const { return factor_ * zoom_; }
    // Sets the zoom (kept within kMinZoom .. kMaxZoom) and shows the document again at it, at the
    // same place in it. Emits zoomChanged when it changes.
    void setZoom(double zoom);

signals:
    void zoomChanged(double zoom);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render();

    QString path_;
    QByteArray data_; // the file shown; empty when none could be read
    bool readable_ = false;
    bool shown_ = false; // showFile was called: a zoom reads the document again
    double factor_ = 1;
    double zoom_ = 1;
};

} // namespace tavix::rtf

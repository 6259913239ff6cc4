#pragma once
// A drawing surface that keeps its drawing: text at a place or line after line, lines and
// filled rectangles, in twips and RGB colours. What was printed can be read back as text.

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QWidget>
#include <variant>

namespace tavix::ui {

class Surface : public QWidget {
    Q_OBJECT
public:
    explicit Surface(QWidget* parent = nullptr);

    void setDrawFont(const QFont& font) { m_font = font; }
    const QFont& drawFont() const { return m_font; }
    void setForeColor(const QColor& color) { m_fore = color; }
    void setBackColor(const QColor& color);
    // A picture behind the drawing, at its own size from the top left (scaled down to fit);
    // an empty name or a file that cannot be read: none.
    void setBackPicture(const QString& file);
    bool hasBackPicture() const { return !m_picture.isNull(); }
    double currentX() const { return m_x; }
    double currentY() const { return m_y; }
    void setCurrentX(double x) { m_x = x; }
    void setCurrentY(double y) { m_y = y; }

    // Prints `text` at the current place and moves to the start of the next line.
    void print(const QString& text);
    // Prints at (x, y) without moving the current place.
    void printAt(double x, double y, const QString& text);
    void line(double x1, double y1, double x2, double y2, const QColor& color);
    void fillRect(double x, double y, double width, double height, const QColor& color);
    // Clears the drawing and returns the current place to the top left.
    void clear();

    double textWidth(const QString& text) const; // twips, in the current font
    double textHeight() const;                   // twips, one line
    double widthTwips() const;
    double heightTwips() const;

    const QStringList& printed() const { return m_printed; }
    // Where the drawing stands, in pixels of the surface: the box of each printed text (its
    // advance by the font's height) and each line.
    QList<QRectF> textBoxes() const;
    QList<QLineF> lineSegments() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateSpokenText();

    struct Text {
        double x, y;
        QString text;
        QFont font;
        QColor color;
    };
    struct Line {
        double x1, y1, x2, y2;
        QColor color;
    };
    struct Fill {
        double x, y, w, h;
        QColor color;
    };
    std::vector<std::variant<Text, Line, Fill>> m_items;
    QStringList m_printed;
    QFont m_font;
    QColor m_fore = Qt::black;
    QPixmap m_picture;
    double m_x = 0, m_y = 0;
};

} // namespace tavix::ui

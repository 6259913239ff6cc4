/*
 * Draws the key pictures of the calculator panel on a design grid of 36 × 20 units, which is then
 * stretched to the real size. faceSize() gives the size in device-independent pixels from the
 * screen's factor; drawFace() makes a transparent pixmap of that size, scales its painter to the
 * grid and passes it to one of the small helpers, whose coordinates are therefore all in grid
 * units. faceText() gives the same captions as plain text.
 */
#include "calculator/calcfaces.h"

#include "ui/screen.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace tavix::calc {

namespace {
constexpr int kWidth = 36;
constexpr int kHeight = 20;

// The 10 in the constructor is replaced by setPointSizeF(); the Serif hint steers the substitution
// where Times New Roman is not installed.
QFont faceFont(qreal pointSize, bool italic = false)
{
    QFont f(QStringLiteral("Times New Roman"), 10);
    f.setStyleHint(QFont::Serif);
    f.setPointSizeF(pointSize);
    f.setItalic(italic);
    f.setBold(true);
    return f;
}

// Writes `text` with its base line at `baseline` starting at `x`; returns where it ends.
qreal write(QPainter& p, qreal x, qreal baseline, const QString& text, const QFont& font)
{
    p.setFont(font);
    p.drawText(QPointF(x, baseline), text);
    return x + QFontMetricsF(font).horizontalAdvance(text);
}

// Main text with a small raised (superscript) or lowered (subscript) index after it,
// centred as a whole.
void writeIndexed(QPainter& p, const QString& main, bool mainItalic, const QString& index, bool raised)
{
    const QFont big = faceFont(11, mainItalic);
    const QFont small = faceFont(7);
    const qreal width = QFontMetricsF(big).horizontalAdvance(main) + QFontMetricsF(small).horizontalAdvance(index);
    const qreal baseline = 15;
    // The pair is centred by its summed width: a main text of 9 units with an index of 5 starts at
    // (36 - 14) / 2 = 11.
    const qreal end = write(p, (kWidth - width) / 2, baseline, main, big);
    write(p, end + 0.5, raised ? baseline - 6 : baseline + 3, index, small);
}

void writeCentred(QPainter& p, const QString& text, const QFont& font)
{
    const qreal width = QFontMetricsF(font).horizontalAdvance(text);
    write(p, (kWidth - width) / 2, 15, text, font);
}

// The radical sign over an italic x, with a small index in its notch for the cube root.
void drawRadical(QPainter& p, const QString& index)
{
    QPen pen(Qt::black, 1.4);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    // The stroke runs from the short tick at (7, 12.5) over the notch (9, 11.5) down to (14, 17),
    // up to (17.5, 3) and along the bar to x = 28; the index, if there is one, sits above the
    // notch.
    const qreal left = 9, notchY = 11.5, bottomX = 14, bottomY = 17, topX = 17.5, topY = 3, right = 28;
    QPainterPath path;
    path.moveTo(left - 2, notchY + 1);
    path.lineTo(left, notchY);
    path.lineTo(bottomX, bottomY);
    path.lineTo(topX, topY);
    path.lineTo(right, topY);
    p.drawPath(path);
    write(p, topX + 1.5, 15.5, QStringLiteral("x"), faceFont(10, true));
    if (!index.isEmpty())
        write(p, left - 3.5, notchY - 2.5, index, faceFont(6));
}
} // namespace

QSize faceSize()
{
    // At a factor of 1.1 the face is 39.6 × 22 units, rounded to 40 × 22.
    const double k = ui::screenScale();
    return {int(std::lround(kWidth * k)), int(std::lround(kHeight * k))};
}

QString faceText(Face face)
{
    switch (face) {
    case Face::Square: return QStringLiteral("x²");
    case Face::SquareRoot: return QStringLiteral("√");
    case Face::CubeRoot: return QStringLiteral("∛");
    case Face::Log2: return QStringLiteral("Log₂");
    case Face::Sin: return QStringLiteral("Sin");
    case Face::Exp: return QStringLiteral("Exp");
    case Face::ChiSquare: return QStringLiteral("χ²");
    case Face::Complement: return QStringLiteral("1 - x");
    }
    return {};
}

QPixmap drawFace(Face face, qreal devicePixelRatio)
{
    // Drawn at the device's own resolution, the design's 36 × 20 units at the screen's factor.
    const QSize size = faceSize();
    QPixmap pixmap(QSize(qRound(size.width() * devicePixelRatio), qRound(size.height() * devicePixelRatio)));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // The factors come from the rounded size, not from the screen's factor, so the grid fills the
    // pixmap exactly: 40 / 36 across and 22 / 20 down in the case of 1.1.
    p.scale(qreal(size.width()) / kWidth, qreal(size.height()) / kHeight);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::black);
    switch (face) {
    case Face::Square: writeIndexed(p, QStringLiteral("x"), true, QStringLiteral("2"), true); break;
    case Face::SquareRoot: drawRadical(p, QString()); break;
    case Face::CubeRoot: drawRadical(p, QStringLiteral("3")); break;
    case Face::Log2: writeIndexed(p, QStringLiteral("Log"), false, QStringLiteral("2"), false); break;
    case Face::Sin: writeCentred(p, QStringLiteral("Sin"), faceFont(11)); break;
    case Face::Exp: writeCentred(p, QStringLiteral("Exp"), faceFont(11)); break;
    case Face::ChiSquare: writeIndexed(p, QStringLiteral("χ"), true, QStringLiteral("2"), true); break;
    case Face::Complement: writeCentred(p, QStringLiteral("1 - x"), faceFont(10)); break;
    }
    return pixmap;
}

} // namespace tavix::calc

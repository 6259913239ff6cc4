/*
 * Draws both charts as full repaints: a setter stores its data, a resize changes the room, and
 * either way redraw() clears the surface and lays everything out again in twips. Each redraw()
 * defines small lambdas that turn logits or chances into positions, and the drawing after them
 * goes through these. The Wright map also records where it put each task label, and a mouse press
 * is looked up in those boxes, so they must always come from the same layout as the picture. The
 * characteristic curve keeps no layout between repaints.
 */
#include "itemstats/raschcharts.h"

#include "ui/look.h"
#include "ui/services.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace tavix::itemstats {

namespace {
const QColor kInk(0, 0, 0);
const QColor kGrid(200, 200, 200);
const QColor kBars(70, 110, 190);
const QColor kCurve(0, 0, 255);
const QColor kObserved(200, 0, 0);
const QColor kSelected(200, 0, 0);

// Mouse positions come in pixels while the drawing is in twips. An inch is 1440 twips, so at 96
// pixels an inch this gives 1440 / 96 = 15. The lower bound of 1 keeps the division defined.
double twipsPerPixel() { return 1440.0 / std::max(1, ui::twips(1440)); }

QString logitText(double v) { return QString::number(v, 'f', 0).replace(u'-', u'−'); }
} // namespace

WrightMap::WrightMap(QWidget* parent) : ui::Surface(parent)
{
    setBackColor(Qt::white);
    setDrawFont(ui::arial(8));
}

void WrightMap::setMap(const QVector<double>& abilities, const QVector<MapTask>& tasks)
{
    m_abilities = abilities;
    m_tasks = tasks;
    m_low = -3;
    m_high = 3;
    for (double a : abilities) {
        // The running bound has to stay the first argument: std::min and std::max return it when
        // the comparison with NaN is false, so an attempt without an ability leaves the range
        // alone. An ability of 3.2 moves the upper end to 4.
        m_low = std::min(m_low, std::floor(a));
        m_high = std::max(m_high, std::ceil(a));
    }
    for (const MapTask& t : tasks) {
        m_low = std::min(m_low, std::floor(t.difficulty));
        m_high = std::max(m_high, std::ceil(t.difficulty));
    }
    // The cap keeps one far-off value from squeezing the rest of the map: a difficulty of −9.5
    // first gives −10, then −8. Values beyond the cap are drawn at the edge, because y() and the
    // histogram clamp them.
    m_low = std::max(m_low, -8.0);
    m_high = std::min(m_high, 8.0);
    redraw();
}

void WrightMap::setSelected(int column)
{
    m_selected = column;
    redraw();
}

void WrightMap::resizeEvent(QResizeEvent* event)
{
    ui::Surface::resizeEvent(event);
    redraw();
}

void WrightMap::mousePressEvent(QMouseEvent* event)
{
    // m_boxes holds twips, so the position is converted before the lookup. A press outside the
    // labels goes on to the base class.
    const double k = twipsPerPixel();
    const QPointF at(event->position().x() * k, event->position().y() * k);
    for (const auto& [box, column] : std::as_const(m_boxes))
        if (box.contains(at)) {
            emit taskClicked(column);
            return;
        }
    ui::Surface::mousePressEvent(event);
}

void WrightMap::redraw()
{
    clear();
    // Emptied before the early return below, so a chart too small to draw keeps no clickable
    // labels from its last layout.
    m_boxes.clear();
    const double w = widthTwips(), h = heightTwips(), row = textHeight();
    const double top = 2.5 * row, bottom = h - row;
    if (bottom <= top || w <= 0)
        return;
    const double axis = w * 0.45, scaleLeft = textWidth(QStringLiteral("−8")) + 120;
    // Larger logits lie higher: with a range of −3 to 3, 3 falls on top, 0 halfway and −3 on
    // bottom. setMap() only widens from −3 to 3 and caps at ±8, so the divisor is at least 6.
    auto y = [&](double theta) {
        theta = std::clamp(theta, m_low, m_high);
        return top + (m_high - theta) / (m_high - m_low) * (bottom - top);
    };
    setForeColor(kInk);
    printAt(scaleLeft, 0, QStringLiteral("Попытки (WLE)"));
    printAt(axis + 120, 0, QStringLiteral("Задания"));
    printAt(axis - textWidth(QStringLiteral("логит")) / 2, row, QStringLiteral("логит"));

    // The scale: whole logits as grid lines with their numbers (on the attempts' side: the task
    // numbers stand free).
    for (double t = m_low; t <= m_high + 1e-9; t += 1) {
        line(scaleLeft, y(t), axis, y(t), kGrid);
        printAt(60, y(t) - row / 2, logitText(t));
    }
    line(axis, top, axis, bottom, kInk);

    // The attempts: classes of a quarter logit, bars to the left of the axis.
    const double width = 0.25;
    // The range ends on whole logits, so it divides evenly into quarters: −3 to 3 gives 24
    // classes.
    const int classes = int(std::lround((m_high - m_low) / width));
    QVector<int> counts(classes, 0);
    for (double a : std::as_const(m_abilities)) {
        // NaN marks an attempt without an estimate; it has no class and could not be converted to
        // an int.
        if (std::isnan(a))
            continue;
        // In a range from −3 to 3 an ability of 0.6 gives 3.6 / 0.25 = 14.4, class 14. An ability
        // of exactly 3 gives 24, one past the end, and the outer clamp puts it in class 23.
        counts[std::clamp(int(std::floor((std::clamp(a, m_low, m_high) - m_low) / width)), 0, classes - 1)] += 1;
    }
    const int most = counts.isEmpty() ? 0 : *std::max_element(counts.begin(), counts.end());
    const double room = axis - scaleLeft - 60;
    for (int k = 0; k < classes && most > 0; ++k) {
        if (counts[k] == 0)
            continue;
        // Lengths are relative to the fullest class, which takes the whole room: with 20 attempts
        // there, a class of 5 gets a quarter of it.
        const double length = room * counts[k] / most;
        // y1 is the class's upper edge on the screen, since y() falls as the ability rises. The
        // bar is inset by 5 twips at both edges, but is at least 10 high.
        const double y1 = y(m_low + (k + 1) * width), y2 = y(m_low + k * width);
        fillRect(axis - length, y1 + 5, length, std::max(10.0, y2 - y1 - 10), kBars);
    }

    // The tasks, hardest first: each at its difficulty, or beside the one before when their
    // numbers would overlap; a tick on the axis marks the difficulty itself.
    QVector<MapTask> order = m_tasks;
    std::stable_sort(order.begin(), order.end(),
                     [](const MapTask& a, const MapTask& b) { return a.difficulty > b.difficulty; });
    // The start value lies far above the chart, so the first task always opens a row of its own.
    double rowTop = -1e9, x = 0;
    for (const MapTask& t : std::as_const(order)) {
        const double ty = y(t.difficulty);
        const double tw = textWidth(t.label);
        // The test is against the current row, not the previous task's tick. With a row height of
        // 200 and rowTop at 1000, a task at 1250 would start at 1150, above the row's end at 1200,
        // so it joins the row; one at 1300 starts at 1200 and opens a new row.
        if (ty - row / 2 < rowTop + row) {
            x += 120;
        } else {
            rowTop = ty - row / 2;
            x = axis + 180;
        }
        line(axis, ty, axis + 120, ty, kInk);
        setForeColor(t.column == m_selected ? kSelected : kInk);
        printAt(x, rowTop, t.label);
        // The box is the label as drawn, which may be off the task's true height when it shares a
        // row; the column is what taskClicked() reports.
        m_boxes << std::pair{QRectF(x, rowTop, tw, row), t.column};
        x += tw;
    }
    setForeColor(kInk);
    update();
}

CharacteristicCurve::CharacteristicCurve(QWidget* parent) : ui::Surface(parent)
{
    setBackColor(Qt::white);
    setDrawFont(ui::arial(8));
}

void CharacteristicCurve::setCurve(const QString& title, double difficulty, const QVector<CurvePoint>& observed)
{
    m_title = title;
    m_difficulty = difficulty;
    m_observed = observed;
    redraw();
}

void CharacteristicCurve::resizeEvent(QResizeEvent* event)
{
    ui::Surface::resizeEvent(event);
    redraw();
}

void CharacteristicCurve::redraw()
{
    clear();
    const double w = widthTwips(), h = heightTwips(), row = textHeight();
    setForeColor(kInk);
    if (m_title.isEmpty()) {
        printAt(120, 0, QStringLiteral("Задание не выбрано"));
        update();
        return;
    }
    printAt(120, 0, m_title);
    // The left margin is measured from the widest chance label, so the right-aligned labels fit
    // beside the axis.
    const double left = textWidth(QStringLiteral("0,75")) + 180, right = w - 180;
    const double top = 2 * row, bottom = h - 2 * row - 80;
    if (bottom <= top || right <= left) {
        update();
        return;
    }
    // θ from b − 4 to b + 4 in whole logits.
    const double lo = std::floor(m_difficulty) - 4, hi = std::ceil(m_difficulty) + 4;
    // Observed abilities outside the drawn range land on its edge. For a difficulty of 0.3 the
    // range is −4 to 5, and since the ends are at least 8 logits apart the divisor is never 0.
    auto x = [&](double theta) { return left + (std::clamp(theta, lo, hi) - lo) / (hi - lo) * (right - left); };
    auto y = [&](double p) { return bottom - p * (bottom - top); };
    for (int q = 0; q <= 4; ++q) {
        const double p = q / 4.0;
        line(left, y(p), right, y(p), kGrid);
        // Two significant digits without trailing zeros, with a decimal comma: 0.25 becomes 0,25
        // and 0.5 becomes 0,5.
        const QString text = QString::number(p, 'g', 2).replace(u'.', u',');
        printAt(left - 120 - textWidth(text), y(p) - row / 2, text);
    }
    for (double t = lo; t <= hi + 1e-9; t += 1) {
        line(x(t), bottom, x(t), bottom + 60, kInk);
        const QString text = logitText(t);
        printAt(x(t) - textWidth(text) / 2, bottom + 60, text);
    }
    line(left, bottom, right, bottom, kInk);
    line(left, top, left, bottom, kInk);
    printAt(right - textWidth(QStringLiteral("θ, логит")), bottom + 60 + row, QStringLiteral("θ, логит"));
    // The difficulty, where the chance is one half.
    line(x(m_difficulty), top, x(m_difficulty), bottom, kGrid);
    // The model's curve, in short pieces.
    const int pieces = 80;
    for (int q = 0; q < pieces; ++q) {
        // Each piece starts where the last one ended, so the curve has no gaps. Over a range of 9
        // logits a piece spans 9 / 80, about 0.11 logit.
        const double t1 = lo + (hi - lo) * q / pieces, t2 = lo + (hi - lo) * (q + 1) / pieces;
        line(x(t1), y(rasch::probability(t1, m_difficulty)), x(t2), y(rasch::probability(t2, m_difficulty)), kCurve);
    }
    // The observed shares as small squares.
    for (const CurvePoint& p : std::as_const(m_observed))
        fillRect(x(p.ability) - 45, y(p.share) - 45, 90, 90, kObserved);
    update();
}

} // namespace tavix::itemstats

#pragma once
// The overview of the task bank that the statistics window draws: the number of tasks, the
// bank's difficulty index, the tasks per level, the four histograms of the item statistics in
// five classes of width 0.2, the printed summary and the chart in twips. No widgets.

#include "store/recordset.h"

#include <QString>
#include <QVector>
#include <array>
#include <map>
#include <optional>

namespace tavix::itemstats {

// The four statistics, in the order of the selector labels lblKr, lblO1, lblO2, lblKds.
enum class Statistic { Kr = 0, O1 = 1, O2 = 2, Kd = 3 };
constexpr std::array<Statistic, 4> kStatistics = {Statistic::Kr, Statistic::O1, Statistic::O2, Statistic::Kd};

// The Tasks field of a statistic: Kre, Ktr, Kin, Kds.
QString statisticField(Statistic s);

// The class of a value: 1 for 0 <= v < 0.2, 2 for 0.2 <= v < 0.4, 3 and 4 likewise, 5 for
// 0.8 <= v <= 1; 0 (no class) for a value outside 0..1, none or a text that is no number.
int histogramClass(const Value& v);

// The weight of a task level in the difficulty index: 1, 3, 8, 23, 65 for levels 1..5; 0 for any
// other value.
int levelWeight(const Value& lev);

// 0.001 × ⌊1000·weightSum / taskCount + 0.5⌋ in single precision; 0 for no tasks.
float bankIndex(double weightSum, qint64 taskCount);

// The window state the overview sets. Index 1..5 of the arrays are used.
struct Overview {
    qint64 TaskCount = 0;
    float BankIndex = 0;
    std::array<qint64, 6> LevelCount{};                           // tasks of level 1..5
    std::array<qint64, 6> HistKr{}, HistO1{}, HistO2{}, HistKd{}; // tasks in class 1..5 of Kre, Ktr, Kin, Kds
    const std::array<qint64, 6>& histogram(Statistic s) const;
    std::array<qint64, 6>& histogram(Statistic s);
};

// Which tasks the overview counts: those of one discipline, and of one section of it, or all
// (an empty NumDis or NumRazd matches every task).
struct TaskFilter {
    std::optional<qint64> NumDis;
    std::optional<qint64> NumRazd; // only with NumDis
};

// Whether a task with these NumDis and NumRazd falls within `filter`. A task whose field is empty
// or no number falls only within "all".
bool taskSelected(const TaskFilter& filter, const Value& numDis, const Value& numRazd);

// Reads every row of a Tasks cursor from the first, counting the tasks `filter` selects.
bool ReadOverview(Recordset& tasks, Overview* overview, QString* error, const TaskFilter& filter = {});

// The disciplines of the store by number, their names trimmed; false with "Disc: reason" when
// the store refuses them.
bool readDisciplines(const ConnectionPtr& connection, std::map<qint64, QString>* disciplines, QString* error);

// The legend beside the chart: what the numbers of the summary for `s` and Ur(k) count.
QString legendText(Statistic s);

// One printed line: `text` from the left edge, then `atColumn` at column `column` (1 is the
// first column; 0 when there is nothing at a column).
struct SummaryLine {
    QString text;
    int column = 0;
    QString atColumn;
};

// The eight lines of the summary for the histogram of `s`: the count and index, the heading at
// column 25, an empty line, and the five classes with the level counts at column 60. Numbers are
// written as SignedNumberText and one blank.
QVector<SummaryLine> summaryLines(const Overview& o, Statistic s);

// Where text printed at `column` (columns `columnWidth` twips wide) starts, in twips: at its column,
// unless a text `width` × `height` there, its top at `y`, would be crossed by the chart's lines;
// then just right of the chart's horizontal axis.
double summaryColumnLeft(int column, double columnWidth, double y, double width, double height);

// BarShare(1..5): class count / TaskCount in single precision; all 0 for no tasks.
std::array<float, 6> barShares(const Overview& o, Statistic s);

// What the chart draws, in twips in the window's coordinates (y grows downwards), in order.
struct ChartItem {
    enum class Kind { Line, Bar };
    enum class Ink { Black, Blue };
    Kind kind = Kind::Line;
    Ink ink = Ink::Black;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // a line's ends; a bar's left, top, right, bottom
};

// The axes and grid, the five blue bars of `shares` (none when `withBars` is false: an empty
// bank), then the vertical axis and the class limits.
QVector<ChartItem> chartItems(const std::array<float, 6>& shares, bool withBars);

} // namespace tavix::itemstats

/*
 * Counts the tasks of a bank into the figures, printed lines and drawing shapes that a statistics
 * window shows. A task cursor is walked once: rows that pass the discipline and section filter
 * raise the total, the class counts of the four statistics and the level counts, and the level
 * weights end in one difficulty index. The result is a plain value from which the summary lines
 * and bar shares are derived, and the shares in turn become chart shapes. Text and chart use one
 * twip grid, so printed columns can be moved clear of the drawing.
 */
#include "itemstats/overview.h"

#include "base/numbers.h"
#include "store/statements.h"
#include "store/walk.h"

#include <cmath>
#include <utility>

namespace tavix::itemstats {

namespace {
// A number as the window prints it.
QString printed(double x) { return SignedNumberText(x) + QLatin1Char(' '); }
QString printed(float x) { return SignedNumberText(x) + QLatin1Char(' '); }

// Indexed by the value of Statistic, as are the tables in statisticField and legendText; a new
// order of the enum has to be carried into all three.
const char* const kPrefix[] = {"Kr", "O1", "O2", "Kd"};

// The chart's grid.
constexpr double kLeft = 2500, kRight = 6500, kAxisEnd = 7000, kBottom = 4800, kTop = 800, kAxisTop = 500;
// Both follow from the grid: (6500 − 2500) / 5 = 800 per class, and 4800 − 800 = 4000 for a share
// of 1.
constexpr double kClassWidth = 800, kUnitHeight = 4000;
} // namespace

QString statisticField(Statistic s)
{
    static const QString fields[] = {QStringLiteral("Kre"), QStringLiteral("Ktr"), QStringLiteral("Kin"),
                                     QStringLiteral("Kds")};
    return fields[size_t(s)];
}

// The classes are half open, so 0.2 belongs to class 2, while the last is closed so that 1 still
// counts in class 5. NaN fails every comparison and gets 0.
int histogramClass(const Value& v)
{
    const auto n = v.toNumber();
    if (v.isNull() || !n)
        return 0;
    const double x = *n;
    if (x >= 0 && x < 0.2)
        return 1;
    if (x >= 0.2 && x < 0.4)
        return 2;
    if (x >= 0.4 && x < 0.6)
        return 3;
    if (x >= 0.6 && x < 0.8)
        return 4;
    if (x >= 0.8 && x <= 1)
        return 5;
    return 0;
}

// Only an exact level matches: 2.5 weighs 0, not 3. A result other than 0 therefore proves that
// the level is a whole number from 1 to 5, which ReadOverview relies on when it indexes
// LevelCount.
int levelWeight(const Value& lev)
{
    static const int weights[] = {0, 1, 3, 8, 23, 65};
    const auto n = lev.toNumber();
    if (lev.isNull() || !n)
        return 0;
    for (int level = 1; level <= 5; ++level)
        if (*n == level)
            return weights[level];
    return 0;
}

// Rounds the mean weight to three decimals, halves upwards. Levels 1, 1 and 2 weigh 1 + 1 + 3 = 5,
// and 5 / 3 gives ⌊1667.17⌋ = 1667, hence 1.667.
float bankIndex(double weightSum, qint64 taskCount)
{
    if (taskCount == 0)
        return 0;
    return float(0.001 * std::floor(1000.0 * weightSum / double(taskCount) + 0.5));
}

const std::array<qint64, 6>& Overview::histogram(Statistic s) const
{
    switch (s) {
    case Statistic::Kr: return HistKr;
    case Statistic::O1: return HistO1;
    case Statistic::O2: return HistO2;
    case Statistic::Kd: break;
    }
    return HistKd;
}

std::array<qint64, 6>& Overview::histogram(Statistic s)
{
    // The const overload holds the choice of array; taking const off again is legal because this
    // object is not const here.
    return const_cast<std::array<qint64, 6>&>(std::as_const(*this).histogram(s));
}

bool taskSelected(const TaskFilter& filter, const Value& numDis, const Value& numRazd)
{
    const auto is = [](const std::optional<qint64>& wanted, const Value& v) {
        if (!wanted)
            return true;
        const auto n = v.isNull() ? std::nullopt : v.toNumber();
        return n && *n == double(*wanted);
    };
    // A section is compared only together with its discipline; with NumDis unset, NumRazd is
    // ignored and every task passes.
    return is(filter.NumDis, numDis) && (!filter.NumDis || is(filter.NumRazd, numRazd));
}

bool ReadOverview(Recordset& tasks, Overview* overview, QString* error, const TaskFilter& filter)
{
    // Counting goes into a local, so the caller's overview stays as it was when the walk fails.
    Overview o;
    double weightSum = 0;
    QString why;
    const bool ok = walkRows(tasks, QStringLiteral("Tasks"), &why, [&] {
        if (!taskSelected(filter, tasks.field(QStringLiteral("NumDis")), tasks.field(QStringLiteral("NumRazd"))))
            return true;
        // Counted before the statistics and the level are looked at: a task with no class or no
        // level still enters the divisor of the index and of the bar shares.
        ++o.TaskCount;
        for (Statistic s : kStatistics)
            if (const int k = histogramClass(tasks.field(statisticField(s))))
                ++o.histogram(s)[k];
        const Value lev = tasks.field(QStringLiteral("Lev"));
        if (const int w = levelWeight(lev)) {
            ++o.LevelCount[size_t(*lev.toNumber())];
            weightSum += w;
        }
        return true;
    });
    if (!ok)
        return failWith(error, why);
    o.BankIndex = bankIndex(weightSum, o.TaskCount);
    *overview = o;
    return true;
}

QVector<SummaryLine> summaryLines(const Overview& o, Statistic s)
{
    QVector<SummaryLine> lines;
    lines.push_back({QStringLiteral("  Количество заданий в тесте - ") + printed(double(o.TaskCount)) +
                         QStringLiteral(".  Индекс трудности теста - ") + printed(o.BankIndex) + QStringLiteral(" ."),
                     0, QString()});
    lines.push_back({QString(), 25, QStringLiteral("Гистограмма распределения ")});
    lines.push_back({});
    const auto& hist = o.histogram(s);
    for (int k = 1; k <= 5; ++k)
        lines.push_back(
            {QStringLiteral("  %1(%2) = ").arg(QLatin1String(kPrefix[size_t(s)])).arg(k) + printed(double(hist[k])), 60,
             QStringLiteral("Ur(%1) = ").arg(k) + printed(double(o.LevelCount[k]))});
    return lines;
}

QString legendText(Statistic s)
{
    static const char* const counted[] = {"решаемость", "доля ошибок 1-го рода", "доля ошибок 2-го рода",
                                          "дискриминативность"};
    return QStringLiteral("%1(k) — число заданий, у которых %2 лежит в k-м интервале шириной 0,2 "
                          "(k = 1..5: от 0 до 1).\nUr(k) — число заданий k-го уровня трудности.")
        .arg(QLatin1String(kPrefix[size_t(s)]), QString::fromUtf8(counted[size_t(s)]));
}

// At 120 twips a column, column 25 starts at 2880; a text 1000 × 200 there with its top at 1000
// meets the chart and moves to 7000 + 120 = 7120. The gap also widens the chart's box on the left
// and right, but not above or below.
double summaryColumnLeft(int column, double columnWidth, double y, double width, double height)
{
    constexpr double kGap = 120;
    const double x = columnWidth * (column - 1);
    const bool crossed = x < kAxisEnd + kGap && x + width > kLeft - kGap && y < kBottom && y + height > kAxisTop;
    return crossed ? kAxisEnd + kGap : x;
}

std::array<float, 6> barShares(const Overview& o, Statistic s)
{
    std::array<float, 6> shares{};
    if (o.TaskCount == 0)
        return shares;
    // Divided by all tasks, not by those that have a class: 3 of 12 gives 0.25, and the five
    // shares may add up to less than 1.
    for (int k = 1; k <= 5; ++k)
        shares[k] = float(double(o.histogram(s)[k]) / double(o.TaskCount));
    return shares;
}

QVector<ChartItem> chartItems(const std::array<float, 6>& shares, bool withBars)
{
    using Kind = ChartItem::Kind;
    using Ink = ChartItem::Ink;
    QVector<ChartItem> items;
    items.push_back({Kind::Line, Ink::Black, kLeft, kBottom, kAxisEnd, kBottom});
    for (int i = 1; i <= 5; ++i) {
        const double y = kBottom - i * kUnitHeight / 5;
        items.push_back({Kind::Line, Ink::Black, kLeft, y, kRight, y});
    }
    // The bars come after the horizontal lines and before the vertical ones, so in drawing order
    // the class limits lie over the bars. A share of 0.25 in class 2 spans x 3300 to 4100 with its
    // top at 4800 − 1000 = 3800.
    if (withBars)
        for (int k = 1; k <= 5; ++k) {
            const double x = kLeft + kClassWidth * (k - 1);
            items.push_back(
                {Kind::Bar, Ink::Blue, x, kBottom - kUnitHeight * double(shares[k]), x + kClassWidth, kBottom});
        }
    items.push_back({Kind::Line, Ink::Black, kLeft, kBottom, kLeft, kAxisTop});
    for (int k = 1; k <= 5; ++k) {
        const double x = kLeft + kClassWidth * k;
        items.push_back({Kind::Line, Ink::Black, x, kBottom, x, kTop});
    }
    return items;
}

bool readDisciplines(const ConnectionPtr& connection, std::map<qint64, QString>* disciplines, QString* error)
{
    QString why;
    auto rs = Recordset::open(connection, sql::disciplines(), &why);
    if (!rs)
        return failWith(error, QStringLiteral("Disc: ") + why);
    // Emptied only once the cursor is open, so a failed open leaves the caller's map alone. Rows
    // without a numeric NumDis are skipped, and a repeated number keeps the last name.
    disciplines->clear();
    if (!walkRows(*rs, QStringLiteral("Disc"), &why, [&] {
            if (const auto n = rs->field(QStringLiteral("NumDis")).toNumber())
                (*disciplines)[qint64(std::llround(*n))] = rs->field(QStringLiteral("NamDis")).toText().trimmed();
            return true;
        }))
        return failWith(error, why);
    return true;
}

} // namespace tavix::itemstats

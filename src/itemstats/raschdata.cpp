/*
 * Turns the stored answers of a section into a calibration and into the figures its charts need.
 * Rows are first grouped by run under their task numbers; only when all are read are the tasks
 * sorted into columns and the runs handed to the model. The chart functions then work on that
 * result without going back to the store. They rely on the answers and the attempt estimates
 * sharing one index.
 */
#include "itemstats/raschdata.h"

#include "store/recordset.h"
#include "store/statements.h"
#include "store/walk.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>

namespace tavix::itemstats {

namespace {
// Rounds to the nearest whole number; −1 stands for a value that is not a number.
qint64 integerOf(const Value& v)
{
    const auto n = v.toNumber();
    return n ? qint64(std::llround(*n)) : -1;
}
} // namespace

// The old contents of *out are dropped at the start and the tasks are filled in during the walk,
// so use it only after true is returned.
bool calibrateSection(const ConnectionPtr& connection, int discipline, int section, SectionCalibration* out,
                      QString* error)
{
    *out = SectionCalibration();
    QString why;
    auto rs = Recordset::open(connection, sql::sectionAnswers(Value(discipline), Value(section)), &why);
    if (!rs)
        return failWith(error, QStringLiteral("ResTst: ") + why);
    std::map<std::pair<qint64, qint64>, int> run; // (NumZach, NumPpRazd) → attempt
    QVector<QVector<std::pair<qint64, bool>>> runs;
    if (!walkRows(*rs, QStringLiteral("ResTst"), error, [&] {
            const qint64 task = integerOf(rs->field(QStringLiteral("NumTZ")));
            const qint64 prav = integerOf(rs->field(QStringLiteral("Prav")));
            // Skipped before the run is registered, so a run with no judged answer does not become
            // an attempt.
            if (task < 0 || (prav != 0 && prav != 1))
                return true;
            const std::pair<qint64, qint64> key{integerOf(rs->field(QStringLiteral("NumZach"))),
                                                integerOf(rs->field(QStringLiteral("NumPpRazd")))};
            // A new key gets the next free index in runs, which keeps the runs in the order met
            // although the map itself is sorted.
            auto [it, fresh] = run.try_emplace(key, int(runs.size()));
            if (fresh)
                runs.append(QVector<std::pair<qint64, bool>>());
            runs[it->second] << std::pair{task, prav == 1};
            out->tasks << task;
            return true;
        }))
        return false;
    // The list has one entry per answer until here. Tasks met as 12, 7, 12 become 7, 12, and the
    // position in this list is the column: 0 for 7, 1 for 12.
    std::sort(out->tasks.begin(), out->tasks.end());
    out->tasks.erase(std::unique(out->tasks.begin(), out->tasks.end()), out->tasks.end());
    QHash<qint64, int> column;
    for (int i = 0; i < out->tasks.size(); ++i)
        column.insert(out->tasks[i], i);
    out->answers.tasks = int(out->tasks.size());
    for (const auto& answers : std::as_const(runs)) {
        QVector<std::pair<int, bool>> row;
        // The order read is kept, because of a task's repeated answers within a run the first one
        // counts.
        for (const auto& [task, right] : answers)
            row << std::pair{column.value(task), right};
        out->answers.add(row);
    }
    out->calibration = rasch::calibrate(out->answers);
    return true;
}

QVector<int> abilityClasses(const rasch::Calibration& c, double from, double width, int classes)
{
    QVector<int> out(std::max(0, classes), 0);
    for (const rasch::AttemptEstimate& e : c.attemptEstimates) {
        if (std::isnan(e.ability))
            continue;
        // From −3 with a width of 0.25, an ability of −2.6 gives 0.4 / 0.25 = 1.6, class 1.
        // Abilities outside the classes are dropped, whereas the Wright map's own bars take them
        // into the end classes.
        const int k = int(std::floor((e.ability - from) / width));
        if (k >= 0 && k < classes)
            ++out[k];
    }
    return out;
}

QVector<CurvePoint> observedCurve(const SectionCalibration& s, int column, int groups)
{
    struct Seen {
        double ability;
        bool right;
    };
    QVector<Seen> seen;
    const rasch::Answers& a = s.answers;
    // Bounded by both lists: a calibration that failed has no estimates, and the curve is then
    // empty.
    for (int at = 0; at < a.attempts() && at < s.calibration.attemptEstimates.size(); ++at) {
        const double theta = s.calibration.attemptEstimates[at].ability;
        if (std::isnan(theta))
            continue;
        for (int q = a.offsets[at]; q < a.offsets[at + 1]; ++q)
            if (a.task[q] == column) {
                seen << Seen{theta, a.right[q] != 0};
                break;
            }
    }
    QVector<CurvePoint> out;
    if (seen.isEmpty() || groups <= 0)
        return out;
    std::stable_sort(seen.begin(), seen.end(), [](const Seen& x, const Seen& y) { return x.ability < y.ability; });
    // With no more groups than attempts every group gets at least one, so the means below never
    // divide by 0.
    groups = std::min(groups, int(seen.size()));
    for (int g = 0; g < groups; ++g) {
        // Consecutive groups share their bound, so each attempt falls in exactly one. Ten attempts
        // in three groups split at 0, 3, 6 and 10, giving sizes 3, 3 and 4; the 64-bit product
        // cannot overflow an int.
        const int from = int(qint64(seen.size()) * g / groups), to = int(qint64(seen.size()) * (g + 1) / groups);
        CurvePoint p;
        for (int i = from; i < to; ++i) {
            p.ability += seen[i].ability;
            p.share += seen[i].right ? 1 : 0;
        }
        p.attempts = to - from;
        p.ability /= p.attempts;
        p.share /= p.attempts;
        out << p;
    }
    return out;
}

} // namespace tavix::itemstats

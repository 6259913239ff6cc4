/*
 * Gathers the numbers behind the lecturer's charts: the grade norms, the spread of the students'
 * best results and the classical statistics of each task in a section. The two readers build their
 * result in a local and assign it to the caller's only once every row has been read, so a failed
 * read leaves the caller's data as it was. The task statistics come from a table of runs by tasks,
 * to which the question texts are joined at the end by task number.
 */
#include "lecturer/charts.h"

#include "itemstats/ctt.h"
#include "store/statements.h"
#include "store/walk.h"

#include <cmath>
#include <map>
#include <tuple>

namespace tavix::lecturer {

bool readNorms(ConnectionPtr connection, Norms* norms, QString* error)
{
    QString why;
    auto rs = Recordset::open(std::move(connection), sql::options(), &why);
    if (!rs)
        return failWith(error, QStringLiteral("Options: ") + why);
    Norms n;
    bool found = false;
    if (!walkRows(*rs, QStringLiteral("Options"), error, [&] {
            // Until a row with yn = 1 turns up, each row replaces the one before; afterwards only
            // another such row does. Rows with yn 0, 1, 0 give the second, and without a 1 the
            // last row counts. An empty table leaves the defaults of Norms.
            if (!found || rs->field(QStringLiteral("yn")).numberOr(0) == 1) {
                n.norm3 = rs->field(QStringLiteral("Norm3")).numberOr(0);
                n.norm4 = rs->field(QStringLiteral("Norm4")).numberOr(0);
                n.norm5 = rs->field(QStringLiteral("Norm5")).numberOr(0);
                found = found || rs->field(QStringLiteral("yn")).numberOr(0) == 1;
            }
            return true;
        }))
        return false;
    *norms = n;
    return true;
}

// Students without an attempt or a best result are not counted, so the bins may add up to less
// than the list. bins must be at least 1.
QVector<int> resultDistribution(const QList<StudentLine>& students, int bins)
{
    QVector<int> counts(bins, 0);
    for (const StudentLine& s : students) {
        if (s.attempts == 0 || !s.best)
            continue;
        // With 10 bins a result of 75 falls in bin 7. A result of 100 gives 10, one past the end,
        // and the clamp moves it into bin 9.
        const int bin = std::clamp(int(std::floor(*s.best * bins / 100.0)), 0, bins - 1);
        ++counts[bin];
    }
    return counts;
}

bool readTaskPoints(ConnectionPtr connection, qint64 discipline, int section, QList<TaskPoint>* points,
                    QString* error)
{
    QString why;
    auto rs = Recordset::open(connection, sql::sectionAnswers(Value(discipline), Value(section)), &why);
    if (!rs)
        return failWith(error, QStringLiteral("ResTst: ") + why);
    using Attempt = std::tuple<qint64, qint64>; // NumZach, NumPpRazd
    std::map<Attempt, std::map<qint64, double>> answers;
    std::map<qint64, int> columns;
    if (!walkRows(*rs, QStringLiteral("ResTst"), error, [&] {
            const auto zach = rs->field(QStringLiteral("NumZach")).toNumber();
            const auto attempt = rs->field(QStringLiteral("NumPpRazd")).toNumber();
            const auto task = rs->field(QStringLiteral("NumTZ")).toNumber();
            if (!zach || !attempt || !task)
                return true;
            const qint64 t = std::llround(*task);
            // A later row for the same run and task overwrites the earlier one, and any Prav other
            // than 1 scores 0. calibrateSection() differs on both: it keeps the first answer and
            // skips values other than 0 and 1.
            answers[{std::llround(*zach), std::llround(*attempt)}][t] =
                rs->field(QStringLiteral("Prav")).numberOr(0) == 1 ? 1 : 0;
            // The 0 is a placeholder; columns are numbered after the walk, in ascending order of
            // task number.
            columns.emplace(t, 0);
            return true;
        }))
        return false;
    rs.reset();
    int c = 0;
    for (auto& [task, column] : columns)
        column = c++;
    QVector<QVector<double>> scores;
    for (const auto& [key, row] : answers) {
        // Cells start as not presented, so a task the run never had is not taken for a wrong
        // answer. With tasks 7 and 12, a run that only got 12 right becomes: not presented, 1.
        QVector<double> r(c, itemstats::ctt::kNotPresented);
        for (const auto& [task, score] : row)
            r[columns[task]] = score;
        scores << r;
    }
    QList<TaskPoint> out;
    // Without answers there is nothing to analyse and the result is an empty list, still reported
    // as success if the tasks can be read.
    if (c > 0) {
        const itemstats::ctt::Analysis a = itemstats::ctt::analyse(scores);
        for (const auto& [task, column] : columns) {
            const itemstats::ctt::ItemStatistics& s = a.items[column];
            out << TaskPoint{task, s.attempts, s.facility, s.discrimination, s.flagged, QString()};
        }
    }
    auto tasks = Recordset::open(connection, QStringLiteral("Select * from Tasks where NumDis = ? and NumRazd = ?"),
                                 {Value(discipline), Value(section)}, &why);
    if (!tasks)
        return failWith(error, QStringLiteral("Tasks: ") + why);
    std::map<qint64, QString> texts;
    if (!walkRows(*tasks, QStringLiteral("Tasks"), error, [&] {
            // Only texts of tasks that have answers are kept. A task with answers but no row here
            // gets an empty text from the lookup below.
            if (const auto n = tasks->field(QStringLiteral("NumTZ")).toNumber(); n && columns.count(std::llround(*n)))
                texts[std::llround(*n)] = tasks->field(QStringLiteral("Ques")).toText().trimmed();
            return true;
        }))
        return false;
    for (TaskPoint& p : out)
        p.text = texts[p.task];
    *points = out;
    return true;
}

} // namespace tavix::lecturer

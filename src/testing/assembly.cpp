#include "testing/assembly.h"

#include "base/numbers.h"
#include "base/sectionname.h"
#include "store/statements.h"
#include "store/walk.h"

#include <QSet>
#include <cmath>

namespace tavix::testing {

namespace {
// The most tasks a run can ask: the testing window has 50 progress squares.
constexpr int kMaxTasks = 50;

qint64 taskNumber(const Value& v) { return qint64(std::llround(v.numberOr(0))); }

// What the assembly needs of one candidate row.
struct Candidate {
    qint64 numTZ = 0;
    int level = 0;
    std::array<Value, 5> n;
};
} // namespace

QString candidateSql(const SessionContext& s)
{
    return isEntryTest(s.NamRazd.toText()) ? sql::entryTestTasks(s.NumDis) : sql::sectionTasks(s.NumDis, s.NumRazd);
}

BlockReader storeBlocks(ConnectionPtr connection, QString* error)
{
    return [connection, error](int k) {
        QVector<Value> values;
        QString failure;
        auto rs = Recordset::open(connection, sql::block(k), &failure);
        if (!rs && error && error->isEmpty())
            *error = failure;
        const QString column = QStringLiteral("B%1").arg(k);
        for (; rs && !rs->eof();) {
            values.push_back(rs->field(column));
            if (!rs->moveNext()) {
                // Never a shorter list taken for the whole one.
                if (error && error->isEmpty())
                    *error = rs->lastError();
                return QVector<Value>();
            }
        }
        return values;
    };
}

QVector<qint64> DrawRandomTasks(const QVector<qint64>& candidates, int kolTZ, const Uniform& rnd)
{
    const int m = int(candidates.size());
    // Task numbers are unique among the candidates; should a number repeat, a run of more tasks
    // than distinct numbers could never be drawn, so the run is shortened.
    const int distinct = int(QSet<qint64>(candidates.cbegin(), candidates.cend()).size());
    kolTZ = qBound(0, kolTZ, distinct);
    QVector<qint64> order;
    order.reserve(kolTZ);
    QSet<qint64> drawn;
    for (int i = 0; i < kolTZ; ++i) {
        qint64 task;
        do {
            const float r = float(rnd());
            const int k = qBound(1, 1 + int(std::floor(double(m - 1) * double(r) + 0.5)), m);
            task = candidates[k - 1];
        } while (drawn.contains(task));
        drawn.insert(task);
        order.push_back(task);
    }
    return order;
}

void sortByLevel(QVector<qint64>& order, QVector<int>& levels)
{
    const int n = int(qMin(order.size(), levels.size()));
    for (int pass = 0; pass < n; ++pass)
        for (int j = 0; j + 1 < n; ++j)
            if (levels[j + 1] < levels[j]) {
                std::swap(levels[j], levels[j + 1]);
                std::swap(order[j], order[j + 1]);
            }
}

void sortWithinLevels(QVector<qint64>& order, const QVector<int>& levels)
{
    const int n = int(qMin(order.size(), levels.size()));
    for (int pass = 0; pass < n; ++pass)
        for (int j = 0; j + 1 < n; ++j)
            if (levels[j] == levels[j + 1] && order[j] > order[j + 1])
                std::swap(order[j], order[j + 1]);
}

Assembly TestAssembly(Recordset& candidates, Recordset& scena, const BlockReader& blocks, const Uniform& rnd,
                      QString* error)
{
    Assembly a;
    QVector<Candidate> rows;
    QString why;
    const bool candidatesRead = walkRows(candidates, QStringLiteral("Tasks"), &why, [&] {
        Candidate c;
        c.numTZ = taskNumber(candidates.field(QStringLiteral("NumTZ")));
        c.level = int(std::lround(candidates.field(QStringLiteral("Lev")).numberOr(0)));
        for (int k = 1; k <= 4; ++k)
            c.n[k] = candidates.field(QStringLiteral("N%1").arg(k));
        rows.push_back(c);
        return true;
    });
    const int m = int(rows.size());

    int kolTZ = 0;
    int index = 0;
    const bool scenaRead = candidatesRead && walkRows(scena, QStringLiteral("Scena"), &why, [&] {
                               if (sameValue(scena.field(QStringLiteral("yn")), Value(1))) {
                                   a.scenarioIndex = index;
                                   kolTZ = int(std::lround(scena.field(QStringLiteral("KolTZ")).numberOr(0)));
                               }
                               ++index;
                               return true;
                           });
    scena.close();
    if (!scenaRead) {
        // Nothing is asked from a part of the bank: the caller says the store failed.
        if (error && error->isEmpty())
            *error = why;
        return Assembly();
    }
    kolTZ = qMin(kolTZ, m);
    kolTZ = qMin(kolTZ, kMaxTasks);
    // No scenario in force, no task count or no candidate: nothing can be asked (the window
    // says so).
    if (a.scenarioIndex < 0 || kolTZ <= 0)
        return a;

    QVector<qint64> numbers;
    numbers.reserve(m);
    for (const Candidate& c : std::as_const(rows))
        numbers.push_back(c.numTZ);
    a.taskOrder = DrawRandomTasks(numbers, kolTZ, rnd);
    kolTZ = int(a.taskOrder.size());

    const auto rowOf = [&rows](qint64 numTZ) -> const Candidate* {
        for (const Candidate& c : rows)
            if (c.numTZ == numTZ)
                return &c;
        return nullptr;
    };

    switch (a.scenarioIndex) {
    case 1:
    case 2: {
        QVector<int> levels(kolTZ, 0);
        for (int i = 0; i < kolTZ; ++i)
            if (const Candidate* c = rowOf(a.taskOrder[i]))
                levels[i] = c->level;
        if (a.scenarioIndex == 1)
            sortByLevel(a.taskOrder, levels);
        else
            sortWithinLevels(a.taskOrder, levels);
        break;
    }
    case 3:
    case 4:
    case 5:
    case 6: {
        const QVector<Value> list = blocks ? blocks(a.scenarioIndex - 2) : QVector<Value>();
        const int upTo = qMin(int(list.size()), kolTZ);
        QVector<bool> fixed(kolTZ, false);
        for (int r = 0; r < upTo; ++r) {
            // A listed value that is empty or names no candidate would leave a position that no
            // row matches: that position keeps its random draw.
            const Value& v = list[r];
            if (v.isNull() || !v.toNumber())
                continue;
            const qint64 listed = taskNumber(v);
            if (rowOf(listed)) {
                a.taskOrder[r] = listed;
                fixed[r] = true;
            }
        }
        // A drawn position must not repeat a task placed elsewhere: such a draw is made again
        // among the candidates not yet placed, by the same rule.
        QSet<qint64> placed;
        for (int r = 0; r < kolTZ; ++r)
            if (fixed[r])
                placed.insert(a.taskOrder[r]);
        for (int r = 0; r < kolTZ; ++r) {
            if (fixed[r])
                continue;
            if (placed.contains(a.taskOrder[r])) {
                QVector<qint64> free;
                for (qint64 n : std::as_const(numbers))
                    if (!placed.contains(n))
                        free.push_back(n);
                if (!free.isEmpty()) {
                    const int k = 1 + int((free.size() - 1) * rnd() + 0.5);
                    a.taskOrder[r] = free[qBound(1, k, int(free.size())) - 1];
                }
            }
            placed.insert(a.taskOrder[r]);
        }
        break;
    }
    default: break;
    }

    a.kolTZ = kolTZ;
    a.n.resize(kolTZ);
    for (int i = 0; i < kolTZ; ++i)
        if (const Candidate* c = rowOf(a.taskOrder[i]))
            a.n[i] = c->n;
    return a;
}

} // namespace tavix::testing

#pragma once
// Which tasks a test asks, in which order.

#include "testing/task.h"

namespace tavix::testing {

struct Assembly {
    int scenarioIndex = -1;          // 0-based row of Scena in force; -1 when none
    int kolTZ = 0;                   // tasks in the run, at most the candidates and 50
    QVector<qint64> taskOrder;       // 0..kolTZ-1
    QVector<std::array<Value, 5>> n; // N1..N4 of each position, at 1..4
};

// The candidate statement of a run: the entry test's tasks or the section's.
QString candidateSql(const SessionContext& s);

// Fills `taskOrder` with kolTZ distinct numbers from `candidates` (index 0..m-1): k = 1 +
// int((m - 1) * r + 0.5), drawn again while taken.
QVector<qint64> DrawRandomTasks(const QVector<qint64>& candidates, int kolTZ, const Uniform& rnd);
// Scenario 1: stable sort by level ascending.
void sortByLevel(QVector<qint64>& order, QVector<int>& levels);
// Scenario 2: within neighbouring runs of equal level, ascending task number.
void sortWithinLevels(QVector<qint64>& order, const QVector<int>& levels);

// Reads the fixed list of column B`k`: the values in row order (a Null stays Null).
using BlockReader = std::function<QVector<Value>(int k)>;
// Reads the lists with sql::block(k) on `connection`; a list that cannot be read is empty, and
// the store's reason goes to `error` (when given; it must outlive the reader).
BlockReader storeBlocks(ConnectionPtr connection, QString* error = nullptr);

// The whole assembly over the candidate cursor and the Scena cursor (closed when read). A Blocks
// value that is Null or names no candidate keeps the random draw at its position. No Scena row
// in force, a KolTZ of 0 or no candidate give kolTZ 0 and no tasks. Cursors that cannot be read
// give no tasks either, and the store's reason goes to `error` (when given and still empty).
Assembly TestAssembly(Recordset& candidates, Recordset& scena, const BlockReader& blocks, const Uniform& rnd,
                      QString* error = nullptr);

} // namespace tavix::testing

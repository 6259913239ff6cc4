#pragma once
// Grading a finished run, and storing it in one transaction.

#include "testing/assembly.h"
#include "testing/evaluate.h"

#include <QDate>
#include <QStringList>

namespace tavix::testing {

struct Grade {
    float percentage = 0;             // one decimal, halves up; 0 when the total weight is 0
    float indTr = 0;                  // three decimals
    std::array<double, 7> dp{};       // 1..6, three decimals; the sixth in single precision
    QStringList verdictLines;         // the lines printed under the results
    Value mark;                       // unchanged (the session's) in modes without a verdict
    bool store = false;               // modes 1, 2 and 5
    QStringList resultLines;          // the printed results, before the verdict
};

// The percentage, indicators, verdict and mark of a run in mode `numRezh`.
Grade GradeTest(const RunTally& tally, int kolTZ, const Value& numRezh, const AppOptions& options,
                const Value& currentMark);

// The four storage cursors a run opens at its load.
struct StorageCursors {
    std::unique_ptr<Recordset> staDis, staRaz, staTst, resTst;
};

// Writes StaDis, StaRaz, one StaTst row and one ResTst row per position, in one transaction on
// `connection`; raises the session's KolPpDis and NumPpRazd for the rows it finds. All or
// nothing: on any failure the transaction is rolled back and false comes back with a message.
bool StoreResults(ConnectionPtr connection, StorageCursors& cursors, SessionContext& s, const Assembly& assembly,
                  const RunTally& tally, const Grade& grade, bool diagnosisOn, const QDate& today, QString* error);

} // namespace tavix::testing

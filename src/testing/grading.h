#pragma once
// Grading a finished run, and storing it in one transaction.

#include "testing/assembly.h"
#include "testing/evaluate.h"

#include <QDate>
#include <functional>
#include <QStringList>

namespace tavix::testing {

struct Grade {
    float percentage = 0;       // one decimal, halves up; 0 when the total weight is 0
    float indTr = 0;            // three decimals; 0 for a run without tasks
    std::array<double, 7> dp{}; // 1..6, three decimals, halves up (stored so); the sixth in single precision
    QStringList verdictLines;   // the lines printed under the results (none in modes without a verdict)
    Value mark;                 // unchanged (the session's) in modes without a verdict
    bool store = false;         // modes 1, 2 and 5
    QStringList resultLines;    // the printed results, before the verdict: five lines, the second empty
};

// The percentage, indicators, printed lines, verdict and mark of a run in mode `numRezh`;
// `kolTZ` is the run's task count (for IndTr).
Grade GradeTest(const RunTally& tally, int kolTZ, const Value& numRezh, const AppOptions& options,
                const Value& currentMark);

// The four storage cursors a run opens at its load (sql::disciplineResults, sectionResults,
// testRuns, testAnswers), on the run's connection.
struct StorageCursors {
    std::unique_ptr<Recordset> staDis, staRaz, staTst, resTst;
};

// Writes StaDis, StaRaz, one StaTst row and one ResTst row per position 1..assembly.kolTZ, in
// one transaction on `connection` (the connection the cursors were opened on). The session's
// KolPpDis and NumPpRazd are first read again inside the transaction (from the student's first
// StaDis row and last StaRaz row, as the discipline and section choice read them) and then
// raised for each row found, so that two sessions of one student never number a run twice. The
// percentage and mark come from `grade`; TiminTst is s.TestSeconds / 60; the entry test counts
// as section 0. The student's rows are read through the indexes (sql::studentDisciplineResults,
// studentSectionResults): the same rows in the same order as a walk of all of StaDis and StaRaz,
// without reading every student's rows, so `cursors.staDis` and `cursors.staRaz` only need to be
// open. All or nothing: on any failure the transaction is rolled back and false comes back with a
// message; KolPpDis and NumPpRazd keep the values already raised. Closing the cursors and the
// connection afterwards is the caller's. `alsoInTransaction` (the removal of the run's journal)
// runs last inside the same transaction; its failure undoes the whole run.
[[nodiscard]] bool StoreResults(ConnectionPtr connection, StorageCursors& cursors, SessionContext& s,
                                const Assembly& assembly, const RunTally& tally, const Grade& grade, bool diagnosisOn,
                                const QDate& today, QString* error,
                                const std::function<bool(QString*)>& alsoInTransaction = {});

} // namespace tavix::testing

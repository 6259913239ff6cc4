#pragma once
// The item analysis: folds the test attempts not yet counted (StaTst rows with Met 0) and their
// answers (ResTst) into the per-task statistics of the task bank (Tasks), and marks every attempt
// counted. Plain functions over the store; no widgets.

#include "store/datastore.h"
#include "store/recordset.h"

#include <QString>
#include <array>
#include <functional>

namespace tavix::itemstats {

// True when an attempt with this mark counts as failed: its text without blanks at either end
// is "2", "-" or "=". Any other mark, an empty one or none, counts as passed.
bool attemptFailed(const Value& mark);

// A ratio of the item statistics: numerator / divisor to two decimals, halves to the even
// digit; 0 when the divisor is 0.
double itemRatio(double numerator, double divisor);

// The two-by-two table of a task and how often each answer option was marked. Index 1..4 of
// N and 1..5 of S are used.
struct ItemCounters {
    qint64 KolV = 0;
    std::array<qint64, 5> N{};
    std::array<qint64, 6> S{};
};

struct ItemRatios {
    double Kre = 0; // (N1 + N3) / KolV: solvability
    double Ktr = 0; // N2 / (N2 + N4): errors of the first kind
    double Kin = 0; // N3 / (N1 + N3): errors of the second kind
    double Kds = 0; // (N1 + N4) / KolV: discrimination
};
ItemRatios itemRatios(const ItemCounters& c);

// Adds `times` presentations of one answer to `c`: KolV, then N1 (right, passed), N2 (wrong,
// passed), N3 (right, failed) or N4 (wrong, failed) as `prav` is 1 or 0 (any other value adds to
// none), and, for a choice answer (`typZ` 1 or 2), S1..S5 for each of `q[1..5]` that is marked:
// a value that reads as a number other than 0.
void countAnswer(ItemCounters& c, const Value& prav, const Value& typZ, const std::array<Value, 6>& q, bool failed,
                 qint64 times = 1);

// The counters of the current Tasks row; a counter with no value counts as 0.
ItemCounters readCounters(const Recordset& tasks);

// Called first with (0, maximum) when there is anything to go through (maximum > 0), then with
// how far the run has got, never less than before, and last with (maximum, maximum) when it is
// done.
using Progress = std::function<void(qint64 value, qint64 maximum)>;

struct AnalysisResult {
    qint64 attempts = 0;     // StaTst rows
    qint64 counted = 0;      // of them newly counted (Met was 0)
    qint64 answers = 0;      // ResTst rows folded in (once per counted attempt they belong to)
    qint64 tasksChanged = 0; // Tasks rows written (once in each slice that wrote them)
};

// The item analysis over the store behind `connection`. An attempt's answers are the ResTst rows
// with its NumZach, NumDis, NumRazd and NumPpRazd (a key field without a number matches nothing);
// an answer's task rows are the Tasks rows with the attempt's NumDis and the answer's NumTZ. The
// work follows what is new, not the whole history: the attempts to count (StaTst, Met 0) are
// found through the index on Met, their answers through the index on the run's key
// (sql::runAnswers, one prepared statement for the run), folded into per-task sums, and only the
// Tasks rows that receive something are written: the counters that grew and the four ratios
// (itemRatios). Every StaTst row whose Met is not 1 gets Met 1. The rows, sums and writes are
// those of the literal scans of every attempt over all of ResTst and Tasks. On a server store the
// server marks the attempts and sums their answers in one statement (groups of answers alike,
// folded in by the same rules), so the work is a few round trips, not two an attempt, in one
// transaction (progress: none between the start and the end).
// On the file store the run goes in slices of `sliceAttempts` attempts, each one transaction that marks its
// attempts counted and adds their answers together, so that seats storing at the same time wait
// for one slice at most: on a failure the slices committed before stay (their attempts counted
// once), the failing one changes nothing, and false comes back with the message; an attempt is
// never counted twice, also with another analysis at the same time. The attempts to count are
// those uncounted when the run began. Progress is counted in StaTst rows: the rows counted before
// at once, then the attempts as their answers are folded, and all of them once the run is
// committed.
constexpr qint64 kAnalysisSlice = 5000;
bool RunItemAnalysis(ConnectionPtr connection, const Progress& progress, AnalysisResult* result, QString* error,
                     qint64 sliceAttempts = kAnalysisSlice);

} // namespace tavix::itemstats

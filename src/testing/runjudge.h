#pragma once
// Who judges a run's answers and stores the run. On the file store the program does both (the
// rules of evaluate.h and grading.h). On a server store that guards its results the right answers
// are not readable on a seat: the server judges each answer once, keeps its verdict, and stores
// the run from those verdicts alone, working out the grade, the counters and the run's number in
// its own transaction. The testing window speaks only to this interface.

#include "testing/grading.h"
#include "testing/journal.h"

#include <memory>

namespace tavix::testing {

class RunJudge {
public:
    virtual ~RunJudge() = default;
    // A new run of the session's student with this draw.
    virtual bool begin(const SessionContext& s, const Assembly& assembly, QString* error) = 0;
    // The journaled answers of an interrupted run replayed into `tally` (see replayAnswers); on
    // the server with the verdicts the server gave, and the server's run taken up again.
    virtual bool replay(const SessionContext& s, const JournalState& state, const TaskLookup& task,
                        const std::function<Value(const Value&)>& weightOf, bool diagnosisOn, RunTally& tally,
                        Value& probl, QString* error) = 0;
    // Judges the answer at `position` and adds it to the tally (see EvaluateAnswer). On a failure
    // the answer counts as wrong and false comes back with the reason.
    virtual bool answer(RunTally& tally, int position, const TaskRecord& task, const Value& weight,
                        const AnswerLayout& layout, const AnswerState& state, bool diagnosisOn, Value& probl,
                        QString* error) = 0;
    // Stores the finished run (see StoreResults); the session's counters and mark follow what
    // was stored.
    virtual bool store(ConnectionPtr connection, StorageCursors& cursors, SessionContext& s, const Assembly& assembly,
                       const RunTally& tally, const Grade& grade, bool diagnosisOn, const QDate& today,
                       QString* error, const std::function<bool(QString*)>& alsoInTransaction) = 0;
};

// The judge of runs on `connection`'s store, for the program `seat` (the owner of the runs it
// journals: on a server store the server removes a run's journal with the run only when it is
// this seat's).
std::unique_ptr<RunJudge> runJudgeFor(const ConnectionPtr& connection, const QString& seat);

// Judges an exercise's answer: by the program, or on a guarded server store by the server (which
// counts a right one for the student's visit).
bool judgeExercise(const ConnectionPtr& connection, const SessionContext& s, const TaskRecord& task,
                   const AnswerLayout& layout, const AnswerState& state, bool* right, QString* error);

} // namespace tavix::testing

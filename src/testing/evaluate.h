#pragma once
// Judging an answer, the run's counters and sums, the answer records and the diagnosis.

#include "testing/task.h"

namespace tavix::testing {

// What the answer controls show when the answer is judged; index 1..5 by screen position.
struct AnswerState {
    Five<bool> option{};  // optR
    Five<bool> checked{}; // chkR
    Five<QString> digit;  // lblR captions
    QString typed;        // txtVvod
    QString result;       // the calculator register
};

// The verdict by the rules of the task's kind; a type outside the table is wrong.
bool judge(const TaskRecord& task, const AnswerLayout& layout, const AnswerState& state);

struct AnswerRecord {
    int Prav = 0;
    int kind = 0;
    Value lvl;
    Five<QString> Q; // per reference answer 1..5, as stored ("1", "0", the rank)
    QString VvTxt;
    Value VvOtv;    // numeric kind only
    Value PD1;      // diagnosis only
    double Ent = 0; // single precision
};

// The sequential estimate of whether the student belongs to the passing group.
struct Diagnosis {
    double L1 = 0.5;
    float L2 = 0.5f;
    // One step for an answer; returns P (4 decimals) and sets `ent` (4 decimals, single).
    double step(bool right, const std::array<Value, 5>& n, double* ent);
};

// Everything a run sums up, from the load to the last answer.
struct RunTally {
    int lastVerdict = 0;
    int rightCount = 0, wrongCount = 0;
    double answeredWeight = 0, earnedWeight = 0, totalWeight = 0;
    std::array<double, 7> paramPossible{}, paramEarned{}; // 1..6; the sixth in single precision
    QVector<AnswerRecord> records;                        // 1..KolTZ at 0..KolTZ-1
    Diagnosis diagnosis;
};

// Judges the answer to the task at `position` (1-based), adds to the tally, fills its record
// (records grow to `position` when shorter), appends the task's term and ", " to `probl` when
// wrong (a task whose term is Null or blank adds nothing), and takes a diagnosis step with the
// task's N1..N4 when `diagnosisOn`. A type outside the table counts as a wrong answer of kind 0.
void EvaluateAnswer(RunTally& tally, int position, const TaskRecord& task, const Value& weight,
                    const AnswerLayout& layout, const AnswerState& state, bool diagnosisOn, Value& probl);

// EvaluateAnswer with the verdict already given (by the server, which alone can judge when the
// right answers are not readable on the seat): the same tally, record, problems and diagnosis.
void TallyAnswer(RunTally& tally, int position, const TaskRecord& task, const Value& weight, const AnswerLayout& layout,
                 const AnswerState& state, bool right, bool diagnosisOn, Value& probl);

} // namespace tavix::testing

/*
 * Decides whether an answer is right by the rule of the task's kind and folds that verdict into
 * the totals of a run. EvaluateAnswer judges first and passes the result to TallyAnswer, which
 * also takes a verdict reached elsewhere, so both routes leave the same state behind. The shared
 * state is the RunTally: counters, weight and parameter sums, one record per position and the
 * running diagnosis. Sums accumulate while records are overwritten, so tallying a position twice
 * counts it twice but keeps only the last record.
 */
#include "testing/evaluate.h"

#include "base/numbers.h"

#include <cmath>

namespace tavix::testing {

namespace {
const Value kOne(1);

bool referencePresent(const QString& reference, Source source)
{
    const QString t = reference.trimmed();
    // An empty reference never matches, so an empty typed text is never right (in an exercise
    // a reference left empty instead of "-" would otherwise accept an empty answer).
    if (t.isEmpty())
        return false;
    // In a test a lone "-" is a real reference that can be matched; with any other source it marks
    // an unused slot.
    return source == Source::Test || t != QStringLiteral("-");
}

bool judgeText(const TaskRecord& task, const AnswerLayout& layout, const QString& typed)
{
    const QString answer = typed.trimmed();
    for (int i = 1; i <= 5; ++i) {
        const QString& reference = layout.references[i];
        if (referencePresent(reference, task.source) && reference.trimmed().compare(answer, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The tolerance is relative, under 2% of Res: with Res 50, 49.5 is off by 0.01 and passes, 52 is
// off by 0.04 and fails. A Res of 0 cannot be divided by, so the same limit then applies to the
// absolute value.
bool judgeNumeric(const TaskRecord& task, const QString& result)
{
    const auto res = task.Res.toNumber();
    if (task.Res.isNull() || !res)
        return false;
    const double x = ParseNumber(result);
    if (*res != 0)
        return std::fabs((x - *res) / *res) < 0.02;
    return std::fabs(x) < 0.02;
}

// The factor of one likelihood: the share of answers like this one among the group's answers to
// the task, or one half when either count is missing.
double factor(const Value& rightCount, const Value& wrongCount, bool right)
{
    const double a = rightCount.numberOr(0), b = wrongCount.numberOr(0);
    // A zero count would give a factor of 0 for one of the verdicts, and a likelihood multiplied
    // by 0 could not recover in later steps.
    if (a == 0 || b == 0)
        return 0.5;
    return (right ? a : b) / (a + b);
}

QString markText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
} // namespace

bool judge(const TaskRecord& task, const AnswerLayout& layout, const AnswerState& state)
{
    const auto kind = answerKindOf(task.typZ, task.source);
    if (!kind)
        return false;
    switch (*kind) {
    case AnswerKind::Single:
        for (int k = 1; k <= 5; ++k)
            if (state.option[k] && sameValue(layout.rightByPosition[k], kOne))
                return true;
        return false;
    case AnswerKind::Multiple:
        // All five positions must agree, so one extra tick fails the answer just as a missing one
        // does.
        for (int k = 1; k <= 5; ++k)
            if (!sameValue(Value(state.checked[k] ? 1 : 0), layout.rightByPosition[k]))
                return false;
        return true;
    case AnswerKind::Text: return judgeText(task, layout, state.typed);
    case AnswerKind::Ordering: {
        // The count bounds the loop below, which must stay within the five positions.
        const int n = layout.referenceCount;
        if (n < 2 || n > 5)
            return false;
        for (int k = 1; k <= n; ++k)
            if (!sameValue(Value(ParseNumber(state.digit[k].trimmed())), layout.rightByPosition[k]))
                return false;
        return true;
    }
    case AnswerKind::Numeric: return judgeNumeric(task, state.result);
    }
    return false;
}

double Diagnosis::step(bool right, const std::array<Value, 5>& n, double* ent)
{
    // Both likelihoods carry over from step to step. From 0.5 and 0.5, a right answer with counts
    // 30, 10, 10, 30 has factors 0.75 and 0.25, giving 0.375 and 0.125, hence P = 0.75 and an
    // entropy of 0.8113.
    L1 = L1 * factor(n[1], n[2], right);
    L2 = float(double(L2) * factor(n[3], n[4], right));
    const double p = RoundHalfEven(L1 / (L1 + double(L2)), 4);
    double e = 0;
    // At 0 or 1 the logarithm of zero would spoil the result; the entropy there stays 0.
    if (p > 0 && p < 1)
        e = -(p * std::log(p) + (1 - p) * std::log(1 - p)) / std::log(2.0);
    if (ent)
        *ent = double(float(RoundHalfEven(e, 4)));
    return p;
}

void EvaluateAnswer(RunTally& tally, int position, const TaskRecord& task, const Value& weight,
                    const AnswerLayout& layout, const AnswerState& state, bool diagnosisOn, Value& probl)
{
    // A type outside the table has no answer controls and is judged wrong.
    TallyAnswer(tally, position, task, weight, layout, state, judge(task, layout, state), diagnosisOn, probl);
}

void TallyAnswer(RunTally& tally, int position, const TaskRecord& task, const Value& weight, const AnswerLayout& layout,
                 const AnswerState& state, bool right, bool diagnosisOn, Value& probl)
{
    const double w = weight.numberOr(0);
    tally.answeredWeight += w;
    for (int k = 1; k <= 5; ++k)
        tally.paramPossible[k] += task.Pr[k].numberOr(0);
    tally.paramPossible[6] = double(float(tally.paramPossible[6] + task.Pr[6].numberOr(0)));

    if (right) {
        tally.lastVerdict = 1;
        ++tally.rightCount;
        tally.earnedWeight += w;
        for (int k = 1; k <= 5; ++k)
            tally.paramEarned[k] += task.Pr[k].numberOr(0);
        tally.paramEarned[6] = double(float(tally.paramEarned[6] + task.Pr[6].numberOr(0)));
    } else {
        tally.lastVerdict = 0;
        ++tally.wrongCount;
    }

    // The counters and sums above have already changed by now; only the record, the term and the
    // diagnosis step are skipped.
    if (position < 1)
        return;
    // Positions passed over by this growth hold default records until they are answered.
    if (tally.records.size() < position)
        tally.records.resize(position);
    AnswerRecord& rec = tally.records[position - 1];
    rec = AnswerRecord();
    const auto kind = answerKindOf(task.typZ, task.source);
    rec.Prav = right ? 1 : 0;
    rec.kind = kind ? int(*kind) : 0;
    rec.lvl = task.Lev;
    for (int i = 1; i <= 5; ++i) {
        // Q is kept in reference order while the state is in screen order: if reference 2 is
        // displayed at position 4, Q[2] takes the mark at 4. The bound keeps the index usable
        // whatever the layout holds.
        const int p = qBound(1, layout.displayPosition[i], 5);
        if (kind == AnswerKind::Single)
            rec.Q[i] = markText(state.option[p]);
        else if (kind == AnswerKind::Multiple)
            rec.Q[i] = markText(state.checked[p]);
        else if (kind == AnswerKind::Ordering)
            rec.Q[i] = SignedNumberText(ParseNumber(state.digit[p].trimmed())).trimmed();
        else
            rec.Q[i] = QStringLiteral("0");
    }
    if (kind == AnswerKind::Text)
        rec.VvTxt = state.typed.trimmed();
    if (kind == AnswerKind::Numeric)
        rec.VvOtv = Value(ParseNumber(state.result));

    // A task without a term adds nothing: repeating the previous task's term would name a topic
    // the student did not get wrong here.
    if (!right && !task.Term.isNull() && !task.Term.toText().trimmed().isEmpty())
        probl = Value(probl.toText() + task.Term.toText() + QStringLiteral(", "));

    if (diagnosisOn) {
        double ent = 0;
        rec.PD1 = Value(tally.diagnosis.step(right, task.N, &ent));
        rec.Ent = ent;
    }
}

} // namespace tavix::testing

/*
 * Turns a row of the store into a TaskRecord and works out from it how the question and its
 * reference answers stand on screen. The source given to readTask stays in the record and later
 * decides which types have a kind, which answers count and how the question is divided. For the
 * answers, referenceCount gives n, an order of 1..n is drawn or taken over from an earlier layout,
 * and layoutWith turns either into an AnswerLayout. The other functions are separate rules for
 * weights, captions and digit labels and keep no state.
 */
#include "testing/task.h"

#include "base/numbers.h"

#include <cmath>

namespace tavix::testing {

namespace {
QString name(const char* base, int i) { return QString::fromLatin1(base) + QString::number(i); }

// A number that may be null, as the integer the store holds (null reads as 0).
int wholeNumber(const Value& v) { return int(RoundHalfEven(v.numberOr(0), 0)); }

bool blank(const Value& v) { return v.isNull() || v.toText().trimmed().isEmpty(); }

// Whether reference answer `eta` counts: in a test when it holds something besides blanks, in
// an exercise unless it is the absence mark "-" (a Null one counts as that mark too).
bool present(const Value& eta, Source source)
{
    if (source == Source::Test)
        return !blank(eta);
    return !eta.isNull() && eta.toText().trimmed() != QStringLiteral("-");
}
} // namespace

// Types 11 to 17 and 19 have the kinds of 1 to 7 and 9, but only in a test: type 12 is Multiple
// there and has no kind in an exercise.
std::optional<AnswerKind> answerKindOf(int typZ, Source source)
{
    if (source == Source::Exercise && typZ > 10)
        return std::nullopt;
    switch (typZ) {
    case 1:
    case 6:
    case 11:
    case 16: return AnswerKind::Single;
    case 2:
    case 7:
    case 12:
    case 17: return AnswerKind::Multiple;
    case 3:
    case 13: return AnswerKind::Text;
    case 4:
    case 9:
    case 14:
    case 19: return AnswerKind::Ordering;
    case 5:
    case 15: return AnswerKind::Numeric;
    default: return std::nullopt;
    }
}

// Takes no source, so 16, 17 and 19 are picture types here even where answerKindOf gives an
// exercise no kind for them.
bool isPictureType(int typZ)
{
    switch (typZ) {
    case 6:
    case 7:
    case 9:
    case 16:
    case 17:
    case 19: return true;
    default: return false;
    }
}

TaskRecord readTask(const Recordset& row, Source source)
{
    TaskRecord t;
    t.source = source;
    // Fields are looked up by name on the current row; the cursor is not moved.
    const auto f = [&row](const QString& field) { return row.field(field); };
    t.id = f(source == Source::Test ? QStringLiteral("NumTZ") : QStringLiteral("NumZU"));
    t.typZ = wholeNumber(f(QStringLiteral("TypZ")));
    t.Ques = f(QStringLiteral("Ques"));
    t.Qpic = f(QStringLiteral("Qpic"));
    for (int i = 1; i <= 5; ++i) {
        t.Eta[i] = f(name("Eta", i));
        t.R[i] = f(name("R", i));
    }
    t.Res = f(QStringLiteral("Res"));
    t.Snd = f(QStringLiteral("Snd"));
    if (source == Source::Test) {
        t.Vrem = f(QStringLiteral("Vrem"));
        t.Lev = f(QStringLiteral("Lev"));
        t.Term = f(QStringLiteral("Term"));
        for (int k = 1; k <= 6; ++k)
            t.Pr[k] = f(name("Pr", k));
        for (int k = 1; k <= 4; ++k)
            t.N[k] = f(name("N", k));
    } else {
        t.Ukazaniya = f(QStringLiteral("Ukazaniya"));
    }
    return t;
}

int referenceCount(const TaskRecord& task)
{
    // Only a count: layoutWith takes answers 1 to n by it, so it relies on the present answers
    // coming before the absent ones.
    int n = 0;
    for (int i = 1; i <= 5; ++i)
        if (present(task.Eta[i], task.source))
            ++n;
    return n;
}

QVector<int> RandomPermutation(int n, const Uniform& rnd)
{
    // One entry more than n, for the unused index 0; a negative n gives just that entry.
    QVector<int> slot(qMax(n, 0) + 1, 0);
    QVector<bool> taken(qMax(n, 0) + 1, false);
    for (int i = 1; i <= n; ++i) {
        int k;
        do {
            const float r = float(rnd());
            // Rounding gives the two ends half the share of an inner number: with n = 5, r below
            // 0.125 gives 1, while 2 takes 0.125 up to 0.375.
            k = 1 + int(std::floor(double(n - 1) * double(r) + 0.5));
            // Keeps k a valid index into taken even if rnd strays outside 0 to 1.
            k = qBound(1, k, n);
        } while (taken[k]);
        taken[k] = true;
        slot[i] = k;
    }
    return slot;
}

namespace {
// The layout with answer i shown at perm[i], for i = 1..min(n, 5).
AnswerLayout layoutWith(const TaskRecord& task, int n, const QVector<int>& perm)
{
    // perm needs entries up to min(n, 5), each a different position from 1 to 5. With n = 3 and
    // perm 2, 3, 1, answer 1 stands at position 2 and position 1 shows the text of answer 3.
    AnswerLayout a;
    a.kind = answerKindOf(task.typZ, task.source).value_or(AnswerKind::Single);
    a.referenceCount = n;
    // All five positions are set to 0 before the next loop fills the occupied ones, since perm
    // does not visit positions in order.
    for (int i = 1; i <= 5; ++i) {
        a.rightByPosition[i] = Value(0);
        const Value& eta = task.Eta[i];
        a.references[i] = task.source == Source::Test ? eta.toText().trimmed() : eta.toText();
    }
    for (int i = 1; i <= qMin(n, 5); ++i) {
        const int p = perm[i];
        a.displayPosition[i] = p;
        a.rightByPosition[p] = task.R[i];
        a.textAt[p] = task.Eta[i].toText();
    }
    return a;
}
} // namespace

AnswerLayout arrangeAnswers(const TaskRecord& task, const Uniform& rnd)
{
    const int n = referenceCount(task);
    // Two or more answers are shuffled; a single one stands at position 1 and is judged there
    // (left unfilled, it would be judged against the previous task's positions).
    const QVector<int> perm = n >= 2 ? RandomPermutation(n, rnd) : QVector<int>{0, 1};
    return layoutWith(task, n, perm);
}

std::optional<AnswerLayout> arrangeAnswersInOrder(const TaskRecord& task, const Five<int>& displayPosition)
{
    const int n = referenceCount(task);
    const int shown = qMin(n, 5);
    QVector<int> perm(qMax(shown + 1, 2), 0);
    QVector<bool> taken(6, false);
    for (int i = 1; i <= shown; ++i) {
        const int p = displayPosition[i];
        // Distinct values within 1..shown make a full permutation. For three answers 2, 3, 1
        // passes and 2, 2, 1 fails; with two answers left, 2, 3 fails because 3 is past the end.
        if (p < 1 || p > shown || taken[p])
            return std::nullopt;
        taken[p] = true;
        perm[i] = p;
    }
    if (shown < 1)
        perm = {0, 1};
    return layoutWith(task, n, perm);
}

QuestionLayout questionLayout(const TaskRecord& task)
{
    QuestionLayout q;
    const bool text = !blank(task.Ques);
    const bool picture = !blank(task.Qpic);
    const QRectF whole(360, 540, 10545, 4515);
    if (text && picture) {
        q.showText = q.showPicture = true;
        // The picture ends at 540 + 3900 = 4440, where the text line begins, and both fill the
        // same height as the whole area: 3900 + 615 = 4515.
        if (task.source == Source::Test && task.typZ >= 10) {
            q.pictureRect = QRectF(360, 540, 10545, 3900);
            q.textRect = QRectF(360, 4440, 10545, 615);
            q.centredText = true;
        } else {
            // Side by side the widths add up to the whole: 4615 + 5930 = 10545.
            q.pictureRect = QRectF(360, 540, 4615, 4515);
            q.textRect = QRectF(4975, 540, 5930, 4515);
        }
    } else if (text) {
        q.showText = true;
        q.textRect = whole;
    } else if (picture) {
        q.showPicture = true;
        q.pictureRect = whole;
    }
    return q;
}

QString CycleDigit(const QString& caption, int referenceCount)
{
    // With four answers the caption 3 becomes 4, and 4 becomes 5, which is past the count and so
    // turns into 1.
    double next = RoundHalfEven(ParseNumber(caption.trimmed()), 0) + 1;
    if (next > referenceCount)
        next = 1;
    return SignedNumberText(next);
}

Value levelWeight(const LevelWeight& weights, const Value& level)
{
    for (int l = 1; l <= 4; ++l)
        if (sameValue(level, Value(l)))
            return weights[l];
    return weights[5];
}

QString answerFrameCaption(AnswerKind kind)
{
    switch (kind) {
    case AnswerKind::Single: return QStringLiteral("Установкой точки в кружке укажите правильный ответ и нажмите ОК");
    case AnswerKind::Multiple:
        return QStringLiteral("Установкой галочек в квадратиках укажите все правильные ответы и нажмите ОК");
    case AnswerKind::Text: return QStringLiteral("Введите в строке ответ и нажмите ОК");
    case AnswerKind::Ordering: return QStringLiteral("Нажимая цифры, установите их правильные значения и нажмите ОК");
    case AnswerKind::Numeric: return QStringLiteral("Получите правильный ответ и нажмите ОК");
    }
    // Reached only by a value outside the enumeration. With no default case above, a compiler can
    // warn when a new kind has no caption.
    return {};
}

} // namespace tavix::testing

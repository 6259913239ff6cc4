#pragma once
// A task as the testing and exercise windows hold it, its types, and how its reference answers
// are laid out on screen. Plain rules over the store's row; no widgets.

#include "app/session.h"
#include "store/recordset.h"

#include <QRectF>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace tavix::testing {

// The five ways of answering.
enum class AnswerKind { Single = 1, Multiple = 2, Text = 3, Ordering = 4, Numeric = 5 };

// Where a task comes from: a Tasks row in a test, an Upr row in an exercise. The two differ in
// the accepted types, the mark of an absent reference answer and the question layout.
enum class Source { Test, Exercise };

// The kind of a task type, or none for a type outside the table (8, 10, 18, 20 and beyond; in an
// exercise also 11 and above).
std::optional<AnswerKind> answerKindOf(int typZ, Source source);
// Types 6, 7, 9, 16, 17, 19 show their reference answers as pictures.
bool isPictureType(int typZ);

// Index 1..5 are used in every array below; index 0 is unused.
template <class T> using Five = std::array<T, 6>;

struct TaskRecord {
    Source source = Source::Test;
    Value id; // NumTZ (tests) or NumZU (exercises)
    int typZ = 0;
    Value Ques, Qpic;
    Five<Value> Eta; // reference answers
    Five<Value> R;   // right / wrong, or the right rank
    Value Res;       // right numeric result
    Value Snd;
    // Tests only.
    Value Vrem, Lev, Term;
    std::array<Value, 7> Pr; // Pr1..Pr6 at 1..6
    std::array<Value, 5> N;  // N1..N4 at 1..4
    // Exercises only.
    Value Ukazaniya;
};

// Reads the current row of a Tasks (Source::Test) or Upr (Source::Exercise) cursor.
TaskRecord readTask(const Recordset& row, Source source);

// The number of present reference answers: in a test not Null and not blank after trimming, in
// an exercise any whose trimmed text is not "-".
int referenceCount(const TaskRecord& task);

// A random order of 1..n: slot i gets k = 1 + int((n - 1) * r + 0.5), drawn again while k is
// taken; r the next value of `rnd` in single precision. Index 1..n of the result; index 0 unused.
using Uniform = std::function<double()>;
QVector<int> RandomPermutation(int n, const Uniform& rnd);

// How the reference answers stand on screen.
struct AnswerLayout {
    AnswerKind kind = AnswerKind::Single; // Single for a type outside the table: see answerKindOf
    int referenceCount = 0;
    Five<int> displayPosition{0, 1, 2, 3, 4, 5}; // answer i is shown at displayPosition[i]
    Five<Value> rightByPosition;                 // R of the answer shown at each position; 0 beyond n
    Five<QString> textAt;                        // Eta text shown at each position (empty when none)
    Five<QString> references;                    // text entry: the five reference texts
};

// Lays out the task's answers. For two to five answers the positions are a RandomPermutation;
// a single answer stands at position 1 and is judged there.
AnswerLayout arrangeAnswers(const TaskRecord& task, const Uniform& rnd);
// The layout with answer i shown at displayPosition[i], as arrangeAnswers once drew it; none when
// the order does not fit the task's answers (the task was changed since).
std::optional<AnswerLayout> arrangeAnswersInOrder(const TaskRecord& task, const Five<int>& displayPosition);

// The question area: text, picture, both side by side, or picture above a centred line.
struct QuestionLayout {
    bool showText = false;
    bool showPicture = false;
    bool centredText = false;
    QRectF textRect, pictureRect; // twips
};
QuestionLayout questionLayout(const TaskRecord& task);

// The Click of a digit label: the caption read as a number, plus 1, back to 1 past n.
QString CycleDigit(const QString& caption, int referenceCount);

// The weight of a task of `level`: levels 1 to 4 their own, any other level that of level 5.
Value levelWeight(const LevelWeight& weights, const Value& level);

// The caption of the answer frame for a type.
QString answerFrameCaption(AnswerKind kind);

} // namespace tavix::testing

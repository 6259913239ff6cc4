#pragma once
// The four psychological questionnaires: which form runs, the statements it walks through, how
// every answer is counted and how the counts become the scores stored in the student's row and
// the result line shown at the end.

#include "base/testmode.h"
#include "app/session.h"
#include "store/recordset.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>

namespace tavix::psych {

// NumTest: the form of the questionnaire that runs.
enum NumTest : int {
    NoTest = 0,
    Keirsey = 1,
    MehrabianMale = 2,
    MehrabianFemale = 3,
    Eysenck = 4,
    Spielberger = 5,
};

// The statements of a form: Num from `first` to `last` of the Psy table.
struct TestRange {
    int first = 0;
    int last = 0;
};
TestRange testRange(int numTest);
// The Mehrabian forms' full score (statements times 7); 0 for the other tests.
int maxBal(int numTest);

// The form chosen by the test mode and, for the Mehrabian test, the sex letter ("М"/"м" the male
// form, "Ж"/"ж" the female one). NoTest for a mode that is no questionnaire and for a Mehrabian
// test whose letter is neither.
int chooseTest(const Value& numRezh, const Value& mf);

// Whether the session's scores say the test of this mode was taken (its scores are not all 0).
bool testTaken(const SessionContext& s, TestMode mode);
// "Тест … Вами уже пройден! Повторить?" for the mode; empty for a mode that is no questionnaire.
QString repeatQuestion(TestMode mode);
QString testingTitle();
// Why a test does not start.
QString noSexLetterMessage();
QString noStatementsMessage(TestMode mode);

// ---------------------------------------------------------------- statements

// The Num of the first row of Psy whose Num lies in [from, last] (the smallest such Num), or 0 when
// there is none; a missing statement is thus skipped. Reads the table from its first row. -1, with
// the store's reason in `error`, when the table cannot be read.
[[nodiscard]] int nextStatement(Recordset& psy, int from, int last, QString* error);
// Moves to the first row of Psy and reads forward to the first row whose Num is n; there it stays.
// False (and at the end) when no row has that number; false with the store's reason in `error`
// when the table cannot be read (`error` is left as it was otherwise).
[[nodiscard]] bool seekStatement(Recordset& psy, int n, QString* error);

// One answer label of the runner.
struct AnswerLabel {
    QString caption;
    bool enabled = true;
};
// Labels 1 to 7 (index 0 unused); a new run starts with all seven enabled and empty.
using AnswerLabels = std::array<AnswerLabel, 8>;
// Shows a statement's variants: with k = kolVar from 2 to 7 the first k labels take the captions
// `variants[0]` onwards, the others an empty caption and are disabled. A label is never enabled
// here, so one disabled for an earlier statement stays disabled. Any other kolVar changes nothing.
void showVariants(AnswerLabels& labels, int kolVar, const QStringList& variants);

// ---------------------------------------------------------------- scoring

// The counters and sums of the four tests.
struct Tally {
    int KolE = 0, KolI = 0, KolS = 0, KolN = 0, KolT = 0, KolF = 0, KolJ = 0, KolP = 0;
    double SumMeh = 0;
    int KolAzE = 0, KolAzN = 0;
    qint16 KolLie = 0;
    float SumSpL = 0;
    double SumSps = 0;
};
// Sets the accumulators of that test (both Mehrabian forms share SumMeh) to 0; the others stay.
void resetTally(Tally& t, int numTest);

// The Keirsey column of statement n: ((n - 1) mod 7) + 1.
int keirseyColumn(int n);
// Counts the answer with variant v (1 to 7) to statement n, whose points for that variant are
// `points`. The effect depends on n and v alone.
void accumulate(Tally& t, int n, int v, double points);

// What a finished test stores and shows.
struct Outcome {
    QList<QPair<QString, Value>> fields; // Student fields in the order they are assigned
    QString text;                        // the result line
};
Outcome finish(const Tally& t, int numTest);
// Assigns the outcome's fields on the student's current row and writes them in one update.
[[nodiscard]] bool storeOutcome(Recordset& student, const Outcome& outcome, QString* error);

// x rounded to two decimals in single precision: the half is decided on x as a single-precision
// value is written (7 significant digits), halves going to the even digit.
float roundSingle(float x, int decimals);

} // namespace tavix::psych

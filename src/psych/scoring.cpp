/*
 * Turns the answers to a psychological questionnaire into scores, a result line and an update of
 * the student's row. chooseTest picks the form, testRange gives its span of statements, and
 * nextStatement and seekStatement find those statements in the table. Each answer goes through
 * accumulate into a Tally, which finish converts into an Outcome for storeOutcome to write.
 * accumulate only ever adds, so resetTally has to run before a form is started again with the same
 * Tally. The statement number alone links an answer to its test, so the ranges in testRange,
 * accumulate and the Eysenck keys must change together.
 */
#include "psych/scoring.h"

#include "base/numbers.h"
#include "store/seatcalls.h"
#include "store/walk.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace tavix::psych {

namespace {
bool among(int n, std::initializer_list<int> list) { return std::find(list.begin(), list.end(), n) != list.end(); }

// The Eysenck keys. Extraversion counts 24 statements (15 "yes" and 9 "no"), neuroticism 24
// "yes", the lie scale 3 "yes" and 6 "no"; no statement is in two keys.
constexpr std::initializer_list<int> kLieYes = {138, 156, 168};
constexpr std::initializer_list<int> kLieNo = {144, 150, 162, 174, 180, 186};
constexpr std::initializer_list<int> kExtraversionYes = {133, 135, 140, 142, 145, 149, 154, 157,
                                                         159, 171, 176, 178, 181, 185, 188};
constexpr std::initializer_list<int> kExtraversionNo = {137, 147, 152, 161, 164, 166, 169, 173, 183};
constexpr std::initializer_list<int> kNeuroticismYes = {134, 136, 139, 141, 143, 146, 148, 151, 153, 155, 158, 160,
                                                        163, 165, 167, 170, 172, 175, 177, 179, 182, 184, 187, 189};
// Both scales have 24 keyed statements (15 + 9 for extraversion, 24 for neuroticism), so one
// divisor brings either count into 0 to 1. Adding or removing a key number means changing this
// too.
constexpr int kEysenckDivisor = 24;
constexpr int kSpielbergerFull = 80; // 20 statements times 4 variants

double number(const Value& v) { return v.numberOr(0); }

bool inRange(int n, int first, int last) { return n >= first && n <= last; }

// One Keirsey letter pair: the winner's field gets the strength, the loser's 0; a tie goes to the
// first letter.
void scorePair(Outcome& o, int first, int second, double divisor, const char* firstField, const char* secondField,
               const char* firstLabel, const char* secondLabel)
{
    // With 14 answers for S, 6 for N and divisor 20, the strength is (14 - 6) / 20 = 0.4: KeS gets
    // 0.4, KeN gets 0 and the text gains the S label. The divisor is a double, which keeps the
    // division of two int counts from truncating.
    const bool firstWins = first >= second;
    const double strength = firstWins ? (first - second) / divisor : (second - first) / divisor;
    // The loser's 0 is written as well, so a repeated test replaces an earlier score on the
    // opposite letter.
    o.fields << qMakePair(QString::fromLatin1(firstField), Value(firstWins ? strength : 0.0))
             << qMakePair(QString::fromLatin1(secondField), Value(firstWins ? 0.0 : strength));
    o.text += QString::fromLatin1(firstWins ? firstLabel : secondLabel) + SignedNumberText(strength);
}

QString testName(TestMode mode)
{
    switch (mode) {
    case TestMode::Keirsey: return QStringLiteral("Тест Кейрси");
    case TestMode::Mehrabian: return QStringLiteral("Тест Мехрабина");
    case TestMode::Eysenck: return QStringLiteral("Тест Айзенка");
    case TestMode::Spielberger: return QStringLiteral("Тест Спилбергера");
    default: return QString();
    }
}
} // namespace

TestRange testRange(int numTest)
{
    switch (numTest) {
    case Keirsey: return {1, 70};
    case MehrabianMale: return {71, 102};
    case MehrabianFemale: return {103, 132};
    case Eysenck: return {133, 189};
    case Spielberger: return {190, 229};
    default: return {};
    }
}

int maxBal(int numTest)
{
    // Statements 71 to 102 are 32, times 7 is 224; 103 to 132 are 30, times 7 is 210. finish
    // divides by this value in the two Mehrabian cases only, so the 0 never becomes a divisor.
    switch (numTest) {
    case MehrabianMale: return 224;
    case MehrabianFemale: return 210;
    default: return 0;
    }
}

int chooseTest(const Value& numRezh, const Value& mf)
{
    // Null is turned away first, because numberOr(0) below would make it look like mode number 0.
    if (numRezh.isNull())
        return NoTest;
    // An empty optional equals none of the modes compared below, so an unknown number falls
    // through to NoTest.
    const std::optional<TestMode> mode = testModeFromNumber(numRezh.numberOr(0));
    if (mode == TestMode::Keirsey)
        return Keirsey;
    if (mode == TestMode::Eysenck)
        return Eysenck;
    if (mode == TestMode::Spielberger)
        return Spielberger;
    if (mode == TestMode::Mehrabian && mf.isText()) {
        // The whole text is compared, so a longer word such as "муж" does not select a form.
        const QString letter = mf.toText();
        if (letter == QStringLiteral("М") || letter == QStringLiteral("м"))
            return MehrabianMale;
        if (letter == QStringLiteral("Ж") || letter == QStringLiteral("ж"))
            return MehrabianFemale;
    }
    return NoTest;
}

bool testTaken(const SessionContext& s, TestMode mode)
{
    switch (mode) {
    case TestMode::Keirsey:
        // A plain sum is enough: finish stores no negative strength, so scores cannot cancel each
        // other out.
        return number(s.KeE) + number(s.kei) + number(s.KeS) + number(s.KeN) + number(s.KeT) + number(s.KeF) +
                   number(s.KeJ) + number(s.KeP) >
               0;
    case TestMode::Mehrabian: return number(s.meh) > 0;
    case TestMode::Eysenck: return number(s.AzE) + number(s.AzN) > 0;
    case TestMode::Spielberger: return number(s.SpL) + number(s.sps) > 0;
    default: return false;
    }
}

QString repeatQuestion(TestMode mode)
{
    // An empty name marks a mode that is no questionnaire; without this test the question would
    // come back with no test named in it.
    const QString name = testName(mode);
    return name.isEmpty() ? QString() : name + QStringLiteral(" Вами уже пройден! Повторить?");
}

QString testingTitle() { return QStringLiteral("Психологическое тестирование"); }

QString noSexLetterMessage()
{
    return QStringLiteral("В вашей записи в базе данных не указан пол (буква «М» или «Ж»), "
                          "поэтому выбрать вариант теста Мехрабина нельзя. Обратитесь к преподавателю.");
}

QString noStatementsMessage(TestMode mode)
{
    // The sentence already says "теста", so the leading "Тест " is cut from the name: "Тест
    // Кейрси" contributes "Кейрси".
    return QStringLiteral("В базе данных нет вопросов теста %1. Обратитесь к преподавателю.")
        .arg(testName(mode).mid(QStringLiteral("Тест ").size()));
}

// ---------------------------------------------------------------- statements

int nextStatement(Recordset& psy, int from, int last, QString* error)
{
    // 0 means "nothing found yet", which relies on `from` being at least 1. The whole table is
    // read because rows may come in any order: for 5, 3, 9 and the range 2 to 9, best becomes 5,
    // then 3, and stays 3.
    int best = 0;
    QString why;
    if (!walkRows(psy, QStringLiteral("Psy"), &why, [&] {
            const auto num = psy.field(QStringLiteral("Num")).toNumber();
            // A row whose Num is missing or fractional is passed over; converting it to int would
            // truncate 5.5 to statement 5.
            if (!num || *num != std::floor(*num))
                return true;
            const int n = int(*num);
            if (inRange(n, from, last) && (best == 0 || n < best))
                best = n;
            return true;
        })) {
        failWith(error, why);
        // -1 lets the caller tell an unreadable table from 0, the normal end of the statements.
        return -1;
    }
    return best;
}

bool seekStatement(Recordset& psy, int n, QString* error)
{
    bool found = false;
    QString why;
    // The callback returns false on a match, which ends the walk with the recordset still on that
    // row. Testing `found` as well keeps a hit from being reported as a read error.
    if (!walkRows(psy, QStringLiteral("Psy"), &why,
                  [&] { return !(found = sameValue(psy.field(QStringLiteral("Num")), Value(n))); }) &&
        !found)
        return failWith(error, why);
    return found;
}

void showVariants(AnswerLabels& labels, int kolVar, const QStringList& variants)
{
    if (kolVar < 2 || kolVar > 7)
        return;
    for (int i = 1; i <= 7; ++i) {
        if (i <= kolVar) {
            // value() yields an empty string when the list is shorter than kolVar, where plain
            // indexing would go out of range.
            labels[i].caption = variants.value(i - 1);
        } else {
            labels[i].caption.clear();
            labels[i].enabled = false;
        }
    }
}

// ---------------------------------------------------------------- scoring

void resetTally(Tally& t, int numTest)
{
    // Only the chosen test's counters are cleared, so the tallies of the other tests survive a
    // restart of this one.
    switch (numTest) {
    case Keirsey: t.KolE = t.KolI = t.KolS = t.KolN = t.KolT = t.KolF = t.KolJ = t.KolP = 0; break;
    case MehrabianMale:
    case MehrabianFemale: t.SumMeh = 0; break;
    case Eysenck:
        t.KolAzE = t.KolAzN = 0;
        t.KolLie = 0;
        break;
    case Spielberger:
        t.SumSpL = 0;
        t.SumSps = 0;
        break;
    default: break;
    }
}

// Statements 1 to 7 give columns 1 to 7, and 8 starts again at 1. Over 70 statements each column
// occurs 10 times.
int keirseyColumn(int n) { return ((n - 1) % 7) + 1; }

void accumulate(Tally& t, int n, int v, double points)
{
    const bool keirsey = inRange(n, 1, 70);
    const int column = keirsey ? keirseyColumn(n) : 0;
    const bool mehrabian = inRange(n, 71, 132);
    const bool personal = inRange(n, 190, 209);
    const bool situational = inRange(n, 210, 229);
    // The sum is cut back to single precision after every addition. Keeping it in double could
    // change the last digits that roundSingle later decides on.
    auto addPersonal = [&] { t.SumSpL = float(t.SumSpL + float(points)); };

    switch (v) {
    case 1:
        // The nested conditional yields the counter itself, so ++ changes exactly one of them.
        // Statement 10 is column 3, so variant 1 adds to KolS and variant 2, below, to KolN.
        if (keirsey)
            ++(column == 1 ? t.KolE : column <= 3 ? t.KolS : column <= 5 ? t.KolT : t.KolJ);
        else if (mehrabian)
            t.SumMeh += points;
        else if (among(n, kLieYes))
            ++t.KolLie;
        else if (among(n, kExtraversionYes))
            ++t.KolAzE;
        else if (among(n, kNeuroticismYes))
            ++t.KolAzN;
        else if (personal)
            addPersonal();
        else if (situational)
            t.SumSps += points;
        break;
    case 2:
        // Variant 2 is the opposite Keirsey letter and the Eysenck "no". Statement 137 raises
        // KolAzE here but not under variant 1; a neuroticism statement answered "no" adds nothing.
        if (keirsey)
            ++(column == 1 ? t.KolI : column <= 3 ? t.KolN : column <= 5 ? t.KolF : t.KolP);
        else if (mehrabian)
            t.SumMeh += points;
        else if (among(n, kLieNo))
            ++t.KolLie;
        else if (among(n, kExtraversionNo))
            ++t.KolAzE;
        else if (personal)
            addPersonal();
        else if (situational)
            t.SumSps += points;
        break;
    case 3:
    case 4:
        if (mehrabian)
            t.SumMeh += points;
        else if (personal)
            addPersonal();
        else if (situational)
            t.SumSps += points;
        break;
    case 5:
    case 6:
    case 7: t.SumMeh += points; break;
    default: break;
    }
}

float roundSingle(float x, int decimals)
{
    if (!std::isfinite(x))
        return x;
    // 46 / 80 in single precision widens to about 0.57499999, just under the half. Writing it with
    // 7 digits and reading it back gives RoundHalfEven 0.575 instead.
    const double shown = QString::number(double(x), 'g', 7).toDouble();
    return float(RoundHalfEven(shown, decimals));
}

Outcome finish(const Tally& t, int numTest)
{
    Outcome o;
    switch (numTest) {
    case Keirsey:
        // The first pair rests on one column of 10 statements, the others on two columns each, 20
        // statements. The divisors therefore keep every strength within 0 to 1.
        scorePair(o, t.KolE, t.KolI, 10, "KeE", "kei", "  E = ", "  I = ");
        scorePair(o, t.KolS, t.KolN, 20, "KeS", "KeN", "  S = ", "  N = ");
        scorePair(o, t.KolT, t.KolF, 20, "KeT", "KeF", "  T = ", "  F = ");
        scorePair(o, t.KolJ, t.KolP, 20, "KeJ", "KeP", "  J = ", "  P = ");
        // The heading goes in front last, because scorePair appends to the text.
        o.text = QStringLiteral("Ваша пси-формула: ") + o.text;
        break;
    case MehrabianMale:
    case MehrabianFemale: {
        // The limits below are compared with the rounded value: 163 of 224 is 0.7277, becomes 0.73
        // and gets the success remark. Between the two limits only the number is shown.
        const double meh = RoundHalfEven(t.SumMeh / maxBal(numTest), 2);
        o.fields << qMakePair(QStringLiteral("meh"), Value(meh));
        o.text = QStringLiteral("Ваш коэффициент мотивации = ") + SignedNumberText(meh);
        if (meh >= 0.73)
            o.text += QStringLiteral(" - ориентация на успех.");
        else if (meh <= 0.27)
            o.text += QStringLiteral(" - избегание неудач.");
        break;
    }
    case Eysenck: {
        // KolLie can reach 9, one for each key statement; up to 5 the line opens with "(+)".
        o.text = t.KolLie <= 5 ? QStringLiteral("(+)") : QStringLiteral("(-)");
        const double e = RoundHalfEven(double(t.KolAzE) / kEysenckDivisor, 2);
        const double n = RoundHalfEven(double(t.KolAzN) / kEysenckDivisor, 2);
        o.fields << qMakePair(QStringLiteral("AzE"), Value(e)) << qMakePair(QStringLiteral("AzN"), Value(n));
        const QString values =
            QStringLiteral("E= ") + SignedNumberText(e) + QStringLiteral(",   N= ") + SignedNumberText(n);
        // Only a count of 12 gives 0.5, as 11 and 13 round to 0.46 and 0.54. 0.5 is exact in
        // binary, so comparing with == below is reliable.
        if (e < 0.5 && n < 0.5)
            o.text += QStringLiteral("Тип - Флегматик: ") + values;
        else if (e > 0.5 && n < 0.5)
            o.text += QStringLiteral("Тип - Сангвиник: ") + values;
        else if (e < 0.5 && n > 0.5)
            o.text += QStringLiteral("Тип - Меланхолик: ") + values;
        else if (e > 0.5 && n > 0.5)
            o.text += QStringLiteral("Тип - Холерик: ") + values;
        else if (e == 0.5 && n == 0.5)
            o.text += QStringLiteral("Тип не выявлен (равновероятен каждый из типов)");
        break;
    }
    case Spielberger: {
        const double sps = RoundHalfEven(t.SumSps / kSpielbergerFull, 2);
        const float spl = roundSingle(t.SumSpL / float(kSpielbergerFull), 2);
        o.fields << qMakePair(QStringLiteral("sps"), Value(sps))
                 << qMakePair(QStringLiteral("SpL"), Value(double(spl)));
        o.text = QStringLiteral("Тревожность - личная: ") + SignedNumberText(spl) + QStringLiteral("   ситуативная: ") +
                 SignedNumberText(sps);
        break;
    }
    default: break;
    }
    return o;
}

bool storeOutcome(Recordset& student, const Outcome& outcome, QString* error)
{
    // On a guarded connection the scores go out in one call, identified by the student's NumZach,
    // and the recordset is neither assigned nor updated here.
    if (seat::guarded(student.connection()))
        return seat::storeScores(student.connection(), student.field(QStringLiteral("NumZach")), outcome.fields, error);
    for (const auto& [name, value] : outcome.fields) {
        if (!student.setField(name, value)) {
            // The reason is copied before cancelUpdate, so that call cannot replace it. Cancelling
            // drops the fields already assigned, so no half set of scores stays pending on the
            // row.
            if (error)
                *error = student.lastError();
            student.cancelUpdate();
            return false;
        }
    }
    if (!student.update()) {
        if (error)
            *error = student.lastError();
        student.cancelUpdate();
        return false;
    }
    return true;
}

} // namespace tavix::psych

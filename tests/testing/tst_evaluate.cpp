// Judging an answer by the rules of its kind, the run's counters and sums, the answer records,
// the problems text and the diagnosis.

#include "scripted.h"
#include "testing/evaluate.h"

#include <QtTest>

using namespace tavix;
using namespace tavix::testing;

// Qt Test stores column values by their meta type, so both types must be declared before addColumn
// and QFETCH use them, and outside any namespace.
Q_DECLARE_METATYPE(tavix::testing::TaskRecord)
Q_DECLARE_METATYPE(tavix::testing::AnswerState)

namespace {
// A test task of `typZ` with the given answers ("<null>" for none) and R values.
TaskRecord task(int typZ, const QStringList& etas, const QVector<double>& r = {}, Source source = Source::Test)
{
    // Positions past the end of the lists get a Null answer and R 0: task(1, {"a", "b"}, {1, 0})
    // leaves answers 3 to 5 Null. The "<null>" mark keeps a missing answer apart from a blank one,
    // which the text tests rely on.
    TaskRecord t;
    t.source = source;
    t.typZ = typZ;
    for (int i = 1; i <= 5; ++i) {
        const QString e = etas.value(i - 1, QStringLiteral("<null>"));
        t.Eta[i] = e == u"<null>" ? Value() : Value(e);
        t.R[i] = i <= r.size() ? Value(r[i - 1]) : Value(0);
    }
    return t;
}

// Carries no answers at all, because a numeric task is judged by Res alone.
TaskRecord numeric(const Value& res)
{
    TaskRecord t = task(5, {});
    t.Res = res;
    return t;
}

// The answers at their own positions: every draw gives the next free slot.
AnswerLayout inPlace(const TaskRecord& t) { return arrangeAnswers(t, test::scripted(test::inTurn(referenceCount(t)))); }

// The numbers are positions on the screen, counted from 1, and not answer numbers; the two agree
// only under inPlace.
AnswerState options(std::initializer_list<int> on)
{
    AnswerState s;
    for (int k : on)
        s.option[k] = true;
    return s;
}

AnswerState checks(std::initializer_list<int> on)
{
    AnswerState s;
    for (int k : on)
        s.checked[k] = true;
    return s;
}

// Labels not given show their own position, with the leading blank the labels carry, so a short
// list still fills all five.
AnswerState digits(const QStringList& shown)
{
    AnswerState s;
    for (int k = 1; k <= 5; ++k)
        s.digit[k] = k <= shown.size() ? shown[k - 1] : QStringLiteral(" %1").arg(k);
    return s;
}

// The text goes in untouched, blanks included, so trimming is left to the code under test.
AnswerState typed(const QString& text)
{
    AnswerState s;
    s.typed = text;
    return s;
}

AnswerState result(const QString& text)
{
    AnswerState s;
    s.result = text;
    return s;
}

// Joins the five values from position 1, so that one string comparison covers a whole record.
QString joined(const Five<QString>& q)
{
    QStringList s;
    for (int i = 1; i <= 5; ++i)
        s << q[i];
    return s.join(',');
}

// Five present answers, for cases where no position should be hidden.
const QStringList kFive{"a", "b", "c", "d", "e"};
} // namespace

// Slots ending in _data supply the rows for the slot of the same name. Each test starts from its
// own RunTally, so sums don't carry over from one row to another.
class TestEvaluate : public QObject {
    Q_OBJECT
private slots:
    void verdict_data();
    void verdict();
    void recordReadsEachAnswerAtItsPosition_data();
    void recordReadsEachAnswerAtItsPosition();
    void countersAndSums();
    void sixthParameterSumsInSinglePrecision();
    void problemsText_data();
    void problemsText();
    void diagnosis_data();
    void diagnosis();
    void diagnosisOffLeavesNoPosterior();
};

void TestEvaluate::verdict_data()
{
    QTest::addColumn<TaskRecord>("task");
    QTest::addColumn<AnswerState>("state");
    QTest::addColumn<bool>("right");

    // Two answers are right and choosing either one is enough; single choice looks up R at the
    // chosen option and doesn't ask for both.
    const TaskRecord twoRight = task(1, kFive, {1, 0, 1, 0, 0});
    QTest::newRow("single choice, R1 = R3 = 1: option 1 is right") << twoRight << options({1}) << true;
    QTest::newRow("single choice, R1 = R3 = 1: option 3 is right") << twoRight << options({3}) << true;
    QTest::newRow("single choice, R1 = R3 = 1: option 2 is wrong") << twoRight << options({2}) << false;
    QTest::newRow("single choice: no option is wrong") << twoRight << AnswerState() << false;
    QTest::newRow("single choice with pictures (type 16) judged alike")
        << task(16, kFive, {0, 1}) << options({2}) << true;

    // Multiple choice compares all the boxes with R, so a missing box and an extra one are both
    // wrong.
    const TaskRecord twoChecks = task(2, kFive, {0, 1, 0, 1, 0});
    QTest::newRow("multiple choice: exactly the two right boxes") << twoChecks << checks({2, 4}) << true;
    QTest::newRow("multiple choice: one of the two is wrong") << twoChecks << checks({2}) << false;
    QTest::newRow("multiple choice: a third box as well is wrong") << twoChecks << checks({2, 4, 5}) << false;
    // R4 and R5 are 1, but answers 4 and 5 are Null and their boxes hidden. If those R values
    // counted, nobody could answer the task correctly.
    QTest::newRow("multiple choice: hidden positions carry 0, whatever R says")
        << task(12, {"a", "b", "c"}, {1, 0, 0, 1, 1}) << checks({1}) << true;

    // The first reference is Null and the second blank, so a match must look past them to the
    // third and fifth.
    const TaskRecord words = task(3, {"<null>", "  ", "Математическое ожидание", "<null>", "мода"});
    QTest::newRow("text: letter case and outer blanks do not matter")
        << words << typed("  математическое ОЖИДАНИЕ ") << true;
    QTest::newRow("text: any present reference matches") << words << typed("Мода") << true;
    QTest::newRow("text: inner blanks do matter") << words << typed("математическое  ожидание") << false;
    // Trimmed, the blank reference would equal an empty answer, so emptiness has to be ruled out
    // before comparing.
    QTest::newRow("text: an empty answer never matches, even with blank references") << words << typed("") << false;
    QTest::newRow("text: blanks alone never match") << words << typed("   ") << false;
    // In an exercise "-" fills an unused reference, so typing it must not count as a match.
    QTest::newRow("exercise text: \"-\" is no reference")
        << task(3, {"медиана", "-", "-", "-", "-"}, {}, Source::Exercise) << typed("-") << false;
    QTest::newRow("exercise text: a stored reference with blanks matches trimmed")
        << task(3, {" медиана ", "-", "-", "-", "-"}, {}, Source::Exercise) << typed("Медиана") << true;

    // The error is |1.97 - 2| / 2 = .015 here and |2.05 - 2| / 2 = .025 in the next row; the limit
    // of .02 lies between them.
    QTest::newRow("numeric, Res 2: 1.97 is right (relative error .015)") << numeric(Value(2)) << result("1.97") << true;
    QTest::newRow("numeric, Res 2: 2.05 is wrong (relative error .025)")
        << numeric(Value(2)) << result("2.05") << false;
    // |-3.95 + 4| / 4 = .0125. Dividing by Res with its sign would give a negative error, which
    // would pass any upper limit.
    QTest::newRow("numeric, Res -4: the error is relative to its size")
        << numeric(Value(-4)) << result("-3.95") << true;
    // Nothing can be divided by a Res of 0, so the plain difference is used. The next row shows
    // that a difference of exactly .02 is already wrong.
    QTest::newRow("numeric, Res 0: .019 is right (absolute)") << numeric(Value(0)) << result(".019") << true;
    QTest::newRow("numeric, Res 0: -.02 is wrong") << numeric(Value(0)) << result("-.02") << false;
    // A Null Res must not be read as 0, or the answer "0" would match it exactly.
    QTest::newRow("numeric, Res Null: always wrong") << numeric(Value()) << result("0") << false;
    QTest::newRow("numeric: the register is read by ParseNumber") << numeric(Value(1500)) << result(" 1.5E+03") << true;

    // R gives the number each label must show: item a needs 3, b needs 1, c needs 4 and d needs 2.
    const TaskRecord four = task(4, {"a", "b", "c", "d"}, {3, 1, 4, 2});
    QTest::newRow("ordering, 4 items: every label at its R value") << four << digits({" 3", " 1", " 4", " 2"}) << true;
    QTest::newRow("ordering, 4 items: one label off is wrong") << four << digits({" 3", " 1", " 2", " 2"}) << false;
    QTest::newRow("ordering, 4 items: as first shown is wrong") << four << digits({" 1", " 2", " 3", " 4"}) << false;
    // The label equals R here, yet the verdict is wrong: one item leaves nothing to order.
    QTest::newRow("ordering with one item is always wrong") << task(9, {"a"}, {1}) << digits({" 1"}) << false;

    QTest::newRow("one answer is judged at position 1: its option right")
        << task(1, {"a"}, {1}) << options({1}) << true;
    QTest::newRow("one answer is judged at position 1: a wrong one checked")
        << task(2, {"a"}, {0}) << checks({1}) << false;
    // Each R is 1, so the option would be right if type 8 were treated as a choice.
    QTest::newRow("a type outside the table is wrong") << task(8, kFive, {1, 1, 1, 1, 1}) << options({1}) << false;
}

void TestEvaluate::verdict()
{
    // The fetched variable hides the helper function task() for the rest of this body, so tasks
    // have to be built in the _data slot.
    QFETCH(TaskRecord, task);
    QFETCH(AnswerState, state);
    QFETCH(bool, right);
    QCOMPARE(judge(task, inPlace(task), state), right);
}

void TestEvaluate::recordReadsEachAnswerAtItsPosition_data()
{
    QTest::addColumn<TaskRecord>("task");
    QTest::addColumn<AnswerState>("state");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("q");
    QTest::addColumn<QString>("vvTxt");
    QTest::addColumn<QString>("vvOtv");
    // The draws put answer 1 at position 2, answer 2 at 3 and answer 3 at 1; positions 4 and 5
    // keep their own.
    QTest::newRow("single choice: 1 for the option that is on")
        << task(1, {"a", "b", "c"}, {0, 1, 0}) << options({3}) << 1 << "0,1,0,0,0"
        << ""
        << "Null";
    // Boxes 1 and 2 are checked. Position 1 shows answer 3 and position 2 shows answer 1, so Q has
    // 1 at answers 1 and 3.
    QTest::newRow("multiple choice: 1 for each checked box")
        << task(7, {"a", "b", "c"}) << checks({1, 2}) << 2 << "1,0,1,0,0"
        << ""
        << "Null";
    // Answer 1 stands at position 2 and takes the 3 shown there, answer 2 takes the 1 from
    // position 3, and answer 3 takes the 2 from position 1.
    QTest::newRow("ordering: the number on each item's label")
        << task(4, {"a", "b", "c"}) << digits({" 2", " 3", " 1", " 4", " 5"}) << 4 << "3,1,2,4,5"
        << ""
        << "Null";
    QTest::newRow("text entry: zeros and the typed text trimmed")
        << task(13, {"a", "b", "c"}) << typed("  ответ ") << 3 << "0,0,0,0,0"
        << "ответ"
        << "Null";
    QTest::newRow("numeric: zeros and the number read") << numeric(Value(2)) << result("-2.5") << 5 << "0,0,0,0,0"
                                                        << ""
                                                        << "-2.5";
}

// Uses a shuffled layout, so Q comes out wrong if it is filled by screen position instead of by
// answer number.
void TestEvaluate::recordReadsEachAnswerAtItsPosition()
{
    QFETCH(TaskRecord, task);
    QFETCH(AnswerState, state);
    QFETCH(int, kind);
    QFETCH(QString, q);
    QFETCH(QString, vvTxt);
    QFETCH(QString, vvOtv);
    // Level 4 differs from the weight of 1 passed below, so the check on lvl shows that it comes
    // from the task.
    task.Lev = Value(4);
    const AnswerLayout layout = arrangeAnswers(task, test::scripted({0.25, 0.75, 0.0}));
    RunTally tally;
    // Three records are prepared and position 2 is judged, which must land in records[1] and leave
    // its neighbours alone.
    tally.records.resize(3);
    Value probl{QString()};
    EvaluateAnswer(tally, 2, task, Value(1), layout, state, false, probl);
    const AnswerRecord& r = tally.records[1];
    QCOMPARE(r.kind, kind);
    QCOMPARE(r.lvl, Value(4));
    QCOMPARE(r.Prav, tally.lastVerdict);
    QCOMPARE(joined(r.Q), q);
    QCOMPARE(r.VvTxt, vvTxt);
    QCOMPARE(r.VvOtv.debugText(), vvOtv);
    QVERIFY(tally.records[0].Q[1].isEmpty()); // other positions untouched
}

void TestEvaluate::countersAndSums()
{
    // Weights 1, 2, 1; the first and third right.
    RunTally tally;
    Value probl{QString()};
    TaskRecord t = task(1, {"a", "b"}, {1, 0});
    // Index 0 is a filler, as parameters count from 1. Parameter 2 stays Null to show that a
    // missing value is skipped.
    t.Pr = {Value(), Value(0.5), Value(), Value(0.25), Value(0), Value(1), Value(0.125)};
    const QVector<double> weights{1, 2, 1};
    const QVector<int> option{1, 2, 1};
    for (int i = 0; i < 3; ++i) {
        const AnswerLayout layout = inPlace(t);
        AnswerState s;
        s.option[option[i]] = true;
        // The records aren't sized beforehand here; the size of 3 checked below shows that the
        // list grows as answers come in.
        EvaluateAnswer(tally, i + 1, t, Value(weights[i]), layout, s, false, probl);
        QCOMPARE(tally.lastVerdict, option[i] == 1 ? 1 : 0);
    }
    QCOMPARE(tally.rightCount, 2);
    QCOMPARE(tally.wrongCount, 1);
    QCOMPARE(tally.answeredWeight, 4.0);
    QCOMPARE(tally.earnedWeight, 2.0);
    // Parameters are summed without the weight: 3 * .5 = 1.5 possible and 2 * .5 = 1 earned. With
    // weights 1, 2, 1 the possible sum would have been 2.
    QCOMPARE(tally.paramPossible[1], 1.5);
    QCOMPARE(tally.paramEarned[1], 1.0);
    QCOMPARE(tally.paramPossible[2], 0.0); // a parameter without a value adds nothing
    QCOMPARE(tally.paramPossible[3], 0.75);
    QCOMPARE(tally.paramEarned[5], 2.0);
    QCOMPARE(tally.paramPossible[6], 0.375);
    QCOMPARE(tally.records.size(), 3);
    QCOMPARE((QVector<int>{tally.records[0].Prav, tally.records[1].Prav, tally.records[2].Prav}),
             (QVector<int>{1, 0, 1}));
}

// Parameters 5 and 6 get the same value, so the kind of number used for summing is the one thing
// that can set their totals apart.
void TestEvaluate::sixthParameterSumsInSinglePrecision()
{
    RunTally tally;
    Value probl{QString()};
    TaskRecord t = task(1, {"a", "b"}, {1, 0});
    t.Pr[5] = Value(0.1);
    t.Pr[6] = Value(0.1);
    float single = 0;
    for (int i = 1; i <= 3; ++i) {
        EvaluateAnswer(tally, i, t, Value(1), inPlace(t), options({1}), false, probl);
        // Follows the sum one step at a time: add in double, then round to float. Rounding once at
        // the end would be a different rule and could give another result.
        single = float(double(single) + 0.1);
    }
    QCOMPARE(tally.paramPossible[5], 0.1 + 0.1 + 0.1);
    QCOMPARE(tally.paramPossible[6], double(single));
    QCOMPARE(tally.paramEarned[6], double(single));
    // After three steps the single precision sum is about 0.3000000119 against 0.3, so a sum kept
    // in double for parameter 6 would be caught.
    QVERIFY(tally.paramPossible[6] != tally.paramPossible[5]);
}

void TestEvaluate::problemsText_data()
{
    QTest::addColumn<QStringList>("terms");    // per task; "<null>" for none
    QTest::addColumn<QVector<int>>("options"); // the option chosen; 1 is right
    QTest::addColumn<QString>("probl");
    // The comma and blank after the last term stay in the text; nothing trims them when the run
    // ends.
    QTest::newRow("a wrong answer adds its term and a comma")
        << QStringList{"Формула Байеса"} << QVector<int>{2} << "Формула Байеса, ";
    QTest::newRow("a right answer adds nothing") << QStringList{"Формула Байеса"} << QVector<int>{1} << "";
    QTest::newRow("the same term comes as often as it is got wrong")
        << QStringList{"Мода", "Мода", "Медиана"} << QVector<int>{2, 2, 2} << "Мода, Мода, Медиана, ";
    // The second answer is wrong too, but its Null term must not let the earlier "Мода" in again.
    QTest::newRow("a task without a term adds nothing, not the previous term")
        << QStringList{"Мода", "<null>"} << QVector<int>{2, 2} << "Мода, ";
    QTest::newRow("a blank term adds nothing") << QStringList{"  "} << QVector<int>{2} << "";
}

// One text value is passed through all the calls, so each wrong answer appends to what the earlier
// ones left.
void TestEvaluate::problemsText()
{
    QFETCH(QStringList, terms);
    QFETCH(QVector<int>, options);
    QFETCH(QString, probl);
    RunTally tally;
    Value text{QString()};
    for (int i = 0; i < terms.size(); ++i) {
        TaskRecord t = task(1, {"a", "b"}, {1, 0});
        t.Term = terms[i] == u"<null>" ? Value() : Value(terms[i]);
        AnswerState s;
        s.option[options[i]] = true;
        EvaluateAnswer(tally, i + 1, t, Value(1), inPlace(t), s, false, text);
    }
    QCOMPARE(text.toText(), probl);
}

void TestEvaluate::diagnosis_data()
{
    QTest::addColumn<QVector<int>>("n");  // N1..N4 of every task
    QTest::addColumn<QString>("answers"); // R right, W wrong
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("ent");
    const QVector<int> counts{8, 2, 2, 8};
    // P starts at .5. The factors are 8 / (8 + 2) = .8 and 2 / (2 + 8) = .2, so a right answer
    // gives .8 / (.8 + .2) = .8. A second one gives .64 / (.64 + .04) = .9412, rounded to four
    // places. Ent is the entropy of P in bits, rounded to four places in single precision, hence
    // the float literals.
    QTest::newRow("N 8,2,2,8: one right gives P .8, Ent .7219") << counts << "R" << 0.8 << double(0.7219f);
    QTest::newRow("N 8,2,2,8: two right give P .9412, Ent .3227") << counts << "RR" << 0.9412 << double(0.3227f);
    // A wrong answer uses the complements, .2 and .8, which gives P = .2; after a right answer
    // this cancels out and P returns to .5.
    QTest::newRow("N 8,2,2,8: one wrong gives P .2") << counts << "W" << 0.2 << double(0.7219f);
    QTest::newRow("N 8,2,2,8: right then wrong is back at .5") << counts << "RW" << 0.5 << 1.0;
    QTest::newRow("N all 0: P stays at .5 (both factors one half)") << QVector<int>{0, 0, 0, 0} << "RWR" << 0.5 << 1.0;
    // With N1 at 0 the first factor is set to one half instead of 0 / 2, so P is .5 / (.5 + .2) =
    // .7143. A factor of 0 would have pinned P at 0 for the rest of the run.
    QTest::newRow("N1 0: the first factor is one half") << QVector<int>{0, 2, 2, 8} << "R" << 0.7143 << double(0.8631f);
}

void TestEvaluate::diagnosis()
{
    QFETCH(QVector<int>, n);
    QFETCH(QString, answers);
    QFETCH(double, p);
    QFETCH(double, ent);
    RunTally tally;
    Value probl{QString()};
    TaskRecord t = task(1, {"a", "b"}, {1, 0});
    for (int k = 1; k <= 4; ++k)
        t.N[k] = Value(n[k - 1]);
    // The posterior after one answer is the starting point for the next, so the tally must be the
    // same throughout and the last record holds the final P.
    for (int i = 0; i < answers.size(); ++i)
        EvaluateAnswer(tally, i + 1, t, Value(1), inPlace(t), options({answers[i] == u'R' ? 1 : 2}), true, probl);
    const AnswerRecord& last = tally.records.constLast();
    QCOMPARE(last.PD1, Value(p));
    QCOMPARE(last.Ent, ent);
}

// The counts are the ones that give P .8 with diagnosis on, so a posterior worked out in spite of
// the switch would show. PD1 must be Null rather than 0, and L1 must keep its starting .5.
void TestEvaluate::diagnosisOffLeavesNoPosterior()
{
    RunTally tally;
    Value probl{QString()};
    TaskRecord t = task(1, {"a", "b"}, {1, 0});
    t.N = {Value(), Value(8), Value(2), Value(2), Value(8)};
    EvaluateAnswer(tally, 1, t, Value(1), inPlace(t), options({1}), false, probl);
    QVERIFY(tally.records[0].PD1.isNull());
    QCOMPARE(tally.records[0].Ent, 0.0);
    QCOMPARE(tally.diagnosis.L1, 0.5);
}

// Needs no display, since judging works on plain records and not on windows.
QTEST_GUILESS_MAIN(TestEvaluate)
#include "tst_evaluate.moc"

// The task as the testing and exercise windows hold it: its answer kind, the count of its
// reference answers, their shuffled positions, the question layout and the digit labels.

#include "fixture.h"
#include "scripted.h"
#include "testing/task.h"

#include <QtTest>

using namespace tavix;
using namespace tavix::testing;
using tavix::test::StoreFixture;

// Checks the rules that turn a stored row into a task on screen: the row is read into a
// TaskRecord, its answers are counted and shuffled into an AnswerLayout, and the question gets its
// rectangles. A function ending in _data fills a table, and QtTest runs the function of the same
// name once for each row. Randomness is passed in as a parameter, so a test can script the exact
// draws and say which answer lands where. Answers and positions are numbered from 1 to 5. Value is
// registered as a metatype here for the columns of levelWeight_data().
Q_DECLARE_METATYPE(tavix::Value)

namespace {
// Reference answers from texts; "<null>" stands for a field with no value.
TaskRecord withAnswers(int typZ, const QStringList& etas, Source source = Source::Test)
{
    TaskRecord t;
    t.source = source;
    t.typZ = typZ;
    // Slot 0 stays as constructed, since answers are numbered from 1. A list shorter than five is
    // padded by the default of value(): {"a", "-"} leaves Eta[3] to Eta[5] null, so a row needs to
    // spell out only the answers it is about.
    for (int i = 1; i <= 5; ++i) {
        const QString e = etas.value(i - 1, QStringLiteral("<null>"));
        // Null and empty text are kept apart: "" becomes a Value holding an empty text, and only
        // the marker becomes a Value without one. The rows of referenceCount_data() use both.
        t.Eta[i] = e == u"<null>" ? Value() : Value(e);
        t.R[i] = Value(0);
    }
    return t;
}

QString joined(const Five<int>& v)
{
    QStringList s;
    for (int i = 1; i <= 5; ++i)
        s << QString::number(v[i]);
    return s.join(',');
}

// Goes through debugText(), so that a null field shows as "Null" and differs from a stored 0 in
// the joined text.
QString joined(const Five<Value>& v)
{
    QStringList s;
    for (int i = 1; i <= 5; ++i)
        s << v[i].debugText();
    return s.join(',');
}

// A bar separates the texts so that empty ones still show: five slots give four bars, as in
// "Мода||медиана||".
QString joined(const Five<QString>& v)
{
    QStringList s;
    for (int i = 1; i <= 5; ++i)
        s << v[i];
    return s.join('|');
}
} // namespace

class TestTask : public QObject {
    Q_OBJECT
private slots:
    void answerKinds_data();
    void answerKinds();
    void readsTheRowOfItsSource();
    void referenceCount_data();
    void referenceCount();
    void drawRule_data();
    void drawRule();
    void everyValueOnce_data();
    void everyValueOnce();
    void takenValueIsDrawnAgain();
    void innerValuesFavoured_data();
    void innerValuesFavoured();
    void threeAnswersAreShuffledAndTheRestHidden();
    void singleAnswerStandsAtPositionOne_data();
    void singleAnswerStandsAtPositionOne();
    void textEntryReferences_data();
    void textEntryReferences();
    void questionLayout_data();
    void questionLayout();
    void cycleDigit_data();
    void cycleDigit();
    void levelWeight_data();
    void levelWeight();
};

void TestTask::answerKinds_data()
{
    QTest::addColumn<int>("typZ");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("kind"); // 0: none
    QTest::addColumn<bool>("picture");
    struct Row {
        int typZ, kind;
        bool picture;
    };
    // For a test task, types 11 to 20 repeat the kinds of 1 to 10: 16 answers like 6 and 19 like
    // 9, while 8, 10, 18 and 20 have none. Type 0 tries a value below the range.
    const Row test[] = {{1, 1, false},  {2, 2, false},  {3, 3, false},  {4, 4, false},  {5, 5, false},  {6, 1, true},
                        {7, 2, true},   {8, 0, false},  {9, 4, true},   {10, 0, false}, {11, 1, false}, {12, 2, false},
                        {13, 3, false}, {14, 4, false}, {15, 5, false}, {16, 1, true},  {17, 2, true},  {18, 0, false},
                        {19, 4, true},  {20, 0, false}, {0, 0, false}};
    for (const Row& r : test) {
        const QString what = r.kind ? QStringLiteral("answers as kind %1").arg(r.kind) : QStringLiteral("has no kind");
        QTest::newRow(qPrintable(QStringLiteral("test type %1 %2%3")
                                     .arg(r.typZ)
                                     .arg(what, r.picture ? QStringLiteral(", with pictures") : QString())))
            << r.typZ << int(Source::Test) << r.kind << r.picture;
    }
    // The rows from 11 upward are not accepted for an exercise, though the same types are for a
    // test. Type 19 still expects picture to be true, because isPictureType() is given the type
    // alone and knows nothing of the source.
    const Row exercise[] = {{1, 1, false}, {5, 5, false},  {6, 1, true},   {9, 4, true},
                            {8, 0, false}, {11, 0, false}, {15, 0, false}, {19, 0, true}};
    for (const Row& r : exercise)
        QTest::newRow(qPrintable(
            QStringLiteral("exercise type %1 %2")
                .arg(r.typZ)
                .arg(r.kind ? QStringLiteral("answers as kind %1").arg(r.kind) : QStringLiteral("is not accepted"))))
            << r.typZ << int(Source::Exercise) << r.kind << r.picture;
}

void TestTask::answerKinds()
{
    QFETCH(int, typZ);
    QFETCH(int, source);
    QFETCH(int, kind);
    QFETCH(bool, picture);
    const auto k = answerKindOf(typZ, Source(source));
    // An empty optional is folded to 0, which no row uses for a real kind.
    QCOMPARE(k ? int(*k) : 0, kind);
    QCOMPARE(isPictureType(typZ), picture);
}

void TestTask::readsTheRowOfItsSource()
{
    // Columns left out of the inserts, such as Eta2 and R2 to R4 of the test task, are null in the
    // row. The checks below expect readTask() to keep them null and not to turn them into 0 or an
    // empty text.
    StoreFixture f(
        false, QStringLiteral(
                   "INSERT INTO Tasks (NumTZ, TypZ, Ques, Qpic, Eta1, Eta5, R1, R5, Res, Vrem, Lev, Pr1, Pr6, Snd, "
                   "Term, N1, N4) "
                   "VALUES (41, 12, 'Q', 'q.png', 'a', 'e', 1, 0, 2.5, 60, 3, 0.25, 0.5, 's.wav', 'Дисперсия', 8, 2);"
                   "INSERT INTO Upr (NumZU, TypZ, Ques, Eta1, Eta2, R1, Res, Snd, Ukazaniya) "
                   "VALUES (7, 4, 'U', 'x', '-', 2, 1.5, 'u.wav', 'Подсказка');"));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QString error;
    auto tasks = Recordset::open(f.connect(), QStringLiteral("Select * from Tasks"), &error);
    auto upr = Recordset::open(f.connect(), QStringLiteral("Select * from Upr"), &error);
    QVERIFY2(tasks && upr, qPrintable(error));

    const TaskRecord t = readTask(*tasks, Source::Test);
    QCOMPARE(t.id, Value(41));
    QCOMPARE(t.typZ, 12);
    QCOMPARE(QStringList({t.Ques.toText(), t.Qpic.toText(), t.Eta[1].toText(), t.Eta[5].toText(), t.Snd.toText(),
                          t.Term.toText()}),
             QStringList({"Q", "q.png", "a", "e", "s.wav", "Дисперсия"}));
    QVERIFY(t.Eta[2].isNull());
    // R1 = 1 and R5 = 0 were stored, R2 to R4 were not; the stored 0 has to come out as 0 and not
    // as Null.
    QCOMPARE(joined(t.R), QStringLiteral("1,Null,Null,Null,0"));
    QCOMPARE(QStringList({t.Res.debugText(), t.Vrem.debugText(), t.Lev.debugText(), t.Pr[1].debugText(),
                          t.Pr[6].debugText(), t.N[1].debugText(), t.N[4].debugText()}),
             QStringList({"2.5", "60", "3", ".25", ".5", "8", "2"}));
    QVERIFY(t.Ukazaniya.isNull());

    const TaskRecord u = readTask(*upr, Source::Exercise);
    QCOMPARE(u.id, Value(7));
    QCOMPARE(u.source, Source::Exercise);
    QCOMPARE(u.typZ, 4);
    // The "-" in Eta2 is read as it stands. That it marks an absent answer in an exercise is
    // decided later, by referenceCount().
    QCOMPARE(QStringList({u.Ques.toText(), u.Eta[1].toText(), u.Eta[2].toText(), u.Snd.toText(), u.Ukazaniya.toText()}),
             QStringList({"U", "x", "-", "u.wav", "Подсказка"}));
    QCOMPARE(u.Res, Value(1.5));
    // The fields only a test task has stay empty.
    QVERIFY(u.Vrem.isNull() && u.Lev.isNull() && u.Term.isNull() && u.N[1].isNull());
}

void TestTask::referenceCount_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QStringList>("etas");
    QTest::addColumn<int>("count");
    const int test = int(Source::Test), exercise = int(Source::Exercise);
    QTest::newRow("test: a blank Eta3 between filled answers is skipped, the rest counted one by one")
        << test << QStringList{"a", "b", "   ", "d", "<null>"} << 3;
    QTest::newRow("test: null, empty and blank answers are absent")
        << test << QStringList{"a", "<null>", "", " \t ", "<null>"} << 1;
    QTest::newRow("test: all five") << test << QStringList{"a", "b", "c", "d", "e"} << 5;
    QTest::newRow("test: none") << test << QStringList{} << 0;
    QTest::newRow("test: \"-\" is an answer like any other") << test << QStringList{"a", "-"} << 2;
    QTest::newRow("exercise: Eta1 filled, the rest \"-\"") << exercise << QStringList{"a", "-", "-", "-", "-"} << 1;
    QTest::newRow("exercise: \"-\" within blanks is absent too")
        << exercise << QStringList{"a", "b", " - ", "-", "-"} << 2;
    QTest::newRow("exercise: only \"-\" marks an absent answer, a blank one counts")
        << exercise << QStringList{"a", " ", "-", "-", "-"} << 2;
    QTest::newRow("exercise: a null answer counts as \"-\"")
        << exercise << QStringList{"a", "b", "<null>", "<null>", "<null>"} << 2;
}

void TestTask::referenceCount()
{
    QFETCH(int, source);
    QFETCH(QStringList, etas);
    QFETCH(int, count);
    // The qualified name is needed: inside the class the plain name finds this test slot, which
    // hides the free function.
    QCOMPARE(tavix::testing::referenceCount(withAnswers(1, etas, Source(source))), count);
}

// The expected values follow int((n - 1) * r + 1.5). For n = 5, r = 0.125 gives int(2.0) = 2, r =
// 0.1249 gives int(1.9996) = 1 and r = 0.875 gives int(5.0) = 5. Values 1 and 5 thus own an
// interval of 1/8 each, the inner ones 1/4 each.
void TestTask::drawRule_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("first");
    QTest::newRow("n 5: r 0 gives 1") << 5 << 0.0 << 1;
    QTest::newRow("n 5: r just below 1/8 gives 1") << 5 << 0.1249 << 1;
    QTest::newRow("n 5: r 1/8 gives 2") << 5 << 0.125 << 2;
    QTest::newRow("n 5: r 1/2 gives 3") << 5 << 0.5 << 3;
    QTest::newRow("n 5: r just below 7/8 gives 4") << 5 << 0.8749 << 4;
    QTest::newRow("n 5: r 7/8 gives 5") << 5 << 0.875 << 5;
    QTest::newRow("n 5: r next to 1 gives 5") << 5 << 0.99999 << 5;
    QTest::newRow("n 2: r just below 1/2 gives 1") << 2 << 0.4999 << 1;
    QTest::newRow("n 2: r 1/2 gives 2") << 2 << 0.5 << 2;
    // Floats just under 1/8 lie about 7.5e-9 apart, so 1/8 less 1e-11 rounds to 1/8 and gives 2.
    // In double precision the sum would stay below 2.0 and give 1.
    QTest::newRow("r is taken in single precision: 1/8 less 1e-11 counts as 1/8") << 5 << 0.125 - 1e-11 << 2;
}

void TestTask::drawRule()
{
    QFETCH(int, n);
    QFETCH(double, r);
    QFETCH(int, first);
    // Only the first draw is the r under test. The draws appended by inTurn(n) let
    // RandomPermutation() fill the remaining positions, which are not compared here.
    const QVector<int> perm = RandomPermutation(n, test::scripted(QVector<double>{r} + test::inTurn(n)));
    QCOMPARE(perm.size(), n + 1);
    QCOMPARE(perm[1], first);
}

void TestTask::everyValueOnce_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<quint32>("seed");
    // The u suffix matters: a value streamed into a row must have exactly the type of its column,
    // here quint32.
    QTest::newRow("n 1") << 1 << 1u;
    for (int n = 2; n <= 5; ++n)
        for (quint32 seed : {7u, 1234u, 99991u})
            QTest::newRow(qPrintable(QStringLiteral("n %1, seed %2").arg(n).arg(seed))) << n << seed;
}

void TestTask::everyValueOnce()
{
    QFETCH(int, n);
    QFETCH(quint32, seed);
    QVector<int> perm = RandomPermutation(n, test::reproducible(seed));
    // Slot 0 is no part of the permutation; left in, its 0 would sort to the front and the
    // comparison with 1 to n would fail.
    perm.removeFirst();
    std::sort(perm.begin(), perm.end());
    QVector<int> all;
    for (int k = 1; k <= n; ++k)
        all << k;
    QCOMPARE(perm, all);
}

void TestTask::takenValueIsDrawnAgain()
{
    auto script = std::make_shared<test::Script>();
    // Worked through for n = 3: 0.5 gives int(2.5) = 2, the next two 0.5 give 2 again and are
    // dropped, 0.0 gives 1, and 0.99 gives int(3.48) = 3. The last position is drawn like the
    // others and not simply filled in, hence five values taken for three positions.
    script->values = {0.5, 0.5, 0.5, 0.0, 0.99};
    const QVector<int> perm = RandomPermutation(3, test::scripted(script));
    QCOMPARE(perm, (QVector<int>{0, 2, 1, 3}));
    QCOMPARE(script->taken, 5);
}

void TestTask::innerValuesFavoured_data()
{
    QTest::addColumn<int>("n");
    for (int n = 3; n <= 5; ++n)
        QTest::newRow(qPrintable(QStringLiteral("n %1: 1 and n come half as often").arg(n))) << n;
}

void TestTask::innerValuesFavoured()
{
    QFETCH(int, n);
    // Divisible by n - 1 for n = 3, 4 and 5, so that the expected share of an inner value is a
    // whole number: 1200, 800 or 600.
    const int draws = 2400;
    QVector<int> count(n + 1, 0);
    for (int j = 0; j < draws; ++j) {
        // The half step keeps r off the borders between two values: for n = 5 the border 1/8 falls
        // between j = 299 and j = 300, so 1 comes first for 300 of the 2400 draws.
        const double r = (j + 0.5) / draws; // evenly over [0, 1)
        ++count[RandomPermutation(n, test::scripted(QVector<double>{r} + test::inTurn(n)))[1]];
    }
    const int inner = draws / (n - 1);
    for (int k = 2; k < n; ++k)
        QVERIFY2(qAbs(count[k] - inner) <= 1, qPrintable(QStringLiteral("value %1: %2").arg(k).arg(count[k])));
    // The ends are doubled before the comparison, for n = 5 as 2 * 300 against 600, so a tolerance
    // of 2 is the same one draw that the inner values are allowed.
    QVERIFY(qAbs(2 * count[1] - inner) <= 2);
    QVERIFY(qAbs(2 * count[n] - inner) <= 2);
}

void TestTask::threeAnswersAreShuffledAndTheRestHidden()
{
    // Eta1, Eta2 and Eta4 filled, Eta3 blank: three answers, taken from Eta1 upward.
    TaskRecord t = withAnswers(1, {"первый", "второй", "  ", "четвёртый", "<null>"});
    // Slot 0 is unused. R4 and R5 hold 1 so that a mark carried over to a hidden position would
    // show at the end of rightByPosition.
    t.R = {Value(), Value(0), Value(1), Value(2), Value(1), Value(1)};
    // Draws 0.25, 0.75, 0: answer 1 at position 2, answer 2 at 3, answer 3 at 1.
    auto script = std::make_shared<test::Script>();
    script->values = {0.25, 0.75, 0.0};
    const AnswerLayout a = arrangeAnswers(t, test::scripted(script));
    QCOMPARE(a.referenceCount, 3);
    // Answer i stands at position displayPosition[i], and its mark moves with it: R1 = 0 goes to
    // position 2, R2 = 1 to position 3 and R3 = 2 to position 1, which gives 2,0,1 for the shown
    // positions.
    QCOMPARE(joined(a.displayPosition), QStringLiteral("2,3,1,4,5"));
    QCOMPARE(joined(a.textAt), QStringLiteral("  |первый|второй||"));
    // Positions 4 and 5 are hidden and carry 0, whatever R4 and R5 hold.
    QCOMPARE(joined(a.rightByPosition), QStringLiteral("2,0,1,0,0"));
    QCOMPARE(script->taken, 3);
}

void TestTask::singleAnswerStandsAtPositionOne_data()
{
    QTest::addColumn<int>("typZ");
    QTest::newRow("single choice") << 1;
    QTest::newRow("multiple choice with pictures") << 7;
    QTest::newRow("ordering") << 14;
}

void TestTask::singleAnswerStandsAtPositionOne()
{
    QFETCH(int, typZ);
    TaskRecord t = withAnswers(typZ, {"единственный"});
    t.R[1] = Value(1);
    // A mark on an answer without a text: position 2 is hidden, so rightByPosition has to hold 0
    // there.
    t.R[2] = Value(1);
    auto script = std::make_shared<test::Script>();
    script->values = {0.9};
    const AnswerLayout a = arrangeAnswers(t, test::scripted(script));
    QCOMPARE(a.referenceCount, 1);
    QCOMPARE(script->taken, 0); // nothing to shuffle
    QCOMPARE(joined(a.displayPosition), QStringLiteral("1,2,3,4,5"));
    QCOMPARE(joined(a.textAt), QStringLiteral("единственный||||"));
    QCOMPARE(joined(a.rightByPosition), QStringLiteral("1,0,0,0,0"));
}

void TestTask::textEntryReferences_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QStringList>("etas");
    QTest::addColumn<QString>("references");
    QTest::newRow("test: trimmed, a null one empty")
        << int(Source::Test) << QStringList{" Мода ", "<null>", "медиана  "} << "Мода||медиана||";
    QTest::newRow("exercise: as stored") << int(Source::Exercise) << QStringList{" Мода ", "-", "-", "-", "-"}
                                         << " Мода |-|-|-|-";
}

void TestTask::textEntryReferences()
{
    QFETCH(int, source);
    QFETCH(QStringList, etas);
    QFETCH(QString, references);
    const AnswerLayout a = arrangeAnswers(withAnswers(3, etas, Source(source)), test::reproducible(3));
    QCOMPARE(joined(a.references), references);
}

void TestTask::questionLayout_data()
{
    QTest::addColumn<int>("typZ");
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("ques");
    QTest::addColumn<QString>("qpic");
    QTest::addColumn<QString>("shown"); // "text", "picture", "both", "none"
    QTest::addColumn<bool>("centred");
    QTest::addColumn<QRectF>("textRect");
    QTest::addColumn<QRectF>("pictureRect");
    // The whole area reaches to x = 10905 and y = 5055. The layouts with both parts tile it
    // without a gap: side by side 4615 + 5930 = 10545 in width, one under the other 3900 + 615 =
    // 4515 in height.
    const QRectF whole(360, 540, 10545, 4515), none;
    const int test = int(Source::Test), exercise = int(Source::Exercise);
    QTest::newRow("text only fills the area") << 1 << test << "Вопрос"
                                              << "<null>"
                                              << "text" << false << whole << none;
    QTest::newRow("picture only fills the area") << 11 << test << "<null>"
                                                 << "q.png"
                                                 << "picture" << false << none << whole;
    QTest::newRow("a blank text is no text") << 1 << test << "   "
                                             << "q.png"
                                             << "picture" << false << none << whole;
    QTest::newRow("a blank picture name is no picture") << 1 << test << "Вопрос"
                                                        << " "
                                                        << "text" << false << whole << none;
    QTest::newRow("both, test type 1: picture left, text right")
        << 1 << test << "Вопрос"
        << "q.png"
        << "both" << false << QRectF(4975, 540, 5930, 4515) << QRectF(360, 540, 4615, 4515);
    QTest::newRow("both, test type 11: picture across the width, one centred line under it")
        << 11 << test << "Вопрос"
        << "q.png"
        << "both" << true << QRectF(360, 4440, 10545, 615) << QRectF(360, 540, 10545, 3900);
    QTest::newRow("both, exercise: picture left, text right")
        << 9 << exercise << "Вопрос"
        << "q.png"
        << "both" << false << QRectF(4975, 540, 5930, 4515) << QRectF(360, 540, 4615, 4515);
    QTest::newRow("neither: nothing shown") << 1 << test << "<null>"
                                            << ""
                                            << "none" << false << none << none;
}

void TestTask::questionLayout()
{
    QFETCH(int, typZ);
    QFETCH(int, source);
    QFETCH(QString, ques);
    QFETCH(QString, qpic);
    QFETCH(QString, shown);
    QFETCH(bool, centred);
    QFETCH(QRectF, textRect);
    QFETCH(QRectF, pictureRect);
    TaskRecord t = withAnswers(typZ, {}, Source(source));
    t.Ques = ques == u"<null>" ? Value() : Value(ques);
    t.Qpic = qpic == u"<null>" ? Value() : Value(qpic);
    const QuestionLayout q = tavix::testing::questionLayout(t);
    const QString got = q.showText && q.showPicture ? "both" : q.showText ? "text" : q.showPicture ? "picture" : "none";
    QCOMPARE(got, shown);
    QCOMPARE(q.centredText, centred);
    // A rectangle is compared only when its part is shown, so the null rectangles in the rows are
    // placeholders and claim nothing about a hidden part.
    if (q.showText)
        QCOMPARE(q.textRect, textRect);
    if (q.showPicture)
        QCOMPARE(q.pictureRect, pictureRect);
}

void TestTask::cycleDigit_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("next");
    // Captions carry a leading blank, and CycleDigit() has to return one too: " 1" becomes " 2",
    // not "2".
    QTest::newRow("3 answers: 1 to 2") << " 1" << 3 << " 2";
    QTest::newRow("3 answers: 2 to 3") << " 2" << 3 << " 3";
    QTest::newRow("3 answers: past 3 back to 1") << " 3" << 3 << " 1";
    QTest::newRow("blanks around the caption are read away") << "  4  " << 5 << " 5";
    // The digit goes back to 1 as soon as the next one would pass the count: 5 + 1 is above 2,
    // just as 3 + 1 is above 3 in the earlier row.
    QTest::newRow("a caption above the count starts over") << " 5" << 2 << " 1";
    QTest::newRow("a caption without a number reads as 0") << "" << 4 << " 1";
}

void TestTask::cycleDigit()
{
    QFETCH(QString, caption);
    QFETCH(int, n);
    QFETCH(QString, next);
    QCOMPARE(CycleDigit(caption, n), next);
}

void TestTask::levelWeight_data()
{
    QTest::addColumn<Value>("level");
    QTest::addColumn<Value>("weight");
    for (int l = 1; l <= 4; ++l)
        QTest::newRow(qPrintable(QStringLiteral("level %1 carries its own weight").arg(l)))
            << Value(l) << Value(10 * l);
    QTest::newRow("level 5 carries the fifth") << Value(5) << Value(7);
    QTest::newRow("level 0 carries the fifth") << Value(0) << Value(7);
    QTest::newRow("level 6 carries the fifth") << Value(6) << Value(7);
    QTest::newRow("a task without a level carries the fifth") << Value() << Value(7);
}

void TestTask::levelWeight()
{
    QFETCH(Value, level);
    QFETCH(Value, weight);
    LevelWeight w;
    // Slots 1 to 4 hold ten times the level and slot 5 holds 7, so an expected 7 can only have
    // come from the fifth weight. Levels outside 1 to 4, and a missing level, have to land there.
    w.weight = {Value(), Value(10), Value(20), Value(30), Value(40), Value(7)};
    QCOMPARE(tavix::testing::levelWeight(w, level), weight);
}

QTEST_GUILESS_MAIN(TestTask)
#include "tst_task.moc"

// The scoring of the four questionnaires: the choice of the form, the counting of every answer by
// its statement and variant, the scores and result lines at the finish, and the writing of one
// test's scores into the student's row.

#include "base/numbers.h"
#include "fixture.h"
#include "psych/scoring.h"
#include "store/statements.h"

#include <QtTest>

using namespace tavix;
using namespace tavix::psych;
using tavix::test::StoreFixture;

namespace {
// Answers every Keirsey statement of the given columns: the first `firstLetter` of them with
// variant 1, the others with variant 2.
void answerColumns(Tally& t, std::initializer_list<int> columns, int firstLetter)
{
    // Counts the statements of the wanted columns met so far, whichever variant they were given.
    // With column 1 and firstLetter 7, the first seven of its ten statements get variant 1 and the
    // other three variant 2.
    int given = 0;
    for (int n = 1; n <= 70; ++n) {
        if (std::find(columns.begin(), columns.end(), keirseyColumn(n)) == columns.end())
            continue;
        // The points are 0 because a Keirsey answer counts as one for its letter whatever points
        // it carries.
        accumulate(t, n, given++ < firstLetter ? 1 : 2, 0);
    }
}

QString fieldsText(const Outcome& o)
{
    // The fields are written in the order finish lists them, so the comparisons check that order
    // along with the names and values.
    QStringList parts;
    // SpL is turned back into a float before it is printed. Widened to double, a single such as
    // 0.42 has further digits behind it, and they would show up in the text.
    for (const auto& [name, value] : o.fields) // SpL as the single it is
        parts << name + QLatin1Char('=') +
                     (name == QStringLiteral("SpL") ? SignedNumberText(float(value.numberOr(0))).trimmed()
                                                    : value.debugText());
    return parts.join(QLatin1Char(' '));
}

// Reports a failed query as a warning and returns null. QVERIFY cannot be used here, since it
// leaves the function without a value and this one has a result.
std::unique_ptr<Recordset> open(ConnectionPtr c, const QString& sql)
{
    QString error;
    auto rs = Recordset::open(std::move(c), sql, &error);
    if (!rs)
        qWarning("%s", qPrintable(error));
    return rs;
}
} // namespace

// Follows a questionnaire from start to finish. chooseTest picks the form from the mode and the
// sex letter, accumulate adds each answer to a Tally, finish turns the Tally into an Outcome of
// fields and a result line, and storeOutcome writes the fields to the student's row; testTaken
// later judges from those scores whether the test was done. Most slots enter this chain at one
// step with a prepared Tally. Several slots share their name with the function they check, so
// these calls need the psych:: in front.
class TestPsychScoring : public QObject {
    Q_OBJECT
private slots:
    void chooseTest_data();
    void chooseTest();
    void testTaken_data();
    void testTaken();
    void accumulate_data();
    void accumulate();
    void keirsey_data();
    void keirsey();
    void mehrabian_data();
    void mehrabian();
    void eysenck_data();
    void eysenck();
    void eysenckKey_data();
    void eysenckKey();
    void extraversionReachesItsFullScale();
    void spielberger_data();
    void spielberger();
    void variants_data();
    void variants();
    void missingStatementsAreSkipped();
    void finishWritesOnlyItsTestsFields();
};

void TestPsychScoring::chooseTest_data()
{
    // numRezh is the mode and mf the student's sex letter; only mode 8 looks at the letter,
    // because only that questionnaire has two forms.
    QTest::addColumn<Value>("numRezh");
    QTest::addColumn<Value>("mf");
    QTest::addColumn<int>("numTest");
    QTest::newRow("mode 7 is the Keirsey test whatever the letter") << Value(7) << Value() << int(Keirsey);
    QTest::newRow("mode 8 with a capital М is the male form") << Value(8) << Value("М") << int(MehrabianMale);
    QTest::newRow("mode 8 with a small м is the male form") << Value(8) << Value("м") << int(MehrabianMale);
    QTest::newRow("mode 8 with a capital Ж is the female form") << Value(8) << Value("Ж") << int(MehrabianFemale);
    QTest::newRow("mode 8 with a small ж is the female form") << Value(8) << Value("ж") << int(MehrabianFemale);
    // The Latin M and the Cyrillic М look alike but are different characters, and only the
    // Cyrillic one is accepted.
    QTest::newRow("a Latin M is no sex letter") << Value(8) << Value("M") << int(NoTest);
    QTest::newRow("an empty letter chooses no form") << Value(8) << Value("") << int(NoTest);
    // The letter is compared as it is, without trimming, so a padded value from the database would
    // choose no form.
    QTest::newRow("a letter with a blank is no sex letter") << Value(8) << Value("Ж ") << int(NoTest);
    QTest::newRow("a null letter chooses no form") << Value(8) << Value() << int(NoTest);
    // The female letter is passed to show that it has no influence outside mode 8.
    QTest::newRow("mode 9 is the Eysenck test") << Value(9) << Value("Ж") << int(Eysenck);
    QTest::newRow("mode 10 is the Spielberger test") << Value(10) << Value("М") << int(Spielberger);
    QTest::newRow("a testing mode is no questionnaire") << Value(2) << Value("М") << int(NoTest);
}

void TestPsychScoring::chooseTest()
{
    QFETCH(Value, numRezh);
    QFETCH(Value, mf);
    QFETCH(int, numTest);
    QCOMPARE(psych::chooseTest(numRezh, mf), numTest);
}

void TestPsychScoring::testTaken_data()
{
    // Each row sets one score in a session that is otherwise 0 and asks about one mode.
    QTest::addColumn<int>("numRezh");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("taken");
    QTest::newRow("all Keirsey strengths 0: not taken") << 7 << "KeE" << 0.0 << false;
    QTest::newRow("one Keirsey strength above 0: taken") << 7 << "KeP" << 0.05 << true;
    // Each mode looks at its own scores only: meh at 0.5 belongs to mode 8 and says nothing about
    // mode 7.
    QTest::newRow("a Keirsey test is not taken through another test's score") << 7 << "meh" << 0.5 << false;
    QTest::newRow("a motivation above 0: taken") << 8 << "meh" << 0.14 << true;
    QTest::newRow("neuroticism alone: taken") << 9 << "AzN" << 0.04 << true;
    // This test has two scores, and either of them above 0 is enough; the next row shows the same
    // for the other one.
    QTest::newRow("personal anxiety alone: taken") << 10 << "SpL" << 0.25 << true;
    QTest::newRow("situational anxiety alone: taken") << 10 << "sps" << 0.25 << true;
}

void TestPsychScoring::testTaken()
{
    QFETCH(int, numRezh);
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(bool, taken);
    SessionContext s;
    for (Value* v :
         {&s.KeE, &s.kei, &s.KeS, &s.KeN, &s.KeT, &s.KeF, &s.KeJ, &s.KeP, &s.meh, &s.AzE, &s.AzN, &s.sps, &s.SpL})
        *v = Value(0);
    // Holds just the names the rows use. value() returns a null pointer for any other name and the
    // line below writes through it, so a row with a new field needs an entry here first.
    const QHash<QString, Value*> byName = {{"KeE", &s.KeE}, {"KeP", &s.KeP}, {"meh", &s.meh},
                                           {"AzN", &s.AzN}, {"SpL", &s.SpL}, {"sps", &s.sps}};
    *byName.value(field) = Value(value);
    QCOMPARE(psych::testTaken(s, TestMode(numRezh)), taken);
}

void TestPsychScoring::accumulate_data()
{
    // Each answer is passed with 3 points. A result of 1 therefore means that the answer was
    // counted, and a result of 3 that its points were added.
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("v");
    QTest::addColumn<QString>("changed"); // the accumulators that moved, with their values
    // For statements 1 to 70 the column decides the pair of letters and the variant the letter
    // within it: variant 1 the first, variant 2 the second.
    QTest::newRow("column 1, first answer: E") << 8 << 1 << "E=1";
    QTest::newRow("column 1, second answer: I") << 64 << 2 << "I=1";
    QTest::newRow("column 3, first answer: S") << 3 << 1 << "S=1";
    QTest::newRow("column 2, second answer: N") << 9 << 2 << "N=1";
    QTest::newRow("column 5, first answer: T") << 12 << 1 << "T=1";
    QTest::newRow("column 4, second answer: F") << 4 << 2 << "F=1";
    QTest::newRow("column 7, first answer: J") << 70 << 1 << "J=1";
    QTest::newRow("column 6, second answer: P") << 6 << 2 << "P=1";
    // Variants 3 and 4 have no letter in this range, so the answer is dropped without an error.
    QTest::newRow("a third answer to a Keirsey statement counts nothing") << 5 << 3 << "";
    QTest::newRow("a Mehrabian answer adds its points") << 71 << 4 << "Meh=3";
    QTest::newRow("the female form's last statement adds its points") << 132 << 2 << "Meh=3";
    QTest::newRow("a personal anxiety answer adds its points") << 190 << 3 << "SpL=3";
    QTest::newRow("a situational anxiety answer adds its points") << 229 << 4 << "Sps=3";
    // From variant 5 up the variant decides and the statement number is not looked at. Statement
    // 200 lies in the personal anxiety range, yet its points go to SumMeh and SpL stays at 0.
    QTest::newRow("answer 5 adds to SumMeh only, even to an anxiety statement") << 200 << 5 << "Meh=3";
    QTest::newRow("answer 6 adds to SumMeh only, even to a Keirsey statement") << 1 << 6 << "Meh=3";
    QTest::newRow("answer 7 adds to SumMeh only, even beyond every range") << 300 << 7 << "Meh=3";
    // The situational statements end at 229. With a variant below 5 the number has to fall into
    // one of the ranges, so 230 changes nothing.
    QTest::newRow("a statement beyond every range counts nothing") << 230 << 1 << "";
    QTest::newRow("a third answer to an Eysenck statement counts nothing") << 133 << 3 << "";
}

void TestPsychScoring::accumulate()
{
    QFETCH(int, n);
    QFETCH(int, v);
    QFETCH(QString, changed);
    Tally t;
    psych::accumulate(t, n, v, 3);
    QStringList moved;
    // All fourteen accumulators are listed, not just the expected one, so an answer that also
    // moved another would add a second entry and fail the row.
    const QList<QPair<const char*, double>> all = {
        {"E", t.KolE},     {"I", t.KolI},     {"S", t.KolS},     {"N", t.KolN},     {"T", t.KolT},
        {"F", t.KolF},     {"J", t.KolJ},     {"P", t.KolP},     {"Meh", t.SumMeh}, {"AzE", t.KolAzE},
        {"AzN", t.KolAzN}, {"Lie", t.KolLie}, {"SpL", t.SumSpL}, {"Sps", t.SumSps}};
    for (const auto& [name, value] : all)
        if (value != 0)
            moved << QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(value);
    QCOMPARE(moved.join(QLatin1Char(' ')), changed);
}

void TestPsychScoring::keirsey_data()
{
    QTest::addColumn<int>("e"); // first answers of each pair: E of 10, S, T and J of 20
    QTest::addColumn<int>("s");
    QTest::addColumn<int>("tt");
    QTest::addColumn<int>("j");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::newRow("E 7 I 3, S 8 N 12, T 10 F 10, J 15 P 5: E, N, T and J")
        << 7 << 8 << 10 << 15 << "KeE=.4 kei=0 KeS=0 KeN=.2 KeT=0 KeF=0 KeJ=.5 KeP=0"
        << "Ваша пси-формула:   E =  .4  N =  .2  T =  0  J =  .5" << true;
    QTest::newRow("ten first answers in column 1 give E 1, and a clean sweep of I, N, F, P")
        << 10 << 0 << 0 << 0 << "KeE=1 kei=0 KeS=0 KeN=1 KeT=0 KeF=1 KeJ=0 KeP=1"
        << "Ваша пси-формула:   E =  1  N =  1  F =  1  P =  1" << true;
    // With 19 first answers out of 20 the pair T and F gives (19 - 1) / 20 = 0.9; a single J
    // answer gives the same strength to P.
    QTest::newRow("five and five tie to E with strength 0")
        << 5 << 20 << 19 << 1 << "KeE=0 kei=0 KeS=1 KeN=0 KeT=.9 KeF=0 KeJ=0 KeP=.9"
        << "Ваша пси-формула:   E =  0  S =  1  T =  .9  P =  .9" << true;
    // The result line names a type here, but the stored scores are all 0, the same as for a
    // student who has not answered at all. testTaken sees only the scores, so it says no.
    QTest::newRow("all four pairs tied store eight zeros under E, S, T, J: not taken")
        << 5 << 10 << 10 << 10 << "KeE=0 kei=0 KeS=0 KeN=0 KeT=0 KeF=0 KeJ=0 KeP=0"
        << "Ваша пси-формула:   E =  0  S =  0  T =  0  J =  0" << false;
}

void TestPsychScoring::keirsey()
{
    QFETCH(int, e);
    QFETCH(int, s);
    QFETCH(int, tt);
    QFETCH(int, j);
    QFETCH(QString, fields);
    QFETCH(QString, text);
    QFETCH(bool, taken);
    Tally t;
    // The columns are grouped by pair: 1 for E and I, 2 and 3 for S and N, 4 and 5 for T and F, 6
    // and 7 for J and P.
    answerColumns(t, {1}, e);
    answerColumns(t, {2, 3}, s);
    answerColumns(t, {4, 5}, tt);
    answerColumns(t, {6, 7}, j);
    const Outcome o = finish(t, Keirsey);
    QCOMPARE(fieldsText(o), fields);
    QCOMPARE(o.text, text);

    // The stored scores, back in a session, decide whether the test counts as taken.
    SessionContext session;
    // The map must cover every field finish returns for this test, since the loop below writes
    // through the pointer it finds. The comparison of the fields above has already fixed the names
    // to these eight.
    const QHash<QString, Value*> byName = {{"KeE", &session.KeE}, {"kei", &session.kei}, {"KeS", &session.KeS},
                                           {"KeN", &session.KeN}, {"KeT", &session.KeT}, {"KeF", &session.KeF},
                                           {"KeJ", &session.KeJ}, {"KeP", &session.KeP}};
    for (const auto& [name, value] : o.fields)
        *byName.value(name) = value;
    QCOMPARE(psych::testTaken(session, TestMode::Keirsey), taken);
}

void TestPsychScoring::mehrabian_data()
{
    // The sum of points is divided by the form's full score, 224 for the male form and 210 for the
    // female one, and rounded to two decimals.
    QTest::addColumn<int>("numTest");
    QTest::addColumn<double>("sum");
    QTest::addColumn<QString>("meh");
    QTest::addColumn<QString>("text");
    QTest::newRow("28 of 224 is 0.125, the half going to the even 0.12")
        << int(MehrabianMale) << 28.0 << ".12"
        << "Ваш коэффициент мотивации =  .12 - избегание неудач.";
    // 164 of 224 is 0.7321 and rounds to 0.73.
    QTest::newRow("a coefficient of exactly 0.73 orients to success")
        << int(MehrabianMale) << 164.0 << ".73"
        << "Ваш коэффициент мотивации =  .73 - ориентация на успех.";
    // 161 of 224 is 0.71875 and rounds to 0.72, one step below the limit, so the line ends after
    // the number.
    QTest::newRow("0.72 is in between: no judgement") << int(MehrabianMale) << 161.0 << ".72"
                                                      << "Ваш коэффициент мотивации =  .72";
    // 60 of 224 is 0.2679 and rounds to 0.27, while the 63 of the next row give 0.28125, so 0.28.
    QTest::newRow("a coefficient of exactly 0.27 avoids failure")
        << int(MehrabianMale) << 60.0 << ".27"
        << "Ваш коэффициент мотивации =  .27 - избегание неудач.";
    QTest::newRow("0.28 is in between: no judgement") << int(MehrabianMale) << 63.0 << ".28"
                                                      << "Ваш коэффициент мотивации =  .28";
    // 153 of 210 is 0.7286, which is below 0.73 before rounding. The judgement is therefore made
    // on the rounded coefficient; comparing the raw quotient would lose the words about success
    // here.
    QTest::newRow("the female form divides by 210: 153 of 210 is 0.73")
        << int(MehrabianFemale) << 153.0 << ".73"
        << "Ваш коэффициент мотивации =  .73 - ориентация на успех.";
    QTest::newRow("the full score of the female form is 1") << int(MehrabianFemale) << 210.0 << "1"
                                                            << "Ваш коэффициент мотивации =  1 - ориентация на успех.";
}

void TestPsychScoring::mehrabian()
{
    QFETCH(int, numTest);
    QFETCH(double, sum);
    QFETCH(QString, meh);
    QFETCH(QString, text);
    Tally t;
    // The sum is set directly, so these rows depend on finish alone and not on how answers are
    // added up.
    t.SumMeh = sum;
    const Outcome o = finish(t, numTest);
    QCOMPARE(fieldsText(o), QStringLiteral("meh=") + meh);
    QCOMPARE(o.text, text);
}

void TestPsychScoring::eysenck_data()
{
    // Extraversion and neuroticism are counts out of 24, rounded to two decimals. The lie count is
    // not stored; it only chooses the sign in front of the line, (+) up to 5 and (-) from 6.
    QTest::addColumn<int>("lie");
    QTest::addColumn<int>("e");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("text");
    // 6 of 24 is 0.25 on both scales, below the middle, which names the phlegmatic type.
    QTest::newRow("a lie count of 5 is (+)") << 5 << 6 << 6 << "AzE=.25 AzN=.25"
                                             << "(+)Тип - Флегматик: E=  .25,   N=  .25";
    QTest::newRow("a lie count of 6 is (-)") << 6 << 6 << 6 << "AzE=.25 AzN=.25"
                                             << "(-)Тип - Флегматик: E=  .25,   N=  .25";
    // One score in the exact middle leaves just the sign, without type or numbers. The two scores
    // are still returned as fields and will be stored.
    QTest::newRow("extraversion 0.5 with neuroticism 0.25 names no type") << 0 << 12 << 6 << "AzE=.5 AzN=.25"
                                                                          << "(+)";
    QTest::newRow("neuroticism 0.5 with extraversion 0.75 names no type") << 9 << 18 << 12 << "AzE=.75 AzN=.5"
                                                                          << "(-)";
    // Only when both scores are exactly 0.5 does the line say that no type was found.
    QTest::newRow("both exactly 0.5: no type found") << 0 << 12 << 12 << "AzE=.5 AzN=.5"
                                                     << "(+)Тип не выявлен (равновероятен каждый из типов)";
    // 13 of 24 is 0.5417 and 11 of 24 is 0.4583, so one answer either side of the middle already
    // names a type.
    QTest::newRow("13 of 24 is 0.54 and above: sanguine") << 0 << 13 << 11 << "AzE=.54 AzN=.46"
                                                          << "(+)Тип - Сангвиник: E=  .54,   N=  .46";
    QTest::newRow("below and above: melancholic") << 0 << 1 << 23 << "AzE=.04 AzN=.96"
                                                  << "(+)Тип - Меланхолик: E=  .04,   N=  .96";
    QTest::newRow("both above: choleric") << 0 << 24 << 24 << "AzE=1 AzN=1"
                                          << "(+)Тип - Холерик: E=  1,   N=  1";
}

void TestPsychScoring::eysenck()
{
    QFETCH(int, lie);
    QFETCH(int, e);
    QFETCH(int, n);
    QFETCH(QString, fields);
    QFETCH(QString, text);
    Tally t;
    // The lie counter is a 16-bit integer, so the int from the table is converted explicitly.
    t.KolLie = qint16(lie);
    t.KolAzE = e;
    t.KolAzN = n;
    const Outcome o = finish(t, Eysenck);
    QCOMPARE(fieldsText(o), fields);
    QCOMPARE(o.text, text);
}

void TestPsychScoring::eysenckKey_data()
{
    // Each statement of this test counts on one particular answer only: some on yes, which is
    // variant 1, others on no, which is variant 2. The rows check both answers for several
    // statements, so that the opposite one is seen to count nothing.
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("v");
    QTest::addColumn<QString>("counter");
    QTest::newRow("133 yes: extraversion") << 133 << 1 << "E";
    QTest::newRow("185 yes: extraversion (missing from the old key)") << 185 << 1 << "E";
    QTest::newRow("184 yes: neuroticism only (the old key gave it to extraversion)") << 184 << 1 << "N";
    QTest::newRow("137 no: extraversion (the old key counted nothing)") << 137 << 2 << "E";
    QTest::newRow("183 no: extraversion") << 183 << 2 << "E";
    QTest::newRow("137 yes counts nothing") << 137 << 1 << "";
    QTest::newRow("133 no counts nothing") << 133 << 2 << "";
    QTest::newRow("189 yes: neuroticism") << 189 << 1 << "N";
    QTest::newRow("189 no counts nothing") << 189 << 2 << "";
    // Lie points also come from either answer: 138 gives one for yes and 186 one for no.
    QTest::newRow("138 yes: a lie point") << 138 << 1 << "L";
    QTest::newRow("186 no: a lie point") << 186 << 2 << "L";
    QTest::newRow("186 yes counts nothing") << 186 << 1 << "";
}

void TestPsychScoring::eysenckKey()
{
    QFETCH(int, n);
    QFETCH(int, v);
    QFETCH(QString, counter);
    Tally t;
    // The points are 0, so a counter that moves does so because of the key and not of the points.
    psych::accumulate(t, n, v, 0);
    // Collects a letter for every counter that moved. If statement 184 also raised extraversion,
    // the text would be EN and not the expected N.
    QString moved;
    if (t.KolAzE)
        moved += QLatin1Char('E');
    if (t.KolAzN)
        moved += QLatin1Char('N');
    if (t.KolLie)
        moved += QLatin1Char('L');
    QCOMPARE(moved, counter);
}

// With the old key extraversion could not pass 15 of 24; every extraversion answer now counts.
void TestPsychScoring::extraversionReachesItsFullScale()
{
    // The fifteen statements that count for extraversion when answered yes. All others are
    // answered no, which brings the remaining nine of the 24 points.
    const QList<int> yes = {133, 135, 140, 142, 145, 149, 154, 157, 159, 171, 176, 178, 181, 185, 188};
    Tally t;
    for (int n = 133; n <= 189; ++n)
        psych::accumulate(t, n, yes.contains(n) ? 1 : 2, 0);
    QCOMPARE(t.KolAzE, 24);
    // No neuroticism point comes from this set of answers, because those statements count on yes
    // and get a no here.
    QCOMPARE(t.KolAzN, 0);
    // The lie statements that count on no give 6, just enough for the (-) in the line below. The
    // expected number is a qint16 because QCOMPARE wants both sides to have the same type.
    QCOMPARE(t.KolLie, qint16(6));
    QCOMPARE(finish(t, Eysenck).text, QStringLiteral("(-)Тип - Сангвиник: E=  1,   N=  0"));
}

namespace {
// Builds count equal entries; the rows below join such lists with + to reach a wanted sum.
QList<int> repeated(int count, int points) { return QList<int>(count, points); }
} // namespace

void TestPsychScoring::spielberger_data()
{
    QTest::addColumn<QList<int>>("personal");    // the points of the answers to 190..209
    QTest::addColumn<QList<int>>("situational"); // and to 210..229
    // The fields put sps before SpL, while the result line names the personal score first, so the
    // two expected strings run in opposite order.
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("text");
    // Each scale has twenty statements of at most 4 points, so sums are divided by 80: 20 times 4
    // gives 80 / 80 = 1, and 20 times 1 gives 20 / 80 = 0.25.
    QTest::newRow("twenty 4-point answers give SpL 1") << repeated(20, 4) << repeated(20, 1) << "sps=.25 SpL=1"
                                                       << "Тревожность - личная:  1   ситуативная:  .25";
    QTest::newRow("twenty 2-point answers give 0.5") << repeated(20, 2) << repeated(20, 2) << "sps=.5 SpL=.5"
                                                     << "Тревожность - личная:  .5   ситуативная:  .5";
    // 14 times 2 plus 6 times 1 makes 34, and 2 times 2 plus 18 times 1 makes 22. Rounding halves
    // upwards would turn the first into 0.43, so the row tells the two ways of rounding apart.
    QTest::newRow("34 of 80 is the single 0.425: its half goes to the even 0.42; 22 of 80 is 0.275, to 0.28")
        << repeated(14, 2) + repeated(6, 1) << repeated(2, 2) + repeated(18, 1) << "sps=.28 SpL=.42"
        << "Тревожность - личная:  .42   ситуативная:  .28";
}

void TestPsychScoring::spielberger()
{
    QFETCH(QList<int>, personal);
    QFETCH(QList<int>, situational);
    QFETCH(QString, fields);
    QFETCH(QString, text);
    Tally t;
    // The order is the statement order: places 0 to 19 belong to 190 to 209, places 20 to 39 to
    // 210 to 229. Each list must therefore have twenty entries, or the situational points shift
    // onto other statements.
    const QList<int> points = personal + situational;
    // The points double as the variant. They stay between 1 and 4, below the variants that would
    // send them to SumMeh.
    for (int n = 190; n <= 229; ++n)
        psych::accumulate(t, n, points[n - 190], points[n - 190]); // variant k carries k points
    const Outcome o = finish(t, Spielberger);
    QCOMPARE(fieldsText(o), fields);
    QCOMPARE(o.text, text);
}

void TestPsychScoring::variants_data()
{
    QTest::addColumn<QList<int>>("kolVars"); // the statements shown one after another
    QTest::addColumn<QString>("labels");     // lbl1..lbl7: caption, + enabled / - disabled
    QTest::newRow("KolVar 2: only lbl1 and lbl2 can be clicked") << QList<int>{2} << "a+ b+ - - - - -";
    QTest::newRow("KolVar 7: all seven") << QList<int>{7} << "a+ b+ c+ d+ e+ f+ g+";
    // A statement with 4 variants disables the last three labels. The later one with 7 gives them
    // captions but does not enable them, so they cannot be clicked until something outside
    // showVariants enables them again.
    QTest::newRow("a label disabled once stays disabled, captioned again")
        << QList<int>{4, 7} << "a+ b+ c+ d+ e- f- g-";
    // The fresh labels are enabled and have no caption, and a count of 1 leaves them like that.
    QTest::newRow("KolVar 1 changes no label") << QList<int>{1} << "+ + + + + + +";
    // A count above 7 is ignored as well: the labels keep the captions and states of the statement
    // before.
    QTest::newRow("KolVar 8 changes no label after a statement of 3") << QList<int>{3, 8} << "a+ b+ c+ - - - -";
}

void TestPsychScoring::variants()
{
    QFETCH(QList<int>, kolVars);
    QFETCH(QString, labels);
    // One object serves the whole list of statements, because the rows check what remains from one
    // statement to the next.
    AnswerLabels shown;
    // All seven captions are offered each time, so it is the count alone that limits how many are
    // taken over.
    for (int k : kolVars)
        showVariants(shown, k, {"a", "b", "c", "d", "e", "f", "g"});
    QStringList states;
    for (int i = 1; i <= 7; ++i)
        states << shown[i].caption + (shown[i].enabled ? QLatin1Char('+') : QLatin1Char('-'));
    QCOMPARE(states.join(QLatin1Char(' ')), labels);
}

void TestPsychScoring::missingStatementsAreSkipped()
{
    // The rows are inserted out of order and leave gaps at 3 and from 5 to 8, so the functions
    // have to find numbers and cannot count rows.
    StoreFixture f(
        false,
        QStringLiteral(
            "INSERT INTO Psy (Num, Sent) VALUES (4, 'четвёртый'), (2, 'второй'), (1, 'первый'), (9, 'девятый');"));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    auto psy = open(f.connect(), sql::psychStatements());
    QString error;
    // The two numbers are the first and the last statement to consider, and an existing first one
    // is returned as it is.
    QCOMPARE(nextStatement(*psy, 1, 5, &error), 1);
    // Statement 3 does not exist, so the search goes on to 4, which is still within the limit of
    // 5.
    QCOMPARE(nextStatement(*psy, 3, 5, &error), 4);
    // The next statement after 4 is 9, beyond the limit of 8. The result 0 means that none is left
    // in the range.
    QCOMPARE(nextStatement(*psy, 5, 8, &error), 0);
    // seekStatement also makes the row current, which is why the field can be read directly
    // afterwards.
    QVERIFY(seekStatement(*psy, 2, &error));
    QCOMPARE(psy->field(QStringLiteral("Sent")).toText(), QStringLiteral("второй"));
    QVERIFY(!seekStatement(*psy, 3, &error));
    // A number that does not exist gives false with an empty error, so callers can tell a gap from
    // a failed read.
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestPsychScoring::finishWritesOnlyItsTestsFields()
{
    // The first student starts with a different value in each of the columns compared below, so an
    // overwritten or swapped score would be noticed. The second has only zeros and must stay that
    // way.
    StoreFixture f(false,
                   QStringLiteral("INSERT INTO Student (NumFacult, NumNaprav, NumZach, Famil, mf, KeE, kei, KeS, KeN, "
                                  "KeT, KeF, KeJ, KeP, meh, AzE, AzN, sps, SpL) VALUES"
                                  " (1, 1, 7, 'Первый', 'Ж', 0.1, 0, 0.2, 0, 0.3, 0, 0.4, 0, 0.5, 0.6, 0.7, 0.8, 0.9),"
                                  " (1, 1, 8, 'Второй', 'М', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);"));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // The recordset holds just student 7, and storeOutcome writes to the row it is given.
    auto student = open(f.connect(), sql::student(Value(1), Value(1), Value(7)));
    Tally t;
    // The personal statements bring 20 times 3 points, 60 / 80 = 0.75, and the situational ones 20
    // times 1 point, 20 / 80 = 0.25.
    for (int n = 190; n <= 229; ++n)
        psych::accumulate(t, n, 3, n <= 209 ? 3 : 1);
    QString error;
    QVERIFY2(storeOutcome(*student, finish(t, Spielberger), &error), qPrintable(error));

    // The result is read back by a new query over the whole table and not from the recordset that
    // was written, so it shows what was stored and covers the other student too.
    auto all = open(f.connect(), QStringLiteral("Select * from Student"));
    QStringList rows;
    for (; !all->eof(); tavix::test::nextRow(*all)) {
        QStringList values;
        for (const char* name : {"NumZach", "KeE", "KeJ", "meh", "AzE", "AzN", "sps", "SpL"})
            values << all->field(QString::fromLatin1(name)).debugText();
        rows << values.join(QLatin1Char(' '));
    }
    // Only sps and SpL of the first student change.
    QCOMPARE(rows, (QStringList{QStringLiteral("7 .1 .4 .5 .6 .7 .25 .75"), QStringLiteral("8 0 0 0 0 0 0 0")}));
}

QTEST_MAIN(TestPsychScoring)
#include "tst_psychscoring.moc"

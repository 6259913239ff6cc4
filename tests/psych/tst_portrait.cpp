// The psychological portrait: the Keirsey type and its texts, the behaviour features cycled one by
// one, the motivation, temperament and anxiety lines with the portrait's own thresholds, and the
// scores read back from the student's row.

#include "fixture.h"
#include "psych/portrait.h"
#include "psych/portraittexts.h"
#include "store/statements.h"

#include <QtTest>

using namespace tavix;
using namespace tavix::psych;
using tavix::test::StoreFixture;

namespace {
// A session whose thirteen scores are 0 (no test taken).
SessionContext noTestTaken()
{
    // The loop writes through pointers to the fields of s. A score left out of the list would keep
    // its default instead of 0, and its test might no longer count as not taken.
    SessionContext s;
    for (Value* v :
         {&s.KeE, &s.kei, &s.KeS, &s.KeN, &s.KeT, &s.KeF, &s.KeJ, &s.KeP, &s.meh, &s.AzE, &s.AzN, &s.sps, &s.SpL})
        *v = Value(0);
    return s;
}

// The eight Keirsey strengths in the order E I S N T F J P.
SessionContext keirsey(std::array<double, 8> k)
{
    // Starting from the all-zero session keeps the other five scores at 0, so the motivation,
    // temperament and anxiety tests stay untaken in every portrait built from this helper.
    SessionContext s = noTestTaken();
    // The position in this array is what ties a number to its letter, so it must match the order
    // the callers write. For example {0.4, 0, 0, 0.2, 0, 0, 0.5, 0} sets KeE to 0.4, KeN to 0.2
    // and KeJ to 0.5.
    Value* fields[] = {&s.KeE, &s.kei, &s.KeS, &s.KeN, &s.KeT, &s.KeF, &s.KeJ, &s.KeP};
    for (int i = 0; i < 8; ++i)
        *fields[i] = Value(k[i]);
    return s;
}
} // namespace

// Checks the portrait at three levels. composePortrait is fed sessions made by the helpers above,
// which set the scores of one test and leave the rest at 0, and its captions and texts are
// compared. The text tables behind it are then read directly through keirseyType, behaviourFeature
// and featureFragments. The last slot starts from the database instead: refreshScores fills a
// session from a recordset, and the portrait is composed from that.
class TestPortrait : public QObject {
    Q_OBJECT
private slots:
    void noTestTakenShowsNotTakenEverywhere();
    void entjExample();
    void keiType_data();
    void keiType();
    void motivation_data();
    void motivation();
    void temperament_data();
    void temperament();
    void anxiety_data();
    void anxiety();
    void fourteenClicksBringBackTheFirstFeature_data();
    void fourteenClicksBringBackTheFirstFeature();
    void textsByFirstWords_data();
    void textsByFirstWords();
    void typeTextFragments_data();
    void typeTextFragments();
    void featureFragments_data();
    void featureFragments();
    void scoresAreReadBackFromTheStudentsRow();
};

void TestPortrait::noTestTakenShowsNotTakenEverywhere()
{
    const Portrait p = composePortrait(noTestTaken());
    // Each of the four tests has its own flag, and a test whose scores are all 0 counts as not
    // done.
    QVERIFY(!p.KeiDone && !p.MehDone && !p.AizDone && !p.SpiDone);
    QCOMPARE(p.KeiType, QString());
    for (const QString& text : {p.txtTt, p.txtMeh, p.txtAIZ, p.txtSPI})
        QCOMPARE(text, QStringLiteral("Тест не пройден"));
    const QStringList captions = {p.fraPsy, p.fraCaption[1], p.fraCaption[2], p.fraCaption[3], p.fraCaption[4],
                                  p.FraOP,  p.fraMeh,        p.fraAIZ,        p.fraSPI};
    // Joining with nothing in between gives an empty string only if all nine captions are empty,
    // so one comparison covers them. The caption and text arrays are used from index 1 to 4, one
    // place for each pair of letters.
    QCOMPARE(captions.join(QString()), QString());
    QCOMPARE((p.fraText[1] + p.fraText[2] + p.fraText[3] + p.fraText[4]), QString());
    // With no type there is no group to look the feature up in; the result is an empty heading and
    // text, not an error.
    const Feature f = behaviourFeature(p.KeiType, 2);
    QCOMPARE(f.heading + f.text, QString());
}

void TestPortrait::entjExample()
{
    // E 0.4 beats I 0 and N 0.2 beats S 0; T and F are both 0, so the first letter of the pair is
    // taken; J 0.5 beats P 0. That spells ENTJ.
    const Portrait p = composePortrait(keirsey({0.4, 0, 0, 0.2, 0, 0, 0.5, 0}));
    QCOMPARE(p.KeiType, QStringLiteral("ENTJ"));
    QCOMPARE(p.fraPsy, QStringLiteral("Психологический портрет : Фельдмаршал (ENTJ)"));
    QCOMPARE(p.FraOP, QStringLiteral("Особенности поведения (нажми здесь)"));
    QCOMPARE(p.fraCaption[1], QStringLiteral("Экстраверсия =  .4"));
    QCOMPARE(p.fraCaption[2], QStringLiteral("Интуиция =  .2"));
    // The pair decided by a tie still gets its caption, with the strength 0, and its description
    // below.
    QCOMPARE(p.fraCaption[3], QStringLiteral("Думание =  0"));
    QCOMPARE(p.fraCaption[4], QStringLiteral("Рассудительность =  .5"));
    QCOMPARE(p.fraText[1],
             QStringLiteral(
                 "Общительность, социализированность, общение, взаимодействие, широта взглядов, интерес к событиям"));
    QCOMPARE(p.fraText[2],
             QStringLiteral("Предчувствия, будущее, умозрительность, изобретательность, просчёт вариантов событий"));
    QCOMPARE(p.fraText[3], QStringLiteral("Целесообразность, благоразумие, законы, твёрдость, справедливость, анализ"));
    QCOMPARE(
        p.fraText[4],
        QStringLiteral("Принять и фиксировать решение, планировать вперёд, всё в срок, намечать промежуточные цели"));
    // ENTJ belongs to group NT, whose first heading has a blank before the colon. The SP heading
    // checked in textsByFirstWords has none, so the headings cannot be shared between the groups.
    const Feature first = behaviourFeature(p.KeiType, 1);
    QCOMPARE(first.heading, QStringLiteral("Выгдядит для окружающих :"));
    QCOMPARE(first.text, QStringLiteral("Независимым, сложным, любознательным"));
    // The other tests are not taken.
    QCOMPARE(p.txtMeh, QStringLiteral("Тест не пройден"));
    // An untaken test has an empty frame caption while its text says so; the two are set
    // separately.
    QCOMPARE(p.fraMeh, QString());
}

void TestPortrait::keiType_data()
{
    // The list holds exactly eight numbers, because keiType copies all of it into an array of
    // eight.
    QTest::addColumn<QList<double>>("scores"); // E I S N T F J P
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("captions"); // Fra1 .. Fra4
    // I 0.6, S 0.3, F 0.45 and P 0.1 each stand against a 0, which gives ISFP; the captions carry
    // the winner's name and strength.
    QTest::newRow("the weaker letters hold 0: the stronger ones name the type")
        << QList<double>{0, 0.6, 0.3, 0, 0, 0.45, 0, 0.1} << "ISFP"
        << "Интроверсия =  .6 | Здравомыслие =  .3 | Чувствование =  .45 | Импульсивность =  .1";
    // Only P is above its partner. The other three pairs are 0 to 0 and fall to E, S and T, which
    // shows that a tie is decided the same way in each of them.
    QTest::newRow("a tied pair (both 0) yields its first letter")
        << QList<double>{0, 0, 0, 0, 0, 0, 0, 0.2} << "ESTP"
        << "Экстраверсия =  0 | Здравомыслие =  0 | Думание =  0 | Импульсивность =  .2";
    QTest::newRow("a negative first score gives the second letter")
        << QList<double>{-0.2, 0, 0.1, 0, 0.1, 0, 0.1, 0} << "ISTJ"
        << "Интроверсия =  0 | Здравомыслие =  .1 | Думание =  .1 | Рассудительность =  .1";
}

void TestPortrait::keiType()
{
    QFETCH(QList<double>, scores);
    QFETCH(QString, type);
    QFETCH(QString, captions);
    std::array<double, 8> k{};
    std::copy(scores.begin(), scores.end(), k.begin());
    const Portrait p = composePortrait(keirsey(k));
    QCOMPARE(p.KeiType, type);
    QCOMPARE(
        QStringList({p.fraCaption[1], p.fraCaption[2], p.fraCaption[3], p.fraCaption[4]}).join(QStringLiteral(" | ")),
        captions);
    // The lookup is dereferenced directly, so the type column may hold only codes that keirseyType
    // knows. The name already ends with the code in brackets, which is why the caption adds
    // nothing after it.
    QCOMPARE(p.fraPsy, QStringLiteral("Психологический портрет : ") + keirseyType(type)->name);
    // The expected text comes from the same table the portrait uses. This checks that the right
    // entry is chosen and joined; the wording itself is checked in textsByFirstWords.
    QCOMPARE(p.txtTt, joined(keirseyType(type)->fragments));
}

void TestPortrait::motivation_data()
{
    // The rows sit on both sides of the portrait's two limits: 0.33 is low and 0.34 middle, 0.65
    // is middle and 0.66 high. These are not the limits of the result line shown after the test,
    // which judges only from 0.27 down and from 0.73 up, so 0.66 is high here and gets no
    // judgement there.
    QTest::addColumn<double>("meh");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::newRow("0.33 is still low") << 0.33 << "Мотивация =  .33"
                                       << "Мотивация низкая, на избегание неудач";
    QTest::newRow("0.34 is middle") << 0.34 << "Мотивация =  .34"
                                    << "Мотивация средняя";
    QTest::newRow("0.65 is middle") << 0.65 << "Мотивация =  .65"
                                    << "Мотивация средняя";
    QTest::newRow("0.66 is already high") << 0.66 << "Мотивация =  .66"
                                          << "Мотивация высокая, на достижение успеха";
    QTest::newRow("0.73 passes the result line's threshold and the portrait's")
        << 0.73 << "Мотивация =  .73"
        << "Мотивация высокая, на достижение успеха";
}

void TestPortrait::motivation()
{
    QFETCH(double, meh);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    // Only meh differs from 0, so caption and text can come from nothing else. A row with meh 0
    // would mean a test not taken and would need other expectations.
    SessionContext s = noTestTaken();
    s.meh = Value(meh);
    const Portrait p = composePortrait(s);
    QCOMPARE(p.fraMeh, caption);
    QCOMPARE(p.txtMeh, text);
}

void TestPortrait::temperament_data()
{
    // Extraversion and neuroticism are each split at 0.5, with 0.5 itself on the upper side, and
    // the four combinations give the four temperaments.
    QTest::addColumn<double>("e");
    QTest::addColumn<double>("n");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    // The result line in scoring treats the same pair differently: finish reports two scores of
    // exactly 0.5 as no type found, while the portrait has to name one.
    QTest::newRow("both exactly 0.5 belong to the upper side: choleric, no undecided case")
        << 0.5 << 0.5 << "Психологический тип (Экстраверсия =  .5 Нейротизм =  .5)"
        << "Холерик: чувствительный, беспокойный, возбудимый, изменчивый, оптимистичный, активный";
    QTest::newRow("extraversion below, neuroticism at 0.5: melancholic")
        << 0.49 << 0.5 << "Психологический тип (Экстраверсия =  .49 Нейротизм =  .5)"
        << "Меланхолик: легко расстраивающийся, пессимистический, сдержанный, необщительный, ровный";
    QTest::newRow("extraversion at 0.5, neuroticism below: sanguine")
        << 0.5 << 0.25 << "Психологический тип (Экстраверсия =  .5 Нейротизм =  .25)"
        << "Сангвиник: общительный, контактный, разговорчивый, отзывчивый, жизнерадостный, оптимист";
    // A neuroticism of 0 does not make the test untaken as long as the other score is above 0;
    // 0.04 is enough.
    QTest::newRow("extraversion alone, neuroticism 0: phlegmatic")
        << 0.04 << 0.0 << "Психологический тип (Экстраверсия =  .04 Нейротизм =  0)"
        << "Флегматик: пассивный, осмотрительный, рассудительный, управляемый, ровный, спокойный";
}

void TestPortrait::temperament()
{
    QFETCH(double, e);
    QFETCH(double, n);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    SessionContext s = noTestTaken();
    s.AzE = Value(e);
    s.AzN = Value(n);
    const Portrait p = composePortrait(s);
    QCOMPARE(p.fraAIZ, caption);
    QCOMPARE(p.txtAIZ, text);
}

void TestPortrait::anxiety_data()
{
    // Both kinds of anxiety are split at 0.5, with 0.5 counted as high. The text is put together
    // from two parts that each end with a comma and a blank, so the expected strings end that way
    // as well.
    QTest::addColumn<double>("sps");
    QTest::addColumn<double>("spl");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    // The doubled blank belongs to the low personal part only; the next row, with a high personal
    // score, has a single one. Tidying it in the texts would break this row and the last.
    QTest::newRow("situational 0.5 is high, personal 0.49 low (two blanks after its first word)")
        << 0.5 << 0.49 << "Тревожность (Ситуативная =  .5 Личностная =  .49)"
        << "Ситуативная тревожность высокая, личностная  тревожность низкая, ";
    QTest::newRow("situational 0.49 is low, personal 0.5 high")
        << 0.49 << 0.5 << "Тревожность (Ситуативная =  .49 Личностная =  .5)"
        << "Ситуативная тревожность низкая, личностная тревожность высокая, ";
    // The situational score of 0 is still worded as low, because one score above 0 makes the whole
    // test count as taken.
    QTest::newRow("personal alone is a test taken")
        << 0.0 << 0.25 << "Тревожность (Ситуативная =  0 Личностная =  .25)"
        << "Ситуативная тревожность низкая, личностная  тревожность низкая, ";
}

void TestPortrait::anxiety()
{
    QFETCH(double, sps);
    QFETCH(double, spl);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    SessionContext s = noTestTaken();
    s.sps = Value(sps);
    // Going through float matters for 0.49, which comes back as roughly 0.4900000095. The caption
    // must still read .49, so the number has to be formatted as a single. 0.5 and 0.25 are exact
    // in both precisions and would not show a difference.
    s.SpL = Value(double(float(spl))); // the session holds it in single precision
    const Portrait p = composePortrait(s);
    QCOMPARE(p.fraSPI, caption);
    QCOMPARE(p.txtSPI, text);
}

void TestPortrait::fourteenClicksBringBackTheFirstFeature_data()
{
    // One type stands for each of the four groups, since the features depend on the group and not
    // on the full code.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("ninth"); // the heading of item 9, which group SP writes apart
    QTest::newRow("group SP") << "ISTP"
                              << "Отношение к преподавателю :";
    QTest::newRow("group SJ") << "ESFJ"
                              << "Отношение к преподавателю:";
    QTest::newRow("group NF") << "INFJ"
                              << "Отношение к преподавателю:";
    QTest::newRow("group NT") << "INTP"
                              << "Отношение к преподавателю:";
}

void TestPortrait::fourteenClicksBringBackTheFirstFeature()
{
    QFETCH(QString, type);
    QFETCH(QString, ninth);
    // Items are numbered from 1. The current number is kept by the caller, and nextFeature only
    // maps it to the following one.
    int numOP = 1;
    const Feature first = behaviourFeature(type, numOP);
    // The first item is shown before any click, so its text enters the list here and not in the
    // loop.
    QStringList texts{first.text};
    for (int click = 1; click <= 14; ++click) {
        numOP = nextFeature(numOP);
        const Feature f = behaviourFeature(type, numOP);
        // Checked for each item before its text is collected, so a gap in the table is reported
        // with the item's number.
        QVERIFY2(!f.heading.isEmpty() && !f.text.isEmpty(), qPrintable(QString::number(numOP)));
        // Item 9 is reached by the eighth click, because the count starts at item 1.
        if (numOP == 9)
            QCOMPARE(f.heading, ninth);
        // Clicks 1 to 13 lead to items 2 to 14. The fourteenth is back at item 1, whose text is
        // already in the list, so the list holds one full round.
        if (click < 14)
            texts << f.text;
    }
    QCOMPARE(numOP, 1);
    QCOMPARE(behaviourFeature(type, numOP).text, first.text);
    QCOMPARE(QSet<QString>(texts.begin(), texts.end()).size(), 14); // fourteen different items
}

// A few texts by their first words and their joints: fragments are joined with nothing between
// them, so a fragment without its own trailing blank runs into the next one.
void TestPortrait::textsByFirstWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("begins");
    QTest::addColumn<QString>("holds");
    // The fragments are joined while the table is being built, so a code unknown to keirseyType
    // would fail here, before any row has run.
    QTest::newRow("ISTJ") << joined(keirseyType("ISTJ")->fragments) << "Долг, человек слова"
                          << "семьянин";
    QTest::newRow("ISTP") << joined(keirseyType("ISTP")->fragments) << "Не признают субординации;"
                          << "ниндзя;";
    // The words "фантазия;торговец" lie across a joint. Finding them without a blank shows that
    // joined adds no separator of its own.
    QTest::newRow("ENFP: the third and fourth fragments end without a blank")
        << joined(keirseyType("ENFP")->fragments) << "Умеет влиять на окружающих"
        << "фантазия;торговец";
    // The blank at the end of "задания " is part of the expectation, so trimming the text would
    // fail this row.
    QTest::newRow("SP item 14 keeps its trailing blank") << behaviourFeature("ESFP", 14).text << "Изменение темпа"
                                                         << "задания ";
    QTest::newRow("SP item 1 heading, spelled as shown") << behaviourFeature("ESFP", 1).heading << "Выгдядит"
                                                         << "окружающих:";
}

void TestPortrait::textsByFirstWords()
{
    QFETCH(QString, text);
    QFETCH(QString, begins);
    QFETCH(QString, holds);
    QVERIFY2(text.startsWith(begins), qPrintable(text));
    QVERIFY2(text.contains(holds), qPrintable(text));
}

// Every type: its name is a word and its code in brackets, its group the code's second and last
// (SJ, SP) or second and third letters (NF, NT), its text the fragments joined as they stand and
// ending with a full stop; the fragment counts are the texts' own.
void TestPortrait::typeTextFragments_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("fragments");
    // These are all sixteen combinations of the four letter pairs. The counts fix how each text is
    // cut into fragments, so moving a cut without changing a word can still fail a row.
    const QList<std::pair<const char*, int>> table = {
        {"ESFP", 6}, {"ISFP", 7}, {"ESTP", 4}, {"ISTP", 5}, {"ESFJ", 3}, {"ISFJ", 3}, {"ESTJ", 3}, {"ISTJ", 2},
        {"ENFJ", 3}, {"INFJ", 4}, {"ENFP", 5}, {"INFP", 5}, {"ENTJ", 4}, {"INTJ", 5}, {"ENTP", 4}, {"INTP", 4}};
    // The code serves both as the row name, which must be a plain C string, and as the data.
    for (const auto& [type, fragments] : table)
        QTest::newRow(type) << QString::fromLatin1(type) << fragments;
}

void TestPortrait::typeTextFragments()
{
    QFETCH(QString, type);
    QFETCH(int, fragments);
    const KeirseyTypeText* t = keirseyType(type);
    // The pointer has to be checked first, since everything below reads through it.
    QVERIFY(t);
    // For a four-letter code the ending, blank and brackets included, takes 7 characters.
    // Requiring more than 8 leaves at least two characters for the word in front.
    QVERIFY2(t->name.endsWith(QStringLiteral(" (") + type + QLatin1Char(')')) && t->name.size() > type.size() + 4,
             qPrintable(t->name));
    // ESTJ has S in second place, so its group is S and the last letter, SJ. ENTJ has N there, so
    // its group is N and the third letter, NT.
    const bool sensing = type[1] == QLatin1Char('S');
    const QString group = sensing ? QString(type[1]) + type[3] : QString(type[1]) + type[2];
    QCOMPARE(t->group, group);
    QCOMPARE(t->fragments.size(), fragments);
    QCOMPARE(joined(t->fragments), t->fragments.join(QString()));
    // last() needs a list that is not empty; the count compared above has already ensured that.
    QVERIFY(t->fragments.last().endsWith(QLatin1Char('.')));
}

void TestPortrait::featureFragments_data()
{
    // The group is passed directly, without a type, so the table is checked apart from the rule
    // that derives a group from a code.
    QTest::addColumn<QString>("group");
    QTest::addColumn<QList<int>>("counts"); // items 1 to 14
    QTest::newRow("SP: items 4, 6 and 7 in two, 14 in three")
        << "SP" << QList<int>{1, 1, 1, 2, 1, 2, 2, 1, 1, 1, 1, 1, 1, 3};
    QTest::newRow("SJ: item 7 in one") << "SJ" << QList<int>{1, 1, 1, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 3};
    // NF differs from the other three groups in item 8, which has two fragments here and one
    // there; its item 7 is in one piece, as in SJ.
    QTest::newRow("NF: item 8 in two") << "NF" << QList<int>{1, 1, 1, 2, 1, 2, 1, 2, 1, 1, 1, 1, 1, 3};
    QTest::newRow("NT: item 7 in two") << "NT" << QList<int>{1, 1, 1, 2, 1, 2, 2, 1, 1, 1, 1, 1, 1, 3};
}

void TestPortrait::featureFragments()
{
    QFETCH(QString, group);
    QFETCH(QList<int>, counts);
    QList<int> actual;
    // The psych:: in the call is needed because the slot of the same name hides the free function
    // inside this class.
    for (int item = 1; item <= 14; ++item)
        actual << int(psych::featureFragments(group, item).size());
    QCOMPARE(actual, counts);
}

void TestPortrait::scoresAreReadBackFromTheStudentsRow()
{
    // Student 5 is there to be passed over, and student 7 has two rows that differ in every score,
    // so the result shows which row was used.
    StoreFixture f(
        false,
        QStringLiteral("INSERT INTO Student (NumFacult, NumNaprav, NumZach, Famil, mf, KeE, kei, KeS, KeN, KeT, KeF, "
                       "KeJ, KeP, meh, AzE, AzN, sps, SpL) VALUES"
                       " (1, 1, 5, 'Другой', 'М', 0.9, 0, 0, 0, 0, 0, 0, 0, 0.9, 0, 0, 0, 0),"
                       " (1, 1, 7, 'Первая запись', 'ж', 0.1, 0, 0, 0, 0, 0, 0, 0, 0.1, 0, 0, 0, 0),"
                       " (1, 1, 7, 'Вторая запись', 'Ж', 0, 0.2, 0, 0.3, 0, 0.4, 0, 0.5, 0.61, 0.5, 0.5, 0.3, 0.49);"));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QString error;
    // The query is narrowed to one faculty and one direction but not to a student, so all three
    // rows come back and refreshScores has to match NumZach itself.
    auto students = Recordset::open(f.connect(), sql::students(Value(1), Value(1)), &error);
    QVERIFY2(students, qPrintable(error));
    SessionContext s;
    // NumZach is the only field set beforehand; it is the key by which the row is found.
    s.NumZach = Value(7);
    QVERIFY(refreshScores(*students, s));
    // The last matching row wins; SpL comes in single precision.
    QCOMPARE(s.mf.toText(), QStringLiteral("Ж"));
    // The first row of student 7 has 0.1 here, so 0.61 can only come from the second one.
    QCOMPARE(s.meh, Value(0.61));
    // The expected value is widened from the single 0.49f. Comparing with the double 0.49 would
    // fail, as the two differ after the eighth decimal.
    QCOMPARE(s.SpL, Value(double(0.49f)));
    const Portrait p = composePortrait(s);
    // The second row has I 0.2, N 0.3, F 0.4 and P 0.5, each against a 0. The first row would have
    // given an E through its 0.1.
    QCOMPARE(p.KeiType, QStringLiteral("INFP"));
    QCOMPARE(p.txtMeh, QStringLiteral("Мотивация средняя"));
    QCOMPARE(p.fraSPI, QStringLiteral("Тревожность (Ситуативная =  .3 Личностная =  .49)"));

    // A student without a row keeps the session's values.
    SessionContext other = noTestTaken();
    other.NumZach = Value(8);
    // A value other than 0 is needed here: it tells a session left alone from one whose scores
    // were reset.
    other.meh = Value(0.2);
    QVERIFY(!refreshScores(*students, other));
    QCOMPARE(other.meh, Value(0.2));
}

QTEST_MAIN(TestPortrait)
#include "tst_portrait.moc"

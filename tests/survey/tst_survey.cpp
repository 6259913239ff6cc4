// The survey's rules without a window: how many questions a table holds, what a question shows,
// what "Далее" counts, and the save that writes every row back at once or not at all.

#include "ankrows.h"
#include "fixture.h"
#include "survey/survey.h"

#include <QtTest>

using namespace tavix;
using namespace tavix::survey;
using tavix::test::ankAnswers;
using tavix::test::ankBlock;
using tavix::test::ankInserts;
using tavix::test::AnkRow;
using tavix::test::storedAnk;
using tavix::test::StoreFixture;

// Checks the survey functions at two levels: questionView and answerQuestion on copies built in
// memory, readSurvey and saveSurvey on a fixture store. Rows go from a Recordset into a
// SurveyCopy, answerQuestion adds marks to the copy and advances run.ib, and saveSurvey writes
// back through the recordset the copy was read from, which therefore stays open until then.
// Question q starts at position 10 * (q - 1) with its title and mode, and its nine answers follow.
// The declaration below lets a data column hold a NextStep.
Q_DECLARE_METATYPE(tavix::survey::NextStep)

namespace {
// The copy a load makes of `rows`: positions 0 to rows, Num counting from 1.
SurveyCopy copyOf(const QList<AnkRow>& rows)
{
    SurveyCopy c;
    c.rows = int(rows.size());
    c.KolAnk = questionCount(c.rows);
    // One entry more than there are rows. When the last block has nine rows, its ninth slot falls
    // on this spare: 19 rows fill positions 0 to 18, and slot 9 of question 2 is position 10 + 9 =
    // 19, which must exist and be empty.
    c.NumAnk.fill(Value(), c.rows + 1);
    c.RAnk.fill(QString(), c.rows + 1);
    c.KolRAnk.fill(0, c.rows + 1);
    for (int p = 0; p < c.rows; ++p) {
        c.NumAnk[p] = Value(p + 1);
        c.RAnk[p] = rows[p].resp;
        c.KolRAnk[p] = rows[p].kolR;
    }
    return c;
}

// Slots 1 to 9 as nine characters, 1 for set.
QString pattern(const Slots& s)
{
    QString out;
    // Slots are numbered from 1, so element 0 is passed over.
    for (int i = 1; i <= kSlots; ++i)
        out += s[i] ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

Slots slotsOf(const QString& p)
{
    // The reverse of pattern: character i - 1 sets slot i, so "010000000" sets slot 2. Slots
    // beyond a shorter string stay unset.
    Slots s{};
    for (int i = 1; i <= kSlots && i <= p.size(); ++i)
        s[i] = p[i - 1] == QLatin1Char('1');
    return s;
}

// A complete ten-row block with 5 in each tally. Placed before or after the block under test, it
// reveals a wrong block offset.
const QList<AnkRow> kFiller = ankBlock(0, QStringLiteral("Другой вопрос"), ankAnswers(9));

// Reads the whole table of `f` into `copy`.
bool load(const StoreFixture& f, std::unique_ptr<Recordset>& ank, SurveyCopy& copy, QString* error)
{
    // The recordset is handed to the caller, since saveSurvey later needs the same one. False
    // means that opening or reading failed, with the reason in error.
    ank = Recordset::open(f.connect(), sql::survey(), error);
    return ank && readSurvey(*ank, copy, error);
}
} // namespace

// Holds no fields and no init or cleanup: the test functions build their own store or copy, so
// they do not depend on the order in which they run.
class TestSurvey : public QObject {
    Q_OBJECT
private slots:
    void loadCountsWholeQuestions_data();
    void loadCountsWholeQuestions();
    void questionShows_data();
    void questionShows();
    void nextCounts_data();
    void nextCounts();
    void saveWritesEveryRowAsCopied();
    void failedSaveLeavesEveryRowAsItWas();
    void overlappingSurveysKeepEachOthersAnswers();
};

void TestSurvey::loadCountsWholeQuestions_data()
{
    // The expected counts follow (rows + 1) / 10 in whole numbers: 8 gives 0, 9 gives 1, 29 gives
    // 3 and 38 still gives 3. A block counts as a question from its ninth row on.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("lastShown"); // the last question's slots, when there is one
    QTest::newRow("an empty table holds no question") << 0 << 0 << "";
    QTest::newRow("one row holds no question") << 1 << 0 << "";
    QTest::newRow("eight rows are less than a question") << 8 << 0 << "";
    QTest::newRow("nine rows are a question without its ninth slot") << 9 << 1 << "111111110";
    QTest::newRow("ten rows are one whole question") << 10 << 1 << "111111111";
    QTest::newRow("twenty-nine rows give three questions, the third without its ninth slot") << 29 << 3 << "111111110";
    QTest::newRow("thirty rows give three questions") << 30 << 3 << "111111111";
    QTest::newRow("a fourth block of eight rows is no question") << 38 << 3 << "111111111";
}

void TestSurvey::loadCountsWholeQuestions()
{
    QFETCH(int, rows);
    QFETCH(int, questions);
    QFETCH(QString, lastShown);
    QList<AnkRow> table;
    // Positions 0, 10, 20 and so on become questions numbered from 1, so p = 20 is "Вопрос 3". The
    // title compared below thus proves that the right block was read.
    for (int p = 0; p < rows; ++p)
        table.push_back(p % 10 == 0 ? AnkRow{QStringLiteral("Вопрос %1").arg(p / 10 + 1), 0}
                                    : AnkRow{QStringLiteral("Ответ %1").arg(p), 1});
    StoreFixture f(false, ankInserts(table));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    std::unique_ptr<Recordset> ank;
    SurveyCopy copy;
    QString error;
    QVERIFY2(load(f, ank, copy, &error), qPrintable(error));
    QCOMPARE(copy.rows, rows);
    QCOMPARE(copy.KolAnk, questions);
    // With no question there is no block for questionView to read, and the lastShown column is
    // just a filler.
    if (questions == 0)
        return;
    const QuestionView last = questionView(copy, questions);
    QCOMPARE(last.title, QStringLiteral("Вопрос %1").arg(questions));
    QCOMPARE(pattern(last.shown), lastShown);
}

void TestSurvey::questionShows_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("checkBoxes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("labels");
    // Six dashes bring three named answers up to the nine that a block needs.
    const QStringList dashes{"-", "-", "-", "-", "-", "-"};
    QTest::newRow("one answer with slots 4 to 9 holding \"-\" shows three option buttons")
        << 0 << QStringList{"Да", "Нет", "Не знаю"} + dashes << false << "111000000"
        << QStringList{"Да", "Нет", "Не знаю"} + dashes;
    QTest::newRow("a dash with blanks around it is hidden like \"-\"")
        << 0 << QStringList{"А", " - ", "  -", "-\t", "Б", "-", "-", "-", "-"} << false << "100010000"
        << QStringList{"А", "-", "-", "-", "Б", "-", "-", "-", "-"};
    QTest::newRow("answers are shown without the blanks around them")
        << 0 << QStringList{"  Да  ", " Скорее да", "Нет ", "-", "-", "-", "-", "-", "-"} << false << "111000000"
        << QStringList{"Да", "Скорее да", "Нет", "-", "-", "-", "-", "-", "-"};
    QTest::newRow("a dash within an answer or doubled is an answer")
        << 0 << QStringList{"-1", "да - нет", "--", "-", "-", "-", "-", "-", "-"} << false << "111000000"
        << QStringList{"-1", "да - нет", "--", "-", "-", "-", "-", "-", "-"};
    QTest::newRow("mode 1 shows check boxes") << 1 << ankAnswers(4) << true << "111100000" << ankAnswers(4);
    QTest::newRow("mode 2 shows check boxes too") << 2 << ankAnswers(9) << true << "111111111" << ankAnswers(9);
    // Only eight answers are passed, so with the filler there are 19 rows and the ninth slot reads
    // the spare entry. Its label is therefore empty, where a stored dash would give "-".
    QTest::newRow("the ninth slot of a last block without its tenth row is hidden")
        << 1 << ankAnswers(8).mid(0, 8) << true << "111111110" << ankAnswers(8).mid(0, 8) + QStringList{""};
}

// The block under test is the second question, behind another one.
void TestSurvey::questionShows()
{
    QFETCH(int, mode);
    QFETCH(QStringList, answers);
    QFETCH(bool, checkBoxes);
    QFETCH(QString, shown);
    QFETCH(QStringList, labels);
    // The filler occupies positions 0 to 9, so question 2 has to be read from position 10. Reading
    // from the wrong base would show the filler's title.
    const SurveyCopy copy = copyOf(kFiller + ankBlock(mode, QStringLiteral("Вопрос под проверкой"), answers));
    const QuestionView v = questionView(copy, 2);
    QCOMPARE(v.title, QStringLiteral("Вопрос под проверкой"));
    QCOMPARE(v.checkBoxes, checkBoxes);
    QCOMPARE(v.caption, checkBoxes ? QStringLiteral("Анкетирование: Укажите любые варианты ответов")
                                   : QStringLiteral("Анкетирование: Укажите один из вариантов ответа"));
    QCOMPARE(pattern(v.shown), shown);
    QStringList got;
    for (int i = 1; i <= kSlots; ++i)
        got << v.answer[i];
    QCOMPARE(got, labels);
}

void TestSurvey::nextCounts_data()
{
    // Some rows also set marks of the kind that the mode does not use, to show that they are
    // ignored: checked boxes do not answer a one-answer question, and a selected option adds
    // nothing to a question of any answers.
    QTest::addColumn<int>("question"); // of two
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<NextStep>("step");
    QTest::addColumn<QString>("tallies"); // the question's nine, from 5 each
    QTest::newRow("one answer: the second option adds 1 to slot 2 only")
        << 1 << 0 << "010000000"
        << "000000000" << NextStep::NextQuestion << "5 6 5 5 5 5 5 5 5";
    QTest::newRow("one answer: no option selected asks for one and counts nothing")
        << 1 << 0 << "000000000"
        << "101000000" << NextStep::AnswerRequired << "5 5 5 5 5 5 5 5 5";
    QTest::newRow("any answers: slots 1 and 3 checked add 1 to each")
        << 1 << 1 << "000000000"
        << "101000000" << NextStep::NextQuestion << "6 5 6 5 5 5 5 5 5";
    QTest::newRow("any answers: nothing checked is accepted and counts nothing")
        << 1 << 1 << "010000000"
        << "000000000" << NextStep::NextQuestion << "5 5 5 5 5 5 5 5 5";
    QTest::newRow("mode 2 counts nothing though boxes are checked")
        << 1 << 2 << "000000000"
        << "111111111" << NextStep::NextQuestion << "5 5 5 5 5 5 5 5 5";
    // Question 2 starts at position 10, so slot 9 is position 19, the last row of the table. Its
    // tally goes from 5 to 6 while run.ib stays at 2.
    QTest::newRow("the last question's answer is counted and ends the survey")
        << 2 << 0 << "000000001"
        << "000000000" << NextStep::Finished << "5 5 5 5 5 5 5 5 6";
}

void TestSurvey::nextCounts()
{
    QFETCH(int, question);
    QFETCH(int, mode);
    QFETCH(QString, options);
    QFETCH(QString, checked);
    QFETCH(NextStep, step);
    QFETCH(QString, tallies);
    const QList<AnkRow> tested = ankBlock(mode, QStringLiteral("Вопрос"), ankAnswers(9));
    SurveyRun run;
    run.copy = copyOf(question == 1 ? tested + kFiller : kFiller + tested);
    run.ib = question;
    // The vector is a value of its own: later writes to run.copy detach from it, so the old
    // tallies remain for comparison.
    const QVector<int> before = run.copy.KolRAnk;

    QCOMPARE(answerQuestion(run, Marks{slotsOf(options), slotsOf(checked)}), step);
    // The question number moves on only with NextQuestion. After AnswerRequired the same question
    // is still current, and after Finished there is no further one.
    QCOMPARE(run.ib, step == NextStep::NextQuestion ? question + 1 : question);
    const int b = 10 * (question - 1);
    QStringList got;
    for (int i = 1; i <= kSlots; ++i)
        got << QString::number(run.copy.KolRAnk[b + i]);
    QCOMPARE(got.join(' '), tallies);
    // Nothing else moves: the question rows, the other question, the spare.
    for (int p = 0; p < before.size(); ++p)
        if (p <= b || p > b + kSlots)
            QCOMPARE(run.copy.KolRAnk[p], before[p]);
}

// Num and Resp go back as read (blanks and no value kept), KolR as counted; a row added after the
// load has no position in the copy and is left alone.
void TestSurvey::saveWritesEveryRowAsCopied()
{
    // Four rows come from the block, with tallies of 2, and the fifth has no Num. It cannot be
    // found again by its Num, yet its new tally has to reach it.
    StoreFixture f(false, ankInserts(ankBlock(1, QStringLiteral("Вопрос"), {"Да", " - ", "  Нет  "}, 2)) +
                              QStringLiteral("INSERT INTO Ank (Num, Resp, KolR) VALUES (NULL, ' с пробелами ', 7);"));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    std::unique_ptr<Recordset> ank;
    SurveyRun run;
    QString error;
    QVERIFY2(load(f, ank, run.copy, &error), qPrintable(error));
    QCOMPARE(run.copy.rows, 5);
    // The copy is changed directly, without answerQuestion: position 1 ("Да") goes from 2 to 5 and
    // position 4 (the row without Num) from 7 to 8.
    run.copy.KolRAnk[1] += 3;
    run.copy.KolRAnk[4] += 1;
    QVERIFY2(f.connect()->execute(QStringLiteral("INSERT INTO Ank (Num, Resp, KolR) VALUES (99, 'позже', 4)"), &error),
             qPrintable(error));

    QVERIFY2(saveSurvey(*ank, run.copy, &error), qPrintable(error));
    // The recordset is closed before the table is read on a new connection, so the comparison sees
    // what was really stored.
    ank.reset();
    QCOMPARE(storedAnk(f.connect()),
             (QStringList{"1|Вопрос|1", "2|Да|5", "3| - |2", "4|  Нет  |2", "Null| с пробелами |8", "99|позже|4"}));
}

// The tallies of the first question are written before the row the store refuses: a save row by
// row would leave them counted and the second question's not. The refusal is lifted afterwards,
// so that a refused change still pending would be written by the next move.
void TestSurvey::failedSaveLeavesEveryRowAsItWas()
{
    // The second block holds Num 11 to 20, so Num 16 is its fifth answer. The trigger looks up
    // Refusal on each update, which lets the test lift the refusal later without dropping the
    // trigger.
    StoreFixture f(false, ankInserts(ankBlock(0, QStringLiteral("Первый"), ankAnswers(3)) +
                                     ankBlock(1, QStringLiteral("Второй"), ankAnswers(9))) +
                              QStringLiteral("CREATE TABLE Refusal (active INTEGER); INSERT INTO Refusal VALUES (1);"
                                             "CREATE TRIGGER ank_refuses BEFORE UPDATE ON Ank"
                                             " WHEN OLD.Num = 16 AND (SELECT active FROM Refusal) = 1"
                                             " BEGIN SELECT RAISE(ABORT, 'строка 16 заперта'); END;"));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const QStringList before = storedAnk(f.connect());
    std::unique_ptr<Recordset> ank;
    SurveyRun run;
    QString error;
    QVERIFY2(load(f, ank, run.copy, &error), qPrintable(error));
    // run.ib is left at its default, so the run has to begin at question 1 for these two calls to
    // return NextQuestion and then Finished. The first adds to Num 3, which is written before the
    // refused row.
    QCOMPARE(answerQuestion(run, Marks{slotsOf("010000000"), {}}), NextStep::NextQuestion);
    QCOMPARE(answerQuestion(run, Marks{{}, slotsOf("100010000")}), NextStep::Finished); // Num 12 and 16

    QVERIFY(!saveSurvey(*ank, run.copy, &error));
    QVERIFY2(error.contains(QStringLiteral("строка 16 заперта")), qPrintable(error));
    // Read on another connection: even Num 3 and 12, which the trigger does not refuse, must hold
    // their old tallies.
    QCOMPARE(storedAnk(f.connect()), before);
    QVERIFY2(f.connect()->execute(QStringLiteral("UPDATE Refusal SET active = 0"), &error), qPrintable(error));
    // Moves the same recordset whose save failed, now that an update of Num 16 would succeed. The
    // comparison after reset shows that neither the move nor the closing wrote anything.
    QVERIFY(ank->moveFirst());
    ank.reset();
    QCOMPARE(storedAnk(f.connect()), before);
}

// Two surveys open at once (two seats): each saves its own answers on top of the other's, in
// either order; a table changed under a survey refuses its save and keeps the others' answers.
void TestSurvey::overlappingSurveysKeepEachOthersAnswers()
{
    StoreFixture f(false, ankInserts(ankBlock(1, QStringLiteral("Вопрос"), ankAnswers(3))));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const QStringList before = storedAnk(f.connect());
    std::unique_ptr<Recordset> ankA, ankB, ankC;
    SurveyRun a, b, c;
    QString error;
    // Both copies are loaded before either is saved, so each starts from 5 and knows nothing of
    // the other's answers.
    QVERIFY2(load(f, ankA, a.copy, &error), qPrintable(error));
    QVERIFY2(load(f, ankB, b.copy, &error), qPrintable(error));
    QCOMPARE(answerQuestion(a, Marks{{}, slotsOf("110000000")}), NextStep::Finished);
    QCOMPARE(answerQuestion(b, Marks{{}, slotsOf("011000000")}), NextStep::Finished);
    // The survey loaded second saves first, so the later save comes from the older copy.
    QVERIFY2(saveSurvey(*ankB, b.copy, &error), qPrintable(error));
    QVERIFY2(saveSurvey(*ankA, a.copy, &error), qPrintable(error));
    const QStringList both = storedAnk(f.connect());
    // Slot 1 gets one answer from a, slot 2 one from each and slot 3 one from b: 6, 7 and 6.
    // Writing the copy's tallies as they stand would have left 6, 6 and 5, losing b's answers.
    QCOMPARE(both.mid(0, 4), (QStringList{before[0], "2|Ответ 1|6", "3|Ответ 2|7", "4|Ответ 3|6"}));

    QVERIFY2(load(f, ankC, c.copy, &error), qPrintable(error));
    QCOMPARE(answerQuestion(c, Marks{{}, slotsOf("001000000")}), NextStep::Finished);
    // Deleting Num 2 after the load shifts the later rows one position up, so position 1 of the
    // copy would now meet Num 3.
    QVERIFY(f.connect()->execute(QStringLiteral("DELETE FROM Ank WHERE Num = 2"), &error));
    QVERIFY(!saveSurvey(*ankC, c.copy, &error));
    QVERIFY2(error.contains(QStringLiteral("изменилась")), qPrintable(error));
    // The table is what the two earlier saves left, less the deleted row. The answer c gave to
    // slot 3 is not in it.
    QCOMPARE(storedAnk(f.connect()), both.mid(0, 1) + both.mid(2));
}

// Runs on a QCoreApplication, since nothing here opens a window.
QTEST_GUILESS_MAIN(TestSurvey)
#include "tst_survey.moc"

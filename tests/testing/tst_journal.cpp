// The test journal: its text forms, what a journal gives back, that only the storing of the run
// removes it, and runs killed after each of their answers that are resumed and stored whole.

#include "storerun.h"
#include "fixture.h"
#include "testing/journal.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace tavix;
using namespace tavix::testing;
using tavix::test::StoreFixture;

namespace {

// The columns in which a resumed run must equal an uninterrupted one. NumPpRazd is left out
// because it grows with each stored run; it is checked on its own.
const QStringList kRunFields = {"TR",  "WR",  "Res", "Mark", "IndTr", "Dp1", "Dp2",
                                "Dp3", "Dp4", "Dp5", "Dp6",  "PD1",   "Ent"};
// The same for the rows of single answers, compared as text against those of the reference run.
const QStringList kAnswerFields = {"NumPor", "NumTZ", "lvl", "Prav",  "TypZ",  "Q1",  "Q2",
                                   "Q3",     "Q4",    "Q5",  "VvTxt", "VvOtv", "PD1", "Ent"};

// There is no condition on the run, so a count of 0 means that the table is empty, not just that
// one student's journal is gone.
QString journalRowsSql() { return QStringLiteral("Select * from TstJournal"); }

// How far ahead a resuming child's clock runs: the killed run's heartbeat has stopped by then.
const QString kAhead = QString::number(kRunStaleSeconds + 1);

// The child's stdout lines.
QStringList lines(QProcess& p)
{
    QStringList out;
    // This takes what has arrived so far and does not wait, so the callers first let the child
    // end. Trimming also removes a carriage return before the line break.
    for (const QByteArray& l : p.readAllStandardOutput().split('\n'))
        if (!l.trimmed().isEmpty())
            out << QString::fromUtf8(l.trimmed());
    return out;
}

// The child's next line, waited for as it comes.
QString nextLine(QProcess& p)
{
    // Output can arrive in pieces without a line break, so it keeps waiting until a whole line is
    // there. The 30 seconds apply to each wait; silence or the end of the child gives a null
    // string, which no expected line equals.
    while (!p.canReadLine())
        if (!p.waitForReadyRead(30000))
            return QString();
    return QString::fromUtf8(p.readLine().trimmed());
}

} // namespace

// Most tests make their own StoreFixture, write a run through RunJournal and read it back with
// find under the same RunKey. The tests of kills and of other programs drive a child process
// instead: it reports each confirmed answer on stdout, and one started with -1 waits for a line on
// stdin before its next answer. No state passes from one slot to the next.
class TestJournal : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void textFormsComeBackAsTheyWere();
    void damagedTextIsRefused_data();
    void damagedTextIsRefused();
    void findGivesTheRunAsItStood();
    void aJournalThatCannotBeReadIsAFailure_data();
    void aJournalThatCannotBeReadIsAFailure();
    void onlyStoringTheRunRemovesItsJournal();
    void replayedAnswersGiveTheUninterruptedTally();
    void killedRunsAreResumedAndStoredOnce();
    void aRunBelongsToTheProgramThatRunsIt();
    void timeAwayCountsAgainstTheTaskOnScreen_data();
    void timeAwayCountsAgainstTheTaskOnScreen();
    void aFailedJournalWriteKeepsWhatWasConfirmed();
    void oneStudentOnTwoSeats();
    void anotherProgramLeavesTheRunningProgramsLog_data();
    void anotherProgramLeavesTheRunningProgramsLog();
};

void TestJournal::initTestCase()
{
    // A skip in initTestCase skips the whole class, so a server that is not set up is reported
    // once instead of failing in every test.
    if (test::onServer())
        if (const QString missing = test::serverMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
}

// Each form is encoded, decoded into a fresh object and compared field by field, since a journal
// that alters a value would resume a different run.
void TestJournal::textFormsComeBackAsTheyWere()
{
    Assembly a;
    a.scenarioIndex = 2;
    a.kolTZ = 3;
    // The last number does not fit in 32 bits, so task numbers must stay 64-bit all the way
    // through the text.
    a.taskOrder = {17, 4, 12345678901LL};
    // One row for each of the 3 tasks, with empty, whole, fractional and text cells mixed: the
    // decoder has to restore the kind of each value as well as the value, and an empty cell must
    // stay empty.
    a.n = {{Value(), Value(8), Value(2.5), Value(QStringLiteral("x")), Value()},
           {Value(), Value(), Value(), Value(), Value()},
           {Value(), Value(1), Value(2), Value(3), Value(4)}};
    Assembly back;
    QVERIFY(decodeAssembly(encodeAssembly(a), &back));
    QCOMPARE(back.scenarioIndex, a.scenarioIndex);
    QCOMPARE(back.kolTZ, a.kolTZ);
    QCOMPARE(back.taskOrder, a.taskOrder);
    QCOMPARE(back.n.size(), a.n.size());
    // Cells are compared one at a time so that a failure prints the value that came back.
    for (int i = 0; i < a.n.size(); ++i)
        for (int k = 0; k < 5; ++k)
            QVERIFY2(back.n[i][k] == a.n[i][k], qPrintable(back.n[i][k].debugText()));

    // Slot 0 is unused and the five places count from 1, so the array takes six values.
    const Five<int> order{0, 3, 1, 5, 2, 4};
    Five<int> orderBack{};
    QVERIFY(decodeOrder(encodeOrder(order), &orderBack));
    QCOMPARE(orderBack, order);

    AnswerState s;
    s.option[2] = true;
    s.checked[1] = s.checked[5] = true;
    // A blank before a digit, a quote and a backslash must survive: the first is lost by trimming,
    // the others break the text if they are not escaped.
    s.digit = {QString(), QStringLiteral(" 2"), QStringLiteral("1"),
               QString(), QStringLiteral("\""), QStringLiteral("\\")};
    // Outer blanks, Cyrillic letters, quotes, a line break and a backslash in one string, as a
    // student may type them.
    s.typed = QStringLiteral("  Мода, \"ёлка\"\n\\ ");
    // The result is kept as typed; read as a number and written again it could come back in
    // another notation.
    s.result = QStringLiteral("-1.5E-3");
    AnswerState sBack;
    QVERIFY(decodeAnswer(encodeAnswer(s), &sBack));
    QCOMPARE(sBack.option, s.option);
    QCOMPARE(sBack.checked, s.checked);
    QCOMPARE(sBack.digit, s.digit);
    QCOMPARE(sBack.typed, s.typed);
    QCOMPARE(sBack.result, s.result);
}

// Each row feeds three separate decoders, one column each, and every one of them must refuse its
// own text.
void TestJournal::damagedTextIsRefused_data()
{
    QTest::addColumn<QString>("assembly");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("answer");
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    QTest::newRow("cut off") << "{\"kolTZ\":2,\"order\":[1,"
                             << "{\"order\":[1,2"
                             << "{\"option\":[";
    // All three are valid JSON, and the second even holds five good numbers, but the outer value
    // has to be an object.
    QTest::newRow("not an object") << "[1,2]"
                                   << "[1,2,3,4,5]"
                                   << "\"x\"";
    // The assembly claims 3 tasks but lists 2 and has no rows of n; the order has 3 places instead
    // of 5; the answer's arrays are too short.
    QTest::newRow("counts that disagree") << "{\"kolTZ\":3,\"order\":[1,2],\"n\":[]}"
                                          << "{\"order\":[1,2,3]}"
                                          << "{\"option\":[true],\"checked\":[],\"digit\":[]}";
    // The name fits the first column only. The second has a string among its numbers, which must
    // not be converted silently, and the third lacks every field.
    QTest::newRow("more tasks than a test has") << "{\"kolTZ\":51,\"order\":[],\"n\":[]}"
                                                << "{\"order\":[1,2,3,4,\"5\"]}"
                                                << "{}";
}

void TestJournal::damagedTextIsRefused()
{
    QFETCH(QString, assembly);
    QFETCH(QString, order);
    QFETCH(QString, answer);
    Assembly a;
    Five<int> o{};
    AnswerState s;
    QVERIFY(!decodeAssembly(assembly, &a));
    QVERIFY(!decodeOrder(order, &o));
    QVERIFY(!decodeAnswer(answer, &s));
}

// Writes two answered tasks and a third that is only on screen, then checks that find returns
// exactly that state for this key and nothing for a key without a journal.
void TestJournal::findGivesTheRunAsItStood()
{
    StoreFixture f(false, test::sampleResultRows());
    QVERIFY2(f.ok(), qPrintable(f.error()));
    ConnectionPtr c = f.connect();
    QVERIFY(RunJournal::available(c));
    const SessionContext s = test::sampleStudent();
    const RunKey key = runKeyOf(s);
    const test::SampleRun run = test::sampleRun(5, false);
    QString error;

    // A journal of an older run of the same test is replaced by the new run's.
    RunJournal old;
    // The older run has 3 tasks and one answer. If start left any of it behind, the task order or
    // the number of answers found below would be wrong.
    QVERIFY2(old.start(c, key, test::sampleRun(3, false).assembly, &error), qPrintable(error));
    QVERIFY(old.answered(1, test::samplePosition(1).answer, 1, 4, &error));

    RunJournal j;
    QVERIFY2(j.start(c, key, run.assembly, &error), qPrintable(error));
    for (int p = 1; p <= 2; ++p) {
        const test::SamplePosition pos = test::samplePosition(p);
        QVERIFY2(j.shown(p, pos.layout.displayPosition, 30, 10 * p, &error), qPrintable(error));
        QVERIFY2(j.answered(p, pos.answer, p == 1 ? 1 : 0, 10 * p + 5, &error), qPrintable(error));
    }
    const Five<int> third{0, 3, 2, 1, 4, 5};
    // Position 3 is shown but not answered, so the run must resume there, with the options in the
    // order the student already saw.
    QVERIFY(j.shown(3, third, 40, 25, &error));
    // This replaces the times given to shown: 40 seconds left becomes 17, and 25 seconds of test
    // time becomes 48. find must return the later pair.
    QVERIFY(j.progress(3, 17, 48, &error));

    // Another student's or another mode's journal is not this run's.
    SessionContext other = s;
    other.NumRezh = Value(4);
    RunJournal trial;
    // Were the mode not part of the key, this start would replace the journal under test, and the
    // two answers would be gone.
    QVERIFY(trial.start(c, runKeyOf(other), run.assembly, &error));

    std::optional<JournalState> state;
    QVERIFY2(RunJournal::find(c, key, &state, &error), qPrintable(error));
    QVERIFY(state.has_value());
    QCOMPARE(state->assembly.taskOrder, run.assembly.taskOrder);
    QCOMPARE(state->answers.size(), 2);
    // The lists count from 0 and positions from 1: answers[1] is position 2, and orders[2] is the
    // order of position 3.
    QCOMPARE(state->answers[1].position, 2);
    QCOMPARE(state->answers[0].verdict, 1);
    QCOMPARE(state->answers[1].state.checked, test::samplePosition(2).answer.checked);
    QCOMPARE(state->nextPosition(), 3);
    QVERIFY(state->orders[2].has_value());
    QCOMPARE(*state->orders[2], third);
    QVERIFY(!state->orders[3].has_value());
    QCOMPARE(state->remainingSeconds, 17);
    QCOMPARE(state->testSeconds, 48);

    SessionContext nobody = s;
    nobody.NumZach = Value(9999);
    // state still holds the run found before, so find has to clear it. Finding no journal is a
    // success with an empty state, unlike a journal that cannot be read, which returns false.
    QVERIFY(RunJournal::find(c, runKeyOf(nobody), &state, &error));
    QVERIFY(!state.has_value());
}

// Kind 0 rows hold the assembly and Kind 2 rows the answers; the damaged texts are cut-off or
// plain words that do not parse.
void TestJournal::aJournalThatCannotBeReadIsAFailure_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("a store without the journal's table") << "DROP TABLE TstJournal";
    QTest::newRow("a damaged draw") << "UPDATE TstJournal SET Data = '{' WHERE Kind = 0";
    QTest::newRow("a damaged answer") << "UPDATE TstJournal SET Data = 'x' WHERE Kind = 2";
}

// A broken journal must not pass for a missing one: a caller that then started afresh would
// replace the rows, and with them the answers already confirmed.
void TestJournal::aJournalThatCannotBeReadIsAFailure()
{
    QFETCH(QString, damage);
    StoreFixture f(false, test::sampleResultRows());
    QVERIFY2(f.ok(), qPrintable(f.error()));
    ConnectionPtr c = f.connect();
    const RunKey key = runKeyOf(test::sampleStudent());
    QString error;
    RunJournal j;
    QVERIFY(j.start(c, key, test::sampleRun(3, false).assembly, &error));
    QVERIFY(j.answered(1, test::samplePosition(1).answer, 1, 3, &error));
    QVERIFY2(c->execute(damage, &error), qPrintable(error));
    std::optional<JournalState> state;
    // Cleared so that the text checked below can only come from find.
    error.clear();
    QVERIFY(!RunJournal::find(c, key, &state, &error));
    QVERIFY2(error.contains(QStringLiteral("TstJournal")), qPrintable(error));
    QVERIFY(!state.has_value());
}

// Stores the same run twice, first with a last step that refuses and then with one that removes
// the journal, and counts the rows after each attempt.
void TestJournal::onlyStoringTheRunRemovesItsJournal()
{
    StoreFixture f(false, test::sampleResultRows());
    QVERIFY2(f.ok(), qPrintable(f.error()));
    ConnectionPtr c = f.connect();
    SessionContext s = test::sampleStudent();
    const RunKey key = runKeyOf(s);
    const test::SampleRun run = test::sampleRun(4, false);
    QString error;
    RunJournal j;
    QVERIFY(j.start(c, key, run.assembly, &error));
    QVERIFY(j.answered(1, test::samplePosition(1).answer, 1, 3, &error));
    AppOptions options;
    options.Norm3 = Value(50);
    options.Norm4 = Value(70);
    options.Norm5 = Value(85);
    const Grade grade = GradeTest(run.tally, run.assembly.kolTZ, s.NumRezh, options, s.Mark);

    // A failure in the transaction leaves neither the run nor a lost journal.
    {
        testing::StorageCursors cursors;
        QVERIFY(test::openStorage(c, cursors, &error));
        // The refused attempt gets its own session, so nothing it may change there reaches the
        // second attempt.
        SessionContext copy = s;
        QVERIFY(!StoreResults(c, cursors, copy, run.assembly, run.tally, grade, false, QDate(2025, 5, 14), &error,
                              [](QString* why) {
                                  *why = QStringLiteral("отказ");
                                  // The callback runs as part of the storing, and its false makes
                                  // StoreResults fail as a whole. The counts below show that
                                  // neither the run nor the removal of the journal went through.
                                  return false;
                              }));
    }
    QCOMPARE(test::countRows(c, sql::testRuns()), 0);
    QVERIFY(test::countRows(c, journalRowsSql()) > 0);

    {
        testing::StorageCursors cursors;
        QVERIFY(test::openStorage(c, cursors, &error));
        // Removing the journal from within the storing ties the two together: there is no moment
        // when the run is stored and could still be resumed, or when the journal is gone and the
        // run is not stored. The seat is passed because only the owner may remove it.
        QVERIFY2(StoreResults(c, cursors, s, run.assembly, run.tally, grade, false, QDate(2025, 5, 14), &error,
                              [&](QString* why) { return RunJournal::remove(c, key, j.seat(), why); }),
                 qPrintable(error));
    }
    QCOMPARE(test::countRows(c, sql::testRuns()), 1);
    QCOMPARE(test::countRows(c, journalRowsSql()), 0);
}

// Journals 7 of 12 answers, rebuilds the tally from them, answers the remaining 5 as a live run
// does and compares the result with a run that never stopped.
void TestJournal::replayedAnswersGiveTheUninterruptedTally()
{
    const test::SampleRun whole = test::sampleRun(12, true);
    StoreFixture f(false, test::sampleResultRows());
    QVERIFY2(f.ok(), qPrintable(f.error()));
    ConnectionPtr c = f.connect();
    const RunKey key = runKeyOf(test::sampleStudent());
    QString error;
    RunJournal j;
    QVERIFY(j.start(c, key, whole.assembly, &error));
    for (int p = 1; p <= 7; ++p) {
        const test::SamplePosition pos = test::samplePosition(p);
        QVERIFY(j.shown(p, pos.layout.displayPosition, 30, p, &error));
        // The verdict is written as 0 whatever the answer is, while the comparison at the end uses
        // the verdicts of the whole run.
        QVERIFY(j.answered(p, pos.answer, 0, p, &error));
    }
    std::optional<JournalState> state;
    QVERIFY(RunJournal::find(c, key, &state, &error));
    QVERIFY(state.has_value());

    RunTally tally;
    // The caller prepares the tally: room for all 12 records and the total weight of the whole
    // test, not just of the replayed part.
    tally.records.resize(12);
    tally.totalWeight = whole.tally.totalWeight;
    Value probl{QString()};
    // The first function finds a task by its number; the sample tasks are numbered 1000 plus their
    // position, so 1007 is position 7. The second passes the level through unchanged.
    replayAnswers(
        *state, [](qint64 numTZ) { return std::optional<TaskRecord>(test::samplePosition(int(numTZ - 1000)).task); },
        [](const Value& lev) { return lev; }, true, tally, probl);
    // Starts at 8, the position after the last journalled answer. probl is handed on from the
    // replay, because the text gathered there has to continue, not begin again.
    for (int p = state->nextPosition(); p <= 12; ++p) {
        const test::SamplePosition pos = test::samplePosition(p);
        EvaluateAnswer(tally, p, pos.task, pos.task.Lev, pos.layout, pos.answer, true, probl);
    }
    QCOMPARE(tally.rightCount, whole.tally.rightCount);
    QCOMPARE(tally.wrongCount, whole.tally.wrongCount);
    QCOMPARE(tally.earnedWeight, whole.tally.earnedWeight);
    QCOMPARE(tally.paramEarned, whole.tally.paramEarned);
    QCOMPARE(tally.diagnosis.L1, whole.tally.diagnosis.L1);
    QCOMPARE(probl.toText(), whole.probl.toText());
    // Equal totals could hide two errors that cancel out, so the records are compared one by one
    // as well.
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(tally.records[i].Prav, whole.tally.records[i].Prav);
        QCOMPARE(tally.records[i].Q, whole.tally.records[i].Q);
    }
}

void TestJournal::killedRunsAreResumedAndStoredOnce()
{
    // The child is given a path and a password, which a server store does not use.
    if (test::onServer())
        QSKIP("the children take the file store");
    constexpr int kTasks = 10;
    StoreFixture f(false, test::sampleResultRows());
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const QStringList store{f.settings().path, f.settings().password};
    // Runs a child to its end. A timeout, a crash or an exit code other than 0 gives false, and
    // what the child wrote to stderr is passed on as a warning so that the cause shows in the test
    // log.
    auto runChild = [&](const QStringList& args, QStringList* out) {
        QProcess child;
        child.start(QStringLiteral(TAVIX_JOURNAL_CHILD), store + args);
        if (!child.waitForFinished(30000))
            return false;
        *out = lines(child);
        const QByteArray err = child.readAllStandardError();
        if (!err.isEmpty())
            qWarning("%s", err.constData());
        return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    };

    // The run of a student who was never interrupted: what every resumed run must equal.
    QStringList out;
    QVERIFY(runChild({QStringLiteral("run"), QStringLiteral("0"), QString::number(kTasks)}, &out));
    QCOMPARE(out.constLast(), QStringLiteral("stored"));
    ConnectionPtr c = f.connect();
    const QStringList referenceRun = test::rowTexts(c, sql::testRuns(), kRunFields);
    const QStringList referenceAnswers = test::rowTexts(c, sql::testAnswers(), kAnswerFields);
    QCOMPARE(referenceAnswers.size(), kTasks);
    // The test gives up its connection while children use the store and opens a new one for each
    // check.
    c.reset();

    // Each kill comes on the child's N-th confirmed answer. A child that waits for a line before
    // each next answer is killed while it waits: its run is resumed at N + 1, every time. A child
    // that answers on without waiting is killed wherever it has got to by then (within a later
    // answer, within the storing, after it): its run is resumed after N, or it was stored whole,
    // or its draw never reached the store.
    struct Kill {
        int after; // answers confirmed before the kill
        bool waits;
    };
    QList<Kill> kills;
    // Waiting kills stop at 9, because after the tenth answer the child stores without waiting for
    // a line. With none confirmed there is no waiting point either, so 0 appears only in the
    // second loop. That makes 9 + 11 = 20 kills.
    for (int n = 1; n < kTasks; ++n)
        kills.append({n, true});
    for (int n = 0; n <= kTasks; ++n)
        kills.append({n, false});
    // The reference run is already in the store, so counting starts at 1.
    int resumed = 0, stored = 1;
    for (const Kill& kill : kills) {
        const QString trial = QStringLiteral("killed after %1 answers%2")
                                  .arg(kill.after)
                                  .arg(kill.waits ? QStringLiteral(", waiting") : QString());
        QProcess child;
        child.start(QStringLiteral(TAVIX_JOURNAL_CHILD),
                    store + QStringList{QStringLiteral("run"), kill.waits ? QStringLiteral("-1") : QStringLiteral("0"),
                                        QString::number(kTasks)});
        QVERIFY(child.waitForStarted());
        QStringList before;
        int answered = 0;
        while (answered < kill.after) {
            const QString l = nextLine(child);
            QVERIFY2(!l.isEmpty(), qPrintable(trial + QStringLiteral(": the child fell silent after ") +
                                              before.join(QStringLiteral(", "))));
            before << l;
            // For a kill after 3, a line is sent after answers 1 and 2 but not after 3, so the
            // child is still blocked when it is killed.
            if (l.startsWith(QStringLiteral("answered ")) && ++answered < kill.after && kill.waits)
                child.write("\n"); // the next answer
        }
        if (child.state() != QProcess::NotRunning) { // one that answers on may have stored and ended
            child.kill();
            QVERIFY(child.waitForFinished(5000));
        }
        // The child may have printed more between the last line read and the kill. Those answers
        // were confirmed too, so they count towards lastAnswered.
        before += lines(child);
        int lastAnswered = 0;
        bool storedBefore = false;
        for (const QString& l : before) {
            if (l.startsWith(QStringLiteral("answered ")))
                lastAnswered = l.mid(9).toInt();
            storedBefore |= l == u"stored";
        }

        // The child's clock is set past kRunStaleSeconds, so the run counts as abandoned by its
        // heartbeat as well.
        QVERIFY(runChild({QStringLiteral("resume"), QStringLiteral("0"), QString::number(kTasks), kAhead}, &out));
        QVERIFY2(!out.isEmpty(), qPrintable(trial));
        if (kill.waits)
            QCOMPARE(out.first(), QStringLiteral("resumed %1").arg(kill.after + 1));
        // The number after the word is the position the run goes on from. After a confirmed answer
        // 4 it must be 5 or more; it can be more, because an answer may be in the journal before
        // its line is printed.
        if (out.first().startsWith(QStringLiteral("resumed "))) {
            ++resumed;
            // Every answer the killed run had confirmed is still there.
            QVERIFY2(out.first().mid(8).toInt() > lastAnswered, qPrintable(trial + u' ' + out.first()));
            QCOMPARE(out.constLast(), QStringLiteral("stored"));
            ++stored;
        } else {
            QCOMPARE(out.first(), QStringLiteral("none"));
            // Nothing to resume: the run was stored whole, or its draw never reached the store.
            if (storedBefore)
                ++stored;
        }
        c = f.connect();
        const QStringList runs = test::rowTexts(c, sql::testRuns(), kRunFields);
        const QStringList answers = test::rowTexts(c, sql::testAnswers(), kAnswerFields);
        const int inStore = int(runs.size());
        // A run killed between its last answer and its storage shows as stored by the resume;
        // one killed after its commit, before it said so, is in the store without a word.
        QVERIFY2(inStore == stored || inStore == stored + 1,
                 qPrintable(QStringLiteral("%1: %2 runs, %3 counted").arg(trial).arg(inStore).arg(stored)));
        // Taking over the real count keeps one silent storing from adding up over later trials:
        // with 5 counted and 6 found, the next trial starts from 6.
        stored = inStore;
        // Where nothing was stored in this trial, the last row is that of an earlier run, which
        // must equal the reference too.
        QCOMPARE(runs.constLast(), referenceRun.first());
        QCOMPARE(answers.size(), kTasks * inStore);
        // Only the newest run's answers are compared: with 3 runs in the store these are rows 20
        // to 29.
        QCOMPARE(answers.mid(kTasks * (inStore - 1)), referenceAnswers);
        QCOMPARE(test::countRows(c, journalRowsSql()), 0);
        const QStringList numbers = test::rowTexts(c, sql::testRuns(), {"NumPpRazd"});
        // The runs must be numbered without a gap or a repeat, so a killed attempt may not use up
        // a number. With 4 runs the numbers are 3, 4, 5 and 6, and the section's own counter
        // stands at 6.
        for (int n = 0; n < inStore; ++n)
            QCOMPARE(numbers[n], QString::number(3 + n));
        QCOMPARE(test::rowTexts(c, sql::sectionResults(), {"NumPpRazd"}).first(), QString::number(2 + inStore));
        c.reset();
    }
    qInfo("%d kills, %d runs resumed, %d runs stored", int(kills.size()), resumed, stored);
}

// Two programs (seats A and B, each with a clock the test sets) and one student's run.
void TestJournal::aRunBelongsToTheProgramThatRunsIt()
{
    StoreFixture f(false, test::sampleResultRows());
    QVERIFY2(f.ok(), qPrintable(f.error()));
    ConnectionPtr c = f.connect();
    const RunKey key = runKeyOf(test::sampleStudent());
    const test::SampleRun run = test::sampleRun(4, false);
    // Both journals read this one variable through the clock, so advancing it moves time for both
    // seats and nothing has to sleep.
    qint64 now = 1'000'000;
    const WallClock clock = [&now] { return now; };
    const QString seatA = QStringLiteral("seat-a/1/x"), seatB = QStringLiteral("seat-b/2/y");
    RunJournal a(seatA, clock), b(seatB, clock);
    QString error;
    QVERIFY2(a.start(c, key, run.assembly, &error), qPrintable(error));
    QVERIFY(a.answered(1, test::samplePosition(1).answer, 1, 3, &error));

    // Live on A: B may neither start it afresh, nor resume, nor store it.
    now += 10;
    std::optional<JournalState> found;
    QVERIFY(RunJournal::find(c, key, &found, &error));
    QVERIFY(found);
    QCOMPARE(found->owner, seatA);
    // The same state is live for seat B but not for A, since a run is never held against its own
    // seat.
    QVERIFY(liveElsewhere(*found, seatB, now));
    QVERIFY(!liveElsewhere(*found, seatA, now));
    // A program of this computer is known to be gone as soon as it has ended.
    const QString here = seatComputer(thisSeat());
    JournalState local;
    // Both local cases have a fresh heartbeat, so only the process number in the middle of the
    // seat text can tell them apart: this test's own process is running, while the other number
    // stands for one that has ended.
    local.beat = now;
    local.owner = here + QStringLiteral("/%1/other").arg(QCoreApplication::applicationPid());
    QVERIFY(liveElsewhere(local, seatB, now));
    local.owner = here + QStringLiteral("/999999999/ended");
    QVERIFY(!liveElsewhere(local, seatB, now));
    // A refusal because of another seat sets lostRun and names the holder, so the caller can tell
    // it from a failed write.
    QVERIFY(!b.start(c, key, run.assembly, &error));
    QVERIFY(b.lostRun());
    QCOMPARE(b.otherSeat(), seatA);
    QVERIFY2(error.startsWith(QStringLiteral("Этот тест уже выполняется на другом компьютере (seat-a)")),
             qPrintable(error));
    QVERIFY(!b.resume(c, key, *found, &error));
    QVERIFY(b.lostRun());
    // The storing step removes the journal, so refusing the removal is what keeps B from storing
    // A's run. The search after it shows that A's answer is still there.
    QVERIFY(!RunJournal::remove(c, key, seatB, &error));
    QVERIFY(RunJournal::find(c, key, &found, &error));
    QCOMPARE(found->answers.size(), 1);

    // A's heartbeat keeps it live; once it stops, B takes the run over.
    now += 15;
    // A beats at 1,000,025. One second short of kRunStaleSeconds after that, the run is still A's;
    // at exactly kRunStaleSeconds it is free.
    QVERIFY(a.progress(2, 20, 9, &error));
    now += kRunStaleSeconds - 1;
    // found was read before A's last beat, and by its own old beat the run would already be stale.
    // The refusal therefore has to come from the row in the store, not from the state passed in.
    QVERIFY(!b.resume(c, key, *found, &error));
    now += 1;
    QVERIFY(RunJournal::find(c, key, &found, &error));
    QVERIFY(!liveElsewhere(*found, seatB, now));
    QVERIFY2(b.resume(c, key, *found, &error), qPrintable(error));
    // B answers position 2 with verdict 0, and A tries the same position with verdict 1 below. The
    // verdict found afterwards shows whose write stands.
    QVERIFY(b.answered(2, test::samplePosition(2).answer, 0, 12, &error));

    // A comes back: its writes and its storing are refused, B's stand.
    QVERIFY(!a.answered(2, test::samplePosition(2).answer, 1, 12, &error));
    QVERIFY(a.lostRun());
    QCOMPARE(a.otherSeat(), seatB);
    // Once the run is lost the journal switches itself off, so this program does not go on writing
    // into B's run.
    QVERIFY(!a.active());
    QVERIFY(!RunJournal::remove(c, key, seatA, &error));
    QVERIFY2(error.contains(QStringLiteral("seat-b")), qPrintable(error));
    QVERIFY(RunJournal::find(c, key, &found, &error));
    QCOMPARE(found->answers.size(), 2);
    QCOMPARE(found->answers[1].verdict, 0);
    // The owner may remove it, and after that find succeeds with no state.
    QVERIFY2(RunJournal::remove(c, key, seatB, &error), qPrintable(error));
    QVERIFY(RunJournal::find(c, key, &found, &error));
    QVERIFY(!found);
    // A run gone from the journal (stored elsewhere) is lost to a program that still writes it.
    QVERIFY(!b.answered(3, test::samplePosition(3).answer, 1, 15, &error));
    QVERIFY(b.lostRun());
}

// Time away is now minus the last beat, taken off what was left: 5010 - 5000 = 10, and 40 - 10 =
// 30. After 600 seconds the result stops at 0, because below that it would run into the -1 that
// means no task on screen.
void TestJournal::timeAwayCountsAgainstTheTaskOnScreen_data()
{
    QTest::addColumn<int>("remaining");
    QTest::addColumn<qint64>("beat");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<int>("left");
    QTest::newRow("ten seconds away") << 40 << qint64(5000) << qint64(5010) << 30;
    QTest::newRow("away longer than its time") << 40 << qint64(5000) << qint64(5600) << 0;
    // The difference is -10 here; subtracting it would give the student 50 seconds, so negative
    // time away counts as none.
    QTest::newRow("a clock behind the last beat") << 40 << qint64(5000) << qint64(4990) << 40;
    // A beat of 0 means that none was recorded. Taken as a time, it would use up the whole 40
    // seconds.
    QTest::newRow("a journal from before heartbeats") << 40 << qint64(0) << qint64(5000) << 40;
    QTest::newRow("no task on screen") << -1 << qint64(5000) << qint64(5010) << -1;
}

// remainingOnResume works on the state and the given time alone, so this test needs no store.
void TestJournal::timeAwayCountsAgainstTheTaskOnScreen()
{
    QFETCH(int, remaining);
    QFETCH(qint64, beat);
    QFETCH(qint64, now);
    QFETCH(int, left);
    JournalState state;
    state.remainingSeconds = remaining;
    state.beat = beat;
    QCOMPARE(remainingOnResume(state, now), left);
}

// A store that stops taking writes: the write fails with the engine's reason, and the journal
// holds every answer confirmed before, so the run resumes at the answer that failed.
void TestJournal::aFailedJournalWriteKeepsWhatWasConfirmed()
{
    StoreFixture f(false, test::sampleResultRows());
    QVERIFY2(f.ok(), qPrintable(f.error()));
    ConnectionPtr c = f.connect();
    const RunKey key = runKeyOf(test::sampleStudent());
    QString error;
    RunJournal j;
    QVERIFY(j.start(c, key, test::sampleRun(4, false).assembly, &error));
    QVERIFY(j.answered(1, test::samplePosition(1).answer, 1, 3, &error));
    // Both settings make just this connection read-only, each in its engine's own way, so the
    // store itself is not damaged and others can still use it.
    if (test::onServer())
        QVERIFY(c->execute(QStringLiteral("SET default_transaction_read_only = on"), &error));
    else
        QVERIFY(c->execute(QStringLiteral("PRAGMA query_only = 1"), &error));
    error.clear();
    QVERIFY(!j.answered(2, test::samplePosition(2).answer, 1, 6, &error));
    // The messages of both engines contain this word, so one check serves for both.
    QVERIFY2(error.contains(QStringLiteral("read")), qPrintable(error));
    // A failed write is not a lost run: the run still belongs to this seat, so the caller must not
    // report that another program took it.
    QVERIFY(!j.lostRun());
    std::optional<JournalState> found;
    // A second connection sees only what was really committed, not what the first one might still
    // hold.
    ConnectionPtr other = f.connect();
    QVERIFY(RunJournal::find(other, key, &found, &error));
    QVERIFY(found);
    QCOMPARE(found->answers.size(), 1);
    QCOMPARE(found->nextPosition(), 2);
}


// Two programs of one student at once: the second is refused while the first runs the test, and
// stores nothing; a killed run is resumed by the next program of the same computer at once.
void TestJournal::oneStudentOnTwoSeats()
{
    if (test::onServer())
        QSKIP("the children take the file store");
    StoreFixture f(false, test::sampleResultRows());
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const QStringList store{f.settings().path, f.settings().password};
    // A child that is refused says so and ends with exit code 0, so a refusal arrives as a line
    // and differs from a child that failed.
    const auto run = [&](const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(TAVIX_JOURNAL_CHILD), store + args);
        p.waitForFinished(30000);
        const QByteArray err = p.readAllStandardError();
        if (!err.isEmpty())
            qWarning("%s", err.constData());
        return p.exitCode() == 0 ? lines(p) : QStringList{QStringLiteral("failed")};
    };

    QProcess first;
    first.start(QStringLiteral(TAVIX_JOURNAL_CHILD),
                store + QStringList{QStringLiteral("run"), QStringLiteral("-1"), QStringLiteral("4")});
    QVERIFY(first.waitForStarted());
    // The first answer is awaited before the others start, so the run is certain to be in the
    // journal when they look.
    QCOMPARE(nextLine(first), QStringLiteral("answered 1"));
    QCOMPARE(run({QStringLiteral("run"), QStringLiteral("0"), QStringLiteral("4")}), QStringList{"refused"});
    QCOMPARE(run({QStringLiteral("resume"), QStringLiteral("0"), QStringLiteral("4")}), QStringList{"refused"});
    // One line releases each of answers 2 to 4; the storing after the last one needs none.
    for (int p = 2; p <= 4; ++p) {
        first.write("\n");
        QCOMPARE(nextLine(first), QStringLiteral("answered %1").arg(p));
    }
    QCOMPARE(nextLine(first), QStringLiteral("stored"));
    QVERIFY(first.waitForFinished(30000));
    ConnectionPtr c = f.connect();
    QCOMPARE(test::countRows(c, sql::testRuns()), 1);
    // Exactly 4 answers: the refused programs have added nothing and the first has lost nothing.
    QCOMPARE(test::countRows(c, sql::testAnswers()), 4);
    c.reset();

    QProcess killed;
    killed.start(QStringLiteral(TAVIX_JOURNAL_CHILD),
                 store + QStringList{QStringLiteral("run"), QStringLiteral("-1"), QStringLiteral("4")});
    QVERIFY(killed.waitForStarted());
    QCOMPARE(nextLine(killed), QStringLiteral("answered 1"));
    // While it runs, its heartbeat keeps it; once it is killed, this computer sees it gone and goes
    // on at once (another computer waits for the heartbeat to stop: aRunBelongsToTheProgramThatRunsIt).
    QCOMPARE(run({QStringLiteral("resume"), QStringLiteral("0"), QStringLiteral("4")}), QStringList{"refused"});
    killed.kill();
    QVERIFY(killed.waitForFinished(5000));
    // No clock offset is passed here, unlike in the kill test: the ended process alone must free
    // the run. Position 1 was confirmed, so it goes on at 2.
    QCOMPARE(run({QStringLiteral("resume"), QStringLiteral("0"), QStringLiteral("4")}),
             (QStringList{"resumed 2", "answered 2", "answered 3", "answered 4", "stored"}));
    c = f.connect();
    QCOMPARE(test::countRows(c, sql::testRuns()), 2);
    // Two runs of 4 answers each, so the resumed run stored the answer from before the kill with
    // its own three.
    QCOMPARE(test::countRows(c, sql::testAnswers()), 8);
    QCOMPARE(test::countRows(c, journalRowsSql()), 0);
}

// Each row is a different way to open and close the store while the child's run is on screen.
void TestJournal::anotherProgramLeavesTheRunningProgramsLog_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("tavix-admin check") << QStringLiteral("check");
    QTest::newRow("a second program starting and exiting") << QStringLiteral("visit");
    QTest::newRow("the sqlcipher shell") << QStringLiteral("sqlcipher");
    QTest::newRow("a connection of the test's own") << QStringLiteral("connection");
}

// A program with a run on screen keeps its write-ahead log whatever other program opens and
// closes the store meanwhile: the answer it confirms afterwards survives a kill.
void TestJournal::anotherProgramLeavesTheRunningProgramsLog()
{
    QFETCH(QString, program);
    if (test::onServer())
        QSKIP("the file store's write-ahead log");
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    // Only this row needs the external shell; the others run without it.
    if (program == u"sqlcipher" && shell.isEmpty())
        QSKIP("no sqlcipher shell");
    StoreFixture f(false, test::sampleResultRows());
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const QString path = f.settings().path;
    const QStringList store{path, f.settings().password};
    const QString ini = f.dir() + QStringLiteral("/tavix.ini");
    {
        // The block closes the file, so the settings are on disk before the admin program reads
        // them.
        QFile out(ini);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QStringLiteral("[store]\npath=%1\npassword=%2\n").arg(path, f.settings().password).toUtf8());
    }

    QProcess child;
    child.start(QStringLiteral(TAVIX_JOURNAL_CHILD),
                store + QStringList{QStringLiteral("run"), QStringLiteral("-1"), QStringLiteral("6")});
    QVERIFY(child.waitForStarted());
    QCOMPARE(nextLine(child), QStringLiteral("answered 1"));
    child.write("\n"); // the second window's connection, then the second answer
    QCOMPARE(nextLine(child), QStringLiteral("answered 2"));

    QProcess other;
    // Errors of the other program go straight to the test's output; its stdout is kept for the
    // failure message below.
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (program == u"check") {
        other.start(QStringLiteral(TAVIX_ADMIN), {QStringLiteral("check"), QStringLiteral("--config"), ini});
    } else if (program == u"visit") {
        other.start(QStringLiteral(TAVIX_JOURNAL_CHILD), store + QStringList{QStringLiteral("visit")});
    } else if (program == u"sqlcipher") {
        other.start(shell, {path});
        other.write(QStringLiteral("PRAGMA key = '%1';\nSELECT count(*) FROM sqlite_master;\n")
                        .arg(f.settings().password)
                        .toUtf8());
        // The end of its input is what makes the shell exit; without it the wait below would run
        // out.
        other.closeWriteChannel();
    } else {
        // The connection is released at the end of this block, so the log is checked after it has
        // closed. The query makes it really read the store first.
        ConnectionPtr c = f.connect();
        QVERIFY(c);
        QVERIFY(test::countRows(c, QStringLiteral("Select * from Options")) >= 0);
    }
    // In the connection case no process was started, and waiting for one would fail.
    if (program != u"connection") {
        QVERIFY(other.waitForFinished(60000));
        QVERIFY2(other.exitStatus() == QProcess::NormalExit && other.exitCode() == 0,
                 qPrintable(QString::fromUtf8(other.readAllStandardOutput())));
    }
    // SQLite removes the log when it takes a closing connection for the last one. The child still
    // has the store open here, and would go on writing to a file that no longer has a name.
    QVERIFY2(QFileInfo::exists(path + QStringLiteral("-wal")), "the running program's log was deleted");

    // This answer is written after the other program has closed, which is the write that would be
    // lost with the log.
    child.write("\n");
    QCOMPARE(nextLine(child), QStringLiteral("answered 3"));
    child.kill();
    QVERIFY(child.waitForFinished(5000));

    // Every answer confirmed before the kill is in the journal.
    QProcess resume;
    resume.start(QStringLiteral(TAVIX_JOURNAL_CHILD),
                 store + QStringList{QStringLiteral("resume"), QStringLiteral("0"), QStringLiteral("6"), kAhead});
    QVERIFY(resume.waitForFinished(30000));
    const QStringList out = lines(resume);
    QVERIFY2(!out.isEmpty(), resume.readAllStandardError().constData());
    // Three answers were confirmed, so the run must go on at 4; a lower number would mean that a
    // confirmed answer had vanished.
    QCOMPARE(out.first(), QStringLiteral("resumed 4"));
    QCOMPARE(out.constLast(), QStringLiteral("stored"));
}

// The tests need an event-loop application for QProcess but no window, so this main creates a
// QCoreApplication.
QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"

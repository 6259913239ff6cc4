// Takes the sample test of 25 tasks as a student would, journaling every answer as the testing
// window does, and stores it; or, after it was cut off, resumes the journaled run and stores it.
// Prints "answered P" once the answer to position P is in the journal, "resumed N" when a resumed
// run goes on at position N, "none" when there is nothing to resume, and "stored" at the end.
// With PAUSE_MS -1 it answers the first position, then each next one when a line comes on its
// standard input, and opens and closes a connection of its own before each (as every window of
// the program opens its own). "visit" is another program that opens the store, reads and exits:
// it prints "visited".
//
// AHEAD is the seconds the child's wall clock runs ahead of the real one (a resume AHEAD of
// kRunStaleSeconds or more finds the killed run's heartbeat stopped). A run that is another
// program's prints "refused".
//
//   tavix_journal_child STORE PASSWORD run|resume [PAUSE_MS [TASKS [AHEAD]]]
//   tavix_journal_child STORE PASSWORD visit

#include "storerun.h"
#include "store/recordset.h"
#include "testing/journal.h"

#include <QDate>
#include <QThread>
#include <cstdio>
#include <cstring>

using namespace tavix;
using namespace tavix::testing;

namespace {

int failed(const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

void say(const char* format, int n = 0)
{
    std::printf(format, n);
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return failed(QStringLiteral("usage: tavix_journal_child STORE PASSWORD run|resume [PAUSE_MS [TASKS]]"));
    ConnectionSettings settings;
    settings.path = QString::fromLocal8Bit(argv[1]);
    settings.password = QString::fromLocal8Bit(argv[2]);
    const bool resume = std::strcmp(argv[3], "resume") == 0;
    if (std::strcmp(argv[3], "visit") == 0) {
        QString why;
        // The title window's connection and the registration's, read from and closed.
        for (int i = 0; i < 2; ++i) {
            ConnectionPtr c = DataStore::open(settings, &why);
            if (!c || !Recordset::open(c, QStringLiteral("Select * from Options"), &why))
                return failed(QStringLiteral("visit: ") + why);
        }
        say("visited");
        return 0;
    }
    const int pauseMs = argc > 4 ? std::atoi(argv[4]) : 0;
    const int tasks = argc > 5 ? std::atoi(argv[5]) : 25;
    const qint64 ahead = argc > 6 ? std::atoll(argv[6]) : 0;
    QString error;
    ConnectionPtr c = DataStore::open(settings, &error);
    if (!c)
        return failed(error);
    SessionContext s = test::sampleStudent();
    s.TestSeconds = 0;
    if (!test::readCounters(c, s, &error))
        return failed(error);

    const test::SampleRun whole = test::sampleRun(tasks, true);
    const RunKey key = runKeyOf(s);
    RunJournal journal(thisSeat(), [ahead] { return wallClockNow() + ahead; });
    RunTally tally;
    tally.records.resize(whole.assembly.kolTZ);
    tally.totalWeight = whole.tally.totalWeight;
    Value probl{QString()};
    int next = 1;
    if (resume) {
        std::optional<JournalState> state;
        if (!RunJournal::find(c, key, &state, &error))
            return failed(error);
        if (!state) {
            say("none");
            return 0;
        }
        replayAnswers(
            *state,
            [](qint64 numTZ) { return std::optional<TaskRecord>(test::samplePosition(int(numTZ - 1000)).task); },
            [](const Value& lev) { return lev; }, true, tally, probl);
        next = state->nextPosition();
        s.TestSeconds = state->testSeconds;
        if (!journal.resume(c, key, *state, &error)) {
            if (!journal.lostRun())
                return failed(error);
            say("refused");
            return 0;
        }
        say("resumed %d", next);
    } else if (!journal.start(c, key, whole.assembly, &error)) {
        if (!journal.lostRun())
            return failed(error);
        say("refused");
        return 0;
    }
    for (int p = next; p <= whole.assembly.kolTZ; ++p) {
        if (pauseMs < 0 && p > next) {
            char line[16];
            if (!std::fgets(line, sizeof line, stdin))
                return 0;
            QString why;
            if (!DataStore::open(settings, &why))
                return failed(why);
        }
        const test::SamplePosition pos = test::samplePosition(p);
        if (!journal.shown(p, pos.layout.displayPosition, 30, s.TestSeconds, &error))
            return failed(error);
        ++s.TestSeconds;
        EvaluateAnswer(tally, p, pos.task, pos.task.Lev, pos.layout, pos.answer, true, probl);
        if (!journal.answered(p, pos.answer, tally.lastVerdict, s.TestSeconds, &error)) {
            if (!journal.lostRun())
                return failed(error);
            say("refused");
            return 0;
        }
        say("answered %d", p);
        if (pauseMs > 0)
            QThread::msleep(pauseMs);
    }
    AppOptions options;
    options.Norm3 = Value(50);
    options.Norm4 = Value(70);
    options.Norm5 = Value(85);
    StorageCursors cursors;
    if (!test::openStorage(c, cursors, &error))
        return failed(error);
    const Grade grade = GradeTest(tally, whole.assembly.kolTZ, s.NumRezh, options, s.Mark);
    s.Probl = probl;
    if (!StoreResults(c, cursors, s, whole.assembly, tally, grade, true, QDate(2025, 5, 14), &error,
                      [&](QString* why) { return RunJournal::remove(c, key, journal.seat(), why); })) {
        if (error.contains(QStringLiteral("другом компьютере")) ||
            error.contains(QStringLiteral("другой программой"))) {
            say("refused");
            return 0;
        }
        return failed(error);
    }
    journal.stop();
    say("stored");
    return 0;
}

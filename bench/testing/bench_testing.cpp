// tavix-bench-testing: times the testing engine on a store made by tavix-bench-gen: the logic
// part of a test's start (connection, candidate cursor and count, TestAssembly, the four storage
// cursors, the level weights of the positions) and StoreResults of a run of 25 tasks.
//
//   tavix-bench-testing [--repeat N] [STORE]
//
// STORE is a folder holding tavix.ini, a tavix.ini file, or the store file itself (with its
// tavix.ini beside it). Without it, $TAVIX_BENCH_STORE, then the current folder.
// Each stored run is taken out again afterwards (untimed), so the store keeps its figures.

#include "../benchcommon.h"
#include "app/config.h"
#include "app/session.h"
#include "store/statements.h"
#include "testing/grading.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace tavix;
using namespace tavix::bench;
using namespace tavix::testing;

namespace {

// Walks from the first row on each call, wherever the cursor stood. On success the cursor stays on
// the task found, so the caller can read its other fields; on failure it is at the end.
bool seekTask(Recordset& tasks, qint64 numTZ)
{
    for (firstRow(tasks); !tasks.eof(); nextRow(tasks))
        if (sameValue(tasks.field(QStringLiteral("NumTZ")), Value(numTZ)))
            return true;
    return false;
}

// The engine sits behind a shared pointer so that copies of the returned function draw from one
// stream instead of each replaying it from the start. Numbers lie in [0, 1), and equal seeds give
// equal sequences.
Uniform generator(unsigned seed)
{
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); };
}

// What a window's load holds once the logic part of the start is done.
struct Started {
    // Declared first and so destroyed last: the cursors below were opened on this connection and
    // are released before it.
    ConnectionPtr connection;
    std::unique_ptr<Recordset> tasks;
    int candidates = 0;
    Assembly assembly;
    StorageCursors storage;
    double totalWeight = 0;
};

// Does the start in the order that is being measured and ends the program if the store cannot be
// opened. `connectMs` receives the time of the opening alone; the caller subtracts it from the
// total to get the rest.
Started startTest(const ConnectionSettings& settings, const SessionContext& s, const LevelWeight& levels,
                  const Uniform& rnd, double* connectMs)
{
    Started r;
    const auto t0 = Clock::now();
    QString error;
    r.connection = DataStore::open(settings, &error);
    if (!r.connection)
        die(error);
    *connectMs = msSince(t0);
    r.tasks = openRecordset(r.connection, candidateSql(s));
    // Counting leaves the cursor at its end. The later lookups do not mind, since seekTask goes
    // back to the first row itself.
    for (firstRow(*r.tasks); !r.tasks->eof(); nextRow(*r.tasks))
        ++r.candidates;
    auto scena = openRecordset(r.connection, sql::scenarios());
    r.assembly = TestAssembly(*r.tasks, *scena, storeBlocks(r.connection), rnd);
    r.storage.staDis = openRecordset(r.connection, sql::disciplineResults());
    r.storage.staRaz = openRecordset(r.connection, sql::sectionResults());
    r.storage.staTst = openRecordset(r.connection, sql::testRuns());
    r.storage.resTst = openRecordset(r.connection, sql::testAnswers());
    // Each drawn task is looked up by a fresh walk over the candidates, so this part grows with
    // both numbers: 25 tasks among 400 candidates can take up to 10000 comparisons. A task that is
    // not found, or a weight that is no number, adds nothing.
    for (qint64 numTZ : std::as_const(r.assembly.taskOrder))
        if (seekTask(*r.tasks, numTZ))
            r.totalWeight += levelWeight(levels, r.tasks->field(QStringLiteral("Lev"))).numberOr(0);
    return r;
}

LevelWeight readLevels(const ConnectionPtr& c)
{
    LevelWeight w;
    auto taxon = openRecordset(c, sql::taxon());
    for (; !taxon->eof(); nextRow(*taxon)) {
        const int level = int(taxon->field(QStringLiteral("Num")).numberOr(0));
        // Only levels 1 to 5 are kept. A Num that is not a number becomes 0 and is skipped too; of
        // two rows for one level the later wins.
        if (level >= 1 && level <= 5)
            w.weight[level] = taxon->field(QStringLiteral("Kol"));
    }
    return w;
}

// Turns a value into the text of a number for the statements that are put together by hand below.
QString n(const Value& v) { return sql::numberPiece(v); }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavix-bench-testing"));
    const bench::BenchCall call =
        bench::parseCall(app.arguments(), 5, "tavix-bench-testing [--repeat N] [STORE-DIR | tavix.ini | BDR5.db]");
    const int repeat = call.repeat;
    const ConnectionSettings& settings = call.settings;
    std::printf("store      %s (%.1f MB); repeats %d\n", qPrintable(settings.path),
                double(QFileInfo(settings.path).size()) / 1048576.0, repeat);

    QString error;
    // Serves the untimed preparation and stays open throughout. The timed parts open connections
    // of their own.
    ConnectionPtr setup = DataStore::open(settings, &error);
    if (!setup)
        die(error);
    const LevelWeight levels = readLevels(setup);

    // The student of the last section row: a run of theirs updates rows near the end of both
    // result tables, so the walks of StaDis and StaRaz cannot stop early anyway.
    SessionContext s;
    {
        auto raz = openRecordset(setup, sql::sectionResults());
        // No break here: each row with a section number of 1 or more overwrites the one before, so
        // the last such row remains.
        for (; !raz->eof(); nextRow(*raz))
            if (raz->field(QStringLiteral("NumRazd")).numberOr(0) >= 1) {
                s.NumFacult = raz->field(QStringLiteral("NumFacult"));
                s.NumNaprav = raz->field(QStringLiteral("NumNaprav"));
                s.NumZach = raz->field(QStringLiteral("NumZach"));
                s.NumDis = raz->field(QStringLiteral("NumDis"));
                s.NumRazd = raz->field(QStringLiteral("NumRazd"));
                s.NumPpRazd = raz->field(QStringLiteral("NumPpRazd"));
            }
        auto dis = openRecordset(setup, sql::disciplineResults());
        // Needs the student and discipline found just above, so this walk has to come second.
        for (; !dis->eof(); nextRow(*dis))
            if (sameValue(dis->field(QStringLiteral("NumZach")), s.NumZach) &&
                sameValue(dis->field(QStringLiteral("NumDis")), s.NumDis))
                s.KolPpDis = dis->field(QStringLiteral("KolPpDis"));
    }
    s.NamRazd = Value(QStringLiteral("Раздел"));
    s.NumRezh = Value(2);
    // The undo statements further down subtract this same time again, in minutes: 754 / 60 is
    // about 12.57.
    s.TestSeconds = 754;
    s.Mark = Value(QStringLiteral("0"));
    AppOptions options;
    options.Norm3 = Value(60);
    options.Norm4 = Value(75);
    options.Norm5 = Value(90);
    std::printf("student    %s, discipline %s, section %s\n", qPrintable(s.NumZach.debugText()),
                qPrintable(s.NumDis.debugText()), qPrintable(s.NumRazd.debugText()));

    // (a) The logic part of a test's start.
    Line connect{"start: connection open (DataStore::open)", {}, 0, "key derivation"};
    // A target of 0 means that the line is only reported and cannot miss. This line holds the
    // total less the opening of the connection.
    Line rest{"start: cursors, count, TestAssembly, weights", {}, 0, ""};
    Line start{"start: all of the above", {}, 100, ""};
    int kolTZ = 0, candidates = 0;
    for (int i = 0; i < repeat; ++i) {
        double connectMs = 0;
        const auto t0 = Clock::now();
        // The seeds are 1, 2, 3 and so on: the draw may differ between repeats, but the same
        // series comes back each time the program runs.
        Started st = startTest(settings, s, levels, generator(unsigned(i + 1)), &connectMs);
        // Taken while `st` is still alive, so closing its cursors and connection is not counted.
        const double all = msSince(t0);
        connect.stats.ms.push_back(connectMs);
        rest.stats.ms.push_back(all - connectMs);
        start.stats.ms.push_back(all);
        kolTZ = st.assembly.kolTZ;
        candidates = st.candidates;
    }
    rest.note = std::to_string(candidates) + " candidates, " + std::to_string(kolTZ) + " tasks drawn";

    // (b) StoreResults of a 25-task run: the first 25 tasks of the discipline, judged on empty
    // answers except every third.
    Line store{"StoreResults, 25 tasks", {}, 100, ""};
    {
        auto all = openRecordset(setup, QStringLiteral("Select * from Tasks Where NumDis = ") + n(s.NumDis));
        Assembly assembly;
        RunTally tally;
        Value probl{QString()};
        const Uniform rnd = generator(7);
        for (; !all->eof() && assembly.kolTZ < 25; nextRow(*all)) {
            const TaskRecord t = readTask(*all, Source::Test);
            const AnswerLayout layout = arrangeAnswers(t, rnd);
            AnswerState answer;
            // The count is still that of the tasks before this one, so the tasks at positions 1,
            // 4, 7 and on to 25 get option 1 checked: nine of the 25.
            if (assembly.kolTZ % 3 == 0)
                answer.option[1] = answer.checked[1] = true;
            const Value w = levelWeight(levels, t.Lev);
            tally.totalWeight += w.numberOr(0);
            // The increment makes the position passed on start at 1. The two lists filled below
            // grow in step with it, so entry 0 of each belongs to position 1.
            EvaluateAnswer(tally, ++assembly.kolTZ, t, w, layout, answer, true, probl);
            assembly.taskOrder.push_back(qint64(t.id.numberOr(0)));
            assembly.n.push_back(t.N);
        }
        // With fewer tasks the figure would not be comparable with the target set for 25.
        if (assembly.kolTZ < 25)
            die(QStringLiteral("fewer than 25 tasks in the discipline"));
        s.Probl = probl;
        const Grade grade = GradeTest(tally, assembly.kolTZ, s.NumRezh, options, s.Mark);
        const QString where =
            QStringLiteral(" Where NumZach = ") + n(s.NumZach) + QStringLiteral(" and NumDis = ") + n(s.NumDis);
        for (int i = 0; i < repeat; ++i) {
            ConnectionPtr c = DataStore::open(settings, &error);
            if (!c)
                die(error);
            // Connection and cursors are made before the clock starts, so only StoreResults itself
            // is timed.
            StorageCursors cursors;
            cursors.staDis = openRecordset(c, sql::disciplineResults());
            cursors.staRaz = openRecordset(c, sql::sectionResults());
            cursors.staTst = openRecordset(c, sql::testRuns());
            cursors.resTst = openRecordset(c, sql::testAnswers());
            // Each repeat starts from a fresh copy of the same session. The undo below takes the
            // attempt number from this copy after the call, not from `s`.
            SessionContext run = s;
            const auto t0 = Clock::now();
            if (!StoreResults(c, cursors, run, assembly, tally, grade, true, QDate::currentDate(), &error))
                die(QStringLiteral("StoreResults: %1").arg(error));
            store.stats.ms.push_back(msSince(t0));
            // Releases the cursors before the statements below change the same tables.
            cursors = StorageCursors();
            // Take the run out again: the store keeps its figures for the next program.
            const QString razdWhere = where + QStringLiteral(" and NumRazd = ") + n(s.NumRazd);
            const QString run1 = razdWhere + QStringLiteral(" and NumPpRazd = ") + n(run.NumPpRazd);
            // The deletions name student, discipline, section and attempt, so earlier attempts
            // stay. The updates take back one attempt and its minutes; without them each repeat
            // would leave the counters higher than it found them.
            const QStringList undo{
                QStringLiteral("DELETE FROM ResTst") + run1,
                QStringLiteral("DELETE FROM StaTst") + run1,
                QStringLiteral("UPDATE StaDis SET KolPpDis = KolPpDis - 1") + where,
                QStringLiteral("UPDATE StaRaz SET NumPpRazd = NumPpRazd - 1, TiminRazd = TiminRazd - ") +
                    n(Value(double(s.TestSeconds) / 60)) + razdWhere,
            };
            for (const QString& statement : undo)
                if (!c->execute(statement, &error))
                    die(QStringLiteral("%1: %2").arg(statement, error));
        }
        store.note = "the student's StaDis and StaRaz rows through the indexes, 26 new rows, commit";
    }

    // The lines are copied into the list, so this has to wait until the last measurement and note
    // are in.
    std::vector<Line> lines{connect, rest, start, store};
    bool allHold = true;
    std::printf("\n%-46s %5s %9s %9s %9s %8s  %-5s %s\n", "measure (times in ms)", "runs", "first", "median", "max",
                "target", "holds", "note");
    for (const Line& l : lines) {
        // The slowest run decides, and it must be strictly below the target: runs of 80, 85 and
        // 104 ms miss a target of 100 although their median is 85.
        const bool holds = l.targetMs <= 0 || l.stats.max() < l.targetMs;
        allHold = allHold && holds;
        std::printf("%-46s %5zu %9s %9s %9s %8s  %-5s %s\n", l.name.c_str(), l.stats.ms.size(),
                    fmtMs(l.stats.first()).c_str(), fmtMs(l.stats.median()).c_str(), fmtMs(l.stats.max()).c_str(),
                    l.targetMs > 0 ? ("< " + fmtMs(l.targetMs)).c_str() : "-",
                    l.targetMs > 0 ? (holds ? "yes" : "NO") : "", l.note.c_str());
    }
    // The exit code is 0 in both cases; a miss shows only in the printed text.
    std::printf("\n%s\n", allHold ? "all targets hold" : "some targets are MISSED");
    return 0;
}

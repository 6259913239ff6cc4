// tavix-bench-lab: the lab's figures on a server store beside the same figures on the file store,
// measured in the same run on stores with the same rows (tavix-bench-gen DIR, then
// tavix-admin copy-store --config DIR/tavix.ini --to SERVER/tavix.ini).
//
//   tavix-bench-lab [--seats N] [--runs N] [--attempts N] FILE_DIR SERVER_DIR
//
// 1. StoreResults of a 25-task run with N seats (30) storing at once: N processes, each storing
//    --runs runs (10) one after another from the same moment; the time of each StoreResults.
// 2. Opening the testing window's cursors (the candidates, StaDis, StaRaz, StaTst, ResTst) over
//    the whole store.
// 3. The item analysis of --attempts (20,000) attempts not yet counted.
// 4. StoreResults by one seat on the server beside its floor, the same work in plain SQL in 7
//    round trips, in 21 interleaved rounds.
// Both stores are changed (runs added, counters raised): use scratch copies.

#include "benchcommon.h"
#include "itemstats/itemanalysis.h"
#include "store/pgengine.h"
#include "testing/assembly.h"
#include "testing/storerun.h"

#include <QDateTime>
#include <QProcess>
#include <QThread>

using namespace tavix;
using namespace tavix::bench;

namespace {

ConnectionSettings settingsOf(const QString& dir)
{
    const QString ini = locateIni(dir);
    if (!QFileInfo(ini).isFile())
        die(QStringLiteral("no configuration file %1").arg(ini));
    ConnectionSettings s;
    QString why;
    if (!Config::load(ini).storeSettings(&s, &why))
        die(why);
    return s;
}

ConnectionPtr connect(const ConnectionSettings& s)
{
    QString why;
    ConnectionPtr c = DataStore::open(s, &why);
    if (!c)
        die(why);
    return c;
}

// The student `numZach` has chosen the discipline and entered the section of the sample run, as the
// registration windows leave it: the rows its runs are numbered and counted on (not timed).
SessionContext registered(const ConnectionPtr& c, int numZach)
{
    SessionContext s = test::sampleStudent();
    s.NumZach = Value(numZach);
    s.KolPpDis = Value(0);
    s.NumPpRazd = Value(0);
    const QString dis = QString::number(s.NumDis.numberOr(0)), razd = QString::number(s.NumRazd.numberOr(0));
    const QString key = QStringLiteral("NumZach = %1 AND NumDis = %2").arg(numZach).arg(dis);
    QString why;
    if (!c->execute(QStringLiteral("INSERT INTO StaDis (NumFacult, NumNaprav, NumDis, NumZach, KolPpDis, KolUpDis, Res, "
                                   "Mark, Met) SELECT 1, 2, %1, %2, 0, 0, 0, '0', 0 WHERE NOT EXISTS (SELECT 1 FROM "
                                   "StaDis WHERE %3);"
                                   "INSERT INTO StaRaz (NumFacult, NumNaprav, NumDis, NumZach, NumRazd, NumPpRazd, "
                                   "KolUpRazd, TiminRazd, Res, Probl, Met) SELECT 1, 2, %1, %2, %4, 0, 0, 0, 0, '', 0 "
                                   "WHERE NOT EXISTS (SELECT 1 FROM StaRaz WHERE %3 AND NumRazd = %4)")
                        .arg(dis)
                        .arg(numZach)
                        .arg(key, razd),
                    &why))
        die(why);
    return s;
}

AppOptions sampleOptions()
{
    AppOptions options;
    options.Norm3 = Value(50);
    options.Norm4 = Value(70);
    options.Norm5 = Value(85);
    return options;
}

// One StoreResults of the sample run for `s`, on cursors opened before (not timed): its ms.
double storeOnce(const ConnectionPtr& c, SessionContext& s, const test::SampleRun& run)
{
    QString why;
    testing::StorageCursors cursors; // as the window opens them at its load
    if (!test::openStorage(c, cursors, &why))
        die(why);
    const testing::Grade grade = testing::GradeTest(run.tally, run.assembly.kolTZ, s.NumRezh, sampleOptions(), s.Mark);
    s.Probl = run.probl;
    const auto t0 = Clock::now();
    if (!testing::StoreResults(c, cursors, s, run.assembly, run.tally, grade, true, QDate(2025, 5, 14), &why))
        die(why);
    return msSince(t0);
}

// A seat: waits for `startMs` (epoch), then stores `runs` runs and prints each StoreResults' time.
int seat(const QString& dir, qint64 startMs, int runs, int index)
{
    ConnectionPtr c = connect(settingsOf(dir));
    const test::SampleRun run = test::sampleRun(25, true);
    SessionContext s = registered(c, 900000 + index);
    while (QDateTime::currentMSecsSinceEpoch() < startMs)
        QThread::msleep(1);
    for (int n = 0; n < runs; ++n)
        std::printf("%.3f\n", storeOnce(c, s, run));
    return 0;
}

// The floor of StoreResults on the server: the same reads and writes of a student's run in plain
// SQL in 7 round trips (the transaction and the student's lock; the discipline's row read and
// written; the section's row read and written; the run; its 25 answers in one statement and the
// commit).
double storeFloor(const ConnectionPtr& c, int numZach)
{
    QString why;
    QVector<QVector<Value>> rows;
    const QByteArray zach = QByteArray::number(numZach);
    const auto t0 = Clock::now();
    const auto call = [&](const char* sql, const QVector<QByteArray>& params) {
        if (!postgresCall(*c, QString::fromLatin1(sql), params, &rows, &why))
            die(why);
    };
    if (!postgresRunScript(*c,
                           QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock_shared(7631209401), "
                                          "pg_advisory_xact_lock(1, %1)")
                               .arg(numZach),
                           &why))
        die(why);
    call("SELECT _rowkey, kolppdis FROM stadis WHERE numzach = $1 AND numdis = 3", {zach});
    call("UPDATE stadis SET kolppdis = $1, mark = '5' WHERE _rowkey = $2",
         {QByteArray::number(rows.value(0).value(1).numberOr(0) + 1), QByteArray::number(rows.value(0).value(0).numberOr(0), 'f', 0)});
    call("SELECT _rowkey, numpprazd, timinrazd FROM staraz WHERE numzach = $1 AND numdis = 3 AND numrazd = 4", {zach});
    const int numPpRazd = int(rows.value(0).value(1).numberOr(0)) + 1;
    const QByteArray pp = QByteArray::number(numPpRazd);
    call("UPDATE staraz SET numfacult = 1, numnaprav = 2, numpprazd = $1, res = 90, timinrazd = timinrazd + 1.5, "
         "probl = 'x' WHERE _rowkey = $2",
         {pp, QByteArray::number(rows.value(0).value(0).numberOr(0), 'f', 0)});
    call("INSERT INTO statst (numfacult, numnaprav, numzach, numdis, numrazd, numpprazd, tr, wr, timintst, res, mark, "
         "datt, indtr, dp1, dp2, dp3, dp4, dp5, dp6, met, pd1, ent) VALUES (1, 2, $1, 3, 4, $2, 20, 5, 1.5, 90, '5', "
         "'2025-05-14', 2.5, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0, 0.5, 0.5)",
         {zach, pp});
    QString answers;
    for (int i = 1; i <= 25; ++i)
        answers += QStringLiteral("%1(1, 2, %2, 3, 4, %3, %4, 2, %5, 2, 1, 1, '1', '0', '0', '0', '0', '', NULL, 0.5, 0.5)")
                       .arg(i > 1 ? QStringLiteral(", ") : QString())
                       .arg(numZach)
                       .arg(numPpRazd)
                       .arg(i)
                       .arg(1000 + i);
    if (!postgresRunScript(*c,
                           QStringLiteral("INSERT INTO restst (numfacult, numnaprav, numzach, numdis, numrazd, "
                                          "numpprazd, numpor, nrezh, numtz, lvl, prav, typz, q1, q2, q3, q4, q5, vvtxt, "
                                          "vvotv, pd1, ent) VALUES %1; COMMIT")
                               .arg(answers),
                           &why))
        die(why);
    return msSince(t0);
}

// StoreResults by one seat beside its floor, in interleaved rounds on two connections.
std::pair<Stats, Stats> oneSeat(const ConnectionSettings& server, int rounds)
{
    ConnectionPtr program = connect(server), plain = connect(server);
    const test::SampleRun run = test::sampleRun(25, true);
    SessionContext s = registered(program, 950000);
    registered(plain, 950001);
    Stats st, floor;
    for (int i = 0; i < rounds; ++i) {
        st.ms.push_back(storeOnce(program, s, run));
        floor.ms.push_back(storeFloor(plain, 950001));
    }
    return {st, floor};
}

Stats storeAtOnce(const QString& self, const QString& dir, int seats, int runs)
{
    const qint64 start = QDateTime::currentMSecsSinceEpoch() + 1500 + seats * 20;
    std::vector<std::unique_ptr<QProcess>> ps;
    for (int i = 0; i < seats; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(self,
                 {QStringLiteral("--seat"), dir, QString::number(start), QString::number(runs), QString::number(i)});
        ps.push_back(std::move(p));
    }
    Stats st;
    for (auto& p : ps) {
        p->waitForFinished(-1);
        if (p->exitCode() != 0)
            die(QStringLiteral("a seat failed"));
        for (const QByteArray& line : p->readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty())
                st.ms.push_back(line.toDouble());
    }
    return st;
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

Stats openWindowCursors(const ConnectionSettings& s, int repeat)
{
    ConnectionPtr c = connect(s);
    SessionContext session = test::sampleStudent();
    session.NumDis = Value(1);
    session.NumRazd = Value(1);
    Stats st;
    for (int i = 0; i < repeat; ++i) {
        const auto t0 = Clock::now();
        auto tasks = openRecordset(c, testing::candidateSql(session));
        testing::StorageCursors cursors;
        QString why;
        if (!test::openStorage(c, cursors, &why))
            die(why);
        st.ms.push_back(msSince(t0));
    }
    return st;
}

double itemAnalysis(const ConnectionSettings& s, int attempts)
{
    ConnectionPtr c = connect(s);
    QString why;
    // The first `attempts` runs are not counted yet, all others are.
    if (!c->execute(QStringLiteral("UPDATE StaTst SET Met = 1; UPDATE StaTst SET Met = 0 WHERE _rowid_ <= "
                                   "(SELECT _rowid_ FROM StaTst ORDER BY _rowid_ LIMIT 1 OFFSET %1)")
                        .arg(attempts - 1),
                    &why))
        die(why);
    itemstats::AnalysisResult r;
    const auto t0 = Clock::now();
    if (!itemstats::RunItemAnalysis(c, {}, &r, &why))
        die(why);
    const double ms = msSince(t0);
    if (r.counted != attempts)
        die(QStringLiteral("counted %1 attempts, not %2").arg(r.counted).arg(attempts));
    return ms;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() == 6 && args[1] == u"--seat")
        return seat(args[2], args[3].toLongLong(), args[4].toInt(), args[5].toInt());
    int seats = 30, runs = 10, attempts = 20000;
    QStringList dirs;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--seats" && i + 1 < args.size())
            seats = args[++i].toInt();
        else if (args[i] == u"--runs" && i + 1 < args.size())
            runs = args[++i].toInt();
        else if (args[i] == u"--attempts" && i + 1 < args.size())
            attempts = args[++i].toInt();
        else
            dirs << args[i];
    }
    if (dirs.size() != 2) {
        std::fprintf(stderr, "usage: tavix-bench-lab [--seats N] [--runs N] [--attempts N] FILE_DIR SERVER_DIR\n");
        return 2;
    }
    const QString self = QCoreApplication::applicationFilePath();
    const ConnectionSettings file = settingsOf(dirs[0]);
    const ConnectionSettings server = settingsOf(dirs[1]);
    if (server.engine != StoreEngine::Postgres)
        die(QStringLiteral("%1 names no server (engine=postgresql)").arg(dirs[1]));

    std::printf("%-58s %12s %12s\n", "", "file", "server");
    const Stats fileStore = storeAtOnce(self, dirs[0], seats, runs);
    const Stats serverStore = storeAtOnce(self, dirs[1], seats, runs);
    std::printf("StoreResults, 25 tasks, %2d seats at once: median ms    %12s %12s   (target < 20 on the server)\n",
                seats, fmtMs(fileStore.median()).c_str(), fmtMs(serverStore.median()).c_str());
    std::printf("%-58s %12s %12s\n", "  90th percentile ms", fmtMs(percentile(fileStore.ms, 0.9)).c_str(),
                fmtMs(percentile(serverStore.ms, 0.9)).c_str());
    std::printf("%-58s %12s %12s\n", "  max ms", fmtMs(fileStore.max()).c_str(), fmtMs(serverStore.max()).c_str());
    const auto [single, floor] = oneSeat(server, 21);
    std::printf("%-58s %12s %12s   (target <= 2 x the floor)\n", "StoreResults, 25 tasks, one seat: median ms", "",
                fmtMs(single.median()).c_str());
    std::printf("%-58s %12s %12s   server/floor %.2f\n", "  floor: the same in plain SQL, 7 round trips: median ms", "",
                fmtMs(floor.median()).c_str(), single.median() / floor.median());
    const Stats fileOpen = openWindowCursors(file, 5);
    const Stats serverOpen = openWindowCursors(server, 5);
    std::printf("%-58s %12s %12s   (target < 100 on the server)\n", "testing window's cursors opened: median ms",
                fmtMs(fileOpen.median()).c_str(), fmtMs(serverOpen.median()).c_str());
    const double fileAnalysis = itemAnalysis(file, attempts);
    const double serverAnalysis = itemAnalysis(server, attempts);
    std::printf("item analysis of %6d attempts ms %25s %12s   server/file %.2f (target <= 1.5)\n", attempts,
                fmtMs(fileAnalysis).c_str(), fmtMs(serverAnalysis).c_str(), serverAnalysis / fileAnalysis);
    return 0;
}

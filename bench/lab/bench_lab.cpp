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
// Both stores are changed (runs added, counters raised): use scratch copies.

#include "benchcommon.h"
#include "itemstats/itemanalysis.h"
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

// A seat: waits for `startMs` (epoch), then stores `runs` runs and prints each StoreResults' time.
int seat(const QString& dir, qint64 startMs, int runs, int index)
{
    ConnectionPtr c = connect(settingsOf(dir));
    AppOptions options;
    options.Norm3 = Value(50);
    options.Norm4 = Value(70);
    options.Norm5 = Value(85);
    const test::SampleRun run = test::sampleRun(25, true);
    SessionContext s = test::sampleStudent();
    s.NumZach = Value(900000 + index);
    s.KolPpDis = Value(0);
    s.NumPpRazd = Value(0);
    // The seat's student has chosen the discipline and entered the section, as the registration
    // windows leave it: the rows its runs are numbered and counted on (not timed).
    QString why;
    const QString key = QStringLiteral("NumZach = %1 AND NumDis = %2").arg(900000 + index).arg(QString::number(s.NumDis.numberOr(0)));
    if (!c->execute(QStringLiteral("INSERT INTO StaDis (NumFacult, NumNaprav, NumDis, NumZach, KolPpDis, KolUpDis, Res, "
                                   "Mark, Met) SELECT 1, 2, %1, %2, 0, 0, 0, '0', 0 WHERE NOT EXISTS (SELECT 1 FROM "
                                   "StaDis WHERE %3);"
                                   "INSERT INTO StaRaz (NumFacult, NumNaprav, NumDis, NumZach, NumRazd, NumPpRazd, "
                                   "KolUpRazd, TiminRazd, Res, Probl, Met) SELECT 1, 2, %1, %2, %4, 0, 0, 0, 0, '', 0 "
                                   "WHERE NOT EXISTS (SELECT 1 FROM StaRaz WHERE %3 AND NumRazd = %4)")
                        .arg(QString::number(s.NumDis.numberOr(0)))
                        .arg(900000 + index)
                        .arg(key, QString::number(s.NumRazd.numberOr(0))),
                    &why))
        die(why);
    while (QDateTime::currentMSecsSinceEpoch() < startMs)
        QThread::msleep(1);
    for (int n = 0; n < runs; ++n) {
        testing::StorageCursors cursors; // as the window opens them at its load: not timed
        if (!test::openStorage(c, cursors, &why))
            die(why);
        const testing::Grade grade = testing::GradeTest(run.tally, run.assembly.kolTZ, s.NumRezh, options, s.Mark);
        s.Probl = run.probl;
        const auto t0 = Clock::now();
        if (!testing::StoreResults(c, cursors, s, run.assembly, run.tally, grade, true, QDate(2025, 5, 14), &why))
            die(why);
        std::printf("%.3f\n", msSince(t0));
    }
    return 0;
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
    const Stats fileOpen = openWindowCursors(file, 5);
    const Stats serverOpen = openWindowCursors(server, 5);
    std::printf("%-58s %12s %12s   (target < 100 on the server)\n", "testing window's cursors opened: median ms",
                fmtMs(fileOpen.median()).c_str(), fmtMs(serverOpen.median()).c_str());
    const double fileAnalysis = itemAnalysis(file, attempts);
    const double serverAnalysis = itemAnalysis(server, attempts);
    std::printf("item analysis of %6d attempts ms %25s %12s   server/file %.2f (target <= 2)\n", attempts,
                fmtMs(fileAnalysis).c_str(), fmtMs(serverAnalysis).c_str(), serverAnalysis / fileAnalysis);
    return 0;
}

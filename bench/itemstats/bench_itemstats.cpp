// tavix-bench-itemstats: times the item analysis (RunItemAnalysis) and the information measures
// on a store made by tavix-bench-gen, and, with --literal, the literal scans beside it.
//
//   tavix-bench-itemstats [--repeat N] [--literal] STORE
//
// STORE is a folder holding tavix.ini (and the store it names). The store itself is not
// changed: each run works on a fresh copy in which every attempt is uncounted (StaTst.Met 0) and
// the task counters are 0, so that a run counts every attempt. With --literal the literal scans
// run once on a copy of their own, and the two copies must come out the same.

#include "literal.h"

#include "app/config.h"
#include "itemstats/infomeasures.h"
#include "itemstats/itemanalysis.h"
#include "store/recordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace tavix;
using namespace tavix::itemstats;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

[[noreturn]] void die(const QString& message)
{
    std::fprintf(stderr, "tavix-bench-itemstats: %s\n", qPrintable(message));
    std::exit(1);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// A copy of the store with every attempt uncounted and the task counters at 0.
ConnectionPtr freshCopy(const ConnectionSettings& original, const QString& path)
{
    QFile::remove(path);
    if (!QFile::copy(original.path, path))
        die(QStringLiteral("cannot copy %1 to %2").arg(original.path, path));
    ConnectionSettings s = original;
    s.path = path;
    QString error;
    ConnectionPtr c = DataStore::open(s, &error);
    if (!c || !c->execute(QStringLiteral("UPDATE StaTst SET Met = 0; UPDATE Tasks SET KolV = 0, N1 = 0, N2 = 0, "
                                         "N3 = 0, N4 = 0, S1 = 0, S2 = 0, S3 = 0, S4 = 0, S5 = 0"),
                          &error))
        die(error);
    return c;
}

QStringList tasksDump(const ConnectionPtr& c)
{
    QString error;
    auto rs = Recordset::open(c, QStringLiteral("Select * from Tasks"), &error);
    if (!rs)
        die(error);
    QStringList rows;
    for (; !rs->eof(); rs->moveNext() ? void() : die(rs->lastError())) {
        QStringList f;
        for (const QString& name : rs->fieldNames())
            f << rs->field(name).debugText();
        rows << f.join(u' ');
    }
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int repeat = 3;
    bool literal = false;
    QString storeDir;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == u"--repeat" && i + 1 < args.size())
            repeat = std::max(1, args[++i].toInt());
        else if (args[i] == u"--literal")
            literal = true;
        else
            storeDir = args[i];
    }
    if (storeDir.isEmpty())
        die(QStringLiteral("usage: tavix-bench-itemstats [--repeat N] [--literal] STORE"));
    const Config config = Config::load(QDir(storeDir).absoluteFilePath(QStringLiteral("tavix.ini")));
    if (config.file.isEmpty())
        die(QStringLiteral("no tavix.ini in %1").arg(storeDir));
    ConnectionSettings original{config.resolvedStorePath(), config.password};
    QTemporaryDir work(QFileInfo(original.path).absolutePath() + QStringLiteral("/itemstats-XXXXXX"));
    if (!work.isValid())
        die(QStringLiteral("cannot make a working folder beside the store"));

    std::vector<double> runs, measures;
    AnalysisResult result;
    QStringList fastTasks;
    for (int i = 0; i < repeat; ++i) {
        ConnectionPtr c = freshCopy(original, work.filePath(QStringLiteral("fast.db")));
        const auto t0 = Clock::now();
        QString error;
        if (!RunItemAnalysis(c, nullptr, &result, &error))
            die(error);
        runs.push_back(msSince(t0));
        if (i == 0 && literal)
            fastTasks = tasksDump(c);
        const auto t1 = Clock::now();
        if (!RunInformationMeasures(c, nullptr, nullptr, &error))
            die(error);
        measures.push_back(msSince(t1));
    }
    std::printf("store: %s\n", qPrintable(original.path));
    std::printf("attempts %lld (all uncounted), answers folded %lld, task rows written %lld\n", qint64(result.attempts),
                qint64(result.answers), qint64(result.tasksChanged));
    std::printf("item analysis, %d runs: median %.0f ms, max %.0f ms\n", repeat, median(runs),
                *std::max_element(runs.begin(), runs.end()));
    std::printf("information measures, %d runs: median %.0f ms\n", repeat, median(measures));

    if (literal) {
        ConnectionPtr c = freshCopy(original, work.filePath(QStringLiteral("literal.db")));
        const auto t0 = Clock::now();
        QString error;
        if (!test::LiteralItemAnalysis(c, &error))
            die(error);
        const double ms = msSince(t0);
        const bool same = tasksDump(c) == fastTasks;
        std::printf("literal scans, 1 run: %.0f ms; ratio literal / fast (median): %.0f; Tasks rows %s\n", ms,
                    ms / median(runs), same ? "agree" : "DIFFER");
        if (!same) {
            const QStringList a = fastTasks, b = tasksDump(c);
            for (int i = 0, shown = 0; i < std::min(a.size(), b.size()) && shown < 5; ++i)
                if (a[i] != b[i]) {
                    std::printf("fast:    %s\nliteral: %s\n", qPrintable(a[i]), qPrintable(b[i]));
                    ++shown;
                }
            return 1;
        }
    }
    return 0;
}

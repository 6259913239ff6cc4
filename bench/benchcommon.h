#pragma once
// What the store benchmarks share: timing, the figures table's rows, finding the store, and
// stopping with a message.

#include "app/config.h"
#include "store/recordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace tavix::bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

[[noreturn]] inline void die(const QString& message)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(message));
    std::exit(1);
}

struct Stats {
    std::vector<double> ms;
    double first() const { return ms.empty() ? 0 : ms.front(); }
    double median() const
    {
        if (ms.empty())
            return 0;
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        return s.size() % 2 ? s[s.size() / 2] : (s[s.size() / 2 - 1] + s[s.size() / 2]) / 2;
    }
    double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

struct Line {
    std::string name;
    Stats stats;
    double targetMs = 0; // 0: no target
    std::string note;
};

inline std::string fmtMs(double ms)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, ms >= 100 ? "%.0f" : ms >= 1 ? "%.2f" : "%.3f", ms);
    return buf;
}

inline std::unique_ptr<Recordset> openRecordset(const ConnectionPtr& c, const QString& sql)
{
    QString error;
    auto rs = Recordset::open(c, sql, &error);
    if (!rs)
        die(QStringLiteral("%1: %2").arg(sql, error));
    return rs;
}

// Moves a walked cursor on; a move the store refuses ends the benchmark, whose figures would
// otherwise be for fewer rows.
inline void nextRow(Recordset& rs)
{
    if (!rs.moveNext())
        die(QStringLiteral("moveNext: ") + rs.lastError());
}
inline void firstRow(Recordset& rs)
{
    if (!rs.moveFirst())
        die(QStringLiteral("moveFirst: ") + rs.lastError());
}

// The tavix.ini named by `arg`: a folder holding it, the file itself, or the store beside it;
// without `arg`, $TAVIX_BENCH_STORE, then the current folder.
inline QString locateIni(QString arg)
{
    if (arg.isEmpty())
        arg = qEnvironmentVariable("TAVIX_BENCH_STORE");
    if (arg.isEmpty())
        arg = QDir::currentPath();
    const QFileInfo info(arg);
    if (info.isDir())
        return QDir(arg).absoluteFilePath(QStringLiteral("tavix.ini"));
    if (info.suffix().compare(u"ini", Qt::CaseInsensitive) == 0)
        return info.absoluteFilePath();
    return info.absoluteDir().absoluteFilePath(QStringLiteral("tavix.ini"));
}

struct BenchCall {
    int repeat = 1;
    ConnectionSettings settings;
};

// Reads `[--repeat N] [STORE]`; the password may be overridden by $TAVIX_BENCH_PASSWORD.
inline BenchCall parseCall(const QStringList& args, int defaultRepeat, const char* usage)
{
    BenchCall call;
    call.repeat = defaultRepeat;
    QString storeArg;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--repeat" && i + 1 < args.size()) {
            call.repeat = std::max(1, args[++i].toInt());
        } else if (args[i].startsWith(u'-')) {
            std::fprintf(stderr, "usage: %s\n", usage);
            std::exit(2);
        } else {
            storeArg = args[i];
        }
    }
    const QString iniPath = locateIni(storeArg);
    if (!QFileInfo(iniPath).isFile())
        die(QStringLiteral("no configuration file %1 (make a store with tavix-bench-gen DIR)").arg(iniPath));
    const Config config = Config::load(iniPath);
    call.settings.path = config.resolvedStorePath();
    call.settings.password = qEnvironmentVariableIsSet("TAVIX_BENCH_PASSWORD")
                                 ? qEnvironmentVariable("TAVIX_BENCH_PASSWORD")
                                 : config.password;
    if (!QFileInfo(call.settings.path).isFile())
        die(QStringLiteral("no store file %1").arg(call.settings.path));
    return call;
}

} // namespace tavix::bench

// tavix-bench: times the data store through the program's own API (DataStore, Recordset) on a
// store made by tavix-bench-gen.
//
//   tavix-bench [--repeat N] [STORE]
//
// STORE is a folder holding tavix.ini, a tavix.ini file, or the store file itself (with its
// tavix.ini beside it). Without it, $TAVIX_BENCH_STORE, then the current folder.
// $TAVIX_BENCH_PASSWORD, when set, overrides the password of tavix.ini.

#include "benchcommon.h"
#include "app/config.h"
#include "store/datastore.h"
#include "store/recordset.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using namespace tavix;
using namespace tavix::bench;

namespace {

// Peak and current resident size in MB.
struct Memory {
    double maxrss = 0; // getrusage ru_maxrss
    double hwm = 0;    // /proc/self/status VmHWM
    double rss = 0;    // /proc/self/status VmRSS
};

Memory memoryNow()
{
    Memory m;
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    m.maxrss = double(ru.ru_maxrss) / 1024.0; // kilobytes on Linux
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        auto kb = [&](const char* key, double* out) {
            if (line.rfind(key, 0) == 0)
                *out = std::strtod(line.c_str() + std::char_traits<char>::length(key), nullptr) / 1024.0;
        };
        kb("VmHWM:", &m.hwm);
        kb("VmRSS:", &m.rss);
    }
    return m;
}

struct MemoryLine {
    std::string name;
    Memory mem;
};

ConnectionPtr openConnection(const ConnectionSettings& settings)
{
    QString error;
    ConnectionPtr c = DataStore::open(settings, &error);
    if (!c)
        die(error);
    return c;
}

// Reads every field of the current row by name, as a window's load does; returns a checksum.
double readAllFields(const Recordset& rs, const QStringList& names)
{
    double sum = 0;
    for (const QString& n : names) {
        const Value v = rs.field(n);
        sum += v.isNumber() ? *v.toNumber() : double(v.toText().size());
    }
    return sum;
}

struct ScanResult {
    long long rows = 0;
    double checksum = 0;
};

// Opens `sql` and walks to the end, reading `fields` of each row by name (all when empty).
ScanResult scan(const ConnectionPtr& c, const QString& sql, const QStringList& fields)
{
    ScanResult r;
    auto rs = openRecordset(c, sql);
    const QStringList names = fields.isEmpty() ? rs->fieldNames() : fields;
    while (!rs->eof()) {
        ++r.rows;
        r.checksum += readAllFields(*rs, names);
        if (!rs->moveNext())
            die(QStringLiteral("%1: %2").arg(sql, rs->lastError()));
    }
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavix-bench"));
    const bench::BenchCall call =
        bench::parseCall(app.arguments(), 3, "tavix-bench [--repeat N] [STORE-DIR | tavix.ini | BDR5.db]");
    const int repeat = call.repeat;
    const ConnectionSettings& settings = call.settings;

    std::printf("store      %s (%.1f MB)\n", qPrintable(settings.path),
                double(QFileInfo(settings.path).size()) / 1048576.0);
    std::printf("engine     SQLCipher on SQLite %s; %u cores; repeats %d\n", sqlite3_libversion(),
                std::thread::hardware_concurrency(), repeat);
    std::fflush(stdout);

    const QString resTst = QStringLiteral("Select * from ResTst");
    const QString staTst = QStringLiteral("Select * from StaTst");
    const QString tasksFiltered = QStringLiteral("Select * from Tasks Where NumDis =  1 and NumRazd =  1 and Met = 1");
    const Memory atStart = memoryNow();

    std::vector<Line> lines;
    std::vector<MemoryLine> memLines;
    memLines.push_back({"at start", atStart});

    // (a) Connection open: each window opens its own.
    Line conn{"connection open (DataStore::open)", {}, 0, "once per window"};
    const int connRuns = std::max(5, repeat);
    for (int i = 0; i < connRuns; ++i) {
        const auto t0 = Clock::now();
        ConnectionPtr c = openConnection(settings);
        conn.stats.ms.push_back(msSince(t0));
    }
    lines.push_back(conn);

    // (a) Open "Select * from ResTst" and read the first row's fields: on a fresh connection
    // (as a window's load does), and again on a connection that has read it before.
    Line firstFresh{"ResTst open + first row, new connection", {}, 5, "fields by name"};
    Line firstWarm{"ResTst open + first row, same connection", {}, 5, ""};
    int fieldCount = 0;
    {
        for (int i = 0; i < std::max(5, repeat); ++i) {
            ConnectionPtr c = openConnection(settings);
            const auto t0 = Clock::now();
            auto rs = openRecordset(c, resTst);
            const QStringList names = rs->fieldNames();
            volatile double sink = readAllFields(*rs, names);
            (void)sink;
            firstFresh.stats.ms.push_back(msSince(t0));
            fieldCount = int(names.size());
        }
        ConnectionPtr c = openConnection(settings);
        for (int i = 0; i < 20; ++i) {
            const auto t0 = Clock::now();
            auto rs = openRecordset(c, resTst);
            volatile double sink = readAllFields(*rs, rs->fieldNames());
            (void)sink;
            firstWarm.stats.ms.push_back(msSince(t0));
        }
    }
    firstFresh.note = std::to_string(fieldCount) + " fields by name";
    lines.push_back(firstFresh);
    lines.push_back(firstWarm);

    // (b) Full scan of ResTst reading two fields per row.
    ConnectionPtr c = openConnection(settings);
    Line scanRes{"ResTst full scan, 2 fields/row", {}, 2000, ""};
    ScanResult resRows;
    for (int i = 0; i < repeat; ++i) {
        const auto t0 = Clock::now();
        resRows = scan(c, resTst, {QStringLiteral("NumTZ"), QStringLiteral("Prav")});
        scanRes.stats.ms.push_back(msSince(t0));
    }
    scanRes.note = std::to_string(resRows.rows) + " rows";
    lines.push_back(scanRes);

    // (c) Peak memory of the whole process after the scan.
    const Memory afterScan = memoryNow();
    memLines.push_back({"after the ResTst 2-field scans", afterScan});

    // Informational: the same scan reading every field of every row.
    Line scanAll{"ResTst full scan, all fields/row", {}, 0, "info"};
    {
        const auto t0 = Clock::now();
        const ScanResult r = scan(c, resTst, {});
        scanAll.stats.ms.push_back(msSince(t0));
        scanAll.note = std::to_string(r.rows) + " rows x " + std::to_string(fieldCount) + " fields";
    }
    lines.push_back(scanAll);

    // Where the scan's time goes: the engine alone (the C API stepping the statement the store
    // prepares for a piece, over the whole table), the store's Query::fetch (rows converted to
    // values), the Recordset walk without reading fields, and with two fields per row (above).
    {
        // Opened as the engine opens its connections (no mutex), with the same statements.
        sqlite3* db = nullptr;
        const QByteArray path = settings.path.toUtf8(), key = settings.password.toUtf8();
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
            sqlite3_key(db, key.constData(), int(key.size())) != SQLITE_OK)
            die(QStringLiteral("raw open failed"));
        auto rawScan = [&](const char* name, const char* sql, const char* note) {
            Line raw{name, {}, 0, "info"};
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
                die(QString::fromUtf8(sqlite3_errmsg(db)));
            const int n = sqlite3_column_count(st);
            const auto t0 = Clock::now();
            long long rows = 0, last = std::numeric_limits<long long>::min();
            volatile double sum = 0;
            for (;;) {
                sqlite3_bind_int64(st, 1, last);
                sqlite3_bind_int(st, 2, 2048);
                int got = 0;
                while (sqlite3_step(st) == SQLITE_ROW) {
                    last = sqlite3_column_int64(st, 0);
                    for (int i = 1; i < n; ++i)
                        if (sqlite3_column_type(st, i) == SQLITE_TEXT)
                            sum = sum + sqlite3_column_bytes(st, i);
                        else
                            sum = sum + sqlite3_column_double(st, i);
                    ++got;
                }
                sqlite3_reset(st);
                rows += got;
                if (got < 2048)
                    break;
            }
            raw.stats.ms.push_back(msSince(t0));
            raw.note = std::to_string(rows) + " rows, " + note;
            sqlite3_finalize(st);
            lines.push_back(raw);
        };
        rawScan("  breakdown: engine alone, every column",
                "SELECT _rowid_, * FROM ResTst WHERE _rowid_ > ?1 ORDER BY _rowid_ LIMIT ?2",
                "C API, the store's piece statement");
        rawScan("  breakdown: engine alone, the 2 columns read",
                "SELECT _rowid_, NumTZ, Prav FROM ResTst WHERE _rowid_ > ?1 ORDER BY _rowid_ LIMIT ?2",
                "C API, the floor with column pruning");
        sqlite3_close(db);

        Line cursor{"  breakdown: Query cursor walk", {}, 0, "info"};
        QString error;
        auto q = c->prepare(resTst, &error);
        if (!q)
            die(error);
        const auto t1 = Clock::now();
        long long rows = 0;
        if (!q->seek(kBeforeFirstKey, &error))
            die(error);
        while (!q->atEnd()) {
            ++rows;
            if (!q->next(&error))
                die(error);
        }
        cursor.stats.ms.push_back(msSince(t1));
        cursor.note = std::to_string(rows) + " rows";
        lines.push_back(cursor);

        Line walk{"  breakdown: Recordset walk, no field read", {}, 0, "info"};
        const auto t2 = Clock::now();
        ScanResult r;
        {
            auto rs = openRecordset(c, resTst);
            while (!rs->eof()) {
                ++r.rows;
                if (!rs->moveNext())
                    die(rs->lastError());
            }
        }
        walk.stats.ms.push_back(msSince(t2));
        walk.note = std::to_string(r.rows) + " rows";
        lines.push_back(walk);
    }

    // The testing window's filtered task statement: open + scan.
    Line tasks{"Tasks filtered open + scan", {}, 0, ""};
    ScanResult taskRows;
    for (int i = 0; i < std::max(5, repeat); ++i) {
        const auto t0 = Clock::now();
        taskRows = scan(c, tasksFiltered, {QStringLiteral("NumTZ"), QStringLiteral("Lev")});
        tasks.stats.ms.push_back(msSince(t0));
    }
    tasks.note = std::to_string(taskRows.rows) + " rows";
    lines.push_back(tasks);

    // StaTst full scan.
    Line scanSta{"StaTst full scan, 2 fields/row", {}, 0, ""};
    ScanResult staRows;
    for (int i = 0; i < repeat; ++i) {
        const auto t0 = Clock::now();
        staRows = scan(c, staTst, {QStringLiteral("NumZach"), QStringLiteral("Res")});
        scanSta.stats.ms.push_back(msSince(t0));
    }
    scanSta.note = std::to_string(staRows.rows) + " rows";
    lines.push_back(scanSta);

    c.reset();
    memLines.push_back({"at the end", memoryNow()});

    // The table.
    bool allHold = true;
    std::printf("\n%-48s %5s %10s %10s %10s %9s  %-6s %s\n", "measure (times in ms)", "runs", "first", "median", "max",
                "target", "holds", "note");
    std::printf("%s\n", std::string(120, '-').c_str());
    for (const Line& l : lines) {
        std::string target = "-", holds = "-";
        if (l.targetMs > 0) {
            target = "< " + fmtMs(l.targetMs);
            // A scan is judged on its median; an open (one per window) on its slowest run.
            const bool isScan = l.targetMs >= 1000;
            const bool ok = (isScan ? l.stats.median() : l.stats.max()) < l.targetMs;
            holds = ok ? "yes" : "NO";
            allHold = allHold && ok;
        }
        std::printf("%-48s %5zu %10s %10s %10s %9s  %-6s %s\n", l.name.c_str(), l.stats.ms.size(),
                    fmtMs(l.stats.first()).c_str(), fmtMs(l.stats.median()).c_str(), fmtMs(l.stats.max()).c_str(),
                    target.c_str(), holds.c_str(), l.note.c_str());
    }
    std::printf("\n%-48s %12s %12s %12s %9s  %s\n", "memory of the whole process (MB)", "ru_maxrss", "VmHWM", "VmRSS",
                "target", "holds");
    std::printf("%s\n", std::string(120, '-').c_str());
    for (size_t i = 0; i < memLines.size(); ++i) {
        const Memory& m = memLines[i].mem;
        std::string holds = "-", target = "-";
        if (i > 0) {
            target = "< 150";
            const bool ok = std::max(m.maxrss, m.hwm) < 150;
            holds = ok ? "yes" : "NO";
            allHold = allHold && ok;
        }
        std::printf("%-48s %12.1f %12.1f %12.1f %9s  %s\n", memLines[i].name.c_str(), m.maxrss, m.hwm, m.rss,
                    target.c_str(), holds.c_str());
    }
    std::printf("\n%s\n", allHold ? "all targets hold" : "some targets are MISSED");
    return 0;
}

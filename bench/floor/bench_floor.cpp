// tavix-bench-floor: each hot path of the store through the program's own code, beside the floor:
// a plain C loop over libsqlcipher that reads the same columns of the same rows (and makes the
// same writes), on the same store in the same run. Prints both and the ratio.
//
//   tavix-bench-floor [--repeat N] [--attempts N] [--seats N] [--store-only] STORE
//
// The store is never changed: the item analysis runs on copies beside it, in which the last
// N attempts (default 20,000, and 1) are uncounted again, and StoreResults on another copy, alone
// and with N programs (default 30) storing at once (--store-only: only that).

#include "../benchcommon.h"
#include "itemstats/itemanalysis.h"
#include "registration/registration.h"
#include "store/statements.h"
#include "testing/grading.h"
#include "testing/storerun.h"

// Runs each measured operation twice, once through the program's classes and once as a bare SQLite
// loop, and collects the two sets of times in g_pairs, which is printed at the end. The raw
// connections share one key, derived once, so its derivation stays out of the floor's times. The
// item analysis and the storing of results work on copies of the store that are removed
// afterwards. The same executable plays a second part: started with --seat, it is one of the
// programs that store at the same moment, and reports its times to the parent on standard output.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>
#include <openssl/evp.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <map>

using namespace tavix;
using namespace tavix::bench;

namespace {

// One line of the printed table. The two sides may hold different numbers of times, since only
// their medians are compared.
struct Pair {
    std::string name;
    Stats ours, floor;
    std::string note;
};
// Filled by the measuring functions in the order they run, which is also the order of the printed
// lines.
std::vector<Pair> g_pairs;

// The raw key of the store, derived as the engine derives it (not timed).
QByteArray rawKey(const ConnectionSettings& s)
{
    QFile f(s.path);
    if (!f.open(QIODevice::ReadOnly))
        die(QStringLiteral("cannot read %1").arg(s.path));
    // SQLCipher keeps the salt in the first 16 bytes of the file, so it can be read without
    // opening the database. A file copy has the same salt, which is why one key serves the store
    // and its copies.
    const QByteArray salt = f.read(16), pass = s.password.toUtf8();
    unsigned char key[32];
    PKCS5_PBKDF2_HMAC(pass.constData(), int(pass.size()), reinterpret_cast<const unsigned char*>(salt.constData()), 16,
                      64000, EVP_sha1(), 32, key);
    // The x'...' form, here with 32 bytes as 64 hex digits, tells SQLCipher to take the key as it
    // is and skip the derivation from a password.
    return "x'" + QByteArray(reinterpret_cast<const char*>(key), 32).toHex() + "'";
}

sqlite3* openRaw(const QString& path, const QByteArray& key)
{
    sqlite3* db = nullptr;
    // sqlite3_key does not notice a wrong key; the count over sqlite_master does, because it has
    // to read and decrypt the first page. It also puts the reading of the schema into the opening
    // instead of the first statement. The busy timeout makes later statements wait up to 5000 ms
    // for another connection's lock.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK ||
        sqlite3_key(db, key.constData(), int(key.size())) != SQLITE_OK || sqlite3_busy_timeout(db, 5000) != SQLITE_OK ||
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        die(QStringLiteral("raw open of %1 failed: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
    return db;
}

void exec(sqlite3* db, const char* sql)
{
    char* msg = nullptr;
    // The message can stay null even on failure, hence the empty text in its place.
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK)
        die(QStringLiteral("%1: %2").arg(QString::fromUtf8(sql), QString::fromUtf8(msg ? msg : "")));
}

// The caller owns the statement and must finalize it before closing the connection.
sqlite3_stmt* prep(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        die(QStringLiteral("%1: %2").arg(QString::fromUtf8(sql), QString::fromUtf8(sqlite3_errmsg(db))));
    return st;
}

// Reads every column of every row of `st` as a C value; returns the rows.
long long drain(sqlite3_stmt* st, double* sum)
{
    long long rows = 0;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        // Text adds its length in bytes and other columns their numeric value, so each column is
        // really fetched; a NULL adds 0.
        for (int i = 0; i < n; ++i)
            *sum += sqlite3_column_type(st, i) == SQLITE_TEXT ? double(sqlite3_column_bytes(st, i))
                                                              : sqlite3_column_double(st, i);
    }
    // The reset makes the statement ready to be bound and run again; finalizing it is left to the
    // caller.
    sqlite3_reset(st);
    return rows;
}

template <class F> double timed(F f)
{
    const auto t0 = Clock::now();
    f();
    return msSince(t0);
}

// A Recordset scan reading `fields` by name, against the C loop over `floorSql`.
void scanPair(const std::string& name, const ConnectionPtr& c, sqlite3* db, const QString& sql,
              const QStringList& fields, const char* floorSql, int repeat)
{
    Pair p{name, {}, {}, {}};
    long long rows = 0;
    for (int i = 0; i < repeat; ++i) {
        // Storing the sums in a volatile keeps the compiler from dropping the reads whose results
        // are not used otherwise.
        volatile double sink = 0;
        p.ours.ms.push_back(timed([&] {
            auto rs = openRecordset(c, sql);
            // An empty list means that no field is read and only the walk is timed.
            const QStringList& names = fields;
            double sum = 0;
            // Set back in each run, so that the note gives the rows of one scan and not the sum
            // over the repeats.
            rows = 0;
            for (; !rs->eof(); nextRow(*rs)) {
                ++rows;
                for (const QString& f : names) {
                    const Value v = rs->field(f);
                    sum += v.isNumber() ? *v.toNumber() : double(v.toText().size());
                }
            }
            sink = sum;
        }));
        // The floor's statement is prepared before its clock starts and finalized after it stops,
        // while the opening of the Recordset is part of our time.
        sqlite3_stmt* st = prep(db, floorSql);
        p.floor.ms.push_back(timed([&] {
            double sum = 0;
            drain(st, &sum);
            sink = sum;
        }));
        sqlite3_finalize(st);
    }
    p.note = std::to_string(rows) + " rows";
    g_pairs.push_back(p);
}

// A copy of the store beside it with the last `n` attempts uncounted.
QString copyWithUncounted(const ConnectionSettings& s, const QByteArray& key, int n, const QString& tag)
{
    const QString path = s.path + QStringLiteral(".floor-") + tag;
    // QFile::copy refuses to overwrite, so a copy left by a broken run has to go first. Its -wal
    // and -shm files go too, since SQLite would otherwise take them as belonging to the new copy.
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    if (!QFile::copy(s.path, path))
        die(QStringLiteral("cannot copy %1").arg(s.path));
    sqlite3* db = openRaw(path, key);
    // All attempts are first marked as counted, so that the next statement alone decides which are
    // new, whatever the store held before.
    exec(db, "UPDATE StaTst SET Met = 1");
    // With a highest _rowid_ of 50000 and n = 20000, the rows above 30000 become uncounted. With n
    // = 0 no row lies above the highest, so all stay counted. Gaps in the numbering make the rows
    // fewer than n.
    const QByteArray sql =
        QStringLiteral("UPDATE StaTst SET Met = 0 WHERE _rowid_ > (SELECT max(_rowid_) FROM StaTst) - %1")
            .arg(n)
            .toUtf8();
    exec(db, sql.constData());
    sqlite3_close(db);
    return path;
}

void removeCopy(const QString& path)
{
    // The empty suffix stands for the store file itself; a side file that does not exist is passed
    // over.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

// The item analysis as a plain C loop: the same rows read, the same writes.
void floorAnalysis(sqlite3* db)
{
    // One transaction covers all reads and writes, so the marks on the attempts and the new task
    // figures are committed together, by a single commit that is part of the timed work.
    exec(db, "BEGIN IMMEDIATE");
    // The number is not used; the statement is run for the cost of its read.
    sqlite3_stmt* count = prep(db, "SELECT count(*) FROM StaTst");
    double ignored = 0;
    drain(count, &ignored);
    sqlite3_finalize(count);
    // The four numbers that tie a StaTst row to its ResTst rows, ordered so that they can be a map
    // key.
    struct Run {
        long long z, d, r, p;
        bool operator<(const Run& o) const { return std::tie(z, d, r, p) < std::tie(o.z, o.d, o.r, o.p); }
    };
    // For each key, the first number counts its passed attempts and the second its failed ones.
    std::map<Run, std::pair<long long, long long>> runs;
    // The map is sorted by key, so this list keeps the order in which the keys were first met in
    // StaTst; the answers are read in that order.
    std::vector<Run> order;
    sqlite3_stmt* uncounted = prep(
        db,
        "SELECT _rowid_, NumZach, NumDis, NumRazd, NumPpRazd, Mark, Met FROM StaTst WHERE Met = 0 ORDER BY _rowid_");
    sqlite3_stmt* mark = prep(db, "UPDATE StaTst SET Met = 1 WHERE _rowid_ = ?");
    while (sqlite3_step(uncounted) == SQLITE_ROW) {
        const Run k{sqlite3_column_int64(uncounted, 1), sqlite3_column_int64(uncounted, 2),
                    sqlite3_column_int64(uncounted, 3), sqlite3_column_int64(uncounted, 4)};
        const char* m = reinterpret_cast<const char*>(sqlite3_column_text(uncounted, 5));
        // Only a mark of exactly one character, 2, - or =, is a failure. A longer text such as 2+
        // and a NULL mark both count as passed.
        const bool failed = m && (m[0] == '2' || m[0] == '-' || m[0] == '=') && m[1] == 0;
        auto [it, added] = runs.try_emplace(k);
        if (added)
            order.push_back(k);
        // A key met again raises its counts and is not added to the list a second time, so its
        // answers are read only once.
        ++(failed ? it->second.second : it->second.first);
        sqlite3_bind_int64(mark, 1, sqlite3_column_int64(uncounted, 0));
        sqlite3_step(mark);
        sqlite3_reset(mark);
    }
    sqlite3_finalize(uncounted);
    sqlite3_finalize(mark);
    // Ten counters for each pair of NumDis and NumTZ, all zero when first touched: 0 counts the
    // answers, 1 and 2 those with Prav 1 and 0 in passed attempts, 3 and 4 the same in failed
    // ones, and 5 to 9 the non-zero Q1 to Q5. The order matches the columns KolV, N1 to N4, S1 to
    // S5 of the Tasks statement below.
    std::map<std::pair<long long, long long>, std::array<long long, 10>> sums;
    sqlite3_stmt* answers =
        prep(db, "SELECT NumTZ, Prav, TypZ, Q1, Q2, Q3, Q4, Q5 FROM ResTst WHERE NumZach = ? AND NumDis = ? "
                 "AND NumRazd = ? AND NumPpRazd = ? ORDER BY _rowid_");
    for (const Run& k : order) {
        const auto [passed, failed] = runs[k];
        sqlite3_bind_int64(answers, 1, k.z);
        sqlite3_bind_int64(answers, 2, k.d);
        sqlite3_bind_int64(answers, 3, k.r);
        sqlite3_bind_int64(answers, 4, k.p);
        while (sqlite3_step(answers) == SQLITE_ROW) {
            auto& c = sums[{k.d, sqlite3_column_int64(answers, 0)}];
            const long long prav = sqlite3_column_int64(answers, 1), typ = sqlite3_column_int64(answers, 2);
            // Each answer weighs as much as the attempts sharing its key. With 2 passed and 1
            // failed, an answer with Prav 1 adds 3 to c[0], 2 to c[1] and 1 to c[3].
            c[0] += passed + failed;
            // Another value of Prav counts in the total only; a NULL is read as 0.
            if (prav == 1 || prav == 0)
                c[prav == 1 ? 1 : 2] += passed, c[prav == 1 ? 3 : 4] += failed;
            // Q1 to Q5 are counted only for TypZ 1 and 2. A NULL or zero, including text that
            // converts to zero, adds nothing.
            if (typ == 1 || typ == 2)
                for (int j = 0; j < 5; ++j)
                    if (sqlite3_column_type(answers, 3 + j) != SQLITE_NULL &&
                        sqlite3_column_double(answers, 3 + j) != 0)
                        c[5 + j] += passed + failed;
        }
        // Needed before the next key is bound, as SQLite refuses to bind a statement that has been
        // stepped and not reset.
        sqlite3_reset(answers);
    }
    sqlite3_finalize(answers);
    sqlite3_stmt* tasks =
        prep(db, "SELECT _rowid_, NumDis, NumTZ, KolV, N1, N2, N3, N4, S1, S2, S3, S4, S5 FROM Tasks ORDER BY _rowid_");
    sqlite3_stmt* write =
        prep(db, "UPDATE Tasks SET KolV = ?, N1 = ?, N2 = ?, N3 = ?, N4 = ?, S1 = ?, S2 = ?, S3 = ?, S4 = ?, "
                 "S5 = ?, Kre = ?, Ktr = ?, Kin = ?, Kds = ? WHERE _rowid_ = ?");
    while (sqlite3_step(tasks) == SQLITE_ROW) {
        const auto found = sums.find({sqlite3_column_int64(tasks, 1), sqlite3_column_int64(tasks, 2)});
        // A task without new answers is left unwritten, so the number of writes follows the
        // answers and not the size of Tasks.
        if (found == sums.end())
            continue;
        long long v[10];
        // Column 3 is KolV, so column 3 + i is the stored value that belongs to counter i.
        for (int i = 0; i < 10; ++i)
            v[i] = sqlite3_column_int64(tasks, 3 + i) + found->second[size_t(i)];
        for (int i = 0; i < 10; ++i)
            sqlite3_bind_int64(write, i + 1, v[i]);
        const double kolV = double(v[0]);
        // The four ratios come from the new totals, and a zero divisor gives 0. For v = 10, 4, 2,
        // 1, 3 in the first five places: Kre = (4 + 1) / 10 = 0.5, Ktr = 2 / (2 + 3) = 0.4, Kin =
        // 1 / (4 + 1) = 0.2 and Kds = (4 + 3) / 10 = 0.7.
        sqlite3_bind_double(write, 11, kolV ? double(v[1] + v[3]) / kolV : 0);
        sqlite3_bind_double(write, 12, v[2] + v[4] ? double(v[2]) / double(v[2] + v[4]) : 0);
        sqlite3_bind_double(write, 13, v[1] + v[3] ? double(v[3]) / double(v[1] + v[3]) : 0);
        sqlite3_bind_double(write, 14, kolV ? double(v[1] + v[4]) / kolV : 0);
        // The update keeps the _rowid_, so the row does not move in the table that is being walked
        // in that order.
        sqlite3_bind_int64(write, 15, sqlite3_column_int64(tasks, 0));
        sqlite3_step(write);
        sqlite3_reset(write);
    }
    sqlite3_finalize(tasks);
    sqlite3_finalize(write);
    exec(db, "COMMIT");
}

void analysisPair(const ConnectionSettings& s, const QByteArray& key, int attempts, int repeat)
{
    Pair p{"item analysis, " + std::to_string(attempts) + " new attempt" + (attempts == 1 ? "" : "s"), {}, {}, {}};
    itemstats::AnalysisResult r;
    for (int i = 0; i < repeat; ++i) {
        // Both sides get new copies in every run, because an analysis marks the attempts as
        // counted and a second one on the same copy would find nothing new.
        const QString ours = copyWithUncounted(s, key, attempts, QStringLiteral("ours"));
        const QString floor = copyWithUncounted(s, key, attempts, QStringLiteral("floor"));
        ConnectionSettings copy = s;
        copy.path = ours;
        QString error;
        ConnectionPtr c = DataStore::open(copy, &error); // the key is known by now: not part of the run
        if (!c)
            die(error);
        p.ours.ms.push_back(timed([&] {
            if (!itemstats::RunItemAnalysis(c, {}, &r, &error))
                die(error);
        }));
        // Our connection is let go before the floor starts, and well before its file is removed.
        c.reset();
        sqlite3* db = openRaw(floor, key);
        p.floor.ms.push_back(timed([&] { floorAnalysis(db); }));
        sqlite3_close(db);
        removeCopy(ours);
        removeCopy(floor);
    }
    p.note = std::to_string(r.answers) + " answers, " + std::to_string(r.tasksChanged) + " tasks written";
    g_pairs.push_back(p);
}

// The discipline choice and the section choice of the student of the last StaRaz row, with the
// cursors the windows open, against the C reads of the student's rows.
void choicePairs(const ConnectionSettings& s, sqlite3* db, int repeat)
{
    QString error;
    ConnectionPtr c = DataStore::open(s, &error);
    if (!c)
        die(error);
    auto last = openRecordset(c, QStringLiteral("Select * from StaRaz where NumRazd = 3"));
    SessionContext session;
    session.NumZach = last->field(QStringLiteral("NumZach"));
    session.NumDis = last->field(QStringLiteral("NumDis"));
    session.NumFacult = last->field(QStringLiteral("NumFacult"));
    session.NumNaprav = last->field(QStringLiteral("NumNaprav"));
    const Value numRazd = last->field(QStringLiteral("NumRazd"));
    last.reset();
    auto disc =
        openRecordset(c, QStringLiteral("Select * from Disc where NumDis = ") + sql::numberPiece(session.NumDis));
    // The discipline's name is what chooseDiscipline is given below, as its entry text.
    const QString entry = disc->field(QStringLiteral("NamDis")).toText();
    disc.reset();
    Pair dis{"discipline choice (Disc and the student's StaDis row)", {}, {}, {}};
    Pair raz{"section choice (the student's StaRaz rows)", {}, {}, {}};
    sqlite3_stmt* disFloor = prep(db, "SELECT * FROM StaDis WHERE NumZach = ? AND NumDis = ? ORDER BY _rowid_");
    sqlite3_stmt* discFloor = prep(db, "SELECT * FROM Disc ORDER BY _rowid_");
    sqlite3_stmt* razFloor =
        prep(db, "SELECT * FROM StaRaz WHERE NumZach = ? AND NumDis = ? AND NumRazd = ? ORDER BY _rowid_");
    // At least five runs, as a choice touches few rows and a single time says little.
    for (int i = 0; i < std::max(repeat, 5); ++i) {
        // Both calls of a run work on this copy, so whatever they put into the session does not
        // reach the next run. The section choice uses it after the discipline choice.
        SessionContext t = session;
        dis.ours.ms.push_back(timed([&] {
            auto d = openRecordset(c, sql::disciplines());
            auto staDis = openRecordset(c, sql::disciplineResults());
            if (reg::chooseDiscipline(*d, *staDis, entry, t, &error) != reg::Choice::Done)
                die(QStringLiteral("discipline choice: ") + error);
        }));
        // Opening the cursors is inside the timed part here and in the discipline choice, as it is
        // part of making the choice.
        raz.ours.ms.push_back(timed([&] {
            auto staRaz = openRecordset(c, sql::sectionResults());
            if (!reg::ensureSectionResult(*staRaz, numRazd, true, t, &error))
                die(QStringLiteral("section choice: ") + error);
        }));
        double sum = 0;
        dis.floor.ms.push_back(timed([&] {
            // The statements were prepared once before the loop; the floor's time holds only the
            // binding and the reading.
            drain(discFloor, &sum);
            sqlite3_bind_int64(disFloor, 1, qint64(session.NumZach.numberOr(0)));
            sqlite3_bind_int64(disFloor, 2, qint64(session.NumDis.numberOr(0)));
            drain(disFloor, &sum);
        }));
        raz.floor.ms.push_back(timed([&] {
            sqlite3_bind_int64(razFloor, 1, qint64(session.NumZach.numberOr(0)));
            sqlite3_bind_int64(razFloor, 2, qint64(session.NumDis.numberOr(0)));
            sqlite3_bind_int64(razFloor, 3, qint64(numRazd.numberOr(0)));
            drain(razFloor, &sum);
        }));
    }
    sqlite3_finalize(disFloor);
    sqlite3_finalize(discFloor);
    sqlite3_finalize(razFloor);
    g_pairs.push_back(dis);
    g_pairs.push_back(raz);
}


// A seat's student: the index-th student (by NumZach) with a row of a section between the entry
// and the exit test.
struct SeatStudent {
    qint64 facult = 0, naprav = 0, zach = 0, dis = 0, razd = 0;
};

SeatStudent seatStudent(sqlite3* db, int index)
{
    // Grouping by NumZach gives each index a different student, and the other columns come from
    // one of that student's rows. The index counts from 0. The ordering lets separate programs
    // reading the same copy agree on who has which index.
    sqlite3_stmt* st = prep(db, "SELECT NumFacult, NumNaprav, NumZach, NumDis, NumRazd FROM StaRaz WHERE NumRazd "
                                "BETWEEN 1 AND 8 GROUP BY NumZach ORDER BY NumZach LIMIT 1 OFFSET ?");
    sqlite3_bind_int(st, 1, index);
    if (sqlite3_step(st) != SQLITE_ROW)
        die(QStringLiteral("no student for seat %1").arg(index));
    const SeatStudent r{sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1), sqlite3_column_int64(st, 2),
                        sqlite3_column_int64(st, 3), sqlite3_column_int64(st, 4)};
    sqlite3_finalize(st);
    return r;
}

void waitUntil(qint64 startMs)
{
    // The wall clock is used because separate processes must agree on the moment. A start of 0, or
    // one already past, returns at once; otherwise the wait ends within about a millisecond of it.
    while (QDateTime::currentMSecsSinceEpoch() < startMs)
        QThread::msleep(1);
}

// `runs` runs of 25 tasks stored one after another through StoreResults, from `startMs` (epoch)
// on; the time of each StoreResults. The cursors are opened as the testing window opens them at
// its load, untimed.
std::vector<double> oursSeat(const ConnectionSettings& s, const SeatStudent& who, int runs, qint64 startMs)
{
    QString why;
    ConnectionPtr c = DataStore::open(s, &why);
    if (!c)
        die(why);
    AppOptions options;
    // Limits handed to GradeTest through the options, set here so that the grade does not depend
    // on the store's configuration.
    options.Norm3 = Value(50);
    options.Norm4 = Value(70);
    options.Norm5 = Value(85);
    const test::SampleRun run = test::sampleRun(25, true);
    SessionContext session = test::sampleStudent();
    // The sample student's numbers are replaced by those of a student found in the store, so that
    // the store has rows for the session.
    session.NumFacult = Value(who.facult);
    session.NumNaprav = Value(who.naprav);
    session.NumZach = Value(who.zach);
    session.NumDis = Value(who.dis);
    session.NumRazd = Value(who.razd);
    // The wait comes after the connection is open, so seats start storing together and not while
    // some are still opening.
    waitUntil(startMs);
    std::vector<double> ms;
    for (int n = 0; n < runs; ++n) {
        testing::StorageCursors cursors;
        if (!test::openStorage(c, cursors, &why))
            die(why);
        // The grade is worked out before the clock starts; only StoreResults itself is timed.
        const testing::Grade grade =
            testing::GradeTest(run.tally, run.assembly.kolTZ, session.NumRezh, options, session.Mark);
        session.Probl = run.probl;
        ms.push_back(timed([&] {
            if (!testing::StoreResults(c, cursors, session, run.assembly, run.tally, grade, true, QDate(2025, 5, 14),
                                       &why))
                die(why);
        }));
    }
    return ms;
}

// The same reads and writes as StoreResults in C: the student's StaDis and StaRaz rows through
// their indexes, read and written back, the StaTst row and its 25 ResTst rows, in one
// transaction that takes the write lock at its start, waiting as the engine itself waits.
std::vector<double> floorSeat(const QString& path, const QByteArray& key, const SeatStudent& who, int runs,
                              qint64 startMs)
{
    sqlite3* db = openRaw(path, key);
    sqlite3_stmt* dis = prep(db, "SELECT _rowid_, KolPpDis FROM StaDis WHERE NumZach = ? AND NumDis = ? ORDER BY _rowid_");
    sqlite3_stmt* disSet = prep(db, "UPDATE StaDis SET KolPpDis = ?, Mark = ? WHERE _rowid_ = ?");
    sqlite3_stmt* raz = prep(db, "SELECT _rowid_, NumPpRazd, TiminRazd FROM StaRaz WHERE NumZach = ? AND NumDis = ? "
                                 "AND NumRazd = ? ORDER BY _rowid_");
    sqlite3_stmt* razSet = prep(db, "UPDATE StaRaz SET NumFacult = ?, NumNaprav = ?, NumZach = ?, NumDis = ?, "
                                    "NumPpRazd = ?, Res = ?, TiminRazd = ?, Probl = ? WHERE _rowid_ = ?");
    sqlite3_stmt* tst = prep(db, "INSERT INTO StaTst (NumFacult, NumNaprav, NumZach, NumDis, NumRazd, NumPpRazd, TR, "
                                 "WR, TiminTst, Res, Mark, Datt, IndTr, Dp1, Dp2, Dp3, Dp4, Dp5, Dp6, Met, PD1, Ent) "
                                 "VALUES (?, ?, ?, ?, ?, ?, 20, 5, 1.5, 80, '4', '2025-05-14', 1.5, 0.5, 0.5, 0.5, "
                                 "0.5, 0.5, 0.5, 0, 0.75, 0.5)");
    sqlite3_stmt* res = prep(db, "INSERT INTO ResTst (NumFacult, NumNaprav, NumZach, NumDis, NumRazd, NumPpRazd, "
                                 "NumPor, NRezh, NumTZ, lvl, Prav, TypZ, Q1, Q2, Q3, Q4, Q5, VvTxt, VvOtv, PD1, Ent) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, 2, ?, 1, 1, 1, '1', '0', '0', '', '', '', NULL, 0.75, "
                                 "0.5)");
    // Both inserts begin with the same six columns in the same order, so one helper binds them for
    // either.
    const auto key4 = [&](sqlite3_stmt* st, qint64 numPpRazd) {
        sqlite3_bind_int64(st, 1, who.facult);
        sqlite3_bind_int64(st, 2, who.naprav);
        sqlite3_bind_int64(st, 3, who.zach);
        sqlite3_bind_int64(st, 4, who.dis);
        sqlite3_bind_int64(st, 5, who.razd);
        sqlite3_bind_int64(st, 6, numPpRazd);
    };
    // For the writes only: a finished write gives SQLITE_DONE, and anything else, such as a lock
    // not freed in time, ends the program. The reset readies the statement for its next row.
    const auto step = [&](sqlite3_stmt* st) {
        if (sqlite3_step(st) != SQLITE_DONE)
            die(QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_reset(st);
    };
    waitUntil(startMs);
    std::vector<double> ms;
    for (int n = 0; n < runs; ++n)
        ms.push_back(timed([&] {
            // Taking the write lock before reading means that the wait happens here, under the
            // busy timeout set by openRaw. A transaction that reads first and asks for the lock
            // later can be refused at once when another writer has been active.
            exec(db, "BEGIN IMMEDIATE");
            sqlite3_bind_int64(dis, 1, who.zach);
            sqlite3_bind_int64(dis, 2, who.dis);
            while (sqlite3_step(dis) == SQLITE_ROW) {
                sqlite3_bind_int64(disSet, 1, sqlite3_column_int64(dis, 1) + 1);
                sqlite3_bind_text(disSet, 2, "4", 1, SQLITE_STATIC);
                sqlite3_bind_int64(disSet, 3, sqlite3_column_int64(dis, 0));
                step(disSet);
            }
            // A statement that has run to its end still needs a reset before the next run can bind
            // it.
            sqlite3_reset(dis);
            sqlite3_bind_int64(raz, 1, who.zach);
            sqlite3_bind_int64(raz, 2, who.dis);
            sqlite3_bind_int64(raz, 3, who.razd);
            // The new attempt takes the stored number plus one: a stored 3 becomes 4 in StaRaz, in
            // the StaTst row and in all 25 ResTst rows, and the next run gets 5. Without a StaRaz
            // row it stays 0.
            qint64 numPpRazd = 0;
            while (sqlite3_step(raz) == SQLITE_ROW) {
                numPpRazd = sqlite3_column_int64(raz, 1) + 1;
                sqlite3_bind_int64(razSet, 1, who.facult);
                sqlite3_bind_int64(razSet, 2, who.naprav);
                sqlite3_bind_int64(razSet, 3, who.zach);
                sqlite3_bind_int64(razSet, 4, who.dis);
                sqlite3_bind_int64(razSet, 5, numPpRazd);
                sqlite3_bind_double(razSet, 6, 80);
                // The 1.5 added here is the same figure the StaTst insert holds for TiminTst.
                sqlite3_bind_double(razSet, 7, sqlite3_column_double(raz, 2) + 1.5);
                // The literal lives as long as the program, so SQLite may use it without a copy;
                // -1 lets it find the end itself.
                sqlite3_bind_text(razSet, 8, "тема", -1, SQLITE_STATIC);
                sqlite3_bind_int64(razSet, 9, sqlite3_column_int64(raz, 0));
                step(razSet);
            }
            sqlite3_reset(raz);
            key4(tst, numPpRazd);
            step(tst);
            for (int i = 1; i <= 25; ++i) {
                key4(res, numPpRazd);
                sqlite3_bind_int(res, 7, i);
                // The 25 answers get the task numbers 1001 to 1025.
                sqlite3_bind_int(res, 8, 1000 + i);
                step(res);
            }
            exec(db, "COMMIT");
        }));
    // sqlite3_close refuses a connection that still has open statements.
    for (sqlite3_stmt* st : {dis, disSet, raz, razSet, tst, res})
        sqlite3_finalize(st);
    sqlite3_close(db);
    return ms;
}

// `seats` programs storing `runs` runs each from the same moment, each for a student of its own;
// the time of every store.
Stats seatsAtOnce(const QString& kind, const QString& storeArg, const QString& copy, int seats, int runs)
{
    // The start lies far enough ahead for the programs to launch, derive the key and connect: with
    // 30 seats, 1500 + 30 * 30 = 2400 ms. One that is late begins as soon as it is ready.
    const qint64 start = QDateTime::currentMSecsSinceEpoch() + 1500 + seats * 30;
    std::vector<std::unique_ptr<QProcess>> ps;
    for (int i = 0; i < seats; ++i) {
        auto p = std::make_unique<QProcess>();
        // Errors of a seat go straight to this program's error output, while standard output is
        // kept apart for the times.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // With the program's own name these make eight arguments, the number main checks for, in
        // the order seatMain reads them by position.
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--seat"), kind, storeArg, copy, QString::number(start), QString::number(runs),
                  QString::number(i)});
        ps.push_back(std::move(p));
    }
    Stats st;
    // Waiting begins only after all seats have been started, or they would run one after another.
    for (auto& p : ps) {
        p->waitForFinished(-1);
        if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            die(QStringLiteral("a seat failed"));
        // Each line holds one time. The final newline leaves an empty piece at the end, which is
        // skipped.
        for (const QByteArray& line : p->readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty())
                st.ms.push_back(line.toDouble());
    }
    return st;
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    // For 600 times and p = 0.9 this is index 540 of the sorted list; the limit keeps p = 1 inside
    // it. The list is taken by value, so the caller's order is not disturbed.
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// StoreResults of one seat, and of `seats` at once, on a copy of the store beside it, against
// the C transaction doing the same.
void storePairs(const QString& storeArg, const ConnectionSettings& s, const QByteArray& key, int seats, int repeat)
{
    // With 0 the copy has no uncounted attempts; only a separate file to write to is wanted here.
    const QString copy = copyWithUncounted(s, key, 0, QStringLiteral("seats"));
    ConnectionSettings settings = s;
    settings.path = copy;
    sqlite3* db = openRaw(copy, key);
    const SeatStudent alone = seatStudent(db, 0);
    sqlite3_close(db);
    Pair one{"StoreResults, 25 tasks, one seat", {}, {}, {}};
    // The two sides take turns on the same growing copy, five stores each time, so neither has the
    // smaller tables to itself. Three rounds give 15 times a side. The start of 0 means no
    // waiting.
    for (int i = 0; i < std::max(3, repeat); ++i) {
        for (double ms : oursSeat(settings, alone, 5, 0))
            one.ours.ms.push_back(ms);
        for (double ms : floorSeat(copy, key, alone, 5, 0))
            one.floor.ms.push_back(ms);
    }
    g_pairs.push_back(one);
    // With no seats only the line for one seat is measured.
    if (seats > 0) {
        Stats ours, floor;
        for (int round = 0; round < 2; ++round) {
            // The seats get the store argument as well as the copy, because the configuration with
            // the password is found through the former.
            for (double ms : seatsAtOnce(QStringLiteral("ours"), storeArg, copy, seats, 10).ms)
                ours.ms.push_back(ms);
            for (double ms : seatsAtOnce(QStringLiteral("floor"), storeArg, copy, seats, 10).ms)
                floor.ms.push_back(ms);
        }
        const std::string at = ", " + std::to_string(seats) + " seats at once";
        // The figure is already worked out, so each side holds just that one value, whose median
        // is the value itself. The runs column therefore shows 1, and the real number of times
        // stands in the note of the slowest line.
        g_pairs.push_back({"StoreResults" + at + ": median", {{ours.median()}}, {{floor.median()}}, ""});
        g_pairs.push_back({"StoreResults" + at + ": 90th percentile", {{percentile(ours.ms, 0.9)}},
                           {{percentile(floor.ms, 0.9)}}, ""});
        g_pairs.push_back({"StoreResults" + at + ": slowest", {{ours.max()}}, {{floor.max()}},
                           std::to_string(ours.ms.size()) + " runs; floor: the engine's own wait"});
    }
    removeCopy(copy);
}

// A seat's program: prints the time of each of its runs.
int seatMain(const QStringList& args)
{
    const QString kind = args[2], copy = args[4];
    const qint64 start = args[5].toLongLong();
    const int runs = args[6].toInt(), index = args[7].toInt();
    // The argument list is rebuilt as an ordinary call, so parseCall finds the same configuration
    // as in the parent. An empty store argument leads to the same fallbacks, as a child inherits
    // the environment and the current folder.
    ConnectionSettings s = parseCall({args[0], args[3]}, 1, "").settings;
    const QByteArray key = rawKey(s);
    sqlite3* db = openRaw(copy, key);
    const SeatStudent who = seatStudent(db, index);
    sqlite3_close(db);
    // Changed only after the configuration has been read; from here on, our side opens the copy.
    s.path = copy;
    const std::vector<double> ms = kind == u"ours" ? oursSeat(s, who, runs, start) : floorSeat(copy, key, who, runs, start);
    // Printed after the last run, so that output does not come between the stores being timed.
    for (double m : ms)
        std::printf("%.3f\n", m);
    return 0;
}
void printPairs()
{
    std::printf("\n%-56s %5s %11s %11s %7s  %s\n", "measure (median ms)", "runs", "ours", "floor", "ratio", "note");
    std::printf("%s\n", std::string(118, '-').c_str());
    for (const Pair& p : g_pairs) {
        // The ratio divides the two medians, so 2.00 means that our code takes twice as long as
        // the floor. A floor of 0 prints 0.00 instead of dividing by it.
        const double f = p.floor.median();
        std::printf("%-56s %5zu %11s %11s %7.2f  %s\n", p.name.c_str(), p.ours.ms.size(),
                    fmtMs(p.ours.median()).c_str(), fmtMs(f).c_str(), f > 0 ? p.ours.median() / f : 0.0,
                    p.note.c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavix-bench-floor"));
    QStringList args = app.arguments();
    // Checked before the ordinary options, since parseCall would reject --seat with the usage
    // message.
    if (args.size() == 8 && args[1] == u"--seat")
        return seatMain(args);
    int attempts = 20000, seats = 30;
    // The options known only here are taken out of the list together with their values, because
    // parseCall stops at any it does not know. A value that is not a number becomes 0, which
    // leaves out the seats at once.
    if (const int at = int(args.indexOf(QStringLiteral("--seats"))); at > 0 && at + 1 < args.size()) {
        seats = args[at + 1].toInt();
        args.remove(at, 2);
    }
    bool storeOnly = false;
    if (const int at = int(args.indexOf(QStringLiteral("--store-only"))); at > 0) {
        storeOnly = true;
        args.remove(at);
    }
    if (const int at = int(args.indexOf(QStringLiteral("--attempts"))); at > 0 && at + 1 < args.size()) {
        attempts = args[at + 1].toInt();
        args.remove(at, 2);
    }
    const BenchCall call =
        parseCall(args, 3, "tavix-bench-floor [--repeat N] [--attempts N] [--seats N] [--store-only] STORE");
    // Kept as it was typed, for the seats to resolve in the same way.
    const QString storeArg = args.size() > 1 && !args.last().startsWith(u'-') ? args.last() : QString();
    const ConnectionSettings& s = call.settings;
    std::printf("store      %s (%.1f MB), SQLite %s, repeats %d\n", qPrintable(s.path),
                double(QFileInfo(s.path).size()) / 1048576.0, sqlite3_libversion(), call.repeat);
    // Shows the heading before the long measurements even when the output goes to a pipe or file.
    std::fflush(stdout);

    // Connections: the first in the process derives the key, the later ones take it as known.
    const QByteArray key = rawKey(s);
    // This must stay ahead of the other measures: they open connections in this process too, and
    // the first opening would then no longer be the one that derives the key.
    if (!storeOnly) {
        Pair first{"connection open, the first in the process", {}, {}, "floor: the raw key, already derived"};
        Pair later{"connection open, after the first", {}, {}, ""};
        QString error;
        first.ours.ms.push_back(timed([&] {
            // The returned connection is dropped at once, so its closing is timed as well, just as
            // the floor times sqlite3_close.
            if (!DataStore::open(s, &error))
                die(error);
        }));
        for (int i = 0; i < std::max(5, call.repeat); ++i) {
            later.ours.ms.push_back(timed([&] {
                if (!DataStore::open(s, &error))
                    die(error);
            }));
            const double f = timed([&] { sqlite3_close(openRaw(s.path, key)); });
            later.floor.ms.push_back(f);
            // The first opening has no floor of its own kind, so it borrows the first raw one.
            if (i == 0)
                first.floor.ms.push_back(f);
        }
        g_pairs.push_back(first);
        g_pairs.push_back(later);
    }

    storePairs(storeArg, s, key, seats, call.repeat);
    if (storeOnly) {
        printPairs();
        return 0;
    }
    QString error;
    ConnectionPtr c = DataStore::open(s, &error);
    if (!c)
        die(error);
    sqlite3* db = openRaw(s.path, key);
    const QString resTst = sql::testAnswers();
    scanPair("ResTst full scan, no field read", c, db, resTst, QStringList(),
             "SELECT _rowid_ FROM ResTst ORDER BY _rowid_", call.repeat);
    scanPair("ResTst full scan, 2 fields (NumTZ, Prav)", c, db, resTst,
             {QStringLiteral("NumTZ"), QStringLiteral("Prav")}, "SELECT NumTZ, Prav FROM ResTst ORDER BY _rowid_",
             call.repeat);
    {
        // The field names come from the Recordset, so the list follows the columns the statement
        // really gives. This slowest of the scans is run once, whatever the repeat count.
        auto rs = openRecordset(c, resTst);
        scanPair("ResTst full scan, all 21 fields", c, db, resTst, rs->fieldNames(),
                 "SELECT * FROM ResTst ORDER BY _rowid_", 1);
    }
    scanPair("StaTst full scan, 2 fields (NumZach, Res)", c, db, sql::testRuns(),
             {QStringLiteral("NumZach"), QStringLiteral("Res")}, "SELECT NumZach, Res FROM StaTst ORDER BY _rowid_",
             call.repeat);
    choicePairs(s, db, call.repeat);
    // Both connections to the store are closed before the analysis starts making its copies.
    sqlite3_close(db);
    c.reset();
    analysisPair(s, key, 1, std::max(3, call.repeat));
    // The single attempt has just been measured, so a count of 1 or less adds no second line.
    if (attempts > 1)
        analysisPair(s, key, attempts, call.repeat);

    printPairs();
    return 0;
}

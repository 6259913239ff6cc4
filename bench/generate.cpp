// tavix-bench-gen: builds a large synthetic encrypted store for the store benchmarks.
//
//   tavix-bench-gen [--force] [--seed N] [--students N] [--tasks N] [--runs N] DIR
//
// Writes DIR/BDR5.db (the table script of src/store/schema.sql, the settings, faculty and
// direction rows of content/demo/demo.sql, then synthetic students, disciplines, sections,
// tasks, test runs and their answers) and DIR/tavix.ini pointing at it with a fresh password.
// Rows go in through the engine's C API with prepared inserts in one transaction; the
// indexes of the script are built after the rows. A run's StaTst row and its ResTst rows are
// written together, as the testing window writes them, so the two tables' pages interleave in
// the file as in a store that grew in use.

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include "app/config.h"
#include "store/datastore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time during a long run can't bend the reported
// durations.
double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Ends the process through std::exit, which runs no destructors of local objects: open Insert
// statements and the connection are simply dropped. Callers may rely on it not returning and need
// no recovery path after it.
[[noreturn]] void die(const std::string& message)
{
    std::fprintf(stderr, "tavix-bench-gen: %s\n", message.c_str());
    std::exit(1);
}

// Accepts the three non-error codes of the engine, so one helper serves prepare (OK), step (ROW or
// DONE) and close (OK). The message comes from the connection's last error, so call it directly on
// the result, before another call on `db` replaces that text.
void check(sqlite3* db, int rc, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        die(std::string(what) + ": " + sqlite3_errmsg(db));
}

// For statements without results or bound values; inserts go through Insert instead. On failure
// the message quotes the first 80 bytes of the SQL.
void exec(sqlite3* db, const std::string& sql)
{
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
        // The text is copied before sqlite3_free releases the engine's buffer; without a buffer
        // the connection's own message is used.
        const std::string why = msg ? msg : sqlite3_errmsg(db);
        sqlite3_free(msg);
        die(sql.substr(0, 80) + ": " + why);
    }
}

// Returns the bytes unchanged. The script must be in the encoding the engine expects, since
// nothing converts it here.
std::string readResource(const QString& name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        die("missing resource " + name.toStdString());
    return f.readAll().toStdString();
}

// Runs every statement of `script` in turn (the engine's own parser splits it); statements
// for which `keep` is false are skipped, and those for which `defer` is true are returned
// instead of run.
template <typename Keep, typename Defer>
std::vector<std::string> runScript(sqlite3* db, const std::string& script, Keep keep, Defer defer)
{
    // Statements have to be compiled one by one, each after the previous one has run: an INSERT or
    // CREATE INDEX compiles only once its table exists. That is why even a deferred statement is
    // prepared here, although it isn't stepped.
    std::vector<std::string> deferred;
    const char* p = script.c_str();
    // Each prepare compiles one statement and sets `tail` just behind it, so the loop ends at the
    // script's terminating zero.
    while (p && *p) {
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        check(db, sqlite3_prepare_v2(db, p, -1, &st, &tail), "prepare script");
        // The engine gives a null statement when the rest holds only blanks or comments; there is
        // nothing to run then, but `p` still moves on.
        if (st) {
            // The engine's text belongs to the statement, so it is copied before finalize. It can
            // begin with the comments that precede the statement, which is why the filters use
            // startsWithNoCase.
            std::string head = sqlite3_sql(st);
            if (defer(head)) {
                deferred.push_back(head);
            } else if (keep(head)) {
                // One step completes a statement that returns no rows, such as CREATE TABLE or
                // INSERT; a query would stop at its first row.
                check(db, sqlite3_step(st), head.substr(0, 60).c_str());
            }
            sqlite3_finalize(st);
        }
        p = tail;
    }
    return deferred;
}

// A plain prefix test after the skipped part: "INSERT INTO Fac" also accepts a longer table name
// that begins with Fac, and two blanks between words don't match one. Block comments aren't
// skipped.
bool startsWithNoCase(const std::string& text, const char* prefix)
{
    // Skips leading blanks and comment lines.
    size_t i = 0;
    while (i < text.size()) {
        // The cast is needed because the character functions are undefined for negative values,
        // which bytes of non-ASCII text can be where char is signed.
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
        } else if (text.compare(i, 2, "--") == 0) {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else {
            break;
        }
    }
    const size_t n = std::strlen(prefix);
    // `i` never passes the end of the text, so this unsigned subtraction can't wrap.
    if (text.size() - i < n)
        return false;
    for (size_t k = 0; k < n; ++k)
        if (std::tolower(static_cast<unsigned char>(text[i + k])) !=
            std::tolower(static_cast<unsigned char>(prefix[k])))
            return false;
    return true;
}

// A prepared INSERT with positional binding: add() the values in column order, then run().
class Insert {
public:
    // Builds the statement from the column list, so names and placeholders can't differ in number:
    // {"yn", "KolTZ"} for Scena gives INSERT INTO Scena (yn, KolTZ) VALUES (?, ?). The names go
    // into the SQL unquoted and must be plain identifiers.
    Insert(sqlite3* db, const std::string& table, const std::vector<std::string>& columns) : m_db(db)
    {
        std::string names, marks;
        for (const auto& c : columns) {
            names += (names.empty() ? "" : ", ") + c;
            marks += marks.empty() ? "?" : ", ?";
        }
        const std::string sql = "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
        check(db, sqlite3_prepare_v2(db, sql.c_str(), -1, &m_st, nullptr), sql.c_str());
        m_count = int(columns.size());
        m_table = table;
    }
    // Must run before sqlite3_close, which refuses to close while a statement is open. The blocks
    // in main() end the lifetime of each Insert in time.
    ~Insert() { sqlite3_finalize(m_st); }
    // The object owns its statement; a copy would finalize it a second time.
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    Insert& add(long long v)
    {
        // Parameters are numbered from 1, hence the increment before use. A value too many still
        // raises m_i, so run() notices it. The other overloads count the same way.
        sqlite3_bind_int64(m_st, ++m_i, v);
        return *this;
    }
    Insert& add(int v)
    {
        sqlite3_bind_int(m_st, ++m_i, v);
        return *this;
    }
    Insert& add(double v)
    {
        sqlite3_bind_double(m_st, ++m_i, v);
        return *this;
    }
    // Texts are copied by the engine only when needed: the caller keeps them alive until run().
    Insert& add(const std::string& v)
    {
        // The length is given in bytes, so no terminating zero is needed. An empty string is
        // stored as empty text, not as NULL.
        sqlite3_bind_text(m_st, ++m_i, v.data(), int(v.size()), SQLITE_STATIC);
        return *this;
    }
    Insert& add(const char* v)
    {
        sqlite3_bind_text(m_st, ++m_i, v, -1, SQLITE_STATIC);
        return *this;
    }
    Insert& add(std::nullopt_t)
    {
        sqlite3_bind_null(m_st, ++m_i);
        return *this;
    }
    Insert& add(const std::optional<double>& v) { return v ? add(*v) : add(std::nullopt); }

    // Writes one row and makes the statement ready for the next. Only the number of values is
    // checked: two swapped columns pass unnoticed, so the order of the add() calls must follow the
    // column list.
    void run()
    {
        if (m_i != m_count)
            die(m_table + ": " + std::to_string(m_i) + " values bound for " + std::to_string(m_count) + " columns");
        if (sqlite3_step(m_st) != SQLITE_DONE)
            die(m_table + ": " + sqlite3_errmsg(m_db));
        // Reset keeps the old bindings, but the count check above makes the caller bind every
        // column again before the next row.
        sqlite3_reset(m_st);
        m_i = 0;
        ++m_rows;
    }
    long long rows() const { return m_rows; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_st = nullptr;
    std::string m_table;
    int m_count = 0;
    int m_i = 0;
    long long m_rows = 0;
};

// These helpers round halves away from zero and cut random values to a fixed number of decimals:
// round1(66.66) gives 66.7.
double round1(double v) { return std::round(v * 10.0) / 10.0; }
double round2(double v) { return std::round(v * 100.0) / 100.0; }
double round3(double v) { return std::round(v * 1000.0) / 1000.0; }
double round4(double v) { return std::round(v * 10000.0) / 10000.0; }
// Passes the value through single precision and back, so the stored double carries the float's
// error: 66.7 becomes about 66.699997.
double single(double v) { return double(float(v)); }

std::string isoDate(int daysFromStart)
{
    // Days after 2021-09-01.
    static const long base = [] {
        // days from civil, for a fixed date
        int y = 2021, m = 9, d = 1;
        // Years are counted from March here, so that a leap day falls at the end of the year.
        // January and February would belong to the previous year.
        y -= m <= 2;
        const int era = (y >= 0 ? y : y - 399) / 400;
        const unsigned yoe = unsigned(y - era * 400);
        const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return long(era) * 146097 + long(doe) - 719468;
    }();
    // Turns the day number back into a date with the same March-based years. For 120 days: z =
    // 738459, era = 5, doe = 7974, yoe = 21, doy = 304, mp = 9, which gives day 30 of month 12, so
    // 2021-12-30.
    long z = base + daysFromStart + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long y0 = long(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February end the March-based year, so the calendar year is one higher: 150 days
    // after the start is 2022-01-29, although y0 is 2021.
    const long y = y0 + (m <= 2);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04ld-%02u-%02u", y, m, d);
    return buf;
}

// The defaults repeat in the text of usage(); change both together.
struct Options {
    QString dir;
    bool force = false;
    unsigned seed = 20240901;
    int students = 5000;
    int tasks = 2000;
    int runs = 100000;
};

// Doesn't return. Exit status 2 tells a wrong command line, or a request for help, from the status
// 1 of die().
void usage()
{
    std::fprintf(stderr, "usage: tavix-bench-gen [--force] [--seed N] [--students N] [--tasks N] [--runs N] DIR\n"
                         "  Creates DIR/BDR5.db (25 answers per run) and DIR/tavix.ini.\n"
                         "  Defaults: 5000 students, 2000 tasks, 100000 runs (2500000 answers).\n");
    std::exit(2);
}

Options parseArgs(const QStringList& args)
{
    Options o;
    // Index 0 is the program name. Options and the directory may come in any order, but a second
    // directory or an unknown option ends in usage().
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the argument after the option and moves `i` past it, so the loop doesn't read the
        // number as a directory. A missing, non-numeric or too small value, or one beyond int,
        // ends in usage().
        auto number = [&](int min) {
            if (i + 1 >= args.size())
                usage();
            bool ok = false;
            const int v = args[++i].toInt(&ok);
            if (!ok || v < min)
                usage();
            return v;
        };
        if (a == u"--force" || a == u"-f")
            o.force = true;
        else if (a == u"--seed")
            o.seed = unsigned(number(0));
        else if (a == u"--students")
            o.students = number(1);
        else if (a == u"--tasks")
            o.tasks = number(1);
        else if (a == u"--runs")
            o.runs = number(0);
        else if (a == u"-h" || a == u"--help")
            usage();
        else if (a.startsWith(u'-') || !o.dir.isEmpty())
            usage();
        else
            o.dir = a;
    }
    if (o.dir.isEmpty())
        usage();
    return o;
}

// An upper limit: a discipline with fewer tasks gives shorter runs. The usage text states this
// number too.
constexpr int kAnswersPerRun = 25;
constexpr int kSectionsPerDiscipline = 10; // 0 = entry test, 1..8, 9 = exit test

// Its position in the `tasks` vector is num - 1; `razd` runs from 0 to kSectionsPerDiscipline - 1.
struct Task {
    int num, dis, razd, typ, lev;
    bool used;
};

// The answer kind stored in ResTst.TypZ for a task type.
int answerKind(int typZ)
{
    // Only the last digit counts, so 11 is answered like 1 and 12 like 2. Digits without a case,
    // such as 9, are treated as text.
    switch (typZ % 10) {
    case 1: return 1; // single choice
    case 2: return 2; // multiple choice
    case 3: return 3; // text
    case 4: return 4; // ordering
    case 5: return 5; // numeric
    case 6: return 1; // picture single choice
    case 7: return 2; // picture multiple choice
    default: return 3;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Must exist before arguments() is called.
    QCoreApplication app(argc, argv);
    const Options opt = parseArgs(app.arguments());
    const auto t0 = Clock::now();

    QDir dir(opt.dir);
    if (!dir.exists() && !QDir().mkpath(opt.dir))
        die("cannot create " + opt.dir.toStdString());
    const QString dbPath = dir.absoluteFilePath(QStringLiteral("BDR5.db"));
    const QString iniPath = dir.absoluteFilePath(QStringLiteral("tavix.ini"));
    if (QFileInfo::exists(dbPath)) {
        if (!opt.force)
            die(dbPath.toStdString() + " exists (pass --force to replace it)");
        // The old file has to go first: opening it would add the tables to the existing store
        // instead of starting an empty one.
        QFile::remove(dbPath);
    }

    // A single generator feeds all random choices, so with the same standard library the same seed
    // and counts repeat the same rows. Adding, removing or reordering a draw changes all values
    // after it.
    std::mt19937_64 rng(opt.seed);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };

    std::string password;
    for (int i = 0; i < 14; ++i)
        password += char('0' + uniform(0, 1));

    sqlite3* db = nullptr;
    // The engine expects the path in UTF-8 on every platform.
    if (sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        die("cannot open " + dbPath.toStdString());
    check(db, sqlite3_key(db, password.data(), int(password.size())), "key");
    // For the generator only: a large page cache, no rollback journal, no syncs. None of
    // these is stored in the file; the cipher settings stay the engine's defaults.
    exec(db, "PRAGMA cache_size = -262144");
    // These settings must come before BEGIN, since the engine doesn't change journal mode or sync
    // level inside a transaction. With the journal off there is no rollback: a run that fails has
    // to be started again from an empty file.
    exec(db, "PRAGMA journal_mode = OFF");
    exec(db, "PRAGMA synchronous = OFF");
    // Sorting for the index builds can then use memory instead of temporary files.
    exec(db, "PRAGMA temp_store = MEMORY");
    // Stays open until the COMMIT after the indexes. Without it each insert would be a transaction
    // of its own.
    exec(db, "BEGIN");

    // Tables now, indexes after the rows.
    const auto isIndex = [](const std::string& s) { return startsWithNoCase(s, "CREATE INDEX"); };
    const std::vector<std::string> indexes = runScript(
        db, readResource(QStringLiteral(":/bench/schema.sql")), [](const std::string&) { return true; }, isIndex);
    // The settings, faculty and direction rows of the demo; students, disciplines and the
    // curriculum are made here instead.
    runScript(
        db, readResource(QStringLiteral(":/bench/demo.sql")),
        [](const std::string& s) {
            // Statements of the demo script that match none of these prefixes are compiled but not
            // run.
            return startsWithNoCase(s, "INSERT INTO Options") || startsWithNoCase(s, "INSERT INTO Taxon") ||
                   startsWithNoCase(s, "INSERT INTO Fac") || startsWithNoCase(s, "INSERT INTO Naprav");
        },
        [](const std::string&) { return false; });

    // `code` is the prefix of the group names; `fac` and `nap` are the numbers the rows carry.
    struct Direction {
        int fac, nap;
        const char* code;
    };
    const std::array<Direction, 3> directions{{{1, 1, "ПМ"}, {1, 2, "МО"}, {2, 3, "ЭК"}}};
    // One discipline per 200 tasks, rounded up: 2000 tasks give 10, 201 give 2 and 1 gives 1.
    const int numDisciplines = std::max(1, (opt.tasks + 199) / 200);

    {
        // Stores the same constant the runs below use, so setting and data agree.
        Insert scena(db, "Scena", {"yn", "KolTZ"});
        scena.add(1).add(kAnswersPerRun).run();
    }

    // Disciplines, curriculum, sections.
    {
        Insert disc(db, "Disc", {"NumDis", "NamDis", "WrkDir"});
        Insert sem(db, "SemDisc", {"NumFacult", "NumNaprav", "NumSem", "NamDis"});
        Insert razd(db, "Razd", {"NumDis", "NumRazd", "NamRazd", "EndDate", "Uch", "Pri", "MU", "Lit", "Diagn"});
        for (int d = 1; d <= numDisciplines; ++d) {
            const std::string name = "Дисциплина " + std::to_string(d);
            const std::string wrk = "/srv/tavix/content/d" + std::to_string(d) + "/";
            disc.add(d).add(name).add(wrk).run();
            // The semester falls between 1 and 8: discipline 1 of direction 1 is in 1 + 2 % 8 = 3.
            // The name, not the number, links this row to Disc.
            for (const auto& dr : directions)
                sem.add(dr.fac).add(dr.nap).add(1 + (d + dr.nap) % 8).add(name).run();
            for (int r = 0; r < kSectionsPerDiscipline; ++r) {
                const std::string nam = r == 0                            ? std::string("Входной тест")
                                        : r == kSectionsPerDiscipline - 1 ? std::string("Выходной тест")
                                                                          : "Раздел " + std::to_string(r);
                // End dates lie 30 days apart, from 2021-12-30 for section 0 to 2022-09-26 for
                // section 9.
                const std::string end = isoDate(120 + 30 * r);
                const std::string s = std::to_string(r);
                // Named variables rather than temporaries, because add() binds texts without a
                // copy and they must live until run().
                const std::string uch = "uch" + s + ".rtf", pri = "pri" + s + ".rtf", mu = "mu" + s + ".rtf",
                                  lit = "lit" + s + ".rtf";
                // The last value marks sections 1 and 2 as diagnostic. The runs below use the same
                // test for `diagnosis`; change both together.
                razd.add(d)
                    .add(r)
                    .add(nam)
                    .add(end)
                    .add(uch)
                    .add(pri)
                    .add(mu)
                    .add(lit)
                    .add(r == 1 || r == 2 ? 1 : 0)
                    .run();
            }
        }
    }

    // Students.
    struct StudentRow {
        int fac, nap, zach;
    };
    // The position in this vector is the student index packed into the summary keys, so the order
    // must not change once runs are made.
    std::vector<StudentRow> students;
    {
        static const char* surnames[] = {
            "Иванов",   "Петров",   "Смирнов", "Кузнецов", "Соколов", "Попов",  "Лебедев", "Козлов",  "Новиков",
            "Морозов",  "Волков",   "Фёдоров", "Михайлов", "Егоров",  "Павлов", "Семёнов", "Голубев", "Виноградов",
            "Богданов", "Воробьёв", "Сорокин", "Ильин",    "Никитин", "Зайцев", "Орлов",   "Андреев", "Макаров"};
        static const char* initials[] = {"А", "Б", "В", "Г", "Д", "Е", "И", "К",
                                         "Л", "М", "Н", "О", "П", "С", "Т", "Ю"};
        Insert st(db, "Student",
                  {"NumFacult", "NumNaprav", "NumZach", "Famil", "Grup", "mf", "KeE", "kei", "KeS", "KeN", "KeT", "KeF",
                   "KeJ", "KeP", "meh", "AzE", "AzN", "sps", "SpL"});
        std::array<int, 3> perDirection{};
        for (int i = 0; i < opt.students; ++i) {
            // Students go to the directions in turn, so their sizes differ by at most one, and `n`
            // counts from 1 within a direction.
            const int k = i % int(directions.size());
            const Direction& dr = directions[k];
            const int n = ++perDirection[k];
            // Up to 9999 students per direction the digit before the last four is the direction.
            // Beyond that the ranges overlap, but the fac and nap columns still tell the students
            // apart.
            const int zach = (2021 % 100 * 10 + dr.nap) * 10000 + n; // e.g. 2110042
            const bool female = chance(0.5);
            std::string famil = surnames[uniform(0, int(std::size(surnames)) - 1)];
            // All surnames in the list end in -ов, -ев, -ёв or -ин, so this one letter makes the
            // feminine form; another kind of surname would need its own rule.
            if (female)
                famil += "а";
            famil += std::string(" ") + initials[uniform(0, 15)] + "." + initials[uniform(0, 15)] + ".";
            // Groups of 25: n = 42 in direction 1 gives 200 + 10 + 41 / 25 = 211, so "ПМ-211". The
            // last digit wraps, so group numbers repeat after 250 students of a direction.
            const std::string grup = std::string(dr.code) + "-" + std::to_string(200 + dr.nap * 10 + (n - 1) / 25 % 10);
            st.add(dr.fac).add(dr.nap).add(zach).add(famil).add(grup).add(female ? "Ж" : "М");
            // About a third of the students have taken the psychological tests.
            const bool tested = chance(0.3);
            // Fills the twelve columns from KeE to sps; SpL follows separately in single
            // precision. Untested students get zeros, not NULL.
            for (int s = 0; s < 12; ++s)
                st.add(tested ? round2(real(0, 20)) : 0.0);
            st.add(tested ? single(round2(real(20, 70))) : 0.0);
            st.run();
            students.push_back({dr.fac, dr.nap, zach});
        }
    }

    // Tasks: an even share per discipline and section, numbered from 1.
    std::vector<Task> tasks;
    // Holds positions in `tasks`, not task numbers. Disciplines count from 1, so slot 0 stays
    // empty.
    std::vector<std::vector<int>> tasksOfDiscipline(numDisciplines + 1);
    {
        // Repeated entries are weights: type 1 is drawn three times in thirteen, type 2 twice.
        static const int types[] = {1, 1, 1, 2, 2, 3, 4, 5, 6, 7, 9, 11, 12};
        Insert ins(db, "Tasks",
                   {"NumTZ", "NumDis", "NumRazd", "Met", "TypZ", "Ques", "Qpic", "Eta1", "Eta2", "Eta3", "Eta4",
                    "Eta5",  "R1",     "R2",      "R3",  "R4",   "R5",   "Res",  "Vrem", "Lev",  "Pr1",  "Pr2",
                    "Pr3",   "Pr4",    "Pr5",     "Pr6", "Snd",  "Term", "N1",   "N2",   "N3",   "N4",   "KolV",
                    "Kre",   "Ktr",    "Kin",     "Kds", "S1",   "S2",   "S3",   "S4",   "S5",   "Cod1", "Cod2"});
        const int perDiscipline = std::max(1, opt.tasks / numDisciplines);
        for (int i = 0; i < opt.tasks; ++i) {
            Task t;
            t.num = i + 1;
            // The tasks left over by the division go to the last discipline: 401 tasks make 3
            // disciplines of 133, and the 2 that remain would otherwise land in a fourth.
            t.dis = std::min(numDisciplines, 1 + i / perDiscipline);
            // Multiplies before dividing, as integer division would otherwise give 0. With 200
            // tasks per discipline, positions 0 to 19 fall in section 0 and 180 to 199 in section
            // 9. With fewer than ten, some sections get no task.
            t.razd = (i % perDiscipline) * kSectionsPerDiscipline / perDiscipline;
            t.typ = types[uniform(0, int(std::size(types)) - 1)];
            t.lev = uniform(1, 5);
            t.used = i % 10 != 9;
            tasks.push_back(t);
            tasksOfDiscipline[t.dis].push_back(i);

            const int kind = answerKind(t.typ);
            const std::string ques = "Задание " + std::to_string(t.num) + ". Укажите верный ответ на вопрос раздела " +
                                     std::to_string(t.razd) + " о распределении случайной величины и её моментах.";
            const std::string qpic = chance(0.2) ? "q" + std::to_string(t.num) + ".png" : std::string();
            std::array<std::string, 5> eta;
            std::array<double, 5> r{};
            int options = 0;
            // Only choice and ordering tasks have options, 3 to 5 of them; the unused Eta stay
            // empty and their R stay 0.
            if (kind == 1 || kind == 2 || kind == 4) {
                options = uniform(3, 5);
                const int right = uniform(0, options - 1);
                for (int k = 0; k < options; ++k) {
                    eta[k] = (t.typ % 10 == 6 || t.typ % 10 == 7)
                                 ? "e" + std::to_string(t.num) + "_" + std::to_string(k + 1) + ".png"
                                 : "Вариант ответа " + std::to_string(k + 1);
                    // The key per option: its rank for ordering, a single 1 for single choice, and
                    // independent 0 or 1 for multiple choice.
                    r[k] = kind == 4 ? double(k + 1) : kind == 1 ? (k == right ? 1 : 0) : double(uniform(0, 1));
                }
            } else if (kind == 3) {
                eta[0] = "ответ" + std::to_string(t.num % 7);
                r[0] = 1;
            }
            ins.add(t.num).add(t.dis).add(t.razd).add(t.used ? 1 : 0).add(t.typ).add(ques).add(qpic);
            // The groups of add() from here on follow the column list above. The bound texts
            // belong to this pass of the loop and are still alive at run().
            for (int k = 0; k < 5; ++k)
                ins.add(eta[k]);
            for (int k = 0; k < 5; ++k)
                ins.add(r[k]);
            ins.add(kind == 5 ? round2(real(0, 100)) : 0.0);
            ins.add(uniform(6, 30) * 10).add(t.lev);
            std::array<double, 6> pr{};
            double sum = 0;
            for (double& p : pr)
                sum += (p = real(0, 1));
            // Dividing by the sum makes the six shares add up to 1, apart from the rounding to two
            // decimals.
            for (double p : pr)
                ins.add(round2(p / sum));
            const std::string snd = chance(0.05) ? "s" + std::to_string(t.num) + ".wav" : std::string();
            const std::string term =
                "Тема " + std::to_string(t.dis) + "." + std::to_string(t.razd) + "." + std::to_string(t.num % 5 + 1);
            ins.add(snd).add(term);
            for (int k = 0; k < 5; ++k)
                ins.add(0); // N1..N4, KolV
            for (int k = 0; k < 4; ++k)
                ins.add(round2(real(0, 1))); // Kre, Ktr, Kin, Kds
            for (int k = 0; k < 5; ++k)
                ins.add(0); // S1..S5
            ins.add(0.0).add(0.0);
            ins.run();
        }
    }
    std::printf("content: %d students, %zu tasks, %d disciplines (%.2f s)\n", int(students.size()), tasks.size(),
                numDisciplines, secondsSince(t0));
    // Shows the progress at once even when the output goes to a pipe or a file.
    std::fflush(stdout);

    // Test runs with their answers, in the order they were taken.
    struct SectionState {
        // Collected per student, discipline and section while the runs are written. Runs and
        // minutes add up; result and problem text are those of the latest run.
        int runs = 0;
        double minutes = 0;
        double res = 0;
        std::string probl;
    };
    // Per student and discipline: `mark` comes from the latest run of any section, `exitRes` from
    // the latest exit test, and stays 0 without one.
    struct DisciplineState {
        int runs = 0;
        double exitRes = 0;
        std::string mark;
    };
    std::unordered_map<long long, SectionState> sections;
    std::unordered_map<long long, DisciplineState> disciplines;
    // Keys in the order of first use. The summaries are written in this order, since the iteration
    // order of an unordered map isn't defined.
    std::vector<long long> sectionOrder, disciplineOrder;
    const auto tRuns = Clock::now();
    long long answers = 0;
    {
        Insert sta(db, "StaTst", {"NumFacult", "NumNaprav", "NumZach", "NumDis", "NumRazd", "NumPpRazd", "TR",  "WR",
                                  "TiminTst",  "Res",       "Mark",    "Datt",   "IndTr",   "Dp1",       "Dp2", "Dp3",
                                  "Dp4",       "Dp5",       "Dp6",     "Met",    "PD1",     "Ent"});
        Insert res(db, "ResTst", {"NumFacult", "NumNaprav", "NumZach", "NumDis", "NumRazd", "NumPpRazd", "NumPor",
                                  "NRezh",     "NumTZ",     "lvl",     "Prav",   "TypZ",    "Q1",        "Q2",
                                  "Q3",        "Q4",        "Q5",      "VvTxt",  "VvOtv",   "PD1",       "Ent"});
        static const char* ranks[] = {"1", "2", "3", "4", "5"};
        static const char* texts[] = {"ответ0", "ответ1", "ответ2", "Ответ3", "ответ 4", "ответ5", "ответ6", "не знаю"};
        std::vector<int> pool;
        for (int run = 0; run < opt.runs; ++run) {
            const int si = uniform(0, int(students.size()) - 1);
            const StudentRow& s = students[si];
            const int dis = uniform(1, numDisciplines);
            const int razd = uniform(0, kSectionsPerDiscipline - 1);
            // Packs three numbers into one key: student 3, discipline 7, section 2 give (3 * 1024
            // + 7) * 16 + 2 = 49266. Unpacking needs the section below 16 and the discipline below
            // 1024.
            const long long sectionKey = (static_cast<long long>(si) * 1024 + dis) * 16 + razd;
            auto [it, fresh] = sections.try_emplace(sectionKey);
            if (fresh)
                sectionOrder.push_back(sectionKey);
            SectionState& sec = it->second;
            // Counts from 1 for each combination of student, discipline and section. StaTst and
            // ResTst both store it, which ties the answers to their run.
            const int attempt = ++sec.runs;
            const bool diagnosis = razd == 1 || razd == 2;
            // Fixed per student, so repeated runs of one student resemble each other. The
            // multiplier spreads neighbours over the range from 0.35 to just under 0.95: index 1
            // gives 919 and thus about 0.90.
            const double ability = 0.35 + 0.6 * double((si * 7919) % 1000) / 1000.0;

            // 25 distinct tasks of the discipline (entry and exit tests draw from all of it).
            pool = tasksOfDiscipline[dis];
            const int n = std::min<int>(kAnswersPerRun, int(pool.size()));
            // A partial shuffle: position k is swapped with a random one from k onward, so earlier
            // picks can't return and the first n entries are distinct. `pool` is a copy, so the
            // discipline's list keeps its order.
            for (int k = 0; k < n; ++k)
                std::swap(pool[k], pool[k + uniform(0, int(pool.size()) - 1 - k)]);

            int right = 0, weight = 0;
            double pd = 0.5;
            std::string probl;
            struct Answer {
                int task;
                int prav;
                double pd, ent;
            };
            // The answers are kept until the run's own row is written, because that row needs
            // totals known only after the last answer.
            std::array<Answer, kAnswersPerRun> given{};
            for (int k = 0; k < n; ++k) {
                const Task& t = tasks[pool[k]];
                const int prav = chance(ability - 0.05 * (t.lev - 3)) ? 1 : 0;
                right += prav;
                weight += t.lev;
                // Stops adding once the text has 200 bytes; the last topic added may take it past
                // that length.
                if (!prav && probl.size() < 200)
                    probl += "Тема " + std::to_string(t.dis) + "." + std::to_string(t.razd) + "; ";
                // Starts at 0.5 and moves by 0.03 per answer. The limits keep both logarithms
                // below finite.
                pd = std::clamp(pd + (prav ? 0.03 : -0.03), 0.01, 0.99);
                // The binary entropy in bits: 1 at pd = 0.5, about 0.9974 after one right answer
                // (pd = 0.53), and falling toward either limit.
                const double ent = -(pd * std::log2(pd) + (1 - pd) * std::log2(1 - pd));
                given[k] = {pool[k], prav, round4(pd), round4(ent)};
            }
            // A percentage of the answers given: 18 of 25 right is 72.0, which gets the mark "4".
            const double result = round1(100.0 * right / std::max(1, n));
            const char* mark = result >= 85 ? "5" : result >= 70 ? "4" : result >= 50 ? "3" : "2";
            const double minutes = round2(real(5, 40));
            // Spreads the runs evenly over 1460 days, so dates never go backwards: run 50000 of
            // 100000 is day 730, 2023-09-01. Using double avoids an int overflow in the product.
            const int day = int(double(run) * 1460.0 / std::max(1, opt.runs));
            const std::string datt = isoDate(day);
            const std::string mk = mark;
            sta.add(s.fac).add(s.nap).add(s.zach).add(dis).add(razd).add(attempt).add(right).add(n - right);
            sta.add(minutes).add(single(result)).add(mk).add(datt).add(single(round3(double(weight) / std::max(1, n))));
            for (int k = 0; k < 5; ++k)
                sta.add(round2(real(0, 1)));
            sta.add(single(round2(real(0, 1))));
            sta.add(run < opt.runs * 9 / 10 ? 1 : 0); // the newest runs are not yet counted
            if (diagnosis) {
                const double ent = -(pd * std::log2(pd) + (1 - pd) * std::log2(1 - pd));
                sta.add(round4(pd)).add(single(round4(ent)));
            } else {
                // Outside the diagnostic sections the probability is NULL while the entropy is 0;
                // the answers below follow the same rule.
                sta.add(std::nullopt).add(0.0);
            }
            sta.run();

            for (int k = 0; k < n; ++k) {
                const Answer& a = given[k];
                const Task& t = tasks[a.task];
                const int kind = answerKind(t.typ);
                res.add(s.fac).add(s.nap).add(s.zach).add(dis).add(razd).add(attempt).add(k + 1).add(2);
                res.add(t.num).add(t.lev).add(a.prav).add(kind);
                for (int q = 0; q < 5; ++q) {
                    // The marks follow from `prav`, not from the task's stored key. Single choice
                    // marks the first option when right and the second when wrong; a right
                    // ordering is 1 2 3 4 5, a wrong one 2 1 3 4 5. Text and numeric tasks keep
                    // "0".
                    const char* mark1 = "0";
                    if (kind == 1)
                        mark1 = q == (a.prav ? 0 : 1) ? "1" : "0";
                    else if (kind == 2)
                        mark1 = uniform(0, 1) ? "1" : "0";
                    else if (kind == 4) // the rank given; a wrong order swaps the first two
                        mark1 = ranks[!a.prav && q < 2 ? 1 - q : q];
                    res.add(mark1);
                }
                res.add(kind == 3 ? texts[uniform(0, int(std::size(texts)) - 1)] : "");
                if (kind == 5)
                    res.add(round2(real(0, 100)));
                else
                    res.add(std::nullopt);
                // Here the values are those reached after this answer; the run's row holds the
                // ones after the last.
                if (diagnosis)
                    res.add(a.pd).add(single(a.ent));
                else
                    res.add(std::nullopt).add(0.0);
                res.run();
                ++answers;
            }

            sec.minutes += minutes;
            sec.res = result;
            sec.probl = probl;
            // The section key without its section part, that is sectionKey / 16.
            const long long disKey = static_cast<long long>(si) * 1024 + dis;
            auto [dit, dfresh] = disciplines.try_emplace(disKey);
            if (dfresh)
                disciplineOrder.push_back(disKey);
            ++dit->second.runs;
            dit->second.mark = mark;
            if (razd == kSectionsPerDiscipline - 1)
                dit->second.exitRes = result;

            if ((run + 1) % 20000 == 0) {
                std::printf("  %d runs, %lld answers (%.1f s)\n", run + 1, answers, secondsSince(tRuns));
                std::fflush(stdout);
            }
        }
    }

    // Per-student summaries consistent with the runs.
    {
        Insert raz(db, "StaRaz",
                   {"NumFacult", "NumNaprav", "NumDis", "NumZach", "NumRazd", "NumPpRazd", "KolUpRazd", "TiminRazd",
                    "Res", "Probl", "Met"});
        for (long long key : sectionOrder) {
            const SectionState& sec = sections[key];
            // Undoes the packing of the section key: 49266 gives section 2, discipline 7 and
            // student 3.
            const int razd = int(key % 16), dis = int(key / 16 % 1024), si = int(key / 16 / 1024);
            const StudentRow& s = students[si];
            raz.add(s.fac).add(s.nap).add(dis).add(s.zach).add(razd).add(sec.runs).add(0);
            raz.add(round2(sec.minutes + 10)).add(single(sec.res)).add(sec.probl).add(0).run();
        }
        Insert dis(
            db, "StaDis",
            {"NumFacult", "NumNaprav", "NumDis", "NumZach", "KolPpDis", "KolUpDis", "TiminDis", "Res", "Mark", "Met"});
        for (long long key : disciplineOrder) {
            const DisciplineState& d = disciplines[key];
            const StudentRow& s = students[key / 1024];
            dis.add(s.fac).add(s.nap).add(int(key % 1024)).add(s.zach).add(d.runs).add(0).add(0.0);
            dis.add(single(d.exitRes)).add(d.mark).add(0).run();
        }
    }
    std::printf("rows: %d runs, %lld answers, %zu section and %zu discipline summaries (%.1f s)\n", opt.runs, answers,
                sectionOrder.size(), disciplineOrder.size(), secondsSince(tRuns));
    std::fflush(stdout);

    const auto tIdx = Clock::now();
    // Building an index over finished tables sorts the rows once, instead of updating the index at
    // every insert.
    for (const std::string& sql : indexes)
        exec(db, sql);
    exec(db, "COMMIT");
    // The time includes the COMMIT, so it also covers writing the pages still held in the cache.
    std::printf("indexes: %zu (%.1f s)\n", indexes.size(), secondsSince(tIdx));
    // Closing succeeds only when all statements are finalized. On failure the connection stays
    // valid, so check() can still read its message.
    check(db, sqlite3_close(db), "close");

    tavix::Config config;
    // Only the file name is stored, without the directory; the check below uses the full path.
    config.storePath = QStringLiteral("BDR5.db");
    config.password = QString::fromStdString(password);
    QString error;
    if (!config.save(iniPath, &error))
        die(error.toStdString());

    // The store must open through the program's own engine.
    tavix::ConnectionSettings settings;
    settings.path = dbPath;
    settings.password = config.password;
    // Done after the generator's own connection is closed, so it reads what was really written,
    // with the same password that went into the settings file. The opened store itself isn't kept.
    if (!tavix::DataStore::open(settings, &error))
        die("the new store does not open: " + error.toStdString());

    std::printf("wrote %s (%.1f MB) and %s\n", qPrintable(dbPath), double(QFileInfo(dbPath).size()) / 1048576.0,
                qPrintable(iniPath));
    std::printf("elapsed: %.1f s\n", secondsSince(t0));
    return 0;
}

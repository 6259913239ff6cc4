#include "itemstats/itemanalysis.h"

#include "base/numbers.h"
#include "store/pgengine.h"
#include "store/walk.h"
#include "store/statements.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tavix::itemstats {

namespace {

const QString kStaTst = QStringLiteral("StaTst"), kResTst = QStringLiteral("ResTst"), kTasks = QStringLiteral("Tasks");
const QString kMet = QStringLiteral("Met"), kMark = QStringLiteral("Mark"), kNumZach = QStringLiteral("NumZach"),
              kNumDis = QStringLiteral("NumDis"), kNumRazd = QStringLiteral("NumRazd"),
              kNumPpRazd = QStringLiteral("NumPpRazd"), kNumTZ = QStringLiteral("NumTZ"),
              kPrav = QStringLiteral("Prav"), kTypZ = QStringLiteral("TypZ"), kKolV = QStringLiteral("KolV");
const std::array<QString, 6> kN = {
    QString(), QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N3"), QStringLiteral("N4"), QString()};
const std::array<QString, 6> kS = {
    QString(),           QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3"), QStringLiteral("S4"),
    QStringLiteral("S5")};
const std::array<QString, 6> kQ = {
    QString(),           QStringLiteral("Q1"), QStringLiteral("Q2"), QStringLiteral("Q3"), QStringLiteral("Q4"),
    QStringLiteral("Q5")};

bool isChoiceAnswer(const Value& typZ) { return sameValue(typZ, Value(1)) || sameValue(typZ, Value(2)); }

qint64 counterOf(const Recordset& rs, const QString& field)
{
    return qint64(std::llround(rs.field(field).numberOr(0)));
}

// Two rows are of one attempt (of one task) when each key field holds the same number in both.
struct Key {
    std::array<double, 4> part{};
    bool operator==(const Key& other) const = default;
};
struct KeyHash {
    size_t operator()(const Key& k) const
    {
        size_t h = 0;
        for (double d : k.part)
            h = h * 1000003u ^ std::hash<double>()(d);
        return h;
    }
};

// The number a key field holds; none for no value or a text that is no number (such a field
// matches nothing, as a null never does).
std::optional<double> keyNumber(const Value& v)
{
    if (v.isNull())
        return std::nullopt;
    const auto n = v.toNumber();
    if (!n || !std::isfinite(*n))
        return std::nullopt;
    return *n + 0.0; // -0 and 0 are one key
}

std::optional<Key> keyOf(const Recordset& rs, std::initializer_list<const QString*> fields)
{
    Key k;
    int i = 0;
    for (const QString* f : fields) {
        const auto n = keyNumber(rs.field(*f));
        if (!n)
            return std::nullopt;
        k.part[i++] = *n;
    }
    return k;
}

std::optional<Key> attemptKey(const Recordset& rs) { return keyOf(rs, {&kNumZach, &kNumDis, &kNumRazd, &kNumPpRazd}); }

// Uncounted attempts of one key: how many passed and how many failed.
struct Outcomes {
    qint64 passed = 0, failed = 0;
};

} // namespace

bool attemptFailed(const Value& mark)
{
    const QString m = mark.toText().trimmed();
    return m == u"2" || m == u"-" || m == u"=";
}

double itemRatio(double numerator, double divisor)
{
    if (divisor == 0)
        return 0;
    return RoundHalfEven(numerator / divisor, 2);
}

ItemRatios itemRatios(const ItemCounters& c)
{
    const double n1 = double(c.N[1]), n2 = double(c.N[2]), n3 = double(c.N[3]), n4 = double(c.N[4]);
    const double kolV = double(c.KolV);
    return {itemRatio(n1 + n3, kolV), itemRatio(n2, n2 + n4), itemRatio(n3, n1 + n3), itemRatio(n1 + n4, kolV)};
}

void countAnswer(ItemCounters& c, const Value& prav, const Value& typZ, const std::array<Value, 6>& q, bool failed,
                 qint64 times)
{
    if (times == 0)
        return;
    c.KolV += times;
    const bool right = sameValue(prav, Value(1));
    if (right || sameValue(prav, Value(0)))
        c.N[right ? (failed ? 3 : 1) : (failed ? 4 : 2)] += times;
    if (!isChoiceAnswer(typZ))
        return;
    for (int j = 1; j <= 5; ++j) {
        const auto mark = q[j].toNumber();
        if (!q[j].isNull() && mark && *mark != 0)
            c.S[j] += times;
    }
}

ItemCounters readCounters(const Recordset& tasks)
{
    ItemCounters c;
    c.KolV = counterOf(tasks, kKolV);
    for (int i = 1; i <= 4; ++i)
        c.N[i] = counterOf(tasks, kN[i]);
    for (int j = 1; j <= 5; ++j)
        c.S[j] = counterOf(tasks, kS[j]);
    return c;
}

namespace {

using Attempts = std::unordered_map<Key, Outcomes, KeyHash>;
using Sums = std::unordered_map<Key, ItemCounters, KeyHash>; // by NumDis and NumTZ

// The attempts to count, by key, in the order of their first StaTst row.
struct Gathered {
    Attempts byKey;
    std::vector<Key> order;
};

bool markCounted(Recordset& rs, QString* why)
{
    if (rs.setField(kMet, Value(1)) && rs.update())
        return true;
    *why = kStaTst + QStringLiteral(": ") + rs.lastError();
    rs.cancelUpdate();
    return false;
}

// StaTst: at most `limit` of the attempts to count (Met 0), found through the index on Met, by
// key, the first first; they are marked counted. With `first`, also the number of all runs, of
// the attempts to count (`toCount`), and the rows whose Met is neither 0 nor 1, marked counted.
// Rows counted before are not read.
bool gatherAttempts(const ConnectionPtr& connection, bool first, qint64 limit, AnalysisResult& r, qint64* toCount,
                    Gathered* attempts, QString* why)
{
    if (first) {
        auto count = Recordset::open(connection, sql::testRunCount(), why);
        if (!count) {
            *why = kStaTst + QStringLiteral(": ") + *why;
            return false;
        }
        r.attempts = count->eof() ? 0 : qint64(count->field(QStringLiteral("Runs")).numberOr(0));
        auto uncountedCount = Recordset::open(connection, sql::uncountedRunCount(), why);
        if (!uncountedCount) {
            *why = kStaTst + QStringLiteral(": ") + *why;
            return false;
        }
        *toCount = uncountedCount->eof() ? 0 : qint64(uncountedCount->field(QStringLiteral("Runs")).numberOr(0));
    }
    auto uncounted = Recordset::open(connection, sql::uncountedRuns(), why);
    if (!uncounted) {
        *why = kStaTst + QStringLiteral(": ") + *why;
        return false;
    }
    const auto moved = [&](bool ok) {
        if (!ok)
            *why = kStaTst + QStringLiteral(": ") + uncounted->lastError();
        return ok;
    };
    // Marking a row takes it out of the statement's rows; the walk goes on with the next.
    if (!moved(uncounted->moveFirst()))
        return false;
    for (qint64 taken = 0; taken < limit && !uncounted->eof();) {
        if (sameValue(uncounted->field(kMet), Value(0))) {
            ++r.counted;
            ++taken;
            if (const auto key = attemptKey(*uncounted)) {
                auto [it, added] = attempts->byKey.try_emplace(*key);
                if (added)
                    attempts->order.push_back(*key);
                ++(attemptFailed(uncounted->field(kMark)) ? it->second.failed : it->second.passed);
            }
            if (!markCounted(*uncounted, why))
                return false;
        }
        if (!moved(uncounted->moveNext()))
            return false;
    }
    if (!first)
        return true;
    for (const QString& statement : sql::oddlyMarkedRuns()) {
        auto odd = Recordset::open(connection, statement, why);
        if (!odd) {
            *why = kStaTst + QStringLiteral(": ") + *why;
            return false;
        }
        if (!walkRows(*odd, kStaTst, why,
                      [&] { return sameValue(odd->field(kMet), Value(1)) || markCounted(*odd, why); }))
            return false;
    }
    return true;
}

// ResTst: the answers of each attempt to count, through the index on the run's key, each adding
// to its task's sums once for each attempt of its key.
bool foldAnswers(const ConnectionPtr& connection, const Progress& progress, const Gathered& attempts, AnalysisResult& r,
                 Sums* sums, qint64& done, QString* why)
{
    std::unique_ptr<Recordset> resTst;
    std::array<Value, 6> q;
    for (const Key& key : attempts.order) {
        const QVector<Value> run{Value(key.part[0]), Value(key.part[1]), Value(key.part[2]), Value(key.part[3])};
        if (!resTst) {
            resTst = Recordset::open(connection, sql::runAnswers(), run, why);
            if (!resTst) {
                *why = kResTst + QStringLiteral(": ") + *why;
                return false;
            }
        } else if (!resTst->requery(run)) {
            *why = kResTst + QStringLiteral(": ") + resTst->lastError();
            return false;
        }
        const Outcomes& o = attempts.byKey.at(key);
        const int numTZAt = resTst->fieldIndex(kNumTZ), pravAt = resTst->fieldIndex(kPrav),
                  typZAt = resTst->fieldIndex(kTypZ);
        std::array<int, 6> qAt{};
        for (int j = 1; j <= 5; ++j)
            qAt[size_t(j)] = resTst->fieldIndex(kQ[size_t(j)]);
        const bool ok = walkRows(*resTst, kResTst, why, [&] {
            r.answers += o.passed + o.failed;
            const auto numTZ = keyNumber(resTst->field(numTZAt));
            if (!numTZ)
                return true;
            const Value prav = resTst->field(pravAt);
            const Value typZ = resTst->field(typZAt);
            if (isChoiceAnswer(typZ))
                for (int j = 1; j <= 5; ++j)
                    q[size_t(j)] = resTst->field(qAt[size_t(j)]);
            ItemCounters& c = (*sums)[Key{{key.part[1], *numTZ, 0, 0}}];
            countAnswer(c, prav, typZ, q, false, o.passed);
            countAnswer(c, prav, typZ, q, true, o.failed);
            return true;
        });
        if (!ok)
            return false;
        done = std::min(done + o.passed + o.failed, r.attempts);
        if (progress)
            progress(done, r.attempts);
    }
    return true;
}

// Tasks: every row of a task that received answers (a task may stand in more than one row) gets
// the counters that grew and the four ratios.
bool writeTasks(const ConnectionPtr& connection, const Sums& sums, AnalysisResult& r, QString* why)
{
    auto tasks = Recordset::open(connection, sql::allTasks(), why);
    if (!tasks) {
        *why = kTasks + QStringLiteral(": ") + *why;
        return false;
    }
    return walkRows(*tasks, kTasks, why, [&] {
        const auto key = keyOf(*tasks, {&kNumDis, &kNumTZ});
        if (!key)
            return true;
        const auto found = sums.find(*key);
        if (found == sums.end())
            return true;
        const ItemCounters& add = found->second;
        ItemCounters c = readCounters(*tasks);
        bool ok = tasks->setField(kKolV, Value(c.KolV += add.KolV));
        // A counter that received nothing keeps its value, even none.
        for (int i = 1; i <= 4; ++i)
            if (add.N[i] != 0)
                ok = ok && tasks->setField(kN[i], Value(c.N[i] += add.N[i]));
        for (int j = 1; j <= 5; ++j)
            if (add.S[j] != 0)
                ok = ok && tasks->setField(kS[j], Value(c.S[j] += add.S[j]));
        const ItemRatios k = itemRatios(c);
        ok = ok && tasks->setField(QStringLiteral("Kre"), Value(k.Kre)) &&
             tasks->setField(QStringLiteral("Ktr"), Value(k.Ktr)) &&
             tasks->setField(QStringLiteral("Kin"), Value(k.Kin)) &&
             tasks->setField(QStringLiteral("Kds"), Value(k.Kds)) && tasks->update();
        if (!ok) {
            *why = kTasks + QStringLiteral(": ") + tasks->lastError();
            tasks->cancelUpdate();
            return false;
        }
        ++r.tasksChanged;
        return true;
    });
}

// On a server store the attempts are marked and their answers summed by the server in one
// statement, which returns one row for each group of answers alike (the same discipline, task,
// verdict, kind, marks of a choice and attempt's mark) with how many there are; the groups are
// folded in here by the same rules as the rows one by one. The server marks exactly the rows it
// sums, so a run stored meanwhile is left for the next analysis.
const char* const kServerAttempts = R"(
WITH marked AS (UPDATE statst SET met = 1 WHERE met = 0
                RETURNING numzach, numdis, numrazd, numpprazd, mark),
groups AS (SELECT m.numdis, r.numtz, r.prav, r.typz,
                  CASE WHEN r.typz IN (1, 2) THEN r.q1 END AS q1, CASE WHEN r.typz IN (1, 2) THEN r.q2 END AS q2,
                  CASE WHEN r.typz IN (1, 2) THEN r.q3 END AS q3, CASE WHEN r.typz IN (1, 2) THEN r.q4 END AS q4,
                  CASE WHEN r.typz IN (1, 2) THEN r.q5 END AS q5, m.mark, count(*) AS times
           FROM marked m JOIN restst r ON r.numzach = m.numzach AND r.numdis = m.numdis AND r.numrazd = m.numrazd
                AND r.numpprazd = m.numpprazd
           GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10)
SELECT (SELECT count(*) FROM marked) AS counted, g.* FROM (SELECT 1) AS one LEFT JOIN groups g ON true)";
const char* const kServerOddlyMarked =
    "UPDATE statst SET met = 1 WHERE met IS NULL OR met < 0 OR (met > 0 AND met < 1) OR met > 1";

bool gatherOnServer(const ConnectionPtr& connection, const Progress& progress, AnalysisResult& r, Sums* sums,
                    QString* why)
{
    auto count = Recordset::open(connection, sql::testRunCount(), why);
    if (!count) {
        *why = kStaTst + QStringLiteral(": ") + *why;
        return false;
    }
    r.attempts = count->eof() ? 0 : qint64(count->field(QStringLiteral("Runs")).numberOr(0));
    count.reset();
    if (progress && r.attempts > 0)
        progress(0, r.attempts);
    QVector<QVector<Value>> rows;
    // The server cannot know how many attempts the statement marks: it would sort every answer
    // to group them. Grouping by hashing in memory is the fast way, for this transaction only.
    if (!postgresCall(*connection,
                      QStringLiteral("SELECT set_config('work_mem', '64MB', true), set_config('enable_sort', 'off', true)"),
                      {}, nullptr, why) ||
        !postgresCall(*connection, QString::fromLatin1(kServerAttempts), {}, &rows, why) ||
        !postgresCall(*connection, QString::fromLatin1(kServerOddlyMarked), {}, nullptr, why)) {
        *why = kStaTst + QStringLiteral(": ") + *why;
        return false;
    }
    std::array<Value, 6> q;
    for (const QVector<Value>& g : std::as_const(rows)) {
        if (g.size() != 12)
            return failWith(why, kStaTst + QStringLiteral(": сервер вернул не те столбцы"));
        r.counted = qint64(g[0].numberOr(0));
        const qint64 times = qint64(g[11].numberOr(0));
        if (times == 0)
            continue; // no answers at all
        r.answers += times;
        const auto numDis = keyNumber(g[1]), numTZ = keyNumber(g[2]);
        if (!numDis || !numTZ)
            continue;
        for (int j = 1; j <= 5; ++j)
            q[size_t(j)] = g[4 + j];
        countAnswer((*sums)[Key{{*numDis, *numTZ, 0, 0}}], g[3], g[4], q, attemptFailed(g[10]), times);
    }
    return true;
}

// An array of the server's text form of numbers (null for none).
QByteArray numberArray(const std::vector<Value>& values)
{
    QByteArray out = "{";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += ',';
        const auto n = values[i].toNumber();
        out += values[i].isNull() || !n ? QByteArray("NULL") : QByteArray::number(*n, 'g', 17);
    }
    return out + '}';
}

// Tasks on the server: the rows read in one statement and the counters that grew and the four
// ratios of every row that received answers written in one more, by the same rules as writeTasks.
bool writeTasksOnServer(const ConnectionPtr& connection, const Sums& sums, AnalysisResult& r, QString* why)
{
    QVector<QVector<Value>> rows;
    if (!postgresCall(*connection,
                      QStringLiteral("SELECT _rowkey, numdis, numtz, kolv, n1, n2, n3, n4, s1, s2, s3, s4, s5 FROM tasks "
                                     "ORDER BY _rowkey"),
                      {}, &rows, why)) {
        *why = kTasks + QStringLiteral(": ") + *why;
        return false;
    }
    // By column: the row key, KolV, N1..N4, S1..S5, Kre, Ktr, Kin, Kds.
    std::array<std::vector<Value>, 15> columns;
    for (const QVector<Value>& row : std::as_const(rows)) {
        if (row.size() != 13)
            return failWith(why, kTasks + QStringLiteral(": сервер вернул не те столбцы"));
        const auto numDis = keyNumber(row[1]), numTZ = keyNumber(row[2]);
        if (!numDis || !numTZ)
            continue;
        const auto found = sums.find(Key{{*numDis, *numTZ, 0, 0}});
        if (found == sums.end())
            continue;
        const ItemCounters& add = found->second;
        const auto counter = [&](int column) { return qint64(std::llround(row[column].numberOr(0))); };
        ItemCounters c;
        c.KolV = counter(3) + add.KolV;
        columns[0].push_back(row[0]);
        columns[1].push_back(Value(double(c.KolV)));
        // A counter that received nothing keeps its value, even none.
        for (int i = 1; i <= 4; ++i) {
            c.N[i] = counter(3 + i) + add.N[i];
            columns[size_t(1 + i)].push_back(add.N[i] != 0 ? Value(double(c.N[i])) : row[3 + i]);
        }
        for (int j = 1; j <= 5; ++j) {
            c.S[j] = counter(7 + j) + add.S[j];
            columns[size_t(5 + j)].push_back(add.S[j] != 0 ? Value(double(c.S[j])) : row[7 + j]);
        }
        const ItemRatios k = itemRatios(c);
        columns[11].push_back(Value(k.Kre));
        columns[12].push_back(Value(k.Ktr));
        columns[13].push_back(Value(k.Kin));
        columns[14].push_back(Value(k.Kds));
    }
    if (columns[0].empty())
        return true;
    QVector<QByteArray> params;
    for (const auto& column : columns)
        params << numberArray(column);
    if (!postgresCall(*connection,
                      QStringLiteral(
                          "UPDATE tasks AS t SET kolv = v.kolv, n1 = v.n1, n2 = v.n2, n3 = v.n3, n4 = v.n4, s1 = v.s1, "
                          "s2 = v.s2, s3 = v.s3, s4 = v.s4, s5 = v.s5, kre = v.kre, ktr = v.ktr, kin = v.kin, kds = v.kds "
                          "FROM unnest($1::bigint[], $2::float8[], $3::float8[], $4::float8[], $5::float8[], "
                          "$6::float8[], $7::float8[], $8::float8[], $9::float8[], $10::float8[], $11::float8[], "
                          "$12::float8[], $13::float8[], $14::float8[], $15::float8[]) AS v(k, kolv, n1, n2, n3, n4, s1, "
                          "s2, s3, s4, s5, kre, ktr, kin, kds) WHERE t._rowkey = v.k"),
                      params, nullptr, why)) {
        *why = kTasks + QStringLiteral(": ") + *why;
        return false;
    }
    r.tasksChanged = qint64(columns[0].size());
    return true;
}

} // namespace

bool RunItemAnalysis(ConnectionPtr connection, const Progress& progress, AnalysisResult* result, QString* error,
                     qint64 sliceAttempts)
{
    AnalysisResult r;
    QString why;
    // Two analyses at once wait for each other; storing seats go on (a run's rows come at its commit).
    if (connection && postgresEngine(*connection)) {
        Transaction transaction(connection);
        Sums sums;
        const bool ok = transaction.begin(WriteScope::itemStatistics(), &why) &&
                        gatherOnServer(connection, progress, r, &sums, &why) &&
                        (sums.empty() || writeTasksOnServer(connection, sums, r, &why)) && transaction.commit(&why);
        if (!ok)
            return failWith(error, why);
        if (progress && r.attempts > 0)
            progress(r.attempts, r.attempts);
        if (result)
            *result = r;
        return true;
    }
    qint64 toCount = 0, done = 0;
    const qint64 slice = std::max<qint64>(1, sliceAttempts);
    // Each slice is a transaction of its own: its attempts are marked counted in the same commit
    // that adds their answers, so a failure or another analysis at the same time never counts an
    // attempt twice, and the seats storing meanwhile wait for one slice at most.
    for (bool first = true;; first = false) {
        Gathered attempts;
        Sums sums;
        const qint64 before = r.counted;
        const qint64 limit = first ? slice : std::min(slice, toCount - before);
        Transaction transaction(connection);
        if (!transaction.begin(WriteScope::itemStatistics(), &why) || !gatherAttempts(connection, first, limit, r, &toCount, &attempts, &why))
            return failWith(error, why); // the slice rolls back as it goes out of scope
        if (first && progress && r.attempts > 0) {
            progress(0, r.attempts);
            // The rows counted before are gone through at once.
            if ((done = std::max<qint64>(0, r.attempts - toCount)) > 0)
                progress(done, r.attempts);
        }
        const bool ok = (attempts.order.empty() || foldAnswers(connection, progress, attempts, r, &sums, done, &why)) &&
                        (sums.empty() || writeTasks(connection, sums, r, &why)) && transaction.commit(&why);
        if (!ok)
            return failWith(error, why);
        // Done when all are counted, or when fewer were left than asked for: another analysis
        // counted them meanwhile.
        if (r.counted >= toCount || r.counted - before < limit)
            break;
    }
    if (progress && r.attempts > 0)
        progress(r.attempts, r.attempts);
    if (result)
        *result = r;
    return true;
}

} // namespace tavix::itemstats

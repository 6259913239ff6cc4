/*
 * Keeps a running test in the TstJournal table, so that an interrupted run can be continued, and
 * settles which program may continue it. A run is one Draw row, holding the assembly, the owner
 * and the heartbeat, followed by rows for tasks shown and answered. find folds those rows into a
 * JournalState, from which layoutFor and replayAnswers rebuild the screen order and the tally.
 * start or resume has to take ownership first; after that shown, progress and answered renew the
 * heartbeat in the same transaction as their own change. While the journal holds no connection,
 * these three do nothing and report success.
 */
#include "testing/journal.h"

#include "base/sectionname.h"
#include "store/recordset.h"
#include "store/statements.h"
#include "store/walk.h"
#include "testing/extratime.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRandomGenerator>
#include <QSysInfo>

#include <cerrno>
#include <signal.h>

namespace tavix::testing {

namespace {

const QString kJournal = QStringLiteral("TstJournal");

// A date is wrapped in an object with one "date" member, because JSON has no date type and a bare
// string would come back from fromJson as text.
QJsonValue toJson(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Null: return QJsonValue::Null;
    case Value::Kind::Number: return *v.toNumber();
    case Value::Kind::Text: return v.toText();
    case Value::Kind::Date: return QJsonObject{{QStringLiteral("date"), v.toDate().toString(Qt::ISODate)}};
    }
    return QJsonValue::Null;
}

// The inverse of toJson, told apart by JSON type alone. Null, a boolean, an array or a missing
// element gives a null Value.
Value fromJson(const QJsonValue& j)
{
    if (j.isDouble())
        return Value(j.toDouble());
    if (j.isString())
        return Value(j.toString());
    if (j.isObject())
        return Value(QDate::fromString(j.toObject().value(QStringLiteral("date")).toString(), Qt::ISODate));
    return Value();
}

QString compact(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

bool parseObject(const QString& text, QJsonObject* out)
{
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(text.toUtf8(), &e);
    if (e.error != QJsonParseError::NoError || !d.isObject())
        return false;
    *out = d.object();
    return true;
}

// The condition leaves out numFacult and numNaprav, although write stores both: student,
// discipline, section and mode alone identify a run. It must stay at the end of the statement,
// since drawRow and progress extend it with further "and" terms.
QString where(const RunKey& k)
{
    return QStringLiteral(" Where NumZach = ") + sql::numberPiece(k.numZach) + QStringLiteral(" and NumDis = ") +
           sql::numberPiece(k.numDis) + QStringLiteral(" and NumRazd = ") + sql::numberPiece(k.numRazd) +
           QStringLiteral(" and NRezh = ") + sql::numberPiece(k.mode);
}

QString journalRows(const RunKey& k) { return QStringLiteral("Select * from TstJournal") + where(k); }

int intOf(const Value& v, int fallback) { return v.isNull() ? fallback : int(v.numberOr(fallback)); }

// The literal 0 has to agree with int(JournalKind::Draw), which is what write puts into Kind.
QString drawRow(const RunKey& k) { return journalRows(k) + QStringLiteral(" and Kind = 0"); }

// The owner and the beat of the run's draw; `found` false when the key has no run.
bool readOwner(const ConnectionPtr& connection, const RunKey& key, QString* owner, qint64* beat, bool* found,
               QString* error)
{
    QString why;
    auto rs = Recordset::open(connection, drawRow(key), &why);
    if (!rs)
        return failWith(error, kJournal + QStringLiteral(": ") + why);
    *found = !rs->eof();
    *owner = *found ? rs->field(QStringLiteral("Owner")).toText() : QString();
    *beat = *found ? qint64(rs->field(QStringLiteral("Beat")).numberOr(0)) : 0;
    // The field reads above return values without a status, so a failure in them is looked for
    // here, once, before the caller acts on the owner.
    if (!rs->lastError().isEmpty())
        return failWith(error, kJournal + QStringLiteral(": ") + rs->lastError());
    return true;
}

// Sets the owner and the beat of the run's draw.
bool writeOwner(const ConnectionPtr& connection, const RunKey& key, const QString& owner, qint64 beat, QString* error)
{
    QString why;
    auto rs = Recordset::open(connection, drawRow(key), &why);
    if (!rs)
        return failWith(error, kJournal + QStringLiteral(": ") + why);
    // An update needs an existing Draw row. start therefore writes that row first and calls this
    // second, inside one transaction.
    if (rs->eof())
        return failWith(error, kJournal + QStringLiteral(": нет записи о составе теста"));
    if (!rs->setField(QStringLiteral("Owner"), Value(owner)) ||
        !rs->setField(QStringLiteral("Beat"), Value(double(beat))) || !rs->update())
        return failWith(error, kJournal + QStringLiteral(": ") + rs->lastError());
    return true;
}

const QString kRunGone = QStringLiteral("Журнал этого теста удалён другой программой: там тест сохранён или начат "
                                        "заново. Здесь он остановлен, его результат здесь не сохраняется.");

} // namespace

QString thisSeat()
{
    // Computed once, so the seat stays the same for the life of the process. The form is
    // computer/process id/random number in base 36, such as lab7/4312/k3x9; the random part keeps
    // a later process with the same id from passing for this one.
    static const QString seat = QSysInfo::machineHostName() + QLatin1Char('/') +
                                QString::number(QCoreApplication::applicationPid()) + QLatin1Char('/') +
                                QString::number(QRandomGenerator::system()->generate64(), 36);
    return seat;
}

QString seatComputer(const QString& seat) { return seat.section(QLatin1Char('/'), 0, 0); }

bool ownerGone(const QString& owner)
{
    if (seatComputer(owner) != seatComputer(thisSeat()))
        return false; // another computer's programs are known by their heartbeat only
    // Signal 0 delivers nothing and only asks whether the process exists. ESRCH alone means it is
    // gone; a refusal for lack of permission still proves a live process. The pid > 0 test matters
    // because kill takes zero and negative numbers as process groups. If the id has been reused,
    // the answer is false and the heartbeat decides.
    bool numeric = false;
    const qint64 pid = owner.section(QLatin1Char('/'), 1, 1).toLongLong(&numeric);
    return numeric && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Four conditions must hold together: there is an owner, it is another seat, its beat is younger
// than kRunStaleSeconds, and its process is not known to be gone. A beat ahead of this computer's
// clock gives a negative age and so counts as live.
bool liveElsewhere(const JournalState& state, const QString& seat, qint64 now)
{
    return !state.owner.isEmpty() && state.owner != seat && now - state.beat < kRunStaleSeconds &&
           !ownerGone(state.owner);
}

// Time spent away is charged to the student. With 600 seconds left, a beat at 1000 and now at
// 1090, 510 remain; at 1700 the result is 0, not a negative number. A negative stored value means
// no remaining time is known and comes back as -1.
int remainingOnResume(const JournalState& state, qint64 now)
{
    if (state.remainingSeconds < 0)
        return -1;
    if (state.beat <= 0)
        return state.remainingSeconds; // a journal from before heartbeats: its time is not known
    // A clock that went backwards counts as no absence, so resuming can never add time.
    const qint64 away = qMax<qint64>(0, now - state.beat);
    return int(qMax<qint64>(0, state.remainingSeconds - away));
}

QString liveElsewhereText(const QString& otherSeat)
{
    const QString computer = seatComputer(otherSeat);
    return QStringLiteral("Этот тест уже выполняется на другом компьютере%1. Продолжить его здесь можно будет, "
                          "только когда там программа будет закрыта или прервана, — не раньше чем через %2 "
                          "секунд после этого.")
        .arg(computer.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(computer))
        .arg(kRunStaleSeconds);
}

// Seconds since the epoch do not depend on the time zone, so beats written by different computers
// can be compared.
qint64 wallClockNow() { return QDateTime::currentSecsSinceEpoch(); }

// The entry test is keyed as section 0, the same number StoreResults gives it, whatever NumRazd
// the session holds.
RunKey runKeyOf(const SessionContext& s)
{
    return {s.NumFacult, s.NumNaprav, s.NumZach, s.NumDis, isEntryTest(s.NamRazd.toText()) ? Value(0) : s.NumRazd,
            s.NumRezh};
}

// The first position without an answer, not the number of answers plus one: with five tasks and
// answers to 1, 2 and 4 it is 3. When all five are answered it is 6, that is kolTZ + 1, which
// callers can read as finished. Repeated answers to one position count once.
int JournalState::nextPosition() const
{
    QVector<bool> done(assembly.kolTZ + 2, false);
    for (const JournalAnswer& a : answers)
        if (a.position >= 1 && a.position <= assembly.kolTZ)
            done[a.position] = true;
    int p = 1;
    while (p <= assembly.kolTZ && done[p])
        ++p;
    return p;
}

// ---------------------------------------------------------------- text forms

QString encodeAssembly(const Assembly& a)
{
    // Task numbers are stored as JSON numbers, which are doubles, and decodeAssembly casts them
    // back; whole numbers survive this exactly up to 2^53.
    QJsonArray order, n;
    for (qint64 t : a.taskOrder)
        order.append(double(t));
    for (const auto& row : a.n) {
        QJsonArray r;
        for (const Value& v : row)
            r.append(toJson(v));
        n.append(r);
    }
    return compact({{QStringLiteral("scenario"), a.scenarioIndex},
                    {QStringLiteral("kolTZ"), a.kolTZ},
                    {QStringLiteral("order"), order},
                    {QStringLiteral("n"), n}});
}

// The result is built in a local and copied out at the end, so a refused text leaves *a untouched.
// A missing task count reads as -1 and is refused; a missing scenario also reads as -1 but is
// accepted.
bool decodeAssembly(const QString& text, Assembly* a)
{
    QJsonObject o;
    if (!parseObject(text, &o))
        return false;
    Assembly r;
    r.scenarioIndex = o.value(QStringLiteral("scenario")).toInt(-1);
    r.kolTZ = o.value(QStringLiteral("kolTZ")).toInt(-1);
    const QJsonArray order = o.value(QStringLiteral("order")).toArray();
    const QJsonArray n = o.value(QStringLiteral("n")).toArray();
    // find sizes its orders by kolTZ, and replayAnswers indexes taskOrder by position, so the
    // count must be in range and equal to the length of the order.
    if (r.kolTZ < 0 || r.kolTZ > 50 || order.size() != r.kolTZ)
        return false;
    for (const QJsonValue& t : order) {
        if (!t.isDouble())
            return false;
        r.taskOrder << qint64(t.toDouble());
    }
    for (const QJsonValue& row : n) {
        const QJsonArray values = row.toArray();
        std::array<Value, 5> out;
        for (int i = 0; i < 5 && i < values.size(); ++i)
            out[i] = fromJson(values[i]);
        r.n << out;
    }
    *a = r;
    return true;
}

// Five is indexed from 1 while the JSON array starts at 0, so element 0 is not stored and
// decodeOrder shifts the indexes back.
QString encodeOrder(const Five<int>& d)
{
    QJsonArray a;
    for (int i = 1; i <= 5; ++i)
        a.append(d[i]);
    return compact({{QStringLiteral("order"), a}});
}

// Checks only that there are five numbers. arrangeAnswersInOrder may still turn the order down,
// and layoutFor then arranges the answers anew.
bool decodeOrder(const QString& text, Five<int>* d)
{
    QJsonObject o;
    if (!parseObject(text, &o))
        return false;
    const QJsonArray a = o.value(QStringLiteral("order")).toArray();
    if (a.size() != 5)
        return false;
    Five<int> r{0, 1, 2, 3, 4, 5};
    for (int i = 1; i <= 5; ++i) {
        if (!a[i - 1].isDouble())
            return false;
        r[i] = a[i - 1].toInt();
    }
    *d = r;
    return true;
}

QString encodeAnswer(const AnswerState& s)
{
    QJsonArray option, checked, digit;
    for (int i = 1; i <= 5; ++i) {
        option.append(s.option[i]);
        checked.append(s.checked[i]);
        digit.append(s.digit[i]);
    }
    return compact({{QStringLiteral("option"), option},
                    {QStringLiteral("checked"), checked},
                    {QStringLiteral("digit"), digit},
                    {QStringLiteral("typed"), s.typed},
                    {QStringLiteral("result"), s.result}});
}

// The three arrays must have five elements each, but an element of the wrong type is read as false
// or as an empty string. In find, a false result here stops the whole read, whereas an unreadable
// display order is merely passed over.
bool decodeAnswer(const QString& text, AnswerState* out)
{
    QJsonObject o;
    if (!parseObject(text, &o))
        return false;
    const QJsonArray option = o.value(QStringLiteral("option")).toArray();
    const QJsonArray checked = o.value(QStringLiteral("checked")).toArray();
    const QJsonArray digit = o.value(QStringLiteral("digit")).toArray();
    if (option.size() != 5 || checked.size() != 5 || digit.size() != 5)
        return false;
    AnswerState s;
    for (int i = 1; i <= 5; ++i) {
        s.option[i] = option[i - 1].toBool();
        s.checked[i] = checked[i - 1].toBool();
        s.digit[i] = digit[i - 1].toString();
    }
    s.typed = o.value(QStringLiteral("typed")).toString();
    s.result = o.value(QStringLiteral("result")).toString();
    *out = s;
    return true;
}

// ---------------------------------------------------------------- the store

namespace {
// A store whose journal table is older than the run's owner: SQLite's "no such column: X",
// PostgreSQL's column "x" does not exist (SQLSTATE 42703), in English or in Russian.
bool isMissingColumn(const QString& reason)
{
    // PostgreSQL puts the column's name between "column" and "does not exist", so the two pieces
    // are searched for separately, and likewise in Russian.
    return reason.contains(QLatin1String("no such column"), Qt::CaseInsensitive) ||
           reason.contains(QLatin1String("42703")) ||
           (reason.contains(QLatin1String("column"), Qt::CaseInsensitive) &&
            reason.contains(QLatin1String("does not exist"), Qt::CaseInsensitive)) ||
           (reason.contains(QStringLiteral("столбец")) && reason.contains(QStringLiteral("не существует")));
}
} // namespace

// Callers must tell two kinds of false apart: with no message set, there is no connection or the
// store has no usable journal; with a message, the store itself failed.
bool RunJournal::available(ConnectionPtr connection, QString* error)
{
    if (!connection)
        return false;
    QString why;
    // Naming Owner and Beat makes a table without these columns fail here, before a run depends on
    // them. Whether any row matches does not matter.
    if (Recordset::open(connection, QStringLiteral("Select Owner, Beat from TstJournal Where NumZach = 0"), &why))
        return true;
    // An older store is told by what the engine says; any other refusal is a store that fails,
    // never a store without the journal.
    if (!isMissingTable(why) && !isMissingColumn(why))
        failWith(error, kJournal + QStringLiteral(": ") + why);
    return false;
}

// True with an empty *state means there is no run to continue; false means the journal could not
// be read. For example, a draw of three tasks, then Shown 1, Answered 1 at 40 seconds and Shown 2
// at 41 seconds with 300 left give two orders, one answer, testSeconds 41 and remainingSeconds
// 300.
bool RunJournal::find(ConnectionPtr connection, const RunKey& key, std::optional<JournalState>* state, QString* error)
{
    state->reset();
    QString why;
    auto rs = Recordset::open(connection, journalRows(key), &why);
    if (!rs)
        return failWith(error, kJournal + QStringLiteral(": ") + why);
    JournalState j;
    bool drawn = false;
    const bool ok = walkRows(*rs, kJournal, &why, [&] {
        const int kind = intOf(rs->field(QStringLiteral("Kind")), -1);
        const int position = intOf(rs->field(QStringLiteral("NumPor")), 0);
        const QString data = rs->field(QStringLiteral("Data")).toText();
        const int secs = intOf(rs->field(QStringLiteral("Secs")), 0);
        if (kind == int(JournalKind::Draw)) {
            // A second draw means a new run began: what came before it is not this run's.
            j = JournalState();
            if (!decodeAssembly(data, &j.assembly)) {
                why = QStringLiteral("запись о составе теста повреждена");
                return false;
            }
            // One empty slot per task; a slot stays empty until a Shown row with a readable order
            // fills it.
            j.orders.resize(j.assembly.kolTZ);
            j.testSeconds = secs;
            j.owner = rs->field(QStringLiteral("Owner")).toText();
            j.beat = qint64(rs->field(QStringLiteral("Beat")).numberOr(0));
            drawn = true;
            return true;
        }
        if (!drawn || position < 1 || position > j.assembly.kolTZ)
            return true; // a row without its run's draw cannot be placed
        if (kind == int(JournalKind::Shown)) {
            Five<int> order;
            if (decodeOrder(data, &order))
                j.orders[position - 1] = order;
            j.remainingSeconds = intOf(rs->field(QStringLiteral("Ost")), -1);
            // Secs is a running total for the whole test and progress raises it in place on a
            // Shown row, so the largest value seen is the latest.
            j.testSeconds = qMax(j.testSeconds, secs);
        } else if (kind == int(JournalKind::Answered)) {
            JournalAnswer a;
            a.position = position;
            if (!decodeAnswer(data, &a.state)) {
                why = QStringLiteral("запись об ответе на задание %1 повреждена").arg(position);
                return false;
            }
            a.verdict = intOf(rs->field(QStringLiteral("Prav")), 0);
            a.testSeconds = secs;
            j.answers << a;
            j.testSeconds = qMax(j.testSeconds, secs);
            // The remaining time belonged to the task just answered. It is unknown again until the
            // next Shown row.
            j.remainingSeconds = -1;
        }
        return true;
    });
    // The message may already begin with the table's name, and the prefix is added only when it
    // does not.
    if (!ok)
        return failWith(error, why.startsWith(kJournal) ? why : kJournal + QStringLiteral(": ") + why);
    if (drawn && j.assembly.kolTZ > 0)
        *state = j;
    return true;
}

// Opens no transaction of its own. Run as the last step of StoreResults, a false from here rolls
// back the stored results too, so a run that was continued or removed elsewhere is not stored from
// this program.
bool RunJournal::remove(ConnectionPtr connection, const RunKey& key, const QString& seat, QString* error)
{
    if (!connection)
        return failWith(error, QStringLiteral("Нет соединения с базой данных"));
    QString owner, why;
    qint64 beat = 0;
    bool found = false;
    if (!readOwner(connection, key, &owner, &beat, &found, error))
        return false;
    if (!found)
        return failWith(error, kRunGone);
    // A run begun before owners were kept has none: it is the one that journaled it.
    if (!owner.isEmpty() && owner != seat)
        return failWith(error, QStringLiteral("Этот тест продолжен на другом компьютере (%1). Здесь он остановлен, "
                                              "его результат здесь не сохраняется.")
                                   .arg(seatComputer(owner)));
    if (!connection->execute(QStringLiteral("Delete from TstJournal") + where(key), &why))
        return failWith(error, kJournal + QStringLiteral(": ") + why);
    return true;
}

// The common exit once the run is no longer this program's. Dropping the connection turns later
// writes into no-ops that report success, so m_lost and m_otherSeat are what remains to tell the
// loss. An empty seat stands for a run whose Draw row has gone.
bool RunJournal::refuse(const QString& otherSeat, QString* error)
{
    m_otherSeat = otherSeat;
    m_lost = true;
    m_connection.reset();
    return failWith(error, otherSeat.isEmpty() ? kRunGone : liveElsewhereText(otherSeat));
}

bool RunJournal::start(ConnectionPtr connection, const RunKey& key, const Assembly& assembly, QString* error)
{
    m_otherSeat.clear();
    m_lost = false;
    m_connection.reset();
    m_key = key;
    const qint64 now = m_clock();
    Transaction t(connection);
    QString why, owner;
    qint64 beat = 0;
    bool found = false;
    // The owner is read after begin, under the student's write lock. Of two programs starting the
    // same run, the second waits and then sees the first one's owner and fresh beat.
    if (!t.begin(WriteScope::student(key.numZach), &why) || !readOwner(connection, key, &owner, &beat, &found, &why))
        return failWith(error, why);
    JournalState old;
    old.owner = owner;
    old.beat = beat;
    if (found && liveElsewhere(old, m_seat, now))
        return refuse(owner, error);
    // Must be set before write is called: without a connection write returns true and stores
    // nothing, and the Draw row would be missing. The failure branch below clears it again.
    m_connection = connection;
    // The old run's journal goes: it is this program's, or its program's heartbeat has stopped.
    if (!connection->execute(QStringLiteral("Delete from TstJournal") + where(key), &why) ||
        !write(JournalKind::Draw, 0, encodeAssembly(assembly), Value(), Value(), 0, &why) ||
        !writeOwner(connection, key, m_seat, now, &why) || !t.commit(&why)) {
        m_connection.reset();
        return failWith(error, why);
    }
    return true;
}

bool RunJournal::resume(ConnectionPtr connection, const RunKey& key, const JournalState& found, QString* error)
{
    m_otherSeat.clear();
    m_lost = false;
    m_connection.reset();
    m_key = key;
    const qint64 now = m_clock();
    Transaction t(connection);
    QString why, owner;
    qint64 beat = 0;
    bool exists = false;
    if (!t.begin(WriteScope::student(key.numZach), &why) || !readOwner(connection, key, &owner, &beat, &exists, &why))
        return failWith(error, why);
    if (!exists)
        return refuse(QString(), error);
    // Staleness alone is not enough to take the run. If find saw owner A and B has resumed it
    // since, B is refused to this program even when B's beat is already old, because the state in
    // hand predates B's work.
    JournalState current;
    current.owner = owner;
    current.beat = beat;
    // Another program may have taken the run over since it was found.
    if (liveElsewhere(current, m_seat, now) || (owner != found.owner && owner != m_seat))
        return refuse(owner, error);
    if (!writeOwner(connection, key, m_seat, now, &why) || !t.commit(&why))
        return failWith(error, why);
    // Set only after the commit, so a failed resume leaves the journal without a connection and
    // nothing is written under an ownership that was rolled back.
    m_connection = connection;
    return true;
}

// Runs inside the transaction of write or progress, so the check, the new beat and the row stand
// or fall together. Any other owner is refused, even one whose beat is stale: a run taken over is
// not taken back here.
bool RunJournal::renewBeat(QString* error)
{
    QString owner;
    qint64 beat = 0;
    bool found = false;
    if (!readOwner(m_connection, m_key, &owner, &beat, &found, error))
        return false;
    if (!found)
        return refuse(QString(), error);
    if (owner != m_seat)
        return refuse(owner, error);
    return writeOwner(m_connection, m_key, m_seat, m_clock(), error);
}

bool RunJournal::shown(int position, const Five<int>& displayPosition, int remainingSeconds, int testSeconds,
                       QString* error)
{
    // Adds a row on each call. When a position is shown again after a resume, find lets the row
    // read later replace the order and the remaining time.
    return write(JournalKind::Shown, position, encodeOrder(displayPosition), Value(), Value(remainingSeconds),
                 testSeconds, error);
}

bool RunJournal::progress(int position, int remainingSeconds, int testSeconds, QString* error)
{
    if (!m_connection)
        return true;
    // This copy keeps the connection alive for the transaction below, since renewBeat can end in
    // refuse, which resets m_connection.
    const ConnectionPtr connection = m_connection;
    Transaction t(connection);
    QString why;
    if (!t.begin(WriteScope::student(m_key.numZach), &why))
        return failWith(error, kJournal + QStringLiteral(": ") + why);
    if (!renewBeat(&why))
        return failWith(error, why);
    // Updates the existing Shown row instead of adding one, so regular calls do not grow the
    // table. The literal 1 has to agree with int(JournalKind::Shown). If the position has no such
    // row, only the heartbeat is renewed.
    auto rs = Recordset::open(
        connection,
        journalRows(m_key) + QStringLiteral(" and Kind = 1 and NumPor = ") + sql::numberPiece(Value(position)), &why);
    if (!rs)
        return failWith(error, kJournal + QStringLiteral(": ") + why);
    if (!rs->eof() && (!rs->setField(QStringLiteral("Ost"), Value(remainingSeconds)) ||
                       !rs->setField(QStringLiteral("Secs"), Value(testSeconds)) || !rs->update()))
        return failWith(error, kJournal + QStringLiteral(": ") + rs->lastError());
    // The recordset is closed first, so that no cursor is open on these rows when the transaction
    // ends.
    rs.reset();
    if (!t.commit(&why))
        return failWith(error, kJournal + QStringLiteral(": ") + why);
    return true;
}

bool RunJournal::answered(int position, const AnswerState& state, int verdict, int testSeconds, QString* error)
{
    // The verdict is kept in the row, but replayAnswers does not use it: it evaluates the stored
    // answer state again.
    return write(JournalKind::Answered, position, encodeAnswer(state), Value(verdict), Value(), testSeconds, error);
}

bool RunJournal::write(JournalKind kind, int position, const QString& data, const Value& verdict,
                       const Value& remaining, int testSeconds, QString* error)
{
    if (!m_connection)
        return true;
    const ConnectionPtr connection = m_connection;
    // The draw is written inside start's transaction; every other row in one of its own that
    // first checks the run is still this program's.
    Transaction t(connection);
    QString why;
    if (kind != JournalKind::Draw && !t.begin(WriteScope::student(m_key.numZach), &why))
        return failWith(error, kJournal + QStringLiteral(": ") + why);
    if (kind != JournalKind::Draw && !renewBeat(&why))
        return failWith(error, why);
    auto rs = Recordset::open(connection, journalRows(m_key), &why);
    if (!rs)
        return failWith(error, kJournal + QStringLiteral(": ") + why);
    rs->addNew();
    const bool ok =
        rs->setField(QStringLiteral("NumFacult"), m_key.numFacult) &&
        rs->setField(QStringLiteral("NumNaprav"), m_key.numNaprav) &&
        rs->setField(QStringLiteral("NumZach"), m_key.numZach) &&
        rs->setField(QStringLiteral("NumDis"), m_key.numDis) &&
        rs->setField(QStringLiteral("NumRazd"), m_key.numRazd) && rs->setField(QStringLiteral("NRezh"), m_key.mode) &&
        rs->setField(QStringLiteral("Kind"), Value(int(kind))) &&
        rs->setField(QStringLiteral("NumPor"), Value(position)) && rs->setField(QStringLiteral("Data"), Value(data)) &&
        rs->setField(QStringLiteral("Prav"), verdict) && rs->setField(QStringLiteral("Ost"), remaining) &&
        rs->setField(QStringLiteral("Secs"), Value(testSeconds)) && rs->update();
    if (!ok) {
        // Taken before cancelUpdate, which is itself a call on the recordset and could change its
        // last error.
        const QString message = rs->lastError();
        rs->cancelUpdate();
        return failWith(error, kJournal + QStringLiteral(": ") + message);
    }
    rs.reset();
    // For a Draw row this transaction was never begun, so it is not active and the commit is left
    // to start.
    if (t.active() && !t.commit(&why))
        return failWith(error, kJournal + QStringLiteral(": ") + why);
    return true;
}

// ---------------------------------------------------------------- replay

AnswerLayout layoutFor(const JournalState& state, int position, const TaskRecord& task, const Uniform& rnd)
{
    // The recorded order puts each answer back where the student saw it, which matters because an
    // AnswerState is held by index. Without a usable order the arrangement is drawn from rnd.
    if (position >= 1 && position <= state.orders.size() && state.orders[position - 1]) {
        if (auto layout = arrangeAnswersInOrder(task, *state.orders[position - 1]))
            return *layout;
    }
    return arrangeAnswers(task, rnd);
}

void replayAnswers(const JournalState& state, const TaskLookup& task,
                   const std::function<Value(const Value&)>& weightOf, bool diagnosisOn, RunTally& tally, Value& probl)
{
    // A constant in place of random numbers makes replay repeatable for a task whose order was not
    // recorded.
    const Uniform none = [] { return 0.0; };
    for (const JournalAnswer& a : state.answers) {
        if (a.position < 1 || a.position > state.assembly.kolTZ)
            continue;
        // A task that can no longer be looked up is skipped, so its answer adds nothing to the
        // tally while nextPosition still counts the position as done.
        const std::optional<TaskRecord> t = task(state.assembly.taskOrder[a.position - 1]);
        if (!t)
            continue;
        EvaluateAnswer(tally, a.position, *t, weightOf(t->Lev), layoutFor(state, a.position, *t, none), a.state,
                       diagnosisOn, probl);
    }
}

} // namespace tavix::testing

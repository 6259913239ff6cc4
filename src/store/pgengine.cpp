#include "store/pgengine.h"

#include "store/selectshape.h"

#include <libpq-fe.h>

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <memory>

namespace tavix {

namespace {

// The hidden row key every table of a server store has.
const QString kRowKey = QStringLiteral("_rowkey");
// Text columns sort as on the file store: by character code.
const QString kTextCollation = QStringLiteral("\"C\"");
// The store's write lock. A transaction of the whole store holds it alone, so that it follows
// every other as on the file store; a transaction of a scope (one student's rows, the item
// statistics, the survey) holds it shared and its scope's lock alone: a counter read inside it
// stays right until it commits, while the seats of different students never wait for each other.
// The server's functions take the same locks (seat.sql).
constexpr const char* kBeginSql = "BEGIN; SELECT pg_advisory_xact_lock(7631209401)";
QString scopedBeginSql(const WriteScope& scope)
{
    int kind = 0;
    switch (scope.kind) {
    case WriteScope::Kind::Store: return QString::fromLatin1(kBeginSql);
    case WriteScope::Kind::Student: kind = 1; break;
    case WriteScope::Kind::ItemStatistics: kind = 2; break;
    case WriteScope::Kind::Survey: kind = 3; break;
    }
    return QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock_shared(7631209401), pg_advisory_xact_lock(%1, %2)")
        .arg(kind)
        .arg(scope.key);
}
// A seat waits this long for another seat's transaction before it gives up.
constexpr const char* kLockTimeout = "120s";
// Rows per piece: the first piece is small, so that opening a window over a big table is quick.
constexpr int kFirstPiece = 100;
constexpr int kPiece = 2000;

// Type oids of the built-in types the store uses.
enum : Oid {
    kBoolOid = 16,
    kInt8Oid = 20,
    kInt2Oid = 21,
    kInt4Oid = 23,
    kTextOid = 25,
    kFloat4Oid = 700,
    kFloat8Oid = 701,
    kBpcharOid = 1042,
    kVarcharOid = 1043,
    kDateOid = 1082,
    kTimestampOid = 1114,
    kTimestampTzOid = 1184,
    kNumericOid = 1700
};

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

QString trimmedMessage(const char* text) { return QString::fromUtf8(text).trimmed(); }

bool failWith(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

QString quotedName(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

FieldType fieldTypeOfTypeName(const QString& name)
{
    if (name == u"int2")
        return FieldType::Integer;
    if (name == u"int4")
        return FieldType::Long;
    if (name == u"tavix_byte")
        return FieldType::Byte;
    if (name == u"float4")
        return FieldType::Single;
    if (name == u"float8" || name == u"numeric")
        return FieldType::Double;
    if (name == u"text" || name == u"varchar" || name == u"bpchar")
        return FieldType::Text;
    if (name == u"date" || name == u"timestamp" || name == u"timestamptz")
        return FieldType::Date;
    return FieldType::Unknown;
}

FieldType fieldTypeOfOid(Oid oid)
{
    switch (oid) {
    case kInt2Oid: return FieldType::Integer;
    case kInt4Oid: return FieldType::Long;
    case kFloat4Oid: return FieldType::Single;
    case kFloat8Oid:
    case kNumericOid: return FieldType::Double;
    case kTextOid:
    case kVarcharOid:
    case kBpcharOid: return FieldType::Text;
    case kDateOid:
    case kTimestampOid:
    case kTimestampTzOid: return FieldType::Date;
    default: return FieldType::Unknown;
    }
}

bool numericOid(Oid oid)
{
    return oid == kInt2Oid || oid == kInt4Oid || oid == kInt8Oid || oid == kFloat4Oid || oid == kFloat8Oid ||
           oid == kNumericOid;
}

double numberFromText(const char* text)
{
    const QByteArray t = QByteArray::fromRawData(text, int(qstrlen(text)));
    if (t == "NaN")
        return std::nan("");
    if (t == "Infinity")
        return std::numeric_limits<double>::infinity();
    if (t == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    return t.toDouble();
}

// A field as the server sent it (text format) converted to the value the store hands out.
Value valueFromResult(const PGresult* r, int row, int column, FieldType type)
{
    if (PQgetisnull(r, row, column))
        return {};
    const char* text = PQgetvalue(r, row, column);
    const Oid oid = PQftype(r, column);
    if (numericOid(oid)) {
        const double n = numberFromText(text);
        return type == FieldType::Single || oid == kFloat4Oid ? Value(double(float(n))) : Value(n);
    }
    if (oid == kDateOid || oid == kTimestampOid || oid == kTimestampTzOid) {
        const QDate d = QDate::fromString(QString::fromLatin1(text, 10), Qt::ISODate);
        if (d.isValid())
            return Value(d);
    }
    if (oid == kBoolOid)
        return Value(text[0] == 't' ? 1 : 0);
    return Value(QString::fromUtf8(text, PQgetlength(r, row, column)));
}

// A value as a parameter in text format; a null byte array stands for SQL null.
QByteArray parameterText(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Null: return {};
    case Value::Kind::Number: {
        const double n = *v.toNumber();
        if (std::isnan(n))
            return QByteArrayLiteral("NaN");
        if (std::isinf(n))
            return n > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
        if (n == double(qint64(n)) && n > -9.0e18 && n < 9.0e18)
            return QByteArray::number(qint64(n));
        return QByteArray::number(n, 'g', 17);
    }
    case Value::Kind::Text: {
        QByteArray u = v.toText().toUtf8();
        if (u.isNull())
            u = QByteArray("");
        return u;
    }
    case Value::Kind::Date: return v.toDate().toString(Qt::ISODate).toLatin1();
    }
    return {};
}

// The settings every connection of the process carries (postgresSetSessionValue).
QHash<QByteArray, QString>& sessionValues()
{
    static QHash<QByteArray, QString> values;
    return values;
}

// What one connection shares with its queries.
struct Session;
QSet<Session*>& liveSessions()
{
    static QSet<Session*> sessions;
    return sessions;
}

struct Session {
    PGconn* conn = nullptr;
    QString display;
    QHash<quint64, FieldType> columnTypes; // by table oid and column number
    bool catalogRead = false;
    int guarded = -1;   // whether the seat's schema is there: unknown, no, yes
    QString guardSchema; // its name
    Session() { liveSessions().insert(this); }
    ~Session()
    {
        liveSessions().remove(this);
        PQfinish(conn);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Sets one of the process's settings on this connection (outside any transaction's undo).
    bool apply(const QByteArray& name, const QString& value, QString* error)
    {
        return run(QStringLiteral("SELECT set_config($1, $2, false)"), {name, value.toUtf8()}, error) != nullptr;
    }

    static quint64 columnKey(Oid table, int column) { return (quint64(table) << 16) | quint64(column & 0xffff); }

    QString errorText() const { return trimmedMessage(PQerrorMessage(conn)); }

    // Inserts sent without waiting for their answers (libpq's pipeline mode), inside a
    // transaction: the answers are read before anything else is sent, and the first failure among
    // them fails that next statement (the transaction is lost with it, as it would be anyway).
    int pending = 0;
    // By table (lower case): whether its inserts may be sent so, and the row keys reserved for them.
    QHash<QString, bool> deferrable;
    QHash<QString, QVector<qint64>> reservedKeys;
    // The columns of a keyed statement with placeholders, by the statement read: a statement
    // prepared again (a student's rows at every run) reads nothing until its values are given.
    struct Shape {
        QVector<Column> columns;
        QVector<int> resultColumns;
    };
    QHash<QString, Shape> shapes;

    bool flushPending(QString* error)
    {
        if (pending == 0)
            return true;
        PQpipelineSync(conn);
        QString first;
        int nulls = 0;
        for (;;) {
            Result r(PQgetResult(conn));
            if (!r) {
                if (PQstatus(conn) == CONNECTION_BAD || ++nulls > pending + 2)
                    break;
                continue;
            }
            const ExecStatusType status = PQresultStatus(r.get());
            if (status == PGRES_PIPELINE_SYNC)
                break;
            if (status != PGRES_COMMAND_OK && status != PGRES_PIPELINE_ABORTED && first.isEmpty())
                first = trimmedMessage(PQresultErrorMessage(r.get()));
        }
        pending = 0;
        PQexitPipelineMode(conn);
        if (first.isEmpty() && PQstatus(conn) == CONNECTION_BAD)
            first = errorText();
        return first.isEmpty() || failWith(error, first);
    }

    // Sends an insert without waiting (see pending).
    bool sendDeferred(const QString& sql, const QVector<QByteArray>& params, QString* error)
    {
        if (pending == 0 && PQenterPipelineMode(conn) != 1)
            return failWith(error, errorText());
        const QByteArray text = sql.toUtf8();
        QVector<const char*> values(params.size());
        for (int i = 0; i < params.size(); ++i)
            values[i] = params[i].isNull() ? nullptr : params[i].constData();
        if (PQsendQueryParams(conn, text.constData(), int(params.size()), nullptr, values.constData(), nullptr, nullptr,
                              0) != 1) {
            const QString why = errorText();
            flushPending(nullptr);
            return failWith(error, why);
        }
        ++pending;
        // A few dozen answers at a time, so that neither side's buffers ever fill.
        return pending < 64 || flushPending(error);
    }

    // Whether the inserts into `table` may be sent without waiting: a table (not a view) whose
    // row key's sequence this role may draw from and whose other columns have no defaults (the
    // row stored is then the row sent). Asked once a table.
    bool mayDefer(const QString& tableKey, const QString& table)
    {
        if (const auto it = deferrable.constFind(tableKey); it != deferrable.constEnd())
            return *it;
        QString ignored;
        Result r = run(QStringLiteral("SELECT c.relkind = 'r' AND s IS NOT NULL AND has_sequence_privilege(s, 'USAGE') "
                                      "AND NOT EXISTS (SELECT 1 FROM pg_attribute a WHERE a.attrelid = c.oid AND "
                                      "a.attnum > 0 AND a.atthasdef AND a.attname <> $2) "
                                      "FROM pg_class c, pg_get_serial_sequence($1, $2) s WHERE c.oid = $1::regclass"),
                       {table.toUtf8(), kRowKey.toUtf8()}, &ignored);
        // Asked of a table a statement has just read, it does not fail; whatever it says, it is
        // asked once.
        const bool ok = r && PQntuples(r.get()) == 1 && PQgetvalue(r.get(), 0, 0)[0] == 't';
        deferrable.insert(tableKey, ok);
        return ok;
    }

    // A row key for an insert into `table`, from a block reserved of its sequence.
    bool reserveKey(const QString& tableKey, const QString& table, qint64* key, QString* error)
    {
        QVector<qint64>& keys = reservedKeys[tableKey];
        if (keys.isEmpty()) {
            Result r = run(QStringLiteral("SELECT nextval(pg_get_serial_sequence($1, $2)) FROM generate_series(1, 64) "
                                          "ORDER BY 1 DESC"),
                           {table.toUtf8(), kRowKey.toUtf8()}, error);
            if (!r)
                return false;
            for (int i = 0; i < PQntuples(r.get()); ++i)
                keys << QByteArray(PQgetvalue(r.get(), i, 0)).toLongLong();
            if (keys.isEmpty())
                return failWith(error, QStringLiteral("В таблице %1 нет ключа строк %2").arg(table, kRowKey));
        }
        *key = keys.takeLast();
        return true;
    }

    // What is known of the tables goes when a script may have made or changed them.
    void forgetTables()
    {
        catalogRead = false;
        deferrable.clear();
        reservedKeys.clear();
        shapes.clear();
    }

    // Runs one statement with text parameters; null with the server's message on failure.
    Result run(const QString& sql, const QVector<QByteArray>& params, QString* error)
    {
        if (!flushPending(error))
            return nullptr;
        reconnectIfLost();
        const QByteArray text = sql.toUtf8();
        QVector<const char*> values(params.size());
        for (int i = 0; i < params.size(); ++i)
            values[i] = params[i].isNull() ? nullptr : params[i].constData();
        Result r(
            PQexecParams(conn, text.constData(), int(params.size()), nullptr, values.constData(), nullptr, nullptr, 0));
        return checked(std::move(r), error);
    }

    // Runs statements without parameters (more than one allowed).
    Result runScript(const QString& sql, QString* error)
    {
        if (!flushPending(error))
            return nullptr;
        reconnectIfLost();
        Result r(PQexec(conn, sql.toUtf8().constData()));
        return checked(std::move(r), error);
    }

    Result checked(Result r, QString* error)
    {
        const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            return r;
        failWith(error, r ? trimmedMessage(PQresultErrorMessage(r.get())) : errorText());
        if (error && error->isEmpty())
            *error = errorText();
        return nullptr;
    }

    // A connection the network or the server dropped is made again, but never inside a
    // transaction: what it held is gone, and its operation must fail as a whole.
    void reconnectIfLost()
    {
        if (PQstatus(conn) == CONNECTION_BAD && PQtransactionStatus(conn) != PQTRANS_INTRANS) {
            PQreset(conn);
            catalogRead = false;
            QString ignored;
            for (auto it = sessionValues().cbegin(); it != sessionValues().cend(); ++it)
                apply(it.key(), it.value(), &ignored);
        }
    }

    bool readCatalog(QString* error)
    {
        Result r =
            run(QStringLiteral("SELECT a.attrelid::bigint, a.attnum, t.typname, coalesce(b.typname, '') "
                               "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                               "JOIN pg_namespace n ON n.oid = c.relnamespace "
                               "JOIN pg_type t ON t.oid = a.atttypid LEFT JOIN pg_type b ON b.oid = t.typbasetype "
                               "WHERE c.relkind IN ('r', 'p', 'v') AND a.attnum > 0 AND NOT a.attisdropped "
                               "AND n.nspname = ANY (current_schemas(false))"),
                {}, error);
        if (!r)
            return false;
        columnTypes.clear();
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            const Oid table = Oid(QByteArray(PQgetvalue(r.get(), i, 0)).toULongLong());
            const int column = QByteArray(PQgetvalue(r.get(), i, 1)).toInt();
            FieldType type = fieldTypeOfTypeName(QString::fromUtf8(PQgetvalue(r.get(), i, 2)));
            if (type == FieldType::Unknown)
                type = fieldTypeOfTypeName(QString::fromUtf8(PQgetvalue(r.get(), i, 3)));
            columnTypes.insert(columnKey(table, column), type);
        }
        catalogRead = true;
        return true;
    }

    // The declared type of a result column: the table column's type where the column is one,
    // else the type of the value.
    FieldType columnType(const PGresult* r, int column)
    {
        const Oid table = PQftable(r, column);
        if (table != InvalidOid) {
            const quint64 key = columnKey(table, PQftablecol(r, column));
            QString ignored;
            if (!catalogRead || !columnTypes.contains(key))
                readCatalog(&ignored);
            if (const auto it = columnTypes.constFind(key); it != columnTypes.constEnd())
                return *it;
        }
        return fieldTypeOfOid(PQftype(r, column));
    }
};

// The file engine's `?` placeholders outside quotes as the server's $1, $2, ...
QString numberedPlaceholders(const QString& sql, int* count)
{
    *count = 0;
    QString out;
    out.reserve(sql.size() + 8);
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            out += QLatin1Char('$') + QString::number(++*count);
            continue;
        }
        out += c;
    }
    return out;
}

// Every open query of the process, so that a write can tell the cursors over its table.
class PgQuery;
QSet<PgQuery*>& liveQueries()
{
    static QSet<PgQuery*> q;
    return q;
}
void tellCursors(const QString& table, qint64 key, bool inserted);

class PgQuery final : public Query {
public:
    PgQuery(std::shared_ptr<Session> session, QString sql) : m_session(std::move(session)), m_sql(std::move(sql))
    {
        liveQueries().insert(this);
    }
    ~PgQuery() override { liveQueries().remove(this); }

    bool prepare(QString* error)
    {
        static const QRegularExpression selectStart(QStringLiteral(R"(^\s*select\b)"),
                                                    QRegularExpression::CaseInsensitiveOption);
        if (!m_sql.contains(selectStart))
            return failWith(error, QStringLiteral("Допускаются только запросы на выборку: %1").arg(m_sql));
        // A write not yet answered that the server refused fails this statement with its reason
        // (the trial read below would only say the transaction is lost).
        if (!m_session->flushPending(error))
            return false;
        const QString numbered = numberedPlaceholders(m_sql, &m_paramCount);
        m_params.fill(QByteArray(), m_paramCount); // until set, a look-up finds nothing
        const ParsedSelect p = parseSelect(numbered);
        // A column list with a function (count(*)) is no list of the table's rows: it is read
        // whole, as it stands, so that no trial read can spoil the transaction it runs in.
        if (p.simple && !p.columns.contains(QLatin1Char('('))) {
            m_table = p.table;
            m_tableKey = p.table.toLower();
            m_keyed = true;
            const QString where = p.where.isEmpty() ? QString() : QStringLiteral(" WHERE (%1)").arg(p.where);
            if (!p.orderBy.isEmpty()) {
                m_whole = true;
                m_fetchSql = QStringLiteral("SELECT %1, %2 FROM %3%4 ORDER BY %5")
                                 .arg(kRowKey, p.columns, p.table, where, p.orderBy);
            } else {
                m_fetchSql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4%1 > $%5 ORDER BY %1 LIMIT $%6")
                                 .arg(kRowKey, p.columns, p.table,
                                      p.where.isEmpty() ? QString() : QStringLiteral("(%1) AND ").arg(p.where))
                                 .arg(m_paramCount + 1)
                                 .arg(m_paramCount + 2);
            }
            if (m_paramCount > 0) {
                if (const auto it = m_session->shapes.constFind(m_fetchSql); it != m_session->shapes.constEnd()) {
                    m_columns = it->columns;
                    m_resultColumns = it->resultColumns;
                    m_atEnd = true;
                    m_lastPiece = true;
                    return true;
                }
            }
            QString ignored;
            if (fetch(kBeforeFirstKey, &ignored)) {
                if (m_paramCount > 0)
                    m_session->shapes.insert(m_fetchSql, {m_columns, m_resultColumns});
                return true;
            }
        }
        // Anything else is read whole and cannot be written back; its read must be the
        // statement's own, and a failure is the statement's own message.
        m_table.clear();
        m_tableKey.clear();
        m_keyed = false;
        m_whole = true;
        m_fetchSql = numbered;
        return fetch(kBeforeFirstKey, error);
    }

    bool setParameters(const QVector<Value>& values, QString* error) override
    {
        if (values.size() != m_paramCount)
            return failWith(error, QStringLiteral("Запрос ждёт значений: %1, дано: %2 (%3)")
                                       .arg(m_paramCount)
                                       .arg(values.size())
                                       .arg(m_sql));
        for (int i = 0; i < m_paramCount; ++i)
            m_params[i] = parameterText(values[i]);
        m_freshFirst = false;
        return true;
    }

    const QVector<Column>& columns() const override { return m_columns; }
    QString table() const override { return m_table; }

    bool seek(qint64 afterKey, QString* error) override
    {
        if (afterKey == kBeforeFirstKey && m_freshFirst) {
            m_freshFirst = false;
            m_pos = 0;
            m_atEnd = m_keys.isEmpty();
            return true;
        }
        return fetch(afterKey, error);
    }

    bool next(QString* error) override
    {
        if (m_atEnd)
            return true;
        m_freshFirst = false;
        if (m_whole || (m_pos + 1 < m_keys.size() && !m_stale)) {
            ++m_pos;
            m_atEnd = m_pos >= m_keys.size();
            return true;
        }
        if (m_lastPiece && !m_grew && !m_stale) {
            m_atEnd = true;
            return true;
        }
        return fetch(m_keys[m_pos], error);
    }

    bool atEnd() const override { return m_atEnd; }
    qint64 key() const override { return m_atEnd ? 0 : m_keys[m_pos]; }

    Value value(int column) const override
    {
        if (m_atEnd || column < 0 || column >= m_columns.size())
            return {};
        // Converted when asked for: a walk that reads two fields of a wide table pays for two.
        return valueFromResult(m_result.get(), m_pos, m_resultColumns[column], m_columns[column].type);
    }

    bool readRow(qint64 key, QVector<Value>* values, QString* error) override
    {
        if (m_table.isEmpty())
            return readOnly(error);
        if (key == m_insertedKey && m_insertedRow.size() == m_columns.size()) {
            *values = m_insertedRow;
            return true;
        }
        Result r = m_session->run(QStringLiteral("SELECT * FROM %1 WHERE %2 = $1").arg(m_table, kRowKey),
                                  {QByteArray::number(key)}, error);
        if (!r)
            return false;
        *values = rowByName(r.get());
        return true;
    }

    bool update(qint64 key, const QVector<int>& cols, const QVector<Value>& values, QString* error) override
    {
        if (m_table.isEmpty())
            return readOnly(error);
        if (cols.isEmpty())
            return true;
        QStringList sets;
        QVector<QByteArray> params;
        for (int i = 0; i < cols.size(); ++i) {
            sets << QStringLiteral("%1 = $%2").arg(quotedName(m_columns[cols[i]].name)).arg(i + 1);
            params << parameterText(values.value(i));
        }
        params << QByteArray::number(key);
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = $%4")
                                .arg(m_table, sets.join(QStringLiteral(", ")), kRowKey)
                                .arg(params.size());
        if (!m_session->run(sql, params, error))
            return false;
        tellCursors(m_tableKey, key, false);
        return true;
    }

    bool insert(const QVector<int>& cols, const QVector<Value>& values, qint64* key, QString* error) override
    {
        if (m_table.isEmpty())
            return readOnly(error);
        // Inside a transaction the row goes without waiting for the server's answer, under a key
        // reserved beforehand: a run's answers cost one round trip, not one each.
        if (!cols.isEmpty() && PQtransactionStatus(m_session->conn) != PQTRANS_IDLE &&
            m_session->mayDefer(m_tableKey, m_table))
            return insertDeferred(cols, values, key, error);
        QString sql;
        QVector<QByteArray> params;
        if (cols.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING *").arg(m_table);
        } else {
            QStringList names, marks;
            for (int i = 0; i < cols.size(); ++i) {
                names << quotedName(m_columns[cols[i]].name);
                marks << QStringLiteral("$%1").arg(i + 1);
                params << parameterText(values.value(i));
            }
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING *")
                      .arg(m_table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        Result r = m_session->run(sql, params, error);
        if (!r)
            return false;
        const int keyColumn = PQfnumber(r.get(), kRowKey.toUtf8().constData());
        if (PQntuples(r.get()) != 1 || keyColumn < 0)
            return failWith(error, QStringLiteral("В таблице %1 нет ключа строк %2").arg(m_table, kRowKey));
        *key = QByteArray(PQgetvalue(r.get(), 0, keyColumn)).toLongLong();
        m_insertedKey = *key;
        m_insertedRow = rowByName(r.get());
        tellCursors(m_tableKey, *key, true);
        return true;
    }

    bool insertDeferred(const QVector<int>& cols, const QVector<Value>& values, qint64* key, QString* error)
    {
        qint64 k = 0;
        if (!m_session->reserveKey(m_tableKey, m_table, &k, error))
            return false;
        QStringList names{kRowKey}, marks{QStringLiteral("$1")};
        QVector<QByteArray> params{QByteArray::number(k)};
        QVector<Value> row(m_columns.size());
        for (int i = 0; i < cols.size(); ++i) {
            names << quotedName(m_columns[cols[i]].name);
            marks << QStringLiteral("$%1").arg(i + 2);
            const Value& v = values.value(i);
            params << parameterText(v);
            // As the server gives it back: a single narrowed.
            const auto n = v.toNumber();
            row[cols[i]] = m_columns[cols[i]].type == FieldType::Single && v.kind() == Value::Kind::Number && n
                               ? Value(double(float(*n)))
                               : v;
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) OVERRIDING SYSTEM VALUE VALUES (%3)")
                                .arg(m_table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        if (!m_session->sendDeferred(sql, params, error))
            return false;
        *key = k;
        m_insertedKey = k;
        m_insertedRow = row;
        tellCursors(m_tableKey, k, true);
        return true;
    }

    // What the connection may see changed (a session setting): the next move to the first row reads.
    void forgetFirstPiece() { m_freshFirst = false; }

    // Another cursor or this one wrote to the table: rows read ahead may be out of date.
    void noteWrite(const QString& table, qint64 key, bool inserted)
    {
        if (table != m_tableKey || m_whole)
            return;
        m_freshFirst = false;
        if (inserted) {
            m_grew = true;
        } else if (!m_atEnd && !m_keys.isEmpty() && key > m_keys[m_pos] && key <= m_keys.constLast()) {
            m_stale = true;
        }
    }

private:
    static bool readOnly(QString* error) { return failWith(error, QStringLiteral("Набор записей только для чтения")); }

    // The first row of `r` as values of this query's columns, matched by name.
    QVector<Value> rowByName(const PGresult* r)
    {
        QVector<Value> values(m_columns.size());
        if (PQntuples(r) < 1)
            return values;
        for (int c = 0; c < m_columns.size(); ++c) {
            const int i = PQfnumber(r, quotedName(m_columns[c].name).toUtf8().constData());
            if (i >= 0)
                values[c] = valueFromResult(r, 0, i, m_columns[c].type);
        }
        return values;
    }

    // Reads the piece after `afterKey` (or the whole result) and stands on its first row.
    bool fetch(qint64 afterKey, QString* error)
    {
        const bool keyedPiece = m_keyed && !m_whole;
        const int limit = afterKey == kBeforeFirstKey ? kFirstPiece : kPiece;
        QVector<QByteArray> params = m_params;
        if (keyedPiece)
            params << QByteArray::number(afterKey) << QByteArray::number(limit);
        Result r = m_session->run(m_fetchSql, params, error);
        if (!r)
            return false;
        const PGresult* res = r.get();
        if (m_resultColumns.isEmpty() && m_columns.isEmpty()) {
            // The hidden key is column 0 of a keyed read; in "select *" it comes again and is left out.
            const int n = PQnfields(res);
            for (int i = m_keyed ? 1 : 0; i < n; ++i) {
                const QString name = QString::fromUtf8(PQfname(res, i));
                if (name == kRowKey)
                    continue;
                m_resultColumns << i;
                m_columns.push_back({name, m_session->columnType(res, i)});
            }
        }
        const int rows = PQntuples(res);
        m_keys.resize(rows);
        for (int row = 0; row < rows; ++row)
            m_keys[row] = m_keyed ? QByteArray(PQgetvalue(res, row, 0)).toLongLong() : row;
        m_result = std::move(r);
        m_pos = 0;
        m_atEnd = rows == 0;
        m_lastPiece = !keyedPiece || rows < limit;
        m_grew = false;
        m_stale = false;
        m_freshFirst = afterKey == kBeforeFirstKey;
        return true;
    }

    std::shared_ptr<Session> m_session;
    QString m_sql;
    int m_paramCount = 0;
    QVector<QByteArray> m_params; // the placeholders' values as sent
    QString m_fetchSql;
    QString m_table;    // as the statement names it
    QString m_tableKey; // lower case, as the server knows it
    bool m_keyed = false;
    bool m_whole = false;
    QVector<Column> m_columns;
    QVector<int> m_resultColumns; // where each column stands in a fetched result
    Result m_result;              // the piece read (or the whole result)
    QVector<qint64> m_keys;       // its rows' keys
    int m_pos = 0;
    bool m_atEnd = true;
    bool m_lastPiece = true;   // the piece reached the last row
    bool m_grew = false;       // rows were added to the table after the piece was read
    bool m_stale = false;      // rows of the piece after the current one were written
    bool m_freshFirst = false; // the first piece was just read and nothing was written since
    qint64 m_insertedKey = 0;
    QVector<Value> m_insertedRow;
};

void tellCursors(const QString& table, qint64 key, bool inserted)
{
    for (PgQuery* q : std::as_const(liveQueries()))
        q->noteWrite(table, key, inserted);
}

class PgConnection final : public Connection {
public:
    explicit PgConnection(std::shared_ptr<Session> session) : m_session(std::move(session)) {}

    std::unique_ptr<Query> prepare(const QString& sql, QString* error) override
    {
        auto q = std::make_unique<PgQuery>(m_session, sql);
        if (!q->prepare(error))
            return nullptr;
        return q;
    }
    bool begin(QString* error) override { return beginFor(WriteScope{}, error); }
    bool beginFor(const WriteScope& scope, QString* error) override
    {
        if (m_inTransaction)
            return failWith(error, QStringLiteral("Транзакция уже начата"));
        if (!m_session->runScript(scopedBeginSql(scope), error)) {
            QString ignored;
            m_session->runScript(QStringLiteral("ROLLBACK"), &ignored);
            return false;
        }
        m_inTransaction = true;
        return true;
    }
    bool commit(QString* error) override
    {
        if (!m_inTransaction)
            return noTransaction(error);
        if (m_session->pending > 0) {
            // The commit goes with the inserts not yet answered, in the same round trip. After a
            // refused one the server does not run it: the transaction is rolled back here, as a
            // commit of a spoiled transaction does.
            QString why;
            const bool sent = m_session->sendDeferred(QStringLiteral("COMMIT"), {}, &why);
            const bool answered = m_session->flushPending(why.isEmpty() ? &why : nullptr);
            if (sent && answered && PQtransactionStatus(m_session->conn) == PQTRANS_IDLE) {
                m_inTransaction = false;
                return true;
            }
            m_inTransaction = false;
            QString ignored;
            if (PQtransactionStatus(m_session->conn) != PQTRANS_IDLE)
                m_session->runScript(QStringLiteral("ROLLBACK"), &ignored);
            return failWith(error, why.isEmpty() ? QStringLiteral("Сервер отменил транзакцию после ошибки в ней") : why);
        }
        Result r = m_session->runScript(QStringLiteral("COMMIT"), error);
        if (!r)
            return false;
        m_inTransaction = false;
        // A transaction that a failed statement spoiled is rolled back by COMMIT.
        if (qstrcmp(PQcmdStatus(r.get()), "COMMIT") != 0)
            return failWith(error, QStringLiteral("Сервер отменил транзакцию после ошибки в ней"));
        return true;
    }
    bool rollback(QString* error) override
    {
        if (!m_inTransaction)
            return noTransaction(error);
        m_inTransaction = false;
        m_session->flushPending(nullptr); // whatever the inserts not yet answered say, they go
        if (PQtransactionStatus(m_session->conn) == PQTRANS_IDLE)
            return true;
        return m_session->runScript(QStringLiteral("ROLLBACK"), error) != nullptr;
    }
    bool inTransaction() const override { return m_inTransaction; }
    bool execute(const QString& sql, QString* error) override
    {
        const QString script = postgresScript(sql);
        const bool ok = m_session->runScript(script, error) != nullptr;
        m_session->forgetTables(); // the script may have made or changed tables
        return ok;
    }
    QString path() const override { return m_session->display; }
    Session& session() { return *m_session; }

private:
    static bool noTransaction(QString* error) { return failWith(error, QStringLiteral("Транзакция не начата")); }
    std::shared_ptr<Session> m_session;
    bool m_inTransaction = false;
};

// ---------------------------------------------------------------- the table script

// Splits a script into statements, leaving out comments (quotes are kept whole).
QStringList statementsOf(const QString& script)
{
    QStringList out;
    QString current;
    const int n = int(script.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = script[i];
        if (c == u'\'' || c == u'"') {
            const int start = i;
            for (++i; i < n; ++i) {
                if (script[i] == c) {
                    if (i + 1 < n && script[i + 1] == c)
                        ++i; // a doubled quote stands for itself
                    else
                        break;
                }
            }
            current += script.mid(start, i - start + 1);
        } else if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            while (i < n && script[i] != u'\n')
                ++i;
            current += u'\n';
        } else if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            const int end = int(script.indexOf(QStringLiteral("*/"), i + 2));
            i = end < 0 ? n : end + 1;
            current += u' ';
        } else if (c == u';') {
            if (!current.trimmed().isEmpty())
                out << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

// Splits a column list at its top-level commas.
QStringList definitionsOf(const QString& body)
{
    QStringList out;
    QString current;
    int depth = 0;
    bool quoted = false;
    for (const QChar c : body) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u'(')
            ++depth;
        if (!quoted && c == u')')
            --depth;
        if (!quoted && depth == 0 && c == u',') {
            out << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

QString serverType(const QString& declared, bool* byte)
{
    const QString d = declared.toUpper();
    switch (fieldTypeFromDeclared(d)) {
    case FieldType::Integer: return QStringLiteral("smallint");
    case FieldType::Long: return QStringLiteral("integer");
    case FieldType::Byte: *byte = true; return QStringLiteral("tavix_byte");
    case FieldType::Single: return QStringLiteral("real");
    case FieldType::Double: return QStringLiteral("double precision");
    case FieldType::Text: return QStringLiteral("text COLLATE ") + kTextCollation;
    case FieldType::Date: return QStringLiteral("date");
    case FieldType::Unknown: break;
    }
    return d.isEmpty() ? QStringLiteral("text COLLATE ") + kTextCollation : declared;
}

QString serverTable(const QString& statement, bool* byte)
{
    static const QRegularExpression createTable(
        QStringLiteral(R"(^CREATE\s+TABLE\s+((?:IF\s+NOT\s+EXISTS\s+)?[A-Za-z_][A-Za-z0-9_]*)\s*\((.*)\)\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression constraint(QStringLiteral(R"(^(PRIMARY|UNIQUE|CHECK|CONSTRAINT|FOREIGN)\b)"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression column(
        QStringLiteral(R"(^([A-Za-z_][A-Za-z0-9_]*)\s*([A-Za-z][A-Za-z0-9]*(?:\s*\(\s*\d+\s*\))?)?\s*(.*)$)"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression columnWord(
        QStringLiteral(R"(^(DEFAULT|NOT|NULL|PRIMARY|UNIQUE|CHECK|REFERENCES|COLLATE)$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = createTable.match(statement);
    if (!m.hasMatch())
        return statement;
    QStringList defs;
    for (const QString& def : definitionsOf(m.captured(2))) {
        const auto c = column.match(def);
        if (def.contains(constraint) || !c.hasMatch()) {
            defs << def;
            continue;
        }
        QString type = c.captured(2);
        QString rest = c.captured(3);
        if (type.contains(columnWord)) {
            rest = type + QLatin1Char(' ') + rest;
            type.clear();
        }
        defs << QStringLiteral("%1 %2%3").arg(c.captured(1), serverType(type, byte),
                                              rest.isEmpty() ? QString() : QLatin1Char(' ') + rest);
    }
    defs << kRowKey + QStringLiteral(" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY");
    return QStringLiteral("CREATE TABLE %1 (\n    %2\n)").arg(m.captured(1), defs.join(QStringLiteral(",\n    ")));
}

// The file engine's row key (rowid, _rowid_) named outside quotes is the hidden row key here.
QString withRowKey(const QString& statement)
{
    static const QRegularExpression rowid(QStringLiteral(R"(\b(_rowid_|rowid)\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (!statement.contains(rowid))
        return statement;
    QString out;
    int from = 0;
    const int n = int(statement.size());
    for (int i = 0; i <= n; ++i) {
        if (i < n && statement[i] != u'\'' && statement[i] != u'"')
            continue;
        QString plain = statement.mid(from, i - from);
        plain.replace(rowid, kRowKey);
        out += plain;
        if (i == n)
            break;
        const QChar quote = statement[i];
        int end = i + 1;
        while (end < n && !(statement[end] == quote && (end + 1 >= n || statement[end + 1] != quote)))
            end += statement[end] == quote ? 2 : 1;
        out += statement.mid(i, end - i + 1);
        i = end;
        from = end + 1;
    }
    return out;
}

} // namespace

QString postgresScript(const QString& fileScript)
{
    static const QRegularExpression createTable(QStringLiteral(R"(^CREATE\s+TABLE\b)"),
                                                QRegularExpression::CaseInsensitiveOption);
    bool byte = false;
    QStringList out;
    for (const QString& statement : statementsOf(fileScript))
        out << (statement.contains(createTable) ? serverTable(statement, &byte) : withRowKey(statement));
    if (byte)
        out.prepend(QStringLiteral("DO $$ BEGIN CREATE DOMAIN tavix_byte AS smallint CHECK (VALUE BETWEEN 0 AND 255); "
                                   "EXCEPTION WHEN duplicate_object THEN NULL; END $$"));
    return out.join(QStringLiteral(";\n")) + QLatin1Char(';');
}

QString postgresDisplayName(const ConnectionSettings& s)
{
    QString server = s.service.isEmpty() ? QString() : QStringLiteral("service=%1 ").arg(s.service);
    server += s.host.isEmpty() ? QStringLiteral("localhost") : s.host;
    if (s.port > 0)
        server += QLatin1Char(':') + QString::number(s.port);
    QString text = QStringLiteral("сервер %1").arg(server);
    if (!s.dbname.isEmpty())
        text += QStringLiteral(", база данных %1").arg(s.dbname);
    return text;
}

bool postgresLoopbackHost(const QString& host)
{
    static const QRegularExpression ipv4Loopback(QStringLiteral(R"(^127\.\d{1,3}\.\d{1,3}\.\d{1,3}$)"));
    for (QString h : host.split(QLatin1Char(','))) {
        h = h.trimmed();
        if (h.startsWith(QLatin1Char('[')) && h.endsWith(QLatin1Char(']')))
            h = h.mid(1, h.size() - 2);
        const bool loopback = h.isEmpty() || h.startsWith(QLatin1Char('/')) || h.startsWith(QLatin1Char('@')) ||
                              h.compare(u"localhost", Qt::CaseInsensitive) == 0 || h.contains(ipv4Loopback) ||
                              h == u"::1" || h == u"0:0:0:0:0:0:0:1";
        if (!loopback)
            return false;
    }
    return true;
}

QVector<QPair<QByteArray, QByteArray>> postgresConnectionKeys(const ConnectionSettings& s)
{
    QVector<QPair<QByteArray, QByteArray>> keys;
    const auto add = [&](const char* key, const QString& value) {
        if (!value.isEmpty())
            keys.push_back({QByteArray(key), value.toUtf8()});
    };
    add("service", s.service);
    add("host", s.host);
    add("port", s.port > 0 ? QString::number(s.port) : QString());
    add("dbname", s.dbname);
    add("user", s.user);
    add("password", s.password);
    // Answers and results cross the lab's network only encrypted, unless the settings say otherwise.
    add("sslmode", !s.sslmode.isEmpty() || postgresLoopbackHost(s.host) ? s.sslmode : QStringLiteral("require"));
    add("application_name", QStringLiteral("tavix"));
    add("client_encoding", QStringLiteral("UTF8"));
    if (!s.schema.isEmpty())
        add("options", QStringLiteral("-csearch_path=%1").arg(s.schema));
    add("connect_timeout", QStringLiteral("10"));
    return keys;
}

QString postgresPlainTextNote(const QString& host, bool encrypted)
{
    if (encrypted || postgresLoopbackHost(host))
        return {};
    return QStringLiteral("Соединение с сервером %1 не зашифровано: ответы и результаты передаются по сети открыто "
                          "(укажите sslmode=verify-full в разделе [store] файла tavix.ini и включите TLS на сервере).")
        .arg(host);
}

QString postgresPlainTextNote(Connection& connection)
{
    auto* pg = dynamic_cast<PgConnection*>(&connection.engineConnection());
    if (!pg)
        return {};
    PGconn* conn = pg->session().conn;
    return postgresPlainTextNote(QString::fromUtf8(PQhost(conn)), PQsslInUse(conn) == 1);
}

ConnectionPtr openPostgres(const ConnectionSettings& s, QString* error)
{
    QVector<QByteArray> keys, values;
    for (const auto& [key, value] : postgresConnectionKeys(s)) {
        keys << key;
        values << value;
    }
    QVector<const char*> k, v;
    for (int i = 0; i < keys.size(); ++i) {
        k << keys[i].constData();
        v << values[i].constData();
    }
    k << nullptr;
    v << nullptr;

    auto session = std::make_shared<Session>();
    session->display = postgresDisplayName(s);
    session->conn = PQconnectdbParams(k.constData(), v.constData(), 0);
    if (!session->conn || PQstatus(session->conn) != CONNECTION_OK) {
        failWith(error,
                 QStringLiteral("Не удалось подключиться: %1: %2")
                     .arg(session->display, session->conn ? session->errorText() : QStringLiteral("нет памяти")));
        return nullptr;
    }
    QString why;
    if (!session->runScript(QStringLiteral("SET lock_timeout = '%1'; SET DateStyle = 'ISO, YMD'; "
                                           "SET extra_float_digits = 1; SET client_min_messages = warning")
                                .arg(QString::fromLatin1(kLockTimeout)),
                            &why)) {
        failWith(error, QStringLiteral("Не удалось настроить соединение: %1: %2").arg(session->display, why));
        return nullptr;
    }
    for (auto it = sessionValues().cbegin(); it != sessionValues().cend(); ++it) {
        if (!session->apply(it.key(), it.value(), &why)) {
            failWith(error, QStringLiteral("Не удалось настроить соединение: %1: %2").arg(session->display, why));
            return nullptr;
        }
    }
    auto connection = std::make_shared<PgConnection>(std::move(session));
    if (const QString note = postgresPlainTextNote(*connection); !note.isEmpty())
        qWarning("%s", qPrintable(note));
    return connection;
}

bool postgresTables(Connection& connection, QStringList* tables, QString* error)
{
    auto* pg = dynamic_cast<PgConnection*>(&connection.engineConnection());
    if (!pg)
        return failWith(error, QStringLiteral("Соединение открыто не с сервером PostgreSQL"));
    Result r = pg->session().run(
        QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE c.relkind = 'r' AND n.nspname = current_schema() ORDER BY c.oid"),
        {}, error);
    if (!r)
        return false;
    for (int i = 0; i < PQntuples(r.get()); ++i)
        tables->push_back(QString::fromUtf8(PQgetvalue(r.get(), i, 0)));
    return true;
}

bool postgresDropTables(Connection& connection, QString* error)
{
    QStringList tables;
    if (!postgresTables(connection, &tables, error))
        return false;
    QString script;
    for (const QString& t : std::as_const(tables))
        script += QStringLiteral("DROP TABLE IF EXISTS %1 CASCADE;\n").arg(quotedName(t));
    script += QStringLiteral("DROP DOMAIN IF EXISTS tavix_byte CASCADE;");
    return connection.execute(script, error);
}

void postgresSetSessionValue(const QByteArray& name, const QString& value)
{
    if (value.isEmpty())
        sessionValues().remove(name);
    else
        sessionValues().insert(name, value);
    QString ignored;
    for (Session* s : std::as_const(liveSessions()))
        if (PQtransactionStatus(s->conn) == PQTRANS_IDLE)
            s->apply(name, value, &ignored);
    // The views may show other rows now.
    for (PgQuery* q : std::as_const(liveQueries()))
        q->forgetFirstPiece();
}

bool postgresRunScript(Connection& connection, const QString& sql, QString* error)
{
    auto* pg = dynamic_cast<PgConnection*>(&connection.engineConnection());
    if (!pg)
        return failWith(error, QStringLiteral("Соединение открыто не с сервером PostgreSQL"));
    const bool ok = pg->session().runScript(sql, error) != nullptr;
    pg->session().forgetTables();
    pg->session().guarded = -1;
    return ok;
}

bool postgresCall(Connection& connection, const QString& sql, const QVector<QByteArray>& params,
                  QVector<QVector<Value>>* rows, QString* error)
{
    if (!connection.allowsCall(sql, error))
        return false;
    auto* pg = dynamic_cast<PgConnection*>(&connection.engineConnection());
    if (!pg)
        return failWith(error, QStringLiteral("Соединение открыто не с сервером PostgreSQL"));
    Result r = pg->session().run(sql, params, error);
    if (!r)
        return false;
    if (rows) {
        rows->clear();
        const int n = PQnfields(r.get());
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            QVector<Value> row(n);
            for (int c = 0; c < n; ++c)
                row[c] = valueFromResult(r.get(), i, c, fieldTypeOfOid(PQftype(r.get(), c)));
            rows->push_back(row);
        }
    }
    return true;
}

QString postgresSeatSchemaFor(const QString& tablesSchema)
{
    return tablesSchema == u"public" ? QStringLiteral("tavix_seat") : tablesSchema + QStringLiteral("_seat");
}

QString postgresLectureSchemaFor(const QString& tablesSchema)
{
    return tablesSchema == u"public" ? QStringLiteral("tavix_lecture") : tablesSchema + QStringLiteral("_lecture");
}

bool postgresEngine(Connection& connection) { return dynamic_cast<PgConnection*>(&connection.engineConnection()); }

QString postgresGuardSchema(Connection& connection)
{
    auto* pg = dynamic_cast<PgConnection*>(&connection.engineConnection());
    if (!pg)
        return {};
    Session& s = pg->session();
    if (s.guarded < 0) {
        // A seat's role stands in the seat's schema; any other in the tables' schema beside it.
        QString ignored;
        Result r = s.run(QStringLiteral("SELECT current_schema()::text"), {}, &ignored);
        if (!r || PQntuples(r.get()) != 1 || PQgetisnull(r.get(), 0, 0))
            return {}; // asked again next time
        const QString current = QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
        s.guarded = 0;
        for (const QString& candidate : {current, postgresSeatSchemaFor(current)}) {
            // A store whose seat's schema is older than the runs' owners is guarded all the same.
            Result f = s.run(QStringLiteral("SELECT to_regprocedure($1) IS NOT NULL OR to_regprocedure($2) IS NOT NULL"),
                             {(quotedName(candidate) + QStringLiteral(".store_run(uuid,integer,date,text)")).toUtf8(),
                              (quotedName(candidate) + QStringLiteral(".store_run(uuid,integer,date)")).toUtf8()},
                             &ignored);
            if (!f)
                return {};
            if (PQntuples(f.get()) == 1 && PQgetvalue(f.get(), 0, 0)[0] == 't') {
                s.guarded = 1;
                s.guardSchema = candidate;
                break;
            }
        }
    }
    return s.guarded == 1 ? s.guardSchema : QString();
}

bool postgresGuarded(Connection& connection) { return !postgresGuardSchema(connection).isEmpty(); }

namespace {

// A value in COPY's text format.
void appendCopyField(QByteArray& line, const Value& v)
{
    const QByteArray text = parameterText(v);
    if (text.isNull()) {
        line += "\\N";
        return;
    }
    for (const char c : text) {
        switch (c) {
        case '\\': line += "\\\\"; break;
        case '\t': line += "\\t"; break;
        case '\n': line += "\\n"; break;
        case '\r': line += "\\r"; break;
        default: line += c;
        }
    }
}

} // namespace

bool postgresCopyIn(Connection& connection, const QString& table, const QStringList& columns,
                    const QVector<QVector<Value>>& rows, QString* error)
{
    auto* pg = dynamic_cast<PgConnection*>(&connection.engineConnection());
    if (!pg)
        return failWith(error, QStringLiteral("Соединение открыто не с сервером PostgreSQL"));
    if (!pg->session().flushPending(error))
        return false;
    PGconn* conn = pg->session().conn;
    QStringList names;
    for (const QString& c : columns)
        names << quotedName(c.toLower());
    const QString sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, names.join(QStringLiteral(", ")));
    Result start(PQexec(conn, sql.toUtf8().constData()));
    if (!start || PQresultStatus(start.get()) != PGRES_COPY_IN)
        return failWith(error, start ? trimmedMessage(PQresultErrorMessage(start.get())) : pg->session().errorText());
    QByteArray chunk;
    bool sent = true;
    for (const QVector<Value>& row : rows) {
        for (int i = 0; i < row.size(); ++i) {
            if (i > 0)
                chunk += '\t';
            appendCopyField(chunk, row[i]);
        }
        chunk += '\n';
        if (chunk.size() > (1 << 20)) {
            sent = PQputCopyData(conn, chunk.constData(), int(chunk.size())) == 1;
            chunk.clear();
            if (!sent)
                break;
        }
    }
    if (sent && !chunk.isEmpty())
        sent = PQputCopyData(conn, chunk.constData(), int(chunk.size())) == 1;
    PQputCopyEnd(conn, sent ? nullptr : "aborted");
    bool ok = sent;
    QString why = sent ? QString() : pg->session().errorText();
    while (Result r{PQgetResult(conn)}) {
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
            ok = false;
            if (why.isEmpty())
                why = trimmedMessage(PQresultErrorMessage(r.get()));
        }
    }
    return ok || failWith(error, QStringLiteral("Не удалось записать строки таблицы %1: %2").arg(table, why));
}

} // namespace tavix

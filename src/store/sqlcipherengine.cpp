#include "store/sqlcipherengine.h"

#include "store/selectshape.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <openssl/evp.h>
#include <sodium.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

namespace tavix {

void bindSqliteValue(sqlite3_stmt* st, int index, const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Null: sqlite3_bind_null(st, index); break;
    case Value::Kind::Number: {
        const double n = *v.toNumber();
        if (n == double(qint64(n)) && n > -9.0e18 && n < 9.0e18)
            sqlite3_bind_int64(st, index, qint64(n));
        else
            sqlite3_bind_double(st, index, n);
        break;
    }
    case Value::Kind::Text: {
        const QByteArray u = v.toText().toUtf8();
        sqlite3_bind_text(st, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        break;
    }
    case Value::Kind::Date: {
        const QByteArray u = v.toDate().toString(Qt::ISODate).toUtf8();
        sqlite3_bind_text(st, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

namespace {

QString sqliteError(sqlite3* db) { return QString::fromUtf8(sqlite3_errmsg(db)); }


Value columnValue(sqlite3_stmt* st, int i, FieldType type)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const double n = sqlite3_column_double(st, i);
        return type == FieldType::Single ? Value(double(float(n))) : Value(n);
    }
    default: {
        const QString text =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
        if (type == FieldType::Date) {
            const Value asDate = Value(text).toDate();
            if (asDate.isDate())
                return asDate;
        }
        return Value(text);
    }
    }
}

// The statements a connection has let go, kept prepared for the next query with the same text:
// a window's cursors, a run's look-ups and writes are opened again and again with the same few
// texts, and preparing one costs more than the look-up itself. Only the connections the engine
// opens have a cache; it is emptied (the statements finalized) before the connection closes.
struct StatementCache {
    std::unordered_multimap<QByteArray, sqlite3_stmt*> free;
    std::unordered_map<QByteArray, bool> sorts;               // whether the engine sorts a statement's rows ahead
    std::unordered_map<QByteArray, QVector<Column>> columns; // a statement's columns and their types
};
constexpr size_t kCachedStatements = 64;

std::mutex& cacheMutex()
{
    static std::mutex m;
    return m;
}
std::unordered_map<sqlite3*, StatementCache>& statementCaches()
{
    static std::unordered_map<sqlite3*, StatementCache> caches;
    return caches;
}
void openStatementCache(sqlite3* db)
{
    const std::lock_guard lock(cacheMutex());
    statementCaches()[db];
}
void closeStatementCache(sqlite3* db)
{
    const std::lock_guard lock(cacheMutex());
    const auto it = statementCaches().find(db);
    if (it == statementCaches().end())
        return;
    for (const auto& [sql, st] : it->second.free)
        sqlite3_finalize(st);
    statementCaches().erase(it);
}

// The shape of a statement, as parseSelect gives it, kept for the texts seen before.
ParsedSelect parsedSelect(const QString& sql)
{
    static std::mutex m;
    static QHash<QString, ParsedSelect> known;
    const std::lock_guard lock(m);
    if (const auto it = known.constFind(sql); it != known.constEnd())
        return *it;
    if (known.size() > 512)
        known.clear();
    return *known.insert(sql, parseSelect(sql));
}

class Statement {
public:
    Statement() = default;
    ~Statement() { release(); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool prepare(sqlite3* db, const QString& sql, QString* error)
    {
        release();
        m_db = db;
        m_text = sql.toUtf8();
        {
            const std::lock_guard lock(cacheMutex());
            const auto cache = statementCaches().find(db);
            if (cache != statementCaches().end()) {
                const auto it = cache->second.free.find(m_text);
                if (it != cache->second.free.end()) {
                    m_st = it->second;
                    cache->second.free.erase(it);
                    return true;
                }
            }
        }
        if (sqlite3_prepare_v2(db, m_text.constData(), int(m_text.size()), &m_st, nullptr) != SQLITE_OK) {
            if (error)
                *error = sqliteError(db);
            m_st = nullptr;
            return false;
        }
        return true;
    }
    sqlite3_stmt* get() const { return m_st; }
    // The statement's text as prepared.
    const QByteArray& text() const { return m_text; }

private:
    void release()
    {
        if (!m_st)
            return;
        sqlite3_stmt* st = std::exchange(m_st, nullptr);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        {
            const std::lock_guard lock(cacheMutex());
            const auto cache = statementCaches().find(m_db);
            if (cache != statementCaches().end() && cache->second.free.size() < kCachedStatements) {
                cache->second.free.emplace(m_text, st);
                return;
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3* m_db = nullptr;
    QByteArray m_text;
    sqlite3_stmt* m_st = nullptr;
};

class SqlCipherConnection;

// Every open query of the process. A query reads straight from its engine statement, which
// holds a read lock (a snapshot, in write-ahead-log mode) while it stands on a row. A query that
// a write could disturb is parked first: it keeps a copy of its current row, lets the statement
// go, and later goes on after that row's key. That is every query of the other connections (so
// no cursor of this process blocks a writer and later reads see what was written) and, outside
// a transaction and at its start and end, every query of the writing connection too. Inside a
// transaction the writer's own queries that read the table as they go see its writes and are
// left standing; one whose rows were computed ahead (sorted) is parked when its table is written.
class SqlCipherQuery;
QSet<SqlCipherQuery*>& liveQueries()
{
    static QSet<SqlCipherQuery*> q;
    return q;
}
enum class Park { OtherConnections, All };
void parkFor(sqlite3* db, Park who, const QString& table = QString());

QString quotedName(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

void bindAll(sqlite3_stmt* st, const QVector<Value>& values, int from = 1)
{
    for (int i = 0; i < values.size(); ++i)
        bindSqliteValue(st, from + i, values[i]);
}

class SqlCipherQuery final : public Query {
public:
    SqlCipherQuery(std::shared_ptr<sqlite3> db, QString sql) : m_db(std::move(db)), m_sql(std::move(sql))
    {
        liveQueries().insert(this);
    }
    ~SqlCipherQuery() override { liveQueries().remove(this); }

    bool prepare(QString* error)
    {
        m_parsed = parsedSelect(m_sql);
        const ParsedSelect& p = m_parsed;
        bool keyedOk = false;
        if (p.simple) {
            m_table = p.table;
            m_whole = !p.orderBy.isEmpty();
            m_keyed = true;
            keyedOk = m_fetch.prepare(m_db.get(), fetchSql(p.columns), nullptr);
        }
        if (!keyedOk) {
            // Anything else is read whole and cannot be written back.
            m_table.clear();
            m_whole = true;
            m_keyed = false;
            if (!m_fetch.prepare(m_db.get(), m_sql, error))
                return false;
        }
        if (!sqlite3_stmt_readonly(m_fetch.get())) {
            if (error)
                *error = QStringLiteral("Допускаются только запросы на выборку: %1").arg(m_sql);
            return false;
        }
        readColumns();
        m_paramCount = sqlite3_bind_parameter_count(m_fetch.get()) - (m_keyed && !m_whole ? 1 : 0);
        m_slot.resize(m_columns.size());
        for (int c = 0; c < m_columns.size(); ++c)
            m_slot[c] = c;
        m_wanted.fill(true, m_columns.size());
        // A keyed statement over all of a table's columns reads only those its caller asks for:
        // it starts with none and takes in each column on its first read.
        if (m_keyed && !m_whole && p.columns.trimmed() == u"*") {
            m_projected = true;
            m_wanted.fill(false);
            return rebuildFetch(error);
        }
        m_sorted = m_keyed && !m_whole && usesSorter();
        return true;
    }

    const QVector<Column>& columns() const override { return m_columns; }
    QString table() const override { return m_table; }

    bool setParameters(const QVector<Value>& values, QString* error) override
    {
        if (values.size() != m_paramCount) {
            if (error)
                *error = QStringLiteral("Запрос ждёт значений: %1, дано: %2 (%3)")
                             .arg(m_paramCount)
                             .arg(values.size())
                             .arg(m_sql);
            return false;
        }
        m_params = values;
        return true;
    }

    bool seek(qint64 afterKey, QString* error) override
    {
        m_parked = false;
        m_atEnd = false;
        m_lookupValid = false;
        if (!takeDeferredError(error) || (m_widen && !rebuildFetch(error))) {
            m_atEnd = true;
            return false;
        }
        sqlite3_stmt* st = m_fetch.get();
        sqlite3_reset(st);
        bindAll(st, m_params);
        if (m_whole)
            return readWhole(error); // read afresh, from the first row
        sqlite3_bind_int64(st, m_paramCount + 1, afterKey);
        return step(error);
    }

    bool next(QString* error) override
    {
        if (m_atEnd)
            return true;
        if (m_whole) {
            ++m_pos;
            m_atEnd = m_pos >= m_rows.size();
            if (!m_atEnd)
                m_key = m_rows[m_pos].key;
            return true;
        }
        if (m_parked || m_widen || !m_deferredError.isEmpty())
            return seek(m_key, error);
        m_lookupValid = false;
        return step(error);
    }

    bool atEnd() const override { return m_atEnd; }
    qint64 key() const override { return m_key; }

    Value value(int column) const override
    {
        if (m_atEnd || column < 0 || column >= m_columns.size())
            return {};
        if (m_whole)
            return m_rows[m_pos].values[column];
        if (m_parked)
            return m_parkedRow[column];
        if (const int slot = m_slot[column]; slot >= 0)
            return columnValue(m_fetch.get(), slot + 1, m_columns[column].type);
        // Not read by the statement yet: the row's stored value now, and from the next row on
        // the statement reads the column itself.
        m_wanted[column] = true;
        m_widen = true;
        if (!m_lookupValid || m_lookupKey != m_key) {
            QString error;
            if (!lookup(m_key, &m_lookupRow, &error)) {
                // Told by the next move: a value cannot carry a failure.
                qWarning("%s: %s", qPrintable(m_table), qPrintable(error));
                m_deferredError = error;
                return {};
            }
            m_lookupKey = m_key;
            m_lookupValid = true;
        }
        return m_lookupRow[column];
    }

    bool readRow(qint64 key, QVector<Value>* values, QString* error) override
    {
        if (m_table.isEmpty())
            return readOnly(error);
        return lookup(key, values, error);
    }

    bool update(qint64 key, const QVector<int>& cols, const QVector<Value>& values, QString* error) override
    {
        if (m_table.isEmpty())
            return readOnly(error);
        if (cols.isEmpty())
            return true;
        sqlite3_stmt* st = writeStatement(m_updates, cols, error, [&] {
            QString sql = QStringLiteral("UPDATE %1 SET ").arg(quotedName(m_table));
            for (int i = 0; i < cols.size(); ++i)
                sql += (i ? QStringLiteral(", ") : QString()) + quotedName(m_columns[cols[i]].name) +
                       QStringLiteral(" = ?");
            return sql + QStringLiteral(" WHERE _rowid_ = ?");
        });
        if (!st)
            return false;
        bindAll(st, values);
        sqlite3_bind_int64(st, int(values.size()) + 1, key);
        return stepDone(st, error);
    }

    bool insert(const QVector<int>& cols, const QVector<Value>& values, qint64* key, QString* error) override
    {
        if (m_table.isEmpty())
            return readOnly(error);
        sqlite3_stmt* st = writeStatement(m_inserts, cols, error, [&] {
            if (cols.isEmpty())
                return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedName(m_table));
            QStringList names, marks;
            for (int c : cols) {
                names << quotedName(m_columns[c].name);
                marks << QStringLiteral("?");
            }
            return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(quotedName(m_table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        });
        if (!st)
            return false;
        bindAll(st, values);
        if (!stepDone(st, error))
            return false;
        *key = sqlite3_last_insert_rowid(m_db.get());
        return true;
    }

    sqlite3* db() const { return m_db.get(); }
    bool sorted() const { return m_sorted; }

    // Keeps the current row, lets the statement go.
    void park()
    {
        if (m_whole || m_parked || m_atEnd)
            return;
        QVector<Value> row(m_columns.size());
        if (std::any_of(m_slot.cbegin(), m_slot.cend(), [](int s) { return s < 0; })) {
            QString error;
            if (!lookup(m_key, &row, &error))
                m_deferredError = error;
        }
        for (int c = 0; c < m_columns.size(); ++c)
            if (m_slot[c] >= 0)
                row[c] = columnValue(m_fetch.get(), m_slot[c] + 1, m_columns[c].type);
        m_parkedRow = std::move(row);
        sqlite3_reset(m_fetch.get());
        m_parked = true;
    }

private:
    // The statement's columns after the key and their types, kept per statement text.
    void readColumns()
    {
        const QByteArray& text = m_fetch.text();
        {
            const std::lock_guard lock(cacheMutex());
            const auto cache = statementCaches().find(m_db.get());
            if (cache != statementCaches().end())
                if (const auto known = cache->second.columns.find(text); known != cache->second.columns.end()) {
                    m_columns = known->second;
                    return;
                }
        }
        const int first = m_keyed ? 1 : 0;
        const int n = sqlite3_column_count(m_fetch.get());
        for (int i = first; i < n; ++i) {
            const char* decl = sqlite3_column_decltype(m_fetch.get(), i);
            m_columns.push_back({QString::fromUtf8(sqlite3_column_name(m_fetch.get(), i)),
                                 fieldTypeFromDeclared(decl ? QString::fromUtf8(decl) : QString())});
        }
        const std::lock_guard lock(cacheMutex());
        if (const auto cache = statementCaches().find(m_db.get()); cache != statementCaches().end())
            cache->second.columns[text] = m_columns;
    }

    // The keyed statement over `columns` (a column list, or empty for the key alone).
    QString fetchSql(const QString& columns) const
    {
        const ParsedSelect& p = m_parsed;
        const QString list = columns.isEmpty() ? QString() : QStringLiteral(", ") + columns;
        if (m_whole)
            return QStringLiteral("SELECT _rowid_%1 FROM %2%3 ORDER BY %4")
                .arg(list, p.table, p.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + p.where, p.orderBy);
        const QString where = p.where.isEmpty() ? QString() : QStringLiteral("(%1) AND ").arg(p.where);
        return QStringLiteral("SELECT _rowid_%1 FROM %2 WHERE %3_rowid_ > ? ORDER BY _rowid_")
            .arg(list, p.table, where);
    }

    // Prepares the keyed statement again over the columns asked for so far.
    bool rebuildFetch(QString* error)
    {
        QStringList names;
        for (int c = 0; c < m_columns.size(); ++c) {
            m_slot[c] = m_wanted[c] ? int(names.size()) : -1;
            if (m_wanted[c])
                names << quotedName(m_columns[c].name);
        }
        m_widen = false;
        if (!m_fetch.prepare(m_db.get(), fetchSql(names.join(QStringLiteral(", "))), error))
            return false;
        m_sorted = usesSorter();
        return true;
    }

    // True when the engine computes the rows ahead (sorts them) instead of reading the table as
    // it goes.
    bool usesSorter() const
    {
        const QByteArray& text = m_fetch.text();
        {
            const std::lock_guard lock(cacheMutex());
            const auto cache = statementCaches().find(m_db.get());
            if (cache != statementCaches().end())
                if (const auto known = cache->second.sorts.find(text); known != cache->second.sorts.end())
                    return known->second;
        }
        const bool sorts = planSorts();
        const std::lock_guard lock(cacheMutex());
        if (const auto cache = statementCaches().find(m_db.get()); cache != statementCaches().end())
            cache->second.sorts[text] = sorts;
        return sorts;
    }
    bool planSorts() const
    {
        Statement plan;
        if (!plan.prepare(m_db.get(),
                          QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromUtf8(sqlite3_sql(m_fetch.get())),
                          nullptr))
            return true;
        const int detail = sqlite3_column_count(plan.get()) - 1;
        bool sorts = false;
        while (sqlite3_step(plan.get()) == SQLITE_ROW)
            sorts = sorts || QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(plan.get(), detail)))
                                 .contains("TEMP B-TREE");
        return sorts;
    }

    // The stored state of the row with `key`, every column (all null when it is gone).
    bool lookup(qint64 key, QVector<Value>* values, QString* error) const
    {
        if (!m_lookup.get()) {
            if (!m_lookup.prepare(m_db.get(),
                                  QStringLiteral("SELECT * FROM %1 WHERE _rowid_ = ?").arg(quotedName(m_table)), error))
                return false;
            const int n = sqlite3_column_count(m_lookup.get());
            QStringList names;
            for (int i = 0; i < n; ++i)
                names << QString::fromUtf8(sqlite3_column_name(m_lookup.get(), i));
            m_lookupMap.fill(-1, m_columns.size());
            for (int c = 0; c < m_columns.size(); ++c) {
                // Mostly the table's own order: the column at the same place first.
                if (c < n && m_columns[c].name.compare(names[c], Qt::CaseInsensitive) == 0) {
                    m_lookupMap[c] = c;
                    continue;
                }
                for (int i = 0; i < n && m_lookupMap[c] < 0; ++i)
                    if (m_columns[c].name.compare(names[i], Qt::CaseInsensitive) == 0)
                        m_lookupMap[c] = i;
            }
        }
        sqlite3_stmt* st = m_lookup.get();
        sqlite3_bind_int64(st, 1, key);
        values->fill(Value(), m_columns.size());
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            for (int c = 0; c < m_columns.size(); ++c)
                if (m_lookupMap[c] >= 0)
                    (*values)[c] = columnValue(st, m_lookupMap[c], m_columns[c].type);
        sqlite3_reset(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            if (error)
                *error = sqliteError(m_db.get());
            return false;
        }
        return true;
    }

    // A write statement prepared once for the query and the columns it writes (its text made by
    // `text` the first time); the cursors the write could disturb are parked first.
    using Writes = std::map<QVector<int>, std::unique_ptr<Statement>>;
    template <class Text> sqlite3_stmt* writeStatement(Writes& writes, const QVector<int>& cols, QString* error, Text text)
    {
        parkFor(m_db.get(), sqlite3_get_autocommit(m_db.get()) ? Park::All : Park::OtherConnections, m_table);
        auto& slot = writes[cols];
        if (!slot) {
            slot = std::make_unique<Statement>();
            if (!slot->prepare(m_db.get(), text(), error)) {
                writes.erase(cols);
                return nullptr;
            }
        }
        return slot->get();
    }

    bool takeDeferredError(QString* error)
    {
        if (m_deferredError.isEmpty())
            return true;
        if (error)
            *error = m_deferredError;
        m_deferredError.clear();
        return false;
    }

    bool step(QString* error)
    {
        const int rc = sqlite3_step(m_fetch.get());
        if (rc == SQLITE_ROW) {
            m_key = sqlite3_column_int64(m_fetch.get(), 0);
            return true;
        }
        m_atEnd = true;
        sqlite3_reset(m_fetch.get());
        if (rc == SQLITE_DONE)
            return true;
        if (error)
            *error = sqliteError(m_db.get());
        return false;
    }

    bool readWhole(QString* error)
    {
        // Ordered and other statements are small: read whole at the first row.
        m_rows.clear();
        sqlite3_stmt* st = m_fetch.get();
        const int first = m_keyed ? 1 : 0;
        qint64 serial = 0;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            Row row;
            row.key = m_keyed ? sqlite3_column_int64(st, 0) : ++serial;
            row.values.reserve(m_columns.size());
            for (int i = 0; i < m_columns.size(); ++i)
                row.values.push_back(columnValue(st, i + first, m_columns[i].type));
            m_rows.push_back(std::move(row));
        }
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) {
            if (error)
                *error = sqliteError(m_db.get());
            m_atEnd = true;
            return false;
        }
        m_pos = 0;
        m_atEnd = m_pos >= m_rows.size();
        if (!m_atEnd)
            m_key = m_rows[m_pos].key;
        return true;
    }

    bool readOnly(QString* error)
    {
        if (error)
            *error = QStringLiteral("Строки этого запроса нельзя изменять: %1").arg(m_sql);
        return false;
    }
    bool stepDone(sqlite3_stmt* st, QString* error)
    {
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE && error)
            *error = sqliteError(m_db.get());
        sqlite3_reset(st);
        return rc == SQLITE_DONE;
    }

    std::shared_ptr<sqlite3> m_db;
    QString m_sql;
    ParsedSelect m_parsed;
    QString m_table;
    bool m_whole = false;
    bool m_keyed = false;
    bool m_projected = false; // reads only the columns asked for
    bool m_sorted = false;
    int m_paramCount = 0;
    QVector<Value> m_params;
    Statement m_fetch;
    QVector<Column> m_columns;
    QVector<int> m_slot; // where the statement reads each column (after the key); -1: not read
    mutable QVector<bool> m_wanted;
    mutable bool m_widen = false;
    // The current row's columns that the statement does not read.
    mutable Statement m_lookup;
    mutable QVector<int> m_lookupMap;
    mutable QVector<Value> m_lookupRow;
    mutable qint64 m_lookupKey = 0;
    mutable bool m_lookupValid = false;
    mutable QString m_deferredError;
    Writes m_updates, m_inserts; // by the columns written
    // Position.
    bool m_atEnd = true;
    bool m_parked = false;
    qint64 m_key = 0;
    QVector<Value> m_parkedRow;
    QVector<Row> m_rows; // statements read whole
    int m_pos = 0;
};

void parkFor(sqlite3* db, Park who, const QString& table)
{
    for (SqlCipherQuery* q : std::as_const(liveQueries()))
        if (q->db() != db || who == Park::All || (q->sorted() && q->table().compare(table, Qt::CaseInsensitive) == 0))
            q->park();
}

class SqlCipherConnection final : public Connection {
public:
    SqlCipherConnection(std::shared_ptr<sqlite3> db, QString path) : m_db(std::move(db)), m_path(std::move(path)) {}

    std::unique_ptr<Query> prepare(const QString& sql, QString* error) override
    {
        auto q = std::make_unique<SqlCipherQuery>(m_db, sql);
        if (!q->prepare(error))
            return nullptr;
        return q;
    }
    bool begin(QString* error) override
    {
        if (m_inTransaction) {
            if (error)
                *error = QStringLiteral("Транзакция уже начата");
            return false;
        }
        if (!execute(QStringLiteral("BEGIN IMMEDIATE"), error))
            return false;
        m_inTransaction = true;
        return true;
    }
    bool commit(QString* error) override
    {
        if (!m_inTransaction)
            return noTransaction(error);
        // The connection's own cursors may go on standing; the others could block the commit.
        if (!run(QStringLiteral("COMMIT"), Park::OtherConnections, error))
            return false;
        m_inTransaction = false;
        return true;
    }
    bool rollback(QString* error) override
    {
        if (!m_inTransaction)
            return noTransaction(error);
        m_inTransaction = false;
        if (sqlite3_get_autocommit(m_db.get()))
            return true; // the engine already rolled back (after a failed write)
        return execute(QStringLiteral("ROLLBACK"), error);
    }
    bool inTransaction() const override { return m_inTransaction; }
    bool execute(const QString& sql, QString* error) override { return run(sql, Park::All, error); }
    bool run(const QString& sql, Park park, QString* error)
    {
        parkFor(m_db.get(), park);
        char* msg = nullptr;
        if (sqlite3_exec(m_db.get(), sql.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
            if (error)
                *error = msg ? QString::fromUtf8(msg) : sqliteError(m_db.get());
            sqlite3_free(msg);
            return false;
        }
        return true;
    }
    QString path() const override { return m_path; }
    sqlite3* handle() const { return m_db.get(); }

private:
    static bool noTransaction(QString* error)
    {
        if (error)
            *error = QStringLiteral("Транзакция не начата");
        return false;
    }
    std::shared_ptr<sqlite3> m_db;
    QString m_path;
    bool m_inTransaction = false;
};

QString quoted(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

sqlite3* handleOf(Connection& c)
{
    auto* s = dynamic_cast<SqlCipherConnection*>(&c.engineConnection());
    return s ? s->handle() : nullptr;
}

} // namespace

FieldType fieldTypeFromDeclared(const QString& declared)
{
    const QString d = declared.trimmed().toUpper();
    if (d == u"SMALLINT")
        return FieldType::Integer;
    if (d == u"INTEGER" || d == u"LONG")
        return FieldType::Long;
    if (d == u"BYTE")
        return FieldType::Byte;
    if (d == u"SINGLE" || d == u"REAL4")
        return FieldType::Single;
    if (d == u"DOUBLE" || d == u"REAL" || d == u"FLOAT")
        return FieldType::Double;
    if (d == u"TEXT" || d.startsWith(u"VARCHAR") || d == u"MEMO")
        return FieldType::Text;
    if (d == u"DATE" || d == u"DATETIME")
        return FieldType::Date;
    return FieldType::Unknown;
}

namespace {

// SQLCipher 3 derives a store's page key from the password and the salt that stands in the
// file's first 16 bytes (PBKDF2-HMAC-SHA1, 64,000 rounds, 32 bytes), which takes about 40 ms.
// The key is derived here instead, once per process, file and password, and handed to the
// engine as a raw key ("x'…'" of 64 hex digits), which it takes as it is with the file's salt.
// A store made with other cipher settings does not read with it and is keyed with the password.
constexpr int kSaltBytes = 16, kKeyBytes = 32, kKdfRounds = 64000;

struct DerivedKey {
    QByteArray salt;
    QByteArray rawKey; // x'…'
};

QHash<QByteArray, DerivedKey>& derivedKeys()
{
    static QHash<QByteArray, DerivedKey> keys;
    return keys;
}

// The file and the password, as one hash (the password itself is not kept here).
QByteArray keyId(const QString& path, const QString& password)
{
    const QFileInfo info(path);
    const QByteArray both =
        (info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath()).toUtf8() + '\0' +
        password.toUtf8();
    QByteArray id(crypto_generichash_BYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(id.data()), size_t(id.size()),
                       reinterpret_cast<const unsigned char*>(both.constData()), size_t(both.size()), nullptr, 0);
    return id;
}

// The salt, read through the connection's own descriptor of the file. Opening and closing any
// other descriptor of the store file in this process would drop every POSIX lock the process
// holds on it, its connections' shared locks among them: another program closing its last
// connection would then take the file for unused and delete the write-ahead log under us.
QByteArray fileSalt(sqlite3* db)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return {};
    char salt[kSaltBytes];
    if (file->pMethods->xRead(file, salt, kSaltBytes, 0) != SQLITE_OK)
        return {};
    return QByteArray(salt, kSaltBytes);
}

QByteArray deriveRawKey(const QString& password, const QByteArray& salt)
{
    const QByteArray pass = password.toUtf8();
    unsigned char key[kKeyBytes];
    if (PKCS5_PBKDF2_HMAC(pass.constData(), int(pass.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), kKdfRounds, EVP_sha1(), kKeyBytes, key) != 1)
        return {};
    const QByteArray raw = "x'" + QByteArray(reinterpret_cast<const char*>(key), kKeyBytes).toHex() + "'";
    sodium_memzero(key, sizeof key);
    return raw;
}

// The wait of a connection for a lock another connection holds. The engine's own wait sleeps
// longer and longer between its tries (up to 100 ms), so that one that has waited long loses
// the lock, each time it comes free, to any that has just begun to wait: with thirty seats the
// last ones waited seconds. Here a connection tries the more often the longer it has waited, and
// gives up only when the timeout has passed by the clock.
struct LockWait {
    int timeoutMs = 0;
    std::chrono::steady_clock::time_point since;
};

int waitForLock(void* data, int tries)
{
    auto* wait = static_cast<LockWait*>(data);
    const auto now = std::chrono::steady_clock::now();
    if (tries == 0)
        wait->since = now;
    const auto waited = std::chrono::duration_cast<std::chrono::microseconds>(now - wait->since);
    if (waited >= std::chrono::milliseconds(wait->timeoutMs))
        return 0;
    using std::chrono::microseconds;
    std::this_thread::sleep_for(waited < std::chrono::milliseconds(20)   ? microseconds(2000)
                                : waited < std::chrono::milliseconds(60) ? microseconds(500)
                                                                         : microseconds(100));
    return 1;
}

std::shared_ptr<sqlite3> openFile(const ConnectionSettings& settings, bool create, QString* why)
{
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(settings.path.toUtf8().constData(), &raw, flags, nullptr);
    auto wait = std::make_shared<LockWait>();
    wait->timeoutMs = settings.busyTimeoutMs;
    std::shared_ptr<sqlite3> db(raw, [wait](sqlite3* h) {
        if (h) {
            closeStatementCache(h);
            sqlite3_busy_handler(h, nullptr, nullptr);
        }
        sqlite3_close_v2(h);
    });
    if (raw) {
        sqlite3_busy_handler(raw, waitForLock, wait.get());
        openStatementCache(raw);
    }
    if (rc != SQLITE_OK) {
        *why = QStringLiteral("Не удалось открыть %1: %2").arg(settings.path, raw ? sqliteError(raw) : QString());
        return nullptr;
    }
    return db;
}

// Keys the open connection with `key`; the first read proves the key.
bool keyWith(sqlite3* raw, const ConnectionSettings& settings, const QByteArray& key, QString* why)
{
    if (sqlite3_key(raw, key.constData(), int(key.size())) != SQLITE_OK) {
        *why = QStringLiteral("Не удалось задать ключ: %1").arg(sqliteError(raw));
        return false;
    }
    sqlite3_extended_result_codes(raw, 1);
    // With a wrong key the file reads as no database.
    char* msg = nullptr;
    if (sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &msg) != SQLITE_OK) {
        const QString reason = msg ? QString::fromUtf8(msg) : sqliteError(raw);
        sqlite3_free(msg);
        *why = QStringLiteral("Не удалось прочитать базу данных %1 (неверный пароль или повреждённый файл): %2")
                   .arg(settings.path, reason);
        return false;
    }
    return true;
}

} // namespace

// The smallest page a database file can have; a store holds at least one.
constexpr qint64 kSmallestPage = 512;

ConnectionPtr openSqlCipher(const ConnectionSettings& settings, bool create, QString* error)
{
    auto fail = [&](const QString& message) -> ConnectionPtr {
        if (error)
            *error = message;
        return nullptr;
    };
    const QFileInfo info(settings.path);
    if (!create && !info.isFile())
        return fail(QStringLiteral("Файл базы данных не найден: %1").arg(settings.path));
    // Any password "opens" a file shorter than one page as an empty database, and switching it to
    // the write-ahead log would then write a new header over it: such a file is no store.
    if (!create && info.size() < kSmallestPage)
        return fail(
            QStringLiteral("Файл %1 не является базой данных: в нём %2 байт").arg(settings.path).arg(info.size()));
    if (create && info.exists())
        return fail(QStringLiteral("Файл уже существует: %1").arg(settings.path));
    if (settings.password.isEmpty())
        return fail(QStringLiteral("Не задан пароль базы данных"));

    QString why;
    std::shared_ptr<sqlite3> db = openFile(settings, create, &why);
    if (!db)
        return fail(why);
    const QByteArray salt = create ? QByteArray() : fileSalt(db.get());
    bool keyed = false;
    if (!salt.isEmpty() && sodium_init() >= 0) {
        const QByteArray id = keyId(settings.path, settings.password);
        auto& keys = derivedKeys();
        auto known = keys.find(id);
        if (known == keys.end() || known->salt != salt) {
            const QByteArray derived = deriveRawKey(settings.password, salt);
            known = derived.isEmpty() ? keys.end() : keys.insert(id, {salt, derived});
        }
        if (known != keys.end()) {
            keyed = keyWith(db.get(), settings, known->rawKey, &why);
            if (!keyed) {
                keys.erase(known);
                // A connection keyed once is not keyed again: the password goes to a new one.
                db = openFile(settings, create, &why);
                if (!db)
                    return fail(why);
            }
        }
    }
    if (!keyed) {
        QByteArray password = settings.password.toUtf8();
        keyed = keyWith(db.get(), settings, password, &why);
        sodium_memzero(password.data(), size_t(password.size()));
        if (!keyed)
            return fail(why);
    }
    // Write-ahead logging: readers never block the writer, nor the writer the readers, also
    // across processes. A store that cannot take it (a read-only file) keeps its journal.
    char* msg = nullptr;
    if (sqlite3_exec(db.get(), "PRAGMA journal_mode = WAL", nullptr, nullptr, &msg) != SQLITE_OK) {
        qWarning("%s: no write-ahead log: %s", qPrintable(settings.path), msg ? msg : "");
        sqlite3_free(msg);
    }
    return std::make_shared<SqlCipherConnection>(std::move(db), settings.path);
}

namespace {

// ---------------------------------------------------------------- upkeep helpers

bool failWith(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

bool runOn(sqlite3* db, const QString& sql, QString* error)
{
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
        const QString why = msg ? QString::fromUtf8(msg) : sqliteError(db);
        sqlite3_free(msg);
        return failWith(error, why);
    }
    return true;
}

// The rows of a statement, each column as text (a null reads as a null string).
bool selectTexts(sqlite3* db, const QString& sql, QVector<QStringList>* rows, QString* error)
{
    Statement st;
    if (!st.prepare(db, sql, error))
        return false;
    const int n = sqlite3_column_count(st.get());
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < n; ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), i));
            row << (text ? QString::fromUtf8(text) : QString());
        }
        rows->push_back(row);
    }
    if (rc != SQLITE_DONE)
        return failWith(error, sqliteError(db));
    return true;
}

bool prepares(sqlite3* db, const QString& sql)
{
    Statement st;
    QString ignored;
    return st.prepare(db, sql, &ignored);
}

// An unencrypted file attached to the connection as "plain" for the lifetime of the object.
class PlainAttachment {
public:
    explicit PlainAttachment(sqlite3* db) : m_db(db) {}
    ~PlainAttachment()
    {
        if (m_attached) {
            QString ignored;
            runOn(m_db, QStringLiteral("DETACH DATABASE plain"), &ignored);
        }
    }
    PlainAttachment(const PlainAttachment&) = delete;
    PlainAttachment& operator=(const PlainAttachment&) = delete;

    bool attach(const QString& path, QString* error)
    {
        QString why;
        if (!runOn(m_db, QStringLiteral("ATTACH DATABASE %1 AS plain KEY ''").arg(quoted(path)), &why))
            return failWith(error, QStringLiteral("Не удалось открыть %1: %2").arg(path, why));
        m_attached = true;
        return true;
    }

private:
    sqlite3* m_db;
    bool m_attached = false;
};

sqlite3* upkeepHandle(Connection& connection, QString* error)
{
    sqlite3* db = handleOf(connection);
    if (!db) {
        failWith(error, QStringLiteral("Соединение открыто не с файлом SQLCipher"));
        return nullptr;
    }
    if (connection.inTransaction() || !sqlite3_get_autocommit(db)) {
        failWith(error, QStringLiteral("На соединении идёт транзакция"));
        return nullptr;
    }
    return db;
}

const QString kUserObjects = QStringLiteral("name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");

// Copies the rows of one table from plain into main, keeping the row keys (so that rows are
// read back in the order they were added) where the table has them.
bool copyRows(sqlite3* db, const QString& table, QString* error)
{
    const QString name = quotedName(table);
    QVector<QStringList> info;
    if (!selectTexts(db, QStringLiteral("PRAGMA plain.table_info(%1)").arg(name), &info, error))
        return false;
    QStringList columns;
    for (const QStringList& column : std::as_const(info))
        columns << quotedName(column.value(1));
    const QString list = columns.join(QStringLiteral(", "));
    const QString keyed =
        QStringLiteral("INSERT INTO main.%1 (_rowid_, %2) SELECT _rowid_, %2 FROM plain.%1 ORDER BY _rowid_")
            .arg(name, list);
    // A table without row keys, or with a column that takes the key's name, is copied as it reads.
    const bool keyNameFree = std::none_of(info.cbegin(), info.cend(), [](const QStringList& c) {
        const QString n = c.value(1).toLower();
        return n == u"rowid" || n == u"_rowid_" || n == u"oid";
    });
    const bool hasKeys = !columns.isEmpty() && keyNameFree && prepares(db, keyed);
    const QString sql = hasKeys ? keyed : QStringLiteral("INSERT INTO main.%1 SELECT * FROM plain.%1").arg(name);
    QString why;
    if (!runOn(db, sql, &why))
        return failWith(error, QStringLiteral("Не удалось перенести строки таблицы %1: %2").arg(table, why));
    return true;
}

} // namespace

bool takeSqlCipherAlone(Connection& connection, int waitMs, QString* error)
{
    sqlite3* db = upkeepHandle(connection, error);
    if (!db)
        return false;
    // Every connection in write-ahead-log mode holds a shared lock on the file while it is open:
    // the exclusive lock is had only when no other connection is open, and is kept in exclusive
    // locking mode until this one closes.
    sqlite3_busy_timeout(db, waitMs);
    QString why;
    const bool alone = runOn(db, QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"), &why) &&
                       runOn(db, QStringLiteral("BEGIN EXCLUSIVE"), &why) && runOn(db, QStringLiteral("COMMIT"), &why);
    if (!alone) {
        QString ignored;
        if (!sqlite3_get_autocommit(db))
            runOn(db, QStringLiteral("ROLLBACK"), &ignored);
        runOn(db, QStringLiteral("PRAGMA locking_mode = NORMAL"), &ignored);
        return failWith(error, why);
    }
    return true;
}

bool rekeySqlCipher(Connection& connection, const QString& newPassword, QString* error)
{
    sqlite3* db = upkeepHandle(connection, error);
    if (!db)
        return false;
    if (newPassword.isEmpty())
        return failWith(error, QStringLiteral("Новый пароль не задан"));
    QByteArray key = newPassword.toUtf8();
    const int rekeyed = sqlite3_rekey(db, key.constData(), int(key.size()));
    sodium_memzero(key.data(), size_t(key.size()));
    if (rekeyed != SQLITE_OK)
        return failWith(error, QStringLiteral("Не удалось сменить пароль: %1").arg(sqliteError(db)));
    // Every page is now written with the new key; a read proves the connection still works.
    QString why;
    if (!runOn(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), &why))
        return failWith(error, QStringLiteral("После смены пароля база не читается: %1").arg(why));
    return true;
}

bool backupSqlCipher(Connection& connection, const QString& password, const QString& outPath,
                     const std::function<void(qint64, qint64)>& progress, QString* error)
{
    sqlite3* db = upkeepHandle(connection, error);
    if (!db)
        return false;
    if (QFileInfo::exists(outPath) || QFileInfo(outPath).isSymLink())
        return failWith(error, QStringLiteral("Файл уже существует: %1").arg(outPath));
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(outPath).constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> copy(raw, sqlite3_close_v2);
    const auto abandon = [&](const QString& message) {
        copy.reset();
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(outPath + QLatin1String(suffix));
        return failWith(error, message);
    };
    if (rc != SQLITE_OK)
        return abandon(QStringLiteral("Не удалось создать %1: %2").arg(outPath, raw ? sqliteError(raw) : QString()));
    QByteArray key = password.toUtf8();
    const int keyed = sqlite3_key(raw, key.constData(), int(key.size()));
    sodium_memzero(key.data(), size_t(key.size()));
    if (keyed != SQLITE_OK)
        return abandon(QStringLiteral("Не удалось задать ключ копии: %1").arg(sqliteError(raw)));

    // One read transaction on the store for the whole copy: every step reads the same snapshot,
    // while other programs' writes go to the log.
    QString why;
    if (!runOn(db, QStringLiteral("BEGIN"), &why) ||
        !runOn(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), &why))
        return abandon(QStringLiteral("База данных не читается: %1").arg(why));
    struct EndRead {
        sqlite3* db;
        ~EndRead()
        {
            QString ignored;
            runOn(db, QStringLiteral("COMMIT"), &ignored);
        }
    } endRead{db};
    sqlite3_backup* backup = sqlite3_backup_init(raw, "main", db, "main");
    if (!backup)
        return abandon(QStringLiteral("Копирование не началось: %1").arg(sqliteError(raw)));
    int step;
    do {
        step = sqlite3_backup_step(backup, 256);
        if (progress) {
            const int total = sqlite3_backup_pagecount(backup);
            progress(total - sqlite3_backup_remaining(backup), total);
        }
        if (step == SQLITE_BUSY || step == SQLITE_LOCKED)
            sqlite3_sleep(20);
    } while (step == SQLITE_OK || step == SQLITE_BUSY || step == SQLITE_LOCKED);
    const int finished = sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE || finished != SQLITE_OK)
        return abandon(QStringLiteral("Копирование прервано: %1").arg(sqliteError(raw)));
    // The copy proves itself: it reads with the password and is whole.
    QVector<QStringList> check;
    if (!selectTexts(raw, QStringLiteral("PRAGMA integrity_check"), &check, &why) || check.size() != 1 ||
        check.first().value(0) != u"ok")
        return abandon(QStringLiteral("Копия %1 не прошла проверку: %2")
                           .arg(outPath, why.isEmpty() && !check.isEmpty() ? check.first().value(0) : why));
    if (sqlite3_close(copy.release()) != SQLITE_OK)
        return abandon(QStringLiteral("Копия %1 не закрылась").arg(outPath));
    return true;
}

bool exportPlainSqlCipher(Connection& connection, const QString& plainPath, QString* error)
{
    sqlite3* db = upkeepHandle(connection, error);
    if (!db)
        return false;
    if (QFileInfo::exists(plainPath))
        return failWith(error, QStringLiteral("Файл уже существует: %1").arg(plainPath));
    // The store's connection may not create files, and attached files open as it does: the copy
    // starts as an empty file, which SQLite takes for an empty database.
    {
        QFile empty(plainPath);
        if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return failWith(error, QStringLiteral("Не удалось создать %1: %2").arg(plainPath, empty.errorString()));
    }
    bool ok;
    QString why;
    {
        PlainAttachment plain(db);
        ok = plain.attach(plainPath, error);
        // SQLCipher 3 exports from main into the named database.
        if (ok && !runOn(db, QStringLiteral("SELECT sqlcipher_export('plain')"), &why))
            ok = failWith(error, QStringLiteral("Не удалось выгрузить базу в %1: %2").arg(plainPath, why));
    }
    if (!ok)
        QFile::remove(plainPath); // it did not exist before: leave no half-written copy
    return ok;
}

bool importPlainSqlCipher(Connection& connection, const QString& plainPath, QString* error)
{
    sqlite3* db = upkeepHandle(connection, error);
    if (!db)
        return false;
    if (!QFileInfo(plainPath).isFile())
        return failWith(error, QStringLiteral("Файл не найден: %1").arg(plainPath));
    PlainAttachment plain(db);
    if (!plain.attach(plainPath, error))
        return false;

    // What the plain file holds, in the order it was made (tables before their indexes).
    QVector<QStringList> objects;
    QString why;
    if (!selectTexts(db,
                     QStringLiteral("SELECT type, name, sql, rootpage FROM plain.sqlite_master "
                                    "WHERE sql IS NOT NULL AND %1 ORDER BY rowid")
                         .arg(kUserObjects),
                     &objects, &why))
        return failWith(
            error, QStringLiteral("Файл %1 не читается как база данных SQLite без шифрования: %2").arg(plainPath, why));
    QVector<QStringList> current;
    if (!selectTexts(db,
                     QStringLiteral("SELECT type, name FROM main.sqlite_master "
                                    "WHERE type IN ('table', 'view') AND %1 ORDER BY rowid")
                         .arg(kUserObjects),
                     &current, error))
        return false;
    QVector<QStringList> sequence;
    if (!selectTexts(db, QStringLiteral("SELECT name FROM plain.sqlite_master WHERE name = 'sqlite_sequence'"),
                     &sequence, error))
        return false;

    // Every table the store has must come back: the program relies on all of them.
    QSet<QString> plainTables;
    for (const QStringList& o : std::as_const(objects))
        if (o.value(0) == u"table")
            plainTables.insert(o.value(1).toLower());
    QStringList missing;
    for (const QStringList& o : std::as_const(current))
        if (o.value(0) == u"table" && !plainTables.contains(o.value(1).toLower()))
            missing << o.value(1);
    if (!missing.isEmpty())
        return failWith(error,
                        QStringLiteral("В файле %1 нет таблиц: %2").arg(plainPath, missing.join(QStringLiteral(", "))));

    // Drop what the store holds and build it again from the plain file, all in one transaction
    // so that any failure leaves the store as it was.
    if (!connection.begin(error))
        return false;
    auto abandon = [&](const QString& message) {
        QString ignored;
        connection.rollback(&ignored);
        return failWith(error, message);
    };
    for (const QStringList& o : std::as_const(current)) {
        const QString drop =
            o.value(0) == u"view" ? QStringLiteral("DROP VIEW main.%1") : QStringLiteral("DROP TABLE main.%1");
        if (!runOn(db, drop.arg(quotedName(o.value(1))), &why))
            return abandon(QStringLiteral("Не удалось удалить %1: %2").arg(o.value(1), why));
    }
    // Statements without a schema name create their objects in main.
    for (const QStringList& o : std::as_const(objects)) {
        if (o.value(0) != u"table")
            continue;
        if (!runOn(db, o.value(2), &why))
            return abandon(QStringLiteral("Не удалось создать таблицу %1: %2").arg(o.value(1), why));
        if (o.value(3).toLongLong() > 0 && !copyRows(db, o.value(1), &why))
            return abandon(why);
    }
    if (!sequence.isEmpty() && prepares(db, QStringLiteral("SELECT * FROM main.sqlite_sequence")) &&
        !runOn(db,
               QStringLiteral("DELETE FROM main.sqlite_sequence; "
                              "INSERT INTO main.sqlite_sequence SELECT * FROM plain.sqlite_sequence"),
               &why))
        return abandon(QStringLiteral("Не удалось перенести счётчики ключей: %1").arg(why));
    // Indexes, views and triggers after the rows, so that no trigger fires on the copy.
    for (const QStringList& o : std::as_const(objects)) {
        if (o.value(0) == u"table")
            continue;
        if (!runOn(db, o.value(2), &why))
            return abandon(QStringLiteral("Не удалось создать %1: %2").arg(o.value(1), why));
    }
    if (!connection.commit(&why))
        return abandon(QStringLiteral("Не удалось завершить загрузку: %1").arg(why));
    return true;
}

} // namespace tavix

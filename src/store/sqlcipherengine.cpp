#include "store/sqlcipherengine.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QFileInfo>
#include <QRegularExpression>

namespace tavix {

namespace {

QString sqliteError(sqlite3* db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

void bindValue(sqlite3_stmt* st, int index, const Value& v)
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
        const QString text = QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
        if (type == FieldType::Date) {
            const Value asDate = Value(text).toDate();
            if (asDate.isDate())
                return asDate;
        }
        return Value(text);
    }
    }
}

class Statement {
public:
    Statement() = default;
    ~Statement() { sqlite3_finalize(m_st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool prepare(sqlite3* db, const QString& sql, QString* error)
    {
        sqlite3_finalize(m_st);
        m_st = nullptr;
        const QByteArray u = sql.toUtf8();
        if (sqlite3_prepare_v2(db, u.constData(), int(u.size()), &m_st, nullptr) != SQLITE_OK) {
            if (error)
                *error = sqliteError(db);
            return false;
        }
        return true;
    }
    sqlite3_stmt* get() const { return m_st; }

private:
    sqlite3_stmt* m_st = nullptr;
};

class SqlCipherConnection;

// The statements of the catalogue have the form "select COLUMNS from TABLE [where ...]
// [order by ...]". Such a statement is read in pieces by row key; anything else is read whole
// and cannot be written back.
struct ParsedSelect {
    bool simple = false;
    QString columns, table, where, orderBy;
};

ParsedSelect parseSelect(const QString& sql)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*select\s*(.*?)\s*from\s+([A-Za-z_][A-Za-z0-9_]*)\s*(.*?)\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression unsafe(
        QStringLiteral(R"(['"`\[;]|^,|\b(join|group|having|limit|union|select|offset|except|intersect|window)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression whereRe(
        QStringLiteral(R"(^where\b\s*(.*?)\s*(?:\border\s+by\b\s*(.*))?$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression orderRe(
        QStringLiteral(R"(^order\s+by\b\s*(.*)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);

    ParsedSelect p;
    const auto m = re.match(sql);
    if (!m.hasMatch())
        return p;
    const QString rest = m.captured(3);
    if (rest.contains(unsafe))
        return p;
    p.columns = m.captured(1);
    p.table = m.captured(2);
    if (rest.isEmpty()) {
        p.simple = true;
    } else if (const auto w = whereRe.match(rest); w.hasMatch()) {
        p.where = w.captured(1);
        p.orderBy = w.captured(2);
        p.simple = !p.where.isEmpty();
    } else if (const auto o = orderRe.match(rest); o.hasMatch()) {
        p.orderBy = o.captured(1);
        p.simple = !p.orderBy.isEmpty();
    }
    return p;
}

class SqlCipherQuery final : public Query {
public:
    SqlCipherQuery(std::shared_ptr<sqlite3> db, QString sql) : m_db(std::move(db)), m_sql(std::move(sql)) {}

    bool prepare(QString* error)
    {
        const ParsedSelect p = parseSelect(m_sql);
        QString probeSql = m_sql;
        if (p.simple) {
            m_table = p.table;
            m_ordered = !p.orderBy.isEmpty();
            const QString where = p.where.isEmpty() ? QString() : QStringLiteral("(%1) AND ").arg(p.where);
            if (m_ordered) {
                m_fetchSql = QStringLiteral("SELECT _rowid_, %1 FROM %2%3 ORDER BY %4")
                                 .arg(p.columns, p.table,
                                      p.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + p.where,
                                      p.orderBy);
            } else {
                m_fetchSql = QStringLiteral("SELECT _rowid_, %1 FROM %2 WHERE %3_rowid_ > ?1 ORDER BY _rowid_ LIMIT ?2")
                                 .arg(p.columns, p.table, where);
            }
            m_keyed = true;
        } else {
            m_fetchSql = m_sql;
            m_ordered = true;
            m_keyed = false;
        }
        if (!m_fetch.prepare(m_db.get(), m_fetchSql, error)) {
            if (!p.simple)
                return false;
            // Not every text fits the pieces (a column named rowid, say): read it whole instead.
            m_table.clear();
            m_fetchSql = probeSql;
            m_ordered = true;
            m_keyed = false;
            if (!m_fetch.prepare(m_db.get(), m_fetchSql, error))
                return false;
        }
        if (!sqlite3_stmt_readonly(m_fetch.get())) {
            if (error)
                *error = QStringLiteral("Допускаются только запросы на выборку: %1").arg(m_sql);
            return false;
        }
        const int first = m_keyed ? 1 : 0;
        const int n = sqlite3_column_count(m_fetch.get());
        for (int i = first; i < n; ++i) {
            const char* decl = sqlite3_column_decltype(m_fetch.get(), i);
            m_columns.push_back({QString::fromUtf8(sqlite3_column_name(m_fetch.get(), i)),
                                 fieldTypeFromDeclared(decl ? QString::fromUtf8(decl) : QString())});
        }
        return true;
    }

    const QVector<Column>& columns() const override { return m_columns; }

    bool fetch(qint64 afterKey, int limit, QVector<Row>* rows, QString* error) override
    {
        rows->clear();
        sqlite3_stmt* st = m_fetch.get();
        sqlite3_reset(st);
        const bool whole = m_ordered;
        if (whole && afterKey != kBeforeFirstKey) {
            return true; // an ordered query is read whole on the first fetch
        }
        if (!whole) {
            sqlite3_bind_int64(st, 1, afterKey);
            sqlite3_bind_int(st, 2, limit);
        }
        const int first = m_keyed ? 1 : 0;
        qint64 serial = 0;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            Row row;
            row.key = m_keyed ? sqlite3_column_int64(st, 0) : ++serial;
            row.values.reserve(m_columns.size());
            for (int i = 0; i < m_columns.size(); ++i)
                row.values.push_back(columnValue(st, i + first, m_columns[i].type));
            rows->push_back(std::move(row));
        }
        const bool ok = rc == SQLITE_DONE;
        if (!ok && error)
            *error = sqliteError(m_db.get());
        sqlite3_reset(st);
        return ok;
    }

    QString table() const override { return m_table; }

    bool update(qint64 key, const QVector<int>& cols, const QVector<Value>& values, QString* error) override
    {
        if (m_table.isEmpty())
            return readOnly(error);
        if (cols.isEmpty())
            return true;
        QStringList sets;
        for (int c : cols)
            sets << QStringLiteral("\"%1\" = ?").arg(m_columns[c].name);
        Statement st;
        if (!st.prepare(m_db.get(),
                        QStringLiteral("UPDATE \"%1\" SET %2 WHERE _rowid_ = ?").arg(m_table, sets.join(", ")),
                        error))
            return false;
        for (int i = 0; i < values.size(); ++i)
            bindValue(st.get(), i + 1, values[i]);
        sqlite3_bind_int64(st.get(), int(values.size()) + 1, key);
        return stepDone(st.get(), error);
    }

    bool insert(const QVector<int>& cols, const QVector<Value>& values, qint64* key, QString* error) override
    {
        if (m_table.isEmpty())
            return readOnly(error);
        QString sql;
        if (cols.isEmpty()) {
            sql = QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(m_table);
        } else {
            QStringList names, marks;
            for (int c : cols) {
                names << QStringLiteral("\"%1\"").arg(m_columns[c].name);
                marks << QStringLiteral("?");
            }
            sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                      .arg(m_table, names.join(", "), marks.join(", "));
        }
        Statement st;
        if (!st.prepare(m_db.get(), sql, error))
            return false;
        for (int i = 0; i < values.size(); ++i)
            bindValue(st.get(), i + 1, values[i]);
        if (!stepDone(st.get(), error))
            return false;
        *key = sqlite3_last_insert_rowid(m_db.get());
        return true;
    }

private:
    bool readOnly(QString* error)
    {
        if (error)
            *error = QStringLiteral("Строки этого запроса нельзя изменять: %1").arg(m_sql);
        return false;
    }
    bool stepDone(sqlite3_stmt* st, QString* error)
    {
        if (sqlite3_step(st) != SQLITE_DONE) {
            if (error)
                *error = sqliteError(m_db.get());
            return false;
        }
        return true;
    }

    std::shared_ptr<sqlite3> m_db;
    QString m_sql;
    QString m_fetchSql;
    QString m_table;
    bool m_ordered = false;
    bool m_keyed = false;
    Statement m_fetch;
    QVector<Column> m_columns;
};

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
        if (!execute(QStringLiteral("COMMIT"), error))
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
    bool execute(const QString& sql, QString* error) override
    {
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
    auto* s = dynamic_cast<SqlCipherConnection*>(&c);
    return s ? s->handle() : nullptr;
}

} // namespace

FieldType fieldTypeFromDeclared(const QString& declared)
{
    const QString d = declared.trimmed().toUpper();
    if (d == u"SMALLINT") return FieldType::Integer;
    if (d == u"INTEGER" || d == u"LONG") return FieldType::Long;
    if (d == u"BYTE") return FieldType::Byte;
    if (d == u"SINGLE" || d == u"REAL4") return FieldType::Single;
    if (d == u"DOUBLE" || d == u"REAL" || d == u"FLOAT") return FieldType::Double;
    if (d == u"TEXT" || d.startsWith(u"VARCHAR") || d == u"MEMO") return FieldType::Text;
    if (d == u"DATE" || d == u"DATETIME") return FieldType::Date;
    return FieldType::Unknown;
}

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
    if (create && info.exists())
        return fail(QStringLiteral("Файл уже существует: %1").arg(settings.path));
    if (settings.password.isEmpty())
        return fail(QStringLiteral("Не задан пароль базы данных"));

    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(settings.path.toUtf8().constData(), &raw, flags, nullptr);
    std::shared_ptr<sqlite3> db(raw, [](sqlite3* h) { sqlite3_close_v2(h); });
    if (rc != SQLITE_OK)
        return fail(QStringLiteral("Не удалось открыть %1: %2").arg(settings.path, raw ? sqliteError(raw) : QString()));
    const QByteArray key = settings.password.toUtf8();
    if (sqlite3_key(raw, key.constData(), int(key.size())) != SQLITE_OK)
        return fail(QStringLiteral("Не удалось задать ключ: %1").arg(sqliteError(raw)));
    sqlite3_busy_timeout(raw, settings.busyTimeoutMs);
    sqlite3_extended_result_codes(raw, 1);
    // The first read proves the password: with a wrong one the file reads as no database.
    char* msg = nullptr;
    if (sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &msg) != SQLITE_OK) {
        const QString why = msg ? QString::fromUtf8(msg) : sqliteError(raw);
        sqlite3_free(msg);
        return fail(QStringLiteral("Не удалось прочитать базу данных %1 (неверный пароль или повреждённый файл): %2")
                        .arg(settings.path, why));
    }
    return std::make_shared<SqlCipherConnection>(std::move(db), settings.path);
}

bool rekeySqlCipher(Connection& connection, const QString& newPassword, QString* error)
{
    sqlite3* db = handleOf(connection);
    if (!db || newPassword.isEmpty()) {
        if (error)
            *error = QStringLiteral("Новый пароль не задан");
        return false;
    }
    const QByteArray key = newPassword.toUtf8();
    if (sqlite3_rekey(db, key.constData(), int(key.size())) != SQLITE_OK) {
        if (error)
            *error = sqliteError(db);
        return false;
    }
    return true;
}

bool exportPlainSqlCipher(Connection& connection, const QString& plainPath, QString* error)
{
    if (QFileInfo::exists(plainPath)) {
        if (error)
            *error = QStringLiteral("Файл уже существует: %1").arg(plainPath);
        return false;
    }
    const QString attach = QStringLiteral("ATTACH DATABASE %1 AS plain KEY ''").arg(quoted(plainPath));
    if (!connection.execute(attach, error))
        return false;
    const bool ok = connection.execute(QStringLiteral("SELECT sqlcipher_export('plain')"), error);
    QString ignored;
    connection.execute(QStringLiteral("DETACH DATABASE plain"), &ignored);
    return ok;
}

bool importPlainSqlCipher(Connection& connection, const QString& plainPath, QString* error)
{
    if (!QFileInfo(plainPath).isFile()) {
        if (error)
            *error = QStringLiteral("Файл не найден: %1").arg(plainPath);
        return false;
    }
    const QString attach = QStringLiteral("ATTACH DATABASE %1 AS plain KEY ''").arg(quoted(plainPath));
    if (!connection.execute(attach, error))
        return false;
    QString ignored;
    // Drop every table of the store, then copy the plain file's schema and rows in; all in one
    // transaction so that a failure leaves the store as it was.
    bool ok = connection.execute(QStringLiteral("BEGIN IMMEDIATE"), error);
    if (ok) {
        auto q = connection.prepare(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"), error);
        QVector<Row> rows;
        ok = q && q->fetch(kBeforeFirstKey, 1 << 30, &rows, error);
        for (const Row& r : std::as_const(rows)) {
            if (!ok)
                break;
            ok = connection.execute(QStringLiteral("DROP TABLE main.\"%1\"").arg(r.values.value(0).toText()), error);
        }
        q.reset();
        if (ok) {
            // sqlcipher_export copies from the named database into main.
            ok = connection.execute(QStringLiteral("SELECT sqlcipher_export('main', 'plain')"), error);
        }
        if (ok)
            ok = connection.execute(QStringLiteral("COMMIT"), error);
        if (!ok)
            connection.execute(QStringLiteral("ROLLBACK"), &ignored);
    }
    connection.execute(QStringLiteral("DETACH DATABASE plain"), &ignored);
    return ok;
}

} // namespace tavix

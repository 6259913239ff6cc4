// The new store as import-mdb writes it, through SQLite's own API.

#include "storewriter.h"

#include "store/sqlcipherengine.h"

// Must stand before the include: the SQLCipher header declares sqlite3_key only when this macro is
// defined.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

namespace tavix::admin {

namespace {

// SQLite keeps just the latest error of a handle, so this has to be called before another call on
// the same handle replaces it.
QString sqliteError(sqlite3* db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

// Makes an SQL identifier of any name by doubling the quotes inside it: a"b becomes "a""b".
QString quoted(const QString& name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }


// The result is always false, so a method can refuse and return in one statement.
bool unsupported(QString* error)
{
    *error = QStringLiteral("новая база при переносе только принимает строки");
    return false;
}

// A table that only takes rows. columns() and insert do the work; the reading and updating methods
// refuse, and atEnd is true from the start, so a loop over the rows ends at once. The INSERT
// statement is kept between calls, which saves preparing it for each row.
class WriterTable final : public Query {
public:
    WriterTable(std::shared_ptr<sqlite3> db, QString table, QVector<Column> columns)
        : m_db(std::move(db)), m_table(std::move(table)), m_columns(std::move(columns))
    {
    }
    // This body runs before m_db gives up its share, so the statement is finalized while the
    // database is still open.
    ~WriterTable() override
    {
        if (m_insert)
            sqlite3_finalize(m_insert);
    }
    const QVector<Column>& columns() const override { return m_columns; }
    bool setParameters(const QVector<Value>&, QString* error) override { return unsupported(error); }
    QString table() const override { return m_table; }
    bool seek(qint64, QString* error) override { return unsupported(error); }
    bool next(QString* error) override { return unsupported(error); }
    bool atEnd() const override { return true; }
    qint64 key() const override { return 0; }
    Value value(int) const override { return {}; }
    bool readRow(qint64, QVector<Value>*, QString* error) override { return unsupported(error); }
    bool update(qint64, const QVector<int>&, const QVector<Value>&, QString* error) override
    {
        return unsupported(error);
    }
    // cols holds positions in columns(), and values must follow the same order, one for each
    // position. *key receives the rowid of the new row and is left alone on failure.
    bool insert(const QVector<int>& cols, const QVector<Value>& values, qint64* key, QString* error) override
    {
        // A new statement is prepared only when the column list differs from the previous call's;
        // callers that keep one list per table get the cheap path.
        if (!m_insert || cols != m_insertColumns) {
            if (m_insert)
                sqlite3_finalize(m_insert);
            // Cleared at once, so that a failed prepare does not leave a finalized pointer for the
            // destructor to finalize again.
            m_insert = nullptr;
            QString sql;
            if (cols.isEmpty()) {
                // SQLite has no INSERT with an empty column list, so a row without values needs
                // this form.
                sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_table));
            } else {
                QStringList names, marks;
                for (int c : cols) {
                    names << quoted(m_columns[c].name);
                    marks << QStringLiteral("?");
                }
                // Columns a and b of table T give INSERT INTO "T" ("a", "b") VALUES (?, ?).
                sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(quoted(m_table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
            }
            const QByteArray text = sql.toUtf8();
            if (sqlite3_prepare_v2(m_db.get(), text.constData(), int(text.size()), &m_insert, nullptr) != SQLITE_OK) {
                *error = sqliteError(m_db.get());
                m_insert = nullptr;
                return false;
            }
            m_insertColumns = cols;
        }
        // SQLite numbers its parameters from 1.
        for (int i = 0; i < values.size(); ++i)
            bindSqliteValue(m_insert, i + 1, values[i]);
        const int rc = sqlite3_step(m_insert);
        // A statement that has been stepped must be reset before it can be bound again; clearing
        // the bindings keeps this row's values out of the next one.
        sqlite3_reset(m_insert);
        sqlite3_clear_bindings(m_insert);
        if (rc != SQLITE_DONE) {
            *error = sqliteError(m_db.get());
            return false;
        }
        *key = sqlite3_last_insert_rowid(m_db.get());
        return true;
    }

private:
    std::shared_ptr<sqlite3> m_db;
    QString m_table;
    QVector<Column> m_columns;
    sqlite3_stmt* m_insert = nullptr;
    QVector<int> m_insertColumns;
};

// A connection that understands two things: whole SQL statements through execute, and "select *
// from table" through prepare, which returns a WriterTable. The database handle is shared, so a
// WriterTable keeps it open even after the writer is gone.
class StoreWriter final : public Connection {
public:
    StoreWriter(std::shared_ptr<sqlite3> db, QString path) : m_db(std::move(db)), m_path(std::move(path)) {}

    std::unique_ptr<Query> prepare(const QString& sql, QString* error) override
    {
        static const QRegularExpression whole(QStringLiteral(R"(^\s*select\s+\*\s+from\s+(\w+)\s*$)"),
                                              QRegularExpression::CaseInsensitiveOption);
        const auto m = whole.match(sql);
        // Column lists, conditions and joins do not match the pattern and are refused.
        if (!m.hasMatch()) {
            unsupported(error);
            return nullptr;
        }
        const QString table = m.captured(1);
        sqlite3_stmt* st = nullptr;
        const QByteArray info = QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)).toUtf8();
        if (sqlite3_prepare_v2(m_db.get(), info.constData(), int(info.size()), &st, nullptr) != SQLITE_OK) {
            *error = sqliteError(m_db.get());
            return nullptr;
        }
        QVector<Column> columns;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // In table_info rows, column 1 is the name and column 2 the declared type; the type
            // decides the field type, and a null is read as empty text.
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            columns.push_back(
                {QString::fromUtf8(name ? name : ""), fieldTypeFromDeclared(QString::fromUtf8(type ? type : ""))});
        }
        sqlite3_finalize(st);
        if (columns.isEmpty()) {
            *error = QStringLiteral("нет таблицы %1").arg(table);
            return nullptr;
        }
        return std::make_unique<WriterTable>(m_db, table, columns);
    }
    bool begin(QString* error) override { return execute(QStringLiteral("BEGIN"), error); }
    bool commit(QString* error) override { return execute(QStringLiteral("COMMIT"), error); }
    bool rollback(QString* error) override { return execute(QStringLiteral("ROLLBACK"), error); }
    // SQLite switches autocommit off between BEGIN and the end of the transaction, so 0 means that
    // one is open.
    bool inTransaction() const override { return sqlite3_get_autocommit(m_db.get()) == 0; }
    // sqlite3_exec runs several statements separated by semicolons and stops at the first failure;
    // the ones before it keep their effect unless a transaction is rolled back.
    bool execute(const QString& sql, QString* error) override
    {
        char* message = nullptr;
        if (sqlite3_exec(m_db.get(), sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
            return true;
        *error = QString::fromUtf8(message ? message : "?");
        // The message is allocated by SQLite and has to be released with its own function, after
        // the copy is taken.
        sqlite3_free(message);
        return false;
    }
    QString path() const override { return m_path; }
    sqlite3* handle() const { return m_db.get(); }

private:
    std::shared_ptr<sqlite3> m_db;
    QString m_path;
};

} // namespace

// Creates the file and sets its key; the tables are left for the caller to make through execute.
// Returns null with the message on failure.
ConnectionPtr createStoreWriter(const QString& path, const QString& password, QString* error)
{
    // Needed because SQLITE_OPEN_CREATE would otherwise open an existing database and write into
    // it.
    if (QFileInfo::exists(path)) {
        *error = QStringLiteral("Файл уже существует: %1").arg(path);
        return nullptr;
    }
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Taken over before rc is tested, since a failed open usually still returns a handle that must
    // be closed. sqlite3_close_v2 accepts null and waits for statements that are not finalized
    // yet.
    std::shared_ptr<sqlite3> db(raw, [](sqlite3* d) { sqlite3_close_v2(d); });
    if (rc != SQLITE_OK) {
        *error =
            QStringLiteral("Не удалось создать файл %1: %2").arg(path, raw ? sqliteError(raw) : QString::number(rc));
        return nullptr;
    }
    if (!password.isEmpty()) {
        // Keyed as the file engine keys a store it creates: the password itself, SQLCipher's
        // defaults for the rest. The engine opens the finished file to prove it.
        QByteArray key = password.toUtf8();
        // The key has to be set before anything else touches the database; with an empty password
        // this step is skipped and the file is not encrypted.
        const int keyed = sqlite3_key(raw, key.constData(), int(key.size()));
        std::fill(key.begin(), key.end(), '\0');
        if (keyed != SQLITE_OK) {
            *error = QStringLiteral("Не удалось задать ключ новой базы: %1").arg(sqliteError(raw));
            return nullptr;
        }
    }
    auto writer = std::make_shared<StoreWriter>(db, path);
    // A negative cache_size is in KiB, so 65536 means 64 MiB of pages; temporary tables and
    // indexes stay in memory.
    if (!writer->execute(QStringLiteral("PRAGMA temp_store = MEMORY; PRAGMA cache_size = -65536"), error))
        return nullptr;
    return writer;
}

} // namespace tavix::admin

namespace tavix::admin {

// Drops the indexes and appends the statements that make them to *statements, so that rows can be
// loaded without index upkeep and the caller can run the statements afterwards.
bool takeIndexesAway(Connection& writer, QStringList* statements, QString* error)
{
    auto* plain = dynamic_cast<StoreWriter*>(&writer);
    if (!plain)
        return true; // another store keeps its indexes
    sqlite3_stmt* st = nullptr;
    // Indexes that SQLite makes itself for PRIMARY KEY and UNIQUE have no sql text and cannot be
    // dropped, so they are left out.
    const char* sql = "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY rowid";
    if (sqlite3_prepare_v2(plain->handle(), sql, -1, &st, nullptr) != SQLITE_OK) {
        *error = sqliteError(plain->handle());
        return false;
    }
    QStringList names;
    while (sqlite3_step(st) == SQLITE_ROW) {
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        *statements << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    }
    // The names are collected first and the query is finalized here, because SQLite refuses to
    // drop an index while a read on the same connection is still active.
    sqlite3_finalize(st);
    for (const QString& name : std::as_const(names))
        if (!writer.execute(QStringLiteral("DROP INDEX %1").arg(quoted(name)), error))
            return false;
    return true;
}

} // namespace tavix::admin

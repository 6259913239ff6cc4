/*
 * Picks the engine for a connection and keeps write transactions from being left half done.
 * Start-up fills the one settings object; openShared() opens with it and leaves the connection in
 * the shared slot, while open() takes the settings it is given and does not touch the slot. A
 * Transaction holds its own share of a connection and notes in m_active whether there is something
 * to undo: a successful begin sets it, a commit or rollback clears it.
 */
#include "store/datastore.h"

#include <cmath>

#include "store/pgengine.h"
#include "store/sqlcipherengine.h"

namespace tavix {

namespace {
ConnectionSettings& globalSettings()
{
    static ConnectionSettings s;
    return s;
}
ConnectionPtr& globalSlot()
{
    static ConnectionPtr c;
    return c;
}
std::function<ConnectionPtr(ConnectionPtr)>& connectionWrapper()
{
    static std::function<ConnectionPtr(ConnectionPtr)> w;
    return w;
}
} // namespace

QString storeDisplayName(const ConnectionSettings& settings)
{
    return settings.engine == StoreEngine::Postgres ? postgresDisplayName(settings) : settings.path;
}

ConnectionPtr DataStore::open(const ConnectionSettings& settings, QString* error)
{
    ConnectionPtr c = settings.engine == StoreEngine::Postgres ? openPostgres(settings, error)
                                                               : openSqlCipher(settings, false, error);
    // A failed open skips the wrapper, so it is never handed null; connections from create() do
    // not pass through it.
    if (c && connectionWrapper())
        c = connectionWrapper()(std::move(c));
    return c;
}

void DataStore::setConnectionWrapper(std::function<ConnectionPtr(ConnectionPtr)> wrap)
{
    connectionWrapper() = std::move(wrap);
}

ConnectionPtr DataStore::create(const ConnectionSettings& settings, QString* error)
{
    if (settings.engine != StoreEngine::Postgres)
        return openSqlCipher(settings, true, error);
    // On a server the store is a schema of a database that the administrator made: it must not
    // hold tables yet.
    ConnectionSettings inSchema = settings;
    // The schema may not exist yet, so the first connection leaves it out. Once it is made, a
    // second connection has it as its search path, and the table check below looks there.
    inSchema.schema.clear();
    ConnectionPtr c = openPostgres(inSchema, error);
    if (!c)
        return nullptr;
    if (!settings.schema.isEmpty()) {
        QString name = settings.schema;
        // Doubled quotes keep the name one identifier: a"b is sent as "a""b".
        name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        if (!c->execute(QStringLiteral("CREATE SCHEMA IF NOT EXISTS \"%1\"").arg(name), error))
            return nullptr;
        c = openPostgres(settings, error);
        if (!c)
            return nullptr;
    }
    QStringList tables;
    if (!postgresTables(*c, &tables, error))
        return nullptr;
    if (!tables.isEmpty()) {
        if (error)
            *error = QStringLiteral("В базе данных уже есть таблицы (%1): %2")
                         .arg(postgresDisplayName(settings), tables.join(QStringLiteral(", ")));
        return nullptr;
    }
    return c;
}

const ConnectionSettings& DataStore::settings() { return globalSettings(); }
void DataStore::setSettings(const ConnectionSettings& settings) { globalSettings() = settings; }

ConnectionPtr DataStore::openShared(QString* error)
{
    ConnectionPtr c = open(globalSettings(), error);
    // After a failed open the slot keeps the connection it had.
    if (c)
        globalSlot() = c;
    return c;
}

ConnectionPtr DataStore::slot() { return globalSlot(); }
void DataStore::setSlot(ConnectionPtr connection) { globalSlot() = std::move(connection); }
void DataStore::clearSlot() { globalSlot().reset(); }

Transaction::Transaction(ConnectionPtr connection) : m_connection(std::move(connection)) {}

Transaction::~Transaction()
{
    if (m_active) {
        // The engine may have ended the transaction in a failed commit already, so this rollback
        // can fail too; a destructor has no way to report it.
        QString ignored;
        rollback(&ignored);
    }
}

WriteScope WriteScope::student(const Value& numZach)
{
    // A number the server's locks cannot name locks the whole store.
    const auto n = numZach.toNumber();
    // For example, 1234 gives the scope of that one student, while null, 12.5 and 3000000000 give
    // the default scope, the whole store.
    if (numZach.isNull() || !n || !std::isfinite(*n) || *n != std::floor(*n) || std::fabs(*n) > 2147483647.0)
        return {};
    return {Kind::Student, qint64(*n)};
}

bool Transaction::begin(QString* error) { return begin(WriteScope{}, error); }

bool Transaction::begin(const WriteScope& scope, QString* error)
{
    if (!m_connection) {
        if (error)
            *error = QStringLiteral("Нет соединения с базой данных");
        return false;
    }
    m_active = scope.kind == WriteScope::Kind::Store ? m_connection->begin(error) : m_connection->beginFor(scope, error);
    return m_active;
}

bool Transaction::commit(QString* error)
{
    if (!m_active) {
        if (error)
            *error = QStringLiteral("Транзакция не начата");
        return false;
    }
    if (!m_connection->commit(error))
        return false; // still active: the destructor rolls it back
    m_active = false;
    return true;
}

bool Transaction::rollback(QString* error)
{
    if (!m_active)
        return true;
    // Cleared before the call, so that the destructor does not repeat a rollback that failed.
    m_active = false;
    return m_connection->rollback(error);
}

} // namespace tavix

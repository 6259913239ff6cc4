#include "store/datastore.h"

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
} // namespace

ConnectionPtr DataStore::open(const ConnectionSettings& settings, QString* error)
{
    return openSqlCipher(settings, false, error);
}

ConnectionPtr DataStore::create(const ConnectionSettings& settings, QString* error)
{
    return openSqlCipher(settings, true, error);
}

const ConnectionSettings& DataStore::settings() { return globalSettings(); }
void DataStore::setSettings(const ConnectionSettings& settings) { globalSettings() = settings; }

ConnectionPtr DataStore::openShared(QString* error)
{
    ConnectionPtr c = open(globalSettings(), error);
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
        QString ignored;
        rollback(&ignored);
    }
}

bool Transaction::begin(QString* error)
{
    if (!m_connection) {
        if (error)
            *error = QStringLiteral("Нет соединения с базой данных");
        return false;
    }
    m_active = m_connection->begin(error);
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
    m_active = false;
    return m_connection->rollback(error);
}

} // namespace tavix

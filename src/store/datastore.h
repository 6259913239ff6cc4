#pragma once
// Opening the data store and the one shared connection slot that windows put their
// connection in. The store never shows anything: failures come back as messages.

#include "store/engine.h"

#include <QString>
#include <functional>
#include <memory>

namespace tavix {

// Which engine holds the store.
enum class StoreEngine { SqlCipher, Postgres };

struct ConnectionSettings {
    QString path;     // the data store file
    QString password; // the database password (on a server: the role's password, if any)
    int busyTimeoutMs = 5000;
    StoreEngine engine = StoreEngine::SqlCipher;
    // A PostgreSQL server; empty values are left to libpq (its defaults, PG* variables, the
    // service file and ~/.pgpass).
    QString host{};
    int port = 0;
    QString dbname{};
    QString user{};
    QString service{}; // a service of pg_service.conf
    QString sslmode{}; // passed through to libpq
    QString schema{};  // the schema the tables live in; empty: the role's search path
};

// The store as a person knows it: the file, or the server and database.
QString storeDisplayName(const ConnectionSettings& settings);

using ConnectionPtr = std::shared_ptr<Connection>;

class DataStore {
public:
    // Opens a connection on an existing store with the given settings.
    [[nodiscard]] static ConnectionPtr open(const ConnectionSettings& settings, QString* error);
    // Creates a new, empty encrypted store (the admin tool only). Fails when the file exists.
    [[nodiscard]] static ConnectionPtr create(const ConnectionSettings& settings, QString* error);

    // The settings every window opens its connection with (filled at start-up).
    static const ConnectionSettings& settings();
    static void setSettings(const ConnectionSettings& settings);
    // Opens a connection with settings() and puts it in the shared slot.
    [[nodiscard]] static ConnectionPtr openShared(QString* error);

    // Puts `wrap` over every connection open() gives from now on (none: the engine's own). For
    // tests: a wrapper that fails on demand (tests/support/failingengine.h).
    static void setConnectionWrapper(std::function<ConnectionPtr(ConnectionPtr)> wrap);

    static ConnectionPtr slot();
    static void setSlot(ConnectionPtr connection);
    static void clearSlot();
};

// Rolls back in its destructor unless committed.
class Transaction {
public:
    explicit Transaction(ConnectionPtr connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    [[nodiscard]] bool begin(QString* error);
    // A transaction that changes only what `scope` names (see Connection::beginFor).
    [[nodiscard]] bool begin(const WriteScope& scope, QString* error);
    [[nodiscard]] bool commit(QString* error);
    bool rollback(QString* error);
    bool active() const { return m_active; }

private:
    ConnectionPtr m_connection;
    bool m_active = false;
};

} // namespace tavix

#pragma once
// Opening the data store and the one shared connection slot that windows put their
// connection in. The store never shows anything: failures come back as messages.

#include "store/engine.h"

#include <QString>
#include <memory>

namespace tavix {

struct ConnectionSettings {
    QString path;      // the data store file
    QString password;  // the database password
    int busyTimeoutMs = 5000;
};

using ConnectionPtr = std::shared_ptr<Connection>;

class DataStore {
public:
    // Opens a connection on an existing store with the given settings.
    static ConnectionPtr open(const ConnectionSettings& settings, QString* error);
    // Creates a new, empty encrypted store (the admin tool only). Fails when the file exists.
    static ConnectionPtr create(const ConnectionSettings& settings, QString* error);

    // The settings every window opens its connection with (filled at start-up).
    static const ConnectionSettings& settings();
    static void setSettings(const ConnectionSettings& settings);
    // Opens a connection with settings() and puts it in the shared slot.
    static ConnectionPtr openShared(QString* error);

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

    bool begin(QString* error);
    bool commit(QString* error);
    bool rollback(QString* error);
    bool active() const { return m_active; }

private:
    ConnectionPtr m_connection;
    bool m_active = false;
};

} // namespace tavix

#include "store/schema.h"

#include <QFile>

namespace tavix {

bool runScript(Connection& connection, const QString& script, QString* error)
{
    if (!connection.execute(QStringLiteral("BEGIN IMMEDIATE"), error))
        return false;
    if (!connection.execute(script, error)) {
        QString ignored;
        connection.execute(QStringLiteral("ROLLBACK"), &ignored);
        return false;
    }
    return connection.execute(QStringLiteral("COMMIT"), error);
}

ConnectionPtr createStore(const ConnectionSettings& settings, const QStringList& scripts, QString* error)
{
    ConnectionPtr c = DataStore::create(settings, error);
    if (!c)
        return nullptr;
    const bool ok = runScript(*c, scripts.join(QStringLiteral("\n;\n")), error);
    if (!ok) {
        c.reset();
        QFile::remove(settings.path);
        return nullptr;
    }
    return c;
}

} // namespace tavix

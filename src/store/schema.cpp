/*
 * Runs SQL scripts on a store, all or nothing, and gives an older store the indexes of its stored
 * runs. createStore joins its scripts into one text for runScript, so a new store is built in a
 * single transaction. addRunIndexes opens a transaction of its own, learns from indexNames what is
 * there and makes what is missing. Both begin a transaction themselves, and a SqlCipherConnection
 * refuses a second one, so the connection must not be in one already.
 */
#include "store/schema.h"

#include "store/recordset.h"
#include "store/walk.h"

#include <QFile>
#include <memory>

namespace tavix {

bool runScript(Connection& connection, const QString& script, QString* error)
{
    if (!connection.begin(error))
        return false;
    if (!connection.execute(script, error)) {
        QString ignored;
        connection.rollback(&ignored);
        return false;
    }
    if (connection.commit(error))
        return true;
    QString ignored;
    // The failed commit may have ended the transaction already, so only one still open is rolled
    // back; error keeps the commit's message.
    if (connection.inTransaction())
        connection.rollback(&ignored);
    return false;
}

ConnectionPtr createStore(const ConnectionSettings& settings, const QStringList& scripts, QString* error)
{
    ConnectionPtr c = DataStore::create(settings, error);
    if (!c)
        return nullptr;
    // The newline ends a line comment that closes a script, and the semicolon ends a last
    // statement written without one, so neither runs on into the next script.
    const bool ok = runScript(*c, scripts.join(QStringLiteral("\n;\n")), error);
    if (!ok) {
        c.reset();
        // On a server the failed transaction took its tables with it.
        if (settings.engine == StoreEngine::SqlCipher)
            QFile::remove(settings.path);
        return nullptr;
    }
    return c;
}

namespace {
// The names of the indexes on StaTst.
bool indexNames(const std::shared_ptr<Connection>& c, QStringList* names, QString* error)
{
    auto rs = Recordset::open(
        c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'StaTst'"), error);
    if (!rs)
        return false;
    return walkRows(*rs, QStringLiteral("sqlite_master"), error, [&] {
        *names << rs->field(QStringLiteral("name")).toText();
        return true;
    });
}
} // namespace

// The lists in result are appended to, and an entry already in duplicates would hold back the
// unique key: pass an empty result. They describe the store only when true is returned.
bool addRunIndexes(Connection& connection, RunIndexes* result, QString* error)
{
    // The cursors need a shared handle; this one does not own the connection.
    const std::shared_ptr<Connection> c(&connection, [](Connection*) {});
    if (!connection.begin(error))
        return false;
    auto abandon = [&](const QString& why) {
        QString ignored;
        connection.rollback(&ignored);
        if (error)
            *error = why;
        return false;
    };
    QString why;
    QStringList names;
    if (!indexNames(c, &names, &why))
        return abandon(why);
    const auto has = [&](const QString& name) { return names.contains(name, Qt::CaseInsensitive); };
    if (!has(QStringLiteral("StaTst_RunKey"))) {
        // Rows with a null in the key are left out because a unique index takes nulls as distinct.
        // Two rows with the key 12, 3, 1, 2 are listed as "12 3 1 2 (2)".
        auto dup =
            Recordset::open(c,
                            QStringLiteral("SELECT NumZach, NumDis, NumRazd, NumPpRazd, count(*) AS Runs FROM StaTst "
                                           "WHERE NumZach IS NOT NULL AND NumDis IS NOT NULL AND NumRazd IS NOT NULL "
                                           "AND NumPpRazd IS NOT NULL GROUP BY NumZach, NumDis, NumRazd, NumPpRazd "
                                           "HAVING count(*) > 1 ORDER BY NumZach, NumDis, NumRazd, NumPpRazd"),
                            &why);
        if (!dup)
            return abandon(why);
        if (!walkRows(*dup, QStringLiteral("StaTst"), &why, [&] {
                QStringList key;
                for (const char* f : {"NumZach", "NumDis", "NumRazd", "NumPpRazd"})
                    key << dup->field(QString::fromLatin1(f)).toText();
                result->duplicates << QStringLiteral("%1 (%2)").arg(key.join(u' '),
                                                                    dup->field(QStringLiteral("Runs")).toText());
                return true;
            }))
            return abandon(why);
        // Shared keys are no failure: the unique key is skipped, StaTst_Run stays, and the index
        // on Met is still made and committed.
        if (result->duplicates.isEmpty()) {
            if (!connection.execute(
                    QStringLiteral("CREATE UNIQUE INDEX StaTst_RunKey ON StaTst (NumZach, NumDis, NumRazd, NumPpRazd);"
                                   "DROP INDEX IF EXISTS StaTst_Run"),
                    &why))
                return abandon(why);
            result->added << QStringLiteral("StaTst_RunKey");
        }
    }
    if (!has(QStringLiteral("StaTst_Met"))) {
        if (!connection.execute(QStringLiteral("CREATE INDEX StaTst_Met ON StaTst (Met)"), &why))
            return abandon(why);
        result->added << QStringLiteral("StaTst_Met");
    }
    if (!connection.commit(&why))
        return abandon(why);
    return true;
}

} // namespace tavix

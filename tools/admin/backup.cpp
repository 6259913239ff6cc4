// backup: a consistent encrypted copy of the file store while programs work.

#include "admin.h"
#include "command.h"
#include "progressbar.h"

#include "store/sqlcipherengine.h"

#include <QFileInfo>

namespace tavix::admin {

// The engine is taken from the configuration, not from the open connection. The status is Success
// once the copy is reported, and otherwise whatever fail() returns.
int backupStore(const OpenStore& store, const QString& outPath)
{
    const QFileInfo out(outPath);
    const ConnectionPtr& connection = store.connection;
    const Config& config = store.config;
    const QString& storePath = store.path;
    QString error;
    ConnectionSettings settings;
    // settings.engine is read only after storeSettings returned true. A false result is no error
    // here: the work goes on to the SQLCipher copy.
    if (config.storeSettings(&settings, nullptr) && settings.engine == StoreEngine::Postgres)
        return fail(QStringLiteral("Хранилище %1 — на сервере PostgreSQL: его копию делает pg_dump (например, pg_dump "
                                   "-Fc -f tavix.dump ИМЯ_БАЗЫ), а не tavix-admin backup.")
                        .arg(storePath));
    {
        // The bar has a block of its own, so it is destroyed before the success line is printed.
        ProgressBar bar(QStringLiteral("Страницы"));
        // The absolute path goes both to the copy and to the message below, so the user reads the
        // path that was really written.
        if (!backupSqlCipher(*connection, config.password, out.absoluteFilePath(), bar.progress(), &error))
            return fail(QStringLiteral("Копия базы данных не сделана: %1").arg(error));
    }
    printOut(QStringLiteral("Копия базы данных %1 записана в %2 (зашифрована тем же паролем; доступна только "
                            "владельцу).\n")
                 .arg(storePath, out.absoluteFilePath()));
    return Success;
}

// ---------------------------------------------------------------- the commands

namespace {

class BackupCommand final : public StoreCommand {
public:
    BackupCommand()
    {
        name = QStringLiteral("backup");
        summary = QStringLiteral("согласованная зашифрованная копия базы, пока программы работают");
        help =
            QStringLiteral("backup [--config ФАЙЛ] ВЫХОД\n"
                           "    Записывает в новый файл ВЫХОД согласованную копию базы данных, зашифрованную тем же\n"
                           "    паролем, пока программы на рабочих местах продолжают работать: копия — база в\n"
                           "    тот момент, когда копирование началось, вместе с её журналом (-wal). Копировать\n"
                           "    BDR5.db обычным копированием можно, только когда базу не открыла ни одна\n"
                           "    программа. Хранилище на сервере PostgreSQL копируют pg_dump.");
        // Both limits are 1, so readCall turns away "backup" and "backup a.db b.db" alike before
        // run() is reached.
        minOperands = 1;
        maxOperands = 1;
    }
    // StoreCommand::run calls this first, so a refusal here ends the command without opening the
    // store. first() has an element because readCall has checked minOperands.
    int beforeOpening(const Call& call) const override { return refuseExisting(call.operands.first()); }
    int runOn(const Call& call, const OpenStore& store) const override
    {
        return backupStore(store, call.operands.first());
    }
};

} // namespace

CommandPtr backupCommand() { return std::make_unique<BackupCommand>(); }

} // namespace tavix::admin

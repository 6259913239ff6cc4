// init-store and copy-store: a new empty store (a file, or the tables on a server) and the
// move of every table from one engine to the other.

#include "admin.h"
#include "command.h"
#include "pending.h"
#include "secrets.h"
#include "serverrights.h"
#include "progressbar.h"

#include "app/config.h"
#include "store/pgengine.h"
#include "store/schema.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace tavix::admin {

namespace {

// The store settings of a configuration file given by name, or of the one the program finds.
bool settingsOf(const QString& file, bool mustExist, Config* config, ConnectionSettings* settings, QString* error)
{
    // The problem check comes before Config::load, so a file it objects to is never loaded.
    if (!file.isEmpty())
        if (const QString problem = settingsFileProblem(file); !problem.isEmpty()) {
            *error = problem;
            return false;
        }
    // With mustExist unset this test is skipped, and load may look through its search path for an
    // unnamed file.
    if (mustExist && !QFileInfo(file).isFile()) {
        *error = QStringLiteral("Файл настроек не найден: %1").arg(file);
        return false;
    }
    *config = Config::load(file);
    // An empty config->file after loading means that no settings file was found; the message then
    // lists the places searched.
    if (config->file.isEmpty()) {
        *error = QStringLiteral("Файл настроек tavix.ini не найден; искали:\n  %1\nУкажите его параметром --config.")
                     .arg(Config::searchPath().join(QStringLiteral("\n  ")));
        return false;
    }
    return config->storeSettings(settings, error);
}

// The tables the table script makes, in its order.
QStringList scriptTables(const QString& schema)
{
    // The name must follow CREATE TABLE directly and without quotes: "CREATE TABLE IF NOT EXISTS
    // t" would yield a table called IF. The multiline option lets ^ match at the start of each
    // script line, not just at the start of the text.
    static const QRegularExpression table(QStringLiteral(R"(^\s*CREATE\s+TABLE\s+([A-Za-z_][A-Za-z0-9_]*))"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::MultilineOption);
    QStringList tables;
    for (auto it = table.globalMatch(schema); it.hasNext();)
        tables << it.next().captured(1);
    // copyStore fills the tables in this order, so in the script a table that others refer to
    // should stand before them.
    return tables;
}

// Gives the number of rows, or -1 when the query fails or its value is not a number; real counts
// start at 0, so the callers can tell the two apart. The table name goes into the SQL unquoted,
// which suits the plain names scriptTables yields.
qint64 rowCount(Connection& connection, const QString& table, QString* error)
{
    auto q = connection.prepare(QStringLiteral("SELECT count(*) AS n FROM %1").arg(table), error);
    if (!q || !q->seek(kBeforeFirstKey, error))
        return -1;
    return q->atEnd() ? 0 : qint64(q->value(0).numberOr(-1));
}

// Rows go to a server in batches of this many through COPY; into a file one by one inside the
// transaction.
constexpr int kBatch = 5000;

// Copies one table row by row inside the caller's transaction. The source query is read from its
// first row to its last; the target query supplies the column types and, for a file store, takes
// the inserts. On false the rows already written stay pending, and the caller has to give up the
// transaction.
bool copyTable(Connection& from, Connection& to, bool toServer, const QString& table, const std::function<void()>& tick,
               QString* error)
{
    auto source = from.prepare(QStringLiteral("SELECT * FROM %1").arg(table), error);
    if (!source || !source->seek(kBeforeFirstKey, error))
        return false;
    auto target = to.prepare(QStringLiteral("SELECT * FROM %1").arg(table), error);
    if (!target)
        return false;
    // Columns by name, without regard to case; a column the target lacks is an error, one the
    // source lacks stays empty.
    QVector<int> targetColumns;
    QStringList names;
    // targetColumns and names grow together, one entry per source column: entry i says where
    // source value i goes and what the target calls that column.
    for (const Column& c : source->columns()) {
        int found = -1;
        for (int t = 0; t < target->columns().size(); ++t)
            if (target->columns()[t].name.compare(c.name, Qt::CaseInsensitive) == 0)
                found = t;
        if (found < 0) {
            *error = QStringLiteral("В таблице %1 нового хранилища нет столбца %2").arg(table, c.name);
            return false;
        }
        targetColumns << found;
        names << target->columns()[found].name;
    }
    QVector<QVector<Value>> batch;
    // The batch is emptied even when the copy fails, since every caller stops at false. An empty
    // batch counts as success, which makes the last call below harmless for a file store and for a
    // table without rows.
    const auto flush = [&] {
        const bool ok = batch.isEmpty() || postgresCopyIn(to, table, names, batch, error);
        batch.clear();
        return ok;
    };
    const int n = int(targetColumns.size());
    while (!source->atEnd()) {
        QVector<Value> values(n);
        for (int i = 0; i < n; ++i) {
            // Each value as the target column holds it.
            if (!convertForField(target->columns()[targetColumns[i]].type, source->value(i), &values[i], error)) {
                *error = QStringLiteral("Таблица %1, столбец %2: %3").arg(table, names[i], *error);
                return false;
            }
        }
        if (toServer) {
            batch << values;
            // 12000 rows leave here as two batches of 5000; the flush after the loop sends the
            // remaining 2000.
            if (batch.size() >= kBatch && !flush())
                return false;
        } else {
            // insert demands a place for the new row's key; the key is not used, since all columns
            // are copied as they are.
            qint64 key = 0;
            if (!target->insert(targetColumns, values, &key, error))
                return false;
        }
        // Counts a row once it is inserted or queued, so on a server the bar may run ahead of the
        // rows sent by up to one batch.
        tick();
        if (!source->next(error))
            return false;
    }
    return flush();
}

} // namespace

// Reads the settings, the table script and, for a server, the role names before it creates
// anything, so a mistake in any of them leaves no half-made store behind.
int initStore(const QString& configFile)
{
    Config config;
    ConnectionSettings settings;
    QString error;
    // A file named by the caller must exist; without a name the program's own search decides.
    if (!settingsOf(configFile, !configFile.isEmpty(), &config, &settings, &error))
        return fail(error);
    const QString schema = resourceText(QStringLiteral(":/store/schema.sql"), &error);
    if (schema.isEmpty())
        return fail(error);
    ServerRoles roles;
    if (settings.engine == StoreEngine::Postgres && !serverRolesOf(config.file, &roles, &error))
        return fail(error);
    ConnectionPtr store = createStore(settings, {schema}, &error);
    if (!store)
        return fail(QStringLiteral("Хранилище %1 не создано: %2").arg(storeDisplayName(settings), error));
    if (settings.engine == StoreEngine::Postgres) {
        // The tables already exist at this point. When the rights cannot be installed they are
        // dropped again, and a failure of that clean-up goes to `ignored` so that the user sees
        // the first cause.
        if (!installServerRights(*store, roles, &error)) {
            QString ignored;
            postgresDropTables(*store, &ignored);
            return fail(QStringLiteral("Хранилище %1 не создано: права ролей не установлены: %2")
                            .arg(storeDisplayName(settings), error));
        }
        printOut(QStringLiteral("Пустое хранилище создано: %1\n"
                                "  роль места студента: %2 (в tavix.ini мест: user=%2, schema=%3)\n"
                                "  роль преподавателя:  %4\n")
                     .arg(storeDisplayName(settings), roles.seat, postgresGuardSchema(*store), roles.lecturer));
        return Success;
    }
    printOut(QStringLiteral("Пустое хранилище создано: %1\n").arg(storeDisplayName(settings)));
    return Success;
}

// Copies the store of configFile into a new store described by targetFile. All checks and the
// source row counts come first, then the target is created, filled and verified in one
// transaction; role rights or new settings follow after the commit.
int copyStore(const QString& configFile, const QString& targetFile)
{
    Config sourceConfig, targetConfig;
    ConnectionSettings sourceSettings, targetSettings;
    QString error;
    if (!settingsOf(configFile, !configFile.isEmpty(), &sourceConfig, &sourceSettings, &error))
        return fail(error);
    // An interrupted rekey is settled first, as every command that reads the configuration does.
    if (settlePendingChanges(sourceConfig.file, false) == Settled::Finished &&
        !settingsOf(sourceConfig.file, true, &sourceConfig, &sourceSettings, &error))
        return fail(error);
    // Settings that do not exist yet are made for a new file store beside them, with a random
    // password; they are written only once the copy is whole.
    const bool newTarget = !QFileInfo::exists(targetFile) && !QFileInfo(targetFile).isSymLink();
    if (newTarget) {
        targetConfig.file = QFileInfo(targetFile).absoluteFilePath();
        targetConfig.storePath = QStringLiteral("BDR5.db");
        targetConfig.password = randomPassword();
        if (targetConfig.password.isEmpty())
            return fail(QStringLiteral("Нет доступа к генератору случайных чисел"));
        if (!QFileInfo(QFileInfo(targetConfig.file).absolutePath()).isDir())
            return fail(
                QStringLiteral("Папки для новых настроек нет: %1").arg(QFileInfo(targetConfig.file).absolutePath()));
        if (!targetConfig.storeSettings(&targetSettings, &error))
            return fail(error);
        // Refusing an existing database here, before the removal guard below is set up, also keeps
        // that guard from ever deleting somebody's earlier file.
        if (QFileInfo::exists(targetSettings.path) || QFileInfo(targetSettings.path).isSymLink())
            return fail(QStringLiteral("База данных %1 уже существует; copy-store пишет только в новое хранилище. "
                                       "Укажите файл настроек в другой папке.")
                            .arg(targetSettings.path));
    } else if (!settingsOf(targetFile, true, &targetConfig, &targetSettings, &error)) {
        return fail(error);
    }
    // The schema is compared as well, so two schemas of one server database count as different
    // stores.
    if (storeDisplayName(sourceSettings) == storeDisplayName(targetSettings) &&
        sourceSettings.schema == targetSettings.schema)
        return fail(
            QStringLiteral("Хранилище нельзя скопировать в само себя: %1").arg(storeDisplayName(targetSettings)));
    const QString schema = resourceText(QStringLiteral(":/store/schema.sql"), &error);
    if (schema.isEmpty())
        return fail(error);
    ConnectionPtr from = DataStore::open(sourceSettings, &error);
    if (!from)
        return fail(error);

    // Counted before the copy: the sum scales the progress bar, and each count is compared with
    // the target later. Rows added to the source in the meantime can make that comparison fail.
    const QStringList tables = scriptTables(schema);
    QVector<qint64> counts;
    qint64 total = 0;
    for (const QString& table : tables) {
        const qint64 n = rowCount(*from, table, &error);
        if (n < 0)
            return fail(QStringLiteral("Таблица %1 хранилища %2 не читается: %3")
                            .arg(table, storeDisplayName(sourceSettings), error));
        counts << n;
        total += n;
    }

    const bool toServer = targetSettings.engine == StoreEngine::Postgres;
    const QString target = storeDisplayName(targetSettings);
    ConnectionPtr to = DataStore::create(targetSettings, &error);
    if (!to)
        return fail(QStringLiteral("Хранилище %1 не создано: %2").arg(target, error));
    // A new file that does not come out whole is removed; on a server the rolled-back
    // transaction takes the tables with it.
    struct RemoveFile {
        // An empty path switches the guard off. That is so from the start for a server target, and
        // for a file once everything, the new settings included, has been written.
        QString path;
        ~RemoveFile()
        {
            if (!path.isEmpty())
                QFile::remove(path);
        }
    } removeFile{toServer ? QString() : targetSettings.path};

    {
        // Tables, rows and the count check share this transaction, so each return before commit
        // gives up the whole copy and not just the table that failed.
        Transaction transaction(to);
        if (!transaction.begin(&error) || !to->execute(schema, &error))
            return fail(QStringLiteral("Хранилище %1 не создано: %2").arg(target, error));
        ProgressBar bar(QStringLiteral("Строки"));
        const auto progress = bar.progress();
        qint64 done = 0;
        const auto tick = [&] {
            // With 2500 rows in total the bar is updated at 1000, 2000 and 2500; the second
            // condition makes it reach the end.
            if (++done % 1000 == 0 || done == total)
                progress(done, total);
        };
        for (const QString& table : tables) {
            if (!copyTable(*from, *to, toServer, table, tick, &error)) {
                bar.finish();
                return fail(QStringLiteral("Строки таблицы %1 не скопированы: %2").arg(table, error));
            }
        }
        bar.finish();
        // Every table holds as many rows as its source.
        for (int i = 0; i < tables.size(); ++i) {
            // Reads through the same connection and so sees the uncommitted rows. A failed count
            // gives -1, which equals no source count and therefore stops the copy too.
            const qint64 n = rowCount(*to, tables[i], &error);
            if (n != counts[i])
                return fail(QStringLiteral("В таблице %1 после копирования %2 строк вместо %3; копия не сохранена.")
                                .arg(tables[i])
                                .arg(n)
                                .arg(counts[i]));
        }
        if (!transaction.commit(&error))
            return fail(QStringLiteral("Копия не сохранена: %1").arg(error));
    }
    // Runs after the commit: when the rights fail, the copied rows stay on the server, and the
    // message names the command that installs the rights later.
    if (toServer) {
        ServerRoles roles;
        if (!serverRolesOf(targetConfig.file, &roles, &error) || !installServerRights(*to, roles, &error))
            return fail(QStringLiteral("Строки скопированы, но права ролей не установлены (tavix-admin upgrade-store "
                                       "--config %1): %2")
                            .arg(targetFile, error));
    }
    // The connection is given up before the settings that point to the store are written.
    to.reset();
    // The random password exists only in targetConfig until this save. If saving fails, the guard
    // is still armed and removes the database, which nobody could open without that password.
    if (newTarget && !targetConfig.save(targetConfig.file, &error))
        return fail(error + QStringLiteral("\nКопия не сохранена."));
    removeFile.path.clear();
    if (newTarget)
        printOut(QStringLiteral("Настройки новой базы записаны в %1 (со случайным паролем).\n").arg(targetConfig.file));
    printOut(QStringLiteral("Хранилище %1 скопировано в %2: таблиц %3, строк %4.\n")
                 .arg(storeDisplayName(sourceSettings), target)
                 .arg(tables.size())
                 .arg(total));
    return Success;
}

// ---------------------------------------------------------------- the commands

namespace {

class InitStoreCommand final : public Command {
public:
    InitStoreCommand()
    {
        name = QStringLiteral("init-store");
        summary = QStringLiteral("создаёт пустое хранилище (файл или таблицы на сервере)");
        help = QStringLiteral("init-store [--config ФАЙЛ]\n"
                              "    Создаёт пустое хранилище, указанное в файле настроек: новый файл базы данных или\n"
                              "    таблицы в пустой базе данных на сервере PostgreSQL (engine=postgresql) с ролями\n"
                              "    места студента и преподавателя (seat_role=, lecturer_role= в [store]).");
    }
    // An empty call.config makes settingsOf fall back on the program's search for tavix.ini.
    int run(const Call& call) const override { return initStore(call.config); }
};

class CopyStoreCommand final : public Command {
public:
    CopyStoreCommand()
    {
        name = QStringLiteral("copy-store");
        summary = QStringLiteral("копирует хранилище в другое (с файла на сервер и обратно)");
        help =
            QStringLiteral("copy-store [--config ФАЙЛ] --to НАСТРОЙКИ\n"
                           "    Копирует все таблицы хранилища в новое хранилище, указанное в разделе [store]\n"
                           "    файла НАСТРОЙКИ: из файла на сервер или с сервера в файл. Если файла НАСТРОЙКИ ещё\n"
                           "    нет, он создаётся для новой базы BDR5.db рядом с ним со случайным паролем. Копия\n"
                           "    пишется в одной транзакции; после копирования сверяется число строк каждой таблицы.");
        options = {{{QStringLiteral("to")}, QStringLiteral("НАСТРОЙКИ")}};
    }
    // Reports the missing --to before run, which passes its value on without a check.
    QString wrongCall(const Call& call) const override
    {
        return call.has(QStringLiteral("--to")) ? QString()
                                                : QStringLiteral("Команде copy-store нужен параметр --to НАСТРОЙКИ");
    }
    int run(const Call& call) const override { return copyStore(call.config, call.value(QStringLiteral("--to"))); }
};

} // namespace

CommandPtr initStoreCommand() { return std::make_unique<InitStoreCommand>(); }
CommandPtr copyStoreCommand() { return std::make_unique<CopyStoreCommand>(); }

} // namespace tavix::admin

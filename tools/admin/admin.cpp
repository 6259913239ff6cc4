// The commands over an existing configuration: access code, password, plain copies.

#include "admin.h"
#include "command.h"
#include "pending.h"
#include "secrets.h"
#include "serverrights.h"

#include "app/config.h"
#include "app/secrecy.h"
#include "store/datastore.h"
#include "store/schema.h"
#include "store/sqlcipherengine.h"

#include <sodium.h>
#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace tavix::admin {

// Carries out the tavix-admin commands that work on an existing configuration: setting the
// administrator's code, changing the store's password, checking the store, copying it out of and
// into plain SQLite, and running a script. A command class at the end of the file checks its call
// and passes it to a function above it, which prints its result to standard output or ends in
// fail, with its text on standard error. Opening goes through loadConfig, which settles an
// unfinished change first, and openCheckedStore, which compares the store's tables with the
// schema. Commands that rewrite the settings also hold the lock on their folder until they return.
void printOut(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

namespace {
// The text is a static inside a function, so it exists from the first use on. It stays empty until
// setRetryCommand is called.
QString& retryCommand()
{
    static QString command;
    return command;
}
} // namespace

// Meant to be set before a command runs, so that a message about a busy store can name that
// command.
void setRetryCommand(const QString& command) { retryCommand() = command; }

// Recognises a lock only by SQLite's own English wording; any other error comes back unchanged. A
// text that already begins with the explanation is left alone, so an error that passes through
// here twice is not wrapped twice.
QString explainedFailure(const QString& error)
{
    const bool locked = error.contains(QLatin1String("database is locked"), Qt::CaseInsensitive) ||
                        error.contains(QLatin1String("database table is locked"), Qt::CaseInsensitive);
    if (!locked || error.startsWith(QStringLiteral("База данных занята")))
        return error;
    // With the command "rekey" the advice reads "tavix-admin rekey"; with none set it names the
    // program alone.
    const QString command =
        retryCommand().isEmpty() ? QStringLiteral("tavix-admin") : QStringLiteral("tavix-admin ") + retryCommand();
    // Both texts go into one arg call, which replaces the markers in a single pass, so a %1 or %2
    // inside the error text stays as it is.
    return QStringLiteral("База данных занята: в неё сейчас пишет другая программа (место студента, на котором "
                          "сохраняется тест, или другая команда tavix-admin), и запись не дождалась своей "
                          "очереди. Ничего не изменено. Повторите команду %1 с теми же параметрами чуть позже.\n"
                          "Подробности: %2")
        .arg(command, error);
}

// Returns the exit code, so that a function can write "return fail(...)". It adds the line end
// itself, so messages come without one.
int fail(const QString& message)
{
    printErr(explainedFailure(message) + QLatin1Char('\n'));
    return Failure;
}

// Tells why a path given with --config cannot be a settings file, or returns an empty text when
// nothing speaks against it. A missing or unreadable file also gives an empty text; findConfig
// reports the missing one.
QString settingsFileProblem(const QString& file)
{
    const QFileInfo info(file);
    if (info.isDir()) {
        // A folder that holds a tavix.ini is most likely the right one, so the message gives the
        // full path to use instead.
        const QString inside = QDir(file).filePath(QStringLiteral("tavix.ini"));
        return QFileInfo(inside).isFile()
                   ? QStringLiteral("%1 — папка, а параметр --config называет файл настроек: укажите --config %2")
                         .arg(file, inside)
                   : QStringLiteral("%1 — папка, а параметр --config называет файл настроек (tavix.ini)").arg(file);
    }
    QFile f(file);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly))
        return {};
    // The beginning is enough to tell text from a database. In 4096 random bytes the chance of
    // having no zero byte is (255/256)^4096, about one in nine million, so an encrypted store is
    // nearly certain to be recognised. An empty file has neither mark and passes.
    const QByteArray head = f.read(4096);
    // A settings file is text; a store is a database, SQLite's header or the cipher's random bytes.
    if (head.startsWith(QByteArrayLiteral("SQLite format 3")) || head.contains('\0'))
        return QStringLiteral("%1 — не файл настроек, а, по-видимому, сама база данных. Параметр --config называет "
                              "файл настроек (tavix.ini), в котором записаны путь к базе и её пароль%2.")
            .arg(file,
                 QFileInfo(info.absoluteDir().filePath(QStringLiteral("tavix.ini"))).isFile()
                     ? QStringLiteral(": рядом лежит %1").arg(info.absoluteDir().filePath(QStringLiteral("tavix.ini")))
                     : QString());
    return {};
}

// Prompts, warnings and errors go here, so that standard output holds only results and can be
// piped, as the tsv and json forms of check are.
void printErr(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stderr);
    std::fflush(stderr);
}

// Turns the path of a built-in file into that of the installed copy when there is one.
// ":/store/schema.sql" becomes share/tavix/schema.sql and ":/demo/demo.sql" becomes
// share/tavix/demo/demo.sql; other paths come back as they are.
QString dataPath(const QString& resourcePath)
{
    // Worked out once per process, at the first call. The application object must exist by then,
    // because applicationDirPath depends on it.
    static const QString share =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tavix"));
    // Only a complete installed copy counts: its demo rows mark it.
    static const bool installed = QFileInfo(share + QStringLiteral("/demo/demo.sql")).isFile() &&
                                  QFileInfo(share + QStringLiteral("/schema.sql")).isFile();
    if (!installed)
        return resourcePath;
    // ":/demo" has 6 characters and ":/store/" has 8, hence the two mid calls. The demo part keeps
    // its slash in the remainder, the store part does not, so only the latter adds one.
    if (resourcePath.startsWith(u":/demo"))
        return share + QStringLiteral("/demo") + resourcePath.mid(6);
    if (resourcePath.startsWith(u":/store/"))
        return share + QLatin1Char('/') + resourcePath.mid(8);
    return resourcePath;
}

// Returns a null text on failure. The error pointer may be null for a caller that does not want
// the reason.
QString resourceText(const QString& resource, QString* error)
{
    const QString path = dataPath(resource);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("В программе нет встроенного файла %1").arg(path);
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

namespace {

// The configuration named by --config, or the one the program would find, without looking at
// what lies beside it.
bool findConfig(const QString& explicitFile, Config* config, QString* error)
{
    // Asked before loading, so that a folder or a database given by mistake gets its own
    // explanation and not a general one about a missing file.
    if (!explicitFile.isEmpty())
        if (const QString problem = settingsFileProblem(explicitFile); !problem.isEmpty()) {
            *error = problem;
            return false;
        }
    // A file named by the user must exist. Going on to the usual places instead would work on
    // another store than the one asked for.
    if (!explicitFile.isEmpty() && !QFileInfo(explicitFile).isFile()) {
        *error = QStringLiteral("Файл настроек не найден: %1").arg(explicitFile);
        return false;
    }
    *config = Config::load(explicitFile);
    // An empty file name after loading means that none of the searched places had a settings file;
    // the message lists them all.
    if (config->file.isEmpty()) {
        *error = QStringLiteral("Файл настроек tavix.ini не найден; искали:\n  %1\nУкажите его параметром --config.")
                     .arg(Config::searchPath().join(QStringLiteral("\n  ")));
        return false;
    }
    return true;
}

// The configuration once an unfinished change of it has been settled. With `lock`, the lock on
// its folder is taken first (waiting for another run that holds it) and kept.
bool loadConfig(const QString& explicitFile, Config* config, QString* error, SettingsLock* lock = nullptr)
{
    if (!findConfig(explicitFile, config, error))
        return false;
    // The lock belongs to the folder of the file just found, so it can only be taken after the
    // search. It must come before the settling below, which may change files in that folder.
    if (lock && !lock->acquire(config->file, true, error))
        return false;
    // Finishing a change may put a new settings file in place, which makes the values read above
    // stale, so they are read again. The second argument says whether the caller holds the lock.
    if (settlePendingChanges(config->file, lock != nullptr) == Settled::Finished)
        *config = Config::load(config->file);
    return true;
}

// A relative store path counts from the configuration file's folder, as in the program; a
// store on a server is named by its server and database.
QString storePathOf(const Config& config)
{
    ConnectionSettings settings;
    // The error is not wanted here, as the text only serves messages. If no settings can be made
    // from the configuration, the plain path is named instead.
    if (config.storeSettings(&settings, nullptr))
        return storeDisplayName(settings);
    return config.resolvedStorePath();
}

// The configuration and a connection on its store, or a message.
struct Opened {
    Config config;
    // Null until openCheckedStore has accepted the store. rekey lets go of it by hand, because it
    // must open the same file anew.
    ConnectionPtr connection;
};

bool openConfigured(const QString& configFile, Opened* opened, QString* error, SettingsLock* lock = nullptr,
                    StoreCheck check = StoreCheck::Complete)
{
    // The settings come first, and with a lock given they are locked before the store is opened.
    // The lock object is the caller's, so it outlives this call.
    if (!loadConfig(configFile, &opened->config, error, lock))
        return false;
    opened->connection = openCheckedStore(opened->config, opened->config.password, error, check);
    return opened->connection != nullptr;
}

// Reads one line: from the terminal without showing the typed characters, or from standard
// input when that is no terminal. Blanks at either end are dropped.
QString readSecretLine(const QString& prompt)
{
    // Decides everything below: without a terminal there is no prompt, no change of echo and no
    // extra line end, just a line read from the pipe.
    const bool terminal = isatty(STDIN_FILENO);
    // Keeps the terminal's settings as they were, to be put back after the line is read.
    termios saved{};
    bool quiet = false;
    if (terminal) {
        printErr(prompt);
        // If the settings cannot be read or changed, quiet stays false: the line is still read,
        // and nothing is put back that was not changed.
        if (tcgetattr(STDIN_FILENO, &saved) == 0) {
            termios noEcho = saved;
            // Only the echo is turned off. The terminal still collects whole lines, so the
            // backspace key works as usual.
            noEcho.c_lflag &= ~tcflag_t(ECHO);
            // TCSAFLUSH drops keys typed before the prompt, so they do not become part of the
            // secret.
            quiet = tcsetattr(STDIN_FILENO, TCSAFLUSH, &noEcho) == 0;
        }
    }
    std::string line;
    std::getline(std::cin, line);
    // Must follow the reading whatever it gave, or the user's shell would be left without echo.
    if (quiet)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // The user's Enter was not shown either, so the next message would otherwise continue on the
    // prompt's line.
    if (terminal)
        printErr(QStringLiteral("\n"));
    // At the end of the input the line is empty and so is the result; the callers refuse that.
    QString text = QString::fromUtf8(line.c_str()).trimmed();
    // Overwrites the buffer in a way the compiler may not drop. The returned text is a separate
    // copy, which the caller has to wipe.
    sodium_memzero(line.data(), line.size());
    return text;
}

// Only warns and does not stop the command; by then the secret has already been visible. The
// argument is the noun the sentence needs, such as "пароль".
void warnCommandLine(const QString& what)
{
    printErr(QStringLiteral("Предупреждение: %1 в командной строке видят другие пользователи этого компьютера "
                            "(список процессов). Не указывайте его в команде: tavix-admin спросит его сам или "
                            "прочтёт со стандартного ввода.\n")
                 .arg(what));
}

// The tables a database holds, opened read-only with no key. False when the file is not an
// unencrypted SQLite database.
bool tablesOf(sqlite3* db, QStringList* tables, QString* error)
{
    sqlite3_stmt* st = nullptr;
    // Opening a database reads nothing from the file yet, so a file that is encrypted or no
    // database fails here, at the first statement.
    int rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        // Names are added to whatever the list holds already, so callers start with an empty one.
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            tables->push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
    }
    sqlite3_finalize(st);
    // The loop ends with SQLITE_DONE only when all rows were read. Any other code, from the
    // prepare or from a step, is a failure and the list may be incomplete.
    if (rc != SQLITE_DONE) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    return true;
}

bool tablesOfFile(const QString& path, QStringList* tables, QString* error)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The second branch uses the comma operator to store the message and yield false. SQLite may
    // leave the handle null when memory runs out, so no message can be asked of it then.
    const bool ok = rc == SQLITE_OK ? tablesOf(db, tables, error)
                                    : (*error = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory"), false);
    // Needed after a failed open too, since SQLite usually hands out a handle even then; closing a
    // null one does nothing.
    sqlite3_close_v2(db);
    return ok;
}

// The tables the schema defines, found by running it on an empty database in memory.
bool schemaTables(QStringList* tables, QString* error)
{
    // The schema itself is the one source of the expected tables, so a table added to it is
    // checked for with no list to keep up here.
    const QString schema = resourceText(QStringLiteral(":/store/schema.sql"), error);
    if (schema.isEmpty())
        return false;
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(":memory:", &db) == SQLITE_OK;
    char* msg = nullptr;
    // Runs the whole schema; the flag is tested first, so nothing is executed on a handle that did
    // not open.
    if (ok && sqlite3_exec(db, schema.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
        *error = QStringLiteral("Встроенная схема не выполняется: %1").arg(QString::fromUtf8(msg ? msg : ""));
        ok = false;
    }
    // The message belongs to SQLite and must be freed by it; its text was copied into the error
    // above. Null is allowed.
    sqlite3_free(msg);
    ok = ok && tablesOf(db, tables, error);
    sqlite3_close_v2(db);
    return ok;
}

} // namespace

// Opens a store and makes sure that it is one. The password is a parameter of its own and replaces
// the configuration's, which lets rekey try the old and the new one against the same settings.
// Returns null with the reason in error.
ConnectionPtr openCheckedStore(const Config& config, const QString& password, QString* error, StoreCheck check)
{
    ConnectionSettings settings;
    if (!config.storeSettings(&settings, error))
        return nullptr;
    settings.password = password;
    ConnectionPtr connection = DataStore::open(settings, error);
    if (!connection)
        return nullptr;
    // A file of no bytes, or one of a byte, opens with any password as an empty database: only
    // the tables tell a store from a file that merely opens.
    QStringList tables;
    // Collects the tables that the schema defines, not those in the opened store.
    if (!schemaTables(&tables, error))
        return nullptr;
    QStringList missing;
    // Each table is tried on its own, so the message can list all that fail together with the
    // engine's reason.
    for (const QString& table : std::as_const(tables)) {
        QString why;
        // The condition 1 = 0 gives no rows, so this costs next to nothing on a large store, yet
        // the engine must still find the table. Preparing and running may each fail, so both are
        // checked.
        auto query = connection->prepare(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table), &why);
        if (!query || !query->seek(kBeforeFirstKey, &why))
            missing << (why.isEmpty() ? table : QStringLiteral("%1 (%2)").arg(table, why));
    }
    // With every table missing the file is something else, an empty or foreign one, and it is
    // refused whatever check was asked for. This test stands first, so that such a file is not
    // taken for an old store and sent to upgrade-store.
    if (missing.size() == tables.size()) {
        *error = QStringLiteral("Файл %1 не является базой данных Tavix: в нём нет ни одной её таблицы "
                                "(пустой или чужой файл).")
                     .arg(storeDisplayName(settings));
        return nullptr;
    }
    // With some tables missing it is a store, though an incomplete one. Only StoreCheck::Complete
    // refuses it; a caller that asks for less gets the connection.
    if (!missing.isEmpty() && check == StoreCheck::Complete) {
        *error = QStringLiteral("База данных %1 неполна: не читаются таблицы %2. Если она создана прежней версией, "
                                "выполните tavix-admin upgrade-store.")
                     .arg(storeDisplayName(settings), missing.join(QStringLiteral(", ")));
        return nullptr;
    }
    return connection;
}

// Opens the configured store for a caller that does not change the settings, so no lock is taken.
// The outputs are written only on success.
bool openConfiguredStore(const QString& configFile, ConnectionPtr* connection, QString* storePath, QString* error,
                         StoreCheck check, Config* config)
{
    Opened opened;
    if (!openConfigured(configFile, &opened, error, nullptr, check))
        return false;
    *connection = opened.connection;
    *storePath = storePathOf(opened.config);
    // The configuration is optional; a null pointer means that the caller has no use for it.
    if (config)
        *config = opened.config;
    return true;
}

// Sets the administrator's code, either in the settings file as a hash or on the server. A null
// code is asked for, while one that is given, even an empty one, is used as it stands after a
// warning.
int setAdminCode(const QString& configFile, const QString& givenCode)
{
    QString code = givenCode;
    if (code.isNull())
        code = readSecretLine(QStringLiteral("Новый код доступа администратора (четыре цифры): "));
    else
        warnCommandLine(QStringLiteral("код доступа"));
    if (!isAdminCode(code)) {
        printErr(QStringLiteral("Код доступа администратора должен состоять ровно из четырёх цифр\n"));
        // The same mistake ends differently: a code typed badly is a failed run, a code given
        // badly as an argument is a wrong call.
        return givenCode.isNull() ? Failure : BadUsage;
    }
    Config config;
    SettingsLock lock;
    QString error;
    // The lock is held until this function returns, so no other run can write the settings between
    // the reading and the saving here.
    if (!loadConfig(configFile, &config, &error, &lock))
        return fail(error);
    ConnectionSettings store;
    if (config.storeSettings(&store, &error) && store.engine == StoreEngine::Postgres) {
        // A server store checks the code itself: the hash goes there, never into a settings file.
        ConnectionPtr connection = DataStore::open(store, &error);
        // The && leaves out the second step when there is no connection. The code is wiped right
        // after this, before either outcome is reported.
        const bool set = connection && setServerAdminCode(*connection, code, &error);
        wipeSecret(code);
        if (!set)
            return fail(QStringLiteral("Код доступа не записан на сервер %1: %2").arg(storeDisplayName(store), error));
        printOut(QStringLiteral("Код доступа администратора записан на сервер %1\n").arg(storeDisplayName(store)));
        return Success;
    }
    // From here on only the hash is needed, so the code itself is wiped before the file is
    // written.
    config.adminCodeHash = hashAdminCode(code);
    wipeSecret(code);
    // An empty hash means that the computation failed. Saving it would overwrite the former code
    // with nothing, so the function stops before the save.
    if (config.adminCodeHash.isEmpty())
        return fail(QStringLiteral("Не удалось вычислить хеш кода доступа"));
    if (!config.save(config.file, &error))
        return fail(error + QStringLiteral("\nФайл настроек не изменён."));
    printOut(QStringLiteral("Код доступа администратора записан в %1\n").arg(config.file));
    return Success;
}

namespace {

// The new password as `source` says, or an empty text after a message.
QString newPassword(NewPassword source, const QString& given)
{
    // Random and Given return from inside the switch; Asked leaves it and goes on to the prompt
    // below. An empty result tells rekey to stop.
    switch (source) {
    case NewPassword::Random: {
        const QString password = randomPassword();
        if (password.isEmpty())
            printErr(QStringLiteral("Не удалось получить случайный пароль\n"));
        return password;
    }
    case NewPassword::Given:
        warnCommandLine(QStringLiteral("пароль"));
        if (given.isEmpty())
            printErr(QStringLiteral("Пароль не может быть пустым\n"));
        return given;
    case NewPassword::Asked: break;
    }
    QString password = readSecretLine(QStringLiteral("Новый пароль базы данных: "));
    if (password.isEmpty()) {
        printErr(QStringLiteral("Пароль не может быть пустым\n"));
        return {};
    }
    // A typed password is not seen, so it is asked for twice to catch a slip. Piped input has no
    // such risk and gives a single line.
    if (isatty(STDIN_FILENO)) {
        QString again = readSecretLine(QStringLiteral("Повторите новый пароль: "));
        const bool same = again == password;
        // The second copy has done its work after the comparison and is wiped whether or not the
        // two agree.
        wipeSecret(again);
        if (!same) {
            wipeSecret(password);
            printErr(QStringLiteral("Пароли не совпадают\n"));
            return {};
        }
    }
    return password;
}

} // namespace

// How long rekey waits for the store to be its alone (a program's transaction ends in moments).
constexpr int kAloneWaitMs = 1500;

// Changes the store's password and the settings that record it, in an order that leaves the new
// password on disk before the store needs it: write the new settings beside the old, re-encrypt,
// then replace the old settings.
int rekey(const QString& configFile, NewPassword source, const QString& given)
{
    // Asked for before the lock and the store are taken, so nobody else has to wait while a person
    // types.
    QString password = newPassword(source, given);
    if (password.isEmpty())
        return fail(QStringLiteral("Пароль базы данных не изменён."));
    Opened opened;
    SettingsLock lock;
    QString error;
    // Takes the settings lock and opens the store with the old password; both are kept from here
    // on.
    if (!openConfigured(configFile, &opened, &error, &lock))
        return fail(error);
    const Config& old = opened.config;
    // A program with the store open would read it with the old password, and fail, from the
    // re-encryption on: the change waits until the store is this command's alone, and stays so.
    if (!takeSqlCipherAlone(*opened.connection, kAloneWaitMs, &error)) {
        // Names the programs on this computer that have the file open. The list may be empty when
        // the holder runs elsewhere, and the message then leaves that part out.
        const QStringList holders = programsHolding(storePathOf(old));
        return fail(QStringLiteral("Пароль базы данных не изменён: база данных %1 открыта другой программой%2. "
                                   "Закройте программу на всех рабочих местах (и tavix-admin в других окнах) и "
                                   "повторите rekey.\n(%3)")
                        .arg(storePathOf(old),
                             holders.isEmpty()
                                 ? QString()
                                 : QStringLiteral(" (на этом компьютере: %1)").arg(holders.join(QStringLiteral(", "))),
                             error));
    }

    // The new configuration is written beside the old one first: once the store is re-encrypted,
    // some file records its password whatever happens next, and the next run finds it there.
    Config updated = old;
    // Only the password differs from the old settings. The old ones stay unchanged, since they are
    // needed below if the re-encryption fails.
    updated.password = password;
    QString pending;
    // On failure the store has not been touched yet, so the old settings are still right and
    // nothing needs undoing.
    if (!updated.writeBeside(old.file, &pending, &error))
        return fail(error + QStringLiteral("\nПароль базы данных не изменён."));
    crashPoint("rekey-pending-written");

    // Until the settings are replaced further down there are two files: the old one, right while
    // the store has its old password, and the pending one, right from the re-encryption on. An
    // interruption at any point leaves one that fits.
    QString rekeyError;
    const bool rekeyed = rekeySqlCipher(*opened.connection, password, &rekeyError);
    crashPoint("rekey-store-rekeyed");
    // Lets go of the store, which this command holds alone; otherwise the attempts below to open
    // it again would be shut out by our own connection.
    opened.connection.reset();
    if (!rekeyed) {
        // Which password the file answers to now decides which configuration is right.
        QString ignored;
        // The old password still opens the store, so nothing was changed and the pending file
        // would be wrong: it is removed.
        if (openCheckedStore(old, old.password, &ignored)) {
            QFile::remove(pending);
            return fail(QStringLiteral("%1\nПароль базы данных не изменён.").arg(rekeyError));
        }
        // Neither password opens the store. Both settings files are kept and named, as either may
        // hold the password that is needed later.
        if (!openCheckedStore(old, password, &ignored))
            return fail(QStringLiteral("%1\nБаза данных не открывается ни старым, ни новым паролем. "
                                       "Прежние настройки: %2; новые: %3.")
                            .arg(rekeyError, old.file, pending));
        // The re-encryption went through despite the message: the new configuration is right.
    }
    // The pending file holds the new password by now, so the copies in memory are no longer
    // needed.
    wipeSecret(updated.password);
    wipeSecret(password);

    // The store already has its new password, so the pending file must not be removed when this
    // fails. The next command finds it through settlePendingChanges in loadConfig and puts it in
    // place.
    if (!Config::replace(pending, old.file, &error)) {
        return fail(QStringLiteral("Пароль базы данных изменён, но файл настроек %1 не удалось заменить: %2\n"
                                   "Новые настройки сохранены в %3; следующий запуск tavix-admin (например, "
                                   "tavix-admin check --config %1) поставит их на место.")
                        .arg(old.file, error, pending));
    }
    crashPoint("rekey-config-replaced");
    // A random password is never printed; the user learns only which file holds it.
    if (source == NewPassword::Random)
        printOut(QStringLiteral("Новый случайный пароль базы данных записан в файл настроек %1\n").arg(old.file));
    printOut(
        QStringLiteral("Пароль базы данных %1 изменён; файл настроек %2 обновлён.\n").arg(storePathOf(old), old.file));
    return Success;
}

// The store was opened and its tables were compared before this is called, so what remains is the
// report. In the text form duplicate rows are looked for as well, and finding some makes the exit
// code Failure.
int check(const OpenStore& opened, OutputFormat format)
{
    // The forms for scripts print one row of store, settings and engine and end there, so no other
    // text gets mixed into the output.
    if (format != OutputFormat::Text) {
        ConnectionSettings settings;
        opened.config.storeSettings(&settings, nullptr);
        const QString engine =
            settings.engine == StoreEngine::Postgres ? QStringLiteral("postgresql") : QStringLiteral("sqlcipher");
        printOut(tableText(format, {QStringLiteral("store"), QStringLiteral("settings"), QStringLiteral("engine")},
                           {{storePathOf(opened.config), opened.config.file, engine}}));
        return Success;
    }
    // A server store's password is libpq's (~/.pgpass, a service), seldom the settings file's.
    const bool onServer = opened.config.engine == StoreEngine::Postgres;
    printOut((onServer ? QStringLiteral("База данных %1 открывается с настройками из %2 и содержит все таблицы.\n")
                       : QStringLiteral("База данных %1 открывается паролем из %2 и содержит все таблицы.\n"))
                 .arg(storePathOf(opened.config), opened.config.file));
    return reportDuplicateRows(opened.connection) == 0 ? Success : Failure;
}

// Refuses to write over anything. It runs before the store is opened, so a wrong name is reported
// at once.
int refuseExisting(const QString& outPath)
{
    const QFileInfo out(outPath);
    // For a link whose target is missing exists() is false, so links are asked about separately;
    // otherwise the copy would be written to wherever the link points.
    if (out.exists() || out.isSymLink())
        return fail(QStringLiteral("Файл уже существует: %1").arg(outPath));
    return Success;
}

int exportPlain(const OpenStore& opened, const QString& outPath)
{
    // The absolute path is used for writing, for the permissions and in the messages, so all of
    // them mean the same file.
    const QFileInfo out(outPath);
    QString error;
    // The process makes its files for its owner only (umask 077); the copy says so itself as well.
    if (!exportPlainSqlCipher(*opened.connection, out.absoluteFilePath(), &error))
        return fail(error);
    // If the permissions cannot be narrowed, the copy is deleted again: no copy is better than one
    // that other users can read.
    if (!QFile::setPermissions(out.absoluteFilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        QFile::remove(out.absoluteFilePath());
        return fail(QStringLiteral("Не удалось закрыть доступ к копии %1 для других пользователей; копия удалена.")
                        .arg(out.absoluteFilePath()));
    }
    printOut(QStringLiteral("Расшифрованная копия базы данных записана в %1. В ней результаты всех студентов в "
                            "открытом виде: храните её только у себя и удалите, когда она не нужна.\n")
                 .arg(out.absoluteFilePath()));
    return Success;
}

// Looks at the file to be imported before the store is opened. It must be an unencrypted SQLite
// database and have every table of the schema; further tables are no obstacle.
int checkPlainCopy(const QString& inPath)
{
    const QFileInfo in(inPath);
    if (!in.isFile())
        return fail(QStringLiteral("Файл не найден: %1").arg(inPath));

    // The expected names come from the schema run in memory, the present ones from the file.
    QStringList expected, present;
    QString error;
    if (!schemaTables(&expected, &error))
        return fail(error);
    if (!tablesOfFile(in.absoluteFilePath(), &present, &error))
        return fail(QStringLiteral("Файл %1 не является базой данных SQLite без шифрования: %2").arg(inPath, error));
    QSet<QString> presentNames; // table names match without regard to case
    // Lower-cased on both sides, so a table stored as "OPTIONS" counts as the schema's "Options".
    for (const QString& table : std::as_const(present))
        presentNames.insert(table.toLower());
    QStringList missing;
    for (const QString& table : std::as_const(expected))
        if (!presentNames.contains(table.toLower()))
            missing << table;
    // All missing tables are listed in one message, so the user need not repeat the command to
    // find them one by one.
    if (!missing.isEmpty()) {
        return fail(QStringLiteral("В файле %1 нет таблиц схемы: %2. База данных не изменена.")
                        .arg(inPath, missing.join(QStringLiteral(", "))));
    }
    return Success;
}

// Replaces the store's contents by those of a file that checkPlainCopy has already accepted.
int importPlain(const OpenStore& opened, const QString& inPath)
{
    const QFileInfo in(inPath);
    QString error;
    if (!importPlainSqlCipher(*opened.connection, in.absoluteFilePath(), &error))
        return fail(error + QStringLiteral("\nБаза данных не изменена."));
    printOut(QStringLiteral("Таблицы и строки базы данных %1 заменены содержимым файла %2\n")
                 .arg(storePathOf(opened.config), in.absoluteFilePath()));
    // The new rows come from outside the program, so their dates are looked over afterwards. This
    // only warns; the import stands and the exit code is Success.
    warnUnreadableEndDates(opened.connection);
    return Success;
}

} // namespace tavix::admin

namespace tavix::admin {

// Runs a script from a file, read whole and as UTF-8, against the open store.
int runSql(const OpenStore& opened, const QString& scriptPath)
{
    QFile file(scriptPath);
    // RunSqlCommand has tested the file before, but it may have gone since, and a folder passes
    // that test and fails only here.
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Файл не найден: %1").arg(scriptPath));
    const QString script = QString::fromUtf8(file.readAll());
    QString error;
    if (!runScript(*opened.connection, script, &error))
        return fail(error + QStringLiteral("\nБаза данных не изменена."));
    printOut(QStringLiteral("Сценарий %1 выполнен над базой данных %2\n").arg(scriptPath, storePathOf(opened.config)));
    // A script may write any row, so the dates are looked over as after an import, again without
    // changing the exit code.
    warnUnreadableEndDates(opened.connection);
    return Success;
}

// ---------------------------------------------------------------- the commands

namespace {

// Lets the code be asked for, never passed: wrongCall refuses an operand, and run hands on a null
// code, which is what makes setAdminCode ask.
class SetAdminCodeCommand final : public Command {
public:
    SetAdminCodeCommand()
    {
        name = QStringLiteral("set-admin-code");
        summary = QStringLiteral("задаёт код доступа администратора");
        help = QStringLiteral("set-admin-code [--config ФАЙЛ]\n"
                              "    Задаёт код доступа администратора: ровно четыре цифры. Код спрашивается в\n"
                              "    терминале (набранное не показывается) или читается со стандартного ввода.\n"
                              "    В файл настроек записывается только хеш кода. Код в командной строке не\n"
                              "    принимается: его видят другие пользователи компьютера.");
        // One operand is admitted by count only so that wrongCall can refuse it with its own
        // explanation.
        maxOperands = 1;
    }
    QString wrongCall(const Call& call) const override
    {
        // A secret on the command line is in every local user's process list before the tool can
        // look at it: refused, with the safe form named.
        if (!call.operands.isEmpty())
            return QStringLiteral("Код доступа не указывают в командной строке: его видят другие "
                                  "пользователи этого компьютера (список процессов). Выполните "
                                  "tavix-admin set-admin-code без кода: код будет спрошен в терминале "
                                  "или прочитан со стандартного ввода.");
        return {};
    }
    int run(const Call& call) const override { return setAdminCode(call.config, QString()); }
};

// Chooses between a random password and one asked for. NewPassword::Given is never used here,
// because wrongCall refuses a password among the operands.
class RekeyCommand final : public Command {
public:
    RekeyCommand()
    {
        name = QStringLiteral("rekey");
        summary = QStringLiteral("меняет пароль базы данных");
        help = QStringLiteral("rekey [--config ФАЙЛ] [--ask]\n"
                              "    Меняет пароль базы данных и записывает его в файл настроек. Без --ask\n"
                              "    выбирается случайный пароль (256 бит); он не печатается, печатается имя файла\n"
                              "    настроек, в который он записан. С --ask пароль спрашивается в терминале\n"
                              "    дважды (набранное не показывается) или читается строкой со стандартного ввода.\n"
                              "    Пароль в командной строке не принимается: его видят другие пользователи.");
        options = {{{QStringLiteral("ask")}, QString()}};
        maxOperands = 1;
    }
    QString wrongCall(const Call& call) const override
    {
        // Comes before the general refusal, since --ask already shows that the user knows the
        // other way and needs only the short message.
        if (call.has(QStringLiteral("--ask")) && !call.operands.isEmpty())
            return QStringLiteral("С --ask пароль не указывают в командной строке");
        if (!call.operands.isEmpty())
            return QStringLiteral("Пароль не указывают в командной строке: его видят другие "
                                  "пользователи этого компьютера (список процессов). Выполните "
                                  "tavix-admin rekey --ask: пароль будет спрошен в терминале или "
                                  "прочитан со стандартного ввода (или rekey без параметров: случайный "
                                  "пароль).");
        return {};
    }
    int run(const Call& call) const override
    {
        // Without --ask the choice is Random, so a plain rekey asks nothing and can run
        // unattended.
        return rekey(call.config, call.has(QStringLiteral("--ask")) ? NewPassword::Asked : NewPassword::Random);
    }
};

// As a StoreCommand it defines runOn, not run, and so receives a store that is already open.
class CheckCommand final : public StoreCommand {
public:
    CheckCommand()
    {
        name = QStringLiteral("check");
        summary = QStringLiteral("проверяет, что база открывается и содержит все таблицы");
        help = QStringLiteral("check [--config ФАЙЛ] [--format text|tsv|json]\n"
                              "    Проверяет, что база данных открывается паролем из файла настроек и содержит\n"
                              "    все таблицы. --format tsv или json печатает результат для сценариев: строку\n"
                              "    заголовка и строку значений (store, settings, engine) или массив JSON.");
        options = {{{QStringLiteral("format")}, QStringLiteral("text|tsv|json")}};
    }
    QString wrongCall(const Call& call) const override
    {
        OutputFormat format;
        // The parsed format is thrown away here; only whether the word is known matters. runOn
        // parses it again.
        if (call.has(QStringLiteral("--format")) && !parseOutputFormat(call.value(QStringLiteral("--format")), &format))
            return QStringLiteral("Формат должен быть text, tsv или json: %1")
                .arg(call.value(QStringLiteral("--format")));
        return {};
    }
    int runOn(const Call& call, const OpenStore& store) const override
    {
        // Text stays in force when no --format is given. The result of the parsing below need not
        // be looked at, as wrongCall has refused unknown words.
        OutputFormat format = OutputFormat::Text;
        if (call.has(QStringLiteral("--format")))
            parseOutputFormat(call.value(QStringLiteral("--format")), &format);
        return check(store, format);
    }
};

class ExportPlainCommand final : public StoreCommand {
public:
    ExportPlainCommand()
    {
        name = QStringLiteral("export-plain");
        summary = QStringLiteral("записывает расшифрованную копию базы (файл SQLite)");
        help =
            QStringLiteral("export-plain [--config ФАЙЛ] ВЫХОД\n"
                           "    Записывает расшифрованную копию базы данных (обычный файл SQLite, который\n"
                           "    открывает, например, DB Browser for SQLite) в файл ВЫХОД; файла ещё не должно быть.\n"
                           "    В копии результаты и ответы всех студентов в открытом виде, без пароля: она\n"
                           "    создаётся доступной только владельцу; не передавайте её и удалите после работы.");
        // Exactly one operand, which is what allows the calls to operands.first() below without a
        // test.
        minOperands = 1;
        maxOperands = 1;
    }
    // Returns Success to go on, or the exit code that ends the command before the store is opened.
    int beforeOpening(const Call& call) const override { return refuseExisting(call.operands.first()); }
    int runOn(const Call& call, const OpenStore& store) const override
    {
        return exportPlain(store, call.operands.first());
    }
};

// Checks the file before the store is opened, then replaces the contents, so an unsuitable file is
// refused without the store being touched.
class ImportPlainCommand final : public StoreCommand {
public:
    ImportPlainCommand()
    {
        name = QStringLiteral("import-plain");
        summary = QStringLiteral("заменяет таблицы базы таблицами файла SQLite");
        help = QStringLiteral("import-plain [--config ФАЙЛ] ВХОД\n"
                              "    Заменяет таблицы и строки базы данных таблицами и строками обычного файла SQLite\n"
                              "    ВХОД, в одной транзакции. Файл, который не является базой данных SQLite или в\n"
                              "    котором нет какой-либо таблицы схемы, отвергается; база остаётся прежней.");
        minOperands = 1;
        maxOperands = 1;
    }
    // Reports a wrong or incomplete file by itself, so runOn can start with one known to have all
    // the tables.
    int beforeOpening(const Call& call) const override { return checkPlainCopy(call.operands.first()); }
    int runOn(const Call& call, const OpenStore& store) const override
    {
        return importPlain(store, call.operands.first());
    }
};

class RunSqlCommand final : public StoreCommand {
public:
    RunSqlCommand()
    {
        name = QStringLiteral("run-sql");
        summary = QStringLiteral("выполняет SQL-сценарий над базой в одной транзакции");
        help = QStringLiteral("run-sql [--config ФАЙЛ] СЦЕНАРИЙ\n"
                              "    Выполняет SQL-сценарий из файла над базой данных в одной транзакции: либо все\n"
                              "    его команды, либо ни одной.");
        minOperands = 1;
        maxOperands = 1;
    }
    int beforeOpening(const Call& call) const override
    {
        // A mistyped script name is reported before the store is opened and its password used.
        return QFileInfo(call.operands.first()).isReadable()
                   ? Success
                   : fail(QStringLiteral("Файл не найден: %1").arg(call.operands.first()));
    }
    int runOn(const Call& call, const OpenStore& store) const override { return runSql(store, call.operands.first()); }
};

} // namespace

// The command classes are in an unnamed namespace, so these functions are how the rest of the
// program gets them. Each call makes a new object that belongs to the caller.
CommandPtr setAdminCodeCommand() { return std::make_unique<SetAdminCodeCommand>(); }
CommandPtr rekeyCommand() { return std::make_unique<RekeyCommand>(); }
CommandPtr checkCommand() { return std::make_unique<CheckCommand>(); }
CommandPtr exportPlainCommand() { return std::make_unique<ExportPlainCommand>(); }
CommandPtr importPlainCommand() { return std::make_unique<ImportPlainCommand>(); }
CommandPtr runSqlCommand() { return std::make_unique<RunSqlCommand>(); }

} // namespace tavix::admin

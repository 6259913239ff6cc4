// tavix-admin import-mdb: the command around the mapping. The Access file is read in a child
// process, since the library may print, exit or crash on a damaged file; the child writes the new
// store under a temporary name in one transaction, and only the parent, once the child has
// finished well, gives the store its name, writes the settings and the report.

#include "admin.h"
#include "command.h"
#include "commands.h"
#include "mdbimport.h"
#include "mdbsource.h"
#include "progressbar.h"
#include "storewriter.h"
#include "reportformat.h"
#include "secrets.h"

#include "app/config.h"
#include "store/datastore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <new>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavix::admin {

namespace {

// Turns an Access file into a new store, with the risky reading kept apart from the steps that
// make the result visible. The command checks its arguments and the file header, then runImport
// settles the settings and paths, forks, and waits. The child runs childImport and answers through
// two temporary files, one holding a JSON outcome and one holding whatever the library printed.
// The parent judges the exit status first, then the outcome, and only then links the store into
// place. g_leftovers is shared with the signal handlers, so it must be filled before they are
// installed.
constexpr int kTerminalLines = 20;

using Options = ImportRequest;

// What the library printed: lines of the capture file.
QStringList capturedLines(const QString& path)
{
    // A file that cannot be opened gives an empty list, the same as a library that printed
    // nothing; callers then leave the details out of their message.
    QFile f(path);
    QStringList lines;
    if (f.open(QIODevice::ReadOnly))
        lines = QString::fromLocal8Bit(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    return lines;
}

// The library's words for a page it could not read: the file is shorter than its own tables say.
bool saysCutShort(const QStringList& lines)
{
    // The test goes by the exact, case-sensitive wording of the library's messages, so a change in
    // that wording would let a truncated file pass here unnoticed. One matching line is enough.
    for (const QString& l : lines)
        if (l.contains(QStringLiteral("beyond EOF")) || l.contains(QStringLiteral("Unable to read page")) ||
            l.contains(QStringLiteral("reading page")))
            return true;
    return false;
}

// What a signal that ends the tool must still undo: the reading child and the files of the run.
// Kept in plain memory, since the handler may only make system calls.
struct RunLeftovers {
    // Six slots: the temporary store, its three side files, the capture file and the result file.
    // A further path needs a larger number here, since LeftoverGuard ignores what does not fit.
    static constexpr int kPaths = 6;
    char paths[kPaths][4096] = {};
    // Zero means that no child is running. It is volatile because the handler reads it at moments
    // the main flow cannot foresee.
    volatile pid_t child = 0;
};
RunLeftovers g_leftovers;

// The child is killed and reaped before the files are unlinked, otherwise it could still create or
// write one after its removal. Restoring the default action and raising the signal again lets the
// tool end by that signal, so whoever started it sees the true cause rather than an ordinary exit
// code.
void endRun(int sig)
{
    if (g_leftovers.child > 0) {
        ::kill(g_leftovers.child, SIGKILL);
        int status = 0;
        while (::waitpid(g_leftovers.child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    for (const char* path : g_leftovers.paths)
        if (path[0])
            ::unlink(path);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// The child's end when its parent has gone (or it is told to end): the files of the run go with it.
void endChild(int)
{
    // The fork gave the child its own copy of the paths, so it can remove the files even when the
    // parent is already gone.
    for (const char* path : g_leftovers.paths)
        if (path[0])
            ::unlink(path);
    // _exit skips destructors and stdio buffers, which must not be touched from a signal handler.
    _exit(1);
}

// Installs endRun for the signals that end a run from outside, and takes it away again.
class LeftoverGuard {
public:
    // The paths are copied before the handlers are installed, so a signal arriving in between
    // never meets a half-filled table.
    explicit LeftoverGuard(const QStringList& paths)
    {
        for (int i = 0; i < paths.size() && i < RunLeftovers::kPaths; ++i) {
            const QByteArray name = QFile::encodeName(paths[i]);
            // A name needs room for its closing zero, so at most 4095 bytes fit. A longer one is
            // left out whole, because a shortened path could name some other file.
            if (size_t(name.size()) < sizeof g_leftovers.paths[i])
                std::memcpy(g_leftovers.paths[i], name.constData(), size_t(name.size()) + 1);
        }
        struct sigaction action = {};
        action.sa_handler = endRun;
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < kSignals; ++i)
            sigaction(kEnding[i], &action, &m_old[i]);
    }
    // Runs in the reverse order of the constructor: the former handlers come back first, and only
    // then is the table they relied on cleared.
    ~LeftoverGuard()
    {
        for (int i = 0; i < kSignals; ++i)
            sigaction(kEnding[i], &m_old[i], nullptr);
        g_leftovers.child = 0;
        for (char* path : g_leftovers.paths)
            path[0] = 0;
    }
    // The guard stands for process-wide handlers; a copy would restore them twice and clear the
    // table while the first guard still needs it.
    LeftoverGuard(const LeftoverGuard&) = delete;
    LeftoverGuard& operator=(const LeftoverGuard&) = delete;
    // In the child: the same signals end it, its files removed.
    static void childEnds()
    {
        // Replaces the endRun handlers inherited through the fork, which are meant for the process
        // that waits for a child.
        for (int sig : kEnding)
            ::signal(sig, endChild);
    }

private:
    static constexpr int kSignals = 4;
    static constexpr int kEnding[kSignals] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
    // The former actions in the order of kEnding, so the same index serves both for installing and
    // for restoring.
    struct sigaction m_old[kSignals];
};

// The child's bounds: far above what reading a real store takes, so that only a damaged file
// that makes the library loop or grow meets them.
struct ChildLimits {
    qint64 cpuSeconds;
    qint64 memoryBytes;
};

// A positive limit in the request wins; otherwise the bounds grow with the file. For a file of 100
// MB that gives 600 + 10 * 100 = 1600 seconds and 4096 + 16 * 100 = 5696 MB. A missing file counts
// as size 0 and gets the base values.
ChildLimits limitsFor(const ImportRequest& o)
{
    const qint64 size = std::max<qint64>(QFileInfo(o.file).size(), 0);
    const qint64 megabytes = size / (1024 * 1024);
    return {o.cpuSeconds > 0 ? o.cpuSeconds : 600 + 10 * megabytes,
            o.memoryBytes > 0 ? o.memoryBytes : (qint64(4) << 30) + 16 * size};
}

// The child's exit code for exhausted memory. It must differ from the other codes the child uses,
// 0, 1 and 3, because the parent picks its message by it.
constexpr int kOutOfMemory = 4;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressLimitWorks = false; // the sanitizer reserves more address space than any limit
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The same case for compilers that answer through __has_feature. The question stands in a nested
// #if because a preprocessor without that macro could not parse it on the #elif line.
constexpr bool kAddressLimitWorks = false;
#else
constexpr bool kAddressLimitWorks = true;
#endif
#else
constexpr bool kAddressLimitWorks = true;
#endif

void limitChild(const ChildLimits& limits)
{
    // The hard limit lies five seconds above the soft one. The signal of the soft limit normally
    // ends the child; the hard one is there in case that does not happen.
    struct rlimit cpu = {rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds + 5)};
    setrlimit(RLIMIT_CPU, &cpu); // SIGXCPU at the soft limit, SIGKILL at the hard one
    if (kAddressLimitWorks) {
        struct rlimit memory = {rlim_t(limits.memoryBytes), rlim_t(limits.memoryBytes)};
        setrlimit(RLIMIT_AS, &memory);
    }
    // A failed operator new ends the child at once with the agreed code, before any bad_alloc
    // could be caught and reported as some other error.
    std::set_new_handler([] { _exit(kOutOfMemory); });
    // Covers a bad_alloc thrown elsewhere than by the new handler. Rethrowing the current
    // exception is the way to learn its type here; anything else goes on to abort(), which the
    // parent sees as a signal.
    std::set_terminate([] {
        try {
            if (std::current_exception())
                std::rethrow_exception(std::current_exception());
        } catch (const std::bad_alloc&) {
            _exit(kOutOfMemory);
        } catch (...) {
        }
        std::abort();
    });
}

// Removes the database and the side files SQLite may leave next to it: for "BDR5.db" also
// "BDR5.db-journal", "BDR5.db-wal" and "BDR5.db-shm". The empty suffix stands for the database
// itself. Files that do not exist are passed over, so it can be called at any stage.
void removeStoreFiles(const QString& path)
{
    for (const QString& suffix :
         {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

// The child's work: read, write the store under `tempStore`, copy the files. The outcome goes to
// `resultPath` as JSON; the library's own messages go to `capturePath`.
QJsonObject childImport(const Options& o, const SourceOpener& open, const QString& tempStore, const QString& password,
                        const QString& storeName, const QString& workDir, const QString& capturePath, int terminal)
{
    QJsonObject result;
    // A failure is an ordinary outcome for the child: it still writes its JSON and exits with 0.
    // Non-zero codes are left for the cases where no outcome could be delivered.
    auto failWith = [&](const QString& message) {
        result.insert(QStringLiteral("ok"), false);
        result.insert(QStringLiteral("error"), message);
        return result;
    };
    QString error;
    const QString schema = resourceText(QStringLiteral(":/store/schema.sql"), &error);
    if (schema.isEmpty())
        return failWith(error);

    // The library's own words stand in the details, after ours.
    auto details = [&] {
        // Read anew at each call, since the capture file grows while the library works. Repeated
        // lines are dropped before the first five are taken, so one message printed a thousand
        // times does not crowd out the others.
        QStringList lines = capturedLines(capturePath);
        lines.removeDuplicates();
        return lines.isEmpty() ? QString()
                               : QStringLiteral("\nПодробности (сообщения библиотеки mdbtools): ") +
                                     lines.mid(0, 5).join(QStringLiteral("; "));
    };
    // A page the library could not read means a file shorter or other than its tables say, whatever
    // was read before or after it.
    auto cutShort = [&](const QString& ours) {
        // An empty result means "go on". With takeReadable set it is always empty, because the
        // caller has asked for whatever can be read.
        if (o.takeReadable || !saysCutShort(capturedLines(capturePath)))
            return QString();
        return QStringLiteral("Файл %1 обрезан или повреждён: %2%3\nНовая база не создана.")
            .arg(o.file, ours.isEmpty() ? QStringLiteral("библиотека mdbtools не прочитала его страницу.") : ours,
                 details());
    };
    // The cut-short check comes before the null check and also applies to a source that opened: a
    // null source with such messages gets the more precise text, and an opened one is refused
    // before any store is created.
    std::unique_ptr<TableSource> source = open(o, &error);
    if (const QString cut = cutShort(source ? QString() : error); !cut.isEmpty())
        return failWith(cut);
    if (!source)
        return failWith(error + details() + QStringLiteral("\nНовая база не создана."));

    // The rows go into the new store under its temporary name, through statements prepared once
    // a table, in one transaction.
    ConnectionPtr plain = createStoreWriter(tempStore, password, &error);
    if (!plain)
        return failWith(QStringLiteral("Не удалось создать новую базу %1: %2").arg(storeName, error));

    ImportReport report;
    report.sourcePath = QFileInfo(o.file).absoluteFilePath();
    report.storeName = storeName;
    WorkFolders folders{workDir, o.fromDir};
    {
        Transaction transaction(plain);
        QStringList indexes;
        // The schema is created complete, then its indexes are taken away and their statements
        // kept, so the rows go into bare tables. The kept statements are run again below, still
        // inside the transaction.
        if (!transaction.begin(&error) || !plain->execute(schema, &error) || !takeIndexesAway(*plain, &indexes, &error))
            return failWith(QStringLiteral("Не удалось создать таблицы новой базы %1: %2").arg(storeName, error));
        ProgressBar bar(QStringLiteral("Строки"), terminal);
        const bool ok = importTables(*source, *plain, schemaTableNames(schema), folders, &report, bar.progress(),
                                     &error, o.takeReadable);
        bar.finish();
        // Even a successful import is refused when the library complained about a page, since it
        // may have passed over rows without returning an error. Returning here leaves the block
        // before the commit.
        if (const QString cut = cutShort(ok ? QString() : error); !cut.isEmpty())
            return failWith(cut);
        // The prefix is 16 characters long, counting its final space, and mid(16) drops it so that
        // the new sentence does not say twice that the file is damaged. The two numbers must
        // change together.
        if (!ok && error.startsWith(QStringLiteral("Файл повреждён: ")))
            return failWith(QStringLiteral("Файл %1 повреждён: %2%3\nНовая база не создана. Взять из файла то, что "
                                           "читается, можно параметром --salvage.")
                                .arg(o.file, error.mid(16), details()));
        if (!ok)
            return failWith(error + details() + QStringLiteral("\nНовая база не создана."));
        // Taken after the last row is read, so the report holds all that the library said during
        // the import.
        report.libraryMessages = capturedLines(capturePath);
        for (const QString& index : std::as_const(indexes))
            if (!plain->execute(index, &error))
                return failWith(QStringLiteral("Не удалось построить индекс новой базы %1: %2").arg(storeName, error));
        if (!transaction.commit(&error))
            return failWith(QStringLiteral("Новая база не записана: %1").arg(error));
    }
    // The writer is closed before the store is opened again, so the check below reads what is in
    // the file and not the state of a live connection.
    source.reset();
    plain.reset();

    // The engine opens what was written, as every later command will.
    ConnectionSettings settings;
    settings.path = tempStore;
    settings.password = password;
    ConnectionPtr connection = DataStore::open(settings, &error);
    if (!connection)
        return failWith(QStringLiteral("Новая база %1 не открывается после записи: %2").arg(storeName, error));
    warnUnreadableEndDates(connection);
    // Closed as well before the child ends, so that no connection is left on the file when the
    // parent gives it its name.
    connection.reset();

    QStringList created;
    // Copying comes last because it touches folders outside the transaction. If it fails, the
    // files made so far are deleted one by one from the list in created.
    if (!copyWorkFiles(folders, &report, &created, &error)) {
        for (const QString& f : std::as_const(created))
            QFile::remove(f);
        return failWith(error + QStringLiteral("\nНовая база не создана."));
    }
    QJsonArray made;
    // The parent needs these names too: it may still fail to name the store or save the settings,
    // and must then remove the copies.
    for (const QString& f : std::as_const(created))
        made.append(f);
    result.insert(QStringLiteral("ok"), true);
    result.insert(QStringLiteral("report"), report.text());
    result.insert(QStringLiteral("summary"), report.summary(kTerminalLines));
    result.insert(QStringLiteral("json"), report.json());
    result.insert(QStringLiteral("tsv"), report.tsv());
    result.insert(QStringLiteral("created"), made);
    return result;
}

} // namespace

// Takes the way of opening the source as a parameter, so the process handling here does not depend
// on the library. The function in open is called in the child only. Nothing is left under the
// store's own name unless the import went through.
int runImport(const ImportRequest& o, const SourceOpener& open)
{
    QString error;
    if (!o.fromDir.isEmpty() && !QFileInfo(o.fromDir).isDir())
        return fail(QStringLiteral("Прежняя рабочая папка не найдена: %1").arg(o.fromDir));

    // Made absolute at once; the same path is later used for saving, for the JSON report and for
    // the closing message.
    const QString settingsFile =
        QFileInfo(o.settings.isEmpty() ? QStringLiteral("tavix.ini") : o.settings).absoluteFilePath();
    const bool newSettings = !QFileInfo::exists(settingsFile);
    Config config;
    if (newSettings) {
        config.file = settingsFile;
        config.storePath = QStringLiteral("BDR5.db");
    } else {
        config = Config::load(settingsFile);
    }
    if (config.password.isEmpty())
        config.password = randomPassword();
    if (config.password.isEmpty())
        return fail(QStringLiteral("Нет доступа к генератору случайных чисел"));
    const QString storePath = config.resolvedStorePath();
    // exists() follows links and says no for a link whose target is missing, hence the separate
    // isSymLink() test. This is the early answer, given before any work; link() below repeats the
    // refusal at the moment of naming.
    if (QFileInfo::exists(storePath) || QFileInfo(storePath).isSymLink())
        return fail(QStringLiteral("База данных %1 уже существует; import-mdb создаёт новую базу и существующую не "
                                   "трогает. Укажите другой файл настроек параметром --config.")
                        .arg(storePath));
    if (!QFileInfo(QFileInfo(storePath).absolutePath()).isDir())
        return fail(QStringLiteral("Папки для новой базы нет: %1").arg(QFileInfo(storePath).absolutePath()));
    // For a store /data/BDR5.db the default is /data/work. A relative folder given by the caller
    // is resolved against the current directory, not against the store.
    const QString workDir = QDir::cleanPath(
        QFileInfo(o.workDir.isEmpty() ? QFileInfo(storePath).absolutePath() + QStringLiteral("/work") : o.workDir)
            .absoluteFilePath());
    // completeBaseName() drops only the last suffix: BDR5.db gives BDR5-import.txt, and a.b.db
    // gives a.b-import.txt.
    const QString reportPath = QFileInfo(storePath).absolutePath() + QLatin1Char('/') +
                               QFileInfo(storePath).completeBaseName() + QStringLiteral("-import.txt");

    // A name beside the store that nothing else has.
    QString tempStore;
    {
        // The name is taken in the store's own folder because a hard link cannot cross file
        // systems, and the store gets its final name through one.
        QTemporaryFile reserve(storePath + QStringLiteral(".import-XXXXXX"));
        if (!reserve.open())
            return fail(QStringLiteral("Не удалось создать временный файл рядом с %1: %2")
                            .arg(storePath, reserve.errorString()));
        tempStore = reserve.fileName();
    } // removed again: the store is created there
    QTemporaryFile capture, resultFile;
    if (!capture.open() || !resultFile.open())
        return fail(QStringLiteral("Не удалось создать временный файл: %1").arg(capture.errorString()));

    const ChildLimits limits = limitsFor(o);
    // Installed before the fork, so there is no moment when a child is running and a signal would
    // leave the files behind. The order of the paths does not matter, their number does.
    LeftoverGuard guard({tempStore, tempStore + QStringLiteral("-journal"), tempStore + QStringLiteral("-wal"),
                         tempStore + QStringLiteral("-shm"), capture.fileName(), resultFile.fileName()});
    // Text still waiting in the stdio buffers would be copied by the fork and could be printed
    // twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0)
        return fail(
            QStringLiteral("Не удалось запустить чтение файла: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    if (child == 0) {
        // The child ends with its parent, however the parent ends, and is not left to grow alone.
        LeftoverGuard::childEnds();
        // Set after the handlers, so the signal sent at the parent's death already finds endChild
        // in place.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The parent may have died before prctl took effect, and then no signal would ever come. A
        // changed parent id shows this, and the child ends itself the same way.
        if (getppid() != parent)
            endChild(SIGTERM);
        limitChild(limits);
        // A fault ends the child as the system ends it; the parent reads how from its status.
        for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
            std::signal(sig, SIG_DFL);
        // The library's messages go to the capture file; the bar keeps the real standard error.
        const int terminal = dup(STDERR_FILENO);
        dup2(capture.handle(), STDERR_FILENO);
        const QJsonObject result =
            childImport(o, open, tempStore, config.password, storePath, workDir, capture.fileName(), terminal);
        const QByteArray json = QJsonDocument(result).toJson(QJsonDocument::Compact);
        // Written straight to the descriptor, because _exit below would not flush a buffer. A
        // short write counts as a failure and gives code 3, so the parent never takes part of a
        // JSON text for an outcome.
        const bool written = ::write(resultFile.handle(), json.constData(), size_t(json.size())) == json.size();
        std::fflush(stderr);
        // _exit keeps the child from running the destructors of objects copied by the fork, among
        // them temporary files that the parent still has to read.
        _exit(written ? 0 : 3);
    }
    g_leftovers.child = child;
    int status = 0;
    struct rusage usage = {};
    // wait4 is used because it also returns the processor time of this one child, needed below to
    // tell a time limit from another kill. An interrupted wait is simply repeated.
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    // User and system time together, in seconds: 2 s and 500000 µs of the one with 1 s and 250000
    // µs of the other make 3.75.
    const double cpuUsed = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // The process is reaped and its number may be given to another one, so the signal handler must
    // no longer kill it.
    g_leftovers.child = 0;
    QFile result(resultFile.fileName());
    const QJsonObject outcome =
        result.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(result.readAll()).object() : QJsonObject();
    // An empty outcome is treated like a crash: even a failed import sends an object with "ok" and
    // "error", so nothing at all means that the child did not get to its end.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || outcome.isEmpty()) {
        // A child ended by a signal or by _exit had no chance to clean up after itself.
        removeStoreFiles(tempStore);
        const QStringList lines = capturedLines(capture.fileName());
        const QString said = lines.isEmpty() ? QString()
                                             : QStringLiteral("\nПодробности (сообщения библиотеки mdbtools): ") +
                                                   lines.mid(0, 10).join(QStringLiteral("; "));
        // SIGXCPU at the soft limit; SIGKILL at the hard one, unless something else killed it.
        const bool outOfTime =
            WIFSIGNALED(status) &&
            (WTERMSIG(status) == SIGXCPU || (WTERMSIG(status) == SIGKILL && cpuUsed >= double(limits.cpuSeconds)));
        // Both limits share one message, differing in the reason named. Memory is recognised by
        // the exit code, time by the signal.
        if (outOfTime || (WIFEXITED(status) && WEXITSTATUS(status) == kOutOfMemory))
            return fail(
                QStringLiteral("Чтение файла %1 остановлено: %2 — столько чтение настоящей базы не требует, "
                               "файл, по-видимому, повреждён.%3\nНовая база не создана.")
                    .arg(o.file,
                         outOfTime
                             ? QStringLiteral("оно заняло больше %1 с процессорного времени").arg(limits.cpuSeconds)
                             : QStringLiteral("ему понадобилось больше %1 МБ памяти")
                                   .arg(limits.memoryBytes / (1024 * 1024)),
                         said));
        const QString how = WIFSIGNALED(status) ? QStringLiteral("аварийно (сигнал %1)").arg(WTERMSIG(status))
                                                : QStringLiteral("с кодом %1").arg(WEXITSTATUS(status));
        return fail(QStringLiteral("Чтение файла %1 прервано: библиотека mdbtools завершилась %2; файл, по-видимому, "
                                   "повреждён.%3\nНовая база не создана.")
                        .arg(o.file, how, said));
    }
    QStringList created;
    for (const QJsonValue& v : outcome.value(QStringLiteral("created")).toArray())
        created << v.toString();
    // Serves the failures up to the moment the store has its name. After a failure reported by the
    // child itself the list is empty, since "created" is sent only with success.
    auto undo = [&] {
        removeStoreFiles(tempStore);
        for (const QString& f : std::as_const(created))
            QFile::remove(f);
    };
    if (!outcome.value(QStringLiteral("ok")).toBool()) {
        undo();
        return fail(outcome.value(QStringLiteral("error")).toString());
    }

    // The store takes its name only where none exists: link() refuses an existing name.
    if (::link(QFile::encodeName(tempStore).constData(), QFile::encodeName(storePath).constData()) != 0) {
        // errno is turned into text first, because the removals in undo() may overwrite it.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        undo();
        return fail(QStringLiteral("Новая база не получила имя %1: %2\nНовая база не создана.").arg(storePath, why));
    }
    // The data now has two names; removing the temporary one leaves the store under its own.
    removeStoreFiles(tempStore);
    // The settings are saved only once the store exists, so no settings file is left naming a
    // store that failed. If saving fails, undo() would not do: the store now has to be removed
    // under its final name.
    if (newSettings && !config.save(settingsFile, &error)) {
        removeStoreFiles(storePath);
        for (const QString& f : std::as_const(created))
            QFile::remove(f);
        return fail(error + QStringLiteral("\nНовая база не создана."));
    }
    const QString report = outcome.value(QStringLiteral("report")).toString();
    QFile out(reportPath);
    QString reportNote = QStringLiteral("Полный отчёт: %1\n").arg(reportPath);
    bool reportWritten = true;
    // From here on nothing is taken back. A report that cannot be written changes the note and the
    // JSON fields, but the import still counts as a success.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(report.toUtf8()) < 0) {
        reportNote = QStringLiteral("Отчёт не удалось записать в %1: %2\n").arg(reportPath, out.errorString());
        reportWritten = false;
    }
    out.close();

    ReportFormat format = ReportFormat::Text;
    reportFormatOf(o.format, &format);
    // For tsv and json the note goes to standard error, so that standard output holds nothing but
    // data; in text form it is printed after the summary.
    if (format != ReportFormat::Text && !reportWritten)
        printErr(reportNote);
    if (format == ReportFormat::Json) {
        QJsonObject json = outcome.value(QStringLiteral("json")).toObject();
        json.insert(QStringLiteral("settings"), settingsFile);
        json.insert(QStringLiteral("settingsCreated"), newSettings);
        // An empty string tells a reader of the JSON that there is no report file.
        json.insert(QStringLiteral("reportFile"), reportWritten ? reportPath : QString());
        json.insert(QStringLiteral("store"), storePath);
        printOut(jsonText(json));
        return Success;
    }
    if (format == ReportFormat::Tsv) {
        printOut(outcome.value(QStringLiteral("tsv")).toString());
        return Success;
    }
    printOut(outcome.value(QStringLiteral("summary")).toString() + QLatin1Char('\n') +
             QStringLiteral("Новая база: %1\nНастройки: %2%3\n")
                 .arg(storePath, settingsFile,
                      newSettings ? QStringLiteral(" (созданы; пароль базы записан в них)") : QString()) +
             reportNote);
    return Success;
}

// ---------------------------------------------------------------- the commands

namespace {

// --codepage N, a number of a code page; 0 when not given or not one.
int codePage(const Call& call)
{
    bool ok = false;
    // The range test and the number test share one answer: "1251" gives 1251, while "abc", "0" and
    // "70000" give 0.
    const int n = call.value(QStringLiteral("--codepage")).toInt(&ok);
    return ok && n > 0 && n <= 65535 ? n : 0;
}

class ImportMdbCommand final : public Command {
public:
    ImportMdbCommand()
    {
        name = QStringLiteral("import-mdb");
        summary = QStringLiteral("переносит прежнюю базу Access (BDR5.mdb) в новую базу");
        help = QStringLiteral(
            "import-mdb ФАЙЛ.mdb [--config НАСТРОЙКИ] [--codepage N] [--workdir ПАПКА] [--from-dir ПАПКА]\n"
            "           [--salvage] [--format text|tsv|json]\n"
            "    Переносит прежнюю базу Access (Jet 3 или Jet 4, например BDR5.mdb) в новую базу:\n"
            "    все таблицы схемы, поля сопоставляются по именам без учёта регистра. НАСТРОЙКИ —\n"
            "    файл настроек новой базы (по умолчанию tavix.ini в текущей папке); если его нет,\n"
            "    он создаётся для базы BDR5.db рядом с ним со случайным паролем. Базы, которую он\n"
            "    называет, ещё не должно быть. Пароль файла Access не нужен. --codepage N задаёт\n"
            "    кодовую страницу текста файла Jet 3 (без него текст, читаемый как русский в 1251,\n"
            "    читается в 1251, иначе — в кодовой странице заголовка). Рабочие папки дисциплин\n"
            "    (Disc.WrkDir) переносятся в ПАПКУ --workdir (по умолчанию work/ рядом с новой\n"
            "    базой); --from-dir называет прежнюю рабочую папку, из которой копируются документы,\n"
            "    рисунки и звуки (имена файлов — без учёта регистра). Всё или ничего: база пишется\n"
            "    под временным именем и получает своё имя в конце. Повреждённый файл (страница не\n"
            "    читается, строк меньше или больше, чем указано в описании таблицы, значение выходит\n"
            "    за свою страницу) не переносится; --salvage переносит из него то, что читается, и\n"
            "    перечисляет в отчёте таблицы, в которых прочитано не столько строк, сколько указано\n"
            "    в файле. Отчёт печатается и записывается в файл ИМЯ-БАЗЫ-import.txt рядом с новой\n"
            "    базой; --format tsv печатает вместо него строки таблиц (таблица, таблица файла, строк\n"
            "    по описанию, прочитано, записано) через табуляцию, --format json — весь отчёт.");
        // The old name --store is still declared so that earlier calls keep working; --config is
        // not in this list because it arrives separately as call.config.
        options = {{{QStringLiteral("store")}, QStringLiteral("НАСТРОЙКИ")},
                   {{QStringLiteral("codepage")}, QStringLiteral("N")},
                   {{QStringLiteral("workdir")}, QStringLiteral("ПАПКА")},
                   {{QStringLiteral("from-dir")}, QStringLiteral("ПАПКА")},
                   {{QStringLiteral("salvage")}, QString()},
                   {{QStringLiteral("format")}, QStringLiteral("text|tsv|json")}};
        minOperands = 1;
        maxOperands = 1;
        missingOperands = QStringLiteral("Команде import-mdb не хватает аргументов: нужен файл .mdb");
    }
    QString wrongCall(const Call& call) const override
    {
        // Both names mean the same setting, so giving both is refused rather than letting one
        // silently win.
        if (call.has(QStringLiteral("--store")) && !call.config.isEmpty())
            return QStringLiteral("Параметр --config указан дважды");
        ReportFormat format;
        if (!reportFormatOf(call.value(QStringLiteral("--format")), &format))
            return QStringLiteral("Формат отчёта должен быть text, tsv или json: %1")
                .arg(call.value(QStringLiteral("--format")));
        // codePage() returns 0 both for an absent and for a wrong value; has() tells the two
        // apart, so only a value that was really given is refused.
        if (call.has(QStringLiteral("--codepage")) && codePage(call) == 0)
            return QStringLiteral("Кодовая страница задаётся номером, например --codepage 1251: %1")
                .arg(call.value(QStringLiteral("--codepage")));
        return {};
    }
    int run(const Call& call) const override
    {
        ImportRequest o;
        o.file = call.operands.first();
        o.settings = call.has(QStringLiteral("--store")) ? call.value(QStringLiteral("--store")) : call.config;
        o.workDir = call.value(QStringLiteral("--workdir"));
        o.fromDir = call.value(QStringLiteral("--from-dir"));
        o.format = call.value(QStringLiteral("--format"));
        // Here 0 can only mean that the option was not given, as wrongCall turns down the wrong
        // values.
        o.codePage = codePage(call);
        o.takeReadable = call.has(QStringLiteral("--salvage"));
        if (call.has(QStringLiteral("--store")))
            printErr(QStringLiteral("Предупреждение: параметр --store команды import-mdb теперь называется --config; "
                                    "прежнее имя пока работает.\n"));
        // Everything that can be checked without the library is checked before anything is made.
        if (!QFileInfo(o.file).isFile())
            return fail(QStringLiteral("Файл не найден: %1").arg(o.file));
        JetHeader header;
        QString error;
        // Only the success of the reading matters here and the header itself is not used further.
        // A file that fails at this point is refused before a process is started or a file made.
        if (!readJetHeader(o.file, &header, &error))
            return fail(error + QStringLiteral("\nНовая база не создана."));
        // The request is passed in as an argument, so the lambda captures nothing and depends on
        // no local variable of run().
        return runImport(o, [](const ImportRequest& r, QString* e) {
            MdbOpenOptions opening;
            opening.codePage = r.codePage;
            opening.takeReadable = r.takeReadable;
            return openMdbSource(r.file, opening, e);
        });
    }
};

} // namespace

CommandPtr importMdbCommand() { return std::make_unique<ImportMdbCommand>(); }

} // namespace tavix::admin

// A password change writes the new configuration beside the old one, re-encrypts the store and
// then moves the new file into place. A kill between the last two steps leaves a store that
// answers only to the file beside; the next run of the tool finds it and finishes the change.

#include "pending.h"

#include "admin.h"

#include "app/config.h"
#include "app/secrecy.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tavix::admin {

SettingsLock::~SettingsLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing lets the lock go
}

bool SettingsLock::acquire(const QString& configFile, bool wait, QString* error)
{
    if (m_fd >= 0)
        return true;
    const QString folder = QFileInfo(configFile).absolutePath();
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = QStringLiteral("Не удалось открыть папку %1: %2")
                         .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        ::close(fd);
        if (error)
            *error = err == EWOULDBLOCK
                         ? QStringLiteral("Файл настроек %1 сейчас меняет другой запуск tavix-admin").arg(configFile)
                         : QStringLiteral("Не удалось заблокировать папку %1: %2")
                               .arg(folder, QString::fromLocal8Bit(std::strerror(err)));
        return false;
    }
    m_fd = fd;
    return true;
}

namespace {

// The store opens with `password` and holds the tables of a store.
bool answersTo(const Config& config, const QString& password)
{
    QString ignored;
    return !password.isEmpty() && openCheckedStore(config, password, &ignored) != nullptr;
}

} // namespace

Settled settlePendingChanges(const QString& configFile, bool locked)
{
    const QStringList pending = Config::pendingFiles(configFile);
    if (pending.isEmpty())
        return Settled::Nothing;
    SettingsLock lock;
    if (!locked && !lock.acquire(configFile, false, nullptr))
        return Settled::Nothing; // another run is changing the configuration right now

    Settled outcome = Settled::Nothing;
    auto note = [&](Settled s) {
        if (int(s) > int(outcome))
            outcome = s;
    };
    for (const QString& file : pending) {
        const Config current = Config::load(configFile);
        Config candidate = Config::load(file);
        const bool sameStore =
            !candidate.password.isEmpty() && candidate.resolvedStorePath() == current.resolvedStorePath();
        if (answersTo(current, current.password)) {
            // The change never reached the store: its file is of no use.
            if (QFile::remove(file)) {
                printErr(QStringLiteral("Незавершённое изменение настроек отменено: база данных %1 открывается "
                                        "паролем из %2, файл %3 удалён.\n")
                             .arg(current.resolvedStorePath(), configFile, file));
                note(Settled::Undone);
            } else {
                printErr(QStringLiteral("Не удалось удалить ненужный файл настроек %1.\n").arg(file));
                note(Settled::Left);
            }
            continue;
        }
        if (sameStore && answersTo(candidate, candidate.password)) {
            QString error;
            if (Config::replace(file, configFile, &error)) {
                printErr(QStringLiteral("Незавершённая смена пароля базы данных %1 завершена: файл настроек %2 "
                                        "заменён файлом %3, в котором записан новый пароль.\n")
                             .arg(current.resolvedStorePath(), configFile, file));
                note(Settled::Finished);
            } else {
                printErr(QStringLiteral("База данных %1 открывается только паролем из файла %2, но заменить им "
                                        "%3 не удалось: %4\n")
                             .arg(current.resolvedStorePath(), file, configFile, error));
                note(Settled::Left);
            }
            wipeSecret(candidate.password);
            continue;
        }
        printErr(QStringLiteral("Рядом с файлом настроек %1 лежит файл %2 от незавершённого изменения, но база "
                                "данных %3 не открывается ни одним из их паролей; оба файла оставлены как есть.\n")
                     .arg(configFile, file, current.resolvedStorePath()));
        note(Settled::Left);
    }
    return outcome;
}

void crashPoint(const char* name)
{
#ifdef TAVIX_CRASH_POINTS
    const char* at = std::getenv("TAVIX_ADMIN_CRASH_AT");
    if (at && std::strcmp(at, name) == 0)
        ::raise(SIGKILL);
#else
    (void)name;
#endif
}

} // namespace tavix::admin

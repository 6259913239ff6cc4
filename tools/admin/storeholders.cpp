// The programs of this computer that have a store file open, for the commands that need it alone.

#include "admin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavix::admin {

QStringList programsHolding(const QString& storePath)
{
    const QString wanted = QFileInfo(storePath).canonicalFilePath();
    QStringList found;
    if (wanted.isEmpty())
        return found;
    const QString self = QString::number(QCoreApplication::applicationPid());
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool numeric = false;
        pid.toLongLong(&numeric);
        if (!numeric || pid == self)
            continue;
        // Other users' processes are not ours to look into: they are left out.
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        const QStringList entries = fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& fd : entries) {
            if (QFileInfo(fds.filePath(fd)).symLinkTarget() != wanted)
                continue;
            QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
            const QString name =
                comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : QStringLiteral("?");
            found << QStringLiteral("%1 (PID %2)").arg(name, pid);
            break;
        }
    }
    return found;
}

} // namespace tavix::admin

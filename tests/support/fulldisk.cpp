/*
 * Gives a test a tiny file system of its own that can really run out of space. The constructor
 * mounts a tmpfs of the given size over a folder or notes why it could not, fill() uses up the
 * space, and the destructor unmounts.
 */
#include "fulldisk.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace tavix::test {

FullDisk::FullDisk(int kilobytes)
{
    if (::geteuid() != 0) {
        m_whyNot = QStringLiteral("mounting a small file system needs root");
        return;
    }
    const QByteArray target = QFile::encodeName(m_dir.path());
    const QByteArray options = QByteArrayLiteral("size=") + QByteArray::number(kilobytes) + "k,mode=0755";
    if (::mount("tavix-test", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
        m_whyNot = QStringLiteral("tmpfs could not be mounted: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

FullDisk::~FullDisk()
{
    // Detaching works even while files there are still open, and it runs before m_dir is
    // destroyed.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool FullDisk::fill()
{
    const QByteArray path = QFile::encodeName(m_dir.path() + QStringLiteral("/filler"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(512, 'x');
    bool full = false;
    // Each refusal for lack of space halves the block, from 512 down to 1, and then 0 ends the
    // loop. Only a refused single byte counts as full; any other error gives false.
    for (int size = block.size(); size > 0;) {
        if (::write(fd, block.constData(), size_t(size)) < 0) {
            if (errno != ENOSPC)
                break;
            full = size == 1;
            size /= 2; // the last blocks: down to a single byte
        }
    }
    ::close(fd);
    return full;
}

} // namespace tavix::test

#pragma once
// A small file system of its own (tmpfs) that a test fills to the last byte, to see what a
// full disk does. Mounting needs root: without it the test is skipped.

#include <QString>
#include <QTemporaryDir>

namespace tavix::test {

class FullDisk {
public:
    // Mounts a tmpfs of `kilobytes` on a new temporary folder.
    explicit FullDisk(int kilobytes = 64);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Empty when mounted; otherwise why not (the test skips with it).
    const QString& whyNot() const { return m_whyNot; }
    QString path() const { return m_dir.path(); }
    // Writes a filler file until the file system refuses another byte. False when it never does.
    bool fill();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_whyNot;
};

} // namespace tavix::test

// Skips the test unless the full disk could be made.
#define REQUIRE_FULL_DISK(disk)                                                                                        \
    do {                                                                                                               \
        if (!(disk).whyNot().isEmpty())                                                                                \
            QSKIP(qPrintable((disk).whyNot()));                                                                        \
    } while (false)

/*
 * Limits where secrets can leak from the process: one function turns off core dumps through two
 * kernel settings, and the wipeSecret() overloads zero a string's buffer before releasing it.
 */
#include "app/secrecy.h"

#include <sodium.h>

#include <QStringList>

#include <cerrno>
#include <cstring>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace tavix {

bool disableCoreDumps(QString* error)
{
    QStringList refused;
    // Soft and hard limit are both 0, so an unprivileged process cannot raise the limit again.
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_CORE, &none) != 0)
        refused << QStringLiteral("RLIMIT_CORE: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    // Tried even when the first call failed, so the message can name both refusals.
    if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
        refused << QStringLiteral("PR_SET_DUMPABLE: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (!refused.isEmpty() && error)
        *error = refused.join(QStringLiteral("; "));
    return refused.isEmpty();
}

// The length is counted in QChar units of two bytes, so 8 characters clear 16 bytes.
void wipeSecret(QString& secret)
{
    // data() would copy shared characters first and wipe only the copy.
    if (!secret.isEmpty() && secret.isDetached())
        sodium_memzero(secret.data(), size_t(secret.size()) * sizeof(QChar));
    secret = QString();
}

void wipeSecret(QByteArray& secret)
{
    if (!secret.isEmpty() && secret.isDetached())
        sodium_memzero(secret.data(), size_t(secret.size()));
    secret = QByteArray();
}

} // namespace tavix

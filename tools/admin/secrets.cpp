/*
 * Draws passwords and digit codes from libsodium, initialising it before each draw; a failed
 * initialisation gives an empty string, so callers must test for that before using the result.
 */
#include "secrets.h"

#include <sodium.h>

namespace tavix::admin {

namespace {
QString randomDigits(int count, quint32 base)
{
    if (sodium_init() < 0)
        return {};
    QString s;
    s.reserve(count);
    for (int i = 0; i < count; ++i)
        s += QChar(u'0' + randombytes_uniform(base));
    return s;
}
} // namespace

QString randomPassword()
{
    if (sodium_init() < 0)
        return {};
    unsigned char bytes[kPasswordBytes];
    // Two hex digits per byte and a terminating zero: 32 bytes need 65 chars.
    char hex[2 * kPasswordBytes + 1];
    randombytes_buf(bytes, sizeof bytes);
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    const QString password = QString::fromLatin1(hex);
    sodium_memzero(bytes, sizeof bytes);
    sodium_memzero(hex, sizeof hex);
    return password;
}

QString randomAdminCode() { return randomDigits(kAdminCodeLength, 10); }

bool isAdminCode(const QString& text)
{
    if (text.size() != kAdminCodeLength)
        return false;
    // Compared with ASCII '0' to '9', so digits of other scripts are refused.
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace tavix::admin

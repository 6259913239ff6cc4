#pragma once
// Keeping the database password out of places others can read: core dumps, and copies left
// behind in freed memory.

#include <QByteArray>
#include <QString>

namespace tavix {

// No core dump of this process, and no other process of the user may read its memory
// (PR_SET_DUMPABLE 0, RLIMIT_CORE 0). False with the reason when either is refused.
bool disableCoreDumps(QString* error);

// Overwrites the characters of `secret` with zeros when this is their only holder, then
// empties it. Shared characters are left to their other holders.
void wipeSecret(QString& secret);
void wipeSecret(QByteArray& secret);

} // namespace tavix

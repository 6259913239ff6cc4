#pragma once
// The administrator's gate in front of the item statistics.

#include <QString>

namespace tavix::itemstats {

// True when `typed`, without blanks at either end, is the administrator access code whose
// salted hash is `hash` (the configuration's [admin] code_hash). No hash: no code is right.
bool adminCodeAccepted(const QString& hash, const QString& typed);

} // namespace tavix::itemstats

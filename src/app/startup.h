#pragma once
// The title window's load: open the store, read the options row and the level weights.

#include "app/session.h"

#include <QString>

namespace tavix {

struct StartupResult {
    bool ok = false;
    QString detail; // what failed, for developers; the user sees startupFailureMessage()
    // The store opened and was read, but refuses writes (a read-only file or medium): `detail`
    // holds the engine's reason; the user sees readOnlyStoreMessage().
    bool readOnly = false;
};

// Steps 2 to 5 of the start: a new connection in the shared slot, the options row in force
// (the last row whose yn is 1), the level weights of rows 1 to 5 (the later of two equal
// levels wins; level 5 must fit a byte). Values not read before a failure stay empty.
StartupResult runStartup(AppState& state);

// The one message the start gives when any of it fails, naming the configured store file (or
// the database and its server).
QString startupFailureMessage(const ConnectionSettings& store);
// The message for a store that can be read but not written.
QString readOnlyStoreMessage(const QString& storePath);
// Its detailed text: what failed and, when an unfinished change of the configuration lies
// beside `configFile` (a password change stopped half-way), which file that is and how to
// settle it.
QString startupFailureDetail(const QString& detail, const QString& configFile);

} // namespace tavix

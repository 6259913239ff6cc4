#include "itemstats/gate.h"

#include "app/config.h"

namespace tavix::itemstats {

bool adminCodeAccepted(const QString& hash, const QString& typed)
{
    return verifyAdminCode(hash, typed.trimmed());
}

} // namespace tavix::itemstats

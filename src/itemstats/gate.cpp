#include "itemstats/gate.h"

#include "app/config.h"

#include <algorithm>

namespace tavix::itemstats {

bool adminCodeAccepted(const QString& hash, const QString& typed) { return verifyAdminCode(hash, typed.trimmed()); }

int GateBackoff::waitAfter(int wrong)
{
    if (wrong <= kFreeWrongCodes)
        return 0;
    const int doublings = wrong - kFreeWrongCodes - 1;
    return doublings >= 6 ? kLongestWaitSeconds : std::min(kLongestWaitSeconds, 1 << doublings);
}

void GateBackoff::wrongCode()
{
    if (m_wrongCodes < 1000) // the wait stopped growing long before
        ++m_wrongCodes;
    m_secondsToWait = waitAfter(m_wrongCodes);
}

void GateBackoff::rightCode() { *this = GateBackoff(); }

void GateBackoff::tick()
{
    if (m_secondsToWait > 0)
        --m_secondsToWait;
}

GateBackoff& gateBackoff()
{
    static GateBackoff backoff;
    return backoff;
}

} // namespace tavix::itemstats

/*
 * Checks the access code and keeps the state that outlives the gate window: the count of wrong
 * codes with its wait, and the token of the last server check. checkGateCode() stores that token,
 * and enterLecture() later presents it on another connection. Stores that are not guarded compare
 * with the local hash and need no token.
 */
#include "itemstats/gate.h"

#include "app/config.h"
#include "store/seatcalls.h"

#include <algorithm>

namespace tavix::itemstats {

bool adminCodeAccepted(const QString& hash, const QString& typed) { return verifyAdminCode(hash, typed.trimmed()); }

// With kFreeWrongCodes at 3, the fourth wrong code costs 1 << 0 = 1 second, the fifth 2, the sixth
// 4, up to kLongestWaitSeconds.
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

QString& lectureToken()
{
    static QString token;
    return token;
}

GateVerdict checkGateCode(const ConnectionSettings& settings, const QString& hash, const QString& typed,
                          QString* reason)
{
    if (settings.engine != StoreEngine::Postgres)
        return adminCodeAccepted(hash, typed) ? GateVerdict::Right : GateVerdict::Wrong;
    ConnectionPtr connection = DataStore::open(settings, reason);
    if (!connection)
        return GateVerdict::Failed;
    if (!seat::guarded(connection))
        return adminCodeAccepted(hash, typed) ? GateVerdict::Right : GateVerdict::Wrong;
    QString token;
    if (!seat::checkAdminCode(connection, typed, &token, reason))
        return reason->contains(QStringLiteral("подождите")) ? GateVerdict::Refused : GateVerdict::Failed;
    // Stored even when empty, so a wrong code also discards the token of an earlier right one.
    lectureToken() = token;
    return token.isEmpty() ? GateVerdict::Wrong : GateVerdict::Right;
}

bool enterLecture(const ConnectionPtr& connection, QString* error)
{
    if (!seat::guarded(connection))
        return true;
    return seat::enterLecture(connection, lectureToken(), error);
}

GateBackoff& gateBackoff()
{
    static GateBackoff backoff;
    return backoff;
}

} // namespace tavix::itemstats

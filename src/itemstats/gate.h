#pragma once
// The administrator's gate in front of the item statistics.

#include "store/datastore.h"

#include <QString>

namespace tavix::itemstats {

// True when `typed`, without blanks at either end, is the administrator access code whose
// salted hash is `hash` (the configuration's [admin] code_hash). No hash: no code is right.
bool adminCodeAccepted(const QString& hash, const QString& typed);

// The gate's check of a typed code against the store of `settings`. A server store that guards its
// results checks the code itself (its hash never reaches a seat, and the server slows guessing
// down too); a right code's lecture token is kept for the statistics window (lectureToken()).
// Any other store: the configuration's `hash`.
enum class GateVerdict { Right, Wrong, Refused, Failed };
GateVerdict checkGateCode(const ConnectionSettings& settings, const QString& hash, const QString& typed,
                          QString* reason);
// The token of the last right code on a guarded server store (empty: none).
QString& lectureToken();
// Puts the statistics window's connection over to the lecture views when its store is a guarded
// server store; true when nothing was needed.
bool enterLecture(const ConnectionPtr& connection, QString* error);

// Guessing through the gate is slowed down, silently: the first three wrong codes cost
// nothing; after each later one the next code waits before it is checked, one second after the
// fourth and twice as long after each further one, up to a minute. A right code starts afresh.
// Time passes in ticks of one second (the gate window's timer).
class GateBackoff {
public:
    static constexpr int kFreeWrongCodes = 3;
    static constexpr int kLongestWaitSeconds = 60;

    // Seconds still to wait before the next code may be checked; 0 when it may be at once.
    int secondsToWait() const { return m_secondsToWait; }
    bool waiting() const { return m_secondsToWait > 0; }
    int wrongCodes() const { return m_wrongCodes; }

    void wrongCode();
    void rightCode();
    // One second has passed.
    void tick();

    // The wait that follows the `wrong`-th wrong code in a row.
    static int waitAfter(int wrong);

private:
    int m_wrongCodes = 0;
    int m_secondsToWait = 0;
};

// The gate's back-off for the run of the program (the start puts a fresh one in place).
GateBackoff& gateBackoff();

} // namespace tavix::itemstats

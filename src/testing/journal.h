#pragma once
// The journal of a storing test run: every confirmed answer is written to the store as it is
// given, in a short transaction of its own, so that a run cut off by a power cut or a killed
// process can be resumed where it stopped, or stored as it stood. The run's result itself is
// only ever written by StoreResults, which removes the journal in its own transaction.
//
// Rows of TstJournal, one run identified by the student, discipline, section and mode:
//   kind Draw      the tasks drawn and their order (position 0)
//   kind Shown     a position put on screen: its answer order, the seconds left of its time and
//                  the run's seconds so far (updated while the task is on screen)
//   kind Answered  a confirmed answer: what the controls showed, the verdict, the run's seconds
//
// A run belongs to the program that runs it: its draw row names the owner (the computer, the
// process and a random part) and holds the owner's heartbeat, the wall-clock second of its last
// journal write, renewed at least every few seconds while the run is on screen. Every write
// checks the owner and renews the beat in one transaction with it. A run whose owner is another
// program with a beat younger than kRunStaleSeconds is live elsewhere: it is not resumed, stored
// or deleted here. Once its heartbeat has stopped, any program may take it over and resume it; on
// the computer it ran on, as soon as its program has ended.

#include "app/session.h"
#include "store/datastore.h"
#include "testing/assembly.h"
#include "testing/evaluate.h"

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace tavix::testing {

enum class JournalKind { Draw = 0, Shown = 1, Answered = 2 };

// Which run a journal belongs to; the entry test counts as section 0.
struct RunKey {
    Value numFacult, numNaprav, numZach, numDis, numRazd, mode;
};
RunKey runKeyOf(const SessionContext& s);

struct JournalAnswer {
    int position = 0;
    AnswerState state;
    int verdict = 0;
    int testSeconds = 0;
};

// What a journal holds of an unfinished run.
struct JournalState {
    Assembly assembly;
    QVector<std::optional<Five<int>>> orders; // the answer order of each position shown, 1..kolTZ at 0..
    QVector<JournalAnswer> answers;           // in the order given
    int remainingSeconds = -1;                // of the first unanswered position, when it was shown
    int testSeconds = 0;                      // the run's seconds when the journal was last written
    QString owner;                            // the program that runs it (empty: a store before owners)
    qint64 beat = 0;                          // its last heartbeat, wall-clock seconds since 1970

    // The first position without an answer (kolTZ + 1 when every position has one).
    int nextPosition() const;
};

// A run with no heartbeat for this long has lost its program.
constexpr int kRunStaleSeconds = 30;

// This program as a run's owner: the computer's name, the process and a random part.
QString thisSeat();
// The computer's name in an owner text.
QString seatComputer(const QString& seat);
// True when `owner` is a program of this computer that is no longer running.
bool ownerGone(const QString& owner);
// True when the run is another program's and that program's heartbeat is younger than
// kRunStaleSeconds at `now` (a beat ahead of `now`, from a clock that runs ahead, counts as young),
// unless that program is one of this computer's that has ended (a restart after a crash goes on
// at once).
bool liveElsewhere(const JournalState& state, const QString& seat, qint64 now);
// The seconds the task on screen has left when the run is resumed at `now`: the wall-clock time
// since the last journal write counts against it (0: its time is up). -1 when no task was on
// screen.
int remainingOnResume(const JournalState& state, qint64 now);
// What a program is told when the run it would start or go on with is live elsewhere.
QString liveElsewhereText(const QString& otherSeat);

// The seconds since 1970 that the journal takes its heartbeat from.
using WallClock = std::function<qint64()>;
qint64 wallClockNow();

// The journal's text forms, kept apart so that tests can check them.
QString encodeAssembly(const Assembly& assembly);
bool decodeAssembly(const QString& text, Assembly* assembly);
QString encodeOrder(const Five<int>& displayPosition);
bool decodeOrder(const QString& text, Five<int>* displayPosition);
QString encodeAnswer(const AnswerState& state);
bool decodeAnswer(const QString& text, AnswerState* state);

class RunJournal {
public:
    explicit RunJournal(QString seat = thisSeat(), WallClock clock = wallClockNow)
        : m_seat(std::move(seat)), m_clock(std::move(clock))
    {
    }

    // True when the store has the journal's table. False with `error` left as it was when it has
    // not (a store made before it was added: `tavix-admin upgrade-store` adds it); false with the
    // store's reason in `error` when the store refuses to read it, which is a store failure.
    [[nodiscard]] static bool available(ConnectionPtr connection, QString* error = nullptr);
    // The unfinished run of `key`, if any. A journal that cannot be read is a failure (false),
    // never "no journal".
    [[nodiscard]] static bool find(ConnectionPtr connection, const RunKey& key, std::optional<JournalState>* state,
                                   QString* error);
    // Removes the journal of `seat`'s run on `connection`, inside the caller's transaction when
    // one is open (the storing of the run). False when the run is not that program's any more
    // (another program took it over, or stored it): its result must not be stored twice.
    [[nodiscard]] static bool remove(ConnectionPtr connection, const RunKey& key, const QString& seat, QString* error);

    // Starts the journal of a new run: any old journal of the key goes, the draw is written. False,
    // with otherSeat() set, when the key's run is live elsewhere.
    [[nodiscard]] bool start(ConnectionPtr connection, const RunKey& key, const Assembly& assembly, QString* error);
    // Takes over the journal of the interrupted run `found` (as find gave it) and goes on with it.
    // False, with otherSeat() set, when it has become live elsewhere since.
    [[nodiscard]] bool resume(ConnectionPtr connection, const RunKey& key, const JournalState& found, QString* error);
    bool active() const { return m_connection != nullptr; }
    const RunKey& key() const { return m_key; }
    const QString& seat() const { return m_seat; }
    // True when the last call failed because the run is not this program's (any more): another
    // program runs it, took it over or stored it; otherSeat() names that program when known.
    bool lostRun() const { return m_lost; }
    const QString& otherSeat() const { return m_otherSeat; }

    [[nodiscard]] bool shown(int position, const Five<int>& displayPosition, int remainingSeconds, int testSeconds,
                             QString* error);
    // The time left of the position on screen, and the run's seconds.
    [[nodiscard]] bool progress(int position, int remainingSeconds, int testSeconds, QString* error);
    [[nodiscard]] bool answered(int position, const AnswerState& state, int verdict, int testSeconds, QString* error);
    // Stops journaling (the run was stored, or the window goes).
    void stop() { m_connection.reset(); }

private:
    bool write(JournalKind kind, int position, const QString& data, const Value& verdict, const Value& remaining,
               int testSeconds, QString* error);
    // Inside an open transaction: checks that the run is still this program's and renews its beat.
    bool renewBeat(QString* error);
    bool refuse(const QString& otherSeat, QString* error);

    QString m_seat;
    WallClock m_clock;
    ConnectionPtr m_connection;
    RunKey m_key;
    QString m_otherSeat;
    bool m_lost = false;
};

// The tasks of a run by number, for replaying its answers; a task that is gone gives nothing.
using TaskLookup = std::function<std::optional<TaskRecord>(qint64 numTZ)>;

// Replays the journaled answers through EvaluateAnswer, in the order they were given, so that
// the tally and the problems text are what the interrupted run had. Positions whose task is
// gone are skipped as the run skipped them. `weightOf` gives a task's level weight.
void replayAnswers(const JournalState& state, const TaskLookup& task,
                   const std::function<Value(const Value&)>& weightOf, bool diagnosisOn, RunTally& tally, Value& probl);

// The answer order of a position: the journaled one when it was shown, else a new one.
AnswerLayout layoutFor(const JournalState& state, int position, const TaskRecord& task, const Uniform& rnd);

} // namespace tavix::testing

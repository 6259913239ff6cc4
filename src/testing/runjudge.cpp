/*
 * Puts two ways of judging a run behind one interface and picks between them by what seat::guarded
 * says of the connection. One works wholly in the program, through replayAnswers, EvaluateAnswer
 * and StoreResults. The other sends each answer through the seat calls and only tallies the
 * verdict that comes back. The server side ties its calls together by the run text in m_run, which
 * begin or replay fills, so one of them has to succeed before answer or store. Exercises belong to
 * no run and go through judgeExercise, which makes the same choice on each call.
 */
#include "testing/runjudge.h"

#include "store/seatcalls.h"

namespace tavix::testing {

namespace {

// Packs the order on screen together with what the student entered, so both reach the server in
// one piece. Slots count from 1 to 5, and all five are copied whatever number of options the task
// has.
seat::GivenAnswer givenAnswer(const AnswerLayout& layout, const AnswerState& state)
{
    seat::GivenAnswer a;
    for (int i = 1; i <= 5; ++i) {
        a.display[i] = layout.displayPosition[i];
        a.option[i] = state.option[i];
        a.checked[i] = state.checked[i];
        a.digit[i] = state.digit[i];
    }
    a.typed = state.typed;
    a.result = state.result;
    return a;
}

// The tasks of the draw in their order, as the seat calls take them. The shorter of kolTZ and the
// list sets the length: kolTZ 10 with 8 tasks listed gives 8 numbers. A task number has to fit an
// int.
QVector<int> drawOf(const Assembly& assembly)
{
    QVector<int> draw;
    for (int i = 0; i < assembly.kolTZ && i < assembly.taskOrder.size(); ++i)
        draw << int(assembly.taskOrder[i]);
    return draw;
}

// The program judges: the file store, or a server store made before the seat's schema.
class ProgramJudge final : public RunJudge {
public:
    // There is no run to open when the program judges, so this cannot fail and leaves the error
    // text alone.
    bool begin(const SessionContext&, const Assembly&, QString*) override { return true; }
    bool replay(const SessionContext&, const JournalState& state, const TaskLookup& task,
                const std::function<Value(const Value&)>& weightOf, bool diagnosisOn, RunTally& tally, Value& probl,
                QString*) override
    {
        replayAnswers(state, task, weightOf, diagnosisOn, tally, probl);
        return true;
    }
    bool answer(RunTally& tally, int position, const TaskRecord& task, const Value& weight, const AnswerLayout& layout,
                const AnswerState& state, bool diagnosisOn, Value& probl, QString*) override
    {
        EvaluateAnswer(tally, position, task, weight, layout, state, diagnosisOn, probl);
        return true;
    }
    bool store(ConnectionPtr connection, StorageCursors& cursors, SessionContext& s, const Assembly& assembly,
               const RunTally& tally, const Grade& grade, bool diagnosisOn, const QDate& today, QString* error,
               const std::function<bool(QString*)>& alsoInTransaction) override
    {
        return StoreResults(std::move(connection), cursors, s, assembly, tally, grade, diagnosisOn, today, error,
                            alsoInTransaction);
    }
};

// The server judges, once per position, and stores from its own verdicts.
class ServerJudge final : public RunJudge {
public:
    ServerJudge(ConnectionPtr connection, QString seat) : m_connection(std::move(connection)), m_seat(std::move(seat))
    {
    }

    bool begin(const SessionContext& s, const Assembly& assembly, QString* error) override
    {
        const RunKey k = runKeyOf(s);
        return seat::beginRun(m_connection, k.numFacult, k.numNaprav, k.numZach, k.numDis, k.numRazd, k.mode,
                              drawOf(assembly), &m_run, error);
    }

    bool replay(const SessionContext& s, const JournalState& state, const TaskLookup& task,
                const std::function<Value(const Value&)>& weightOf, bool diagnosisOn, RunTally& tally, Value& probl,
                QString* error) override
    {
        const RunKey k = runKeyOf(s);
        QVector<seat::JudgedPosition> judged;
        // Fills both m_run and the verdicts. An empty m_run after a successful call means that the
        // server knows no such run, which is different from the call failing.
        if (!seat::resumeRun(m_connection, k.numZach, k.numDis, k.numRazd, k.mode, drawOf(state.assembly), &m_run,
                             &judged, error))
            return false;
        // A run the server does not know (its journal is older than the server's record) starts
        // afresh there: its journaled answers count as the server never judged them, wrong.
        if (m_run.isEmpty() && !begin(s, state.assembly, error))
            return false;
        // layoutFor wants a random source for a position with no journaled order. A constant one
        // keeps chance out of the replay.
        const Uniform none = [] { return 0.0; };
        for (const JournalAnswer& a : state.answers) {
            // Positions count from 1 and taskOrder from 0, so position 1 reads entry 0. A position
            // outside 1 to kolTZ would index off the list and is passed over.
            if (a.position < 1 || a.position > state.assembly.kolTZ)
                continue;
            const std::optional<TaskRecord> t = task(state.assembly.taskOrder[a.position - 1]);
            if (!t)
                continue;
            // Wrong unless the server's list says otherwise: a position missing from it stays
            // wrong, and only verdict 1 counts as right. The verdict held in the journal
            // (a.verdict) is not consulted.
            bool right = false;
            for (const seat::JudgedPosition& j : std::as_const(judged))
                if (j.position == a.position)
                    right = j.verdict == 1;
            // Only tallies, with the verdict already settled, so replaying does not ask the server
            // to judge an answer again.
            TallyAnswer(tally, a.position, *t, weightOf(t->Lev), layoutFor(state, a.position, *t, none), a.state,
                        right, diagnosisOn, probl);
        }
        return true;
    }

    bool answer(RunTally& tally, int position, const TaskRecord& task, const Value& weight, const AnswerLayout& layout,
                const AnswerState& state, bool diagnosisOn, Value& probl, QString* error) override
    {
        bool right = false;
        const bool ok = seat::judgeAnswer(m_connection, m_run, position, givenAnswer(layout, state), &right, error);
        // Runs after a failed call too, with the answer taken as wrong whatever `right` holds. A
        // false return therefore still means that the tally has been changed.
        TallyAnswer(tally, position, task, weight, layout, state, ok && right, diagnosisOn, probl);
        return ok;
    }

    // The connection used is the one given at construction. The tally, the grade and the caller's
    // alsoInTransaction are not used on this path, so work handed over in that callback does not
    // run here.
    bool store(ConnectionPtr, StorageCursors&, SessionContext& s, const Assembly&, const RunTally&, const Grade&,
               bool, const QDate& today, QString* error, const std::function<bool(QString*)>&) override
    {
        // The server removes the run's journal in the transaction that stores it, and refuses the
        // run when its journal is another program's.
        seat::StoredRun stored;
        if (!seat::storeRun(m_connection, m_run, int(s.TestSeconds), today, m_seat, &stored, error))
            return false;
        // The session is touched only after the server has stored the run, so a failure leaves its
        // number, counter and mark as they were.
        s.NumPpRazd = stored.numPpRazd;
        // A null counter means the server gave none, and the session keeps its own.
        if (!stored.kolPpDis.isNull())
            s.KolPpDis = stored.kolPpDis;
        s.Mark = stored.mark;
        s.Res = stored.percentage;
        return true;
    }

private:
    ConnectionPtr m_connection;
    QString m_seat;
    // Empty until begin or replay has filled it; replay relies on that to tell whether the server
    // took the run up.
    QString m_run;
};

} // namespace

// The choice is made once, here, and holds for the life of the judge. Only the server judge needs
// the seat, which it passes on when the run is stored.
std::unique_ptr<RunJudge> runJudgeFor(const ConnectionPtr& connection, const QString& seat)
{
    if (seat::guarded(connection))
        return std::make_unique<ServerJudge>(connection, seat);
    return std::make_unique<ProgramJudge>();
}

// `right` is written without a check, so it must point to a bool. On a guarded store it is set to
// false before the call, so that it has a definite value if the server cannot be asked.
bool judgeExercise(const ConnectionPtr& connection, const SessionContext& s, const TaskRecord& task,
                   const AnswerLayout& layout, const AnswerState& state, bool* right, QString* error)
{
    if (!seat::guarded(connection)) {
        *right = judge(task, layout, state);
        return true;
    }
    *right = false;
    return seat::judgeExercise(connection, s.NumZach, s.NumDis, s.NumRazd, task.id, givenAnswer(layout, state), right,
                               error);
}

} // namespace tavix::testing

#pragma once
// A finished run to store, made by judging answers as the testing window does: position i asks
// task 1000 + i of kind 1..5 in turn (single, multiple, text, ordering, numeric) at level
// 1 + (i - 1) % 4 with that level as its weight, and is answered right unless i is a multiple
// of 3. The same run serves the storage test and the helper process it kills.

#include "store/statements.h"
#include "store/walk.h"
#include "testing/grading.h"

#include <memory>

namespace tavix::test {

struct SampleRun {
    testing::Assembly assembly;
    testing::RunTally tally;
    Value probl{QString()};
};

inline bool answeredRight(int position) { return position % 3 != 0; }

// Position i of the sample run: its task, the answer order it is shown in, and the answer given.
struct SamplePosition {
    testing::TaskRecord task;
    testing::AnswerLayout layout;
    testing::AnswerState answer;
};

inline SamplePosition samplePosition(int i)
{
    using namespace tavix::testing;
    SamplePosition p;
    const int kind = 1 + (i - 1) % 5;
    const bool right = answeredRight(i);
    TaskRecord& t = p.task;
    t.id = Value(1000 + i);
    t.typZ = kind;
    t.Lev = Value(1 + (i - 1) % 4);
    t.Term = Value(QStringLiteral("Тема %1").arg(i));
    t.Res = Value(2);
    for (int k = 1; k <= 6; ++k)
        t.Pr[k] = Value(k == 1 ? 1.0 : 0.5);
    t.N = {Value(), Value(8), Value(2), Value(2), Value(8)};
    const QVector<double> r = kind == 1   ? QVector<double>{0, 1, 0}
                              : kind == 2 ? QVector<double>{1, 0, 1}
                                          : QVector<double>{2, 3, 1};
    for (int k = 1; k <= 5; ++k) {
        t.Eta[k] =
            k <= 3 ? Value(kind == 3 && k == 1 ? QStringLiteral("Мода") : QStringLiteral("ответ %1").arg(k)) : Value();
        t.R[k] = Value(k <= 3 ? r[k - 1] : 0.0);
    }
    // The answers at their own positions.
    auto turn = std::make_shared<int>(0);
    p.layout = arrangeAnswers(t, [turn] {
        static const double inTurn[] = {0, 0.5, 0.99};
        return inTurn[(*turn)++ % 3];
    });
    AnswerState& s = p.answer;
    for (int k = 1; k <= 5; ++k)
        s.digit[k] = QStringLiteral(" %1").arg(k);
    switch (kind) {
    case 1: s.option[right ? 2 : 1] = true; break;
    case 2:
        if (right)
            s.checked[1] = s.checked[3] = true;
        else
            s.checked[2] = true;
        break;
    case 3: s.typed = right ? QStringLiteral(" мода ") : QStringLiteral("медиана"); break;
    case 4:
        if (right) {
            s.digit[1] = QStringLiteral(" 2");
            s.digit[2] = QStringLiteral(" 3");
            s.digit[3] = QStringLiteral(" 1");
        }
        break;
    default: s.result = right ? QStringLiteral("1.99") : QStringLiteral("2.5"); break;
    }
    return p;
}

inline SampleRun sampleRun(int kolTZ, bool diagnosis)
{
    using namespace tavix::testing;
    SampleRun run;
    run.assembly.scenarioIndex = 0;
    run.assembly.kolTZ = kolTZ;
    run.tally.records.resize(kolTZ);
    for (int i = 1; i <= kolTZ; ++i) {
        const SamplePosition p = samplePosition(i);
        const Value weight = p.task.Lev;
        run.tally.totalWeight += weight.numberOr(0);
        EvaluateAnswer(run.tally, i, p.task, weight, p.layout, p.answer, diagnosis, run.probl);
        run.assembly.taskOrder.push_back(1000 + i);
        run.assembly.n.push_back(p.task.N);
    }
    return run;
}

// The four storage cursors a run opens at its load.
inline bool openStorage(ConnectionPtr c, testing::StorageCursors& cursors, QString* error)
{
    cursors.staDis = Recordset::open(c, sql::disciplineResults(), error);
    cursors.staRaz = Recordset::open(c, sql::sectionResults(), error);
    cursors.staTst = Recordset::open(c, sql::testRuns(), error);
    cursors.resTst = Recordset::open(c, sql::testAnswers(), error);
    return cursors.staDis && cursors.staRaz && cursors.staTst && cursors.resTst;
}

// The sample student's counters as the store holds them now, as the registration windows read them.
inline bool readCounters(ConnectionPtr c, SessionContext& s, QString* error)
{
    testing::StorageCursors rows;
    if (!openStorage(c, rows, error))
        return false;
    bool moved = true;
    for (; moved && !rows.staDis->eof(); moved = rows.staDis->moveNext())
        if (sameValue(rows.staDis->field("NumZach"), s.NumZach) && sameValue(rows.staDis->field("NumDis"), s.NumDis))
            s.KolPpDis = rows.staDis->field("KolPpDis");
    if (!moved)
        return failWith(error, QStringLiteral("StaDis: ") + rows.staDis->lastError());
    for (; moved && !rows.staRaz->eof(); moved = rows.staRaz->moveNext())
        if (sameValue(rows.staRaz->field("NumZach"), s.NumZach) && sameValue(rows.staRaz->field("NumDis"), s.NumDis) &&
            sameValue(rows.staRaz->field("NumRazd"), s.NumRazd))
            s.NumPpRazd = rows.staRaz->field("NumPpRazd");
    if (!moved)
        return failWith(error, QStringLiteral("StaRaz: ") + rows.staRaz->lastError());
    return true;
}

// The student, discipline and section the sample rows belong to.
inline SessionContext sampleStudent()
{
    SessionContext s;
    s.NumFacult = Value(1);
    s.NumNaprav = Value(2);
    s.NumZach = Value(5001);
    s.NumDis = Value(3);
    s.NumRazd = Value(4);
    s.NamRazd = Value(QStringLiteral("Случайные величины"));
    s.KolPpDis = Value(2);
    s.NumPpRazd = Value(2);
    s.NumRezh = Value(2);
    s.TestSeconds = 90;
    return s;
}

// The result rows of the sample student and two others that a run must leave alone.
inline QString sampleResultRows()
{
    return QStringLiteral("INSERT INTO StaDis VALUES (1, 2, 3, 5001, 2, 5, 10, 44, '3', 0);"
                          "INSERT INTO StaDis VALUES (1, 2, 3, 5002, 7, 1, 3, 81, '5', 0);"
                          "INSERT INTO StaDis VALUES (1, 2, 4, 5001, 1, 0, 0, 0, '2', 0);"
                          "INSERT INTO StaRaz VALUES (1, 2, 3, 5001, 4, 2, 1, 10.25, 40, 'старое', 0);"
                          "INSERT INTO StaRaz VALUES (1, 2, 3, 5001, 0, 1, 0, 3, 20, 'вход', 0);"
                          "INSERT INTO StaRaz VALUES (1, 2, 3, 5002, 4, 6, 2, 8, 90, '', 0);");
}

} // namespace tavix::test

#include "testing/grading.h"

#include "store/walk.h"

#include "base/numbers.h"
#include "base/sectionname.h"
#include "store/statements.h"

#include <cmath>
#include <vector>

namespace tavix::testing {

namespace {
// earned / possible to three decimals, halves up; 0 when nothing was possible.
double share(double earned, double possible)
{
    if (possible == 0)
        return 0;
    return std::floor(earned * 1000 / possible + 0.5) * 0.001;
}

// percentage >= threshold; a threshold with no value holds for no percentage.
bool atLeast(float percentage, const Value& threshold)
{
    const auto t = threshold.toNumber();
    return !threshold.isNull() && t && double(percentage) >= *t;
}

bool below(float percentage, const Value& threshold)
{
    const auto t = threshold.toNumber();
    return !threshold.isNull() && t && double(percentage) < *t;
}

struct Verdict {
    bool holds;
    const char* line;
    const char* mark;
};

const QString kStaDis = QStringLiteral("StaDis"), kStaRaz = QStringLiteral("StaRaz"),
              kStaTst = QStringLiteral("StaTst"), kResTst = QStringLiteral("ResTst");

// Assignments to one row of one table; the first failure is kept with the field's name.
class RowWriter {
public:
    RowWriter(Recordset& rs, const QString& table) : m_rs(rs), m_table(table) {}
    RowWriter& set(const char* field, const Value& v)
    {
        if (m_ok && !m_rs.setField(QString::fromLatin1(field), v))
            fail();
        return *this;
    }
    bool save()
    {
        if (m_ok && !m_rs.update())
            fail();
        if (!m_ok)
            m_rs.cancelUpdate();
        return m_ok;
    }
    // The six fields that name one run of a student: who, which discipline and section, which attempt.
    RowWriter& runKey(const SessionContext& s, const Value& numRazd)
    {
        return set("NumFacult", s.NumFacult)
            .set("NumNaprav", s.NumNaprav)
            .set("NumZach", s.NumZach)
            .set("NumDis", s.NumDis)
            .set("NumRazd", numRazd)
            .set("NumPpRazd", s.NumPpRazd);
    }
    QString error() const { return m_error; }

private:
    void fail()
    {
        m_ok = false;
        m_error = m_table + QStringLiteral(": ") + m_rs.lastError();
    }
    Recordset& m_rs;
    QString m_table;
    bool m_ok = true;
    QString m_error;
};
} // namespace

Grade GradeTest(const RunTally& tally, int kolTZ, const Value& numRezh, const AppOptions& options,
                const Value& currentMark)
{
    Grade g;
    // A run whose tasks all carry no weight earned nothing it could be given a share of: 0 %.
    if (tally.totalWeight != 0)
        g.percentage = float(std::floor(tally.earnedWeight * 1000 / tally.totalWeight + 0.5) * 0.1);
    if (kolTZ > 0)
        g.indTr = float(std::floor(tally.totalWeight * 1000 / kolTZ + 0.5) * 0.001);
    for (int k = 1; k <= 5; ++k)
        g.dp[k] = share(tally.paramEarned[k], tally.paramPossible[k]);
    // The sixth from its single-precision sums, held in single precision.
    g.dp[6] = double(float(share(double(float(tally.paramEarned[6])), double(float(tally.paramPossible[6])))));

    g.resultLines = QStringList{
        QStringLiteral("     Результаты тестирования :"),
        QString(),
        QStringLiteral(" Правильных ответов:       ") + SignedNumberText(tally.rightCount),
        QStringLiteral(" Неправильных ответов:   ") + SignedNumberText(tally.wrongCount),
        QStringLiteral(" Процент выполнения:      ") + SignedNumberText(g.percentage),
    };

    const float p = g.percentage;
    const Value& n3 = options.Norm3;
    const Value& n4 = options.Norm4;
    const Value& n5 = options.Norm5;
    std::vector<Verdict> table;
    const std::optional<TestMode> mode = testModeOf(numRezh);
    if (mode && marksTwoToFive(*mode)) {
        table = {{atLeast(p, n5), " Тест пройден  с оценкой 5.", "5"},
                 {atLeast(p, n4) && below(p, n5), " Тест пройден  с оценкой 4.", "4"},
                 {atLeast(p, n3) && below(p, n4), " Тест пройден  с оценкой 3.", "3"},
                 {below(p, n3), " Тест не пройден.", "2"}};
    } else if (mode && passOrFail(*mode)) {
        table = {{atLeast(p, n3), " Тест пройден.", "+"}, {below(p, n3), " Тест не пройден.", "-"}};
    } else if (mode && isScored(*mode)) {
        table = {{atLeast(p, n5), " Тест пройден (+1).", "+"},
                 {atLeast(p, n4) && below(p, n5), " Тест пройден (0).", "O"},
                 {atLeast(p, n3) && below(p, n4), " Тест не пройден (-1).", "-"},
                 {below(p, n3), " Тест не пройден (-2).", "="}};
    }
    g.mark = currentMark;
    for (const Verdict& v : table)
        if (v.holds) {
            g.verdictLines << QString::fromUtf8(v.line);
            g.mark = Value(QString::fromUtf8(v.mark));
        }
    g.store = mode && storesResult(*mode);
    return g;
}

bool StoreResults(ConnectionPtr connection, StorageCursors& cursors, SessionContext& s, const Assembly& assembly,
                  const RunTally& tally, const Grade& grade, bool diagnosisOn, const QDate& today, QString* error,
                  const std::function<bool(QString*)>& alsoInTransaction)
{
    const auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (!cursors.staDis || !cursors.staTst || !cursors.resTst)
        return fail(QStringLiteral("Таблицы результатов не открыты"));

    const double timinTst = double(s.TestSeconds) / 60;
    const Value percentage(double(grade.percentage));
    const Value numRazd = isEntryTest(s.NamRazd.toText()) ? Value(0) : s.NumRazd;
    const bool exitTest = isExitTest(s.NamRazd.toText());

    // The student's write lock: another program of the same student waits, other students' do not.
    Transaction transaction(connection);
    QString why;
    if (!transaction.begin(WriteScope::student(s.NumZach), &why))
        return fail(why);
    // From here every early return rolls the transaction back (the destructor does it).

    // The student's rows come through the indexes, in the order a walk of the whole tables
    // meets them. The counters go on from what the store holds now, read inside this
    // transaction, not from what registration read: another session of the same student may
    // have stored a run since, and no run may be numbered twice.
    auto disciplineRows = Recordset::open(connection, sql::studentDisciplineResults(),
                                          {sql::keyParameter(s.NumZach), sql::keyParameter(s.NumDis)}, &why);
    if (!disciplineRows)
        return fail(kStaDis + QStringLiteral(": ") + why);
    Recordset& staDis = *disciplineRows;
    const auto isStudentsDiscipline = [&] {
        return sameValue(staDis.field(QStringLiteral("NumZach")), s.NumZach) &&
               sameValue(staDis.field(QStringLiteral("NumDis")), s.NumDis);
    };
    bool counted = false;
    const bool disOk = walkRows(staDis, kStaDis, &why, [&] {
        if (!isStudentsDiscipline())
            return true;
        if (!counted) // the first of the student's rows, as the discipline choice reads it
            s.KolPpDis = staDis.field(QStringLiteral("KolPpDis"));
        counted = true;
        s.KolPpDis = s.KolPpDis + Value(1);
        RowWriter row(staDis, kStaDis);
        if (exitTest)
            row.set("Res", percentage);
        if (row.set("KolPpDis", s.KolPpDis).set("Mark", grade.mark).save())
            return true;
        why = row.error();
        return false;
    });
    if (!disOk)
        return fail(why);

    auto sectionRows =
        Recordset::open(connection, sql::studentSectionResults(),
                        {sql::keyParameter(s.NumZach), sql::keyParameter(s.NumDis), sql::keyParameter(numRazd)}, &why);
    if (!sectionRows)
        return fail(kStaRaz + QStringLiteral(": ") + why);
    Recordset& staRaz = *sectionRows;
    const auto isStudentsSection = [&] {
        return sameValue(staRaz.field(QStringLiteral("NumZach")), s.NumZach) &&
               sameValue(staRaz.field(QStringLiteral("NumDis")), s.NumDis) &&
               sameValue(staRaz.field(QStringLiteral("NumRazd")), numRazd);
    };
    // The last of the student's rows, as the section choice reads it.
    if (!walkRows(staRaz, kStaRaz, &why, [&] {
            if (isStudentsSection())
                s.NumPpRazd = staRaz.field(QStringLiteral("NumPpRazd"));
            return true;
        }))
        return fail(why);
    const bool razOk = walkRows(staRaz, kStaRaz, &why, [&] {
        if (!isStudentsSection())
            return true;
        s.NumPpRazd = s.NumPpRazd + Value(1);
        const Value timinRazd = staRaz.field(QStringLiteral("TiminRazd")) + Value(timinTst);
        RowWriter row(staRaz, kStaRaz);
        if (row.set("NumFacult", s.NumFacult)
                .set("NumNaprav", s.NumNaprav)
                .set("NumZach", s.NumZach)
                .set("NumDis", s.NumDis)
                .set("NumPpRazd", s.NumPpRazd)
                .set("Res", percentage)
                .set("TiminRazd", timinRazd)
                .set("Probl", s.Probl)
                .save())
            return true;
        why = row.error();
        return false;
    });
    if (!razOk)
        return fail(why);

    const AnswerRecord none;
    const AnswerRecord& last = tally.records.isEmpty() ? none : tally.records.constLast();
    const auto pd1 = [diagnosisOn](const AnswerRecord& r) { return diagnosisOn ? r.PD1 : Value(); };
    const auto ent = [diagnosisOn](const AnswerRecord& r) { return Value(diagnosisOn ? r.Ent : 0.0); };

    Recordset& staTst = *cursors.staTst;
    staTst.addNew();
    {
        RowWriter row(staTst, kStaTst);
        // The six parameters are kept to three decimals: their integer part would be 0 for every
        // parameter not fully earned.
        row.runKey(s, numRazd)
            .set("TR", Value(tally.rightCount))
            .set("WR", Value(tally.wrongCount))
            .set("TiminTst", Value(timinTst))
            .set("Res", percentage)
            .set("Mark", grade.mark)
            .set("Datt", Value(today))
            .set("IndTr", Value(double(grade.indTr)));
        for (int k = 1; k <= 6; ++k) {
            static const char* const names[] = {"", "Dp1", "Dp2", "Dp3", "Dp4", "Dp5", "Dp6"};
            row.set(names[k], Value(grade.dp[k]));
        }
        if (!row.set("Met", Value(0)).set("PD1", pd1(last)).set("Ent", ent(last)).save())
            return fail(row.error());
    }

    Recordset& resTst = *cursors.resTst;
    const Value numRezh = s.NumRezh;
    for (int i = 1; i <= assembly.kolTZ; ++i) {
        const AnswerRecord& r = i <= tally.records.size() ? tally.records[i - 1] : none;
        resTst.addNew();
        RowWriter row(resTst, kResTst);
        row.runKey(s, numRazd)
            .set("NumPor", Value(i))
            .set("NRezh", numRezh)
            .set("NumTZ", Value(i <= assembly.taskOrder.size() ? assembly.taskOrder[i - 1] : 0))
            .set("lvl", r.lvl)
            .set("Prav", Value(r.Prav))
            .set("TypZ", Value(r.kind));
        for (int k = 1; k <= 5; ++k) {
            static const char* const names[] = {"", "Q1", "Q2", "Q3", "Q4", "Q5"};
            row.set(names[k], Value(r.Q[k].trimmed()));
        }
        if (!row.set("VvTxt", Value(r.VvTxt.trimmed()))
                 .set("VvOtv", r.VvOtv)
                 .set("PD1", pd1(r))
                 .set("Ent", ent(r))
                 .save())
            return fail(row.error());
    }

    if (alsoInTransaction && !alsoInTransaction(&why))
        return fail(why);
    if (!transaction.commit(&why))
        return fail(why);
    return true;
}

} // namespace tavix::testing

#include "survey/survey.h"

#include "store/seatcalls.h"
#include "store/statements.h"

#include <cmath>

namespace tavix::survey {

namespace {
const QString kNum = QStringLiteral("Num");
const QString kResp = QStringLiteral("Resp");
const QString kKolR = QStringLiteral("KolR");

bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

bool isDash(const QString& text) { return text.trimmed() == QLatin1String("-"); }

int questionPosition(int ib) { return 10 * (ib - 1); }
} // namespace

int questionCount(int rows) { return rows < 0 ? 0 : (rows + 1) / 10; }

bool readSurvey(Recordset& ank, SurveyCopy& copy, QString* error)
{
    copy = SurveyCopy();
    if (!ank.moveFirst())
        return fail(error, ank.lastError());
    int rows = 0;
    for (; !ank.eof(); ++rows)
        if (!ank.moveNext())
            return fail(error, ank.lastError());

    copy.rows = rows;
    copy.KolAnk = questionCount(rows);
    copy.NumAnk.fill(Value(), rows + 1);
    copy.RAnk.fill(QString(), rows + 1);
    copy.KolRAnk.fill(0, rows + 1);
    copy.readKolR.fill(0, rows + 1);
    if (!ank.moveFirst())
        return fail(error, ank.lastError());
    // A row added since the count has no position; a row gone leaves its position as the spare.
    for (int p = 0; p < rows && !ank.eof(); ++p) {
        copy.NumAnk[p] = ank.field(kNum);
        copy.RAnk[p] = ank.field(kResp).toText();
        copy.KolRAnk[p] = int(std::nearbyint(ank.field(kKolR).numberOr(0)));
        copy.readKolR[p] = copy.KolRAnk[p];
        if (!ank.moveNext())
            return fail(error, ank.lastError());
    }
    return true;
}

QuestionView questionView(const SurveyCopy& copy, int ib)
{
    QuestionView v;
    const int b = questionPosition(ib);
    if (b < 0 || b >= copy.rows)
        return v;
    v.title = copy.RAnk[b];
    v.checkBoxes = copy.KolRAnk[b] != 0;
    v.caption = v.checkBoxes ? QStringLiteral("Анкетирование: Укажите любые варианты ответов")
                             : QStringLiteral("Анкетирование: Укажите один из вариантов ответа");
    for (int i = 1; i <= kSlots; ++i) {
        // The ninth slot of a last block without its tenth row has no row behind it.
        if (b + i >= copy.rows)
            continue;
        v.answer[i] = copy.RAnk[b + i].trimmed();
        v.shown[i] = !isDash(v.answer[i]);
    }
    return v;
}

NextStep answerQuestion(SurveyRun& run, const Marks& marks)
{
    SurveyCopy& c = run.copy;
    const int b = questionPosition(run.ib);
    const int mode = b >= 0 && b < c.rows ? c.KolRAnk[b] : -1;
    // Only positions with a row behind them are counted: the spare is never written back.
    const auto count = [&](int i) {
        if (b + i < c.rows)
            ++c.KolRAnk[b + i];
    };
    if (mode == 0) {
        int chosen = 0;
        for (int i = 1; i <= kSlots && chosen == 0; ++i)
            if (marks.option[i])
                chosen = i;
        if (chosen == 0)
            return NextStep::AnswerRequired;
        count(chosen);
    } else if (mode == 1) {
        for (int i = 1; i <= kSlots; ++i)
            if (marks.checked[i])
                count(i);
    }
    if (run.ib < c.KolAnk) {
        ++run.ib;
        return NextStep::NextQuestion;
    }
    return NextStep::Finished;
}

bool saveSurvey(Recordset& ank, const SurveyCopy& copy, QString* error)
{
    const ConnectionPtr connection = ank.connection();
    // On a guarded server store the server counts the rows chosen: those this survey added to.
    if (seat::guarded(connection)) {
        QVector<int> chosen;
        for (int p = 0; p < copy.rows; ++p)
            if (copy.KolRAnk.value(p) > copy.readKolR.value(p))
                chosen << p + 1;
        return seat::addSurvey(connection, chosen, error);
    }
    Transaction transaction(connection);
    QString why;
    if (!transaction.begin(WriteScope::survey(), &why))
        return fail(error, why);
    // The counts as they stand now, read under the survey's write lock. From here every early return
    // rolls the transaction back (the destructor does it); the changes of a row the store refused
    // are forgotten, so no later move writes them.
    auto rows = Recordset::open(connection, sql::survey(), &why);
    if (!rows)
        return fail(error, QStringLiteral("Ank: ") + why);
    const auto refused = [&](const QString& message) {
        rows->cancelUpdate();
        return fail(error, message);
    };
    for (int p = 0; p < copy.rows && !rows->eof(); ++p) {
        if (!(rows->field(kNum) == copy.NumAnk.value(p)))
            return refused(QStringLiteral("Ank, строка %1: анкета в базе данных изменилась после начала "
                                          "анкетирования (Num %2 вместо %3)")
                               .arg(p + 1)
                               .arg(rows->field(kNum).debugText(), copy.NumAnk.value(p).debugText()));
        const int mine = copy.KolRAnk.value(p) - copy.readKolR.value(p);
        if (mine != 0) {
            const int now = int(std::nearbyint(rows->field(kKolR).numberOr(0)));
            if (!rows->setField(kKolR, Value(now + mine)) || !rows->update())
                return refused(QStringLiteral("Ank, строка %1: %2").arg(p + 1).arg(rows->lastError()));
        }
        if (!rows->moveNext())
            return refused(rows->lastError());
    }
    rows.reset();
    if (!transaction.commit(&why))
        return fail(error, why);
    return true;
}

} // namespace tavix::survey

/*
 * Turns the journal's students, attempts and answers into rows for RowsModel. Cells go by
 * position, so each header list and its row function must keep the same order, and the students'
 * table must also match JournalColumn. journalRows joins a StudentCursor to the model's batch
 * reading.
 */
#include "lecturer/tables.h"

namespace tavix::lecturer {

namespace {
// A missing value becomes an invalid QVariant, not 0 or an empty text, so the cell shows blank and
// sorts before real values.
QVariant maybe(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); }
QVariant maybeText(const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); }
QVariant maybeDate(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
} // namespace

QStringList journalHeaders()
{
    return {QStringLiteral("Студент"),   QStringLiteral("Группа"),    QStringLiteral("№ зачётки"),
            QStringLiteral("Попыток"),   QStringLiteral("Лучший, %"), QStringLiteral("Оценка"),
            QStringLiteral("Последний, %"), QStringLiteral("Оценка"), QStringLiteral("Дата последней"),
            QStringLiteral("Время, мин")};
}

TableRow journalRow(const StudentLine& l)
{
    TableRow r;
    r.cells = {l.name,         l.group, QVariant(l.zach), QVariant(l.attempts), maybe(l.best), maybeText(l.bestMark),
               maybe(l.last), maybeText(l.lastMark), maybeDate(l.lastDate), QVariant(l.minutes)};
    r.key = QVariant(l.zach);
    return r;
}

FetchRows journalRows(std::shared_ptr<StudentCursor> cursor)
{
    // The lambda shares ownership of the cursor, which therefore lives as long as the callback and
    // continues each batch where the last one stopped.
    return [cursor](int max, QList<TableRow>* rows, QString* error) {
        StudentLine l;
        QString why;
        // The count is tested before next(), otherwise a full batch would read one more student
        // and lose them.
        for (int i = 0; i < max && cursor->next(&l, &why); ++i)
            rows->append(journalRow(l));
        // next() returns false both at the end and on a failure; only the reason tells them apart.
        if (!why.isEmpty()) {
            *error = why;
            return false;
        }
        return true;
    };
}

QStringList attemptHeaders()
{
    return {QStringLiteral("Раздел"), QStringLiteral("Попытка"), QStringLiteral("Дата"),
            QStringLiteral("Результат, %"), QStringLiteral("Оценка"), QStringLiteral("Верно"),
            QStringLiteral("Неверно"), QStringLiteral("Время, мин")};
}

TableRow attemptRow(const AttemptLine& a, const QString& sectionName)
{
    TableRow r;
    r.cells = {sectionName,       QVariant(a.number), maybeDate(a.date), maybe(a.result),
               maybeText(a.mark), QVariant(a.right),  QVariant(a.wrong), QVariant(a.minutes)};
    // Section and number together, the pair readAnswers needs to find the attempt.
    r.key = QVariantList{a.section, a.number};
    return r;
}

QStringList answerHeaders()
{
    return {QStringLiteral("№"), QStringLiteral("Задание"), QStringLiteral("Текст задания"),
            QStringLiteral("Ответ"), QStringLiteral("Верно"), QStringLiteral("Отведено, с")};
}

TableRow answerRow(const AnswerLine& a)
{
    TableRow r;
    r.cells = {QVariant(a.position),
               QVariant(a.task),
               a.text.isEmpty() ? QStringLiteral("(задания нет в банке)") : a.text,
               a.given,
               a.right ? QStringLiteral("да") : QStringLiteral("нет"),
               a.allowedSeconds ? QVariant(*a.allowedSeconds) : QVariant()};
    r.key = QVariant(a.task);
    return r;
}

} // namespace tavix::lecturer

/*
 * Turns four figures of the session into captioned lines, each after an empty one. A missing or
 * non-numeric figure leaves a blank in its place, so the captions are drawn in any case.
 */
#include "section/statistics.h"

#include "base/numbers.h"

namespace tavix::section {

namespace {
// A number as the window writes it: SignedNumberText followed by one blank.
QString printed(const Value& v, bool single)
{
    const auto n = v.toNumber();
    if (v.isNull() || !n)
        return QStringLiteral(" ");
    // With `single` the value is narrowed to float before it becomes text; statisticsLines() asks
    // for this for the last result alone.
    return (single ? SignedNumberText(float(*n)) : SignedNumberText(*n)) + QLatin1Char(' ');
}
} // namespace

QStringList statisticsLines(const SessionContext& s)
{
    return {QString(),
            QStringLiteral("  Количество попыток прохождения теста - ") + printed(s.NumPpRazd, false),
            QString(),
            QStringLiteral("  Последний результат тестирования - ") + printed(s.Res, true) + QStringLiteral(" %"),
            QString(),
            QStringLiteral("  Количество выполненных упражнений - ") + printed(s.KolUpRazd, false),
            QString(),
            QStringLiteral("  Затрачено времени на раздел, мин - ") + printed(s.TiminRazd, false)};
}

} // namespace tavix::section

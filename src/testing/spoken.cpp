/*
 * Turns positions, states, seconds and weights into the Russian phrases given to a screen reader.
 * The functions keep no state and depend only on their arguments. timeLeftText builds on
 * secondsText, while sayTimeLeft decides only whether a tick is worth saying and leaves the
 * wording to the others.
 */
#include "testing/spoken.h"

#include <cmath>

namespace tavix::testing {

QString squareName(int position, int count, bool exercise)
{
    if (exercise)
        return QStringLiteral("Упражнение %1").arg(position);
    return QStringLiteral("Задание %1 из %2").arg(position).arg(count);
}

QString squareDescription(SquareState state, bool exercise)
{
    switch (state) {
    case SquareState::Waiting: return exercise ? QStringLiteral("не выполнялось") : QStringLiteral("ещё не показано");
    case SquareState::Current: return exercise ? QStringLiteral("выбрано") : QStringLiteral("на экране");
    case SquareState::Right: return QStringLiteral("ответ верный");
    case SquareState::Wrong: return QStringLiteral("ответ неверный");
    }
    return {};
}

QString optionDescription(int position, int count)
{
    // Both %1 marks are filled by the first arg call, so the place and its key are always the same
    // number.
    return QStringLiteral("Вариант %1 из %2, клавиша %1").arg(position).arg(count);
}

QString orderDescription(int position, const QString& digit)
{
    return QStringLiteral("Элемент %1, номер %2; пробел или клавиша %1 меняют номер")
        .arg(position)
        .arg(digit.trimmed());
}

QString secondsText(int seconds)
{
    // The last two digits pick the noun, with 11 to 14 tested before the last digit: 21 gives
    // "секунда", 23 "секунды", but 12 and 112 "секунд".
    const int n = std::abs(seconds) % 100, last = n % 10;
    const char* noun = (n >= 11 && n <= 14)       ? "секунд"
                       : last == 1                ? "секунда"
                       : (last >= 2 && last <= 4) ? "секунды"
                                                  : "секунд";
    return QStringLiteral("%1 %2").arg(seconds).arg(QString::fromUtf8(noun));
}

QString timeLeftText(int seconds) { return QStringLiteral("Осталось ") + secondsText(seconds); }

bool sayTimeLeft(int remaining, int total)
{
    // Without this, 0 would pass the half-minute test below.
    if (remaining <= 0)
        return false;
    // With a total of 45 it is said at 45, 30 and 10.
    return remaining == total || remaining % 30 == 0 || remaining == 10;
}

QString scoreBarText(double earned, double answered, double total)
{
    // Keeps the division below from a zero total.
    if (!(total > 0))
        return QStringLiteral("Ответов ещё нет");
    const auto percent = [total](double w) { return int(std::lround(100 * w / total)); };
    // With 3 earned of 5 answered and a total of 20, this says 15 % and 10 %.
    return QStringLiteral("Набрано %1 %, потеряно %2 %").arg(percent(earned)).arg(percent(answered - earned));
}

} // namespace tavix::testing

#pragma once
// What a screen reader says of the testing and exercise windows: the squares of the positions
// with their state, each answer's place, the time left (said now and then, not every second) and
// the score bar.

#include <QString>

namespace tavix::testing {

enum class SquareState { Waiting, Current, Right, Wrong };

// "Задание 3 из 10" in a test, "Упражнение 3" among the exercises.
QString squareName(int position, int count, bool exercise);
// The state of a position: "ещё не показано" ("не выполнялось"), "на экране" ("выбрано"),
// "ответ верный", "ответ неверный" (the colours yellow, green and red say the same).
QString squareDescription(SquareState state, bool exercise);

// An answer's place among the shown ones and the number key that chooses it.
QString optionDescription(int position, int count);
// An ordering item's number as it stands.
QString orderDescription(int position, const QString& digit);

// "N секунд" with the noun in its Russian form for N.
QString secondsText(int seconds);
// The time left as it is said: "Осталось 45 секунд".
QString timeLeftText(int seconds);
// Whether the time left is said at this tick: when the task appears (`remaining` equal to
// `total`), at every whole half-minute, and at 10 seconds.
bool sayTimeLeft(int remaining, int total);

// The score bar's value: the shares earned and lost of the whole weight, in whole per cent.
QString scoreBarText(double earned, double answered, double total);

} // namespace tavix::testing

#pragma once
// More time for a student who needs it (StudentTime): every task's time in tests is multiplied by
// the factor, and each section's graded-test deadline moves the extra days later. Results and
// item statistics never see the factor.

#include "store/datastore.h"
#include "store/value.h"

#include <QDate>

namespace tavix::testing {

struct ExtraTime {
    double factor = 1;
    int extraDays = 0;
};

// Whether an engine's reason says that a table is missing (a store made before the table).
bool isMissingTable(const QString& reason);

// The student's row of StudentTime; none (or a store without the table, which is logged) gives
// the usual time. A row that cannot be read, or a table the store refuses for any other reason,
// is a failure: false with the reason.
[[nodiscard]] bool readExtraTime(ConnectionPtr connection, const Value& numZach, ExtraTime* time, QString* error);

// A task time of `seconds` for the student: multiplied by the factor, rounded to a whole second.
int taskSeconds(double seconds, const ExtraTime& time);
// The day the deadline check counts as today: the extra days earlier.
QDate deadlineDay(const QDate& today, const ExtraTime& time);

} // namespace tavix::testing

#pragma once
// The section window's rules: the graded test's deadline, and the time and exercises a visit
// adds to the section's and the discipline's result rows.

#include "app/session.h"
#include "store/recordset.h"

#include <QDate>

namespace tavix::section {

// A section's EndDate in any form a store may hold it: a date, an Access day number, or a text
// readDateText reads. None for a value that is not one of these; `blank` tells a Null or an
// empty text (no deadline at all) apart from one that cannot be read.
std::optional<QDate> endDateOf(const Value& endDate, bool* blank = nullptr);

// The graded test may be taken up to and including EndDate; without EndDate there is no deadline.
// An EndDate that cannot be read counts as passed: the test is refused rather than left open.
bool deadlinePassed(const QDate& today, const Value& endDate);

// The section window's caption: "Раздел", the section's number and its name.
QString sectionCaption(const SessionContext& s);

// The path of a section document: the working-folder prefix and the trimmed file name.
QString documentPath(const Value& wrkDir, const Value& fileName);

// Adds SectionSeconds / 60 minutes and ExerciseRightCount exercises to every StaRaz row of the
// session's student, discipline and section in `staRaz`, and to every StaDis row of the student and
// discipline in `staDis` (found through the index on its connection, in the walk's order). False
// with a message when a write fails.
[[nodiscard]] bool addVisit(Recordset& staRaz, Recordset& staDis, const SessionContext& s, QString* error);
// The visit written as the section window's exit writes it: both rows or neither, in one
// transaction on `connection` whose rows are read after the store's write lock is taken, so that
// programs of one student leaving at once each add to what the others wrote.
[[nodiscard]] bool storeVisit(const ConnectionPtr& connection, const SessionContext& s, QString* error);

} // namespace tavix::section

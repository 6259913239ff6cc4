#pragma once
// The section window's rules: the graded test's deadline, and the time and exercises a visit
// adds to the section's and the discipline's result rows.

#include "app/session.h"
#include "store/recordset.h"

#include <QDate>

namespace tavix::section {

// The graded test may be taken up to and including EndDate; without EndDate there is no deadline.
bool deadlinePassed(const QDate& today, const Value& endDate);

// The path of a section document: the working-folder prefix and the trimmed file name.
QString documentPath(const Value& wrkDir, const Value& fileName);

// Adds SectionSeconds / 60 minutes and ExerciseRightCount exercises to every StaRaz row of the
// session's student, discipline and section in `staRaz`, and to every StaDis row of the student and
// discipline in `staDis` (found through the index on its connection, in the walk's order). False
// with a message when a write fails.
bool addVisit(Recordset& staRaz, Recordset& staDis, const SessionContext& s, QString* error);

} // namespace tavix::section

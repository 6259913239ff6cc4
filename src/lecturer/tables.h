#pragma once
// The columns of the journal's three tables and a row of each from the journal's lines.

#include "lecturer/journal.h"
#include "lecturer/rowsmodel.h"

#include <memory>

namespace tavix::lecturer {

enum JournalColumn { ColName, ColGroup, ColZach, ColAttempts, ColBest, ColBestMark, ColLast, ColLastMark, ColDate,
                     ColMinutes };
QStringList journalHeaders();
TableRow journalRow(const StudentLine& l);
// The journal's rows from a cursor, as many as a view asks for.
FetchRows journalRows(std::shared_ptr<StudentCursor> cursor);

QStringList attemptHeaders();
// `sectionName`: the attempt's section as the journal names it.
TableRow attemptRow(const AttemptLine& a, const QString& sectionName);

QStringList answerHeaders();
TableRow answerRow(const AnswerLine& a);

} // namespace tavix::lecturer

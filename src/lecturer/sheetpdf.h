#pragma once
// The grade sheet on paper: drawn on any paged device (a printer from the printer dialog, or
// a PDF file), A4 portrait, the table's header repeated on every page.

#include "lecturer/gradesheet.h"

class QPagedPaintDevice;

namespace tavix::lecturer {

// Draws the sheet on `device` (set to A4 here); the number of pages drawn.
int paintGradeSheet(QPagedPaintDevice* device, const GradeSheet& sheet);
// One student's results in a discipline on paper: who, then a line per attempt.
struct StudentCard {
    QString name, group, discipline;
    qint64 zach = -1;
    QDate date;
    QList<QStringList> attempts; // test, attempt, date, result, mark
};
int paintStudentCard(QPagedPaintDevice* device, const StudentCard& card);
[[nodiscard]] bool writeStudentCardPdf(const QString& path, const StudentCard& card, QString* error);

// The sheet as a PDF file at `path` (written beside it and named when whole); false with the reason.
[[nodiscard]] bool writeGradeSheetPdf(const QString& path, const GradeSheet& sheet, QString* error);

} // namespace tavix::lecturer

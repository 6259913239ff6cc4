#pragma once
// The grade sheet (ведомость) of a group for a discipline or a section's test: the heading, one
// numbered line per student in Russian order of the names, the totals per mark and the lines for
// the lecturer's signature. A student's result on the sheet is their best attempt and its mark.

#include "lecturer/journal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavix::lecturer {

struct SheetLine {
    int number = 0;
    QString name;
    qint64 zach = -1;
    int attempts = 0;
    std::optional<double> result;
    QString mark; // the stored mark; empty without attempts
};

struct GradeSheet {
    QStringList heading; // the department's lines: faculty, direction
    QString group, discipline, test;
    QDate date;
    QList<SheetLine> lines;
    QList<QPair<QString, int>> totals; // a mark's words and how many students have it
};

// The mark as a sheet writes it: "5" «отлично» … "+" «зачтено»; no attempts «не явился».
QString markWords(const QString& mark, int attempts);
// The sheet of `students` (any order) under the given names.
GradeSheet makeGradeSheet(QList<StudentLine> students, const QStringList& heading, const QString& group,
                          const QString& discipline, const QString& test, const QDate& date);
// The sheet of a filter from the store: the names of the faculty, direction, discipline and section.
[[nodiscard]] bool readGradeSheet(ConnectionPtr connection, const JournalFilter& filter, const QDate& date,
                                  GradeSheet* sheet, QString* error);
// A line of the sheet as plain text: number, name, record-book number, attempts, result, mark.
QStringList sheetCells(const SheetLine& l);
QStringList sheetHeaders();

} // namespace tavix::lecturer

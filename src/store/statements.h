#pragma once
// Every statement the program issues, built in one place. A number is joined into the text as
// SignedNumberText (a leading blank when not negative); a value with none is written as Null,
// which matches no row.

#include "store/value.h"

#include <QString>
#include <QStringList>

namespace tavix::sql {

QString numberPiece(const Value& v);
// A key field's value as a placeholder takes it: the number it holds, else a text as it is, else
// null (which matches no row); so the statement picks the rows that sameValue would.
Value keyParameter(const Value& v);

QString options();
QString taxon();
QString faculties();
QString directions(const Value& numFacult);
QString students(const Value& numFacult, const Value& numNaprav);
QString student(const Value& numFacult, const Value& numNaprav, const Value& numZach);
QString curriculum(const Value& numFacult, const Value& numNaprav);
QString disciplines();
QString disciplineResults();
QString sections(const Value& numDis);
QString sectionResults();
QString glossary(const Value& numDis, const Value& numRazd);
QString sectionResultOnExit(const Value& numDis, const Value& numRazd, const Value& numZach);
QString exercises(const Value& numDis, const Value& numRazd);
QString entryTestTasks(const Value& numDis);
QString sectionTasks(const Value& numDis, const Value& numRazd);
// Every stored answer of a section's tests (the Rasch calibration).
QString sectionAnswers(const Value& numDis, const Value& numRazd);
QString scenarios();
// k from 1 to 4.
QString block(int k);
QString testRuns();
QString testAnswers();
QString allTasks();
QString allStudents();
QString psychStatements();
QString survey();

// The rows of one student through the indexes, in the order a walk of the whole table meets
// them; the placeholders take keyParameter values.
// StaDis rows of NumZach, NumDis.
QString studentDisciplineResults();
// StaRaz rows of NumZach, NumDis, NumRazd.
QString studentSectionResults();
// ResTst rows of one test run: NumZach, NumDis, NumRazd, NumPpRazd.
QString runAnswers();
// StaTst rows that the item analysis has not counted (Met 0), and, in four statements, those whose
// Met is neither 0 nor 1 (marked counted without being counted), in the order of Met.
QString uncountedRuns();
QStringList oddlyMarkedRuns();
// The number of StaTst rows.
QString testRunCount();
// The number of StaTst rows not counted yet (Met 0), through the index on Met.
QString uncountedRunCount();

} // namespace tavix::sql

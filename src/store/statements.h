#pragma once
// Every statement the program issues, built in one place. A number is joined into the text as
// SignedNumberText (a leading blank when not negative); a value with none is written as Null,
// which matches no row.

#include "store/value.h"

#include <QString>

namespace tavix::sql {

QString numberPiece(const Value& v);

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
QString scenarios();
// k from 1 to 4.
QString block(int k);
QString testRuns();
QString testAnswers();
QString allTasks();
QString allStudents();
QString psychStatements();
QString survey();

} // namespace tavix::sql

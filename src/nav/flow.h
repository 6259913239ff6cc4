#pragma once
// How the windows follow each other. Every window that moves on or opens a side window calls
// one of these instead of knowing the next window itself. The steps are the shell's
// (src/shell/flow.cpp): a window sees only this header, a floor below the windows. Each opened window sets its own
// caption at its load, from the session the opener filled in.
//
// A window that is still open when it is asked for again is closed and made afresh, so that it
// shows what its opener asks for now (the current section's statistics, the students of the
// direction just chosen) and never a stale list. The title window is the exception: it is only
// brought forward, since its load is the program's start.

#include "base/testmode.h"
#include "store/value.h"

#include <QString>
#include <QStringList>

class QPoint;
class QWidget;

namespace tavix::flow {

// The title window and what it opens.
void backToTitle();
void startRegistration(); // closes the windows of an earlier chain, then the faculty list
void openSurvey();
void openHelp();
void openItemStatistics(); // the administrator's gate
void openItemCharts();     // the statistics window behind the gate
void openRaschCharts();    // the Rasch calibration, from the statistics window
void openStatisticsChoice(); // behind the gate: the item statistics or the results journal
void openResultsJournal();

// The registration chain: each list is drawn from what the lists before it chose.
void openFaculties();
void openDirections(const Value& numFacult);
void openStudents(const Value& numFacult, const Value& numNaprav);
void openDisciplines(const Value& numFacult, const Value& numNaprav); // the direction's curriculum
void openSectionList(const Value& numDis);
// The psychological runner for `mode` over `caller`; false when it did not open.
bool openPsychTest(QWidget* caller, TestMode mode);
void openPortrait();

// The section and what it opens.
void openSection();
void openTest(TestMode mode);                         // the testing window for a run of `mode`
bool openExercises(QWidget* section);                 // false when the section has no exercises (said to the student)
void openSectionStatistics(const QStringList& lines); // the lines the statistics window draws
void openProblems(const QString& problems);           // the problems the last test found
void showHint(const QString& text, const QPoint& place);
void hideHint();

// Back from a test or the exercises: the section window, or the section list after the entry
// or the exit test.
void backToSection();

} // namespace tavix::flow

/*
 * Moves the user between windows: each function here closes, finds or shows forms through
 * ui::Forms, so callers need not know the window classes. Most openers go through fresh(), which
 * replaces a window left open, while the psychological test, the exercises and the journal are
 * closed first and then started by their own static functions. What a window should work on is
 * passed through app().session or as an argument, and backToSection() reads that session to choose
 * where to return.
 */
#include "app/flow.h"

#include "app/frmtitm.h"
#include "app/session.h"
#include "exercises/frmup.h"
#include "itemstats/frmdostup.h"
#include "itemstats/frmgraphvyb.h"
#include "itemstats/frmrasch.h"
#include "lecturer/frmjournal.h"
#include "lecturer/frmlecturer.h"
#include "psych/frmpsy.h"
#include "psych/frmpsypp.h"
#include "registration/frmregdis.h"
#include "registration/frmregfac.h"
#include "registration/frmregnapr.h"
#include "registration/frmregrazd.h"
#include "registration/frmregstu.h"
#include "section/frmprobl.h"
#include "section/frmr.h"
#include "section/frmshhelp.h"
#include "section/frmstatrazd.h"
#include "section/frmukaz.h"
#include "survey/frmank.h"
#include "testing/frmtst.h"
#include "ui/services.h"

#include <QPoint>
#include <QTextEdit>

namespace tavix::flow {

namespace {
// The window of type W as its opener asks for it now: one left open is closed and made afresh.
template <class W> W* fresh()
{
    if (W* open = ui::Forms::find<W>())
        open->close();
    return ui::Forms::show<W>();
}

// Repeats until find() reports no window of type W, so it relies on close() taking the window out
// of what find() sees.
template <class W> void closeOpen()
{
    while (W* open = ui::Forms::find<W>())
        open->close();
}

// Every window a registration chain opens, front to back of the chain.
void closeChain()
{
    closeOpen<section::FrmUkaz>();
    closeOpen<section::FrmProbl>();
    closeOpen<section::FrmStatRazd>();
    closeOpen<exercises::FrmUp>();
    closeOpen<testing::FrmTst>();
    closeOpen<section::FrmR>();
    closeOpen<psych::FrmPsyPp>();
    closeOpen<psych::FrmPsy>();
    closeOpen<reg::FrmRegRazd>();
    closeOpen<reg::FrmRegDis>();
    closeOpen<reg::FrmRegStu>();
    closeOpen<reg::FrmRegNapr>();
    closeOpen<reg::FrmRegFac>();
}

// Compares the section's name, not its number, ignoring outer spaces and letter case: " выходной
// ТЕСТ " counts as the exit test.
bool isExitTest(const SessionContext& s)
{
    return s.NamRazd.toText().trimmed().compare(QStringLiteral("Выходной тест"), Qt::CaseInsensitive) == 0;
}
} // namespace

// Skips fresh(): a title window already open is not closed first.
void backToTitle() { ui::Forms::show<FrmTitM>(); }

void startRegistration()
{
    closeChain();
    ui::Forms::show<reg::FrmRegFac>();
}

void openSurvey() { fresh<survey::FrmAnk>(); }
void openHelp() { fresh<section::FrmShHelp>(); }
void openItemStatistics() { fresh<itemstats::FrmDostup>(); }
void openItemCharts() { fresh<itemstats::FrmGraphVyb>(); }
void openRaschCharts() { fresh<itemstats::FrmRasch>(); }
void openStatisticsChoice() { fresh<lecturer::FrmLecturer>(); }
void openResultsJournal()
{
    closeOpen<lecturer::FrmJournal>();
    lecturer::FrmJournal::open(ui::Clock::today());
}

void openFaculties() { fresh<reg::FrmRegFac>(); }
void openDirections() { fresh<reg::FrmRegNapr>(); }
void openStudents() { fresh<reg::FrmRegStu>(); }
void openDisciplines() { fresh<reg::FrmRegDis>(); }
void openSectionList() { fresh<reg::FrmRegRazd>(); }

// False when StartTest() gives no window; by then an earlier test window has already been closed.
bool openPsychTest(QWidget* caller, TestMode mode)
{
    closeOpen<psych::FrmPsy>();
    return psych::FrmPsy::StartTest(caller, modeNumber(mode)) != nullptr;
}

void openPortrait() { fresh<psych::FrmPsyPp>(); }

void openSection() { fresh<section::FrmR>(); }

void openTest(TestMode mode)
{
    // The mode goes into the session before the window is made, so it is already in place while
    // the window loads.
    app().session.NumRezh = modeValue(mode);
    fresh<testing::FrmTst>();
}

bool openExercises(QWidget* section)
{
    closeOpen<exercises::FrmUp>();
    return exercises::FrmUp::OpenExercises(section) != nullptr;
}

void openSectionStatistics() { fresh<section::FrmStatRazd>(); }
void openProblems() { fresh<section::FrmProbl>(); }

void showHint(const QString& text, const QPoint& place)
{
    // The hint is a new window each time, so neither the text nor the position of an earlier one
    // carries over.
    auto* hint = fresh<section::FrmUkaz>();
    hint->move(place);
    hint->textBox()->setPlainText(text);
}

void hideHint()
{
    // Looks the hint up instead of creating it, so calling this with no hint open does nothing.
    if (auto* hint = ui::Forms::find<section::FrmUkaz>()) {
        hint->textBox()->clear();
        hint->close();
    }
}

void backToSection()
{
    const SessionContext& s = app().session;
    // The exit test and section number 0 lead back to the list of sections; any other section, say
    // number 3 with an ordinary name, is opened again.
    if (isExitTest(s) || sameValue(s.NumRazd, Value(0)))
        openSectionList();
    else
        openSection();
}

} // namespace tavix::flow

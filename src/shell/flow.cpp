/*
 * Opens and closes the program's windows, so that a caller names a step instead of handling window
 * classes. Most steps go through fresh(), which closes a window left open and shows a new one made
 * from the given inputs. startRegistration() clears the whole registration chain first, and
 * backToSection() picks the next window from the shared session.
 */
#include "nav/flow.h"

#include "shell/frmtitm.h"
#include "app/session.h"
#include "base/sectionname.h"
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
template <class W, class... Inputs> W* fresh(Inputs&&... inputs)
{
    // The old window was made from the old inputs; kept open, it could still show the directions
    // of the faculty chosen before.
    if (W* open = ui::Forms::find<W>())
        open->close();
    return ui::Forms::show<W>(std::forward<Inputs>(inputs)...);
}

template <class W> void closeOpen()
{
    // Searches again after each close until none is left, where fresh() closes one at most. It
    // relies on close() taking the window off the open list; a window that refused would keep the
    // loop running.
    while (W* open = ui::Forms::find<W>())
        open->close();
}

// Every window a registration chain opens, front to back of the chain.
void closeChain()
{
    // A new window of the chain needs its own line here, before that of its opener, or
    // startRegistration() would leave it open.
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
} // namespace

void backToTitle() { ui::Forms::show<FrmTitM>(); }

void startRegistration()
{
    // Has to come before show(): FrmRegFac belongs to the chain, so the other order would close
    // the new window as well.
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
    // The journal is opened through its own static open(), which fresh() does not call, so the
    // earlier one is closed here.
    closeOpen<lecturer::FrmJournal>();
    lecturer::FrmJournal::open(ui::Clock::today());
}

void openFaculties() { fresh<reg::FrmRegFac>(); }
void openDirections(const Value& numFacult) { fresh<reg::FrmRegNapr>(numFacult); }
void openStudents(const Value& numFacult, const Value& numNaprav) { fresh<reg::FrmRegStu>(numFacult, numNaprav); }
void openDisciplines(const Value& numFacult, const Value& numNaprav) { fresh<reg::FrmRegDis>(numFacult, numNaprav); }
void openSectionList(const Value& numDis) { fresh<reg::FrmRegRazd>(numDis); }

bool openPsychTest(QWidget* caller, TestMode mode)
{
    // The earlier test window is closed even if StartTest() then returns null, which the caller
    // sees as false.
    closeOpen<psych::FrmPsy>();
    return psych::FrmPsy::StartTest(caller, mode) != nullptr;
}

void openPortrait() { fresh<psych::FrmPsyPp>(); }

void openSection() { fresh<section::FrmR>(); }

void openTest(TestMode mode) { fresh<testing::FrmTst>(mode); }

bool openExercises(QWidget* section)
{
    // As in openPsychTest(), the earlier window goes first, whether or not a new one opens.
    closeOpen<exercises::FrmUp>();
    return exercises::FrmUp::OpenExercises(section) != nullptr;
}

void openSectionStatistics(const QStringList& lines) { fresh<section::FrmStatRazd>(lines); }
void openProblems(const QString& problems) { fresh<section::FrmProbl>(problems); }

void showHint(const QString& text, const QPoint& place)
{
    auto* hint = fresh<section::FrmUkaz>();
    // Place and text are set after fresh(), because FrmUkaz::load() centres the window and empties
    // its text.
    hint->move(place);
    hint->textBox()->setPlainText(text);
}

void hideHint()
{
    // Without an open hint nothing happens, so a second call does no harm.
    if (auto* hint = ui::Forms::find<section::FrmUkaz>()) {
        hint->textBox()->clear();
        hint->close();
    }
}

void backToSection()
{
    const SessionContext& s = app().session;
    // Either condition is enough for the section list: a name isExitTest() accepts, or the number
    // 0. Section 3 with an ordinary name goes to the section window.
    if (isExitTest(s.NamRazd.toText()) || sameValue(s.NumRazd, Value(0)))
        openSectionList(s.NumDis);
    else
        openSection();
}

} // namespace tavix::flow

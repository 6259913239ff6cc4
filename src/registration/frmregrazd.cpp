/*
 * Lists the sections of a discipline and opens the chosen one, either for study or as a test.
 * chooseSection() first puts the section's fields into the session, then the section's name
 * decides the route. Both routes make sure the student's result row exists before the next window
 * opens, so a failed write leaves this window in place. load() therefore opens two recordsets: the
 * sections to list and search, and the results to which a row may be added.
 */
#include "registration/frmregrazd.h"

#include "nav/flow.h"
#include "app/session.h"
#include "base/sectionname.h"
#include "registration/registration.h"
#include "store/statements.h"
#include "store/walk.h"
#include "ui/messagebox.h"
#include "ui/services.h"

#include <QPushButton>

namespace tavix::reg {

FrmRegRazd::FrmRegRazd(Value numDis)
    : RegForm(QStringLiteral("frmRegRazd"), QStringLiteral("Выбирите раздел дисциплины или тест"),
              ui::twipsRect(45, 90, 11535, 5340), QStringLiteral("Укажите раздел или тест")),
      m_numDis(std::move(numDis))
{
    connect(cmdNext, &QPushButton::clicked, this, &FrmRegRazd::onCmdNextClicked);
    connect(List1, &RegList::enterPressed, this, &FrmRegRazd::onCmdNextClicked);
    connect(cmdBack, &QPushButton::clicked, this, &FrmRegRazd::onCmdBackClicked);
}

void FrmRegRazd::load()
{
    ConnectionPtr c = openConnection();
    if (!c)
        return;
    QString error;
    // Kept open beside the sections: ensureSectionResult() takes its connection for the lookup and
    // may add a missing row through it.
    m_staRaz = Recordset::open(c, sql::sectionResults(), &error);
    m_razd = Recordset::open(c, sql::sections(m_numDis), &error);
    if (!m_staRaz || !m_razd) {
        reportReadError(QStringLiteral("список разделов"), error);
        return;
    }
    List1->clear();
    // A list cut short by the store is said, never shown as the whole list.
    QString why;
    if (!walkRows(*m_razd, QStringLiteral("Razd"), &why, [&] {
            List1->addEntry(sectionEntry(m_razd->field(QStringLiteral("NamRazd"))));
            return true;
        }))
        reportReadError(QStringLiteral("список разделов"), why);
    List1->selectFirst();
}

void FrmRegRazd::onCmdNextClicked()
{
    if (!m_razd || !m_staRaz || !List1->hasEntries())
        return;
    SessionContext& s = app().session;
    QString why;
    if (!chooseSection(*m_razd, List1->selectedText(), s, &why)) {
        if (!why.isEmpty())
            reportReadError(QStringLiteral("список разделов"), why);
        return; // otherwise an entry without a name of its own: nothing to open
    }
    switch (sectionKind(s.NamRazd.toText())) {
    // The entry test has its result row under section number 0, whatever number its own row in the
    // list carries.
    case SectionKind::EntryTest: startTest(SectionKind::EntryTest, Value(0)); break;
    // The argument refers to the session's own NumRazd, so that field must not be overwritten
    // while startTest() still needs it.
    case SectionKind::ExitTest: startTest(SectionKind::ExitTest, s.NumRazd); break;
    case SectionKind::Study: openSection(); break;
    }
}

// The entry and the exit test: asked first, then the test's result row, then the testing window.
void FrmRegRazd::startTest(SectionKind test, const Value& numRazd)
{
    const bool entry = test == SectionKind::EntryTest;
    if (ui::MessageBox::show(this, QStringLiteral("Хотите пройти тест? Его результат сохранится в базе данных!"),
                             entry ? entryTestName() : exitTestName(), ui::Icon::None,
                             ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    SessionContext& s = app().session;
    QString error;
    if (!ensureSectionResult(*m_staRaz, numRazd, false, s, &error)) {
        reportSaveError(QStringLiteral("запись студента о тесте"), error);
        return;
    }
    if (entry) {
        // Set once the result row exists, so that the test opens with the session naming the same
        // section 0 the row is filed under.
        s.NumRazd = Value(0);
        flow::openTest(TestMode::Credit);
    } else {
        flow::openTest(exitTestMode(app().startMode));
    }
    // Closed directly and not through moveTo(), so the shared slot is left as it is.
    close();
}

void FrmRegRazd::openSection()
{
    SessionContext& s = app().session;
    // Both start from zero on each entry, so that nothing counted in an earlier section runs on
    // into this one.
    s.SectionSeconds = 0;
    s.ExerciseRightCount = 0;
    QString error;
    if (!ensureSectionResult(*m_staRaz, s.NumRazd, true, s, &error)) {
        reportSaveError(QStringLiteral("запись студента о разделе"), error);
        return;
    }
    flow::openSection();
    close();
}

void FrmRegRazd::onCmdBackClicked()
{
    moveTo([] { flow::openDisciplines(app().session.NumFacult, app().session.NumNaprav); });
}

} // namespace tavix::reg

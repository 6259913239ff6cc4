/*
 * Shows the faculties in a list sorted by name and turns the chosen entry into the session's
 * faculty number. "Дальше" and Enter in the list do nothing until load() has opened the recordset
 * they search. The number goes into the session before the next window opens, since that step
 * reads it from there.
 */
#include "registration/frmregfac.h"

#include "nav/flow.h"
#include "app/session.h"
#include "registration/registration.h"
#include "store/statements.h"
#include "store/walk.h"

#include <QPushButton>

namespace tavix::reg {

FrmRegFac::FrmRegFac()
    : RegForm(QStringLiteral("frmRegFac"), QStringLiteral("Выбор факультета"), ui::twipsRect(45, 90, 11535, 5340),
              QStringLiteral("Укажите факультет"))
{
    // Must be set before load(), since addEntry() places each entry as it arrives. A list row is
    // then no index into m_fac, so the choice is looked up by its text.
    List1->setSortedAsText(true);
    connect(cmdNext, &QPushButton::clicked, this, &FrmRegFac::onCmdNextClicked);
    connect(List1, &RegList::enterPressed, this, &FrmRegFac::onCmdNextClicked);
    connect(cmdBack, &QPushButton::clicked, this, &FrmRegFac::onCmdBackClicked);
}

void FrmRegFac::load()
{
    setWindowTitle(QStringLiteral("Укажите свой факультет"));
    ConnectionPtr c = openConnection();
    if (!c)
        return;
    QString error;
    m_fac = Recordset::open(c, sql::faculties(), &error);
    if (!m_fac) {
        reportReadError(QStringLiteral("список факультетов"), error);
        return;
    }
    List1->clear();
    // A list cut short by the store is said, never shown as the whole list.
    QString why;
    if (!walkRows(*m_fac, QStringLiteral("Facult"), &why, [&] {
            List1->addEntry(m_fac->field(QStringLiteral("NamFacult")).toText());
            return true;
        }))
        reportReadError(QStringLiteral("список факультетов"), why);
    List1->selectFirst();
}

void FrmRegFac::onCmdNextClicked()
{
    if (!m_fac || !List1->hasEntries())
        return;
    QString why;
    if (!chooseFaculty(*m_fac, List1->selectedText(), app().session, &why) && !why.isEmpty()) {
        reportReadError(QStringLiteral("список факультетов"), why);
        return;
    }
    moveTo([] { flow::openDirections(app().session.NumFacult); });
}

void FrmRegFac::onCmdBackClicked() { moveTo(&flow::backToTitle); }

} // namespace tavix::reg

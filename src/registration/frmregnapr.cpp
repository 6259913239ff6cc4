/*
 * Lists the study directions of one faculty as number and name, and puts the number of the chosen
 * one into the session. The faculty is fixed when the window is made and selects the rows in
 * load(), which keeps its recordset open for the later lookup. Going on passes faculty and
 * direction from the session to the student list; going back opens the faculty list again.
 */
#include "registration/frmregnapr.h"

#include "nav/flow.h"
#include "app/session.h"
#include "registration/registration.h"
#include "store/statements.h"
#include "store/walk.h"

#include <QPushButton>

namespace tavix::reg {

FrmRegNapr::FrmRegNapr(Value numFacult)
    : RegForm(QStringLiteral("frmRegNapr"), QStringLiteral("Выбор направления подготовки"),
              ui::twipsRect(45, 90, 11535, 5340), QStringLiteral("Укажите направление подготовки")),
      m_numFacult(std::move(numFacult))
{
    // Order is by text and the number comes first in an entry, so 10 stands before 9.
    List1->setSortedAsText(true);
    connect(cmdNext, &QPushButton::clicked, this, &FrmRegNapr::onCmdNextClicked);
    connect(List1, &RegList::enterPressed, this, &FrmRegNapr::onCmdNextClicked);
    connect(cmdBack, &QPushButton::clicked, this, &FrmRegNapr::onCmdBackClicked);
}

void FrmRegNapr::load()
{
    setWindowTitle(QStringLiteral("Укажите направление подготовки"));
    ConnectionPtr c = openConnection();
    if (!c)
        return;
    QString error;
    m_naprav = Recordset::open(c, sql::directions(m_numFacult), &error);
    if (!m_naprav) {
        reportReadError(QStringLiteral("список направлений подготовки"), error);
        return;
    }
    List1->clear();
    // A list cut short by the store is said, never shown as the whole list.
    QString why;
    if (!walkRows(*m_naprav, QStringLiteral("Naprav"), &why, [&] {
            // chooseDirection() rebuilds this text from each row to find the choice, so the two
            // formats must change together.
            List1->addEntry(directionEntry(m_naprav->field(QStringLiteral("NumNaprav")),
                                           m_naprav->field(QStringLiteral("NamNaprav"))));
            return true;
        }))
        reportReadError(QStringLiteral("список направлений подготовки"), why);
    List1->selectFirst();
}

void FrmRegNapr::onCmdNextClicked()
{
    if (!m_naprav || !List1->hasEntries())
        return;
    QString why;
    if (!chooseDirection(*m_naprav, List1->selectedText(), app().session, &why) && !why.isEmpty()) {
        reportReadError(QStringLiteral("список направлений подготовки"), why);
        return;
    }
    moveTo([] { flow::openStudents(app().session.NumFacult, app().session.NumNaprav); });
}

void FrmRegNapr::onCmdBackClicked() { moveTo(&flow::openFaculties); }

} // namespace tavix::reg

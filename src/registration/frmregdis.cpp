/*
 * Shows the disciplines of one curriculum beside the labels of four psychological tests and the
 * portrait, and opens whichever the user picks. The constructor builds and connects the controls;
 * load then opens three recordsets and fills the list from the first. The other two stay open as
 * members because the Next handler passes them to chooseDiscipline. Moving on to sections or back
 * to students goes through moveTo, a test closes the window once its runner has opened, and the
 * portrait leaves it in place.
 */
#include "registration/frmregdis.h"

#include "nav/flow.h"
#include "app/session.h"
#include "registration/registration.h"
#include "store/statements.h"
#include "store/walk.h"
#include "ui/clicklabel.h"
#include "ui/keyboard.h"
#include "ui/messagebox.h"
#include "ui/services.h"

#include <QPushButton>

namespace tavix::reg {

namespace {
QFont headingFont()
{
    QFont f = regFont(12);
    f.setBold(true);
    f.setItalic(true);
    return f;
}

QString colour(const QColor& c)
{
    return QStringLiteral("color: rgb(%1, %2, %3); background: transparent;").arg(c.red()).arg(c.green()).arg(c.blue());
}
} // namespace

FrmRegDis::FrmRegDis(Value numFacult, Value numNaprav)
    : RegForm(QStringLiteral("frmRegDis"), QStringLiteral("Выбирите дисциплину или психологический тест"),
              ui::twipsRect(45, 480, 11535, 4020), QStringLiteral("Укажите дисциплину")),
      m_numFacult(std::move(numFacult)), m_numNaprav(std::move(numNaprav))
{
    const QColor yellow(255, 255, 192), cyan(192, 255, 255), pink(255, 192, 255);
    // Label1 and Label2 are plain headings, so their pointers are dropped; the other five are kept
    // in members for the connections below. The object name is set from the same name as the
    // member.
    auto label = [this](const char* name, const QString& text, const QRect& place, const QColor& c) {
        auto* l = new ui::ClickLabel(text, face());
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(place);
        l->setFont(headingFont());
        l->setStyleSheet(colour(c));
        return l;
    };
    label("Label1", QStringLiteral("Дисциплины:"), ui::twipsRect(120, 120, 3000, 330), yellow);
    label("Label2", QStringLiteral("Психологические тесты:"), ui::twipsRect(120, 4590, 4000, 330), yellow);
    lblKei = label("lblKei", QStringLiteral("Тест Кейрси"), ui::twipsRect(360, 5000, 2100, 330), cyan);
    lblMeh = label("lblMeh", QStringLiteral("Тест Мехрабина"), ui::twipsRect(2640, 5000, 2400, 330), cyan);
    lblAiz = label("lblAiz", QStringLiteral("Тест Айзенка"), ui::twipsRect(5220, 5000, 2100, 330), cyan);
    lblSpi = label("lblSpi", QStringLiteral("Тест Спилбергера"), ui::twipsRect(7500, 5000, 2700, 330), cyan);
    lblPsyPp = label("lblPsyPp", QStringLiteral("Психологический портрет"), ui::twipsRect(360, 5520, 4200, 330), pink);
    for (ui::ClickLabel* l : {lblKei, lblMeh, lblAiz, lblSpi, lblPsyPp}) {
        l->setCursor(Qt::PointingHandCursor);
        l->setKeyboardClickable(true); // Tab reaches it, Space or Enter opens it
    }
    // The order follows the window from the list through the tests to the buttons. A new clickable
    // label has to be added here and in the loop above.
    ui::setTabOrder({List1, lblKei, lblMeh, lblAiz, lblSpi, lblPsyPp, cmdBack, cmdNext, cmdExit});

    connect(cmdNext, &QPushButton::clicked, this, &FrmRegDis::onCmdNextClicked);
    // Enter in the list runs the same handler as the Next button.
    connect(List1, &RegList::enterPressed, this, &FrmRegDis::onCmdNextClicked);
    connect(cmdBack, &QPushButton::clicked, this, &FrmRegDis::onCmdBackClicked);
    connect(lblKei, &ui::ClickLabel::clicked, this, &FrmRegDis::onLblKeiClicked);
    connect(lblMeh, &ui::ClickLabel::clicked, this, &FrmRegDis::onLblMehClicked);
    connect(lblAiz, &ui::ClickLabel::clicked, this, &FrmRegDis::onLblAizClicked);
    connect(lblSpi, &ui::ClickLabel::clicked, this, &FrmRegDis::onLblSpiClicked);
    connect(lblPsyPp, &ui::ClickLabel::clicked, this, &FrmRegDis::onLblPsyPpClicked);
}

void FrmRegDis::load()
{
    // Without a connection the recordsets stay unset, which is why onCmdNextClicked tests them
    // before use.
    ConnectionPtr c = openConnection();
    if (!c)
        return;
    m_curriculumSql = sql::curriculum(m_numFacult, m_numNaprav);
    QString error;
    m_curriculum = Recordset::open(c, m_curriculumSql, &error);
    m_disc = Recordset::open(c, sql::disciplines(), &error);
    m_staDis = Recordset::open(c, sql::disciplineResults(), &error);
    // All three are required before anything is listed, since a choice from the list needs m_disc
    // and m_staDis too.
    if (!m_curriculum || !m_disc || !m_staDis) {
        reportReadError(QStringLiteral("список дисциплин"), error);
        return;
    }
    List1->clear();
    // A list cut short by the store is said, never shown as the whole list.
    QString why;
    if (!walkRows(*m_curriculum, QStringLiteral("Curriculum"), &why, [&] {
            List1->addEntry(m_curriculum->field(QStringLiteral("NamDis")).toText());
            return true;
        }))
        reportReadError(QStringLiteral("список дисциплин"), why);
    // This runs after a broken read as well: the entries read so far stay in the list and can be
    // chosen.
    List1->selectFirst();
}

void FrmRegDis::onCmdNextClicked()
{
    if (!m_disc || !m_staDis || !List1->hasEntries())
        return;
    QString error;
    // chooseDiscipline gets the session itself, and the section list is opened with the session's
    // NumDis only when the result is Done. The other two results show a message and leave the
    // window open for another choice.
    switch (chooseDiscipline(*m_disc, *m_staDis, List1->selectedText(), app().session, &error)) {
    case Choice::Done: moveTo([] { flow::openSectionList(app().session.NumDis); }); break;
    case Choice::NoContent:
        ui::MessageBox::show(
            this, QStringLiteral("Материалы дисциплины «%1» ещё не подготовлены.").arg(List1->selectedText().trimmed()),
            QString(), ui::Icon::Information);
        break;
    case Choice::StoreError: reportSaveError(QStringLiteral("запись студента о дисциплине"), error); break;
    }
}

void FrmRegDis::onCmdBackClicked()
{
    // The same two numbers this window was built with are handed back to the student list. The
    // lambda captures `this`, so it must run while the form still exists.
    moveTo([this] { flow::openStudents(m_numFacult, m_numNaprav); });
}

void FrmRegDis::onLblKeiClicked() { startPsychTest(TestMode::Keirsey); }
void FrmRegDis::onLblMehClicked() { startPsychTest(TestMode::Mehrabian); }
void FrmRegDis::onLblAizClicked() { startPsychTest(TestMode::Eysenck); }
void FrmRegDis::onLblSpiClicked() { startPsychTest(TestMode::Spielberger); }

void FrmRegDis::startPsychTest(TestMode mode)
{
    // The runner is opened first and close depends on its result, so a false return leaves the
    // window and its list selection as they were.
    if (flow::openPsychTest(this, mode))
        close();
}

// The portrait opens over this window, which stays.
void FrmRegDis::onLblPsyPpClicked() { flow::openPortrait(); }

} // namespace tavix::reg

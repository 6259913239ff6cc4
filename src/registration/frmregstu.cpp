/*
 * Lets a student pick their entry in a list and confirm it with an access code. The window has two
 * stages: first only the list, then, after "Дальше" or Enter in the list, the hidden code box
 * appears and takes the focus. Enter in the box hands the selected entry and the code to logIn(),
 * which fills the session; only an accepted login opens the disciplines. The faculty and direction
 * given at construction select the students and are passed on when the window moves forward.
 */
#include "registration/frmregstu.h"

#include "nav/flow.h"
#include "app/session.h"
#include "registration/registration.h"
#include "store/statements.h"
#include "store/walk.h"
#include "ui/keyboard.h"
#include "ui/messagebox.h"
#include "ui/services.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tavix::reg {

FrmRegStu::FrmRegStu(Value numFacult, Value numNaprav)
    : RegForm(QStringLiteral("frmRegStu"), QStringLiteral("Найдите себя"), ui::twipsRect(45, 90, 11535, 5340),
              QStringLiteral("Найдите себя")),
      m_numFacult(std::move(numFacult)), m_numNaprav(std::move(numNaprav))
{
    List1->setSortedAsText(true);

    lblParole = new QLabel(QStringLiteral("Код доступа:"), face());
    lblParole->setObjectName(QStringLiteral("lblParole"));
    lblParole->setGeometry(ui::twipsRect(120, 6000, 1860, 390)); // clear of the code box, as high as its font
    lblParole->setFont(regFont());
    lblParole->setStyleSheet(QStringLiteral("color: rgb(128, 255, 128); background: transparent;"));

    txtParole = new QLineEdit(face());
    txtParole->setObjectName(QStringLiteral("txtParole"));
    txtParole->setAccessibleName(QStringLiteral("Код доступа"));
    txtParole->setAccessibleDescription(QStringLiteral("Номер зачётной книжки; Enter — вход"));
    // Left edge 2040 is 60 twips past the label's right edge, 120 + 1860 = 1980.
    txtParole->setGeometry(ui::twipsRect(2040, 5880, 2655, 570));
    txtParole->setEchoMode(QLineEdit::Password);
    txtParole->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // '*'
    txtParole->setMaxLength(25);
    QFont big = regFont(36);
    big.setBold(true);
    big.setItalic(true);
    txtParole->setFont(big);
    lblParole->hide();
    txtParole->hide();
    // Disabled as well as hidden until onCmdNextClicked() starts the code stage.
    txtParole->setEnabled(false);

    ui::setTabOrder({List1, txtParole, cmdBack, cmdNext, cmdExit});

    connect(cmdNext, &QPushButton::clicked, this, &FrmRegStu::onCmdNextClicked);
    connect(List1, &RegList::enterPressed, this, &FrmRegStu::onCmdNextClicked);
    connect(cmdBack, &QPushButton::clicked, this, &FrmRegStu::onCmdBackClicked);
    connect(txtParole, &QLineEdit::returnPressed, this, &FrmRegStu::onTxtParoleEnter);
}

void FrmRegStu::load()
{
    lblParole->hide();
    txtParole->hide();
    ConnectionPtr c = openConnection();
    if (!c)
        return;
    QString error;
    m_students = Recordset::open(c, sql::students(m_numFacult, m_numNaprav), &error);
    if (!m_students) {
        reportReadError(QStringLiteral("список студентов"), error);
        return;
    }
    List1->clear();
    // A list cut short by the store is said, never shown as the whole list.
    QString why;
    if (!walkRows(*m_students, QStringLiteral("Student"), &why, [&] {
            List1->addEntry(
                studentEntry(m_students->field(QStringLiteral("Grup")), m_students->field(QStringLiteral("Famil"))));
            return true;
        }))
        reportReadError(QStringLiteral("список студентов"), why);
    // onCmdNextClicked() switches the button off, so filling the list has to switch it on again.
    cmdNext->setEnabled(true);
    List1->selectFirst();
}

// Into code entry: the list stays usable, the code is tested against the entry selected then.
void FrmRegStu::onCmdNextClicked()
{
    if (!m_students || !List1->hasEntries())
        return;
    setWindowTitle(QStringLiteral("Укажите код доступа  и нажмите Enter"));
    lblParole->show();
    txtParole->show();
    // Enter in the list leads here again even while "Дальше" is disabled; a half-typed code is
    // then dropped and typing starts afresh.
    txtParole->clear();
    txtParole->setEnabled(true);
    txtParole->setFocus();
    cmdNext->setEnabled(false);
}

void FrmRegStu::onTxtParoleEnter()
{
    QString why;
    // Without an open student recordset no code can be accepted.
    const Login login =
        m_students ? logIn(*m_students, List1->selectedText(), txtParole->text(), app().session, &why) : Login::Refused;
    if (login == Login::Accepted) {
        // moveTo() runs this step before it closes the window, so the members it reads still
        // exist.
        moveTo([this] { flow::openDisciplines(m_numFacult, m_numNaprav); });
        return;
    }
    if (login == Login::StoreError) {
        // The code stays in the box here, so Enter can repeat the attempt; a refusal further down
        // clears it.
        reportReadError(QStringLiteral("список студентов"), why);
        return;
    }
    ui::MessageBox::show(this, QStringLiteral("Неверный код доступа! Пробуем ещё раз."),
                         QStringLiteral("Забыли пароль?"), ui::Icon::Critical, ui::Buttons::Ok);
    txtParole->clear();
    txtParole->setFocus();
}

void FrmRegStu::onCmdBackClicked()
{
    moveTo([this] { flow::openDirections(m_numFacult); });
}

} // namespace tavix::reg

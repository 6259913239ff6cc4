#include "itemstats/frmdostup.h"

#include "app/session.h"
#include "nav/flow.h"
#include "itemstats/gate.h"
#include "ui/look.h"
#include "ui/services.h"

#include <QLabel>
#include <QLineEdit>

namespace tavix::itemstats {

FrmDostup::FrmDostup() : Form(QStringLiteral("frmDostup"))
{
    setWindowTitle(QStringLiteral("Регистрация"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint); // no close box
    auto* face = new QWidget(this);
    setCentralWidget(face);

    Label1 =
        new QLabel(QStringLiteral("Для работы со статистикой нужны права администратора. Укажите код доступа."), face);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(ui::twipsRect(240, 180, 5520, 660));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setFont(ui::arial(10, true));

    txtDostup = new QLineEdit(face);
    txtDostup->setObjectName(QStringLiteral("txtDostup"));
    txtDostup->setGeometry(ui::twipsRect(1800, 1020, 2400, 720));
    txtDostup->setAlignment(Qt::AlignCenter);
    txtDostup->setFont(ui::arial(24, true));
    txtDostup->setEchoMode(QLineEdit::Password);
    txtDostup->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // '*'
    connect(txtDostup, &QLineEdit::returnPressed, this, &FrmDostup::onTxtDostupEnter);

    tmrDostup = new ui::SecondTimer(QStringLiteral("tmrDostup"), this);
    connect(tmrDostup, &ui::SecondTimer::tick, this, &FrmDostup::onTmrDostupTick);
    if (gateBackoff().waiting())
        tmrDostup->start(); // a wait begun before the window was last closed goes on

    setDesignSize(6000, 2040);
}

// Enter: the right code replaces the gate with the statistics window; anything else leaves
// the window and its text as they are. During a back-off wait the code is kept and checked
// when the wait is over (the latest one entered, if more than one).
void FrmDostup::onTxtDostupEnter()
{
    if (gateBackoff().waiting()) {
        m_waitingCode = txtDostup->text();
        m_codeWaits = true;
        return;
    }
    checkCode(txtDostup->text());
}

void FrmDostup::onTmrDostupTick()
{
    gateBackoff().tick();
    if (gateBackoff().waiting())
        return;
    tmrDostup->stop();
    if (!m_codeWaits)
        return;
    m_codeWaits = false;
    const QString code = m_waitingCode;
    m_waitingCode.clear();
    checkCode(code);
}

void FrmDostup::checkCode(const QString& typed)
{
    QString reason;
    const GateVerdict verdict = checkGateCode(app().connection, app().adminCodeHash, typed, &reason);
    if (verdict == GateVerdict::Failed)
        reportStoreError(QString(), reason);
    else if (verdict == GateVerdict::Refused)
        qWarning("The server did not check the code: %s", qPrintable(reason));
    if (verdict != GateVerdict::Right) {
        gateBackoff().wrongCode();
        if (gateBackoff().waiting())
            tmrDostup->start();
        return;
    }
    gateBackoff().rightCode();
    tmrDostup->stop();
    close();
    flow::openStatisticsChoice();
}

} // namespace tavix::itemstats

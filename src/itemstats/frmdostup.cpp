#include "itemstats/frmdostup.h"

#include "app/session.h"
#include "app/flow.h"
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

    Label1 = new QLabel(QStringLiteral("Для работы со статистикой нужны права администратора. Укажите код доступа."), face);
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

    setDesignSize(6000, 2040);
}

// Enter: the right code replaces the gate with the statistics window; anything else leaves
// the window and its text as they are.
void FrmDostup::onTxtDostupEnter()
{
    if (!adminCodeAccepted(app().adminCodeHash, txtDostup->text()))
        return;
    close();
    flow::openItemCharts();
}

} // namespace tavix::itemstats

#include "section/frmukaz.h"

#include "ui/look.h"

#include <QTextEdit>

namespace tavix::section {

FrmUkaz::FrmUkaz() : Form(QStringLiteral("frmUkaz"))
{
    setWindowTitle(QStringLiteral("Подсказка"));
    // Shown while a button is held: taking the focus would release the button at once.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    txtUkaz = new QTextEdit(this);
    txtUkaz->setObjectName(QStringLiteral("txtUkaz"));
    txtUkaz->setReadOnly(true);
    txtUkaz->setFont(ui::arial(12, true));
    QPalette p = txtUkaz->palette();
    p.setColor(QPalette::Base, QColor(192, 255, 255));
    p.setColor(QPalette::Text, Qt::blue);
    txtUkaz->setPalette(p);
    setCentralWidget(txtUkaz);
    setDesignSize(6255, 1830);
}

void FrmUkaz::load()
{
    centreOnScreen();
    txtUkaz->clear();
}

} // namespace tavix::section

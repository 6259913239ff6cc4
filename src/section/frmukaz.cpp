#include "section/frmukaz.h"

#include <QTextEdit>

namespace tavix::section {

FrmUkaz::FrmUkaz() : Form(QStringLiteral("frmUkaz"))
{
    setWindowTitle(QStringLiteral("Подсказка"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    txtUkaz = new QTextEdit(this);
    txtUkaz->setObjectName(QStringLiteral("txtUkaz"));
    txtUkaz->setReadOnly(true);
    QFont f(QStringLiteral("Arial"), 12);
    f.setBold(true);
    txtUkaz->setFont(f);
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

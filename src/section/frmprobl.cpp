/*
 * Shows the problem topics handed to the constructor in a text box with a close button under it.
 * The constructor builds the widgets, and load puts the kept text into the box.
 */
#include "section/frmprobl.h"

#include "ui/keyboard.h"
#include "ui/look.h"
#include "ui/services.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace tavix::section {

FrmProbl::FrmProbl(QString problems) : Form(QStringLiteral("frmProbl")), m_problems(std::move(problems))
{
    setWindowTitle(QStringLiteral("Проблемы, выявленные тестированием"));
    // With CustomizeWindowHint the title bar has only what is asked for, here no close button, so
    // Command1 is the visible way out.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* face = new QWidget(this);
    face->setObjectName(QStringLiteral("frmProbl"));
    setCentralWidget(face);
    txtProbl = new QPlainTextEdit(face);
    txtProbl->setObjectName(QStringLiteral("txtProbl"));
    txtProbl->setGeometry(ui::twipsRect(0, 0, 11775, 6135));
    txtProbl->setFrameShape(QFrame::NoFrame);
    txtProbl->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtProbl->setFont(ui::arial(12, true, true));
    auto* close = new QPushButton(QStringLiteral("Закрыть"), face);
    close->setObjectName(QStringLiteral("Command1"));
    // The right edge, 9960 + 1815 = 11775, meets that of the text box, and the bottom, 6240 + 375
    // = 6615, is the design height.
    close->setGeometry(ui::twipsRect(9960, 6240, 1815, 375));
    close->setFont(ui::arial(12, true));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    ui::escapePresses(this, close);
    setDesignSize(11805, 6615);
}

// What the student types into the box is not kept: the next opening shows the problems again.
void FrmProbl::load() { txtProbl->setPlainText(m_problems); }

} // namespace tavix::section

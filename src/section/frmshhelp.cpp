/*
 * Builds a help window from a rich-text viewer and one exit button, and fills it when the form is
 * loaded. The constructor only creates and places the widgets; load() searches the current help
 * folders, keeps the resulting path for documentPath() and hands the same path to the viewer.
 */
#include "section/frmshhelp.h"

#include "section/helpdocument.h"

#include "rtf/rtfviewer.h"
#include "ui/keyboard.h"
#include "ui/look.h"
#include "ui/palette.h"
#include "ui/services.h"

#include <QPushButton>

namespace tavix::section {

FrmShHelp::FrmShHelp() : Form(QStringLiteral("frmShHelp"))
{
    setWindowTitle(QStringLiteral("Немного пояснений"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setCloseBox(true); // closed from its title bar as by its button
    auto* face = new QWidget(this);
    face->setObjectName(QStringLiteral("frmShHelp"));
    face->setAutoFillBackground(true);
    QPalette p = face->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Light));
    face->setPalette(p);
    setCentralWidget(face);
    RTB1 = new rtf::RtfViewer(face, scale());
    RTB1->setObjectName(QStringLiteral("RTB1"));
    ui::keepPaper(RTB1);
    RTB1->setGeometry(ui::twipsRect(45, 45, 10455, 4320));
    auto* cmdExit = new QPushButton(QStringLiteral("Выход"), face);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setGeometry(ui::twipsRect(9270, 4440, 1215, 375));
    cmdExit->setFont(ui::arial(11.25, true, true));
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    ui::escapePresses(this, cmdExit);
    setDesignSize(10515, 4890);
}

void FrmShHelp::load()
{
    // When no folder holds the document this is the bare file name, so a non-empty documentPath()
    // does not prove that a file was found.
    m_document = findHelpDocument(currentHelpFolders());
    RTB1->showFile(m_document);
}

} // namespace tavix::section

/*
 * Builds a small menu window with three buttons and passes control on to the chosen screen. The
 * constructor creates the controls and wires them once; load() then places the window and puts the
 * focus on the first button. Each of the two choices closes this window before flow opens the next
 * one, while the exit button just closes it.
 */
#include "lecturer/frmlecturer.h"

#include "nav/flow.h"
#include "ui/keyboard.h"
#include "ui/look.h"
#include "ui/services.h"

#include <QLabel>
#include <QPushButton>

namespace tavix::lecturer {

FrmLecturer::FrmLecturer() : Form(QStringLiteral("frmLecturer"))
{
    setWindowTitle(QStringLiteral("Статистика"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint); // no close box
    auto* face = new QWidget(this);
    setCentralWidget(face);
    lblChoice = new QLabel(QStringLiteral("Выберите, что открыть."), face);
    lblChoice->setObjectName(QStringLiteral("lblChoice"));
    lblChoice->setGeometry(ui::twipsRect(240, 180, 5520, 360));
    lblChoice->setAlignment(Qt::AlignCenter);
    lblChoice->setFont(ui::arial(10, true));
    // Gives the buttons one left edge, size and font, so only the top differs. The tops 720, 1320
    // and 1920 are 600 apart, which leaves 120 twips between buttons 480 high.
    auto button = [face](const char* name, const QString& text, double top) {
        auto* b = new QPushButton(text, face);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(ui::twipsRect(840, top, 4320, 480));
        b->setFont(ui::arial(10));
        return b;
    };
    cmdJournal = button("cmdJournal", QStringLiteral("Журнал результатов"), 720);
    cmdItems = button("cmdItems", QStringLiteral("Статистика тестовых заданий"), 1320);
    cmdExit = button("cmdExit", QStringLiteral("Выход"), 1920);
    connect(cmdJournal, &QPushButton::clicked, this, &FrmLecturer::onCmdJournalClicked);
    connect(cmdItems, &QPushButton::clicked, this, &FrmLecturer::onCmdItemsClicked);
    connect(cmdExit, &QPushButton::clicked, this, &FrmLecturer::onCmdExitClicked);
    ui::setTabOrder({cmdJournal, cmdItems, cmdExit});
    ui::enterPresses({cmdJournal, cmdItems, cmdExit});
    // The window has no close box, so Escape is tied to the exit button as the keyboard's way out.
    ui::escapePresses(this, cmdExit);
    setDesignSize(6000, 2640);
}

void FrmLecturer::load()
{
    centreOnScreen();
    cmdJournal->setFocus();
}

void FrmLecturer::onCmdItemsClicked()
{
    close();
    flow::openItemCharts();
}

void FrmLecturer::onCmdJournalClicked()
{
    close();
    flow::openResultsJournal();
}

void FrmLecturer::onCmdExitClicked() { close(); }

} // namespace tavix::lecturer

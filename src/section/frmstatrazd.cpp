/*
 * Draws a ready list of text lines on a plain surface, above a button that closes the window. The
 * lines are fixed at construction and drawn in load(), so the window shows a snapshot and does not
 * follow later changes of the figures.
 */
#include "section/frmstatrazd.h"

#include "ui/keyboard.h"
#include "ui/look.h"
#include "ui/palette.h"
#include "ui/services.h"
#include "ui/surface.h"

#include <QPushButton>

namespace tavix::section {

FrmStatRazd::FrmStatRazd(QStringList lines) : Form(QStringLiteral("frmStatRazd")), m_lines(std::move(lines))
{
    setWindowTitle(QStringLiteral("Статистика раздела"));
    // No close-button hint is given, so the title bar has no close box and cmdExit is the way out.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_surface = new ui::Surface(this);
    m_surface->setObjectName(QStringLiteral("frmStatRazd"));
    m_surface->setBackColor(palette().color(QPalette::Window));
    m_surface->setDrawFont(ui::arial(11.25, true, true));
    m_surface->setForeColor(ui::fixedText(Qt::blue, palette().color(QPalette::Window)));
    setCentralWidget(m_surface);
    auto* cmdExit = new QPushButton(QStringLiteral("Выход"), m_surface);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setGeometry(ui::twipsRect(5280, 2640, 1335, 375));
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    ui::escapePresses(this, cmdExit);
    setFixedSize(ui::twips(6660), ui::twips(3120));
}

void FrmStatRazd::load()
{
    move(ui::twips(1000), ui::twips(1000));
    // Cleared first, so that a repeated load() does not add to what is already drawn.
    m_surface->clear();
    for (const QString& line : m_lines)
        m_surface->print(line);
}

} // namespace tavix::section

#include "section/frmstatrazd.h"

#include "base/numbers.h"
#include "ui/keyboard.h"
#include "ui/look.h"
#include "ui/palette.h"
#include "ui/services.h"
#include "ui/surface.h"

#include <QPushButton>

namespace tavix::section {

namespace {
// A number as the window writes it: SignedNumberText followed by one blank.
QString printed(const Value& v, bool single)
{
    const auto n = v.toNumber();
    if (v.isNull() || !n)
        return QStringLiteral(" ");
    return (single ? SignedNumberText(float(*n)) : SignedNumberText(*n)) + QLatin1Char(' ');
}
} // namespace

QStringList statisticsLines(const SessionContext& s)
{
    return {QString(),
            QStringLiteral("  Количество попыток прохождения теста - ") + printed(s.NumPpRazd, false),
            QString(),
            QStringLiteral("  Последний результат тестирования - ") + printed(s.Res, true) + QStringLiteral(" %"),
            QString(),
            QStringLiteral("  Количество выполненных упражнений - ") + printed(s.KolUpRazd, false),
            QString(),
            QStringLiteral("  Затрачено времени на раздел, мин - ") + printed(s.TiminRazd, false)};
}

FrmStatRazd::FrmStatRazd() : Form(QStringLiteral("frmStatRazd"))
{
    setWindowTitle(QStringLiteral("Статистика раздела"));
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
    m_surface->clear();
    for (const QString& line : statisticsLines(app().session))
        m_surface->print(line);
}

} // namespace tavix::section

/*
 * Runs the title window: it starts up the store when loaded, draws a centred title with a shadow,
 * and offers a menu that leads into the flow functions. The form makes itself the owner of the
 * other windows and watches the list of open ones, so that its menu works only while it stands
 * alone. load() reports start-up troubles before it maximises the window, and each resize draws
 * the title anew.
 */
#include "shell/frmtitm.h"

#include "nav/flow.h"
#include "app/session.h"
#include "app/startup.h"
#include "store/pgengine.h"
#include "ui/look.h"
#include "ui/messagebox.h"
#include "ui/screen.h"
#include "ui/surface.h"

#include <QAction>
#include <QMenuBar>

namespace tavix {

namespace {
const QColor kBack(0, 0, 128);
const QColor kTitle(255, 255, 0);
const QColor kShadow(128, 128, 128);
const QColor kYear(0, 255, 0);
constexpr double kShadowShift = 40; // twips, down and right
} // namespace

FrmTitM::FrmTitM() : Form(QStringLiteral("frmTitM"))
{
    setWindowTitle(QStringLiteral("Tavix"));
    setWindowFlag(Qt::FramelessWindowHint);
    ui::Forms::setOwner(this); // every other window stays in front of this one
    m_surface = new ui::Surface(this);
    m_surface->setObjectName(QStringLiteral("frmTitM"));
    m_surface->setBackColor(kBack);
    setCentralWidget(m_surface);

    auto addItem = [this](const char* name, const QString& caption) {
        QAction* a = menuBar()->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    mnuFile = addItem("mnuFile", QStringLiteral("Регистрация"));
    mnuAnk = addItem("mnuAnk", QStringLiteral("Анкетирование"));
    mnuHelp = addItem("mnuHelp", QStringLiteral("Помощь"));
    mnuStat = addItem("mnuStat", QStringLiteral("Статистика"));
    mnuExit = addItem("mnuExit", QStringLiteral("Выход"));
    connect(mnuFile, &QAction::triggered, this, &FrmTitM::onMnuFileTriggered);
    // A free function has no receiver, so `this` is given as the context: the connection ends with
    // the form.
    connect(mnuAnk, &QAction::triggered, this, &flow::openSurvey);
    connect(mnuHelp, &QAction::triggered, this, &flow::openHelp);
    connect(mnuStat, &QAction::triggered, this, &flow::openItemStatistics);
    connect(mnuExit, &QAction::triggered, this, &FrmTitM::onMnuExitTriggered);
    ui::Forms::setListObserver([this] { enableMenu(); });
}

// The observer holds a bare `this`. Without this reset, a change of the window list after the form
// is gone would call into a destroyed object.
FrmTitM::~FrmTitM() { ui::Forms::setListObserver({}); }

void FrmTitM::enableMenu()
{
    const QList<ui::Form*> open = ui::Forms::open();
    // A count of one is not enough, as the one open window may be another; then, as with two open,
    // the items are disabled.
    const bool alone = open.size() == 1 && open.first() == this;
    for (QAction* a : {mnuFile, mnuAnk, mnuHelp, mnuStat, mnuExit})
        a->setEnabled(alone);
}

QStringList FrmTitM::titleLines()
{
    return {QStringLiteral("Обучающая и тестирующая"), QStringLiteral("система по математическим"),
            QStringLiteral("дисциплинам «Tavix»")};
}

QString FrmTitM::titleYear() { return QStringLiteral("2008"); }

void FrmTitM::load()
{
    // The result is reported, not returned: after a failed start the function still goes on to
    // show the window.
    const StartupResult r = runStartup(app());
    // The engine's reason, and a password change left unfinished beside the settings, go into the
    // box's details and the log.
    if (!r.ok)
        reportStoreError(startupFailureMessage(app().connection), startupFailureDetail(r.detail, app().configFile),
                         ui::MessageBox::programTitle());
    // A server off the loopback interface reached without TLS is said at once (the log has it too).
    const ConnectionPtr store = DataStore::slot();
    // `store` is tested before it is dereferenced. After a failed start the note stays empty, so
    // neither of the two boxes below appears.
    const QString plainText = r.ok && store ? postgresPlainTextNote(*store) : QString();
    // At most one of these boxes is shown. For a read-only store the note about the unencrypted
    // connection becomes a further line of the details; otherwise it gets a box of its own.
    if (r.ok && r.readOnly)
        reportStoreError(readOnlyStoreMessage(app().connection.path),
                         plainText.isEmpty() ? r.detail : r.detail + QLatin1Char('\n') + plainText);
    else if (!plainText.isEmpty())
        reportStoreError(QStringLiteral("Соединение с сервером базы данных не зашифровано!"), plainText);
    ui::showMaximised(this);
}

void FrmTitM::resizeEvent(QResizeEvent* event)
{
    Form::resizeEvent(event);
    // The title is placed from the surface's current size, so a new size needs a new drawing.
    drawTitle();
}

void FrmTitM::drawTitle()
{
    ui::Surface* s = m_surface;
    s->clear();
    const QFont big = ui::arial(48, true);
    const QFont year = ui::arial(36, true);
    // textHeight() is measured in the font set at that moment, so each font is set before its
    // height is read.
    s->setDrawFont(big);
    const double lineH = s->textHeight();
    s->setDrawFont(year);
    const double yearH = s->textHeight();
    const QStringList lines = titleLines();
    // Centres the three lines and the year as one block. With a height of 9000, lines of 1100 and
    // a year of 900, y starts at (9000 - 4200) / 2 = 2400. A surface lower than the block gives a
    // negative start.
    double y = (s->heightTwips() - (lines.size() * lineH + yearH)) / 2;
    // Measuring left the year's font set; the big one must be back before textWidth() centres the
    // lines.
    s->setDrawFont(big);
    for (const QString& line : lines) {
        const double x = (s->widthTwips() - s->textWidth(line)) / 2;
        // The shadow goes first, so that the title's colour lies over it where they overlap.
        s->setForeColor(kShadow);
        s->printAt(x + kShadowShift, y + kShadowShift, line);
        s->setForeColor(kTitle);
        s->printAt(x, y, line);
        y += lineH;
    }
    // Set before the year's width is measured. By now y is just below the last line, 2400 + 3 *
    // 1100 = 5700 in the example above.
    s->setDrawFont(year);
    s->setForeColor(kYear);
    s->printAt((s->widthTwips() - s->textWidth(titleYear())) / 2, y, titleYear());
}

void FrmTitM::onMnuFileTriggered()
{
    flow::startRegistration();
    DataStore::clearSlot();
}

void FrmTitM::onMnuExitTriggered() { ui::Forms::endProgram(); }

} // namespace tavix

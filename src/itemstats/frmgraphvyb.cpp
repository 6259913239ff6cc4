/*
 * Shows the task bank's statistics as summary lines, a legend and a histogram, and starts the long
 * calculation runs over it. load() opens a connection held by the window, fills the discipline
 * list and calls runOverview(), which reads the tasks into m_overview and passes on to
 * showHistogram(). The selector labels call showHistogram() directly, so they redraw from
 * m_overview without touching the store, while a change in either list or an item analysis goes
 * back through runOverview(). A null m_connection means the store could not be opened or entered,
 * and the methods that use it check for that first.
 */
#include "itemstats/frmgraphvyb.h"

#include "nav/flow.h"
#include "itemstats/gate.h"
#include "itemstats/infomeasures.h"
#include "store/statements.h"
#include "store/walk.h"
#include "ui/clicklabel.h"
#include "ui/keyboard.h"
#include "ui/look.h"
#include "ui/messagebox.h"
#include "ui/services.h"
#include "ui/surface.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>
#include <map>

namespace tavix::itemstats {

namespace {
// Background of the selector label whose histogram is on show; the other three labels get
// kUnselected.
const QColor kSelected(0, 255, 0);
const QColor kUnselected(255, 255, 0);
const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);

// Twips per pixel of the screen.
double twipsPerPixel() { return 1440.0 / std::max(1, ui::twips(1440)); }

// The parent widget owns the label, so no member keeps a pointer to it. The result is used only
// for the horizontal axis, whose numbers are centred after the call.
QLabel* axisLabel(QWidget* parent, const char* name, const QString& text, double left, double top)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(ui::twipsRect(left, top, 440, 255));
    return l;
}
} // namespace

FrmGraphVyb::FrmGraphVyb() : Form(QStringLiteral("frmGraphVyb"))
{
    setWindowTitle(QStringLiteral("Статистика тестовых заданий"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint); // no close box
    m_surface = new ui::Surface(this);
    m_surface->setObjectName(QStringLiteral("frmGraphVyb"));
    m_surface->setBackColor(Qt::white);
    m_surface->setDrawFont(ui::arial(8));
    m_surface->setForeColor(kBlack);
    setCentralWidget(m_surface);

    // The four selectors share one row: at a width of 2160 and with left edges 2280 apart (120,
    // 2400, 4680, 6960), a gap of 120 twips stays between neighbours.
    auto selector = [this](const char* name, const QString& caption, double left, bool centred) {
        auto* l = new ui::ClickLabel(caption, m_surface);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(ui::twipsRect(left, 5280, 2160, 375));
        l->setFrameShape(QFrame::Box);
        l->setAutoFillBackground(true);
        l->setKeyboardClickable(true);
        if (centred)
            l->setAlignment(Qt::AlignCenter);
        else
            l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return l;
    };
    lblKr = selector("lblKr", QStringLiteral("Решаемость ТЗ"), 120, true);
    lblO1 = selector("lblO1", QStringLiteral("Ошибки 1-го рода"), 2400, false);
    lblO2 = selector("lblO2", QStringLiteral("Ошибки 2-го рода"), 4680, false);
    lblKds = selector("lblKds", QStringLiteral("Дискрим-сть ТЗ"), 6960, false);
    // showHistogram() compares a label's position in this array with the numeric value of
    // Statistic, so the order here must follow that enum.
    m_selector = {lblKr, lblO1, lblO2, lblKds};

    auto button = [this](const char* name, const QString& caption, double left, double width) {
        auto* b = new QPushButton(caption, m_surface);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(ui::twipsRect(left, 5760, width, 420));
        return b;
    };
    cmdStaTZ = button("cmdStaTZ", QStringLiteral("Учесть статистику тестовых заданий"), 135, 3855);
    Command1 = button("Command1", QStringLiteral("ЦДО"), 5040, 1815);
    cmdExit = button("cmdExit", QStringLiteral("Выход"), 7080, 1815);
    // The Rasch calibration opens in a window of its own.
    cmdRasch = button("cmdRasch", QStringLiteral("Раш"), 4065, 900);
    cmdRasch->setToolTip(QStringLiteral("Калибровка по модели Раша: карта Райта и характеристические кривые заданий"));

    PrBar1 = new QProgressBar(m_surface);
    PrBar1->setObjectName(QStringLiteral("PrBar1"));
    PrBar1->setGeometry(ui::twipsRect(90, 6255, 8895, 375));
    PrBar1->setTextVisible(false);
    PrBar1->hide();

    // The class limits under the horizontal axis and the shares beside the vertical one.
    const char* const xNames[] = {"lbl0", "lbl02", "lbl04", "lbl06", "lbl08", "lbl1"};
    const char* const xTexts[] = {"0", "0,2", "0,4", "0,6", "0,8", "1"};
    // Each label stands 840 twips right of the one before: "0,4" at i = 2 starts at 2280 + 1680 =
    // 3960.
    for (int i = 0; i < 6; ++i)
        axisLabel(m_surface, xNames[i], QString::fromUtf8(xTexts[i]), 2280 + 840 * i, 4920)
            ->setAlignment(Qt::AlignCenter);
    const char* const yNames[] = {"lbly2", "lbly4", "lbly6", "lbly8", "lbly1"};
    const char* const yTexts[] = {"0,2", "0,4", "0,6", "0,8", "1"};
    const double yTops[] = {3840, 3000, 2280, 1440, 600};
    for (int i = 0; i < 5; ++i)
        axisLabel(m_surface, yNames[i], QString::fromUtf8(yTexts[i]), i == 4 ? 2160 : 2040, yTops[i]);

    // The choice of tasks and the legend, in the free space left of the vertical axis and right of it.
    auto caption = [this](const char* name, const QString& text, double top) {
        auto* l = new QLabel(text, m_surface);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(ui::twipsRect(120, top, 1800, 255));
        return l;
    };
    auto list = [this](const char* name, double top) {
        auto* c = new QComboBox(m_surface);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(ui::twipsRect(120, top, 1800, 330));
        c->setFont(ui::arial(8));
        return c;
    };
    caption("lblDis", QStringLiteral("Дисциплина"), 2520);
    cboDis = list("cboDis", 2790);
    caption("lblRazd", QStringLiteral("Раздел"), 3240);
    cboRazd = list("cboRazd", 3510);
    // Item 0 stands for no restriction and carries no number; filter() and onCboDisChanged() rely
    // on it staying first in both lists.
    cboDis->addItem(QStringLiteral("все"));
    cboRazd->addItem(QStringLiteral("все"));
    cboRazd->setEnabled(false);
    lblLegend = new QLabel(m_surface);
    lblLegend->setObjectName(QStringLiteral("lblLegend"));
    lblLegend->setGeometry(ui::twipsRect(7200, 2280, 1860, 2520));
    lblLegend->setFont(ui::arial(8));
    lblLegend->setWordWrap(true);
    lblLegend->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Connected only after the "все" items are in: the first item added to an empty combo box
    // changes its current index from -1 to 0, which would otherwise run an overview from the
    // constructor.
    connect(cboDis, &QComboBox::currentIndexChanged, this, &FrmGraphVyb::onCboDisChanged);
    connect(cboRazd, &QComboBox::currentIndexChanged, this, &FrmGraphVyb::onCboRazdChanged);
    connect(lblKr, &ui::ClickLabel::clicked, this, &FrmGraphVyb::onLblKrClicked);
    connect(lblO1, &ui::ClickLabel::clicked, this, &FrmGraphVyb::onLblO1Clicked);
    connect(lblO2, &ui::ClickLabel::clicked, this, &FrmGraphVyb::onLblO2Clicked);
    connect(lblKds, &ui::ClickLabel::clicked, this, &FrmGraphVyb::onLblKdsClicked);
    connect(cmdStaTZ, &QPushButton::clicked, this, &FrmGraphVyb::onCmdStaTZClicked);
    connect(Command1, &QPushButton::clicked, this, &FrmGraphVyb::onCommand1Clicked);
    connect(cmdExit, &QPushButton::clicked, this, &FrmGraphVyb::onCmdExitClicked);
    ui::escapePresses(this, cmdExit);
    connect(cmdRasch, &QPushButton::clicked, this, &FrmGraphVyb::onCmdRaschClicked);

    setDesignSize(9180, 6870);
}

void FrmGraphVyb::load()
{
    centreOnScreen();
    for (size_t i = 0; i < m_selector.size(); ++i)
        ui::paintBackground(m_selector[i], i == 0 ? kSelected : kUnselected);
    // A connection of the window's own: the shared slot may be empty by now.
    m_connection = openConnection();
    // On a guarded server store the connection reads every student's answers and writes the
    // item statistics only with the right code's token.
    if (QString why; m_connection && !enterLecture(m_connection, &why)) {
        reportStoreError(QString(), why);
        // From here on the window works without a store: fillDisciplines() returns at once,
        // runOverview() shows an empty overview, and cmdStaTZ and Command1 do nothing.
        m_connection.reset();
        DataStore::clearSlot();
    }
    fillDisciplines();
    runOverview();
}

void FrmGraphVyb::fillDisciplines()
{
    if (!m_connection)
        return;
    QString error;
    std::map<qint64, QString> disciplines;
    if (!readDisciplines(m_connection, &disciplines, &error)) {
        // The overview of all tasks still stands; only the choice is missing.
        reportStoreError(ui::storeReadFailure(QStringLiteral("список дисциплин")), error);
        return;
    }
    // The map has put the disciplines in order of their numbers. Each item carries its number as
    // data, which filter() and onCboDisChanged() read back.
    const QSignalBlocker block(cboDis);
    for (const auto& [n, name] : disciplines)
        cboDis->addItem(name, QVariant::fromValue(n));
}

// Turns the two lists into the restriction for ReadOverview(). A section counts only together with
// a discipline: with cboDis at index 0, both fields keep their defaults whatever cboRazd holds.
TaskFilter FrmGraphVyb::filter() const
{
    TaskFilter f;
    if (cboDis->currentIndex() > 0)
        f.NumDis = cboDis->currentData().toLongLong();
    if (f.NumDis && cboRazd->currentIndex() > 0)
        f.NumRazd = cboRazd->currentData().toLongLong();
    return f;
}

// Rebuilds the section list for the new discipline, then runs the overview once. The inner block
// ends the signal blocking before that run; without the blocking, resetting cboRazd could start a
// further overview through onCboRazdChanged().
void FrmGraphVyb::onCboDisChanged(int index)
{
    {
        const QSignalBlocker block(cboRazd);
        // Removes from position 1 until one item is left, so "все" survives each change of
        // discipline.
        while (cboRazd->count() > 1)
            cboRazd->removeItem(1);
        cboRazd->setCurrentIndex(0);
        cboRazd->setEnabled(index > 0);
        if (index > 0 && m_connection) {
            QString error;
            auto rs = Recordset::open(m_connection, sql::sections(Value(cboDis->itemData(index).toLongLong())), &error);
            // Sections are gathered here first and reach the list only after the whole walk
            // succeeded. If the read fails, the list offers just "все" and the overview still runs
            // for the discipline.
            std::map<qint64, QString> sections;
            if (!rs || !walkRows(*rs, QStringLiteral("Razd"), &error, [&] {
                    // A row without a section number is skipped, and if a number comes twice, the
                    // later name replaces the earlier one.
                    if (const auto n = rs->field(QStringLiteral("NumRazd")).toNumber())
                        sections[qint64(std::llround(*n))] = rs->field(QStringLiteral("NamRazd")).toText().trimmed();
                    return true;
                }))
                reportStoreError(ui::storeReadFailure(QStringLiteral("список разделов")), error);
            else
                for (const auto& [n, name] : sections)
                    cboRazd->addItem(QStringLiteral("%1. %2").arg(n).arg(name), QVariant::fromValue(n));
        }
    }
    runOverview();
}

void FrmGraphVyb::onCboRazdChanged(int) { runOverview(); }

void FrmGraphVyb::runOverview()
{
    // Emptied before reading, so that without a connection the window does not go on showing the
    // figures of the previous choice.
    m_overview = Overview();
    if (m_connection) {
        QString error;
        // The new cursor is opened before the assignment releases the previous one, so both exist
        // for a moment on the same connection.
        m_tasks = Recordset::open(m_connection, sql::allTasks(), &error);
        // A bank that cannot be read is said as a store failure, never drawn as zeros.
        if (!m_tasks || !ReadOverview(*m_tasks, &m_overview, &error, filter())) {
            // Drops whatever ReadOverview() had counted before it failed; a partial count would
            // look like a real result.
            m_overview = Overview();
            reportStoreError(ui::storeReadFailure(QStringLiteral("статистику тестовых заданий")), error);
        }
    }
    showHistogram(Statistic::Kr);
}

void FrmGraphVyb::showHistogram(Statistic s)
{
    m_shown = s;
    for (size_t i = 0; i < m_selector.size(); ++i)
        ui::paintBackground(m_selector[i], i == size_t(s) ? kSelected : kUnselected);
    // Clearing comes before both drawing steps, since printSummary() and drawChart() only add to
    // the same surface.
    m_surface->clear();
    lblLegend->setText(legendText(s));
    printSummary(s);
    drawChart(s);
}

// Prints the summary at the surface's current position, line by line. Widths from the font metrics
// are in pixels and are converted to twips: if 1440 twips make 96 pixels, twipsPerPixel() gives
// 15, and an average character 6 pixels wide makes a column of 90 twips.
void FrmGraphVyb::printSummary(Statistic s)
{
    // A column is as wide as an average character of the window's font.
    const double column = QFontMetricsF(m_surface->drawFont(), m_surface).averageCharWidth() * twipsPerPixel();
    for (const SummaryLine& line : summaryLines(m_overview, s)) {
        const double y = m_surface->currentY();
        // Column 0 marks a line made of one text only. The other lines have a second text,
        // atColumn, placed at the same height, and their first text may be empty.
        if (line.column == 0) {
            m_surface->print(line.text);
            continue;
        }
        if (!line.text.isEmpty())
            m_surface->printAt(0, y, line.text);
        const double x =
            summaryColumnLeft(line.column, column, y, m_surface->textWidth(line.atColumn), m_surface->textHeight());
        m_surface->printAt(x, y, line.atColumn);
        // After placing text by coordinates, the position is set by hand to the left edge one text
        // height down, where the next pass reads it as y.
        m_surface->setCurrentX(0);
        m_surface->setCurrentY(y + m_surface->textHeight());
    }
}

void FrmGraphVyb::drawChart(Statistic s)
{
    BarShare = barShares(m_overview, s);
    // The second argument tells chartItems() whether any task was counted, which the shares alone
    // would not show when they are all zero.
    for (const ChartItem& item : chartItems(BarShare, m_overview.TaskCount > 0)) {
        const QColor& ink = item.ink == ChartItem::Ink::Blue ? kBlue : kBlack;
        // A line is given by its two end points, but fillRect() takes a corner and a size, hence
        // the differences: x1 = 100 and x2 = 300 give a width of 200.
        if (item.kind == ChartItem::Kind::Line)
            m_surface->line(item.x1, item.y1, item.x2, item.y2, ink);
        else
            m_surface->fillRect(item.x1, item.y1, item.x2 - item.x1, item.y2 - item.y1, ink);
    }
}

void FrmGraphVyb::onLblKrClicked() { showHistogram(Statistic::Kr); }
void FrmGraphVyb::onLblO1Clicked() { showHistogram(Statistic::O1); }
void FrmGraphVyb::onLblO2Clicked() { showHistogram(Statistic::O2); }
void FrmGraphVyb::onLblKdsClicked() { showHistogram(Statistic::Kd); }

// Makes the callback that a run reports to. A report of 0 must come first, because only that one
// sets the range and shows the bar; later reports ignore the maximum. The caller hides the bar
// when the run returns.
Progress FrmGraphVyb::barProgress()
{
    return [this](qint64 value, qint64 maximum) {
        if (value == 0) {
            PrBar1->setRange(0, int(maximum));
            PrBar1->setValue(0);
            PrBar1->show();
            // The run is called straight from a click handler, so the event loop is not there to
            // paint the bar; repaint() does it immediately.
            PrBar1->repaint();
            return;
        }
        PrBar1->setValue(int(value)); // repaints at once when the bar grows visibly
    };
}

void FrmGraphVyb::onCmdStaTZClicked()
{
    if (!m_connection)
        return;
    QString error;
    const bool ok = RunItemAnalysis(m_connection, barProgress(), nullptr, &error);
    // Hidden before the outcome is looked at, so the bar is gone on failure as well and does not
    // stand behind the error message.
    PrBar1->hide();
    if (!ok)
        reportStoreError(QStringLiteral("Статистика тестовых заданий не учтена!"), error,
                         QStringLiteral("Ошибка транзакции"));
    // Runs after a failure too, so the screen shows what the store now holds. The lists keep their
    // choice, but the histogram goes back to solvability.
    runOverview();
}

// The information measures change nothing on the screen. An empty bank has nothing to measure.
void FrmGraphVyb::onCommand1Clicked()
{
    if (!m_connection || m_overview.TaskCount == 0)
        return;
    QString error;
    const bool ok = RunInformationMeasures(m_connection, barProgress(), nullptr, &error);
    PrBar1->hide();
    if (!ok)
        reportStoreError(QStringLiteral("Информационные меры заданий не записаны!"), error,
                         QStringLiteral("Ошибка транзакции"));
}

void FrmGraphVyb::onCmdRaschClicked() { flow::openRaschCharts(); }

void FrmGraphVyb::onCmdExitClicked()
{
    // The cursor is released while m_connection is still held, before the window closes and the
    // title comes back.
    m_tasks.reset();
    close();
    flow::backToTitle();
}

} // namespace tavix::itemstats

/*
 * Calibrates one section with the Rasch model and shows the result as a summary line, a Wright map
 * and the curve of one task. Control runs down a chain: load() fills the disciplines,
 * onCboDisChanged() the sections, onCboRazdChanged() computes m_calibration, showCalibration()
 * fills the map and the task list, and onCboTaskChanged() draws the curve. Each step blocks the
 * signals of the list it fills and calls the next handler itself, so the chain runs once per
 * change. Tasks are identified throughout by their column in m_calibration.
 */
#include "itemstats/frmrasch.h"
#include "itemstats/overview.h"

#include "itemstats/raschcharts.h"
#include "store/recordset.h"
#include "store/statements.h"
#include "store/walk.h"
#include "ui/look.h"
#include "ui/services.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <map>

namespace tavix::itemstats {

namespace {

// Gives the reason shown in brackets after the number of a task left without an estimate. Any
// other status yields an empty string; showCalibration() asks only about tasks that are not
// Estimated.
QString statusWords(rasch::TaskStatus s)
{
    switch (s) {
    case rasch::TaskStatus::AllRight: return QStringLiteral("все ответы верны");
    case rasch::TaskStatus::AllWrong: return QStringLiteral("все ответы неверны");
    case rasch::TaskStatus::NoInformation:
        return QStringLiteral("ответы только в попытках «всё верно» или «всё неверно»");
    default: return {};
    }
}

QString number(double v, int decimals) { return QString::number(v, 'f', decimals).replace(u'-', u'−'); }

} // namespace

FrmRasch::FrmRasch() : Form(QStringLiteral("frmRasch"))
{
    setWindowTitle(QStringLiteral("Калибровка по модели Раша"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint); // no close box
    auto* client = new QWidget(this);
    setCentralWidget(client);
    auto label = [client](const char* name, const QString& text, double left, double top, double width) {
        auto* l = new QLabel(text, client);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(ui::twipsRect(left, top, width, 300));
        l->setFont(ui::arial(9));
        return l;
    };
    auto list = [client](const char* name, double left, double top, double width) {
        auto* c = new QComboBox(client);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(ui::twipsRect(left, top, width, 345));
        c->setFont(ui::arial(9));
        return c;
    };
    label("lblDis", QStringLiteral("Дисциплина"), 120, 120, 1200);
    cboDis = list("cboDis", 1350, 90, 4200);
    label("lblRazd", QStringLiteral("Раздел"), 5760, 120, 880);
    cboRazd = list("cboRazd", 6660, 90, 4740);
    lblSummary = label("lblSummary", QString(), 120, 540, 11280);
    // label() makes a box 300 twips high; the summary wraps, so it gets twice that.
    lblSummary->setGeometry(ui::twipsRect(120, 540, 11280, 600));
    lblSummary->setWordWrap(true);
    lblSummary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_map = new WrightMap(client);
    m_map->setObjectName(QStringLiteral("wrightMap"));
    m_map->setGeometry(ui::twipsRect(120, 1200, 5460, 5760));
    label("lblTask", QStringLiteral("Задание"), 5760, 1230, 880);
    cboTask = list("cboTask", 6660, 1200, 4740);
    m_curve = new CharacteristicCurve(client);
    m_curve->setObjectName(QStringLiteral("taskCurve"));
    m_curve->setGeometry(ui::twipsRect(5760, 1680, 5640, 5280));
    cmdExit = new QPushButton(QStringLiteral("Выход"), client);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setGeometry(ui::twipsRect(9600, 7080, 1800, 420));

    connect(cboDis, &QComboBox::currentIndexChanged, this, &FrmRasch::onCboDisChanged);
    connect(cboRazd, &QComboBox::currentIndexChanged, this, &FrmRasch::onCboRazdChanged);
    connect(cboTask, &QComboBox::currentIndexChanged, this, &FrmRasch::onCboTaskChanged);
    connect(m_map, &WrightMap::taskClicked, this, &FrmRasch::onMapTaskClicked);
    connect(cmdExit, &QPushButton::clicked, this, &FrmRasch::onCmdExitClicked);
    setDesignSize(11520, 7620);
}

void FrmRasch::load()
{
    centreOnScreen();
    m_connection = openConnection();
    if (!m_connection)
        return;
    QString error;
    std::map<qint64, QString> disciplines;
    if (!readDisciplines(m_connection, &disciplines, &error)) {
        reportStoreError(QString(), error);
        return;
    }
    // The first item added would change the current index to 0 and fire onCboDisChanged() while
    // the list is still being filled. With signals blocked, the handler runs just once, from the
    // explicit call below.
    const QSignalBlocker block(cboDis);
    for (const auto& [n, name] : disciplines)
        cboDis->addItem(name, QVariant::fromValue(n));
    cboDis->setCurrentIndex(-1);
    if (cboDis->count() > 0)
        cboDis->setCurrentIndex(0);
    // With no disciplines the index is -1, and the call then empties the section list, the
    // summary, the map and the curve.
    onCboDisChanged(cboDis->currentIndex());
}

void FrmRasch::onCboDisChanged(int index)
{
    // Stays in force to the end of the method, covering the clearing, the filling and the direct
    // call of onCboRazdChanged(). Otherwise the first section added would already start a
    // calibration of its own.
    const QSignalBlocker block(cboRazd);
    cboRazd->clear();
    if (index >= 0 && m_connection) {
        QString error;
        auto rs = Recordset::open(m_connection, sql::sections(Value(cboDis->itemData(index).toLongLong())), &error);
        // Ordered by section number, whatever order the rows come in. Rows without a number are
        // skipped, and a repeated number keeps the later name.
        std::map<int, QString> sections;
        if (!rs || !walkRows(*rs, QStringLiteral("Razd"), &error, [&] {
                if (const auto n = rs->field(QStringLiteral("NumRazd")).toNumber())
                    sections[int(std::lround(*n))] = rs->field(QStringLiteral("NamRazd")).toText().trimmed();
                return true;
            })) {
            reportStoreError(QString(), error);
        } else {
            for (const auto& [n, name] : sections)
                cboRazd->addItem(QStringLiteral("%1. %2").arg(n).arg(name), n);
        }
    }
    // The first item added to an empty list becomes current by itself, so the 0 passed here agrees
    // with currentIndex(), which showCalibration() reads.
    onCboRazdChanged(cboRazd->count() > 0 ? 0 : -1);
}

void FrmRasch::onCboRazdChanged(int index)
{
    // Reset first, so that an index of -1 leaves no results of the previous section on screen.
    m_calibration = SectionCalibration();
    if (index >= 0 && m_connection) {
        QString error;
        if (!calibrateSection(m_connection, int(cboDis->currentData().toLongLong()), cboRazd->itemData(index).toInt(),
                              &m_calibration, &error)) {
            // A failed call may have filled part of the result; none of it may reach
            // showCalibration().
            m_calibration = SectionCalibration();
            reportStoreError(QString(), error);
        }
    }
    showCalibration();
}

// Sorts the tasks into those with an estimate, for the list and the map, and those without, for
// the summary. calibration.tasks and m_calibration.tasks run in parallel: the same index gives a
// task's estimate and its number.
void FrmRasch::showCalibration()
{
    const rasch::Calibration& c = m_calibration.calibration;
    QVector<MapTask> tasks;
    QStringList left;
    const QSignalBlocker block(cboTask);
    cboTask->clear();
    for (int i = 0; i < c.tasks.size(); ++i) {
        const rasch::TaskEstimate& e = c.tasks[i];
        const QString label = QString::number(m_calibration.tasks[i]);
        if (c.ok && e.status == rasch::TaskStatus::Estimated) {
            tasks << MapTask{i, label, e.difficulty};
            // The item keeps the column i because list positions and columns drift apart: if
            // column 1 has no estimate, column 2 stands at list index 1.
            cboTask->addItem(QStringLiteral("%1: b = %2").arg(label, number(e.difficulty, 2)), i);
        } else if (e.status != rasch::TaskStatus::Estimated) {
            left << QStringLiteral("%1 (%2)").arg(label, statusWords(e.status));
        }
    }
    QString text;
    // Tested before c.ok, since without a section nothing was calibrated and there is no failure
    // to quote.
    if (cboRazd->currentIndex() < 0)
        text = QStringLiteral("Нет раздела для калибровки.");
    else if (!c.ok)
        text = QStringLiteral("Калибровка не выполнена: %1.").arg(c.failure);
    else
        text = QStringLiteral("Модель Раша (1PL), CML; попыток %1, в оценке трудностей %2, наборов заданий %3; "
                              "оценено заданий %4 из %5; итераций %6, сходимость: %7.")
                   .arg(c.attempts)
                   .arg(c.attemptsUsed)
                   .arg(c.patterns)
                   .arg(c.estimated)
                   .arg(c.tasks.size())
                   .arg(c.iterations)
                   .arg(c.converged ? QStringLiteral("да") : QStringLiteral("нет"));
    // Stands outside the cases above, so tasks without an estimate are named with their reasons
    // even when the calibration as a whole failed.
    if (!left.isEmpty())
        text += QStringLiteral(" Не оценены: %1.").arg(left.join(QStringLiteral(", ")));
    lblSummary->setText(text);
    QVector<double> abilities;
    if (c.ok)
        for (const rasch::AttemptEstimate& e : c.attemptEstimates)
            abilities << e.ability;
    // The map gets its new tasks before onCboTaskChanged() selects a column on it. After a failed
    // calibration both lists passed here are empty.
    m_map->setMap(abilities, tasks);
    onCboTaskChanged(cboTask->count() > 0 ? 0 : -1);
}

// Draws the curve of the chosen task and marks it on the map. An index of -1, passed when no task
// has an estimate, removes both the mark and the curve.
void FrmRasch::onCboTaskChanged(int index)
{
    if (index < 0) {
        m_map->setSelected(-1);
        m_curve->setCurve(QString(), 0, {});
        return;
    }
    const int column = cboTask->itemData(index).toInt();
    const rasch::TaskEstimate& e = m_calibration.calibration.tasks[column];
    m_map->setSelected(column);
    m_curve->setCurve(QStringLiteral("Задание %1: b = %2, SE %3, infit %4, outfit %5")
                          .arg(m_calibration.tasks[column])
                          .arg(number(e.difficulty, 2), number(e.se, 2), number(e.infit, 2), number(e.outfit, 2)),
                      e.difficulty, observedCurve(m_calibration, column, 6));
}

void FrmRasch::onMapTaskClicked(int column)
{
    // A column without a list item gives -1 and is ignored. Otherwise the change of index fires
    // onCboTaskChanged(), so a click on the map and a choice in the list take the same path.
    const int index = cboTask->findData(column);
    if (index >= 0)
        cboTask->setCurrentIndex(index);
}

void FrmRasch::onCmdExitClicked() { close(); }

} // namespace tavix::itemstats

/*
 * Draws a ready ChartsInput as three charts: the distribution of best results with the marks'
 * thresholds, one student's results over time, and the tasks of a section by facility and
 * discrimination. The constructor copies the input and builds the charts once; nothing is read
 * from the store or rebuilt later, so new data need a new window. A click on a task's point goes
 * to showTaskNear, which finds the task again in the copied input and writes its text beside the
 * chart.
 */
#include "lecturer/frmjournalcharts.h"

#include "ui/keyboard.h"
#include "ui/look.h"
#include "ui/services.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QValueAxis>

#include <cmath>

namespace tavix::lecturer {

namespace {

// Makes an empty titled chart in a view. The QChartView owns the chart and `parent` owns the view,
// so neither is deleted by hand; the builders fill the chart later through v->chart().
QChartView* view(QWidget* parent, const char* name, const QString& title, const QRect& place)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setTitleFont(ui::arial(9, true));
    chart->legend()->setFont(ui::arial(8));
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* v = new QChartView(chart, parent);
    v->setObjectName(QString::fromLatin1(name));
    v->setGeometry(place);
    v->setRenderHint(QPainter::Antialiasing);
    return v;
}

// One decimal with a comma: 66.666 gives "66,7". QString::number writes a point whatever the
// system's locale, so the replacement is dependable.
QString percent(double v) { return QString::number(v, 'f', 1).replace(u'.', u','); }

} // namespace

// As in the journal, the scale scope stands before the constructor computes its geometry. The
// input is copied, so the caller's may be a local.
FrmJournalCharts* FrmJournalCharts::open(const ChartsInput& input)
{
    const ui::ScaleScope scope(ui::Forms::designedScale<FrmJournalCharts>());
    auto* w = new FrmJournalCharts(input);
    ui::Forms::present(w);
    return w;
}

FrmJournalCharts::FrmJournalCharts(const ChartsInput& input) : Form(QStringLiteral("frmJournalCharts")), m_input(input)
{
    setWindowTitle(QStringLiteral("Диаграммы: %1").arg(input.caption));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint); // no close box
    auto* face = new QWidget(this);
    setCentralWidget(face);
    m_distribution = view(face, "chtDistribution", QStringLiteral("Распределение лучших результатов группы"),
                          ui::twipsRect(120, 120, 7020, 4500));
    m_student = view(face, "chtStudent",
                     input.student.isEmpty() ? QStringLiteral("Студент не выбран")
                                             : QStringLiteral("Результаты по времени: %1").arg(input.student),
                     ui::twipsRect(7260, 120, 7020, 4500));
    m_tasks = view(face, "chtTasks",
                   input.section.isEmpty()
                       ? QStringLiteral("Задания: выберите раздел в журнале")
                       : QStringLiteral("Задания раздела «%1»: решаемость и дискриминация").arg(input.section),
                   ui::twipsRect(120, 4740, 9300, 4200));
    lblTask = new QLabel(QStringLiteral("Щелчок по точке задания показывает его текст. Красные — задания под "
                                        "вопросом: низкая эффективность или отрицательная дискриминация."),
                         face);
    lblTask->setObjectName(QStringLiteral("lblTask"));
    lblTask->setGeometry(ui::twipsRect(9540, 4740, 4740, 4200));
    lblTask->setFont(ui::arial(9));
    lblTask->setWordWrap(true);
    lblTask->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmdExit = new QPushButton(QStringLiteral("Выход"), face);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setGeometry(ui::twipsRect(12480, 9060, 1800, 420));
    cmdExit->setFont(ui::arial(9));
    connect(cmdExit, &QPushButton::clicked, this, &FrmJournalCharts::close);
    ui::enterPresses({cmdExit});
    ui::escapePresses(this, cmdExit);
    // The builders come after the three views exist, since each takes its chart from its view. An
    // empty student or section leaves only the title, which then says what is not chosen.
    buildDistribution();
    buildStudent();
    buildTasks();
    setDesignSize(14400, 9600);
}

void FrmJournalCharts::load()
{
    centreOnScreen();
    cmdExit->setFocus();
}

void FrmJournalCharts::buildDistribution()
{
    QChart* chart = m_distribution->chart();
    auto* set = new QBarSet(QStringLiteral("Студентов"));
    QStringList bands;
    const int bins = int(m_input.distribution.size());
    // Starting at 1 keeps the vertical axis from collapsing when there are no students: it then
    // runs from 0 to 2.
    int top = 1;
    for (int i = 0; i < bins; ++i) {
        *set << m_input.distribution[i];
        top = std::max(top, m_input.distribution[i]);
        // The label is the band's lower edge in whole percent: ten bins give 0, 10 ... 90, three
        // bins give 0, 33, 66.
        bands << QString::number(i * 100 / bins);
    }
    auto* bars = new QBarSeries;
    bars->append(set);
    chart->addSeries(bars);
    auto* x = new QBarCategoryAxis;
    x->append(bands);
    x->setTitleText(QStringLiteral("Лучший результат, % (от начала полосы)"));
    auto* y = new QValueAxis;
    y->setRange(0, top + 1);
    y->setLabelFormat(QStringLiteral("%d"));
    // One tick per student while they fit: a top of 4 gives the range 0 to 5 with 6 ticks, a step
    // of 1. Eleven ticks is the limit, reached at a top of 9.
    y->setTickCount(std::min(top + 2, 11));
    y->setTitleText(QStringLiteral("Студентов"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(x);
    bars->attachAxis(y);
    // The thresholds as vertical lines: band i spans i − 0.5 … i + 0.5 on the category axis.
    const struct {
        double at;
        const char* mark;
        QColor colour;
    } lines[] = {{m_input.norms.norm3, "3", QColor(200, 120, 0)},
                 {m_input.norms.norm4, "4", QColor(0, 130, 0)},
                 {m_input.norms.norm5, "5", QColor(0, 0, 200)}};
    for (const auto& l : lines) {
        // A threshold of 0 or less gets no line, and without bands there is no scale to place one
        // on.
        if (l.at <= 0 || bins == 0)
            continue;
        auto* s = new QLineSeries;
        s->setName(QStringLiteral("«%1» от %2 %").arg(QString::fromLatin1(l.mark), percent(l.at)));
        // Turns percent into the axis's band positions. With ten bins a norm of 60 gives 60 * 10 /
        // 100 - 0.5 = 5.5, the border between the bar labelled 50 and the one labelled 60.
        const double px = l.at * bins / 100.0 - 0.5;
        s->append(px, 0);
        s->append(px, top + 1);
        QPen pen(l.colour);
        pen.setWidth(2);
        pen.setStyle(Qt::DashLine);
        s->setPen(pen);
        // A series can be attached only to axes of the chart it already belongs to, so addSeries
        // comes before attachAxis here and in the other builders.
        chart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
    }
}

void FrmJournalCharts::buildStudent()
{
    QChart* chart = m_student->chart();
    if (m_input.studentAttempts.isEmpty())
        return;
    auto* x = new QDateTimeAxis;
    x->setFormat(QStringLiteral("dd.MM"));
    x->setTitleText(QStringLiteral("Дата"));
    auto* y = new QValueAxis;
    y->setRange(0, 100);
    y->setTitleText(QStringLiteral("Результат, %"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    QMap<int, QLineSeries*> bySection;
    QDateTime first, last;
    for (const AttemptLine& a : m_input.studentAttempts) {
        // An attempt without a date or a result has no place on the chart and is left out; it does
        // not create a line for its section either.
        if (!a.date.isValid() || !a.result)
            continue;
        // A reference to the map's slot: operator[] puts in a null pointer for a new section, and
        // assigning to s stores the new series in the map.
        QLineSeries*& s = bySection[a.section];
        if (!s) {
            s = new QLineSeries;
            s->setName(m_input.sectionNames.value(a.section, QString::number(a.section)));
            s->setPointsVisible(true);
        }
        // Attempts carry a date without a time, so noon stands for the day. Two attempts of one
        // day share the same x and lie above one another.
        const QDateTime when(a.date, QTime(12, 0));
        s->append(double(when.toMSecsSinceEpoch()), *a.result);
        if (!first.isValid() || when < first)
            first = when;
        if (!last.isValid() || when > last)
            last = when;
    }
    // Added after the points are complete and in the order of section numbers, which is how QMap
    // iterates, so the legend follows that order and not the order of the attempts.
    for (QLineSeries* s : std::as_const(bySection)) {
        chart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
    }
    // A day is added on each side, so a single date still gives the axis some width. With no
    // drawable attempt first stays invalid and the range is left alone.
    if (first.isValid())
        x->setRange(first.addDays(-1), last.addDays(1));
}

void FrmJournalCharts::buildTasks()
{
    QChart* chart = m_tasks->chart();
    if (m_input.section.isEmpty())
        return;
    auto* usual = new QScatterSeries;
    usual->setName(QStringLiteral("задание"));
    usual->setObjectName(QStringLiteral("usual"));
    auto* flagged = new QScatterSeries;
    flagged->setName(QStringLiteral("под вопросом"));
    flagged->setObjectName(QStringLiteral("flagged"));
    flagged->setColor(QColor(220, 0, 0));
    for (QScatterSeries* s : {usual, flagged})
        s->setMarkerSize(ui::twips(150));
    for (const TaskPoint& t : std::as_const(m_input.tasks)) {
        // An undefined discrimination is drawn at 0, because NaN has no position. showTaskNear has
        // to make the same replacement or it could not find such a point again.
        const double d = std::isnan(t.discrimination) ? 0 : t.discrimination;
        (t.flagged ? flagged : usual)->append(t.facility, d);
    }
    auto* x = new QValueAxis;
    x->setRange(0, 100);
    x->setTitleText(QStringLiteral("Решаемость, %"));
    auto* y = new QValueAxis;
    y->setRange(-100, 100);
    y->setTitleText(QStringLiteral("Дискриминация"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QScatterSeries* s : {usual, flagged}) {
        chart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
        // The click brings only coordinates, not the task, hence the search by position. Both
        // series lead to the same search, as it runs over all tasks.
        connect(s, &QScatterSeries::clicked, this, [this](const QPointF& p) { showTaskNear(p.x(), p.y()); });
    }
}

// Takes the task at the least straight-line distance in chart units. For a click at (40, 0) a task
// drawn at (40, 3) has distance 3 and beats one at (45, 0) with distance 5. The comparison is
// strict, so of several tasks on one spot the first in the list is shown.
void FrmJournalCharts::showTaskNear(double facility, double discrimination)
{
    const TaskPoint* nearest = nullptr;
    double best = 0;
    for (const TaskPoint& t : std::as_const(m_input.tasks)) {
        const double d = std::isnan(t.discrimination) ? 0 : t.discrimination;
        const double dist = std::hypot(t.facility - facility, d - discrimination);
        if (!nearest || dist < best) {
            nearest = &t;
            best = dist;
        }
    }
    if (!nearest)
        return;
    // The task's text goes in with the last, combined arg, which fills its places in one pass; a
    // percent sign with a digit in the text is therefore not taken for a place. Unlike in the
    // chart, an undefined discrimination is named as such here and not shown as 0.
    lblTask->setText(QStringLiteral("Задание %1%2\nОтветов: %3; решаемость %4 %; дискриминация %5\n\n%6")
                         .arg(nearest->task)
                         .arg(nearest->flagged ? QStringLiteral(" — под вопросом") : QString())
                         .arg(nearest->attempts)
                         .arg(percent(nearest->facility),
                              std::isnan(nearest->discrimination) ? QStringLiteral("не определена")
                                                                  : percent(nearest->discrimination),
                              nearest->text.isEmpty() ? QStringLiteral("(задания нет в банке)") : nearest->text));
}

} // namespace tavix::lecturer

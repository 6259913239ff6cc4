#pragma once
// The journal's charts: the distribution of the group's best results with the marks' thresholds,
// the chosen student's results over time in each section of the discipline, and per task of the
// chosen section its facility against its discrimination, flagged tasks in red; a click on a task
// shows its text.

#include "lecturer/charts.h"
#include "ui/form.h"

#include <QMap>

class QLabel;
class QPushButton;

class QChartView;
class QScatterSeries;

namespace tavix::lecturer {

struct ChartsInput {
    QString caption;       // the group and the test
    QVector<int> distribution;
    Norms norms;
    QString student;       // empty: no student chosen
    QList<AttemptLine> studentAttempts;
    QMap<int, QString> sectionNames;
    QString section;       // empty: no section chosen (no task chart)
    QList<TaskPoint> tasks;
};

class FrmJournalCharts : public ui::Form {
    Q_OBJECT
public:
    explicit FrmJournalCharts(const ChartsInput& input);
    static FrmJournalCharts* open(const ChartsInput& input);
    void load() override;

    // What a click on the task chart at (facility, discrimination) shows.
    void showTaskNear(double facility, double discrimination);
    QChartView* distributionView() const { return m_distribution; }
    QChartView* studentView() const { return m_student; }
    QChartView* tasksView() const { return m_tasks; }

private:
    void buildDistribution();
    void buildStudent();
    void buildTasks();

    ChartsInput m_input;
    QChartView *m_distribution = nullptr, *m_student = nullptr, *m_tasks = nullptr;
    QLabel* lblTask = nullptr;
    QPushButton* cmdExit = nullptr;
};

} // namespace tavix::lecturer

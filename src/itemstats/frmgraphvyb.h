#pragma once
// The statistics window: the overview of the task bank with one histogram at a time, chosen by
// four selector labels, over all tasks or those of a chosen discipline and section, with a legend
// of the summary's numbers; the item analysis (cmdStaTZ) and the information measures (Command1).

#include "itemstats/itemanalysis.h"
#include "itemstats/overview.h"
#include "ui/form.h"

#include <memory>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tavix::ui {
class ClickLabel;
class Surface;
} // namespace tavix::ui

namespace tavix::itemstats {

class FrmGraphVyb : public ui::Form {
    Q_OBJECT
public:
    FrmGraphVyb();
    void load() override;

    // The state of the last overview and the histogram on show.
    const Overview& overview() const { return m_overview; }
    Statistic shown() const { return m_shown; }

private:
    void onLblKrClicked();
    void onLblO1Clicked();
    void onLblO2Clicked();
    void onLblKdsClicked();
    void onCmdStaTZClicked();
    void onCommand1Clicked();
    void onCmdRaschClicked();
    void onCmdExitClicked();
    void onCboDisChanged(int index);
    void onCboRazdChanged(int index);

    // Fills cboDis from Disc, "все" first.
    void fillDisciplines();
    TaskFilter filter() const;

    // Reads Tasks afresh and shows the solvability histogram.
    void runOverview();
    void showHistogram(Statistic s);
    void printSummary(Statistic s);
    void drawChart(Statistic s);
    // Moves PrBar1 as a long run reports; the first report shows it.
    Progress barProgress();

    ui::Surface* m_surface = nullptr;
    std::array<ui::ClickLabel*, 4> m_selector{};
    ui::ClickLabel* lblKr = nullptr;
    ui::ClickLabel* lblO1 = nullptr;
    ui::ClickLabel* lblO2 = nullptr;
    ui::ClickLabel* lblKds = nullptr;
    QPushButton* cmdStaTZ = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdRasch = nullptr;
    QPushButton* cmdExit = nullptr;
    QProgressBar* PrBar1 = nullptr;
    QComboBox* cboDis = nullptr;
    QComboBox* cboRazd = nullptr;
    QLabel* lblLegend = nullptr;

    ConnectionPtr m_connection;
    std::unique_ptr<Recordset> m_tasks; // the overview's cursor, closed by cmdExit
    Overview m_overview;
    std::array<float, 6> BarShare{}; // of the histogram on show
    Statistic m_shown = Statistic::Kr;
};

} // namespace tavix::itemstats

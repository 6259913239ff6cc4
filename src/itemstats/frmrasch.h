#pragma once
// The Rasch calibration of a section on screen, opened from the statistics window: the
// discipline and the section chosen in two lists, the model and the sample in a line, the Wright
// map, and the characteristic curve of the task chosen in the list or on the map.

#include "itemstats/raschdata.h"
#include "ui/form.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace tavix::itemstats {

class WrightMap;
class CharacteristicCurve;

class FrmRasch : public ui::Form {
    Q_OBJECT
public:
    FrmRasch();
    void load() override;

    const SectionCalibration& calibration() const { return m_calibration; }

private:
    void onCboDisChanged(int index);
    void onCboRazdChanged(int index);
    void onCboTaskChanged(int index);
    void onMapTaskClicked(int column);
    void onCmdExitClicked();

    void showCalibration();

    QComboBox* cboDis = nullptr;
    QComboBox* cboRazd = nullptr;
    QComboBox* cboTask = nullptr;
    QLabel* lblSummary = nullptr;
    WrightMap* m_map = nullptr;
    CharacteristicCurve* m_curve = nullptr;
    QPushButton* cmdExit = nullptr;

    ConnectionPtr m_connection;
    SectionCalibration m_calibration;
};

} // namespace tavix::itemstats

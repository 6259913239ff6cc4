#pragma once
// Choose the discipline, or a psychological test, or the portrait.

#include "base/testmode.h"
#include "registration/regface.h"
#include "store/recordset.h"

namespace tavix::ui {
class ClickLabel;
}

namespace tavix::reg {

class FrmRegDis : public RegForm {
    Q_OBJECT
public:
    FrmRegDis(Value numFacult, Value numNaprav); // the direction's curriculum
    void load() override;

private:
    const Value m_numFacult, m_numNaprav;
    void onCmdNextClicked();
    void onCmdBackClicked();
    void onLblKeiClicked();
    void onLblMehClicked();
    void onLblAizClicked();
    void onLblSpiClicked();
    void onLblPsyPpClicked();
    // A test label: the runner opens, this window closes; a declined question keeps it.
    void startPsychTest(TestMode mode);

    ui::ClickLabel* lblKei = nullptr;
    ui::ClickLabel* lblMeh = nullptr;
    ui::ClickLabel* lblAiz = nullptr;
    ui::ClickLabel* lblSpi = nullptr;
    ui::ClickLabel* lblPsyPp = nullptr;
    QString m_curriculumSql;
    std::unique_ptr<Recordset> m_curriculum;
    std::unique_ptr<Recordset> m_disc;
    std::unique_ptr<Recordset> m_staDis;
};

} // namespace tavix::reg

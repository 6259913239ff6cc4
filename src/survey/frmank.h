#pragma once
// The anonymous survey: one question after another from Ank, "Далее" counts the answers, and the
// last one writes every row back and returns to the title window.

#include "survey/survey.h"
#include "ui/form.h"

#include <array>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tavix::survey {

class FrmAnk : public ui::Form {
    Q_OBJECT
public:
    FrmAnk();
    ~FrmAnk() override;
    void load() override;

private:
    void showQuestion();
    void onCmdNextClicked();
    void returnToTitle();

    QLabel* lblTit = nullptr;
    std::array<QRadioButton*, kSlots + 1> OptA{};
    std::array<QCheckBox*, kSlots + 1> ChkA{};
    std::array<QLabel*, kSlots + 1> lblA{};
    QButtonGroup* m_options = nullptr;
    QPushButton* cmdNext = nullptr;

    std::unique_ptr<Recordset> m_ank;
    SurveyRun m_run;
};

} // namespace tavix::survey

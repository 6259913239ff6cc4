#pragma once
// The psychological test runner: one statement at a time with its answer variants; the last
// answer scores the test, stores the scores in the student's row and shows the result.

#include "psych/scoring.h"
#include "ui/form.h"

#include <array>
#include <memory>

class QLineEdit;
class QPushButton;
class QTextEdit;

namespace tavix::ui {
class ClickLabel;
}

namespace tavix::psych {

class FrmPsy : public ui::Form {
    Q_OBJECT
public:
    // The questionnaire of `mode`.
    explicit FrmPsy(TestMode mode);
    void load() override;

    // A test label of the discipline window: puts `mode` in the session (NumRezh), asks the repeat
    // question when the test was taken, and opens the runner for `mode`. Returns the runner, or null when it did not open (the
    // question declined, no form for the sex letter, no statements, no store).
    static FrmPsy* StartTest(QWidget* caller, TestMode mode);

protected:
    // The number keys 1 to 7 give that answer, as a click on it does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onLblClicked(int numVar);
    void onCmdExitClicked();
    // Shows the first present statement from NumPsy on; false when none is left in the range, or
    // when the store failed (that is said, and the statements' cursor is dropped).
    bool showStatement();
    void finishTest();
    void applyLabels();
    // The load gives up: a message, the slot as it was before, the window closed.
    void refuse(const QString& message);

    QTextEdit* txtSent = nullptr;
    std::array<ui::ClickLabel*, 8> lbl{}; // lbl1 to lbl7 at 1 to 7
    QLineEdit* txtTName = nullptr;
    QPushButton* cmdExit = nullptr;

    const TestMode m_mode;
    int NumTest = NoTest;
    int NumPsy = 0;
    int NumPsyEnd = 0;
    int NumVar = 0;
    int MaxBal = 0;
    Tally m_tally;
    AnswerLabels m_labels;
    bool m_finished = false;
    ConnectionPtr m_slotBefore;
    std::unique_ptr<Recordset> m_student;
    std::unique_ptr<Recordset> m_psy;
};

} // namespace tavix::psych

#pragma once
// The question area and the answer area of the testing and exercise windows: the question text
// and picture in their red frame, the reference answers with their option buttons, check boxes
// or digit labels, the text entry box, and the calculator for numeric answers.

#include "testing/evaluate.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QTextEdit;

namespace tavix {
namespace calc {
class CalcPanel;
struct CalcSettings;
} // namespace calc
namespace ui {
class ClickLabel;
class Surface;
} // namespace ui
} // namespace tavix

namespace tavix::testing {

class TaskArea : public QObject {
    Q_OBJECT
public:
    // The controls are made on `surface` (the window's drawing surface), with the calculator
    // configured as the window's.
    TaskArea(ui::Surface* surface, const calc::CalcSettings& calc);

    // The two halves of putting a task on screen.
    void showQuestion(const TaskRecord& task, const QString& wrkDir);
    void prepareAnswerArea(const TaskRecord& task, const AnswerLayout& layout, const QString& wrkDir);
    // What the answer controls show now.
    AnswerState answerState() const;

    // After the last answer: the question text and both frames go, the picture box remains.
    void hideAll();
    // The picture box over the whole question area, emptied, for printed notices.
    void showNotice();
    // Only the calculator frame, before any task is chosen.
    void showCalculatorOnly();
    ui::Surface* picQ() const { return m_picQ; }
    calc::CalcPanel* calculator() const { return m_calc; }
    // Empties the answer boxes after a judged exercise.
    void clearCalculator();
    // The first answer control of the task on screen takes the keyboard focus.
    void focusFirstAnswer();
    // The controls a window puts after the answer area in its tab order: the first and the
    // last of the area's own.
    QWidget* firstControl() const;
    QWidget* lastControl() const;

signals:
    // Enter in an option button, a check box or the text entry box.
    void enterPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onDigitClicked(int position);
    void placeChoiceControls(bool pictures);
    // The number key `position` (1 to 5) on a choice or ordering task: what a click on that
    // position's control does; false when the task has no such position.
    bool choosePosition(int position);

    ui::Surface* m_surface;
    QTextEdit* txtQ = nullptr;
    ui::Surface* m_picQ = nullptr;
    QGroupBox* fraEta = nullptr;
    QGroupBox* fraRes = nullptr;
    Five<QTextEdit*> txtE{};
    Five<ui::Surface*> imgE{};
    Five<QRadioButton*> optR{};
    QButtonGroup* m_options = nullptr; // the exclusive group of optR
    Five<QCheckBox*> chkR{};
    Five<ui::ClickLabel*> lblR{};
    QLineEdit* txtVvod = nullptr;
    calc::CalcPanel* m_calc = nullptr;
    int m_referenceCount = 0;
    std::optional<AnswerKind> m_kind; // of the task on screen; none without one
};

// The question area, in twips: framed in red on the window.
// The design of the testing and exercise windows, in twips: the task area, the squares above it
// and the column of buttons right of it, with their margins. The windows are maximised at the
// factor that fits it to the screen.
constexpr double kTaskWindowWidth = 12600, kTaskWindowHeight = 8280;
constexpr double kQuestionLeft = 360, kQuestionTop = 540, kQuestionWidth = 10545, kQuestionHeight = 4515;

} // namespace tavix::testing

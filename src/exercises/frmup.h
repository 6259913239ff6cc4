#pragma once
// The exercise window: the section's exercises in any order, judged at once, with the
// calculator at hand and a hint while "Помощь" is held.

#include "testing/evaluate.h"
#include "testing/squarerow.h"
#include "testing/taskarea.h"
#include "ui/form.h"

#include <array>

class QPushButton;

namespace tavix::ui {
class Surface;
} // namespace tavix::ui

namespace tavix::testing {
class TaskArea;
}

namespace tavix::exercises {

// At most this many exercises are offered: one per square.
constexpr int kMaxExercises = testing::SquareRow::kCount;

class FrmUp : public ui::Form {
    Q_OBJECT
public:
    // `exercises` is the section's exercise cursor; `numbers` the NumZU of each square.
    FrmUp(std::unique_ptr<Recordset> exercises, QVector<Value> numbers, int available);
    static QSizeF maximisedDesign() { return {testing::kTaskWindowWidth, testing::kTaskWindowHeight}; }
    void load() override;

    // The section window's "Задания": the section's exercises, or a message when it has none.
    // Returns the window opened, or null.
    static FrmUp* OpenExercises(QWidget* section);

    // The notice printed at load.
    static QStringList openingLines(int offered, int available);
    // The two messages after an answer.
    static QStringList verdictLines(bool right, bool allRight);

private:
    void ChooseExercise(int square);
    void ShowExercise(int square);
    void EnterExerciseAnswer();
    void onCmdHelpPressed();
    void onCmdHelpReleased();
    void onCmdExitClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ui::Surface* m_surface = nullptr;
    testing::TaskArea* m_area = nullptr;
    testing::SquareRow* m_squares = nullptr;        // lblTR(1) … lblTR(50)
    std::array<int, kMaxExercises + 1> m_verdict{}; // per square: -1 none, 0 wrong, 1 right
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdExit = nullptr;

    std::unique_ptr<Recordset> m_exercises;
    QVector<Value> m_numbers; // ExerciseNumbers, square 1 at 0
    int m_available = 0;      // rows in the section, before the cap
    int m_chosen = 0;         // ChosenExercise
    int m_rightCount = 0, m_wrongCount = 0;
    bool m_onScreen = false;
    bool m_hintByKey = false; // the hint shown by F1
    testing::TaskRecord m_task;
    testing::AnswerLayout m_layout;
};

} // namespace tavix::exercises

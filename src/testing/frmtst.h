#pragma once
// The testing window: one test from its load to its last answer, then the results.

#include "base/testmode.h"
#include "testing/extratime.h"
#include "testing/grading.h"
#include "testing/journal.h"
#include "testing/runjudge.h"
#include "testing/spoken.h"
#include "testing/taskarea.h"
#include "ui/form.h"

#include <array>

class QLabel;
class QPushButton;

namespace tavix::ui {
class SecondTimer;
class ValueIndicator;
class Surface;
} // namespace tavix::ui

namespace tavix::testing {

class SquareRow;
class TaskArea;

class FrmTst : public ui::Form {
    Q_OBJECT
public:
    // A run of `mode`, put in the session (NumRezh) at load for the rules that read it there.
    explicit FrmTst(TestMode mode);
    ~FrmTst() override;
    static QSizeF maximisedDesign() { return {kTaskWindowWidth, kTaskWindowHeight}; }
    void load() override;

    // The caption a run gets at load: the entry or exit test's with the student's name, or the
    // one of its mode `NumRezh`.
    static QString captionFor(const SessionContext& s);
    static QString captionForMode(const SessionContext& s);
    static QString testingCaption(const SessionContext& s, const QString& testName);

private:
    // Stands on the task; false when it is gone, or when the store fails (m_readFailure says why).
    bool seekTask(qint64 numTZ);
    bool leftOnReadFailure();
    void ShowTask();
    void EnterAnswer();
    void NextPosition();
    void showPosition();
    void finishRun();
    void drawScoreBar();
    void leaveWithoutTasks();
    void leaveOnStoreFailure();
    void leaveRefused();
    // `headline`: what the person is told when the store failed (empty: an answer not written).
    void stopOnJournalFailure(const QString& why, const QString& headline = QString());
    void leaveOnJournalFailure();
    void askToResume();
    void prepareSquares();
    void onTmr1Tick();
    void onTmrTstTick();
    void onCmdExitClicked();

    ui::Surface* m_surface = nullptr;
    TaskArea* m_area = nullptr;
    SquareRow* m_squares = nullptr; // lblTR(1) … lblTR(50)
    QLabel* lblTime = nullptr;
    ui::ValueIndicator* barScore = nullptr; // over the drawn score bar: what a screen reader says of it
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdExit = nullptr;
    QLabel *lbl2 = nullptr, *lbl3 = nullptr, *lbl4 = nullptr, *lbl5 = nullptr;
    QLabel *lblZach = nullptr, *lblNezach = nullptr;
    ui::SecondTimer* TmrTst = nullptr;
    ui::SecondTimer* tmr1 = nullptr;

    const TestMode m_mode;
    ConnectionPtr m_connection;
    std::unique_ptr<Recordset> m_tasks;
    StorageCursors m_storage;
    Assembly m_assembly;
    RunTally m_tally;
    int m_position = 0;    // CurrentPosition, 1-based
    int m_remaining = 0;   // RemainingSeconds
    int m_taskSeconds = 0; // the time the task on screen was given
    bool m_timed = false;
    bool m_finished = false;
    ExtraTime m_extra;                    // the student's extra time
    std::unique_ptr<RunJudge> m_judge;    // the program, or the server of a guarded store
    RunJournal m_journal;                 // answers of a storing run, as they are given
    std::optional<JournalState> m_resume; // an interrupted run found at load, until asked
    JournalState m_journalState;          // the resumed run's answer orders
    int m_resumeRemaining = -1;           // time left of the interrupted task
    bool m_storeAsItStood = false;        // the interrupted run is judged to its end unanswered
    QString m_loadFailure;
    QString m_refusal;        // the run is another program's: said, then back to the opener
    QString m_journalFailure; // a journal write failed: the run stopped
    QString m_journalHeadline;
    bool m_runLost = false;   // ... because another program has the run now
    QString m_readFailure; // a task the store did not give: the run stops, its journal kept
    TaskRecord m_task;
    AnswerLayout m_layout;
    Value m_weight;
};

} // namespace tavix::testing

#pragma once
// Scenarios: plain-text scripts that drive the real program in-process, one step a line, and
// check what its windows show. Parsing turns the text into steps (or the line that cannot be
// read); the Runner performs them against the real windows and the real data store, with
// message boxes scripted, timers manual and sound muted.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QTextStream;
class QObject;
class QWidget;

namespace tavix::ui {
class Form;
}
namespace tavix::test {
class FailingStore;
}

namespace tavix::script {

// The exit status of a run.
enum Status : int {
    Passed = 0,     // every step held
    Failed = 1,     // an expectation failed, or a window, control, timer … was unknown
    Unreadable = 2, // the scenario cannot be read: no file, an unknown step, bad arguments
};

// The text of tavix-script --help: its use, every step, the targets, the exit statuses.
const char* helpText();
// Every step word the runner reads, sorted.
QStringList stepWords();

struct StepKind; // steps.h

struct Step {
    int line = 0;     // 1-based line number in the scenario text
    QString word;     // the step word: start, click, expect …
    QStringList args; // the arguments, quotes and escapes already resolved
    QString text;     // the line without its comment, for messages
};

struct ParseResult {
    QList<Step> steps;
    int errorLine = 0; // 0 when the text was read whole
    QString error;
    bool ok() const { return errorLine == 0; }
};

// Reads a scenario text. Stops at the first line that cannot be read.
ParseResult parseScenario(const QString& text);

// Removes a comment from a line: `#` as the first non-blank character, or `#` outside quotes
// with a blank before it and a blank or the end of the line after it. `#000080` stays.
QString stripComment(const QString& line);

// A value as one output line: line breaks become the two characters \n.
QString oneLine(const QString& value);
// A text in double quotes with \", \\ and \n escaped, as message box lines show it.
QString quoted(const QString& text);

// The runner's parts live in files of their own: runner.cpp (the run, failure lines, windows and
// controls by name), targets.cpp (values), steps.cpp, inputsteps.cpp, wmstep.cpp, faultstep.cpp and
// layout.cpp (the steps); steptable.cpp lists the steps.
class Runner {
public:
    // Everything the run prints goes to `out`: shown values, message boxes, failures.
    explicit Runner(QTextStream& out);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Reads and runs the scenario file; a relative `config` path is taken from its folder.
    int runFile(const QString& path);
    // Runs a scenario text; a relative `config` path is taken from `baseDir` (empty: the
    // current directory).
    int runText(const QString& text, const QString& baseDir = QString());

private:
    friend const QList<StepKind>& stepKinds(); // the table names the steps below

    int run(const ParseResult& parsed, const QString& baseDir);
    int perform(const Step& step);
    void settle();
    void finish();

    int fail(const Step& step, const QString& message);
    int unreadable(const Step& step, const QString& message);

    // Name lookups; each reports its own failure and returns null.
    ui::Form* frontWindow(const Step& step);
    ui::Form* windowNamed(const Step& step, const QString& name);
    QObject* control(const Step& step, const QString& reference, ui::Form** window = nullptr);
    QWidget* usableWidget(const Step& step, const QString& reference);

    bool value(const Step& step, const QString& target, QString* out);
    bool controlValue(const Step& step, QObject* object, ui::Form* window, const QString& property,
                      const QString& target, QString* out);

    int stepConfig(const Step& step);
    int stepToday(const Step& step);
    int stepLater(const Step& step);
    int stepReadOnly(const Step& step);
    int stepSeed(const Step& step);
    int stepStart(const Step& step);
    int stepMenu(const Step& step);
    int stepMouse(const Step& step);
    int stepSelect(const Step& step);
    int stepType(const Step& step);
    int stepKey(const Step& step);
    int stepKeys(const Step& step);
    int stepRun(const Step& step);
    int stepAnswer(const Step& step);
    int stepTick(const Step& step);
    int stepShow(const Step& step);
    int stepExpect(const Step& step);
    int stepGrab(const Step& step);
    int stepCalc(const Step& step);
    int stepAltF4(const Step& step); // wmstep.cpp
    int stepWm(const Step& step);    // wmstep.cpp
    int stepFault(const Step& step); // faultstep.cpp
    static bool wantsFaults(const ParseResult& parsed);
    void setUpFaults(bool wanted);
    int stepLayout(const Step& step); // layout.cpp

    QTextStream& m_out;
    QString m_baseDir;
    QString m_configPath;
    bool m_started = false;
    bool m_ended = false;
    QString m_lastMessageBox;                     // the last message box line, without "msgbox "
    QString m_lastSound;                          // the path of the last sound played
    QStringList m_messageBoxes;                   // every message box line since `msgbox` or `msgboxes` was asked for
    QString m_behindMessageBox;                   // the window in front and its controls shown when the last box came up
    std::shared_ptr<test::FailingStore> m_faults; // a scenario with fault steps
};

} // namespace tavix::script

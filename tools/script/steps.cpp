// The steps that set the scene and look at it: the settings, the clock, the random seed and the
// store before the start, the start itself, message box answers, timers, values shown and
// expected, snapshots, the calculator alone, and programs run beside the windows. The steps of
// the mouse and the keyboard are in inputsteps.cpp, those of the window manager in wmstep.cpp.

#include "controls.h"
#include "scenario.h"

#include "app/config.h"
#include "shell/program.h"
#include "calculator/calcpanel.h"
#include "store/datastore.h"
#include "ui/form.h"
#include "ui/messagebox.h"
#include "ui/services.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QTextStream>

namespace tavix::script {

int Runner::stepConfig(const Step& step)
{
    const QString path = QDir(m_baseDir).absoluteFilePath(step.args[0]);
    if (!QFileInfo(path).isFile())
        return unreadable(step, QStringLiteral("нет файла настроек %1").arg(path));
    m_configPath = path;
    return Passed;
}

int Runner::stepToday(const Step& step)
{
    ui::Clock::setToday(QDate::fromString(step.args[0], QStringLiteral("yyyy-MM-dd")));
    return Passed;
}

int Runner::stepLater(const Step& step)
{
    ui::Clock::advance(step.args[0].toUInt());
    return Passed;
}

int Runner::stepReadOnly(const Step& step)
{
    // The connection the windows share stops taking writes, as a store turned read-only would.
    const ConnectionPtr c = DataStore::slot();
    if (!c)
        return fail(step, QStringLiteral("нет открытого соединения с базой данных"));
    const bool server = DataStore::settings().engine == StoreEngine::Postgres;
    QString error;
    if (!c->execute(server ? QStringLiteral("SET default_transaction_read_only = on")
                           : QStringLiteral("PRAGMA query_only = 1"),
                    &error))
        return fail(step, error);
    return Passed;
}

int Runner::stepSeed(const Step& step)
{
    ui::Random::setFixedSeed(step.args[0].toULongLong());
    return Passed;
}

int Runner::stepStart(const Step& step)
{
    if (!ui::Forms::open().isEmpty())
        return fail(step, QStringLiteral("программа уже запущена"));
    m_started = true;
    m_ended = false;
    startProgram(Config::load(m_configPath));
    return Passed;
}

int Runner::stepAnswer(const Step& step)
{
    ui::Answer answer = ui::Answer::Ok;
    ui::answerFromName(step.args[0], &answer);
    ui::MessageBox::setNextAnswer(answer);
    return Passed;
}

int Runner::stepTick(const Step& step)
{
    const QStringList parts = splitOutsideParens(step.args[0]);
    if (parts.size() > 2)
        return fail(step, QStringLiteral("ссылка на таймер — ИМЯ или ОКНО.ИМЯ: %1").arg(step.args[0]));
    ui::Form* window = parts.size() == 2 ? windowNamed(step, parts[0]) : frontWindow(step);
    if (!window)
        return Failed;
    const QString name = parts.last();
    ui::SecondTimer* timer = nullptr;
    for (ui::SecondTimer* t : window->findChildren<ui::SecondTimer*>())
        if (t->objectName() == name)
            timer = t;
    if (!timer)
        return fail(step, QStringLiteral("у окна %1 нет таймера %2").arg(window->objectName(), name));
    const int times = step.args.size() > 1 ? step.args[1].toInt() : 1;
    QPointer<ui::SecondTimer> alive(timer);
    for (int i = 0; i < times && alive; ++i) {
        alive->fire();
        if (i + 1 < times)
            settle(); // each tick is a second of its own: what it showed or closed is done
    }
    return Passed;
}

int Runner::stepShow(const Step& step)
{
    QString v;
    if (!value(step, step.args[0], &v))
        return Failed;
    m_out << step.args[0] << QStringLiteral(" = ") << oneLine(v) << Qt::endl;
    return Passed;
}

int Runner::stepExpect(const Step& step)
{
    QString v;
    if (!value(step, step.args[0], &v))
        return Failed;
    if (oneLine(v) == step.args[1])
        return Passed;
    return fail(step, QStringLiteral("ожидалось %1, получено %2").arg(inGuillemets(step.args[1]), inGuillemets(v)));
}

int Runner::stepGrab(const Step& step)
{
    ui::Form* window = step.args.size() == 2 ? windowNamed(step, step.args[0]) : frontWindow(step);
    if (!window)
        return Failed;
    const QString file = QFileInfo(step.args.last()).absoluteFilePath();
    if (!window->grab().save(file, "PNG"))
        return fail(step, QStringLiteral("не удалось сохранить снимок окна %1 в %2").arg(window->objectName(), file));
    return Passed;
}

// The calculator panel of window WINDOW (frmUp or frmTst) alone in a window "calc" of its own, in
// front, so that its keys can be tried without a task; a calc window opened before is closed.
int Runner::stepCalc(const Step& step)
{
    if (ui::Form* earlier = ui::Forms::byName(QStringLiteral("calc")))
        earlier->close();
    auto* window = new ui::Form(QStringLiteral("calc"));
    window->setWindowTitle(QStringLiteral("Калькулятор (%1)").arg(step.args[0]));
    window->setCentralWidget(new calc::CalcPanel(*calc::settingsForWindow(step.args[0]), window));
    window->setDesignSize(calc::CalcPanel::kDesignWidth, calc::CalcPanel::kDesignHeight);
    ui::Forms::present(window);
    return Passed;
}

// A program run beside the open windows (a screen reader's view of them, say), the windows
// answering it while it runs; its output goes to the scenario's output and an exit status other
// than 0 fails the step. A relative program path is taken from the scenario's folder.
int Runner::stepRun(const Step& step)
{
    QStringList words = QProcess::splitCommand(step.args[0]);
    if (words.isEmpty())
        return unreadable(step, QStringLiteral("нет программы"));
    QString program = words.takeFirst();
    if (program.contains(QLatin1Char('/')) && QFileInfo(program).isRelative())
        program = QDir(m_baseDir).absoluteFilePath(program);
    settle();
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(program, words);
    if (!child.waitForStarted(5000))
        return fail(step, QStringLiteral("%1 не запустить: %2").arg(program, child.errorString()));
    QElapsedTimer clock;
    clock.start();
    while (child.state() != QProcess::NotRunning && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished();
        m_out << QString::fromUtf8(child.readAll());
        return fail(step, QStringLiteral("%1 не закончилась за минуту").arg(program));
    }
    m_out << QString::fromUtf8(child.readAll());
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return fail(step, QStringLiteral("%1 закончилась с кодом %2").arg(program).arg(child.exitCode()));
    return Passed;
}

} // namespace tavix::script

// The runner: a scenario run against the real windows with message boxes scripted, timers manual
// and sound muted; each step done as its row of the step table says, the failure lines, and the
// lookup of the windows and controls that steps name.

#include "controls.h"
#include "scenario.h"
#include "steps.h"

#include "ui/sound.h"
#include "ui/form.h"
#include "ui/messagebox.h"
#include "ui/screen.h"
#include "ui/services.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace tavix::script {

namespace {

// Warnings that say nothing about the program: a QTest event nobody accepted (labels and
// windows often ignore the clicks their handlers have already seen), and what the off-screen
// platform cannot do with windows (raise them, size hints).
QtMessageHandler previousHandler = nullptr;
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && (message.contains(QLatin1String("not accepted by receiving widget")) ||
                                 message.startsWith(QLatin1String("This plugin does not support"))))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

Runner::Runner(QTextStream& out) : m_out(out) {}

Runner::~Runner() = default;

int Runner::runFile(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        m_out << QStringLiteral("нет файла сценария %1").arg(path) << Qt::endl;
        return Unreadable;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_out << QStringLiteral("не удалось прочитать сценарий %1: %2").arg(path, file.errorString()) << Qt::endl;
        return Unreadable;
    }
    const QString text = QString::fromUtf8(file.readAll());
    return runText(text, QFileInfo(path).absolutePath());
}

int Runner::runText(const QString& text, const QString& baseDir)
{
    const ParseResult parsed = parseScenario(text);
    if (!parsed.ok()) {
        m_out << QStringLiteral("строка %1: %2").arg(parsed.errorLine).arg(parsed.error) << Qt::endl;
        return Unreadable;
    }
    return run(parsed, baseDir.isEmpty() ? QDir::currentPath() : baseDir);
}

int Runner::run(const ParseResult& parsed, const QString& baseDir)
{
    m_baseDir = baseDir;
    m_configPath.clear();
    m_started = false;
    m_ended = false;
    m_lastMessageBox.clear();
    m_lastSound.clear();

    const bool wasScripted = ui::MessageBox::scripted();
    const bool wasManual = ui::SecondTimer::manual();
    ui::MessageBox::setScripted(true);
    ui::MessageBox::clearAnswers();
    ui::MessageBox::setObserver([this](ui::Icon icon, const QString& title, const QString& text, ui::Answer answer) {
        m_lastMessageBox = QStringLiteral("%1 %2 %3 -> %4")
                               .arg(ui::iconName(icon), quoted(title), quoted(text), ui::answerName(answer));
        m_out << QStringLiteral("msgbox ") << m_lastMessageBox << Qt::endl;
        m_messageBoxes << m_lastMessageBox;
        m_behindMessageBox = shownControls(ui::Forms::front());
    });
    m_messageBoxes.clear();
    m_behindMessageBox.clear();
    setUpFaults(wantsFaults(parsed));
    ui::SecondTimer::setManual(true);
    setSoundMuted(true);
    setSoundObserver([this](const QString& path) { m_lastSound = path; });
    ui::Forms::setEndHandler([this] { m_ended = true; });
    previousHandler = qInstallMessageHandler(quietHandler);

    int status = Passed;
    for (const Step& step : parsed.steps) {
        status = perform(step);
        if (status != Passed)
            break;
        settle();
    }
    m_out.flush();

    finish();
    setUpFaults(false);
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
    ui::MessageBox::setObserver(nullptr);
    ui::MessageBox::clearAnswers();
    ui::MessageBox::setScripted(wasScripted);
    ui::SecondTimer::setManual(wasManual);
    setSoundObserver(nullptr);
    setSoundMuted(false);
    ui::Clock::setToday(QDate());
    ui::Random::clearFixedSeed();
    return status;
}

void Runner::settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void Runner::finish()
{
    // A run leaves nothing open behind it: the next run starts from a fresh program.
    if (!ui::Forms::open().isEmpty()) {
        ui::MessageBox::setObserver(nullptr);
        ui::Forms::endProgram();
    }
    ui::Forms::setEndHandler(nullptr);
    settle();
}

int Runner::fail(const Step& step, const QString& message)
{
    m_out << QStringLiteral("строка %1: %2: %3").arg(step.line).arg(step.text, message) << Qt::endl;
    return Failed;
}

int Runner::unreadable(const Step& step, const QString& message)
{
    m_out << QStringLiteral("строка %1: %2: %3").arg(step.line).arg(step.text, message) << Qt::endl;
    return Unreadable;
}

int Runner::perform(const Step& step)
{
    const StepKind* kind = stepKind(step.word);
    if (!kind) // a step the reader let through is one of the table
        return unreadable(step, QStringLiteral("неизвестный шаг %1").arg(step.word));
    // What a step does directly (a menu item, a choice in a list, a tick) runs at the factor of
    // the window in front, as the events it sends do at their receivers'.
    const ui::Form* front = ui::Forms::front();
    const ui::ScaleScope scope(front ? front->scale() : ui::screenScale());
    return (this->*kind->perform)(step);
}

// ---------------------------------------------------------------------------------------------
// Finding windows and controls

ui::Form* Runner::frontWindow(const Step& step)
{
    if (ui::Form* f = ui::Forms::front())
        return f;
    if (m_ended)
        fail(step, QStringLiteral("программа завершена, открытых окон нет"));
    else if (!m_started)
        fail(step, QStringLiteral("программа не запущена (нет шага start), открытых окон нет"));
    else
        fail(step, QStringLiteral("открытых окон нет"));
    return nullptr;
}

ui::Form* Runner::windowNamed(const Step& step, const QString& name)
{
    if (ui::Form* f = ui::Forms::byName(name))
        return f;
    const QStringList open = ui::Forms::names();
    fail(step, QStringLiteral("окно %1 не открыто (открыты: %2)")
                   .arg(name, open.isEmpty() ? QStringLiteral("нет окон") : open.join(QStringLiteral(", "))));
    return nullptr;
}

QObject* Runner::control(const Step& step, const QString& reference, ui::Form** windowOut)
{
    const QStringList parts = splitOutsideParens(reference);
    ui::Form* window = nullptr;
    QString name;
    if (parts.size() == 1) {
        window = frontWindow(step);
        name = parts[0];
    } else if (parts.size() == 2) {
        window = windowNamed(step, parts[0]);
        name = parts[1];
    } else {
        fail(step, QStringLiteral("ссылка на элемент — ИМЯ или ОКНО.ИМЯ: %1").arg(reference));
        return nullptr;
    }
    if (!window)
        return nullptr;
    if (windowOut)
        *windowOut = window;
    if (name == window->objectName())
        return window;
    if (QObject* o = childNamed(window, name))
        return o;
    fail(step, noControl(window, name));
    return nullptr;
}

QWidget* Runner::usableWidget(const Step& step, const QString& reference)
{
    ui::Form* window = nullptr;
    QObject* object = control(step, reference, &window);
    if (!object)
        return nullptr;
    QWidget* widget = qobject_cast<QWidget*>(object);
    if (widget == window) // the window itself: what fills it
        widget = window->centralWidget() ? window->centralWidget() : window;
    if (!widget) {
        fail(step, QStringLiteral("%1 (%2) — не элемент окна").arg(reference, className(object)));
        return nullptr;
    }
    if (!widget->isVisible()) {
        fail(step, QStringLiteral("элемент %1 не виден").arg(reference));
        return nullptr;
    }
    if (!widget->isEnabled()) {
        fail(step, QStringLiteral("элемент %1 недоступен").arg(reference));
        return nullptr;
    }
    return widget;
}

} // namespace tavix::script

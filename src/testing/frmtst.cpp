#include "testing/frmtst.h"

#include "base/numbers.h"
#include "base/sectionname.h"
#include "nav/flow.h"
#include "app/session.h"
#include "ui/sound.h"
#include "calculator/calcengine.h"
#include "store/statements.h"
#include "testing/extratime.h"
#include "testing/journal.h"
#include "testing/spoken.h"
#include "testing/squarerow.h"
#include "ui/clicklabel.h"
#include "testing/taskarea.h"
#include "ui/access.h"
#include "ui/keyboard.h"
#include "ui/messagebox.h"
#include "ui/look.h"
#include "ui/palette.h"
#include "ui/screen.h"
#include "ui/services.h"
#include "ui/surface.h"

#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace tavix::testing {

namespace {
// The score bar, in twips.
constexpr double kBarLeft = 11115, kBarRight = 11385, kBarBottom = 5055, kBarTop = 1080;
constexpr double kBarHeight = kBarBottom - kBarTop;
constexpr double kMarksLeft = kBarRight + 100;
constexpr double kButtonLeft = 11040, kButtonWidth = 1320; // right of the answer frames

const QColor kGreen(0, 255, 0), kRed(255, 0, 0); // the score bar



double barY(double percent) { return kBarBottom - kBarHeight * percent / 100; }

Uniform processRandom()
{
    return [] { return ui::Random::next(); };
}

// A stored run is journaled answer by answer.
bool storesRun(const SessionContext& s)
{
    const std::optional<TestMode> mode = testModeOf(s.NumRezh);
    return mode && storesResult(*mode);
}

// How often the time left of the task on screen goes to the journal, in seconds.
constexpr int kProgressEvery = 5;
} // namespace

FrmTst::FrmTst(TestMode mode)
    : Form(QStringLiteral("frmTst")), m_mode(mode), m_journal(thisSeat(), &ui::Clock::wallSeconds)
{
    setWindowTitle(QStringLiteral("Тестирование"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_surface = new ui::Surface(this);
    m_surface->setObjectName(QStringLiteral("frmTst"));
    m_surface->setBackColor(palette().color(QPalette::Window));
    setCentralWidget(m_surface);
    m_area = new TaskArea(m_surface, calc::testingWindowSettings());
    connect(m_area, &TaskArea::enterPressed, this, &FrmTst::EnterAnswer);

    m_squares = new SquareRow(m_surface, false);
    lblTime = new QLabel(m_surface);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    lblTime->setGeometry(ui::twipsRect(11000, 0, 1200, 600));
    lblTime->setFont(ui::arial(24, true));
    const QColor blue = ui::fixedText(QColor(0, 0, 255), palette().color(QPalette::Window));
    lblTime->setStyleSheet(QStringLiteral("color: %1;").arg(blue.name()));
    // Said when asked for, and told now and then (sayTimeLeft), not every second.
    lblTime->setAccessibleName(QStringLiteral("Осталось времени"));
    barScore = new ui::ValueIndicator(m_surface);
    barScore->setObjectName(QStringLiteral("barScore"));
    barScore->setGeometry(ui::twipsRect(kBarLeft, kBarTop, kBarRight - kBarLeft, kBarHeight));
    barScore->setAccessibleName(QStringLiteral("Шкала результата"));
    barScore->setValue(0, scoreBarText(0, 0, 0));
    cmdOK = new QPushButton(QStringLiteral("OK"), m_surface);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setToolTip(QStringLiteral("Ввод ответа"));
    cmdOK->setFont(ui::arial(14, true));
    cmdOK->setGeometry(ui::twipsRect(kButtonLeft, 6240, kButtonWidth, 600));
    cmdExit = new QPushButton(QStringLiteral("Выход"), m_surface);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setFont(ui::arial(12, true));
    cmdExit->setGeometry(ui::twipsRect(kButtonLeft, 7560, kButtonWidth, 495)); // clear of the calculator frame
    ui::widenToText({cmdOK, cmdExit});
    auto mark = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, m_surface);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(ui::arial(14, true));
        l->resize(ui::twips(360), ui::twips(360));
        l->hide();
        return l;
    };
    lbl2 = mark("lbl2", QStringLiteral("2"));
    lbl3 = mark("lbl3", QStringLiteral("3"));
    lbl4 = mark("lbl4", QStringLiteral("4"));
    lbl5 = mark("lbl5", QStringLiteral("5"));
    lblZach = mark("lblZach", QStringLiteral("З"));
    lblNezach = mark("lblNezach", QStringLiteral("H"));
    TmrTst = new ui::SecondTimer(QStringLiteral("TmrTst"), this);
    tmr1 = new ui::SecondTimer(QStringLiteral("tmr1"), this);
    connect(TmrTst, &ui::SecondTimer::tick, this, &FrmTst::onTmrTstTick);
    connect(tmr1, &ui::SecondTimer::tick, this, &FrmTst::onTmr1Tick);
    connect(cmdOK, &QPushButton::clicked, this, &FrmTst::EnterAnswer);
    connect(cmdExit, &QPushButton::clicked, this, &FrmTst::onCmdExitClicked);
    // Enter confirms, from a control or from "OK" itself; Esc means "Выход" once it shows, and
    // nothing while the run goes on.
    ui::enterPresses({cmdOK, cmdExit});
    ui::escapePresses(this, cmdExit);
}

FrmTst::~FrmTst() = default;

QString FrmTst::testingCaption(const SessionContext& s, const QString& testName)
{
    return QStringLiteral("Тестирование       Ст. ") + s.Famil.toText().trimmed() + QStringLiteral("   Гр.  ") +
           s.Grup.toText() + QStringLiteral("   ") + testName + QStringLiteral(" ");
}

QString FrmTst::captionFor(const SessionContext& s)
{
    // The entry test (section 0) and the discipline's exit test, opened from the section list.
    if (sameValue(s.NumRazd, Value(0)))
        return testingCaption(s, entryTestName());
    if (isExitTest(s.NamRazd.toText()))
        return testingCaption(s, exitTestName());
    return captionForMode(s);
}

QString FrmTst::captionForMode(const SessionContext& s)
{
    const std::optional<TestMode> mode = testModeOf(s.NumRezh);
    if (mode && isTrial(*mode))
        return QStringLiteral("Пробное тестирование");
    if (mode && storesResult(*mode))
        return QStringLiteral("Тестирование       Ст. ") + s.Famil.toText().trimmed() + QStringLiteral("   Гр.  ") +
               s.Grup.toText() + QStringLiteral("   Раздел ") + sql::numberPiece(s.NumRazd);
    return {};
}

void FrmTst::load()
{
    SessionContext& s = app().session;
    s.NumRezh = modeValue(m_mode);
    ui::Random::seedFromTime();
    s.TestSeconds = 0;
    TmrTst->start();
    // Nothing of a run shows until it is settled: a journal to resume or refuse is asked about
    // over an empty window, never over a fresh draw's squares or a task not yet set out.
    m_surface->hide();
    ui::showMaximised(this);
    const QString caption = captionFor(s);
    if (!caption.isEmpty())
        setWindowTitle(caption);
    m_connection = openConnection();
    if (!m_connection) { // said by openConnection
        QMetaObject::invokeMethod(this, &FrmTst::leaveOnStoreFailure, Qt::QueuedConnection);
        return;
    }
    // Everything the run reads and writes is opened now: a store that fails here is said as a
    // store failure, and the run does not start.
    QString error;
    m_tasks = Recordset::open(m_connection, candidateSql(s), &error);
    std::unique_ptr<Recordset> scena;
    if (m_tasks)
        scena = Recordset::open(m_connection, sql::scenarios(), &error);
    if (scena)
        m_storage.staDis = Recordset::open(m_connection, sql::disciplineResults(), &error);
    if (m_storage.staDis)
        m_storage.staRaz = Recordset::open(m_connection, sql::sectionResults(), &error);
    if (m_storage.staRaz)
        m_storage.staTst = Recordset::open(m_connection, sql::testRuns(), &error);
    if (m_storage.staTst)
        m_storage.resTst = Recordset::open(m_connection, sql::testAnswers(), &error);
    if (m_storage.resTst)
        m_assembly = TestAssembly(*m_tasks, *scena, storeBlocks(m_connection, &error), processRandom(), &error);
    if (!error.isEmpty()) {
        m_loadFailure = error;
        QMetaObject::invokeMethod(this, &FrmTst::leaveOnStoreFailure, Qt::QueuedConnection);
        return;
    }
    m_judge = runJudgeFor(m_connection, m_journal.seat());
    m_tally = RunTally();
    m_tally.records.resize(m_assembly.kolTZ);
    s.Probl = Value(QString());
    cmdExit->hide();
    cmdOK->setEnabled(true);
    cmdOK->show();
    for (QLabel* l : {lbl2, lbl3, lbl4, lbl5, lblZach, lblNezach})
        l->hide();
    if (m_assembly.kolTZ <= 0) {
        // Nothing to ask: said once the opener has handed over, then back to it.
        QMetaObject::invokeMethod(this, &FrmTst::leaveWithoutTasks, Qt::QueuedConnection);
        return;
    }
    tmr1->start();
    prepareSquares();
    if (!m_loadFailure.isEmpty()) // the tasks did not read: said once the opener has handed over
        return;
    m_position = 1;
    m_extra = ExtraTime();
    m_journal.stop();
    m_resume.reset();
    m_resumeRemaining = -1;
    m_storeAsItStood = false;
    m_journalState = JournalState();
    QString why;
    if (m_connection && !readExtraTime(m_connection, s.NumZach, &m_extra, &why)) {
        // Never the usual time in place of the student's own: the run does not start.
        m_loadFailure = why;
        QMetaObject::invokeMethod(this, &FrmTst::leaveOnStoreFailure, Qt::QueuedConnection);
        return;
    }
    if (storesRun(s) && m_connection) {
        if (!RunJournal::available(m_connection, &why)) {
            if (!why.isEmpty()) { // the store failed: never a run that cannot be resumed in its place
                m_loadFailure = why;
                QMetaObject::invokeMethod(this, &FrmTst::leaveOnStoreFailure, Qt::QueuedConnection);
                return;
            }
            qWarning("The store has no TstJournal table (tavix-admin upgrade-store adds it): this run cannot be "
                     "resumed after a crash");
        } else {
            std::optional<JournalState> interrupted;
            if (!RunJournal::find(m_connection, runKeyOf(s), &interrupted, &why)) {
                m_loadFailure = why;
                QMetaObject::invokeMethod(this, &FrmTst::leaveOnStoreFailure, Qt::QueuedConnection);
                return;
            }
            if (interrupted && liveElsewhere(*interrupted, m_journal.seat(), ui::Clock::wallSeconds())) {
                m_refusal = liveElsewhereText(interrupted->owner);
                QMetaObject::invokeMethod(this, &FrmTst::leaveRefused, Qt::QueuedConnection);
                return;
            }
            if (interrupted) {
                // Asked once the opener has handed over.
                m_resume = interrupted;
                QMetaObject::invokeMethod(this, &FrmTst::askToResume, Qt::QueuedConnection);
                return;
            }
            // A run that cannot be journaled is not begun: its answers could be lost.
            if (!m_journal.start(m_connection, runKeyOf(s), m_assembly, &why)) {
                stopOnJournalFailure(why, QStringLiteral("Тест не начат: его ответы не записываются в базу данных."));
                return;
            }
        }
    }
    if (!m_judge->begin(s, m_assembly, &why)) {
        m_loadFailure = why;
        QMetaObject::invokeMethod(this, &FrmTst::leaveOnStoreFailure, Qt::QueuedConnection);
        return;
    }
    showPosition();
}

// The squares of the run's positions: each task's level, the rest of the fifty hidden.
void FrmTst::prepareSquares()
{
    m_tally.totalWeight = 0;
    m_squares->clear(palette());
    for (int i = 1; i <= m_assembly.kolTZ; ++i) {
        if (!seekTask(m_assembly.taskOrder[i - 1]))
            continue;
        const Value lev = m_tasks->field(QStringLiteral("Lev"));
        m_squares->at(i)->setText(lev.isNull() ? QString() : QString::number(qRound(lev.numberOr(0))));
        const Value w = levelWeight(app().levels, lev);
        m_tally.totalWeight += w.numberOr(0);
    }
    m_squares->showFirst(m_assembly.kolTZ);
    leftOnReadFailure();
}

// A journal of this test was left by a run that never ended: the student goes on with it, or it
// is stored as it stood. Either way the fresh draw is dropped for the journaled one.
void FrmTst::askToResume()
{
    if (!m_resume)
        return;
    const JournalState state = *m_resume;
    m_resume.reset();
    SessionContext& s = app().session;
    const int next = state.nextPosition();
    const ui::Answer answer =
        ui::MessageBox::show(this, QStringLiteral("Тест был прерван. Продолжить с задания %1?").arg(next),
                             QStringLiteral("Тестирование"), ui::Icon::None, ui::Buttons::YesNo);
    m_assembly = state.assembly;
    m_tally = RunTally();
    m_tally.records.resize(m_assembly.kolTZ);
    prepareSquares();
    s.Probl = Value(QString());
    // The run is taken over first: one live elsewhere is refused before anything of it is replayed.
    QString why;
    if (!m_journal.resume(m_connection, runKeyOf(s), state, &why)) {
        stopOnJournalFailure(why, QStringLiteral("Прерванный тест не продолжен: запись в базу данных не удалась. "
                                                 "Ответы, подтверждённые раньше, сохранены."));
        return;
    }
    const bool replayed = m_judge->replay(
        s, state,
        [this](qint64 numTZ) -> std::optional<TaskRecord> {
            if (!seekTask(numTZ))
                return std::nullopt;
            return readTask(*m_tasks, Source::Test);
        },
        [](const Value& lev) { return levelWeight(app().levels, lev); }, sameValue(s.Diagn, Value(1)), m_tally,
        s.Probl, &why);
    if (!replayed) {
        m_loadFailure = why;
        leaveOnStoreFailure();
        return;
    }
    if (leftOnReadFailure())
        return;
    for (int p = 1; p < next && p <= m_assembly.kolTZ; ++p) {
        const bool right = p <= m_tally.records.size() && m_tally.records[p - 1].Prav == 1;
        m_squares->mark(p, right ? SquareState::Right : SquareState::Wrong);
    }
    s.TestSeconds = state.testSeconds;
    drawScoreBar();
    m_journalState = state;
    m_position = next;
    // The time the program was down counts against the task that was on screen.
    if (answer == ui::Answer::Yes)
        m_resumeRemaining = remainingOnResume(state, ui::Clock::wallSeconds());
    else
        m_storeAsItStood = true; // every task left is judged as if its time ran out
    showPosition();
}

// The store failed while the run was being set up: said as a store failure, with the store's
// reason, and back to the opener.
void FrmTst::leaveOnStoreFailure()
{
    TmrTst->stop();
    tmr1->stop();
    m_storage = StorageCursors();
    m_tasks.reset();
    m_connection.reset();
    DataStore::clearSlot();
    if (!m_loadFailure.isEmpty()) // an empty reason: openConnection has said it
        reportStoreError(QStringLiteral("Ошибка чтения базы данных: ") + m_loadFailure, m_loadFailure);
    onCmdExitClicked();
}

// The run is another program's: said, and back to the opener; nothing of it is touched here.
void FrmTst::leaveRefused()
{
    TmrTst->stop();
    tmr1->stop();
    m_storage = StorageCursors();
    m_tasks.reset();
    m_connection.reset();
    DataStore::clearSlot();
    ui::MessageBox::show(this, m_refusal, QStringLiteral("Тестирование"), ui::Icon::Warning);
    onCmdExitClicked();
}

// A journal write failed: the run stops at once, as the journal holds it. Every answer confirmed
// before is in the journal, so the run can be resumed once the store answers again; the answer
// whose write failed was not confirmed and is asked again then.
void FrmTst::stopOnJournalFailure(const QString& why, const QString& headline)
{
    m_finished = true;
    m_runLost = m_journal.lostRun();
    m_journalFailure = why;
    m_journalHeadline = headline;
    m_journal.stop();
    TmrTst->stop();
    tmr1->stop();
    cmdOK->setEnabled(false);
    qWarning("The journal of the run cannot be written; the run stops: %s", qPrintable(why));
    QMetaObject::invokeMethod(this, &FrmTst::leaveOnJournalFailure, Qt::QueuedConnection);
}

void FrmTst::leaveOnJournalFailure()
{
    m_storage = StorageCursors();
    m_tasks.reset();
    m_connection.reset();
    DataStore::clearSlot();
    if (m_runLost)
        ui::MessageBox::show(this, m_journalFailure, QStringLiteral("Тестирование"), ui::Icon::Warning);
    else
        reportStoreError(!m_journalHeadline.isEmpty()
                             ? m_journalHeadline
                             : QStringLiteral("Ответ не записан в базу данных, тест остановлен. Ответы, "
                                              "подтверждённые раньше, сохранены: тест можно будет продолжить с этого "
                                              "задания, когда база данных снова будет доступна."),
                         m_journalFailure, QStringLiteral("Тестирование"));
    onCmdExitClicked();
}

void FrmTst::leaveWithoutTasks()
{
    TmrTst->stop();
    tmr1->stop();
    ui::MessageBox::show(this, QStringLiteral("В этом тесте пока нет заданий."), QString(), ui::Icon::Information);
    onCmdExitClicked();
}

bool FrmTst::seekTask(qint64 numTZ)
{
    if (!m_tasks)
        return false;
    for (bool read = m_tasks->moveFirst();; read = m_tasks->moveNext()) {
        if (!read) {
            m_readFailure = m_tasks->lastError();
            return false;
        }
        if (m_tasks->eof())
            return false;
        if (sameValue(m_tasks->field(QStringLiteral("NumTZ")), Value(numTZ)))
            return true;
    }
}

// A task the store did not give is never taken for a task that is gone (a red square, a wrong
// answer): the run stops as a store failure, and what its journal holds stays for a resume.
bool FrmTst::leftOnReadFailure()
{
    if (m_readFailure.isEmpty())
        return false;
    const bool leaving = !m_loadFailure.isEmpty(); // said once, left once
    m_loadFailure = m_readFailure;
    m_readFailure.clear();
    if (!leaving)
        QMetaObject::invokeMethod(this, &FrmTst::leaveOnStoreFailure, Qt::QueuedConnection);
    return true;
}

// The task of the current position on screen; a position whose task is gone is skipped.
void FrmTst::showPosition()
{
    m_surface->show(); // the run is settled: its squares, task and answer controls show from here
    while (m_position <= m_assembly.kolTZ && !seekTask(m_assembly.taskOrder[m_position - 1])) {
        if (leftOnReadFailure())
            return;
        m_squares->mark(m_position, SquareState::Wrong);
        ++m_position;
    }
    if (m_position > m_assembly.kolTZ) {
        finishRun();
        return;
    }
    ShowTask();
    if (m_finished)
        return; // the journal failed: the run stopped
    // A resumed task whose time ran out while the program was down is judged at once.
    if (m_storeAsItStood || (m_timed && m_remaining <= 0)) {
        EnterAnswer();
        return;
    }
    tmr1->start();
}

void FrmTst::ShowTask()
{
    const SessionContext& s = app().session;
    m_task = readTask(*m_tasks, Source::Test);
    const auto vrem = m_task.Vrem.toNumber();
    m_timed = !m_task.Vrem.isNull() && vrem && *vrem > 0;
    m_remaining = m_timed ? taskSeconds(*vrem, m_extra) : 0;
    // A resumed task goes on with the time it had left.
    if (m_timed && m_resumeRemaining >= 0)
        m_remaining = qMin(m_remaining, m_resumeRemaining);
    m_resumeRemaining = -1;
    lblTime->clear();
    m_taskSeconds = m_remaining;
    lblTime->setAccessibleDescription(m_timed ? timeLeftText(m_remaining) : QStringLiteral("Время не ограничено"));
    m_squares->mark(m_position, SquareState::Current);
    m_weight = levelWeight(app().levels, m_task.Lev);
    m_area->showQuestion(m_task, s.WrkDir.toText());
    m_layout = layoutFor(m_journalState, m_position, m_task, processRandom());
    m_area->prepareAnswerArea(m_task, m_layout, s.WrkDir.toText());
    QString why;
    if (!m_journal.shown(m_position, m_layout.displayPosition, m_remaining, int(s.TestSeconds), &why)) {
        stopOnJournalFailure(why);
        return;
    }
    if (!m_storeAsItStood && !m_task.Snd.isNull() && !m_task.Snd.toText().trimmed().isEmpty())
        playSound(s.WrkDir.toText() + m_task.Snd.toText().trimmed(), kSoundAsync);
}

void FrmTst::onTmr1Tick()
{
    if (!m_timed)
        return; // an untimed task waits for its answer
    --m_remaining;
    if (m_remaining <= 0)
        EnterAnswer(); // judged on what the controls show now
    else
        lblTime->setText(SignedNumberText(double(m_remaining)));
    if (m_remaining > 0 && sayTimeLeft(m_remaining, m_taskSeconds))
        lblTime->setAccessibleDescription(timeLeftText(m_remaining));
}

void FrmTst::onTmrTstTick()
{
    SessionContext& s = app().session;
    ++s.TestSeconds;
    QString why;
    if (!m_finished && s.TestSeconds % kProgressEvery == 0 &&
        !m_journal.progress(m_position, m_remaining, int(s.TestSeconds), &why))
        stopOnJournalFailure(why);
}

void FrmTst::EnterAnswer()
{
    if (m_finished || m_position < 1 || m_position > m_assembly.kolTZ)
        return;
    tmr1->stop();
    SessionContext& s = app().session;
    const AnswerState given = m_area->answerState();
    QString why;
    if (!m_judge->answer(m_tally, m_position, m_task, m_weight, m_layout, given, sameValue(s.Diagn, Value(1)),
                         s.Probl, &why))
        reportStoreError(QStringLiteral("Ошибка записи в базу данных"), why);
    if (!m_journal.answered(m_position, given, m_tally.lastVerdict, int(s.TestSeconds), &why)) {
        stopOnJournalFailure(why);
        return;
    }
    m_squares->mark(m_position, m_tally.lastVerdict == 1 ? SquareState::Right : SquareState::Wrong);
    drawScoreBar();
    NextPosition();
}

void FrmTst::NextPosition()
{
    if (m_position >= m_assembly.kolTZ) {
        finishRun();
        return;
    }
    ++m_position;
    showPosition();
}

void FrmTst::drawScoreBar()
{
    ui::Surface* s = m_surface;
    const double total = m_tally.totalWeight;
    const double ye = total > 0 ? kBarBottom - m_tally.earnedWeight * kBarHeight / total : kBarBottom;
    const double yl = total > 0 ? ye - (m_tally.answeredWeight - m_tally.earnedWeight) * kBarHeight / total : ye;
    const double w = kBarRight - kBarLeft;
    s->fillRect(kBarLeft, kBarTop, w, kBarHeight, Qt::white);
    s->fillRect(kBarLeft, ye, w, kBarBottom - ye, kGreen);
    s->fillRect(kBarLeft, yl, w, ye - yl, kRed);
    const QColor blue(0, 0, 255);
    s->line(kBarLeft, kBarBottom, kBarRight, kBarBottom, blue);
    s->line(kBarRight, kBarBottom, kBarRight, kBarTop, blue);
    s->line(kBarRight, kBarTop, kBarLeft, kBarTop, blue);
    s->line(kBarLeft, kBarTop, kBarLeft, kBarBottom, blue);
    barScore->setValue(total > 0 ? int(std::lround(100 * m_tally.earnedWeight / total)) : 0,
                       scoreBarText(m_tally.earnedWeight, m_tally.answeredWeight, total));

    const AppOptions& o = app().options;
    const double n3 = o.Norm3.numberOr(0), n4 = o.Norm4.numberOr(0), n5 = o.Norm5.numberOr(0);
    auto at = [this](QLabel* label, double a, double b) {
        const double middle = barY(a) - kBarHeight * (b - a) / 200;
        label->move(ui::twips(kMarksLeft), ui::twips(middle) - label->height() / 2);
        label->show();
    };
    const std::optional<TestMode> mode = testModeOf(app().session.NumRezh);
    if (mode && marksTwoToFive(*mode)) {
        for (double n : {n3, n4, n5})
            s->line(kBarLeft, barY(n), kBarRight, barY(n), Qt::black);
        at(lbl2, 0, n3);
        at(lbl3, n3, n4);
        at(lbl4, n4, n5);
        at(lbl5, n5, 100);
        lblZach->hide();
        lblNezach->hide();
    } else if (mode && passOrFail(*mode)) {
        s->line(kBarLeft, barY(n3), kBarRight, barY(n3), Qt::black);
        for (QLabel* l : {lbl2, lbl3, lbl4, lbl5})
            l->hide();
        at(lblNezach, 0, n3);
        at(lblZach, n3, 100);
    }
}

void FrmTst::finishRun()
{
    m_finished = true;
    tmr1->stop();
    cmdOK->hide();
    cmdExit->setEnabled(true);
    cmdExit->show();
    cmdExit->setFocus(Qt::OtherFocusReason);
    lblTime->hide();
    m_area->hideAll();
    SessionContext& s = app().session;
    const Grade grade = GradeTest(m_tally, m_assembly.kolTZ, s.NumRezh, app().options, s.Mark);
    ui::Surface* pic = m_area->picQ();
    pic->clear();
    pic->setGeometry(ui::twipsRect(kQuestionLeft, kQuestionTop, kQuestionWidth, kQuestionHeight));
    pic->setBackPicture(s.WrkDir.toText() + QStringLiteral("Cat.jpg"));
    pic->setDrawFont(ui::arial(20));
    pic->setForeColor(QColor(0, 0, 255));
    pic->show();
    for (const QString& line : grade.resultLines)
        pic->print(line);
    s.Res = Value(double(grade.percentage));
    for (const QString& line : grade.verdictLines)
        pic->print(line);
    s.Mark = grade.mark;
    if (!grade.store)
        return;
    TmrTst->stop();
    QString error;
    const RunKey key = m_journal.key();
    const bool journaled = m_journal.active();
    m_journal.stop();
    if (!m_judge->store(m_connection, m_storage, s, m_assembly, m_tally, grade, sameValue(s.Diagn, Value(1)),
                        ui::Clock::today(), &error, [&](QString* why) {
                            // The run's journal goes with its storage, so nothing else can give it a result.
                            return !journaled || RunJournal::remove(m_connection, key, m_journal.seat(), why);
                        })) {
        qWarning("The test run was not stored: %s", qPrintable(error));
        m_storage = StorageCursors();
        m_tasks.reset();
        m_connection.reset();
        DataStore::clearSlot();
        reportStoreError(QStringLiteral("Результаты не сохранены!"), error, QStringLiteral("Ошибка транзакции"));
        return;
    }
    m_tasks.reset();
    m_storage.resTst.reset();
}

void FrmTst::onCmdExitClicked()
{
    flow::backToSection();
    close();
}

} // namespace tavix::testing

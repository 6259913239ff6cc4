#include "testing/frmtst.h"

#include "app/numbers.h"
#include "app/session.h"
#include "app/sound.h"
#include "calculator/calcengine.h"
#include "registration/frmregrazd.h"
#include "registration/registration.h"
#include "section/frmr.h"
#include "store/statements.h"
#include "testing/taskarea.h"
#include "ui/messagebox.h"
#include "ui/look.h"
#include "ui/screen.h"
#include "ui/services.h"
#include "ui/surface.h"

#include <QLabel>
#include <QPushButton>

namespace tavix::testing {

namespace {
// The score bar, in twips.
constexpr double kBarLeft = 11115, kBarRight = 11385, kBarBottom = 5055, kBarTop = 1080;
constexpr double kBarHeight = kBarBottom - kBarTop;
constexpr double kMarksLeft = kBarRight + 100;
constexpr double kButtonLeft = 11040, kButtonWidth = 1320; // right of the answer frames

const QColor kYellow(255, 255, 0), kGreen(0, 255, 0), kRed(255, 0, 0);



double barY(double percent) { return kBarBottom - kBarHeight * percent / 100; }

bool isExitTest(const SessionContext& s)
{
    return s.NamRazd.toText().trimmed().compare(QStringLiteral("Выходной тест"), Qt::CaseInsensitive) == 0;
}

Uniform processRandom() { return [] { return ui::Random::next(); }; }
} // namespace

FrmTst::FrmTst() : Form(QStringLiteral("frmTst"))
{
    setWindowTitle(QStringLiteral("Тестирование"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_surface = new ui::Surface(this);
    m_surface->setObjectName(QStringLiteral("frmTst"));
    m_surface->setBackColor(palette().color(QPalette::Window));
    setCentralWidget(m_surface);
    m_area = new TaskArea(m_surface, calc::testingWindowSettings());
    connect(m_area, &TaskArea::enterPressed, this, &FrmTst::EnterAnswer);

    for (int i = 1; i <= 50; ++i) {
        auto* l = new QLabel(m_surface);
        l->setObjectName(QStringLiteral("lblTR(%1)").arg(i));
        l->setGeometry(ui::twipsRect(360 + (i - 1) * 210, 120, 195, 300));
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignCenter);
        l->setFont(ui::arial(7, true)); // "50" fits inside the border
        l->setAutoFillBackground(true);
        l->hide();
        lblTR[i] = l;
    }
    lblTime = new QLabel(m_surface);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    lblTime->setGeometry(ui::twipsRect(11000, 0, 1200, 600));
    lblTime->setFont(ui::arial(24, true));
    lblTime->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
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
}

FrmTst::~FrmTst() = default;

QString FrmTst::captionForMode(const SessionContext& s)
{
    const auto mode = s.NumRezh.toNumber();
    if (mode && (*mode == 3 || *mode == 4))
        return QStringLiteral("Пробное тестирование");
    if (mode && (*mode == 1 || *mode == 2 || *mode == 5))
        return QStringLiteral("Тестирование       Ст. ") + s.Famil.toText().trimmed() + QStringLiteral("   Гр.  ") +
               s.Grup.toText() + QStringLiteral("   Раздел ") + sql::numberPiece(s.NumRazd);
    return {};
}

void FrmTst::load()
{
    SessionContext& s = app().session;
    ui::Random::seedFromTime();
    s.TestSeconds = 0;
    TmrTst->start();
    ui::showMaximised(this);
    m_connection = openConnection();
    QString error;
    if (m_connection) {
        m_tasks = Recordset::open(m_connection, candidateSql(s), &error);
        auto scena = Recordset::open(m_connection, sql::scenarios(), &error);
        if (m_tasks && scena) {
            const BlockReader blocks = [this](int k) {
                QVector<Value> values;
                QString ignored;
                auto rs = Recordset::open(m_connection, sql::block(k), &ignored);
                for (; rs && !rs->eof(); rs->moveNext())
                    values << rs->field(QStringLiteral("B%1").arg(k));
                return values;
            };
            m_assembly = TestAssembly(*m_tasks, *scena, blocks, processRandom());
        }
        m_storage.staDis = Recordset::open(m_connection, sql::disciplineResults(), &error);
        m_storage.staRaz = Recordset::open(m_connection, sql::sectionResults(), &error);
        m_storage.staTst = Recordset::open(m_connection, sql::testRuns(), &error);
        m_storage.resTst = Recordset::open(m_connection, sql::testAnswers(), &error);
    }
    const QString caption = captionForMode(s);
    if (!caption.isEmpty())
        setWindowTitle(caption);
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
    for (int i = 1; i <= m_assembly.kolTZ; ++i) {
        if (!seekTask(m_assembly.taskOrder[i - 1]))
            continue;
        const Value lev = m_tasks->field(QStringLiteral("Lev"));
        lblTR[i]->setText(lev.isNull() ? QString() : QString::number(qRound(lev.numberOr(0))));
        const Value w = levelWeight(app().levels, lev);
        m_tally.totalWeight += w.numberOr(0);
    }
    for (int i = 1; i <= 50; ++i)
        lblTR[i]->setVisible(i <= m_assembly.kolTZ);
    m_position = 1;
    showPosition();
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
    for (m_tasks->moveFirst(); !m_tasks->eof(); m_tasks->moveNext())
        if (sameValue(m_tasks->field(QStringLiteral("NumTZ")), Value(numTZ)))
            return true;
    return false;
}

// The task of the current position on screen; a position whose task is gone is skipped.
void FrmTst::showPosition()
{
    while (m_position <= m_assembly.kolTZ && !seekTask(m_assembly.taskOrder[m_position - 1])) {
        ui::paintBackground(lblTR[m_position], kRed);
        ++m_position;
    }
    if (m_position > m_assembly.kolTZ) {
        finishRun();
        return;
    }
    ShowTask();
    tmr1->start();
}

void FrmTst::ShowTask()
{
    const SessionContext& s = app().session;
    m_task = readTask(*m_tasks, Source::Test);
    const auto vrem = m_task.Vrem.toNumber();
    m_timed = !m_task.Vrem.isNull() && vrem && *vrem > 0;
    m_remaining = m_timed ? int(*vrem) : 0;
    lblTime->clear();
    ui::paintBackground(lblTR[m_position], kYellow);
    m_weight = levelWeight(app().levels, m_task.Lev);
    m_area->showQuestion(m_task, s.WrkDir.toText());
    m_layout = arrangeAnswers(m_task, processRandom());
    m_area->prepareAnswerArea(m_task, m_layout, s.WrkDir.toText());
    if (!m_task.Snd.isNull() && !m_task.Snd.toText().trimmed().isEmpty())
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
}

void FrmTst::onTmrTstTick() { ++app().session.TestSeconds; }

void FrmTst::EnterAnswer()
{
    if (m_finished || m_position < 1 || m_position > m_assembly.kolTZ)
        return;
    tmr1->stop();
    SessionContext& s = app().session;
    EvaluateAnswer(m_tally, m_position, m_task, m_weight, m_layout, m_area->answerState(),
                   sameValue(s.Diagn, Value(1)), s.Probl);
    ui::paintBackground(lblTR[m_position], m_tally.lastVerdict == 1 ? kGreen : kRed);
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

    const AppOptions& o = app().options;
    const double n3 = o.Norm3.numberOr(0), n4 = o.Norm4.numberOr(0), n5 = o.Norm5.numberOr(0);
    auto at = [this](QLabel* label, double a, double b) {
        const double middle = barY(a) - kBarHeight * (b - a) / 200;
        label->move(ui::twips(kMarksLeft), ui::twips(middle) - label->height() / 2);
        label->show();
    };
    const auto mode = app().session.NumRezh.toNumber().value_or(0);
    if (mode == 1 || mode == 3) {
        for (double n : {n3, n4, n5})
            s->line(kBarLeft, barY(n), kBarRight, barY(n), Qt::black);
        at(lbl2, 0, n3);
        at(lbl3, n3, n4);
        at(lbl4, n4, n5);
        at(lbl5, n5, 100);
        lblZach->hide();
        lblNezach->hide();
    } else if (mode == 2 || mode == 4) {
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
    if (!StoreResults(m_connection, m_storage, s, m_assembly, m_tally, grade, sameValue(s.Diagn, Value(1)),
                      ui::Clock::today(), &error)) {
        m_storage = StorageCursors();
        m_tasks.reset();
        m_connection.reset();
        DataStore::clearSlot();
        ui::MessageBox::show(this, QStringLiteral("Результаты не сохранены!"), QStringLiteral("Ошибка транзакции"),
                             ui::Icon::Critical, ui::Buttons::Ok);
        return;
    }
    m_tasks.reset();
    m_storage.resTst.reset();
}

void FrmTst::onCmdExitClicked()
{
    const SessionContext& s = app().session;
    if (isExitTest(s) || sameValue(s.NumRazd, Value(0))) {
        ui::Forms::show<reg::FrmRegRazd>();
    } else {
        auto* section = ui::Forms::show<section::FrmR>();
        section->setWindowTitle(reg::sectionCaption(s));
    }
    close();
}

} // namespace tavix::testing

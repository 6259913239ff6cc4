/*
 * Runs the exercise window from opening to exit. OpenExercises walks the section's rows, keeps the
 * keys that fit the squares and hands the same cursor to the window. After that a click on a
 * square goes through ChooseExercise to ShowExercise, which fills m_task and m_layout, and
 * EnterExerciseAnswer judges what those two hold. m_chosen ties the verdict to its square, and
 * m_onScreen tells whether a task was really loaded. Leaving through onCmdExitClicked passes the
 * count of right answers to the session.
 */
#include "exercises/frmup.h"

#include "base/numbers.h"
#include "nav/flow.h"
#include "app/session.h"
#include "ui/sound.h"
#include "calculator/calcengine.h"
#include "store/statements.h"
#include "testing/runjudge.h"
#include "testing/spoken.h"
#include "testing/taskarea.h"
#include "ui/clicklabel.h"
#include "ui/keyboard.h"
#include "ui/messagebox.h"
#include "ui/look.h"
#include "ui/screen.h"
#include "ui/services.h"
#include "ui/surface.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTextEdit>

namespace tavix::exercises {

namespace {
constexpr double kButtonLeft = 11040, kButtonWidth = 1320; // twips
} // namespace

// The first entry is empty, so the printed notice begins with a blank line.
QStringList FrmUp::openingLines(int offered, int available)
{
    QString count = QStringLiteral("   Количество заданий, предлагаемых для выполнения - ") +
                    SignedNumberText(double(offered)) + QStringLiteral(" .");
    // The total appears only when the cap cut something off: with 50 offered of 63 the line ends
    // with "(всего в разделе 63)", with 12 of 12 nothing is added.
    if (available > offered)
        count += QStringLiteral(" (всего в разделе %1)").arg(available);
    return {QString(),
            count,
            QStringLiteral("   При вводе текста регистр не имеет значения. "),
            QStringLiteral("   Для решения задач используйте калькулятор. Его особенностью является "),
            QStringLiteral("   требование нажимать клавишу [ = ] после выполнения каждого арифметического"),
            QStringLiteral("   действия. Полученный Вами ответ должен находится в регистре."),
            QStringLiteral("   Выбирите задание, кликнув один из квадратиков с цифрой сверху этого поля. "),
            QStringLiteral("   Рекомендуется упражнения выполнять последовательно. "),
            QStringLiteral("   Поупражняйтесь предварительно в работе с калькулятором. ")};
}

// Each branch returns exactly two lines, and EnterExerciseAnswer indexes them as 0 and 1 without
// checking. `allRight` matters only when `right` is true.
QStringList FrmUp::verdictLines(bool right, bool allRight)
{
    if (!right)
        return {QStringLiteral("   Задание выполнено неверно."),
                QStringLiteral("   Попробуем ещё раз или выберем другое задание?")};
    if (allRight)
        return {QStringLiteral("   Все задания выполнены верно."), QStringLiteral("   Нажмите клавишу Выход")};
    return {QStringLiteral("   Задание выполнено верно."),
            QStringLiteral("   Попробуем ещё одно? Тогда нажмите другой квадратик.")};
}

FrmUp* FrmUp::OpenExercises(QWidget* section)
{
    const SessionContext& s = app().session;
    QString error;
    auto rs = Recordset::open(DataStore::slot(), sql::exercises(s.NumDis, s.NumRazd), &error);
    QVector<Value> numbers;
    int available = 0;
    bool read = rs != nullptr;
    // `read` turns false only when a move fails, while reaching the end leaves it true. That is
    // how the code below tells a broken store from an empty section. Rows past the cap are still
    // counted for the notice.
    for (; read && !rs->eof(); read = rs->moveNext()) {
        ++available;
        if (numbers.size() < kMaxExercises) // the first fifty in NumZU order
            numbers << rs->field(QStringLiteral("NumZU"));
    }
    if (!read) { // a store that fails is said as one, never as a section without exercises
        // Without a cursor the reason comes from open(); with one, from the move that failed.
        const QString reason = rs ? rs->lastError() : error;
        if (auto* form = qobject_cast<ui::Form*>(section))
            form->reportStoreError(ui::storeReadFailure(QStringLiteral("задания раздела")), reason);
        else
            ui::MessageBox::showDetailed(section, ui::storeReadFailure(QStringLiteral("задания раздела")), reason,
                                         QString(), ui::Icon::Critical);
        return nullptr;
    }
    if (numbers.isEmpty()) {
        ui::MessageBox::show(section, QStringLiteral("Заданий в разделе нет."), QString(), ui::Icon::Information);
        return nullptr;
    }
    // The scope lives to the end of the function, so it covers both the constructor, which lays
    // out the buttons in twips, and present().
    const ui::ScaleScope scope(ui::Forms::designedScale<FrmUp>());
    auto* up = new FrmUp(std::move(rs), numbers, available);
    ui::Forms::present(up);
    // No exercise is chosen yet, so there is nothing to judge or hint at; ChooseExercise enables
    // both buttons.
    up->cmdHelp->setEnabled(false);
    up->cmdOK->setEnabled(false);
    return up;
}

FrmUp::FrmUp(std::unique_ptr<Recordset> exercises, QVector<Value> numbers, int available)
    : Form(QStringLiteral("frmUp")), m_exercises(std::move(exercises)), m_numbers(std::move(numbers)),
      m_available(available)
{
    // A title bar without the usual system buttons: the way out is cmdExit, also reached by
    // Escape, which hands over the result before closing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_surface = new ui::Surface(this);
    m_surface->setObjectName(QStringLiteral("frmUp"));
    m_surface->setBackColor(palette().color(QPalette::Window));
    setCentralWidget(m_surface);
    // The squares first: Tab goes from them to the task they show.
    m_squares = new testing::SquareRow(m_surface, true);
    connect(m_squares, &testing::SquareRow::chosen, this, &FrmUp::ChooseExercise);
    m_area = new testing::TaskArea(m_surface, calc::exerciseWindowSettings());
    connect(m_area, &testing::TaskArea::enterPressed, this, &FrmUp::EnterExerciseAnswer);
    // -1 keeps an unanswered square apart from a wrong one (0). Squares count from 1, so element 0
    // is never looked at.
    m_verdict.fill(-1);
    auto button = [this](const char* name, const QString& text, const QRect& place) {
        auto* b = new QPushButton(text, m_surface);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(ui::arial(12, true));
        b->setGeometry(place);
        return b;
    };
    // One column right of the answer frames, wide enough for "Помощь".
    cmdOK = button("cmdOK", QStringLiteral("OK"), ui::twipsRect(kButtonLeft, 6240, kButtonWidth, 600));
    cmdHelp = button("cmdHelp", QStringLiteral("Помощь"), ui::twipsRect(kButtonLeft, 5400, kButtonWidth, 495));
    cmdExit = button("cmdExit", QStringLiteral("Выход"), ui::twipsRect(kButtonLeft, 7560, kButtonWidth, 495));
    ui::widenToText({cmdOK, cmdHelp, cmdExit});
    // Held down while the hint shows: with the focus it would be let go as the hint appears.
    cmdHelp->setFocusPolicy(Qt::NoFocus);
    connect(cmdOK, &QPushButton::clicked, this, &FrmUp::EnterExerciseAnswer);
    connect(cmdHelp, &QPushButton::pressed, this, &FrmUp::onCmdHelpPressed);
    connect(cmdHelp, &QPushButton::released, this, &FrmUp::onCmdHelpReleased);
    connect(cmdExit, &QPushButton::clicked, this, &FrmUp::onCmdExitClicked);
    ui::enterPresses({cmdOK, cmdExit});
    ui::escapePresses(this, cmdExit);
}

// F1 shows the hint of the exercise on screen and hides it again: "Помощь" is held with the
// mouse, and takes no focus.
void FrmUp::keyPressEvent(QKeyEvent* event)
{
    // Auto-repeat is left out because F1 is a toggle: a key held down would make the hint flicker.
    // Before the first choice cmdHelp is disabled and the key goes on to Form.
    if (event->key() == Qt::Key_F1 && !event->isAutoRepeat() && cmdHelp->isEnabled()) {
        if (m_hintByKey)
            onCmdHelpReleased();
        else
            onCmdHelpPressed();
        m_hintByKey = !m_hintByKey;
        return;
    }
    Form::keyPressEvent(event);
}

void FrmUp::load()
{
    const SessionContext& s = app().session;
    setWindowTitle(QStringLiteral("Упражнения     Ст. ") + s.Famil.toText() + QStringLiteral("   Гр.  ") +
                   s.Grup.toText());
    ui::showMaximised(this);
    m_area->showNotice();
    ui::Surface* pic = m_area->picQ();
    pic->setDrawFont(ui::arial(12, true));
    pic->setForeColor(QColor(0, 0, 255));
    for (const QString& line : openingLines(m_numbers.size(), m_available))
        pic->print(line);
    m_area->showCalculatorOnly();
    // Every square gets its number, even those beyond the section's exercises; showFirst is then
    // told how many are in use. ChooseExercise later reads the number back from this text.
    for (int i = 1; i <= kMaxExercises; ++i)
        m_squares->at(i)->setText(SignedNumberText(double(i)));
    m_squares->showFirst(int(m_numbers.size()));
    m_rightCount = m_wrongCount = 0;
    if (!m_numbers.isEmpty())
        m_squares->at(1)->setFocus(Qt::OtherFocusReason);
}

void FrmUp::ChooseExercise(int square)
{
    if (square < 1 || square > m_numbers.size())
        return;
    // The text is trimmed because the number may be written with a blank around it; square 7 gives
    // 7, the index used for m_verdict and, less one, for m_numbers.
    m_chosen = qRound(ParseNumber(m_squares->at(square)->text().trimmed()));
    m_squares->mark(square, testing::SquareState::Current);
    cmdOK->setEnabled(true);
    cmdHelp->setEnabled(true);
    // EnterExerciseAnswer hides the button after judging, so each choice has to bring it back.
    cmdOK->show();
    ShowExercise(m_chosen);
}

void FrmUp::ShowExercise(int square)
{
    // A hint opened by F1 belongs to the previous task, so it is closed, and the toggle reset,
    // before m_task is replaced.
    if (m_hintByKey) {
        onCmdHelpReleased();
        m_hintByKey = false;
    }
    // Stays false on every early return below, so EnterExerciseAnswer refuses to judge although
    // cmdOK is already enabled.
    m_onScreen = false;
    if (!m_exercises || square < 1 || square > m_numbers.size())
        return;
    // Squares may be chosen in any order, so each search restarts from the first row. The loop has
    // no condition of its own: it ends on a failed move, at the end of the rows, or on the row
    // whose NumZU matches.
    for (bool read = m_exercises->moveFirst();; read = m_exercises->moveNext()) {
        if (!read) { // the store failed: said, and no task on screen
            reportStoreError(ui::storeReadFailure(QStringLiteral("упражнение")), m_exercises->lastError());
            return;
        }
        if (m_exercises->eof())
            return;
        if (sameValue(m_exercises->field(QStringLiteral("NumZU")), m_numbers[square - 1]))
            break;
    }
    m_onScreen = true;
    const SessionContext& s = app().session;
    m_task = testing::readTask(*m_exercises, testing::Source::Exercise);
    m_area->showQuestion(m_task, s.WrkDir.toText());
    // The arrangement draws on random numbers, so this one result must serve both the display here
    // and judgeExercise later; arranging again could give another order.
    m_layout = testing::arrangeAnswers(m_task, [] { return ui::Random::next(); });
    m_area->prepareAnswerArea(m_task, m_layout, s.WrkDir.toText());
    // The two parts are joined as they are, so the path separator has to come from WrkDir or Snd.
    if (!m_task.Snd.isNull() && !m_task.Snd.toText().trimmed().isEmpty())
        playSound(s.WrkDir.toText() + m_task.Snd.toText().trimmed(), kSoundAsync);
}

void FrmUp::EnterExerciseAnswer()
{
    // Enter in the task area arrives here without going through the button, so its state is
    // checked by hand. The hidden button also stops a second judgement of the same showing.
    if (!m_onScreen || !cmdOK->isVisible() || !cmdOK->isEnabled())
        return;
    bool right = false;
    QString why;
    if (!testing::judgeExercise(m_exercises ? m_exercises->connection() : ConnectionPtr(), app().session, m_task,
                                m_layout, m_area->answerState(), &right, &why))
        reportStoreError(QStringLiteral("Ошибка записи в базу данных"), why);
    (right ? m_rightCount : m_wrongCount) += 1;
    m_area->showNotice();
    cmdOK->hide();
    m_area->hideAll();
    // Holds the latest verdict, while the two counters add up every judged answer: wrong and then
    // right on one square leaves 1 here and one more in each counter.
    m_verdict[m_chosen] = right ? 1 : 0;
    m_squares->mark(m_chosen, right ? testing::SquareState::Right : testing::SquareState::Wrong);
    // True only when every offered square was last answered right; an unanswered one holds -1 and
    // keeps it false.
    bool allRight = true;
    for (int i = 1; i <= m_numbers.size(); ++i)
        allRight = allRight && m_verdict[i] == 1;
    const QStringList lines = verdictLines(right, allRight);
    ui::Surface* pic = m_area->picQ();
    pic->print(QString());
    pic->print(lines[0]);
    pic->print(QString());
    pic->print(lines[1]);
    m_area->clearCalculator();
    // Back on the square just answered: Tab or a click on another goes on from there.
    m_squares->at(m_chosen)->setFocus(Qt::OtherFocusReason);
}

void FrmUp::onCmdHelpPressed()
{
    // m_task may still hold an earlier exercise when loading failed, so its hint is used only
    // while m_onScreen is set.
    flow::showHint(m_onScreen ? m_task.Ukazaniya.toText() : QString(), QPoint(ui::twips(1900), ui::twips(1500)));
}

void FrmUp::onCmdHelpReleased() { flow::hideHint(); }

void FrmUp::onCmdExitClicked()
{
    SessionContext& s = app().session;
    // Stored before the section window opens, so the count is already in the session by then. The
    // cursor is released at the same point, as no exercise is read after it.
    s.ExerciseRightCount = m_rightCount;
    m_exercises.reset();
    flow::openSection();
    close();
}

} // namespace tavix::exercises

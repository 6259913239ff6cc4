/*
 * Runs one psychological test in a window, from the choice of statements to the stored result.
 * StartTest records the mode and shows the form, load opens the student's row and the statements
 * and sets the range, and showStatement fills the window. Each answer goes through onLblClicked,
 * which adds its points to m_tally and moves NumPsy on until finishTest scores and stores the
 * outcome. A null m_psy tells the callers that reading failed, as opposed to the statements having
 * run out.
 */
#include "psych/frmpsy.h"

#include "app/session.h"
#include "nav/flow.h"
#include "store/statements.h"
#include "ui/clicklabel.h"
#include "ui/messagebox.h"
#include "ui/keyboard.h"
#include "ui/look.h"
#include "ui/palette.h"
#include "ui/services.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace tavix::psych {

namespace {
QFont arialFont(double points, bool bold) { return ui::arial(points, bold); }

QString text(const Recordset& rs, const QString& name) { return rs.field(name).toText(); }
} // namespace

FrmPsy::FrmPsy(TestMode mode) : Form(QStringLiteral("frmPsy")), m_mode(mode)
{
    setWindowTitle(QStringLiteral("Отвечайте на вопросы, не задумываясь надолго (ответ должен быть интуитивным)"));
    // No close box; the window is left through "Выход" only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* face = new QWidget(this);
    face->setObjectName(QStringLiteral("frmPsy"));
    setCentralWidget(face);

    txtSent = new QTextEdit(face);
    txtSent->setObjectName(QStringLiteral("txtSent"));
    txtSent->setReadOnly(true);
    txtSent->setFont(arialFont(12, true));
    txtSent->setGeometry(ui::twipsRect(120, 120, 10260, 1695));

    // Labels are numbered from 1 like the Var and Bal fields. Their tops step by 465 twips from
    // 1935, so the seventh lies at 4725 and ends at 5130, above the test's name at 5280.
    for (int i = 1; i <= 7; ++i) {
        auto* l = new ui::ClickLabel(face);
        l->setObjectName(QStringLiteral("lbl%1").arg(i));
        l->setGeometry(ui::twipsRect(480, 1935 + (i - 1) * 465, 9900, 405));
        l->setFont(arialFont(12, false));
        const QColor back = face->palette().color(QPalette::Window);
        l->setStyleSheet(
            QStringLiteral("QLabel { color: %1; } QLabel:hover { color: %2; }")
                .arg(ui::fixedText(QColor(0, 0, 128), back).name(), ui::fixedText(QColor(192, 0, 0), back).name()));
        l->setCursor(Qt::PointingHandCursor);
        l->setKeyboardClickable(true); // Tab reaches each answer, Space or Enter gives it
        // The number is captured by value, so each label reports its own.
        connect(l, &ui::ClickLabel::clicked, this, [this, i] { onLblClicked(i); });
        lbl[i] = l;
    }

    txtTName = new QLineEdit(face);
    txtTName->setObjectName(QStringLiteral("txtTName"));
    txtTName->setReadOnly(true);
    // Keeps Tab on the answers and the exit button.
    txtTName->setFocusPolicy(Qt::NoFocus);
    txtTName->setFont(arialFont(10, false));
    txtTName->setGeometry(ui::twipsRect(120, 5280, 8400, 375));

    cmdExit = new QPushButton(QStringLiteral("Выход"), face);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setFont(arialFont(12, false));
    cmdExit->setGeometry(ui::twipsRect(8880, 5760, 1500, 495));
    connect(cmdExit, &QPushButton::clicked, this, &FrmPsy::onCmdExitClicked);
    ui::escapePresses(this, cmdExit);

    setDesignSize(10500, 6375);
}

// Null means either that the student declined to repeat the test or that load closed the form.
FrmPsy* FrmPsy::StartTest(QWidget* caller, TestMode mode)
{
    SessionContext& s = app().session;
    s.NumRezh = modeValue(mode); // the label's mode, also when the repeat question is declined
    // The question is put only when the test was taken before; any reply but Ok leaves without
    // opening the window.
    if (testTaken(s, mode) && ui::MessageBox::show(caller, repeatQuestion(mode), testingTitle(), ui::Icon::None,
                                                   ui::Buttons::OkCancel) != ui::Answer::Ok)
        return nullptr;
    ui::Forms::show<FrmPsy>(mode);
    return ui::Forms::find<FrmPsy>(); // none when the load gave up
}

void FrmPsy::load()
{
    centreOnScreen();
    // Remembered before the connection is opened, so that refuse can put back the slot the caller
    // was using.
    m_slotBefore = DataStore::slot();
    ConnectionPtr c = openConnection();
    if (!c) { // the message is shown
        // An empty text closes the window without a second message.
        refuse(QString());
        return;
    }
    cmdExit->setEnabled(true);
    cmdExit->show();
    const SessionContext& s = app().session;
    QString error;
    m_student = Recordset::open(c, sql::student(s.NumFacult, s.NumNaprav, s.NumZach), &error);
    m_psy = Recordset::open(c, sql::psychStatements(), &error);
    if (!m_student || !m_psy) {
        reportStoreError(ui::storeReadFailure(QStringLiteral("вопросы психологического теста")), error, testingTitle());
        refuse(QString());
        return;
    }

    // Choose the test.
    NumTest = chooseTest(modeValue(m_mode), s.mf);
    if (NumTest == NoTest) {
        refuse(m_mode == TestMode::Mehrabian ? noSexLetterMessage() : QString());
        return;
    }
    const TestRange range = testRange(NumTest);
    // NumPsy is the number from which the next statement is sought; NumPsyEnd still belongs to the
    // test.
    NumPsy = range.first;
    NumPsyEnd = range.last;
    MaxBal = maxBal(NumTest);
    resetTally(m_tally, NumTest);

    // If m_psy is still there, the range held no statement and that is said; if it is gone,
    // showStatement has already reported the failure.
    if (!showStatement())
        refuse(m_psy ? noStatementsMessage(m_mode) : QString());
}

// Gives up during load: the recordsets are released before the caller's slot is restored, and the
// window closes last.
void FrmPsy::refuse(const QString& message)
{
    if (!message.isEmpty())
        ui::MessageBox::show(this, message, testingTitle(), ui::Icon::Warning);
    m_student.reset();
    m_psy.reset();
    DataStore::setSlot(m_slotBefore);
    close();
}

bool FrmPsy::showStatement()
{
    QString why;
    const int n = nextStatement(*m_psy, NumPsy, NumPsyEnd, &why);
    if (n <= 0 || !seekStatement(*m_psy, n, &why)) {
        // An empty reason means there is no further statement, a filled one that the store failed.
        if (!why.isEmpty()) {
            // Never a shorter test scored as a whole one: said, and the statements are dropped, so
            // that the window goes without a result.
            reportStoreError(ui::storeReadFailure(QStringLiteral("вопросы психологического теста")), why,
                             testingTitle());
            m_psy.reset();
        }
        return false;
    }
    // Takes the number actually found, since onLblClicked tallies the answer under it.
    NumPsy = n;
    txtSent->setPlainText(text(*m_psy, QStringLiteral("Sent")));
    QStringList variants;
    for (int i = 1; i <= 7; ++i)
        variants << text(*m_psy, QStringLiteral("Var%1").arg(i));
    // A statement without a KolVar value is treated as having 0 variants.
    const auto kolVar = m_psy->field(QStringLiteral("KolVar")).toNumber();
    showVariants(m_labels, kolVar ? int(*kolVar) : 0, variants);
    applyLabels();
    txtTName->setText(text(*m_psy, QStringLiteral("TName")));
    return true;
}

// Copies m_labels to the screen; finishTest uses it too, with blank disabled labels, and then no
// answer takes the focus.
void FrmPsy::applyLabels()
{
    for (int i = 1; i <= 7; ++i) {
        lbl[i]->setText(m_labels[i].caption);
        lbl[i]->setEnabled(m_labels[i].enabled);
    }
    // Each statement starts the keyboard at its first answer.
    if (m_labels[1].enabled)
        lbl[1]->setFocus(Qt::OtherFocusReason);
}

void FrmPsy::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Digits from the main row and the keypad both count, but with Ctrl, Alt or Shift held the key
    // goes on to the base form. Key codes of digits are consecutive, so Key_3 - Key_0 gives answer
    // 3.
    if (key >= Qt::Key_1 && key <= Qt::Key_7 && !(event->modifiers() & ~Qt::KeypadModifier)) {
        const int i = key - Qt::Key_0;
        if (lbl[i]->isVisible() && m_labels[i].enabled) {
            lbl[i]->setFocus(Qt::ShortcutFocusReason);
            onLblClicked(i);
            return;
        }
    }
    Form::keyPressEvent(event);
}

void FrmPsy::onLblClicked(int numVar)
{
    // Ignores answers after the end, after a failed read, and on labels the current statement does
    // not use.
    if (m_finished || !m_psy || !m_labels[numVar].enabled)
        return;
    NumVar = numVar;
    // An absent score counts as 0 points.
    const double points = m_psy->field(QStringLiteral("Bal%1").arg(NumVar)).numberOr(0);
    // Tallied before NumPsy moves on, or the points would go to the next statement.
    accumulate(m_tally, NumPsy, NumVar, points);
    ++NumPsy;
    // With a range ending at 10, the answer to 10 makes NumPsy 11 and the test finishes without
    // another read. It also finishes when no statement is left in the range.
    if (NumPsy <= NumPsyEnd && showStatement())
        return;
    if (!m_psy)
        onCmdExitClicked(); // the store failed: said, and nothing is scored
    else
        finishTest();
}

void FrmPsy::finishTest()
{
    // Set first, so that no later click or key can add to a tally being scored.
    m_finished = true;
    for (int i = 1; i <= 7; ++i)
        m_labels[i] = AnswerLabel{QString(), false};
    applyLabels();
    txtSent->clear();
    const Outcome outcome = finish(m_tally, NumTest);
    QString error;
    if (!m_student)
        error = QStringLiteral("нет строки студента");
    // Scores that were not stored give no result either: the student would take it as kept.
    if (m_student && storeOutcome(*m_student, outcome, &error))
        txtSent->setPlainText(outcome.text);
    else
        reportStoreError(QStringLiteral("Результаты не сохранены!"), error, QStringLiteral("Ошибка транзакции"));
    cmdExit->setEnabled(true);
    cmdExit->show();
    cmdExit->setFocus(Qt::OtherFocusReason);
}

// Also the way out when a read fails in mid-test; before finishTest nothing has been stored, so
// leaving drops the answers.
void FrmPsy::onCmdExitClicked()
{
    m_student.reset();
    m_psy.reset();
    // The next window opens before this one closes, so the program is not left without a window in
    // between; the slot is cleared last.
    flow::openDisciplines(app().session.NumFacult, app().session.NumNaprav);
    close();
    DataStore::clearSlot();
}

} // namespace tavix::psych

/*
 * Runs the survey window, one question at a time. load reads the questions into m_run.copy, and
 * showQuestion draws the one that m_run.ib points at. Each click on the button hands the marks to
 * answerQuestion, whose result decides whether to stay, go on or finish. The record set m_ank
 * stays open from load until the answers are saved through it; while it is null, the button does
 * nothing.
 */
#include "survey/frmank.h"

#include "nav/flow.h"
#include "store/statements.h"
#include "ui/keyboard.h"
#include "ui/look.h"
#include "ui/messagebox.h"
#include "ui/palette.h"
#include "ui/services.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace tavix::survey {

namespace {
constexpr double kWidth = 10035, kHeight = 6435;
// Sizes here are in twips. Row i starts at 1320 + (i - 1) * 480, so row 3 is at 2280.
constexpr double kRowTop = 1320, kRowStep = 480;

// indexed("OptA", 3) gives "OptA(3)", the object name of the third option button.
QString indexed(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(i); }
} // namespace

FrmAnk::FrmAnk() : Form(QStringLiteral("frmAnk"))
{
    setWindowTitle(QStringLiteral("Выбирите один из вариантов  "));
    // With these flags the title bar has no close button, so the way out leads through the
    // questions.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* face = new QWidget(this);
    face->setObjectName(QStringLiteral("frmAnk"));
    setCentralWidget(face);

    lblTit = new QLabel(face);
    lblTit->setObjectName(QStringLiteral("lblTit"));
    lblTit->setGeometry(ui::twipsRect(120, 120, kWidth - 240, 1035));
    lblTit->setAlignment(Qt::AlignCenter);
    lblTit->setWordWrap(true);
    lblTit->setFont(ui::arial(14, true, true));
    QPalette blue = lblTit->palette();
    blue.setColor(QPalette::WindowText, ui::fixedText(QColor(0, 0, 255), blue.color(QPalette::Window)));
    lblTit->setPalette(blue);

    // One group: selecting an option clears the others.
    m_options = new QButtonGroup(this);
    // Slots count from 1, in step with answer[i] and shown[i] of the view and with the button's id
    // in the group; element 0 of the arrays is not filled.
    for (int i = 1; i <= kSlots; ++i) {
        const double top = kRowTop + (i - 1) * kRowStep;
        OptA[i] = new QRadioButton(face);
        OptA[i]->setObjectName(indexed("OptA", i));
        OptA[i]->setGeometry(ui::twipsRect(240, top + 30, 375, 375));
        m_options->addButton(OptA[i], i);
        // The check box has the same rectangle as the radio button above. That works because
        // showQuestion shows at most one of the two in a slot.
        ChkA[i] = new QCheckBox(face);
        ChkA[i]->setObjectName(indexed("ChkA", i));
        ChkA[i]->setGeometry(ui::twipsRect(240, top + 30, 375, 375));
        lblA[i] = new QLabel(face);
        lblA[i]->setObjectName(indexed("lblA", i));
        lblA[i]->setGeometry(ui::twipsRect(720, top, kWidth - 840, 435));
        lblA[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        lblA[i]->setFont(ui::arial(12, true));
    }

    cmdNext = new QPushButton(QStringLiteral("Далее"), face);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    cmdNext->setGeometry(ui::twipsRect(kWidth - 1635, kHeight - 675, 1515, 495));
    cmdNext->setFont(ui::arial(12, true));
    connect(cmdNext, &QPushButton::clicked, this, &FrmAnk::onCmdNextClicked);
    ui::enterPresses({cmdNext});
    setDesignSize(kWidth, kHeight);
}

FrmAnk::~FrmAnk() = default;

// Any failure on the way closes the window before a question is drawn.
void FrmAnk::load()
{
    centreOnScreen();
    ConnectionPtr c = openConnection();
    if (!c) { // the one message about the store was shown
        close();
        return;
    }
    QString error;
    // The same error text serves both steps: readSurvey is called only when the open succeeded, so
    // the message is that of the step that failed.
    m_ank = Recordset::open(c, sql::survey(), &error);
    // A table that cannot be read is a store failure, said as one; fewer than nine rows hold no
    // whole question.
    if (!m_ank || !readSurvey(*m_ank, m_run.copy, &error)) {
        m_ank.reset();
        reportStoreError(ui::storeReadFailure(QStringLiteral("вопросы анкеты")), error);
        close();
        return;
    }
    // The read succeeded here but gave no whole question, so it is told as missing data and not as
    // a store failure. The check comes before showQuestion, which needs a question to draw.
    if (m_run.copy.KolAnk == 0) {
        m_ank.reset();
        ui::MessageBox::show(this, QStringLiteral("В базе данных нет записей в таблице Ank"), QString(),
                             ui::Icon::Critical);
        close();
        return;
    }
    m_run.ib = 1;
    showQuestion();
}

// Redraws the whole window from m_run. Everything is hidden and cleared first, so no mark or row
// of the previous question carries over to a shorter one.
void FrmAnk::showQuestion()
{
    m_options->setExclusive(false); // an exclusive group keeps one option selected
    for (int i = 1; i <= kSlots; ++i) {
        ChkA[i]->hide();
        OptA[i]->hide();
        lblA[i]->hide();
        OptA[i]->setChecked(false);
        ChkA[i]->setChecked(false);
    }
    // Turned on again only after the clearing, so that the user can pick just one option.
    m_options->setExclusive(true);
    const QuestionView v = questionView(m_run.copy, m_run.ib);
    lblTit->setText(v.title);
    setWindowTitle(v.caption);
    for (int i = 1; i <= kSlots; ++i) {
        // The texts are set for hidden slots as well, which replaces what the previous question
        // left there.
        lblA[i]->setText(v.answer[i]);
        // The answer's text is what a screen reader says of its button.
        OptA[i]->setAccessibleName(v.answer[i].trimmed());
        ChkA[i]->setAccessibleName(v.answer[i].trimmed());
        if (!v.shown[i])
            continue;
        lblA[i]->show();
        // One flag for the whole question: check boxes let several answers be marked, radio
        // buttons one.
        if (v.checkBoxes)
            ChkA[i]->show();
        else
            OptA[i]->show();
    }
    // The keyboard starts at the first answer of each question.
    for (int i = 1; i <= kSlots; ++i)
        if (v.shown[i]) {
            (v.checkBoxes ? static_cast<QWidget*>(ChkA[i]) : OptA[i])->setFocus(Qt::OtherFocusReason);
            // Only the first shown slot takes the focus; with none shown, no focus is set here.
            break;
        }
}

void FrmAnk::onCmdNextClicked()
{
    // m_ank is null after a failed load and once the survey has been saved, so a further click
    // cannot save again.
    if (!m_ank)
        return;
    Marks marks;
    for (int i = 1; i <= kSlots; ++i) {
        // Both kinds are collected without asking which is in use; the hidden kind was cleared by
        // showQuestion and reads as unmarked.
        marks.option[i] = OptA[i]->isChecked();
        marks.checked[i] = ChkA[i]->isChecked();
    }
    switch (answerQuestion(m_run, marks)) {
    case NextStep::AnswerRequired:
        // showQuestion is not called on this path, so the window keeps the same question and the
        // user can answer and click again.
        ui::MessageBox::show(this, QStringLiteral("Укажите один из вариантов ответов!"),
                             QStringLiteral("Требуется ответ"), ui::Icon::Critical);
        return;
    case NextStep::NextQuestion: showQuestion(); return;
    case NextStep::Finished: break;
    }
    QString error;
    // The answers reach the store only here, after the last question; until then they are held in
    // m_run alone.
    const bool saved = saveSurvey(*m_ank, m_run.copy, &error);
    // Released before returnToTitle clears the data store slot.
    m_ank.reset();
    // Nothing was written then: the pass is lost, and the window still returns, since it cannot
    // be left otherwise.
    if (!saved)
        reportStoreError(QStringLiteral("Ответы не сохранены!"), error, QStringLiteral("Ошибка транзакции"));
    returnToTitle();
}

void FrmAnk::returnToTitle()
{
    // Runs before close because a Qt application by default ends when its last visible window
    // closes.
    flow::backToTitle();
    close();
    DataStore::clearSlot();
}

} // namespace tavix::survey

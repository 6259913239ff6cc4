/*
 * Builds the controls of the question and answer areas once and then shows, hides and refills them
 * for each task. showQuestion fills the upper area; prepareAnswerArea takes an AnswerLayout,
 * records its kind and count, clears old marks and shows the controls that fit. Clicks and keys
 * arrive through eventFilter and the digit labels' signal, and go by m_kind and m_referenceCount,
 * so these must match what is on screen. answerState reads the controls back by screen position,
 * and Enter is only reported through enterPressed.
 */
#include "testing/taskarea.h"

#include "base/numbers.h"
#include "calculator/calcpanel.h"
#include "testing/spoken.h"
#include "ui/clicklabel.h"
#include "ui/look.h"
#include "ui/services.h"
#include "ui/surface.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace tavix::testing {

namespace {
// The question area ends at 540 + 4515 = 5055, so the frames start 105 twips below it. fraEta and
// fraRes share this one place, which is why showing one goes with hiding the other.
constexpr double kFrameTop = 5160, kFrameHeight = 2880;


// Gives object names in the form txtE(3).
QString indexed(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(i); }
} // namespace

// The surface is the Qt parent of this object and, directly or through the two frames, of the
// controls, so they are deleted with it and need no destructor here.
TaskArea::TaskArea(ui::Surface* surface, const calc::CalcSettings& calc) : QObject(surface), m_surface(surface)
{
    // The red frame around the question area.
    const QColor red(255, 0, 0);
    // The lines run 15 twips outside the question rectangle, because the text and picture boxes
    // can fill that rectangle completely and would cover them.
    const double l = kQuestionLeft - 15, t = kQuestionTop - 15, r = kQuestionLeft + kQuestionWidth + 15,
                 b = kQuestionTop + kQuestionHeight + 15;
    surface->line(l, t, r, t, red);
    surface->line(r, t, r, b, red);
    surface->line(r, b, l, b, red);
    surface->line(l, b, l, t, red);

    txtQ = new QTextEdit(surface);
    txtQ->setObjectName(QStringLiteral("txtQ"));
    txtQ->setReadOnly(true);
    txtQ->setFont(ui::arial(14, true));
    txtQ->setGeometry(ui::twipsRect(kQuestionLeft, kQuestionTop, kQuestionWidth, kQuestionHeight));
    txtQ->setFocusPolicy(Qt::TabFocus); // Shift+Tab from the answers reads the question again
    txtQ->setAccessibleName(QStringLiteral("Текст задания"));
    m_picQ = new ui::Surface(surface);
    m_picQ->setObjectName(QStringLiteral("picQ"));
    m_picQ->setAccessibleName(QStringLiteral("Рисунок задания"));
    m_picQ->setBackColor(Qt::white);
    m_picQ->setGeometry(ui::twipsRect(kQuestionLeft, kQuestionTop, kQuestionWidth, kQuestionHeight));
    m_picQ->hide();

    fraEta = new QGroupBox(QStringLiteral("Эталоны ответов:"), surface);
    fraEta->setObjectName(QStringLiteral("fraEta"));
    fraEta->setFont(ui::arial(10, true));
    fraEta->setGeometry(ui::twipsRect(kQuestionLeft, kFrameTop, kQuestionWidth, kFrameHeight));
    m_options = new QButtonGroup(this);
    QButtonGroup* options = m_options;
    for (int i = 1; i <= 5; ++i) {
        txtE[i] = new QTextEdit(fraEta);
        txtE[i]->setObjectName(indexed("txtE", i));
        txtE[i]->setReadOnly(true);
        txtE[i]->setFocusPolicy(Qt::NoFocus); // its button beside it carries its text
        txtE[i]->setFont(ui::arial(11));
        // Five rows 510 apart and 450 high: the last ends at 270 + 2040 + 450 = 2760, inside the
        // frame's 2880.
        txtE[i]->setGeometry(ui::twipsRect(720, 270 + (i - 1) * 510, 9660, 450));
        // A click on the answer's text chooses it as a click on its button does: the whole row
        // is the target, not only the indicator.
        txtE[i]->viewport()->installEventFilter(this);
        imgE[i] = new ui::Surface(fraEta);
        imgE[i]->setObjectName(indexed("imgE", i));
        imgE[i]->setAccessibleName(QStringLiteral("Рисунок варианта %1").arg(i));
        // Columns are 2010 apart and 1800 wide; the fifth ends at 480 + 8040 + 1800 = 10320,
        // inside the 10545 of the frame.
        imgE[i]->setGeometry(ui::twipsRect(480 + (i - 1) * 2010, 270, 1800, 2040));
        imgE[i]->hide();
        optR[i] = new QRadioButton(fraEta);
        optR[i]->setObjectName(indexed("optR", i));
        options->addButton(optR[i], i);
        chkR[i] = new QCheckBox(fraEta);
        chkR[i]->setObjectName(indexed("chkR", i));
        lblR[i] = new ui::ClickLabel(fraEta);
        lblR[i]->setObjectName(indexed("lblR", i));
        lblR[i]->setFont(ui::arial(12, true));
        lblR[i]->setAlignment(Qt::AlignCenter);
        lblR[i]->setFrameShape(QFrame::Box);
        lblR[i]->setCursor(Qt::PointingHandCursor);
        lblR[i]->setKeyboardClickable(true);
        lblR[i]->installEventFilter(this);
        // The position is captured by value, so each label keeps its own number after the loop
        // ends.
        connect(lblR[i], &ui::ClickLabel::clicked, this, [this, i] { onDigitClicked(i); });
        optR[i]->installEventFilter(this);
        chkR[i]->installEventFilter(this);
    }
    txtVvod = new QLineEdit(fraEta);
    txtVvod->setObjectName(QStringLiteral("txtVvod"));
    txtVvod->setAccessibleName(QStringLiteral("Ответ"));
    txtVvod->setAccessibleDescription(QStringLiteral("Введите ответ и нажмите Enter"));
    txtVvod->setFont(ui::arial(14, true));
    txtVvod->setGeometry(ui::twipsRect(480, 1200, 9600, 540));
    txtVvod->installEventFilter(this);
    placeChoiceControls(false);

    fraRes = new QGroupBox(QStringLiteral("Получи ответ и нажми ОК"), surface);
    fraRes->setObjectName(QStringLiteral("fraRes"));
    fraRes->setFont(ui::arial(10, true));
    fraRes->setGeometry(ui::twipsRect(kQuestionLeft, kFrameTop, kQuestionWidth, kFrameHeight));
    m_calc = new calc::CalcPanel(calc, fraRes);
    m_calc->move(ui::twips(30), ui::twips(180));
    // The register is found by its object name. If CalcPanel renamed it, the code would still
    // compile, but the filter and the spoken texts would no longer be attached.
    if (auto* reg = m_calc->findChild<QLineEdit*>(QStringLiteral("Result"))) {
        reg->installEventFilter(this);
        reg->setAccessibleName(QStringLiteral("Регистр калькулятора: ответ"));
        reg->setAccessibleDescription(
            QStringLiteral("Цифры и знаки + - * / = набираются на клавиатуре, Enter вводит ответ"));
    }
    fraRes->hide();
    // Enter and the number keys wherever in the window no control takes them.
    surface->installEventFilter(this);
}

// Text answers stand in a column with their buttons on the left; pictures in a row with their
// buttons under them.
void TaskArea::placeChoiceControls(bool pictures)
{
    for (int i = 1; i <= 5; ++i) {
        // A button under a picture is centred on it: picture 1 spans 480 to 2280, its button 1200
        // to 1560, both with their middle at 1380. In the column the button is centred on its text
        // row in the same way, 495 being the middle of both in row 1.
        const QRect place = pictures ? ui::twipsRect(480 + (i - 1) * 2010 + 720, 2370, 360, 360)
                                     : ui::twipsRect(180, 315 + (i - 1) * 510, 360, 360);
        optR[i]->setGeometry(place);
        chkR[i]->setGeometry(place);
        // Digit labels are 60 twips wider on each side than the buttons, so 480 wide in all.
        lblR[i]->setGeometry(place.adjusted(-ui::twips(60), 0, ui::twips(60), 0));
    }
}

void TaskArea::showQuestion(const TaskRecord& task, const QString& wrkDir)
{
    // Emptied before anything is decided, so that a task with neither text nor picture does not
    // keep the previous question on screen.
    txtQ->clear();
    m_picQ->clear();
    m_picQ->setBackPicture(QString());
    const QuestionLayout q = questionLayout(task);
    if (!q.showText && !q.showPicture)
        return; // both stay as they were, emptied
    txtQ->setVisible(q.showText);
    m_picQ->setVisible(q.showPicture);
    if (q.showText) {
        const QRectF r = q.textRect;
        txtQ->setGeometry(ui::twipsRect(r.left(), r.top(), r.width(), r.height()));
        txtQ->setPlainText(task.Ques.toText());
        // Alignment belongs to the paragraph holding the cursor, so it is set after setPlainText
        // has replaced the paragraphs.
        txtQ->setAlignment(q.centredText ? Qt::AlignHCenter : Qt::AlignLeft);
    }
    if (q.showPicture) {
        const QRectF r = q.pictureRect;
        m_picQ->setGeometry(ui::twipsRect(r.left(), r.top(), r.width(), r.height()));
        // The path is plain joining: no separator is added between wrkDir and the stored name.
        m_picQ->setBackPicture(wrkDir + task.Qpic.toText().trimmed());
    }
}

void TaskArea::prepareAnswerArea(const TaskRecord& task, const AnswerLayout& layout, const QString& wrkDir)
{
    // Kept for later input: onDigitClicked wraps at this count and choosePosition refuses
    // positions beyond it.
    m_referenceCount = layout.referenceCount;
    // Every position starts unmarked, whatever its kind: a choice left on a hidden button would
    // be an answer nobody gave. An exclusive group keeps its checked button checked, so it lets
    // go only while not exclusive.
    m_options->setExclusive(false);
    // The null checks here and below pass over index 0, which never gets a control.
    for (QAbstractButton* b : optR)
        if (b)
            b->setChecked(false);
    m_options->setExclusive(true);
    for (QCheckBox* c : chkR)
        if (c)
            c->setChecked(false);
    // Worked out from the task and not read from layout.kind, because the layout says Single also
    // for a type that has no kind.
    const auto kind = answerKindOf(task.typZ, task.source);
    m_kind = kind;
    if (!kind)
        return; // a type outside the table gets no answer area
    const bool pictures = isPictureType(task.typZ);
    txtVvod->hide();
    // A numeric task is answered in the calculator's frame alone, so the set-up of the five
    // positions below is skipped.
    if (*kind == AnswerKind::Numeric) {
        fraEta->hide();
        fraRes->show();
        fraRes->setTitle(answerFrameCaption(AnswerKind::Numeric));
        m_calc->resetForNumericTask();
        focusFirstAnswer();
        return;
    }
    fraRes->hide();
    fraEta->show();
    fraEta->setTitle(answerFrameCaption(*kind));
    placeChoiceControls(pictures);
    for (int i = 1; i <= 5; ++i) {
        // With three answers of a Multiple picture task, pictures and check boxes 1 to 3 appear
        // and the rest are hidden. A Text task leaves all five positions hidden, and only the
        // entry box is shown further down.
        const bool filled = i <= layout.referenceCount && *kind != AnswerKind::Text;
        txtE[i]->setVisible(filled && !pictures);
        imgE[i]->setVisible(filled && pictures);
        optR[i]->setVisible(filled && *kind == AnswerKind::Single);
        chkR[i]->setVisible(filled && *kind == AnswerKind::Multiple);
        lblR[i]->setVisible(filled && *kind == AnswerKind::Ordering);
        txtE[i]->setPlainText(layout.textAt[i]);
        // What a screen reader says of each position: the answer's own text, or its picture.
        const QString spoken = pictures ? QStringLiteral("Рисунок %1").arg(i) : layout.textAt[i].trimmed();
        for (QWidget* w :
             {static_cast<QWidget*>(optR[i]), static_cast<QWidget*>(chkR[i]), static_cast<QWidget*>(lblR[i])})
            w->setAccessibleName(filled ? spoken : QString());
        optR[i]->setAccessibleDescription(optionDescription(i, layout.referenceCount));
        chkR[i]->setAccessibleDescription(optionDescription(i, layout.referenceCount));
        // An empty path takes away the picture an earlier task left at this position.
        imgE[i]->setBackPicture(pictures && filled && !layout.textAt[i].isEmpty() ? wrkDir + layout.textAt[i]
                                                                                  : QString());
    }
    if (*kind == AnswerKind::Text) {
        txtVvod->show();
        txtVvod->clear();
    }
    // An ordering task numbers each item by its own position.
    for (int i = 1; i <= 5; ++i) {
        // Written for every kind, so digits turned in an earlier task never carry over.
        // SignedNumberText is also what CycleDigit uses, so an untouched digit and one clicked
        // round to the same number have the same text.
        lblR[i]->setText(SignedNumberText(double(i)));
        lblR[i]->setAccessibleDescription(orderDescription(i, lblR[i]->text()));
    }
    // Comes last because it looks at which controls have been made visible above.
    focusFirstAnswer();
}

void TaskArea::focusFirstAnswer()
{
    if (!m_kind)
        return;
    QWidget* first = nullptr;
    switch (*m_kind) {
    case AnswerKind::Single: first = optR[1]; break;
    case AnswerKind::Multiple: first = chkR[1]; break;
    case AnswerKind::Ordering: first = lblR[1]; break;
    case AnswerKind::Text: first = txtVvod; break;
    case AnswerKind::Numeric: m_calc->focusForAnswer(); return;
    }
    // isVisibleTo asks whether the control would show once the surface does, so the right one is
    // picked even while the window itself is not yet on screen.
    if (first && first->isVisibleTo(m_surface))
        first->setFocus(Qt::OtherFocusReason);
    else
        txtQ->setFocus(Qt::OtherFocusReason); // a choice without answers: the question at least
}

QWidget* TaskArea::firstControl() const { return txtQ; }

QWidget* TaskArea::lastControl() const { return m_calc; }

bool TaskArea::choosePosition(int position)
{
    // False tells eventFilter that the key was not used. With three answers, 4 ends here; so does
    // any key while fraEta is hidden or no task kind is set.
    if (!m_kind || position < 1 || position > 5 || position > m_referenceCount || !fraEta->isVisible())
        return false;
    switch (*m_kind) {
    case AnswerKind::Single:
        // The exclusive group unchecks the previous button, so choosing the same position twice
        // leaves it chosen.
        optR[position]->setChecked(true);
        optR[position]->setFocus(Qt::ShortcutFocusReason);
        return true;
    case AnswerKind::Multiple:
        // Unlike a single choice, the same key pressed again takes the mark away.
        chkR[position]->toggle();
        chkR[position]->setFocus(Qt::ShortcutFocusReason);
        return true;
    case AnswerKind::Ordering:
        onDigitClicked(position);
        lblR[position]->setFocus(Qt::ShortcutFocusReason);
        return true;
    // Digits are part of the answer itself in these kinds, so the key is left to the control.
    case AnswerKind::Text:
    case AnswerKind::Numeric: break;
    }
    return false;
}

AnswerState TaskArea::answerState() const
{
    // Every control is read, shown or not. Indexes are screen positions, not answer numbers, so
    // they correspond to rightByPosition in the layout. Hidden buttons read as unmarked because
    // prepareAnswerArea cleared them.
    AnswerState s;
    for (int i = 1; i <= 5; ++i) {
        s.option[i] = optR[i]->isChecked();
        s.checked[i] = chkR[i]->isChecked();
        s.digit[i] = lblR[i]->text();
    }
    s.typed = txtVvod->text();
    s.result = m_calc->registerText();
    return s;
}

void TaskArea::hideAll()
{
    // Without a kind, number keys choose nothing and focusFirstAnswer does nothing.
    m_kind.reset();
    txtQ->hide();
    fraEta->hide();
    fraRes->hide();
}

void TaskArea::showNotice()
{
    m_kind.reset();
    txtQ->hide();
    // The full size is set again because showQuestion may have narrowed the box to the left part
    // beside a text.
    m_picQ->setGeometry(ui::twipsRect(kQuestionLeft, kQuestionTop, kQuestionWidth, kQuestionHeight));
    m_picQ->setBackPicture(QString());
    m_picQ->clear();
    m_picQ->show();
}

void TaskArea::showCalculatorOnly()
{
    // No task is on screen yet, so number keys must not act on answer positions.
    m_kind.reset();
    fraEta->hide();
    fraRes->show();
}

void TaskArea::clearCalculator() { m_calc->clearAfterAnswer(); }

void TaskArea::onDigitClicked(int position)
{
    // Each label turns on its own and nothing keeps the digits distinct, so two positions may show
    // the same number. With three answers a label goes 1, 2, 3, 1.
    lblR[position]->setText(CycleDigit(lblR[position]->text(), m_referenceCount));
    lblR[position]->setAccessibleDescription(orderDescription(position, lblR[position]->text()));
}

// Watches the viewports of the answer texts, the answer controls, the calculator's register and
// the surface. Returning true ends the event here; otherwise the watched object handles it as
// usual.
bool TaskArea::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A text edit gets its mouse events on its viewport, so that is what is compared. The
        // event is not consumed, and the text edit still sees the release.
        for (int i = 1; i <= 5; ++i)
            if (watched == txtE[i]->viewport()) {
                choosePosition(i);
                break;
            }
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        // The codes of the digit keys are consecutive, so subtracting Key_0 gives the position:
        // Key_3 gives 3. The keypad modifier is allowed, while a combination such as Ctrl+3 is
        // passed on.
        const int key = press->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit enterPressed();
            // Consumed, so the key does not climb to the surface, where this same filter would
            // report it again.
            return true;
        }
        // The number keys choose a position on a choice or ordering task, from its controls or
        // wherever else in the window no control takes them (the text entry box and the
        // calculator take them as typed).
        if (watched != txtVvod && key >= Qt::Key_1 && key <= Qt::Key_5 && !(press->modifiers() & ~Qt::KeypadModifier) &&
            choosePosition(key - Qt::Key_0))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tavix::testing

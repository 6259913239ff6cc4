/*
 * Shows message boxes, or answers them from a queue in scripted mode, and returns the chosen
 * answer. Both ways meet in showDetailed, which records the detail text, settles the title, gets
 * an answer and then tells the observer. The mode, queue, observer and last detail are shared by
 * the whole process, so a script sets the mode and queues its answers before the code that opens a
 * box runs.
 */
#include "ui/messagebox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QQueue>

namespace tavix::ui {

namespace {
struct State {
    bool scripted = false;
    QQueue<Answer> answers;
    MessageBox::Observer observer;
    QString lastDetail;
};
// Built on first use, so it is ready even for a call made during static initialisation.
State& state()
{
    static State s;
    return s;
}

Answer defaultAnswer(Buttons buttons) { return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok; }

// Keeps scripted mode from returning an answer that a user could not have given in that box, such
// as No from an OK box.
bool fits(Answer a, Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return a == Answer::Ok;
    case Buttons::OkCancel: return a == Answer::Ok || a == Answer::Cancel;
    case Buttons::YesNo: return a == Answer::Yes || a == Answer::No;
    }
    return false;
}
} // namespace

QString MessageBox::programTitle() { return QStringLiteral("Tavix"); }

Answer MessageBox::show(QWidget* parent, const QString& text, const QString& title, Icon icon, Buttons buttons)
{
    // The empty detail also clears the one remembered from an earlier box.
    return showDetailed(parent, text, QString(), title, icon, buttons);
}

QString MessageBox::lastDetail() { return state().lastDetail; }

Answer MessageBox::showDetailed(QWidget* parent, const QString& text, const QString& detail, const QString& title,
                                Icon icon, Buttons buttons)
{
    // Stored before the box opens, so it is already current while a modal box is still on screen.
    state().lastDetail = detail;
    const QString caption = title.isEmpty() ? programTitle() : title;
    Answer answer = defaultAnswer(buttons);
    if (state().scripted) {
        if (!state().answers.isEmpty()) {
            // The answer leaves the queue even when it does not fit. With No and Yes queued, an OK
            // box uses up No and returns Ok, and the next box gets Yes.
            const Answer queued = state().answers.dequeue();
            // A queued answer the box has no button for leaves the default (Escape on OK is OK).
            if (fits(queued, buttons))
                answer = queued;
        }
    } else {
        QMessageBox box(parent);
        box.setWindowTitle(caption);
        box.setText(text);
        // Read as a dialog: its title, then its text.
        box.setAccessibleName(caption);
        box.setAccessibleDescription(text);
        // Without detailed text Qt adds no details button to the box.
        if (!detail.isEmpty())
            box.setDetailedText(detail);
        switch (icon) {
        case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
        case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
        case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        }
        switch (buttons) {
        case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        }
        // box.button returns null for a button this box lacks, so all the labels can be tried on
        // every kind of box.
        const auto name = [&box](QMessageBox::StandardButton which, const QString& label) {
            if (QAbstractButton* button = box.button(which))
                button->setText(label);
        };
        name(QMessageBox::Yes, QStringLiteral("Да"));
        name(QMessageBox::No, QStringLiteral("Нет"));
        name(QMessageBox::Cancel, QStringLiteral("Отмена"));
        switch (box.exec()) {
        case QMessageBox::Cancel: answer = Answer::Cancel; break;
        case QMessageBox::Yes: answer = Answer::Yes; break;
        case QMessageBox::No: answer = Answer::No; break;
        case QMessageBox::Ok: answer = Answer::Ok; break;
        // A result that is none of the four buttons counts as the cautious choice: No or Cancel
        // where the box offers one. This differs from defaultAnswer, which gives Yes for a YesNo
        // box in scripted mode.
        default:
            answer = buttons == Buttons::YesNo      ? Answer::No
                     : buttons == Buttons::OkCancel ? Answer::Cancel
                                                    : Answer::Ok;
        }
    }
    // Runs in both modes, once the answer is final and before the caller receives it; the title
    // passed is the one after the default was filled in.
    if (state().observer)
        state().observer(icon, caption, text, answer);
    return answer;
}

// Switching the mode leaves queued answers in place; clearAnswers drops them.
void MessageBox::setScripted(bool scripted) { state().scripted = scripted; }
bool MessageBox::scripted() { return state().scripted; }
void MessageBox::setNextAnswer(Answer answer) { state().answers.enqueue(answer); }
void MessageBox::clearAnswers() { state().answers.clear(); }
void MessageBox::setObserver(Observer observer) { state().observer = std::move(observer); }

QString iconName(Icon icon)
{
    switch (icon) {
    case Icon::Critical: return QStringLiteral("critical");
    case Icon::Warning: return QStringLiteral("warning");
    case Icon::Information: return QStringLiteral("information");
    case Icon::None: break;
    }
    return QStringLiteral("none");
}

// answerFromName compares against these same strings, so changing one changes what it accepts.
QString answerName(Answer answer)
{
    switch (answer) {
    case Answer::Ok: return QStringLiteral("OK");
    case Answer::Cancel: return QStringLiteral("Cancel");
    case Answer::Yes: return QStringLiteral("Yes");
    case Answer::No: return QStringLiteral("No");
    }
    return {};
}

bool answerFromName(const QString& name, Answer* out)
{
    // Surrounding spaces and letter case are ignored: " no " gives No. A new Answer value must be
    // added to this list to be recognised. When nothing matches, *out keeps its old value.
    for (Answer a : {Answer::Ok, Answer::Cancel, Answer::Yes, Answer::No}) {
        if (answerName(a).compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
            *out = a;
            return true;
        }
    }
    return false;
}

} // namespace tavix::ui

#pragma once
// Every message box of the program goes through here. Tests and scenarios queue answers in
// advance and see each box as it is shown; no real modal box appears then.

#include <QString>
#include <functional>

class QWidget;

namespace tavix::ui {

enum class Icon { None, Critical, Warning, Information };
enum class Buttons { Ok, OkCancel, YesNo };
enum class Answer { Ok, Cancel, Yes, No };

class MessageBox {
public:
    // Shows the box and returns the button pressed. An empty title becomes the program's title.
    static Answer show(QWidget* parent, const QString& text, const QString& title = QString(), Icon icon = Icon::None,
                       Buttons buttons = Buttons::Ok);
    // As show, with `detail` behind the box's "details" button (the real reason of a failure).
    static Answer showDetailed(QWidget* parent, const QString& text, const QString& detail,
                               const QString& title = QString(), Icon icon = Icon::Critical,
                               Buttons buttons = Buttons::Ok);
    // The detailed text of the last box shown; empty when it had none.
    static QString lastDetail();

    // Scripted mode: boxes are not shown; each takes the next queued answer, or its default
    // button (OK, or Yes) when none is queued.
    static void setScripted(bool scripted);
    static bool scripted();
    static void setNextAnswer(Answer answer);
    static void clearAnswers();

    // Told of every box: its icon, title, text and the button that answered it.
    using Observer = std::function<void(Icon, const QString& title, const QString& text, Answer)>;
    static void setObserver(Observer observer);

    static QString programTitle();
};

QString iconName(Icon icon);
QString answerName(Answer answer);
// "Yes", "no", "OK", "cancel" …; false for anything else.
bool answerFromName(const QString& name, Answer* out);

} // namespace tavix::ui

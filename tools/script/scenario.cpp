/*
 * Turns the text of a scenario into a list of checked steps and plays them against the program's
 * real windows. Reading comes first: parseScenario cuts comments, readStep splits a line by the
 * shape of its step word, and checkArguments tests what needs no window, so a bad line stops the
 * scenario before any step runs. Runner::run then takes over message boxes, timers, sound and Qt's
 * warnings, sends the steps through perform until one does not pass, closes the windows and puts
 * the hooks back. Steps find their windows and controls through control, usableWidget and value,
 * and share what the run remembers: the settings path, the last message box, the last sound and
 * whether the program has started or ended.
 */
#include "scenario.h"

#include "app/config.h"
#include "shell/program.h"
#include "app/session.h"
#include "ui/sound.h"
#include "store/datastore.h"
#include "calculator/calcpanel.h"
#include "ui/form.h"
#include "ui/messagebox.h"
#include "ui/screen.h"
#include "ui/services.h"
#include "ui/surface.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAbstractScrollArea>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextEdit>
#include <QTextStream>
#include <QtTest/QTest>

namespace tavix::script {

namespace {

// ---------------------------------------------------------------------------------------------
// Reading the text

// How the arguments of a step are laid out.
enum class Shape {
    None,     // start
    Text,     // config PATH, menu NAME, keys KEYS, run PROGRAM ARGS
    Word,     // today, seed, click, press, release, answer, show, calc
    WordText, // select NAME TEXT, type NAME TEXT, key NAME KEY
    // The count is optional: `tick NAME` leaves one argument, and stepTick then fires the timer
    // once.
    Tick,     // tick NAME [N]
    // The value after the = sign may be missing, which stands for an empty expected text.
    Expect,   // expect TARGET = TEXT
    // One argument is the file; with two, the first is the window and the second the file.
    Grab,     // grab [WINDOW] FILE, layout [WINDOW] FILE
};

// A word listed here is accepted by the reader, so it also needs a row in the handlers table of
// perform: looking up a word without one gives a null member pointer, and calling through that is
// undefined.
const QHash<QString, Shape>& stepShapes()
{
    // Built on the first call and kept until the process ends. Callers get a reference to the one
    // table, so readStep may compare an iterator from one call with constEnd() from another.
    static const QHash<QString, Shape> shapes = {
        {QStringLiteral("config"), Shape::Text},   {QStringLiteral("today"), Shape::Word},
        {QStringLiteral("later"), Shape::Word},    {QStringLiteral("seed"), Shape::Word},
        {QStringLiteral("start"), Shape::None},    {QStringLiteral("menu"), Shape::Text},
        {QStringLiteral("click"), Shape::Word},    {QStringLiteral("press"), Shape::Word},
        {QStringLiteral("release"), Shape::Word},  {QStringLiteral("select"), Shape::WordText},
        {QStringLiteral("type"), Shape::WordText}, {QStringLiteral("key"), Shape::WordText},
        {QStringLiteral("answer"), Shape::Word},   {QStringLiteral("tick"), Shape::Tick},
        {QStringLiteral("show"), Shape::Word},     {QStringLiteral("expect"), Shape::Expect},
        {QStringLiteral("grab"), Shape::Grab},     {QStringLiteral("calc"), Shape::Word},
        {QStringLiteral("layout"), Shape::Grab},   {QStringLiteral("altf4"), Shape::Word},
        {QStringLiteral("wm"), Shape::WordText}, {QStringLiteral("fault"), Shape::Text},
        {QStringLiteral("readonly"), Shape::None},
        {QStringLiteral("keys"), Shape::Text}, {QStringLiteral("run"), Shape::Text},
    };
    return shapes;
}

// Named keys of the `key` step; any other key is one character.
const QHash<QString, Qt::Key>& namedKeys()
{
    // The names are stored in lower case and callers lower a word before looking it up, so Enter
    // and ENTER both match. A name added in mixed case would not be found.
    static const QHash<QString, Qt::Key> keys = {
        {QStringLiteral("enter"), Qt::Key_Return},    {QStringLiteral("escape"), Qt::Key_Escape},
        {QStringLiteral("tab"), Qt::Key_Tab},         {QStringLiteral("backspace"), Qt::Key_Backspace},
        {QStringLiteral("delete"), Qt::Key_Delete},   {QStringLiteral("up"), Qt::Key_Up},
        {QStringLiteral("down"), Qt::Key_Down},       {QStringLiteral("left"), Qt::Key_Left},
        {QStringLiteral("right"), Qt::Key_Right},     {QStringLiteral("space"), Qt::Key_Space},
        {QStringLiteral("backtab"), Qt::Key_Backtab}, {QStringLiteral("f1"), Qt::Key_F1},
        {QStringLiteral("home"), Qt::Key_Home},       {QStringLiteral("end"), Qt::Key_End},
        {QStringLiteral("alt"), Qt::Key_Alt},
    };
    return keys;
}

// The control that has the keyboard focus in `window`: the application's focus widget when it
// lies in that window, otherwise the control the window last gave the focus to.
QWidget* keyboardFocus(const QWidget* window)
{
    // The `focus` target passes the result of keyWindow straight in, and that is null when no open
    // window takes the keyboard.
    if (!window)
        return nullptr;
    // The focus widget may be null or belong to another window, so it counts only when its
    // top-level window is the one asked about.
    QWidget* w = QApplication::focusWidget();
    if (w && w->window() == window)
        return w;
    // This is the child that would get the focus if the window became active, so it answers for an
    // inactive window too. It is null when the window has given the focus to no child.
    return window->focusWidget();
}

// The window the keyboard reaches: the front one among those that take the focus (a hint shown
// beside a window takes none).
ui::Form* keyWindow()
{
    // The first match wins, so the answer relies on open() listing the windows from front to back.
    // A window is passed over when it was shown without activation or carries the flag that
    // refuses the focus.
    for (ui::Form* f : ui::Forms::open())
        if (!f->testAttribute(Qt::WA_ShowWithoutActivating) && !f->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
            return f;
    return nullptr;
}

// Only space and tab separate words. Other white space inside a line stays part of the word,
// though trimmed() still removes it at the ends.
bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// Splits off the first blank-separated word of `rest`; `rest` keeps what follows it.
QString takeWord(QString* rest)
{
    // Trimming a copy skips leading blanks and lets *rest be rewritten while the word is still to
    // be cut from s. From " tick tmr 3" come the word "tick" and the rest "tmr 3". An empty rest
    // gives an empty word, which callers report as a missing argument. Quotes mean nothing here.
    const QString s = rest->trimmed();
    int end = 0;
    while (end < s.size() && !isBlank(s[end]))
        ++end;
    *rest = s.mid(end).trimmed();
    return s.left(end);
}

// A TEXT argument: a double-quoted string with \" and \\ escapes (blanks inside it kept), or
// else the rest of the line without blanks at its ends. `present` is false for nothing at all.
bool takeText(const QString& rest, QString* out, bool* present, QString* error)
{
    // Presence is judged before the quotes are read, so an explicit "" counts as given while a
    // bare end of line does not. That is how an empty text passes where an argument is required.
    const QString s = rest.trimmed();
    *present = !s.isEmpty();
    out->clear();
    // Without an opening quote the text is taken as it stands: quotes and backslashes further on
    // are ordinary characters.
    if (!s.startsWith(QLatin1Char('"'))) {
        *out = s;
        return true;
    }
    QString text;
    int i = 1;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('"'))
            break;
        // A backslash escapes just a quote or another backslash; before anything else it stays. So
        // "a\"b" reads as a"b, while "a\nb" keeps the two characters \n, the same form oneLine
        // gives a line break, which lets an expected value spell one.
        if (c == QLatin1Char('\\') && i + 1 < s.size() &&
            (s[i + 1] == QLatin1Char('"') || s[i + 1] == QLatin1Char('\\'))) {
            text += s[++i];
            continue;
        }
        text += c;
    }
    // The loop runs to the end only if it met no closing quote. A text ending in \" comes here
    // too, since that quote was taken as an escaped character.
    if (i >= s.size()) {
        *error = QStringLiteral("нет закрывающей кавычки");
        return false;
    }
    // Blanks may follow the closing quote, but other text means the quoting was not what the
    // writer intended, so it is an error and not dropped.
    if (!s.mid(i + 1).trimmed().isEmpty()) {
        *error = QStringLiteral("текст после закрывающей кавычки: %1").arg(s.mid(i + 1).trimmed());
        return false;
    }
    *out = text;
    return true;
}

// The format fixes the order of the parts, and isValid also rejects days that do not exist:
// 2024-02-30 fails, 2024-02-29 passes.
bool validDate(const QString& s) { return QDate::fromString(s, QStringLiteral("yyyy-MM-dd")).isValid(); }

// Checks the arguments that can be checked without the program.
QString checkArguments(const Step& step)
{
    // The indexes below rely on readStep having filled the arguments by the shape of the word:
    // a[0] is there for the Word shape, a[1] for WordText. What is refused here ends the reading,
    // so the step handlers may convert the same arguments again without testing them.
    const QString& w = step.word;
    const QStringList& a = step.args;
    if (w == QLatin1String("today") && !validDate(a[0]))
        return QStringLiteral("дата не в виде ГГГГ-ММ-ДД: %1").arg(a[0]);
    // toUInt returns 0 for text that is no number, for a negative one and for one too large, so a
    // single comparison refuses those together with 0 itself.
    if (w == QLatin1String("later") && a[0].toUInt() == 0)
        return QStringLiteral("число секунд — целое положительное число: %1").arg(a[0]);
    if (w == QLatin1String("seed")) {
        // Zero is a valid seed, so the result alone cannot show a failed conversion and the flag
        // is needed.
        bool ok = false;
        a[0].toULongLong(&ok);
        if (!ok)
            return QStringLiteral("начальное значение — целое неотрицательное число: %1").arg(a[0]);
    }
    if (w == QLatin1String("answer")) {
        // Filled only to test the name; stepAnswer converts it again when the step runs.
        ui::Answer answer;
        if (!ui::answerFromName(a[0], &answer))
            return QStringLiteral("неизвестная кнопка %1 (Yes, No, OK, Cancel)").arg(a[0]);
    }
    // A single character is accepted as it is, a longer argument must be a key name in any case of
    // letters. The size counts UTF-16 units, so a character stored as a surrogate pair has size 2
    // and is refused.
    if (w == QLatin1String("key") && a[1].size() != 1 && !namedKeys().contains(a[1].toLower()))
        return QStringLiteral("неизвестная клавиша %1 (Enter, Escape, Tab, Backspace, Delete, Up, Down, Left, "
                              "Right или один символ)")
            .arg(a[1]);
    // stepCalc dereferences the result of the same call without a test, so a window name without
    // settings has to be stopped here.
    if (w == QLatin1String("calc") && !calc::settingsForWindow(a[0]))
        return QStringLiteral("калькулятор какого окна — frmUp или frmTst: %1").arg(a[0]);
    if (w == QLatin1String("tick") && a.size() > 1) {
        bool ok = false;
        const int n = a[1].toInt(&ok);
        if (!ok || n < 1)
            return QStringLiteral("число срабатываний — целое больше нуля: %1").arg(a[1]);
    }
    return {};
}

// Reads one step from `content` (a line without its comment, not blank). Empty on success.
QString readStep(const QString& content, Step* step)
{
    // The readers below eat `rest` from the left and append to step->args. They return an empty
    // string on success and the text of the problem otherwise, so a case can chain them by testing
    // `problem`.
    QString rest = content;
    step->word = takeWord(&rest);
    const auto shape = stepShapes().constFind(step->word);
    if (shape == stepShapes().constEnd())
        return QStringLiteral("неизвестный шаг %1").arg(step->word);

    QString text, error;
    bool present = false;
    auto needWord = [&](const QString& what) -> QString {
        const QString word = takeWord(&rest);
        if (word.isEmpty())
            return QStringLiteral("нет аргумента: %1").arg(what);
        step->args << word;
        return {};
    };
    // Takes everything that is left as one text, so it must be the last reader of a step and no
    // noMore check is needed after it.
    auto needText = [&](const QString& what, bool required) -> QString {
        if (!takeText(rest, &text, &present, &error))
            return error;
        if (required && !present)
            return QStringLiteral("нет аргумента: %1").arg(what);
        step->args << text;
        rest.clear();
        return {};
    };
    // takeWord leaves the rest trimmed, so trailing blanks do not count as extra arguments.
    auto noMore = [&]() -> QString {
        return rest.isEmpty() ? QString() : QStringLiteral("лишние аргументы: %1").arg(rest);
    };

    QString problem;
    switch (*shape) {
    case Shape::None: problem = noMore(); break;
    case Shape::Text:
        // The cases differ only in how the message names the missing argument; the reading is the
        // same for each word of this shape.
        problem = needText(step->word == QLatin1String("config") ? QStringLiteral("путь")
                           : step->word == QLatin1String("keys") ? QStringLiteral("клавиши")
                           : step->word == QLatin1String("run")  ? QStringLiteral("программа")
                                                                 : QStringLiteral("пункт меню"),
                           true);
        break;
    case Shape::Word:
        problem = needWord(step->word == QLatin1String("show") ? QStringLiteral("цель") : QStringLiteral("значение"));
        if (problem.isEmpty())
            problem = noMore();
        break;
    case Shape::WordText:
        problem = needWord(QStringLiteral("имя элемента"));
        if (problem.isEmpty())
            problem = needText(step->word == QLatin1String("key") ? QStringLiteral("клавиша") : QStringLiteral("текст"),
                               true);
        break;
    // `tick tmr 3` gives the arguments tmr and 3, `tick tmr` just tmr, and `tick tmr 3 x` is
    // refused because x is left over. That the count is a positive number is tested later by
    // checkArguments.
    case Shape::Tick:
        problem = needWord(QStringLiteral("имя таймера"));
        if (problem.isEmpty() && !rest.isEmpty())
            problem = needWord(QStringLiteral("число"));
        if (problem.isEmpty())
            problem = noMore();
        break;
    case Shape::Expect: {
        // The first = splits the line, so the value may hold further ones: `expect edt.text = x=1`
        // gives the target edt.text and the value x=1. Blanks around the sign are optional.
        const int eq = rest.indexOf(QLatin1Char('='));
        if (eq < 0)
            return QStringLiteral("нет знака = между целью и ожидаемым значением");
        const QString target = rest.left(eq).trimmed();
        if (target.isEmpty() || target.contains(QLatin1Char(' ')) || target.contains(QLatin1Char('\t')))
            return QStringLiteral("цель — одно слово без пробелов: %1").arg(target);
        step->args << target;
        rest = rest.mid(eq + 1);
        // Not required, so `expect msgbox =` is a legal step that expects an empty value. The
        // argument is still added, and stepExpect can count on args[1].
        problem = needText(QStringLiteral("значение"), false);
        break;
    }
    case Shape::Grab:
        // A leading quote can only open the file name, so a quoted file stands alone and a window
        // cannot be given in quotes.
        if (rest.startsWith(QLatin1Char('"'))) {
            problem = needText(QStringLiteral("файл"), true);
        } else {
            const QString first = takeWord(&rest);
            if (first.isEmpty())
                return QStringLiteral("нет аргумента: файл");
            // The first word turns out to be a window only when something follows it: `grab frmA
            // out.png` gives both, `grab out.png` the file alone. An unquoted file name with a
            // blank is therefore read as a window and a file.
            if (!rest.isEmpty()) {
                step->args << first;
                problem = needText(QStringLiteral("файл"), true);
            } else {
                step->args << first;
            }
        }
        break;
    }
    if (!problem.isEmpty())
        return problem;
    // Reached only when the shape was read without a problem, so the arguments that checkArguments
    // indexes exist.
    return checkArguments(*step);
}

// ---------------------------------------------------------------------------------------------
// Running

QString stripMnemonic(QString text)
{
    // A doubled && stands for a real ampersand, so it is parked as a control character while the
    // single marks go, then put back as one. "Save && E&xit" becomes "Save & Exit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text.trimmed();
}

// Splits `a.b(1.5).c` on the dots outside parentheses.
QStringList splitOutsideParens(const QString& s)
{
    QStringList parts;
    QString part;
    // Dots count as separators only at depth 0, so `a.b(1.5).c` gives a, b(1.5) and c. A closing
    // parenthesis without an opening one leaves the depth at 0; a negative depth would stop the
    // later dots from splitting.
    int depth = 0;
    for (const QChar c : s) {
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && depth > 0)
            --depth;
        if (c == QLatin1Char('.') && depth == 0) {
            parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    // The last part is added even when empty, so the result has at least one entry and callers may
    // use parts[0] and last() without a test.
    parts << part;
    return parts;
}

QString joined(const QStringList& list) { return list.join(QStringLiteral(" | ")); }

// A value inside a failure line, in guillemets so that blanks at its ends show.
QString inGuillemets(const QString& value) { return QStringLiteral("«%1»").arg(oneLine(value)); }

QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// The entries of an item view (its first column, or the list view's model column).
QStringList viewEntries(const QAbstractItemView* view, QList<QModelIndex>* indexes = nullptr)
{
    // Entries and indexes are filled side by side, so entries[i] is the text of (*indexes)[i]. The
    // index list is appended to, not cleared, so callers must pass an empty one to keep the pairs
    // aligned.
    QStringList entries;
    const QAbstractItemModel* model = view->model();
    if (!model)
        return entries;
    int column = 0;
    if (const auto* list = qobject_cast<const QListView*>(view))
        column = list->modelColumn();
    // Only the rows directly under the root index are listed; the children of a tree's rows are
    // not visited.
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex index = model->index(row, column, root);
        entries << index.data(Qt::DisplayRole).toString();
        if (indexes)
            *indexes << index;
    }
    return entries;
}

// The name comes from the meta-object, so a class without the Q_OBJECT macro shows the name of its
// nearest base that has one.
QString className(const QObject* object) { return QString::fromLatin1(object->metaObject()->className()); }

// All menu items of a menu bar, submenus included, with whether each can be chosen.
void collectActions(const QList<QAction*>& actions, bool reachable, QList<QPair<QAction*, bool>>* out)
{
    // An item goes in before the items of its submenu, and unusable items are kept with a false
    // mark, so stepMenu can tell an item that is unavailable from one that does not exist.
    for (QAction* a : actions) {
        if (a->isSeparator())
            continue;
        const bool usable = reachable && a->isEnabled() && a->isVisible();
        out->append({a, usable});
        // The submenu inherits `usable`, so an enabled item under a disabled or hidden menu counts
        // as out of reach, as it is for a user.
        if (QMenu* sub = a->menu())
            collectActions(sub->actions(), usable, out);
    }
}

// Warnings that say nothing about the program: a QTest event nobody accepted (labels and
// windows often ignore the clicks their handlers have already seen), and what the off-screen
// platform cannot do with windows (raise them, size hints).
QtMessageHandler previousHandler = nullptr;
// Qt takes a plain function, which cannot carry state, so the handler it replaces is kept in the
// variable above. Only the two kinds of warning are dropped; other messages go on to that earlier
// handler.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && (message.contains(QLatin1String("not accepted by receiving widget")) ||
                                 message.startsWith(QLatin1String("This plugin does not support"))))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

// A # opens a comment outside quotes when it is the first thing on the line or stands between
// blanks. `show msgbox # note` is cut at the sign, while `menu C#` and `type edt #1` keep theirs.
// The line is returned whole if no such sign is found.
QString stripComment(const QString& line)
{
    bool inQuotes = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (inQuotes) {
            // The character after a backslash is stepped over, so an escaped quote does not end
            // the quoted part and a # behind it stays text.
            if (c == QLatin1Char('\\') && i + 1 < line.size())
                ++i;
            else if (c == QLatin1Char('"'))
                inQuotes = false;
            continue;
        }
        if (c == QLatin1Char('"')) {
            inQuotes = true;
            continue;
        }
        if (c != QLatin1Char('#'))
            continue;
        const bool lineStart = line.left(i).trimmed().isEmpty();
        const bool blankBefore = i > 0 && isBlank(line[i - 1]);
        // The end of the line counts as a blank, so a lone # at the end starts an empty comment.
        const bool blankAfter = i + 1 >= line.size() || isBlank(line[i + 1]);
        if (lineStart || (blankBefore && blankAfter))
            return line.left(i);
    }
    return line;
}

// Reading stops at the first bad line, with its number and message in the result. Steps read
// before it are still in the list, so a caller has to ask ok() before using them, as runText does.
ParseResult parseScenario(const QString& text)
{
    ParseResult result;
    QString all = text;
    // A byte order mark is not white space to trimmed(), so it would stick to the first word and
    // make that step unknown.
    if (all.startsWith(QChar(0xFEFF)))
        all.remove(0, 1);
    // Done before comments are cut: a carriage return is not a blank to stripComment, so a # at
    // the end of such a line would not be seen as a comment.
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = all.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        const QString content = stripComment(lines[n]).trimmed();
        if (content.isEmpty())
            continue;
        Step step;
        // Lines are numbered from 1, and blank and comment lines count, so the number matches what
        // an editor shows.
        step.line = n + 1;
        step.text = content;
        const QString problem = readStep(content, &step);
        if (!problem.isEmpty()) {
            result.errorLine = n + 1;
            result.error = problem;
            return result;
        }
        result.steps << step;
    }
    return result;
}

// CR LF has to go first: replaced singly, its two characters would show as two breaks. The Unicode
// line and paragraph separators are treated as breaks as well. Backslashes already in the value
// are left as they are.
QString oneLine(const QString& value)
{
    QString s = value;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    s.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    s.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
    s.replace(QChar(QChar::LineSeparator), QStringLiteral("\\n"));
    s.replace(QChar(QChar::ParagraphSeparator), QStringLiteral("\\n"));
    return s;
}

// Backslashes are doubled before quotes are escaped, or the backslash added for a quote would be
// doubled too. oneLine comes last, so a line break shows as \n with one backslash, while a
// backslash from the text shows as two. The text a"b comes out as "a\"b".
QString quoted(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + oneLine(s) + QLatin1Char('"');
}

// ---------------------------------------------------------------------------------------------

Runner::Runner(QTextStream& out) : m_out(out) {}

Runner::~Runner() = default;

int Runner::runFile(const QString& path)
{
    // Tested apart from opening so that a missing path, or one naming a folder, gets its own
    // message.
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
    // The folder of the scenario becomes the base for the relative paths in `config` and `run`,
    // whatever the current folder is.
    return runText(text, QFileInfo(path).absolutePath());
}

// A scenario that does not parse returns here, before run has touched a window or a hook. An empty
// base folder stands for the current one.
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
    // One Runner may run several scenarios, so what the steps remember is cleared at the start;
    // otherwise a `config` or a message box of the last run would show through in this one.
    m_baseDir = baseDir;
    m_configPath.clear();
    m_started = false;
    m_ended = false;
    m_lastMessageBox.clear();
    m_lastSound.clear();

    // These two settings are remembered because they are put back as they were found. Sound is
    // not: it is unmuted at the end whatever it was before.
    const bool wasScripted = ui::MessageBox::scripted();
    const bool wasManual = ui::SecondTimer::manual();
    ui::MessageBox::setScripted(true);
    ui::MessageBox::clearAnswers();
    // The line is written while the step that raised the box is still running, so it stands in the
    // output before anything that step or a later one prints. The box is stored twice: as the last
    // one, and in the list that `msgboxes` reads. The function holds `this`, so it must be removed
    // before the Runner goes.
    ui::MessageBox::setObserver([this](ui::Icon icon, const QString& title, const QString& text, ui::Answer answer) {
        m_lastMessageBox = QStringLiteral("%1 %2 %3 -> %4")
                               .arg(ui::iconName(icon), quoted(title), quoted(text), ui::answerName(answer));
        m_out << QStringLiteral("msgbox ") << m_lastMessageBox << Qt::endl;
        m_messageBoxes << m_lastMessageBox;
    });
    m_messageBoxes.clear();
    setUpFaults(wantsFaults(parsed));
    ui::SecondTimer::setManual(true);
    setSoundMuted(true);
    setSoundObserver([this](const QString& path) { m_lastSound = path; });
    ui::Forms::setEndHandler([this] { m_ended = true; });
    previousHandler = qInstallMessageHandler(quietHandler);

    int status = Passed;
    // The first step that does not pass ends the loop, and its status becomes that of the whole
    // run. A scenario without steps passes.
    for (const Step& step : parsed.steps) {
        status = perform(step);
        if (status != Passed)
            break;
        // Whatever the step posted or marked for deletion is dealt with before the next step looks
        // at the windows.
        settle();
    }
    m_out.flush();

    // Runs while message boxes are still scripted and timers manual, so closing the windows cannot
    // bring up a box that waits for a person. Restoring the hooks first would lose that.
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
    // The null date and the cleared seed take back what `today` and `seed` steps may have set, so
    // the next run does not inherit them.
    ui::Clock::setToday(QDate());
    ui::Random::clearFixedSeed();
    return status;
}

void Runner::settle()
{
    // Handling one event can post others or call deleteLater, so one pass is not enough; three let
    // short chains run out. Deferred deletions are sent by hand because processEvents by itself
    // does not carry out those posted at the current loop level.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void Runner::finish()
{
    // A run leaves nothing open behind it: the next run starts from a fresh program.
    if (!ui::Forms::open().isEmpty()) {
        // The observer goes first, so boxes raised while the program closes are neither printed
        // nor recorded as part of the scenario.
        ui::MessageBox::setObserver(nullptr);
        ui::Forms::endProgram();
    }
    // The handler holds `this` and is dropped once the program has ended. The settle after it lets
    // the closed windows be deleted before run restores the rest.
    ui::Forms::setEndHandler(nullptr);
    settle();
}

// Returns the status so that a handler can write `return fail(...)`. Helpers that return a pointer
// or a bool call it too and ignore the status; their callers then return Failed without a message
// of their own, so a failure is printed once.
int Runner::fail(const Step& step, const QString& message)
{
    // Step text and message are filled in by one arg call, so a %1 or %3 inside the scenario's own
    // text is not taken for a place to fill.
    m_out << QStringLiteral("строка %1: %2: %3").arg(step.line).arg(step.text, message) << Qt::endl;
    return Failed;
}

// Prints the same line as fail but returns the other status, for a step that cannot be carried out
// as written, such as a settings file that is not there, as against a check that did not hold.
int Runner::unreadable(const Step& step, const QString& message)
{
    m_out << QStringLiteral("строка %1: %2: %3").arg(step.line).arg(step.text, message) << Qt::endl;
    return Unreadable;
}

int Runner::perform(const Step& step)
{
    using Handler = int (Runner::*)(const Step&);
    // One handler may serve several words: click, press and release share stepMouse, which looks
    // at step.word to tell them apart.
    static const QHash<QString, Handler> handlers = {
        {QStringLiteral("config"), &Runner::stepConfig}, {QStringLiteral("today"), &Runner::stepToday},
        {QStringLiteral("later"), &Runner::stepLater},   {QStringLiteral("seed"), &Runner::stepSeed},
        {QStringLiteral("start"), &Runner::stepStart},   {QStringLiteral("menu"), &Runner::stepMenu},
        {QStringLiteral("click"), &Runner::stepMouse},   {QStringLiteral("press"), &Runner::stepMouse},
        {QStringLiteral("release"), &Runner::stepMouse}, {QStringLiteral("select"), &Runner::stepSelect},
        {QStringLiteral("type"), &Runner::stepType},     {QStringLiteral("key"), &Runner::stepKey},
        {QStringLiteral("answer"), &Runner::stepAnswer}, {QStringLiteral("tick"), &Runner::stepTick},
        {QStringLiteral("show"), &Runner::stepShow},     {QStringLiteral("expect"), &Runner::stepExpect},
        {QStringLiteral("grab"), &Runner::stepGrab},     {QStringLiteral("calc"), &Runner::stepCalc},
        {QStringLiteral("layout"), &Runner::stepLayout}, {QStringLiteral("altf4"), &Runner::stepAltF4},
        {QStringLiteral("wm"), &Runner::stepWm}, {QStringLiteral("fault"), &Runner::stepFault},
        {QStringLiteral("readonly"), &Runner::stepReadOnly},
        {QStringLiteral("keys"), &Runner::stepKeys}, {QStringLiteral("run"), &Runner::stepRun},
    };
    // What a step does directly (a menu item, a choice in a list, a tick) runs at the factor of
    // the window in front, as the events it sends do at their receivers'.
    const ui::Form* front = ui::Forms::front();
    // Has to be a named local: the factor holds until the scope object is destroyed, which is
    // after the handler has returned. With no window open the factor of the screen is used.
    const ui::ScaleScope scope(front ? front->scale() : ui::screenScale());
    return (this->*handlers.value(step.word))(step);
}

// ---------------------------------------------------------------------------------------------
// Finding windows and controls

ui::Form* Runner::frontWindow(const Step& step)
{
    if (ui::Form* f = ui::Forms::front())
        return f;
    // m_ended is asked first because m_started stays true after the program has ended; the other
    // order would lose the message about the end.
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

namespace {
// The control of `window` named `name`: a widget first, then a menu item, then any object.
QObject* childNamed(ui::Form* window, const QString& name)
{
    // The first widget found is returned at once. Otherwise the first action replaces an earlier
    // plain object, and after that nothing replaces it, so among objects of the same kind the
    // first one found wins.
    QObject* found = nullptr;
    for (QObject* o : window->findChildren<QObject*>(name)) {
        if (o->isWidgetType())
            return o;
        if (!found || (qobject_cast<QAction*>(o) && !qobject_cast<QAction*>(found)))
            found = o;
    }
    return found;
}

// The names a scenario may give the controls of `window` (widgets and menu items), sorted, for
// the message about a name that is none of them.
QString controlNames(ui::Form* window)
{
    QStringList names;
    for (QObject* o : window->findChildren<QObject*>()) {
        const QString n = o->objectName();
        // Names starting with qt_ belong to Qt's own inner widgets. The window's own name is left
        // out since it means the window, and a name used twice is listed once.
        if (n.isEmpty() || n.startsWith(QLatin1String("qt_")) || n == window->objectName() || names.contains(n))
            continue;
        if (o->isWidgetType() || qobject_cast<QAction*>(o))
            names << n;
    }
    names.sort(Qt::CaseInsensitive);
    return names.isEmpty() ? QStringLiteral("в окне нет именованных элементов")
                           : QStringLiteral("элементы окна: ") + names.join(QStringLiteral(", "));
}

QString noControl(ui::Form* window, const QString& name)
{
    return QStringLiteral("в окне %1 нет элемента %2 (%3)").arg(window->objectName(), name, controlNames(window));
}
} // namespace

// NAME is looked up in the front window, WINDOW.NAME in the open window of that name. A null
// result means the failure line has already been printed.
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
    // Set before the control is looked up, so the caller learns the window even when the name is
    // not found in it.
    if (windowOut)
        *windowOut = window;
    // Tested before the children, so a child that bears the window's own name, as a drawing
    // surface may, is not reached this way; the window is.
    if (name == window->objectName())
        return window;
    if (QObject* o = childNamed(window, name))
        return o;
    fail(step, noControl(window, name));
    return nullptr;
}

// Finds a control and refuses it unless a user could act on it now. Both tests take the parents
// into account: a control on a hidden page or in a disabled group is refused even if its own flags
// allow it.
QWidget* Runner::usableWidget(const Step& step, const QString& reference)
{
    ui::Form* window = nullptr;
    QObject* object = control(step, reference, &window);
    if (!object)
        return nullptr;
    QWidget* widget = qobject_cast<QWidget*>(object);
    // Mouse and key events for the window go to its central widget, and to the window itself when
    // it has none. The visibility and enabled tests below then apply to that widget.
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

// ---------------------------------------------------------------------------------------------
// Values of targets

bool Runner::value(const Step& step, const QString& target, QString* out)
{
    // The number of parts picks the kind of target: one is a fixed word, two are the message box
    // detail, a session field or CONTROL.PROPERTY, three are WINDOW.CONTROL.PROPERTY. On false the
    // failure line has been printed.
    const QStringList parts = splitOutsideParens(target);
    if (parts.size() == 1) {
        if (target == QLatin1String("windows")) {
            *out = joined(ui::Forms::names());
            return true;
        }
        if (target == QLatin1String("msgbox")) {
            *out = m_lastMessageBox;
            // Asking for the last box also empties the list behind `msgboxes`, so a later
            // `msgboxes` shows just the boxes raised since. The last box itself is kept and can be
            // asked for again.
            m_messageBoxes.clear();
            return true;
        }
        if (target == QLatin1String("msgboxes")) { // every box since msgbox or msgboxes was asked for
            *out = m_messageBoxes.join(QStringLiteral(" | "));
            m_messageBoxes.clear();
            return true;
        }
        if (target == QLatin1String("sound")) {
            *out = m_lastSound;
            return true;
        }
        // Gives WINDOW.CONTROL, or the window's name alone when no child has the focus, or an
        // empty text when no open window takes the keyboard.
        if (target == QLatin1String("focus")) {
            const ui::Form* front = keyWindow();
            const QWidget* w = keyboardFocus(front);
            *out = !front            ? QString()
                   : w && w != front ? front->objectName() + QLatin1Char('.') + w->objectName()
                                     : front->objectName();
            return true;
        }
        fail(step, QStringLiteral("неизвестная цель %1 (windows, msgbox, msgboxes, sound, focus, session.ПОЛЕ, "
                                  "[ОКНО.]ЭЛЕМЕНТ.СВОЙСТВО)")
                       .arg(target));
        return false;
    }
    // The detail is read only if this run has shown a box; otherwise the result is empty, so a
    // detail left by an earlier run does not show.
    if (parts.size() == 2 && parts[0] == QLatin1String("msgbox") && parts[1] == QLatin1String("detail")) {
        *out = m_lastMessageBox.isEmpty() ? QString() : oneLine(ui::MessageBox::lastDetail());
        return true;
    }
    // Comes before the lookup of controls, so with two parts the name `session` means the session
    // even if a control is called that.
    if (parts.size() == 2 && parts[0] == QLatin1String("session")) {
        Value v;
        if (!app().session.fieldByName(parts[1], &v)) {
            fail(step, QStringLiteral("в сеансе нет поля %1").arg(parts[1]));
            return false;
        }
        *out = v.debugText();
        return true;
    }
    if (parts.size() == 2) {
        // CONTROL.PROPERTY in the window in front; a window's own name means that window,
        // wherever it is among the open windows.
        const QString& name = parts[0];
        // The order decides what a name means: the front window itself, then a control in it, then
        // another open window. A control in front therefore hides a window of the same name
        // further back, whose controls can still be reached with three parts.
        ui::Form* front = ui::Forms::front();
        if (front && name == front->objectName())
            return controlValue(step, front, front, parts[1], target, out);
        if (front) {
            if (QObject* o = childNamed(front, name))
                return controlValue(step, o, front, parts[1], target, out);
        }
        if (ui::Form* w = ui::Forms::byName(name))
            return controlValue(step, w, w, parts[1], target, out);
        // There is no front window at this point; frontWindow is called for its message, which
        // says whether the program has ended, was not started or has no window open, and the
        // result is false.
        if (!front)
            return frontWindow(step) != nullptr;
        fail(step, QStringLiteral("в окне %1 нет элемента %2, и окно %2 не открыто (%3)")
                       .arg(front->objectName(), name, controlNames(front)));
        return false;
    }
    if (parts.size() == 3) {
        ui::Form* w = windowNamed(step, parts[0]);
        if (!w)
            return false;
        QObject* o = parts[1] == w->objectName() ? w : childNamed(w, parts[1]);
        if (!o) {
            fail(step, noControl(w, parts[1]));
            return false;
        }
        return controlValue(step, o, w, parts[2], target, out);
    }
    fail(step, QStringLiteral("цель не разобрать: %1").arg(target));
    return false;
}

bool Runner::controlValue(const Step& step, QObject* object, ui::Form* window, const QString& property,
                          const QString& target, QString* out)
{
    const bool isWindow = object == window;
    auto* widget = qobject_cast<QWidget*>(object);
    auto* action = qobject_cast<QAction*>(object);
    auto* view = qobject_cast<QAbstractItemView*>(object);
    auto* combo = qobject_cast<QComboBox*>(object);
    // For a property that exists but does not fit this kind of control. The message cuts the
    // property and its dot off the target: `frm.lbl.text` has 12 characters, less 4 and 1 leaves
    // `frm.lbl`.
    auto noSuch = [&] {
        fail(step, QStringLiteral("у %1 (%2) нет свойства %3")
                       .arg(target.left(target.size() - property.size() - 1), className(object), property));
        return false;
    };

    // The two words mean the same. The text is given as the control holds it, so a button or a
    // menu item keeps its & marks, unlike the captions stepMenu compares.
    if (property == QLatin1String("text") || property == QLatin1String("caption")) {
        if (isWindow)
            *out = window->windowTitle();
        else if (auto* e = qobject_cast<QLineEdit*>(object))
            *out = e->text();
        else if (auto* edit = qobject_cast<QTextEdit*>(object))
            *out = edit->toPlainText();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(object))
            *out = plain->toPlainText();
        else if (auto* l = qobject_cast<QLabel*>(object))
            *out = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(object))
            *out = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(object))
            *out = g->title();
        else if (combo)
            *out = combo->currentText();
        else if (view)
            *out = view->currentIndex().isValid() ? view->currentIndex().data(Qt::DisplayRole).toString() : QString();
        else if (auto* s = qobject_cast<QAbstractSpinBox*>(object))
            *out = s->text();
        else if (action)
            *out = action->text();
        else
            return noSuch();
        return true;
    }
    // For a control this tells whether it would show if its window did, so a control in a hidden
    // window can still give true. usableWidget is stricter and wants it on the screen now.
    if (property == QLatin1String("visible")) {
        if (isWindow)
            *out = boolText(window->isVisible());
        else if (widget)
            *out = boolText(widget->isVisibleTo(widget->window()));
        else if (action)
            *out = boolText(action->isVisible());
        else
            return noSuch();
        return true;
    }
    if (property == QLatin1String("enabled")) {
        if (widget)
            *out = boolText(widget->isEnabled());
        else if (action)
            *out = boolText(action->isEnabled());
        else
            return noSuch();
        return true;
    }
    // A button that cannot be checked gives false, while a group box without a check mark is
    // refused as having no such property.
    if (property == QLatin1String("checked")) {
        if (auto* b = qobject_cast<QAbstractButton*>(object))
            *out = boolText(b->isChecked());
        else if (auto* g = qobject_cast<QGroupBox*>(object); g && g->isCheckable())
            *out = boolText(g->isChecked());
        else if (action)
            *out = boolText(action->isChecked());
        else
            return noSuch();
        return true;
    }
    // Reads the palette entry of the widget's background role, not the painted pixels, as
    // upper-case #RRGGBB: white is #FFFFFF. For a window its central widget answers, since that is
    // what covers it.
    if (property == QLatin1String("color")) {
        QWidget* w = isWindow && window->centralWidget() ? window->centralWidget() : widget;
        if (!w)
            return noSuch();
        *out = w->palette().color(w->backgroundRole()).name(QColor::HexRgb).toUpper();
        return true;
    }
    if (property == QLatin1String("items")) {
        if (combo) {
            QStringList entries;
            for (int i = 0; i < combo->count(); ++i)
                entries << combo->itemText(i);
            *out = joined(entries);
        } else if (view) {
            *out = joined(viewEntries(view));
        } else {
            return noSuch();
        }
        return true;
    }
    if (property == QLatin1String("selected")) {
        if (combo) {
            *out = combo->currentIndex() >= 0 ? combo->currentText() : QString();
        } else if (view) {
            // viewEntries fills both lists in step, so the index tested for selection and the text
            // taken belong to the same row. The chosen rows come out in the order of the view, not
            // of the selection.
            QList<QModelIndex> indexes;
            const QStringList entries = viewEntries(view, &indexes);
            QStringList chosen;
            const QItemSelectionModel* selection = view->selectionModel();
            for (int i = 0; i < indexes.size(); ++i)
                if (selection && selection->isSelected(indexes[i]))
                    chosen << entries[i];
            *out = joined(chosen);
        } else {
            return noSuch();
        }
        return true;
    }
    // The surface of a window is the child that carries the window's own name; a control has to be
    // a surface itself.
    if (property == QLatin1String("printed")) {
        ui::Surface* surface = qobject_cast<ui::Surface*>(object);
        if (isWindow)
            surface = window->findChild<ui::Surface*>(window->objectName());
        if (!surface) {
            if (isWindow) {
                fail(step, QStringLiteral("у окна %1 нет поверхности рисования").arg(window->objectName()));
                return false;
            }
            return noSuch();
        }
        *out = joined(surface->printed());
        return true;
    }
    if (property == QLatin1String("name") || property == QLatin1String("description")) {
        // What a screen reader says of the control: Qt's accessible name and description.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(object);
        if (!a)
            return noSuch();
        *out = a->text(property == QLatin1String("name") ? QAccessible::Name : QAccessible::Description);
        return true;
    }
    // Reached only for a word that is no property at all; a known property the control lacks has
    // already been reported by noSuch.
    fail(step, QStringLiteral("неизвестное свойство %1 (text, caption, visible, enabled, checked, color, items, "
                              "selected, printed, name, description)")
                   .arg(property));
    return false;
}

// ---------------------------------------------------------------------------------------------
// Steps

int Runner::stepConfig(const Step& step)
{
    // An absolute path stays as it is; a relative one is taken from the scenario's folder.
    const QString path = QDir(m_baseDir).absoluteFilePath(step.args[0]);
    if (!QFileInfo(path).isFile())
        return unreadable(step, QStringLiteral("нет файла настроек %1").arg(path));
    // Only remembered here. The next `start` reads the file, and later ones in the same run use it
    // again until another `config` step.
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
    // A second `start` is possible once the windows of the first are gone, so a scenario can test
    // what survives a restart.
    if (!ui::Forms::open().isEmpty())
        return fail(step, QStringLiteral("программа уже запущена"));
    // The flags are set before the program starts, so if it ends during its start the end
    // handler's m_ended is not overwritten afterwards.
    m_started = true;
    m_ended = false;
    startProgram(Config::load(m_configPath));
    return Passed;
}

int Runner::stepMenu(const Step& step)
{
    // NAME is an item of the window in front; WINDOW.NAME one of another open window.
    QStringList parts = splitOutsideParens(step.args[0].trimmed());
    // With `A.b` the dot splits window from item only if a window named A is open; otherwise the
    // whole text is looked up as one item of the front window.
    if (parts.size() != 2 || !ui::Forms::byName(parts[0]))
        parts = QStringList{step.args[0].trimmed()}; // a caption may hold a dot
    ui::Form* window = parts.size() == 2 ? windowNamed(step, parts[0]) : frontWindow(step);
    if (!window)
        return Failed;
    // The window's menu widget need not be a menu bar itself, so a bar somewhere among the
    // children is the second choice.
    auto* bar = qobject_cast<QMenuBar*>(window->menuWidget());
    if (!bar)
        bar = window->findChild<QMenuBar*>();
    if (!bar)
        return fail(step, QStringLiteral("у окна %1 нет меню").arg(window->objectName()));
    QList<QPair<QAction*, bool>> items;
    // A disabled bar marks its whole content as unusable from the top.
    collectActions(bar->actions(), bar->isEnabled(), &items);
    const QString wanted = parts.size() == 2 ? parts[1] : step.args[0].trimmed();
    // An item matches by object name or by caption without its & marks, and the first match in
    // menu order decides, even when it is unavailable and another of the same caption follows.
    for (const auto& [action, usable] : items) {
        if (action->objectName() != wanted && stripMnemonic(action->text()) != wanted)
            continue;
        if (!usable)
            return fail(step, QStringLiteral("пункт меню %1 окна %2 недоступен").arg(wanted, window->objectName()));
        // The item's handler runs inside this call and may close the window, so nothing of the
        // window or its menu is used after it.
        action->trigger();
        return Passed;
    }
    QStringList known;
    for (const auto& item : items)
        known << stripMnemonic(item.first->text());
    return fail(step, QStringLiteral("в меню окна %1 нет пункта %2 (есть: %3)")
                          .arg(window->objectName(), wanted, known.join(QStringLiteral(", "))));
}

namespace {
// Where a user clicks a control: its middle; for check and option buttons the middle of what
// answers a click (box, circle and caption), which a layout may have made narrower than the
// control.
QPoint clickPoint(QWidget* widget)
{
    auto clickArea = [widget](QStyle::SubElement element, const QAbstractButton* button) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        return widget->style()->subElementRect(element, &option, widget);
    };
    // Stays empty for other widgets, which are then clicked in the middle of their rectangle. For
    // a check box 200 wide whose click area spans x 0 to 79, the point is at x = 39; the middle of
    // the widget, 99, would miss it.
    QRect area;
    if (auto* check = qobject_cast<QCheckBox*>(widget))
        area = clickArea(QStyle::SE_CheckBoxClickRect, check);
    else if (auto* option = qobject_cast<QRadioButton*>(widget))
        area = clickArea(QStyle::SE_RadioButtonClickRect, option);
    // The style may report an area larger than the widget, and its middle could then lie outside,
    // so it is cut to what the widget covers.
    area = area.intersected(widget->rect());
    return area.isEmpty() ? widget->rect().center() : area.center();
}
} // namespace

int Runner::stepMouse(const Step& step)
{
    ui::Form* window = nullptr;
    // Looked up without the tests of usableWidget first, because a menu item is no widget and
    // would be refused there. Widgets go through usableWidget afterwards.
    QObject* object = control(step, step.args[0], &window);
    if (!object)
        return Failed;
    if (auto* action = qobject_cast<QAction*>(object)) {
        // A menu or tool bar item: `click` chooses it, as `menu` would.
        if (step.word != QLatin1String("click"))
            return fail(step,
                        QStringLiteral("%1 — пункт меню: его можно только выбрать (click или menu)").arg(step.args[0]));
        if (!action->isEnabled() || !action->isVisible())
            return fail(step, QStringLiteral("пункт меню %1 недоступен").arg(step.args[0]));
        action->trigger();
        return Passed;
    }
    QWidget* widget = usableWidget(step, step.args[0]);
    if (!widget)
        return Failed;
    settle(); // what the last step set off is done before the mouse acts
    // A click on a text box or a list lands on the area that shows its content.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        widget = area->viewport();
    // Computed after the switch to the viewport, since the event needs coordinates of the widget
    // that receives it.
    const QPoint centre = clickPoint(widget);
    // A press leaves the button down until a `release` step, so the steps between can look at the
    // control while it is held.
    if (step.word == QLatin1String("click"))
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, centre);
    else if (step.word == QLatin1String("press"))
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, centre);
    else
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, centre);
    return Passed;
}

int Runner::stepSelect(const Step& step)
{
    QWidget* widget = usableWidget(step, step.args[0]);
    if (!widget)
        return Failed;
    // Blanks at the ends are ignored on both sides of the comparison, so entries padded for
    // alignment can be named without them.
    const QString wanted = step.args[1].trimmed();
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemText(i).trimmed() != wanted) {
                entries << combo->itemText(i);
                continue;
            }
            // What a user's choice in the drop-down does: the current entry changes, then the
            // box reports the choice.
            combo->setCurrentIndex(i);
            // Setting the index by code does not make the box emit these signals; Qt sends them
            // for a user's choice. Without them the handlers connected to the choice would not
            // run.
            emit combo->activated(i);
            emit combo->textActivated(combo->itemText(i));
            return Passed;
        }
        return fail(step, QStringLiteral("в списке %1 нет строки %2 (есть: %3)")
                              .arg(step.args[0], inGuillemets(wanted), joined(entries)));
    }
    auto* view = qobject_cast<QAbstractItemView*>(widget);
    if (!view)
        return fail(step, QStringLiteral("%1 (%2) — не список").arg(step.args[0], className(widget)));
    QList<QModelIndex> indexes;
    const QStringList entries = viewEntries(view, &indexes);
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].trimmed() != wanted)
            continue;
        // The row has to be inside the viewport first, or the place computed for it would lie
        // outside the visible part and the click would miss.
        view->scrollTo(indexes[i]);
        QRect place = view->visualRect(indexes[i]);
        // An empty rectangle may just mean that the layout is still pending, so it is done now and
        // the place asked for once more before the step gives up.
        if (place.isEmpty()) {
            view->doItemsLayout();
            place = view->visualRect(indexes[i]);
        }
        if (place.isEmpty())
            return fail(step, QStringLiteral("строку %1 списка %2 не видно, по ней не щёлкнуть")
                                  .arg(inGuillemets(wanted), step.args[0]));
        // A real click and not a change of the selection, so the view applies its own selection
        // mode and sends its usual signals.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
        return Passed;
    }
    return fail(step, QStringLiteral("в списке %1 нет строки %2 (есть: %3)")
                          .arg(step.args[0], inGuillemets(wanted), joined(entries)));
}

namespace {
// One character as the keyboard sends it: Latin-1 through QTest's key table, anything else
// with its upper-case letter as the key code.
void typeCharacter(QWidget* widget, QChar c)
{
    // QTest's table of characters takes the codes below 0x80. For others the key is built by hand:
    // ж (U+0436) goes out as key code U+0416 with the text ж, and a text field uses the text.
    if (c.unicode() < 0x80) {
        QTest::keyClick(widget, char(c.unicode()));
        return;
    }
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}
} // namespace

int Runner::stepType(const Step& step)
{
    QWidget* widget = usableWidget(step, step.args[0]);
    if (!widget)
        return Failed;
    widget->setFocus(Qt::OtherFocusReason);
    // A key may close the window and delete the control. The QPointer turns null then, and the
    // remaining characters are dropped without failing the step.
    QPointer<QWidget> alive(widget);
    // Typing goes on from the cursor; nothing already in the control is cleared first.
    for (const QChar c : step.args[1]) {
        if (!alive)
            break;
        typeCharacter(widget, c);
    }
    return Passed;
}

int Runner::stepKey(const Step& step)
{
    QWidget* widget = usableWidget(step, step.args[0]);
    if (!widget)
        return Failed;
    widget->setFocus(Qt::OtherFocusReason);
    const QString& key = step.args[1];
    // Names are tried first. What is not a name is a single character, because checkArguments lets
    // nothing else through, so key[0] is the whole key.
    const auto named = namedKeys().constFind(key.toLower());
    if (named != namedKeys().constEnd())
        QTest::keyClick(widget, *named);
    else
        typeCharacter(widget, key[0]);
    return Passed;
}

// Keys to whatever has the keyboard focus in the window in front, one after another, as a
// person presses them: each named key (Enter, Tab, Space, Escape …, Shift+Tab as Backtab) is
// pressed, any other word is typed letter by letter. What a key opens or moves on is done
// before the next key goes to the control that has the focus then.
int Runner::stepKeys(const Step& step)
{
    // The blanks between words are not typed; a scenario writes the word space for that key.
    const QStringList words = step.args[0].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        settle();
        // Called for its message when no window is open at all. The keys themselves go to the
        // window from keyWindow, which may be another one, as a hint in front takes no keyboard.
        if (!frontWindow(step))
            return Failed;
        ui::Form* front = keyWindow();
        if (!front)
            return fail(step, QStringLiteral("ни одно окно не принимает клавиатуру"));
        // On a real screen the window manager makes a new window active a moment after it is
        // shown; keys reach it (and Alt its menu bar) only then, and an open menu only once it is
        // on the screen. Off the screen the keys go straight to the control.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            // An open popup already has the keyboard, so waiting for the window below it to become
            // active is skipped then.
            if (!QApplication::activePopupWidget() && !front->isActiveWindow() &&
                !QTest::qWaitForWindowActive(front, 5000))
                return fail(step, QStringLiteral("окно %1 не стало активным, клавиатура до него не доходит")
                                      .arg(front->objectName()));
            if (QWidget* popup = QApplication::activePopupWidget(); popup && !QTest::qWaitForWindowExposed(popup, 5000))
                return fail(step, QStringLiteral("меню не появилось на экране"));
        }
        // An open menu takes the keys, as it does from the keyboard itself.
        QWidget* target = QApplication::activePopupWidget();
        // The order is the open menu, the control with the focus, then the window itself, so a
        // window without a focused child still gets its keys.
        if (!target)
            target = keyboardFocus(front);
        if (!target)
            target = front;
        // perform set the factor of the window that was in front when the step began. An earlier
        // key of this step may have opened another window, so the factor is taken anew for each
        // word.
        const ui::ScaleScope scope(front->scale());
        // A word that is a key name is pressed, not typed: `end` sends the End key, while `ends`
        // types four letters.
        const auto named = namedKeys().constFind(word.toLower());
        if (named != namedKeys().constEnd()) {
            QTest::keyClick(target, *named);
            continue;
        }
        QPointer<QWidget> alive(target);
        for (const QChar c : word) {
            if (!alive)
                break;
            typeCharacter(target, c);
        }
    }
    return Passed;
}

// A program run beside the open windows (a screen reader's view of them, say), the windows
// answering it while it runs; its output goes to the scenario's output and an exit status other
// than 0 fails the step. A relative program path is taken from the scenario's folder.
int Runner::stepRun(const Step& step)
{
    // Double quotes keep an argument with blanks together. A text of blanks or empty quotes can
    // give no words, hence the test.
    QStringList words = QProcess::splitCommand(step.args[0]);
    if (words.isEmpty())
        return unreadable(step, QStringLiteral("нет программы"));
    QString program = words.takeFirst();
    // A bare program name is left for the system to find on its search path; only a name with a
    // slash is resolved.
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
    // Events are handled in slices of up to 20 ms instead of blocking in waitForFinished, since a
    // child that queries the windows would get no answer from a blocked program. The limit is
    // 60000 ms, one minute.
    while (child.state() != QProcess::NotRunning && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished();
        // What the child wrote before it was stopped is printed ahead of the failure line, so the
        // output shows how far it got.
        m_out << QString::fromUtf8(child.readAll());
        return fail(step, QStringLiteral("%1 не закончилась за минуту").arg(program));
    }
    m_out << QString::fromUtf8(child.readAll());
    // A crash fails the step even if the exit code reads 0, so the way of ending is tested as
    // well.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return fail(step, QStringLiteral("%1 закончилась с кодом %2").arg(program).arg(child.exitCode()));
    return Passed;
}

int Runner::stepAnswer(const Step& step)
{
    ui::Answer answer = ui::Answer::Ok;
    ui::answerFromName(step.args[0], &answer);
    // The box is answered when it opens, so an `answer` step has to come before the step that
    // raises the box.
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
    // There is no break, so of several timers with the same name the last one found is used.
    for (ui::SecondTimer* t : window->findChildren<ui::SecondTimer*>())
        if (t->objectName() == name)
            timer = t;
    if (!timer)
        return fail(step, QStringLiteral("у окна %1 нет таймера %2").arg(window->objectName(), name));
    const int times = step.args.size() > 1 ? step.args[1].toInt() : 1;
    // A tick may close the window and delete the timer with it. The loop then ends early, and the
    // step still passes.
    QPointer<ui::SecondTimer> alive(timer);
    for (int i = 0; i < times && alive; ++i) {
        alive->fire();
        // Skipped after the last tick because run settles after the step anyway.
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
    // The value goes through oneLine, so a text of several lines still prints as one, in the form
    // an `expect` step can repeat.
    m_out << step.args[0] << QStringLiteral(" = ") << oneLine(v) << Qt::endl;
    return Passed;
}

int Runner::stepExpect(const Step& step)
{
    QString v;
    if (!value(step, step.args[0], &v))
        return Failed;
    // The comparison is exact, case and blanks included. Line breaks of the value become \n first,
    // and the expected text is compared as written, so it spells a break as \n. Blanks at the ends
    // need quotes, since unquoted text is trimmed when read.
    if (oneLine(v) == step.args[1])
        return Passed;
    return fail(step, QStringLiteral("ожидалось %1, получено %2").arg(inGuillemets(step.args[1]), inGuillemets(v)));
}

int Runner::stepGrab(const Step& step)
{
    ui::Form* window = step.args.size() == 2 ? windowNamed(step, step.args[0]) : frontWindow(step);
    if (!window)
        return Failed;
    // A relative file name is taken from the current folder, not from the scenario's as in
    // `config` and `run`.
    const QString file = QFileInfo(step.args.last()).absoluteFilePath();
    // The format is given outright, so the result is a PNG whatever the file's extension.
    if (!window->grab().save(file, "PNG"))
        return fail(step, QStringLiteral("не удалось сохранить снимок окна %1 в %2").arg(window->objectName(), file));
    return Passed;
}

// The calculator panel of window WINDOW (frmUp or frmTst) alone in a window "calc" of its own, in
// front, so that its keys can be tried without a task; a calc window opened before is closed.
// Alt+F4 to the window as a person would press it: the window manager gets the key and asks the
// window to close. Needs a real X server with a window manager (tests/x11/with-x11) and xdotool.
int Runner::stepAltF4(const Step& step)
{
    ui::Form* window = windowNamed(step, step.args[0]);
    if (!window)
        return 1;
    // The key has to pass through a window manager, which no other platform plugin of Qt would
    // offer this way, so the step is refused and not imitated.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return fail(step, QStringLiteral("Alt+F4 нажимается только на X-сервере (QT_QPA_PLATFORM=xcb)"));
    QProcess xdotool;
    // With --sync the tool waits until the window is active before it sends the key; otherwise
    // Alt+F4 could land on another window.
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId()),
                   QStringLiteral("key"), QStringLiteral("alt+F4")});
    if (!xdotool.waitForStarted(5000))
        return fail(step, QStringLiteral("xdotool не запустить: %1").arg(xdotool.errorString()));
    // Events go on while xdotool waits for the window to become active.
    QElapsedTimer clock;
    clock.start();
    while (xdotool.state() != QProcess::NotRunning && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (xdotool.state() != QProcess::NotRunning) {
        xdotool.kill();
        xdotool.waitForFinished();
        return fail(step, QStringLiteral("xdotool не дождался окна %1").arg(step.args[0]));
    }
    // The window manager's close request comes back as an event of its own.
    clock.restart();
    // xdotool is finished once the key is sent, while the close request arrives later. Half a
    // second of event handling gives it time to come in before the next step looks at the windows.
    while (clock.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    settle();
    return 0;
}

int Runner::stepCalc(const Step& step)
{
    // Closed first so that the name calc means the new window in the steps that follow.
    if (ui::Form* earlier = ui::Forms::byName(QStringLiteral("calc")))
        earlier->close();
    auto* window = new ui::Form(QStringLiteral("calc"));
    window->setWindowTitle(QStringLiteral("Калькулятор (%1)").arg(step.args[0]));
    // The settings pointer is used untested because checkArguments has refused names without
    // settings. The window owns the panel and deletes it with itself.
    window->setCentralWidget(new calc::CalcPanel(*calc::settingsForWindow(step.args[0]), window));
    window->setDesignSize(calc::CalcPanel::kDesignWidth, calc::CalcPanel::kDesignHeight);
    ui::Forms::present(window);
    return Passed;
}

namespace {
// Nothing derives this text from the table of steps, so a change to stepShapes, to the targets of
// value or to the properties of controlValue has to be made here by hand.
const char kHelp[] = "Использование: tavix-script СЦЕНАРИЙ\n"
                     "Выполняет шаги сценария над программой, запущенной без экрана, в текущей папке\n"
                     "(там, где лежит её tavix.ini).\n"
                     "\n"
                     "Шаги (по одному на строку; # — комментарий):\n"
                     "  config ПУТЬ             файл настроек для следующего start\n"
                     "  today ГГГГ-ММ-ДД        дата, которую программа считает сегодняшней\n"
                     "  seed N                  начальное значение генератора случайных чисел\n"
                     "  start                   запускает программу (титульное окно)\n"
                     "  menu ИМЯ                пункт меню окна впереди, по имени или надписи\n"
                     "  click ИМЯ               щелчок по элементу\n"
                     "  press ИМЯ, release ИМЯ  кнопка мыши нажата, отпущена над элементом\n"
                     "  select ИМЯ ТЕКСТ        выбор строки списка\n"
                     "  type ИМЯ ТЕКСТ          ввод текста по одной клавише\n"
                     "  key ИМЯ КЛАВИША         Enter, Escape, Tab, Backspace, Delete, Up, Down, Left, Right\n"
                     "                          или один символ\n"
                     "  answer КНОПКА           ответ следующего окна сообщения: Yes, No, OK, Cancel\n"
                     "  tick ИМЯ [N]            таймер окна срабатывает N раз\n"
                     "  show ЦЕЛЬ               печатает «ЦЕЛЬ = значение»\n"
                     "  expect ЦЕЛЬ = ТЕКСТ     неудача, если значение цели другое\n"
                     "  grab [ОКНО] ФАЙЛ        снимок окна в PNG\n"
                     "  layout [ОКНО] ФАЙЛ      проверка расположения элементов окна и снимок экрана\n"
                     "  calc ОКНО               калькулятор окна frmUp или frmTst отдельно\n"
                     "  altf4 ОКНО              Alt+F4 окну через оконный менеджер (только на X-сервере)\n"
                     "  wm ОКНО ПРОСЬБА         maximise, minimise или resize окну через оконный менеджер;\n"
                     "                          окно должно остаться где было (только на X-сервере)\n"
                     "  keys КЛАВИШИ...         клавиши элементу с фокусом клавиатуры, одна за другой\n"
                     "  run ПРОГРАММА [АРГ...]  запускает программу рядом с открытыми окнами\n"
                     "  later СЕКУНДЫ           часы программы уходят вперёд\n"
                     "  readonly                база данных перестаёт принимать запись\n"
                     "  fault МЕСТО[:N] [ОБРАЗЕЦ]\n"
                     "                          отказы базы данных: prepare, read, write, begin, commit; off\n"
                     "Цели: [ОКНО.]ЭЛЕМЕНТ.СВОЙСТВО (text, caption, visible, enabled, checked, color, items,\n"
                     "selected, printed, name, description), ОКНО.СВОЙСТВО, session.ПОЛЕ, windows, msgbox, msgboxes,\n"
                     "msgbox.detail, focus, sound.\n"
                     "Неверное имя элемента: сообщение перечисляет имена элементов окна.\n"
                     "Руководство и примеры: /usr/share/doc/tavix/scenarios.md, /usr/share/doc/tavix/examples/.\n"
                     "\n"
                     "Параметры:\n"
                     "  -h, --help      печатает эту справку\n"
                     "  -V, --version   печатает версию программы\n"
                     "\n"
                     "Код выхода: 0 — все шаги выполнены, 1 — проверка не прошла или имя неизвестно,\n"
                     "2 — сценарий не прочитать.\n";

} // namespace

// The text has static storage, so the caller may keep the pointer and must not free it.
const char* helpText() { return kHelp; }

// A hash gives its keys in no fixed order, so they are sorted to make the list the same on each
// call.
QStringList stepWords()
{
    QStringList words = stepShapes().keys();
    words.sort();
    return words;
}

} // namespace tavix::script

// Reading a scenario text: comments, quotes and escapes, and the arguments of each step as its
// row of the step table lays them out.

#include "scenario.h"
#include "steps.h"

namespace tavix::script {

namespace {

// Only a space and a tab part words here, while trimmed() strips other white space too, so a
// no-break space inside a line stays part of its word.
bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// Splits off the first blank-separated word of `rest`; `rest` keeps what follows it.
QString takeWord(QString* rest)
{
    // Both ends are trimmed, so an empty result means that nothing was left; needWord relies on
    // this to report a missing argument.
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
    const QString s = rest.trimmed();
    *present = !s.isEmpty();
    out->clear();
    // Quotes count only when they open the text: a quote further on, as in say "hi", is kept as it
    // stands, and so are backslashes.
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
        // A backslash before any other character is an ordinary one, so "C:\new" keeps its
        // backslash and its n.
        if (c == QLatin1Char('\\') && i + 1 < s.size() &&
            (s[i + 1] == QLatin1Char('"') || s[i + 1] == QLatin1Char('\\'))) {
            text += s[++i];
            continue;
        }
        text += c;
    }
    // The loop ran off the end without meeting a closing quote; a lone " ends up here too, with i
    // and the size both 1.
    if (i >= s.size()) {
        *error = QStringLiteral("нет закрывающей кавычки");
        return false;
    }
    if (!s.mid(i + 1).trimmed().isEmpty()) {
        *error = QStringLiteral("текст после закрывающей кавычки: %1").arg(s.mid(i + 1).trimmed());
        return false;
    }
    *out = text;
    return true;
}

// Reads one step from `content` (a line without its comment, not blank). Empty on success.
QString readStep(const QString& content, Step* step)
{
    QString rest = content;
    step->word = takeWord(&rest);
    const StepKind* kind = stepKind(step->word);
    if (!kind)
        return QStringLiteral("неизвестный шаг %1").arg(step->word);
    const QString missing = kind->missing ? QString::fromUtf8(kind->missing) : QString();

    QString text, error;
    bool present = false;
    // These helpers eat from `rest`, append to step->args and return an error text, empty on
    // success, so the cases below can chain them and stop at the first problem.
    auto needWord = [&](const QString& what) -> QString {
        const QString word = takeWord(&rest);
        if (word.isEmpty())
            return QStringLiteral("нет аргумента: %1").arg(what);
        step->args << word;
        return {};
    };
    auto needText = [&](const QString& what, bool required) -> QString {
        if (!takeText(rest, &text, &present, &error))
            return error;
        // An explicit "" counts as present, so it satisfies a required argument with an empty
        // text.
        if (required && !present)
            return QStringLiteral("нет аргумента: %1").arg(what);
        step->args << text;
        rest.clear();
        return {};
    };
    auto noMore = [&]() -> QString {
        return rest.isEmpty() ? QString() : QStringLiteral("лишние аргументы: %1").arg(rest);
    };

    QString problem;
    switch (kind->shape) {
    case Shape::None: problem = noMore(); break;
    case Shape::Text: problem = needText(missing, true); break;
    case Shape::Word:
        problem = needWord(missing);
        if (problem.isEmpty())
            problem = noMore();
        break;
    case Shape::WordText:
        problem = needWord(QStringLiteral("имя элемента"));
        if (problem.isEmpty())
            problem = needText(missing, true);
        break;
    case Shape::Tick:
        problem = needWord(QStringLiteral("имя таймера"));
        // The second word is optional, so args holds one or two entries; that it is a number is
        // not tested here.
        if (problem.isEmpty() && !rest.isEmpty())
            problem = needWord(QStringLiteral("число"));
        if (problem.isEmpty())
            problem = noMore();
        break;
    case Shape::Expect: {
        // The first = divides the step, so the value may hold others: a = b=c gives the target a
        // and the value b=c.
        const int eq = rest.indexOf(QLatin1Char('='));
        if (eq < 0)
            return QStringLiteral("нет знака = между целью и ожидаемым значением");
        const QString target = rest.left(eq).trimmed();
        if (target.isEmpty() || target.contains(QLatin1Char(' ')) || target.contains(QLatin1Char('\t')))
            return QStringLiteral("цель — одно слово без пробелов: %1").arg(target);
        step->args << target;
        rest = rest.mid(eq + 1);
        // Not required: with nothing after the = the expected value is the empty text, and args
        // still gets its second entry.
        problem = needText(QStringLiteral("значение"), false);
        break;
    }
    case Shape::Grab:
        // An opening quote means the file stands alone. Otherwise a single word is the file, and
        // with more after it the first word goes in front of the file. An unquoted my shot.png is
        // thus read as my and shot.png, so a lone file name with blanks needs quotes.
        if (rest.startsWith(QLatin1Char('"'))) {
            problem = needText(QStringLiteral("файл"), true);
        } else {
            const QString first = takeWord(&rest);
            if (first.isEmpty())
                return QStringLiteral("нет аргумента: файл");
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
    // The kind's own check, where it has one, runs last, so it can count on arguments already laid
    // out in the step's shape.
    return kind->check ? kind->check(step->args) : QString();
}

} // namespace

// A # starts a comment when only blanks precede it, or when it has a blank before it and a blank
// or the line's end after it. So #ff0000 or a#b inside a step survives, while a # b is cut to a.
// Within quotes a # is plain text.
QString stripComment(const QString& line)
{
    bool inQuotes = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (inQuotes) {
            // Skips the escaped character, so that \" does not end the quoted stretch.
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
        const bool blankAfter = i + 1 >= line.size() || isBlank(line[i + 1]);
        if (lineStart || (blankBefore && blankAfter))
            return line.left(i);
    }
    // A line with an unclosed quote comes back whole, which leaves it to takeText to report an
    // argument that opens with that quote.
    return line;
}

// Stops at the first bad line; the steps read before it stay in the result beside the error. Lines
// count from 1, blank and comment lines included.
ParseResult parseScenario(const QString& text)
{
    ParseResult result;
    QString all = text;
    // A leading byte order mark is not white space to trimmed() and would stick to the first word,
    // making the step unknown.
    if (all.startsWith(QChar(0xFEFF)))
        all.remove(0, 1);
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = all.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        const QString content = stripComment(lines[n]).trimmed();
        if (content.isEmpty())
            continue;
        Step step;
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

// Shows a value on one line, each break written as a backslash and n. The \r\n pair goes first, or
// it would come out as two breaks.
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

// The backslashes are doubled before quotes are escaped, or those added for the quotes would be
// doubled too: a"b becomes "a\"b". Line breaks come last for the same reason; takeText reads their
// \n back as two characters, not as a break.
QString quoted(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + oneLine(s) + QLatin1Char('"');
}

} // namespace tavix::script

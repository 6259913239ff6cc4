// The table of steps, the checks of their arguments that need no program, and --help made from
// the table.

#include "controls.h"
#include "steps.h"

#include "calculator/calcengine.h"
#include "ui/messagebox.h"

#include <QDate>

namespace tavix::script {

namespace {

// Holds the step table and what is made from it: the lookup by word, the sorted word list and the
// text of --help. The checks judge arguments by their text alone, giving an empty string when they
// hold and otherwise the message. The steps in Runner convert the same arguments again without
// testing them, so a bad date, count or button name has to be stopped here. The order of the rows
// matters, since the help keeps it and a row without help text joins the row before it.
QString checkToday(const QStringList& a)
{
    // An impossible day fails like a wrong layout: both 2024-02-30 and 30.02.2024 give an invalid
    // date.
    if (!QDate::fromString(a[0], QStringLiteral("yyyy-MM-dd")).isValid())
        return QStringLiteral("дата не в виде ГГГГ-ММ-ДД: %1").arg(a[0]);
    return {};
}

QString checkLater(const QStringList& a)
{
    // toUInt gives 0 for text it cannot read, for a negative number and for one too large, so this
    // one comparison refuses "abc", "-5" and "4294967296" as well as "0".
    if (a[0].toUInt() == 0)
        return QStringLiteral("число секунд — целое положительное число: %1").arg(a[0]);
    return {};
}

QString checkSeed(const QStringList& a)
{
    // Zero is a valid seed here, so the result cannot stand for failure as in checkLater; the flag
    // tells "0" from unreadable text.
    bool ok = false;
    a[0].toULongLong(&ok);
    if (!ok)
        return QStringLiteral("начальное значение — целое неотрицательное число: %1").arg(a[0]);
    return {};
}

QString checkAnswer(const QStringList& a)
{
    // Filled only to satisfy the call. stepAnswer looks the name up again and ignores whether it
    // was found, so an unknown one would silently leave its default, Ok.
    ui::Answer answer;
    if (!ui::answerFromName(a[0], &answer))
        return QStringLiteral("неизвестная кнопка %1 (Yes, No, OK, Cancel)").arg(a[0]);
    return {};
}

QString checkKey(const QStringList& a)
{
    // a[0] is the control and a[1] the key. The size counts UTF-16 units, so a character that
    // needs two of them is refused unless it is a named key. Names are lowered first, which makes
    // ENTER and Enter the same key.
    if (a[1].size() != 1 && !namedKeys().contains(a[1].toLower()))
        return QStringLiteral("неизвестная клавиша %1 (Enter, Escape, Tab, Backspace, Delete, Up, Down, Left, "
                              "Right или один символ)")
            .arg(a[1]);
    return {};
}

QString checkCalc(const QStringList& a)
{
    // stepCalc dereferences the same lookup without a test, so a window without calculator
    // settings must not get past this point.
    if (!calc::settingsForWindow(a[0]))
        return QStringLiteral("калькулятор какого окна — frmUp или frmTst: %1").arg(a[0]);
    return {};
}

QString checkTick(const QStringList& a)
{
    // The count may be left out, and stepTick then fires once. When given it must be at least 1:
    // "0" and "abc" are both refused.
    if (a.size() > 1) {
        bool ok = false;
        const int n = a[1].toInt(&ok);
        if (!ok || n < 1)
            return QStringLiteral("число срабатываний — целое больше нуля: %1").arg(a[1]);
    }
    return {};
}

const char kHelpHead[] = "Использование: tavix-script СЦЕНАРИЙ\n"
                         "Выполняет шаги сценария над программой, запущенной без экрана, в текущей папке\n"
                         "(там, где лежит её tavix.ini).\n"
                         "\n"
                         "Шаги (по одному на строку; # — комментарий):\n";

const char kHelpTail[] =
    "Цели: [ОКНО.]ЭЛЕМЕНТ.СВОЙСТВО (text, caption, visible, enabled, checked, color, items,\n"
    "selected, printed, name, description), ОКНО.СВОЙСТВО, session.ПОЛЕ, windows, msgbox, msgboxes,\n"
    "msgbox.detail, msgbox.behind, focus, sound.\n"
    "Неверное имя элемента: сообщение перечисляет имена элементов окна.\n"
    "Руководство и примеры: /usr/share/doc/tavix/scenarios.md, /usr/share/doc/tavix/examples/.\n"
    "\n"
    "Параметры:\n"
    "  -h, --help      печатает эту справку\n"
    "  -V, --version   печатает версию программы\n"
    "\n"
    "Код выхода: 0 — все шаги выполнены, 1 — проверка не прошла или имя неизвестно,\n"
    "2 — сценарий не прочитать.\n";

// The help's lines of steps: the step and its arguments, then from the 27th column what it does.
QString stepLines()
{
    // With the indent this makes 26 characters, so the descriptions start in column 27.
    constexpr int kColumn = 24; // after the two blanks of the indent
    QList<QPair<QString, QString>> rows;
    for (const StepKind& k : stepKinds()) {
        // A row with null help adds its usage to the row above, as release does to press. The very
        // first row would have nothing to join, so it would get a line of its own.
        if (!k.help && !rows.isEmpty())
            rows.last().first += QStringLiteral(", ") + QString::fromUtf8(k.usage);
        else
            rows.append({QString::fromUtf8(k.usage), QString::fromUtf8(k.help)});
    }
    const QString indent(kColumn + 2, QLatin1Char(' '));
    QString out;
    for (const auto& [usage, help] : rows) {
        out += QStringLiteral("  ") + usage;
        // At least two blanks must part usage from description, so 22 characters is the longest
        // usage that shares its line. "press ИМЯ, release ИМЯ" is exactly 22 and gets two blanks;
        // "fault МЕСТО[:N] [ОБРАЗЕЦ]" is 25, so its description moves to the next line. The sizes
        // are right for Cyrillic because the text is a QString here, not UTF-8 bytes.
        if (usage.size() <= kColumn - 2)
            out += QString(kColumn - usage.size(), QLatin1Char(' '));
        else
            out += QLatin1Char('\n') + indent;
        // Line breaks inside a description get the same indent, which keeps the second line of key
        // or wm in the column.
        out += QString(help).replace(QLatin1Char('\n'), QLatin1Char('\n') + indent) + QLatin1Char('\n');
    }
    return out;
}

} // namespace

const QList<StepKind>& stepKinds()
{
    // Built on the first call and constant afterwards, so the pointers stepKind hands out stay
    // valid. Each row follows the field order of StepKind: word, shape, missing, check, perform,
    // usage, help. The member pointers are private to Runner, which names this function as a
    // friend for that reason.
    static const QList<StepKind> kinds = {
        {"config", Shape::Text, "путь", nullptr, &Runner::stepConfig, "config ПУТЬ",
         "файл настроек для следующего start"},
        {"today", Shape::Word, "значение", checkToday, &Runner::stepToday, "today ГГГГ-ММ-ДД",
         "дата, которую программа считает сегодняшней"},
        {"seed", Shape::Word, "значение", checkSeed, &Runner::stepSeed, "seed N",
         "начальное значение генератора случайных чисел"},
        {"start", Shape::None, nullptr, nullptr, &Runner::stepStart, "start", "запускает программу (титульное окно)"},
        {"menu", Shape::Text, "пункт меню", nullptr, &Runner::stepMenu, "menu ИМЯ",
         "пункт меню окна впереди, по имени или надписи"},
        {"click", Shape::Word, "значение", nullptr, &Runner::stepMouse, "click ИМЯ", "щелчок по элементу"},
        {"press", Shape::Word, "значение", nullptr, &Runner::stepMouse, "press ИМЯ",
         "кнопка мыши нажата, отпущена над элементом"},
        {"release", Shape::Word, "значение", nullptr, &Runner::stepMouse, "release ИМЯ", nullptr},
        {"select", Shape::WordText, "текст", nullptr, &Runner::stepSelect, "select ИМЯ ТЕКСТ", "выбор строки списка"},
        {"type", Shape::WordText, "текст", nullptr, &Runner::stepType, "type ИМЯ ТЕКСТ",
         "ввод текста по одной клавише"},
        {"key", Shape::WordText, "клавиша", checkKey, &Runner::stepKey, "key ИМЯ КЛАВИША",
         "Enter, Escape, Tab, Backspace, Delete, Up, Down, Left, Right\nили один символ"},
        {"answer", Shape::Word, "значение", checkAnswer, &Runner::stepAnswer, "answer КНОПКА",
         "ответ следующего окна сообщения: Yes, No, OK, Cancel"},
        {"tick", Shape::Tick, nullptr, checkTick, &Runner::stepTick, "tick ИМЯ [N]", "таймер окна срабатывает N раз"},
        {"show", Shape::Word, "цель", nullptr, &Runner::stepShow, "show ЦЕЛЬ", "печатает «ЦЕЛЬ = значение»"},
        {"expect", Shape::Expect, nullptr, nullptr, &Runner::stepExpect, "expect ЦЕЛЬ = ТЕКСТ",
         "неудача, если значение цели другое"},
        {"grab", Shape::Grab, nullptr, nullptr, &Runner::stepGrab, "grab [ОКНО] ФАЙЛ", "снимок окна в PNG"},
        {"layout", Shape::Grab, nullptr, nullptr, &Runner::stepLayout, "layout [ОКНО] ФАЙЛ",
         "проверка расположения элементов окна и снимок экрана"},
        {"calc", Shape::Word, "значение", checkCalc, &Runner::stepCalc, "calc ОКНО",
         "калькулятор окна frmUp или frmTst отдельно"},
        {"altf4", Shape::Word, "значение", nullptr, &Runner::stepAltF4, "altf4 ОКНО",
         "Alt+F4 окну через оконный менеджер (только на X-сервере)"},
        {"wm", Shape::WordText, "текст", nullptr, &Runner::stepWm, "wm ОКНО ПРОСЬБА",
         "maximise, minimise или resize окну через оконный менеджер;\nокно должно остаться где было (только на "
         "X-сервере)"},
        {"keys", Shape::Text, "клавиши", nullptr, &Runner::stepKeys, "keys КЛАВИШИ...",
         "клавиши элементу с фокусом клавиатуры, одна за другой"},
        {"run", Shape::Text, "программа", nullptr, &Runner::stepRun, "run ПРОГРАММА [АРГ...]",
         "запускает программу рядом с открытыми окнами"},
        {"later", Shape::Word, "значение", checkLater, &Runner::stepLater, "later СЕКУНДЫ",
         "часы программы уходят вперёд"},
        {"readonly", Shape::None, nullptr, nullptr, &Runner::stepReadOnly, "readonly",
         "база данных перестаёт принимать запись"},
        {"fault", Shape::Text, "место сбоя", nullptr, &Runner::stepFault, "fault МЕСТО[:N] [ОБРАЗЕЦ]",
         "отказы базы данных: prepare, read, write, begin, commit; off"},
    };
    return kinds;
}

const StepKind* stepKind(const QString& word)
{
    // The comparison is exact, so "Start" does not find start.
    for (const StepKind& k : stepKinds())
        if (word == QLatin1String(k.word))
            return &k;
    return nullptr;
}

const char* helpText()
{
    // The static array owns the UTF-8 bytes behind the returned pointer; callers must not free it.
    static const QByteArray text = (QString::fromUtf8(kHelpHead) + stepLines() + QString::fromUtf8(kHelpTail)).toUtf8();
    return text.constData();
}

QStringList stepWords()
{
    QStringList words;
    for (const StepKind& k : stepKinds())
        words << QString::fromLatin1(k.word);
    // The table stands in help order, so the words are sorted here to keep what the header
    // promises.
    words.sort();
    return words;
}

} // namespace tavix::script

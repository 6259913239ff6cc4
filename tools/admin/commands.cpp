/*
 * Turns the names, summaries and help text of the commands into what the user reads: the short
 * list, one command's help and usage line, and the reply to a wrong call. The lookups rest on one
 * shared string, set by setCommandHelp(): commandHelp() cuts a command's block out of it, and
 * usageLine(), commandOptions() and badCall() work from that block. Until the string is set, every
 * block is empty and usage lines take the general form. parseOutputFormat() and tableText() stand
 * apart from this and shape tables that a script reads.
 */
#include "commands.h"

#include "admin.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace tavix::admin {

// The entries are literals of this function, so shortHelp() and commandNames() know a command only
// if it stands here. Their order is the order of the printed list and of the suggested names.
const QList<CommandSummary>& commandList()
{
    static const QList<CommandSummary> list = {
        {QStringLiteral("init-demo"), QStringLiteral("создаёт демонстрационную базу и печатает коды доступа")},
        {QStringLiteral("init-store"), QStringLiteral("создаёт пустое хранилище (файл или таблицы на сервере)")},
        {QStringLiteral("copy-store"), QStringLiteral("копирует хранилище в другое (с файла на сервер и обратно)")},
        {QStringLiteral("import-mdb"), QStringLiteral("переносит прежнюю базу Access (BDR5.mdb) в новую базу")},
        {QStringLiteral("set-admin-code"), QStringLiteral("задаёт код доступа администратора")},
        {QStringLiteral("rekey"), QStringLiteral("меняет пароль базы данных")},
        {QStringLiteral("check"), QStringLiteral("проверяет, что база открывается и содержит все таблицы")},
        {QStringLiteral("backup"), QStringLiteral("согласованная зашифрованная копия базы, пока программы работают")},
        {QStringLiteral("upgrade-store"), QStringLiteral("добавляет в базу прежней версии недостающие таблицы")},
        {QStringLiteral("export-plain"), QStringLiteral("записывает расшифрованную копию базы (файл SQLite)")},
        {QStringLiteral("import-plain"), QStringLiteral("заменяет таблицы базы таблицами файла SQLite")},
        {QStringLiteral("run-sql"), QStringLiteral("выполняет SQL-сценарий над базой в одной транзакции")},
        {QStringLiteral("item-analysis"), QStringLiteral("учитывает статистику тестовых заданий")},
        {QStringLiteral("student-time"), QStringLiteral("дополнительное время студенту; без номера — список")},
        {QStringLiteral("import-questions"), QStringLiteral("добавляет вопросы Moodle XML или GIFT в банк заданий")},
        {QStringLiteral("export-questions"), QStringLiteral("записывает задания в файл Moodle XML или GIFT")},
        {QStringLiteral("export-results"), QStringLiteral("выгружает попытки и ответы в CSV или XLSX")},
        {QStringLiteral("report"), QStringLiteral("статистика тестов по сохранённым ответам")},
        {QStringLiteral("calibrate"), QStringLiteral("калибровка банка заданий по модели Раша")},
        {QStringLiteral("sheet"), QStringLiteral("ведомость группы по дисциплине в PDF или XLSX")},
    };
    return list;
}

QStringList commandNames()
{
    QStringList names;
    for (const CommandSummary& c : commandList())
        names << c.name;
    return names;
}

namespace {
// A static inside a function is made on first use, so the text can be set or read without regard
// to the order in which globals are initialised. It is empty until setCommandHelp() is called.
QString& helpBlocks()
{
    static QString text;
    return text;
}
} // namespace

// Replaces the whole text; the blocks of all commands have to come in one string.
void setCommandHelp(const QString& allBlocks) { helpBlocks() = allBlocks; }

QString commandHelp(const QString& command)
{
    // A block starts at a line of two blanks and the name, and runs to the next such line.
    const QStringList lines = helpBlocks().split(QLatin1Char('\n'));
    QStringList block;
    bool inside = false;
    for (const QString& line : lines) {
        // Exactly two blanks mark a heading. "  rekey ..." has a letter at index 2 and starts a
        // block, while a description line with four blanks has a blank there and stays in the
        // block above it.
        const bool start = line.startsWith(QStringLiteral("  ")) && line.size() > 2 && line.at(2) != u' ';
        if (start)
            inside = line.mid(2).section(u' ', 0, 0) == command;
        // Lines before the first heading are dropped. A line without indentation ends nothing, so
        // text put after the last block would be taken as part of it.
        if (inside)
            block << line;
    }
    return block.isEmpty() ? QString() : block.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString usageLine(const QString& command)
{
    const QString block = commandHelp(command);
    // An empty name and an unknown one both end here, since neither matches a heading.
    if (block.isEmpty())
        return QStringLiteral("tavix-admin КОМАНДА [ПАРАМЕТРЫ]");
    return QStringLiteral("tavix-admin ") + block.section(QLatin1Char('\n'), 0, 0).trimmed();
}

QStringList commandOptions(const QString& command)
{
    // Options are found by their spelling anywhere in the block, the description included, so one
    // that the help never mentions is never suggested. Short forms such as -y do not match.
    static const QRegularExpression option(QStringLiteral("--[a-z][a-z-]*"));
    // Put in by hand because a block need not mention --help; the check in the loop keeps it from
    // appearing twice.
    QStringList out = {QStringLiteral("--help")};
    for (auto it = option.globalMatch(commandHelp(command)); it.hasNext();) {
        const QString o = it.next().captured(0);
        if (!out.contains(o))
            out << o;
    }
    return out;
}

QString generalNotes()
{
    return QStringLiteral(
        "Файл настроек: указанный параметром --config ФАЙЛ, иначе первый найденный из\n"
        "  ./tavix.ini (в текущей папке), ~/.config/tavix/tavix.ini (или $XDG_CONFIG_HOME/tavix/tavix.ini),\n"
        "  /etc/tavix/tavix.ini.\n"
        "Относительный путь к базе данных в файле настроек отсчитывается от папки,\n"
        "в которой лежит файл настроек. Каждая команда, читающая файл настроек, сначала\n"
        "завершает или отменяет прерванную смену пароля (файл tavix.ini.XXXXXX рядом с ним).\n"
        "Новые файлы (база данных, настройки, копии) доступны только владельцу.\n"
        "\n"
        "Коды завершения: 0 — успешно, 1 — ошибка, 2 — неверный вызов.\n");
}

QString shortHelp()
{
    QString out = QStringLiteral("Использование: tavix-admin КОМАНДА [ПАРАМЕТРЫ]\n\nКоманды:\n");
    // The longest name sets the column: import-questions has 16 letters, so init-demo is padded
    // with 7 blanks and every summary starts after 2 + 16 + 2 characters.
    int width = 0;
    for (const CommandSummary& c : commandList())
        width = std::max(width, int(c.name.size()));
    for (const CommandSummary& c : commandList())
        out += QStringLiteral("  %1  %2\n").arg(c.name.leftJustified(width), c.summary);
    out += QStringLiteral("\n"
                          "Справка по команде: tavix-admin help КОМАНДА (или tavix-admin КОМАНДА --help);\n"
                          "справка по всем командам: tavix-admin help --all.\n"
                          "  -h, --help      печатает эту справку\n"
                          "  -V, --version   печатает версию программы\n"
                          "\n") +
           generalNotes();
    return out;
}

namespace {

// Optimal string alignment distance: insertions, deletions, substitutions and swaps of two
// neighbouring letters.
int distance(const QString& a, const QString& b)
{
    const int n = int(a.size()), m = int(b.size());
    // d[i][j] is the distance between the first i letters of `a` and the first j of `b`. The extra
    // row and column stand for an empty beginning, which costs as many edits as the other side has
    // letters.
    std::vector<std::vector<int>> d(size_t(n + 1), std::vector<int>(size_t(m + 1)));
    for (int i = 0; i <= n; ++i)
        d[size_t(i)][0] = i;
    for (int j = 0; j <= m; ++j)
        d[0][size_t(j)] = j;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= m; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            int v = std::min({d[size_t(i - 1)][size_t(j)] + 1, d[size_t(i)][size_t(j - 1)] + 1,
                              d[size_t(i - 1)][size_t(j - 1)] + cost});
            // The swap case. For "bakcup" and "backup" at i = j = 4 the pairs "kc" and "ck" cross
            // over, so the value is d[2][2] + 1 = 1, where two substitutions would give 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                v = std::min(v, d[size_t(i - 2)][size_t(j - 2)] + 1);
            d[size_t(i)][size_t(j)] = v;
        }
    }
    return d[size_t(n)][size_t(m)];
}

} // namespace

QStringList closeNames(const QString& typedText, const QStringList& candidates)
{
    // Only the part before "=" is a name: "--Config=x" is compared as "--config". The candidates
    // are compared as they are, so they are expected in lower case.
    const QString typed = typedText.section(u'=', 0, 0).toLower();
    if (typed.isEmpty())
        return {};
    // Up to one slip in a short name, two in a longer one.
    const int allowed = typed.size() <= 4 ? 1 : 2;
    int best = allowed + 1;
    QStringList out;
    for (const QString& c : candidates) {
        const int dist = distance(typed, c);
        // A closer candidate throws out those collected before it; equally close ones are all
        // kept, in the order of the candidates.
        if (dist < best) {
            best = dist;
            out = {c};
        } else if (dist == best) {
            out << c;
        }
    }
    if (!out.isEmpty())
        return out;
    // The start of a name: "init" for init-demo and init-store.
    const QString bare = QString(typed).remove(QRegularExpression(QStringLiteral("^-+")));
    // Tried only when no spelling was close enough. Dashes are dropped on both sides, so "--dis"
    // finds "--discipline"; fewer than three letters would fit too many names.
    if (bare.size() >= 3)
        for (const QString& c : candidates)
            if (QString(c).remove(QRegularExpression(QStringLiteral("^-+"))).startsWith(bare))
                out << c;
    return out;
}

int badCall(const QString& command, const QString& message)
{
    // The whole reply is gathered in one string and printed once at the end: message, usage, then
    // the suggestion if there is one.
    QString text = message + QLatin1Char('\n');
    if (command.isEmpty() || commandHelp(command).isEmpty()) {
        text += QStringLiteral("Использование: tavix-admin КОМАНДА [ПАРАМЕТРЫ]; список команд: tavix-admin --help\n");
    } else {
        text += QStringLiteral("Использование: %1\nПодробнее: tavix-admin help %2\n").arg(usageLine(command), command);
    }
    QString suggestion;
    // The kind of mistake is told by the beginning of the message alone, so callers must build it
    // from kUnknownOption or kUnknownCommand, with the typed word after it. Other messages are
    // printed without a suggestion.
    if (message.startsWith(kUnknownOption)) {
        const QString typed = message.mid(kUnknownOption.size()).trimmed();
        // Before any command: the options of every command.
        QStringList options = command.isEmpty() ? QStringList{QStringLiteral("--version")} : commandOptions(command);
        // The same option belongs to many commands; without the check for repeats it would be
        // suggested once for each of them.
        if (command.isEmpty())
            for (const QString& name : commandNames())
                for (const QString& o : commandOptions(name))
                    if (!options.contains(o))
                        options << o;
        const QStringList close = closeNames(typed, options);
        if (!close.isEmpty())
            suggestion = (close.size() == 1 ? QStringLiteral("Возможно, имелся в виду параметр %1\n")
                                            : QStringLiteral("Возможно, имелись в виду параметры %1\n"))
                             .arg(close.join(QStringLiteral(", ")));
    } else if (message.startsWith(kUnknownCommand)) {
        const QStringList close = closeNames(message.mid(kUnknownCommand.size()).trimmed(), commandNames());
        if (!close.isEmpty())
            suggestion = (close.size() == 1 ? QStringLiteral("Возможно, имелась в виду команда %1\n")
                                            : QStringLiteral("Возможно, имелись в виду команды %1\n"))
                             .arg(close.join(QStringLiteral(", ")));
    }
    text += suggestion;
    printErr(text);
    return BadUsage;
}

bool parseOutputFormat(const QString& text, OutputFormat* format)
{
    // Upper and lower case are alike: "JSON" reads as Json. When the text is not known, `*format`
    // keeps the value it had.
    const QString t = text.toLower();
    if (t == u"text")
        *format = OutputFormat::Text;
    else if (t == u"tsv")
        *format = OutputFormat::Tsv;
    else if (t == u"json")
        *format = OutputFormat::Json;
    else
        return false;
    return true;
}

QString tableText(OutputFormat format, const QStringList& header, const QList<QVariantList>& rows)
{
    // Only Json has a form of its own here; Text is written like Tsv.
    if (format == OutputFormat::Json) {
        QJsonArray array;
        for (const QVariantList& row : rows) {
            QJsonObject object;
            // The shorter of header and row sets the end: missing cells leave their keys out, and
            // cells beyond the header are dropped. QJsonObject sorts its keys, so the columns do
            // not keep the order of `header`.
            for (int i = 0; i < header.size() && i < row.size(); ++i)
                object.insert(header[i], QJsonValue::fromVariant(row[i]));
            array.append(object);
        }
        return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
    }
    static const QRegularExpression breaks(QStringLiteral("[\\t\\r\\n]"));
    QString out = header.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const QVariantList& row : rows) {
        QStringList cells;
        // Each break character becomes one blank, so "\r\n" gives two. This keeps a row on one
        // line with its cells in place.
        for (const QVariant& v : row)
            cells << v.toString().replace(breaks, QStringLiteral(" "));
        out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return out;
}

} // namespace tavix::admin

#include "commands.h"

#include "admin.h"
#include "command.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace tavix::admin {

const QList<CommandSummary>& commandList()
{
    static const QList<CommandSummary> list = [] {
        QList<CommandSummary> out;
        for (const CommandPtr& c : commandTable())
            out.push_back({c->name, c->summary});
        return out;
    }();
    return list;
}

QStringList commandNames()
{
    QStringList names;
    for (const CommandSummary& c : commandList())
        names << c.name;
    return names;
}

QString commandHelp(const QString& command)
{
    const Command* c = findCommand(command);
    return c ? c->helpBlock() : QString();
}

QString usageLine(const QString& command)
{
    const QString block = commandHelp(command);
    if (block.isEmpty())
        return QStringLiteral("tavix-admin КОМАНДА [ПАРАМЕТРЫ]");
    return QStringLiteral("tavix-admin ") + block.section(QLatin1Char('\n'), 0, 0).trimmed();
}

QStringList commandOptions(const QString& command)
{
    QStringList out = {QStringLiteral("--help"), QStringLiteral("--config")};
    const Command* c = findCommand(command);
    if (!c)
        return out;
    for (const CommandOption& o : c->options)
        for (const QString& name : o.names)
            if (name.size() > 1)
                out << QStringLiteral("--") + name;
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
    const QString typed = typedText.section(u'=', 0, 0).toLower();
    if (typed.isEmpty())
        return {};
    // Up to one slip in a short name, two in a longer one.
    const int allowed = typed.size() <= 4 ? 1 : 2;
    int best = allowed + 1;
    QStringList out;
    for (const QString& c : candidates) {
        const int dist = distance(typed, c);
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
    if (bare.size() >= 3)
        for (const QString& c : candidates)
            if (QString(c).remove(QRegularExpression(QStringLiteral("^-+"))).startsWith(bare))
                out << c;
    return out;
}

int badCall(const QString& command, const QString& message)
{
    QString text = message + QLatin1Char('\n');
    if (command.isEmpty() || commandHelp(command).isEmpty()) {
        text += QStringLiteral("Использование: tavix-admin КОМАНДА [ПАРАМЕТРЫ]; список команд: tavix-admin --help\n");
    } else {
        text += QStringLiteral("Использование: %1\nПодробнее: tavix-admin help %2\n").arg(usageLine(command), command);
    }
    QString suggestion;
    if (message.startsWith(kUnknownOption)) {
        const QString typed = message.mid(kUnknownOption.size()).trimmed();
        // Before any command: the options of every command.
        QStringList options = command.isEmpty() ? QStringList{QStringLiteral("--version")} : commandOptions(command);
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
    if (format == OutputFormat::Json) {
        QJsonArray array;
        for (const QVariantList& row : rows) {
            QJsonObject object;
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
        for (const QVariant& v : row)
            cells << v.toString().replace(breaks, QStringLiteral(" "));
        out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return out;
}

} // namespace tavix::admin

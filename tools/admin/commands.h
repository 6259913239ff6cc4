#pragma once
// The command line of tavix-admin as a whole: the list of commands with their one-line summaries,
// the help of one command, a wrong call (the error, the command's usage line, "did you mean"),
// and the output formats a script reads. All of it is made from the table of commands
// (command.h).

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tavix::admin {

struct CommandSummary {
    QString name;
    QString summary; // one line, what the command does
};

// Every command of the table, in the order of the help.
const QList<CommandSummary>& commandList();
QStringList commandNames();

// The block of `command` (its usage line and description), empty when there is none.
QString commandHelp(const QString& command);
// The usage line of `command`: "tavix-admin import-mdb ФАЙЛ.mdb [--config НАСТРОЙКИ] ...".
QString usageLine(const QString& command);
// The options of `command` (its own, --config and --help), for "did you mean".
QStringList commandOptions(const QString& command);

// The short help: the usage line, the commands one a line, where the settings are looked for.
QString shortHelp();
// The general notes that follow the help of every command (settings, exit codes).
QString generalNotes();

// The names of `candidates` close to `typed` (a typing error: a letter left out, doubled,
// swapped or wrong, or the start of a name); empty when none is.
QStringList closeNames(const QString& typed, const QStringList& candidates);

// The text of an unknown option; a wrong call whose message begins with it gets a suggestion.
inline const QString kUnknownOption = QStringLiteral("Неизвестный параметр: ");
inline const QString kUnknownCommand = QStringLiteral("Неизвестная команда: ");

// A wrong call of `command` (empty: no command yet): prints `message`, the command's usage line
// (or the short list of commands) and any close name; returns BadUsage.
int badCall(const QString& command, const QString& message);

// What a command prints for a script: the Russian prose, tab-separated values (a header line, then
// one line a row) or JSON.
enum class OutputFormat { Text, Tsv, Json };
// "text", "tsv" or "json"; false for anything else.
bool parseOutputFormat(const QString& text, OutputFormat* format);
// A table as TSV (tabs and line ends inside a value become blanks) or as a JSON array of objects
// keyed by `header`.
QString tableText(OutputFormat format, const QStringList& header, const QList<QVariantList>& rows);

} // namespace tavix::admin

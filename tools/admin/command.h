#pragma once
// One command of tavix-admin: its name, one-line summary, options, operands, help and what it
// does. The command line is read for it by QCommandLineParser in one place (readCall), and wrong
// calls, help and "did you mean" come from the table of every command (commandTable()).
//
// A new command: a class derived from Command in the file that does its work, a function that
// makes it, and one line in commandtable.cpp. See docs/architecture.md, "Adding an admin command".

#include "admin.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tavix::admin {

// An option besides --config and --help, which every command has.
struct CommandOption {
    QStringList names; // without dashes; the longest is the one the call is keyed by: {"y", "yes"}
    QString valueName; // "ФАЙЛ", "N"; empty: a flag without a value
};

// A call of a command once its arguments are read.
struct Call {
    QString config;                // --config (before the command or after it); empty: looked for
    QMap<QString, QString> values; // "--discipline" -> "3", options with a value that were given
    QSet<QString> flags;           // "--yes", flags that were given
    QStringList operands;          // what is not an option, in order; after "--" everything is
    bool has(const QString& option) const { return values.contains(option) || flags.contains(option); }
    QString value(const QString& option) const { return values.value(option); }
};

class Command {
public:
    virtual ~Command() = default;

    QString name;
    QString summary; // one line, what the command does (the list of commands)
    // The help: the usage line without "tavix-admin ", then the description on lines indented by
    // four blanks.
    QString help;
    QList<CommandOption> options;
    QStringList required; // options that must be given: "--discipline"
    int minOperands = 0;
    int maxOperands = 0;
    // The message when fewer operands are given; empty: "Команде NAME не хватает аргументов".
    QString missingOperands;
    // An empty operand is a wrong call (the command reads names of files).
    bool emptyOperandIsWrong = true;

    // What is wrong with `call` that the options' shape does not tell (a value that does not read,
    // options that exclude each other): the message of a wrong call, empty when nothing.
    virtual QString wrongCall(const Call& call) const;
    // Does the work: the exit status (ExitStatus); failures through fail().
    virtual int run(const Call& call) const = 0;

    // A wrong call of this command found while it runs: the message with the usage line; BadUsage.
    int usage(const QString& message) const;
    // The help block of this command as the help of all commands shows it.
    QString helpBlock() const;
};

// A command that works on the store of its settings file. Its run() opens the store the one way
// every command does (openConfiguredStore: the settings file found, a change of it that a kill left
// unfinished settled, the store checked) and hands it to runOn().
class StoreCommand : public Command {
public:
    // What the store must be: Older lets a store made by an earlier version pass (upgrade-store).
    StoreCheck storeCheck = StoreCheck::Complete;

    // What is checked before the store is opened (an input file that must be there, an output that
    // must not): Success, or the status of the failure it reported.
    virtual int beforeOpening(const Call&) const { return Success; }
    virtual int runOn(const Call& call, const OpenStore& store) const = 0;
    int run(const Call& call) const final;
};

using CommandPtr = std::unique_ptr<Command>;

// Every command, in the order of the help.
const std::vector<CommandPtr>& commandTable();
const Command* findCommand(const QString& name);

// Reads `args` (the arguments after the command's name) for `command`. False with the message of a
// wrong call: an unknown option, a value missing or given twice, operands too few or too many.
bool readCall(const Command& command, const QStringList& args, Call* call, QString* error);

// The whole command line after the program's name: help, version, the command, its exit status.
int runCommandLine(const QStringList& args);

} // namespace tavix::admin

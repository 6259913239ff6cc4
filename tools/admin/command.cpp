/*
 * Turns the program's arguments into one command run and its exit status. runCommandLine deals
 * with the version, the options before the command and the help, finds the command in
 * commandTable() and has readCall fill a Call from the options and limits that command declares.
 * The Call is then checked by wrongCall and for empty operands, and only after that does run()
 * start. Commands derived from StoreCommand get one more stage, in which the configured store is
 * opened between beforeOpening and runOn. A wrong call ends in badCall, directly or through
 * Command::usage, before any command has begun its work.
 */
#include "command.h"

#include "commands.h"

#include <QCommandLineParser>

namespace tavix::admin {

// An empty string means no objection. A command that overrides this returns the text to be shown
// as a usage error.
QString Command::wrongCall(const Call&) const { return {}; }

int StoreCommand::run(const Call& call) const
{
    // Checks that need no store come first, so a call that is bound to fail does not open one.
    if (const int status = beforeOpening(call); status != Success)
        return status;
    // The store is local to this call and is passed to runOn by reference, so runOn must not keep
    // that reference after it returns.
    OpenStore store;
    QString error;
    if (!openConfiguredStore(call.config, &store.connection, &store.path, &error, storeCheck, &store.config))
        return fail(error);
    return runOn(call, store);
}

int Command::usage(const QString& message) const { return badCall(name, message); }

QString Command::helpBlock() const
{
    // The help text is copied because replace() changes the string in place. The first line moves
    // in by two spaces and the lines indented by four go to six, so the block keeps its shape in
    // the list.
    return QStringLiteral("  ") + QString(help).replace(QStringLiteral("\n    "), QStringLiteral("\n      ")) +
           QLatin1Char('\n');
}

// The pointer is borrowed from the table's entry and must not be deleted. An unknown name gives
// nullptr.
const Command* findCommand(const QString& name)
{
    for (const CommandPtr& c : commandTable())
        if (c->name == name)
            return c.get();
    return nullptr;
}

namespace {

const QString kConfig = QStringLiteral("config");

QString longestName(const QStringList& names)
{
    // Of names equally long the first wins, and an empty list gives an empty string. {"h", "help"}
    // gives "help".
    QString out;
    for (const QString& n : names)
        if (n.size() > out.size())
            out = n;
    return out;
}

// The argument as it was typed that QCommandLineParser calls `name` ("confg" for "--confg=x").
QString typedOption(const QStringList& args, const QString& name)
{
    for (const QString& a : args) {
        // What follows "--" is an operand, even if it looks like the option sought.
        if (a == u"--")
            break;
        // The value and the dashes are cut off before comparing: "-x=1" becomes "-x", then "x".
        if (a.startsWith(u'-') && a.section(u'=', 0, 0).remove(0, a.startsWith(u"--") ? 2 : 1) == name)
            return a;
    }
    return QStringLiteral("--") + name;
}

// QCommandLineParser names the argument of a value missing or not wanted between quotes.
QString quotedArgument(const QString& errorText)
{
    // The first and the last quote are taken, so quotes inside the argument survive. With no
    // quote, or just one, the result is empty.
    const qsizetype from = errorText.indexOf(u'\'');
    const qsizetype to = errorText.lastIndexOf(u'\'');
    return from >= 0 && to > from ? errorText.mid(from + 1, to - from - 1) : QString();
}

QString valueMissing(const QString& option, const QString& valueName)
{
    return option == u"--config" || valueName == u"НАСТРОЙКИ"
               ? QStringLiteral("После %1 нужно имя файла настроек").arg(option)
               : QStringLiteral("После %1 нужно значение").arg(option);
}

} // namespace

// Fills `call` step by step, so after a false result it may be half filled and only *error is of
// use. Flags, values and operands are added to what is there; pass a fresh Call.
bool readCall(const Command& command, const QStringList& args, Call* call, QString* error)
{
    QCommandLineParser parser;
    // -h and -y are names of their own, never letters run together.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // A copy, so that --config and --help can be added for each command without changing the
    // command's own list.
    QList<CommandOption> options = command.options;
    options.prepend({{kConfig}, QStringLiteral("ФАЙЛ")});
    options.append({{QStringLiteral("h"), QStringLiteral("help")}, QString()});
    for (const CommandOption& o : std::as_const(options))
        parser.addOption(o.valueName.isEmpty() ? QCommandLineOption(o.names)
                                               : QCommandLineOption(o.names, QString(), o.valueName));
    // The parser takes the first element for the program's name and skips it, hence the name put
    // in front. parse() reports an error by its result, where process() would end the program.
    if (!parser.parse(QStringList{QStringLiteral("tavix-admin")} + args)) {
        const QStringList unknown = parser.unknownOptionNames();
        const QString typed = quotedArgument(parser.errorText());
        if (!unknown.isEmpty()) {
            *error = kUnknownOption + typedOption(args, unknown.first());
        } else if (parser.errorText().startsWith(QStringLiteral("Missing value"))) {
            // The dashes are removed to find the option's valueName, which decides whether the
            // message asks for a settings file or for a value.
            const QString name = typed.mid(typed.startsWith(u"--") ? 2 : 1);
            QString valueName;
            for (const CommandOption& o : std::as_const(options))
                if (o.names.contains(name))
                    valueName = o.valueName;
            *error = valueMissing(QStringLiteral("--") + name, valueName);
        } else {
            // A flag given a value ("--yes=1") is no option of the command.
            *error = kUnknownOption + typedOption(args, typed.mid(typed.startsWith(u"--") ? 2 : 1));
        }
        return false;
    }
    for (const CommandOption& o : std::as_const(options)) {
        // Flags and values are stored under the longest name with two dashes, whichever name was
        // typed: for {"y", "yes"} both -y and --yes set "--yes".
        const QString key = QStringLiteral("--") + longestName(o.names);
        if (o.valueName.isEmpty()) {
            if (parser.isSet(o.names.first()))
                call->flags.insert(key);
            continue;
        }
        // The parser collects the values given under all names of an option, so a repeat is
        // noticed even when the names differ or the values are equal.
        const QStringList values = parser.values(o.names.first());
        if (values.size() > 1) {
            *error = QStringLiteral("Параметр %1 указан дважды").arg(key);
            return false;
        }
        if (values.isEmpty())
            continue;
        // "--name=" passes the parser as a given but empty value; it is reported like a missing
        // one.
        if (values.first().isEmpty()) {
            *error = valueMissing(key, o.valueName);
            return false;
        }
        if (key == u"--config")
            call->config = values.first();
        else
            call->values.insert(key, values.first());
    }
    // Help is an option added here, not one of the command's own, so it is not handed on as a
    // flag.
    call->flags.remove(QStringLiteral("--help"));
    // An empty argument stays a given, empty one.
    for (const QString& operand : parser.positionalArguments())
        call->operands << (operand.isNull() ? QStringLiteral("") : operand);

    // `required` has to hold the names in the same form as the keys above, with the dashes and the
    // longest name.
    for (const QString& r : command.required)
        if (!call->values.contains(r)) {
            *error = QStringLiteral("Не указан параметр %1").arg(r);
            return false;
        }
    if (call->operands.size() < command.minOperands) {
        *error = command.missingOperands.isEmpty()
                     ? QStringLiteral("Команде %1 не хватает аргументов").arg(command.name)
                     : command.missingOperands;
        return false;
    }
    // Only the surplus is named: with maxOperands 1 and operands a b c the message lists "b c".
    if (call->operands.size() > command.maxOperands) {
        *error = QStringLiteral("Лишние аргументы команды %1: %2")
                     .arg(command.name, call->operands.mid(command.maxOperands).join(u' '));
        return false;
    }
    return true;
}

namespace {

bool isHelp(const QString& a) { return a == u"--help" || a == u"-h"; }

// `args` ask for help before any "--".
bool asksForHelp(const QStringList& args)
{
    for (const QString& a : args) {
        if (a == u"--")
            return false;
        if (isHelp(a))
            return true;
    }
    return false;
}

QString fullHelp()
{
    QString out = QStringLiteral("Использование: tavix-admin КОМАНДА [ПАРАМЕТРЫ]\n\nКоманды:\n");
    for (const CommandPtr& c : commandTable())
        out += c->helpBlock();
    return out +
           QStringLiteral("  help [КОМАНДА | --all]\n"
                          "      Печатает справку по КОМАНДЕ, список команд или, с --all, эту справку.\n"
                          "  -h, --help\n"
                          "      Печатает список команд.\n"
                          "  -V, --version\n"
                          "      Печатает версию программы.\n"
                          "\n") +
           generalNotes();
}

int printCommandHelp(const QString& name)
{
    // An empty block is how an unknown name shows itself here, so that is tested before the text
    // is put together.
    const QString block = commandHelp(name);
    if (block.isEmpty())
        return badCall(QString(), kUnknownCommand + name);
    // The block's first line is the usage line; the description follows it.
    printOut(QStringLiteral("Использование: %1\n\n%2\n%3")
                 .arg(usageLine(name), block.section(QLatin1Char('\n'), 1), generalNotes()));
    return Success;
}

int help(const QStringList& args)
{
    if (args.isEmpty()) {
        printOut(shortHelp());
        return Success;
    }
    if (args.size() > 1)
        return badCall(QString(), QStringLiteral("Лишние аргументы команды help: %1").arg(args.mid(1).join(u' ')));
    if (args.first() == u"--all") {
        printOut(fullHelp());
        return Success;
    }
    return printCommandHelp(args.first());
}

} // namespace

int runCommandLine(const QStringList& args)
{
    // --version counts wherever it stands, -V only as the first argument.
    if (args.contains(QStringLiteral("--version")) || args.value(0) == u"-V") {
        printOut(QStringLiteral("tavix-admin %1\n").arg(QStringLiteral(TAVIX_VERSION)));
        return Success;
    }
    // Help nobody asked for goes to the error output with BadUsage; when asked for, it goes to the
    // normal output with Success.
    if (args.isEmpty()) {
        printErr(shortHelp());
        return BadUsage;
    }
    // Before the command: --config, which then holds for it, and --help.
    QString config;
    bool helpAsked = false;
    qsizetype i = 0;
    // A lone "-" is not taken for an option and ends the loop as the command's name.
    for (; i < args.size() && args[i].startsWith(u'-') && args[i].size() > 1; ++i) {
        const QString& a = args[i];
        if (isHelp(a)) {
            helpAsked = true;
        } else if (a == u"--config" || a.startsWith(u"--config=")) {
            // A null config means not given yet. An empty value is refused below, so after the
            // loop it is either null or a real name.
            if (!config.isNull())
                return badCall(QString(), QStringLiteral("Параметр --config указан дважды"));
            // value(++i) steps onto the file name and yields a null string when --config was the
            // last argument, which the next test reports as a missing value.
            config = a == u"--config" ? args.value(++i) : a.mid(int(qstrlen("--config=")));
            if (config.isEmpty())
                return badCall(QString(), valueMissing(QStringLiteral("--config"), QString()));
        } else if (a == u"--") {
            // break skips the loop's own increment, so "--" has to be stepped over here.
            ++i;
            break;
        } else {
            return badCall(QString(), kUnknownOption + a);
        }
    }
    if (i >= args.size()) {
        if (!helpAsked)
            return badCall(QString(), QStringLiteral("Не указана команда"));
        printOut(shortHelp());
        return Success;
    }
    const QString name = args[i];
    const QStringList rest = args.mid(i + 1);
    if (name == u"help" && config.isNull())
        return help(rest);
    const Command* command = findCommand(name);
    // A command that is none comes first, before what is wrong with its options.
    if (!command)
        return badCall(QString(), kUnknownCommand + name);
    // Every command's --help is its own help, whatever its options.
    if (helpAsked || asksForHelp(rest))
        return printCommandHelp(name);
    setRetryCommand(name);
    Call call;
    QString error;
    if (!readCall(*command, rest, &call, &error))
        return command->usage(error);
    // Done after readCall, so that --config both before and after the command is noticed as given
    // twice, and before wrongCall, so that the check sees the final configuration.
    if (!config.isNull()) {
        if (!call.config.isEmpty())
            return command->usage(QStringLiteral("Параметр --config указан дважды"));
        call.config = config;
    }
    if (const QString wrong = command->wrongCall(call); !wrong.isEmpty())
        return command->usage(wrong);
    // readCall keeps an empty operand as given, so a command that cannot use one has to ask for
    // this test.
    if (command->emptyOperandIsWrong)
        for (const QString& o : std::as_const(call.operands))
            if (o.isEmpty())
                return command->usage(QStringLiteral("Команде %1 передано пустое имя").arg(name));
    return command->run(call);
}

} // namespace tavix::admin

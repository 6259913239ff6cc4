// tavix-admin: the administrator's console tool for the Tavix data store.

#include "admin.h"
#include "commands.h"
#include "exchange.h"
#include "sheetcommand.h"
#include "mdbimport.h"

#include "app/config.h"
#include "app/secrecy.h"

#include <QCoreApplication>
#include <QDate>
#include <QStringList>

#include <sys/stat.h>

using namespace tavix::admin;

namespace {

// The help of the commands read here; the others bring theirs (importMdbUsage, studentTimeUsage,
// exchangeUsage). Each block: two blanks, the usage line, then the description indented further.
QString ownUsage()
{
    return QStringLiteral(
        "  init-demo [ПАПКА] [--config НАСТРОЙКИ] [--yes] [--dates-from ДАТА]\n"
        "      Создаёт в ПАПКЕ (при необходимости и саму папку) демонстрационную базу BDR5.db\n"
        "      со случайным паролем, рабочую папку work/ с материалами дисциплин, документ\n"
        "      «Помощь.rtf» и файл настроек tavix.ini со случайным кодом доступа администратора;\n"
        "      печатает коды доступа администратора и студентов. Если BDR5.db или tavix.ini в ПАПКЕ\n"
        "      уже есть, ничего не делает. Без ПАПКИ база создаётся в ~/.local/share/tavix/demo, а\n"
        "      файл настроек пользователя ~/.config/tavix/tavix.ini указывает на неё (прежний файл\n"
        "      заменяется только после подтверждения; --yes отвечает «да» без вопроса), так что\n"
        "      программа, запущенная из меню, сразу её находит. Сроки сдачи зачётных тестов разделов\n"
        "      отсчитываются от дня создания (первый — через шесть недель); --dates-from ДАТА\n"
        "      (ГГГГ-ММ-ДД или ДД.ММ.ГГГГ) отсчитывает их от другого дня, например от начала\n"
        "      семестра. С --config таблицы демонстрационной базы создаются на сервере PostgreSQL,\n"
        "      указанном в разделе [store] файла НАСТРОЙКИ (база данных на сервере должна быть\n"
        "      пустой), и tavix.ini в ПАПКЕ указывает на этот сервер (прежнее имя параметра --store\n"
        "      работает с предупреждением).\n"
        "  init-store [--config ФАЙЛ]\n"
        "      Создаёт пустое хранилище, указанное в файле настроек: новый файл базы данных или\n"
        "      таблицы в пустой базе данных на сервере PostgreSQL (engine=postgresql) с ролями\n"
        "      места студента и преподавателя (seat_role=, lecturer_role= в [store]).\n"
        "  copy-store [--config ФАЙЛ] --to НАСТРОЙКИ\n"
        "      Копирует все таблицы хранилища в новое хранилище, указанное в разделе [store]\n"
        "      файла НАСТРОЙКИ: из файла на сервер или с сервера в файл. Если файла НАСТРОЙКИ ещё\n"
        "      нет, он создаётся для новой базы BDR5.db рядом с ним со случайным паролем. Копия\n"
        "      пишется в одной транзакции; после копирования сверяется число строк каждой таблицы.\n"
        "  set-admin-code [--config ФАЙЛ]\n"
        "      Задаёт код доступа администратора: ровно четыре цифры. Код спрашивается в\n"
        "      терминале (набранное не показывается) или читается со стандартного ввода.\n"
        "      В файл настроек записывается только хеш кода. Код в командной строке не\n"
        "      принимается: его видят другие пользователи компьютера.\n"
        "  rekey [--config ФАЙЛ] [--ask]\n"
        "      Меняет пароль базы данных и записывает его в файл настроек. Без --ask\n"
        "      выбирается случайный пароль (256 бит); он не печатается, печатается имя файла\n"
        "      настроек, в который он записан. С --ask пароль спрашивается в терминале\n"
        "      дважды (набранное не показывается) или читается строкой со стандартного ввода.\n"
        "      Пароль в командной строке не принимается: его видят другие пользователи.\n"
        "  check [--config ФАЙЛ] [--format text|tsv|json]\n"
        "      Проверяет, что база данных открывается паролем из файла настроек и содержит\n"
        "      все таблицы. --format tsv или json печатает результат для сценариев: строку\n"
        "      заголовка и строку значений (store, settings, engine) или массив JSON.\n"
        "  export-plain [--config ФАЙЛ] ВЫХОД\n"
        "      Записывает расшифрованную копию базы данных (обычный файл SQLite, который\n"
        "      открывает, например, DB Browser for SQLite) в файл ВЫХОД; файла ещё не должно быть.\n"
        "      В копии результаты и ответы всех студентов в открытом виде, без пароля: она\n"
        "      создаётся доступной только владельцу; не передавайте её и удалите после работы.\n"
        "  import-plain [--config ФАЙЛ] ВХОД\n"
        "      Заменяет таблицы и строки базы данных таблицами и строками обычного файла SQLite\n"
        "      ВХОД, в одной транзакции. Файл, который не является базой данных SQLite или в\n"
        "      котором нет какой-либо таблицы схемы, отвергается; база остаётся прежней.\n"
        "  run-sql [--config ФАЙЛ] СЦЕНАРИЙ\n"
        "      Выполняет SQL-сценарий из файла над базой данных в одной транзакции: либо все\n"
        "      его команды, либо ни одной.\n"
        "  item-analysis [--config ФАЙЛ]\n"
        "      Учитывает статистику тестовых заданий: ещё не учтённые попытки (StaTst, Met = 0) и\n"
        "      их ответы (ResTst) добавляются к показателям заданий (Tasks), после чего\n"
        "      вычисляются информационные меры всех заданий (Cod1, Cod2) — то же, что кнопки\n"
        "      «Учесть статистику тестовых заданий» и «ЦДО» окна статистики. Каждая часть\n"
        "      выполняется в одной транзакции: прерванный учёт не учитывает попытку дважды.\n");
}

// The help of every command, in the order of the command list.
QString allBlocks() { return ownUsage() + importMdbUsage() + studentTimeUsage() + backupUsage() + exchangeUsage() + sheetUsage(); }

QString fullHelp()
{
    QString out = QStringLiteral("Использование: tavix-admin КОМАНДА [ПАРАМЕТРЫ]\n\nКоманды:\n");
    for (const QString& name : commandNames())
        out += commandHelp(name);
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

int printCommandHelp(const QString& command)
{
    const QString block = commandHelp(command);
    if (block.isEmpty())
        return badCall(QString(), kUnknownCommand + command);
    // The block's first line is the usage line; the description follows it.
    printOut(QStringLiteral("Использование: %1\n\n%2\n%3")
                 .arg(usageLine(command), block.section(QLatin1Char('\n'), 1), generalNotes()));
    return Success;
}

struct Call {
    QString command;
    QString configFile;
    bool hasConfig = false;
    QString storeFile; // --store, the old name of init-demo's --config
    QString toFile;    // --to
    QString format;    // --format
    QString datesFrom; // --dates-from
    bool help = false;
    bool ask = false;
    bool yes = false;
    QStringList operands;
};

// Splits the arguments after the program name. Options may stand anywhere after the command;
// "--" ends them, so that an operand may begin with '-'.
bool parse(const QStringList& args, Call* call, QString* error)
{
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!optionsEnded && a == u"--") {
            optionsEnded = true;
        } else if (!optionsEnded && (a == u"--help" || a == u"-h")) {
            call->help = true;
        } else if (!optionsEnded && a == u"--ask") {
            call->ask = true;
        } else if (!optionsEnded && (a == u"--yes" || a == u"-y")) {
            call->yes = true;
        } else if (!optionsEnded && (a == u"--config" || a.startsWith(u"--config="))) {
            if (call->hasConfig) {
                *error = QStringLiteral("Параметр --config указан дважды");
                return false;
            }
            if (a == u"--config") {
                if (++i >= args.size()) {
                    *error = QStringLiteral("После --config нужно имя файла настроек");
                    return false;
                }
                call->configFile = args[i];
            } else {
                call->configFile = a.mid(int(qstrlen("--config=")));
            }
            if (call->configFile.isEmpty()) {
                *error = QStringLiteral("После --config нужно имя файла настроек");
                return false;
            }
            call->hasConfig = true;
        } else if (!optionsEnded && (a == u"--store" || a == u"--to" || a == u"--format" || a == u"--dates-from")) {
            QString& value = a == u"--store"    ? call->storeFile
                             : a == u"--to"     ? call->toFile
                             : a == u"--format" ? call->format
                                                : call->datesFrom;
            if (!value.isEmpty()) {
                *error = QStringLiteral("Параметр %1 указан дважды").arg(a);
                return false;
            }
            if (++i >= args.size() || args[i].isEmpty()) {
                *error = a == u"--store" || a == u"--to" ? QStringLiteral("После %1 нужно имя файла настроек").arg(a)
                                                         : QStringLiteral("После %1 нужно значение").arg(a);
                return false;
            }
            value = args[i];
        } else if (!optionsEnded && a.startsWith(u'-') && a.size() > 1) {
            *error = kUnknownOption + a;
            return false;
        } else if (call->command.isEmpty()) {
            call->command = a;
        } else {
            call->operands << a;
        }
    }
    return true;
}

struct CommandShape {
    const char16_t* name;
    int minOperands;
    int maxOperands;
};

constexpr CommandShape kCommands[] = {
    {u"init-demo", 0, 1},    {u"set-admin-code", 0, 1}, {u"rekey", 0, 1},         {u"export-plain", 1, 1},
    {u"import-plain", 1, 1}, {u"run-sql", 1, 1},        {u"item-analysis", 0, 0}, {u"upgrade-store", 0, 0},
    {u"check", 0, 0},        {u"init-store", 0, 0},     {u"copy-store", 0, 0},     {u"backup", 1, 1},
};

bool isHelp(const QString& a) { return a == u"--help" || a == u"-h"; }

// `args` asks for help before any "--".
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

int run(const QStringList& args)
{
    setCommandHelp(allBlocks());
    if (args.contains(QStringLiteral("--version")) || args.value(0) == u"-V") {
        printOut(QStringLiteral("tavix-admin %1\n").arg(QStringLiteral(TAVIX_VERSION)));
        return Success;
    }
    if (args.isEmpty()) {
        printErr(shortHelp());
        return BadUsage;
    }
    const QString first = args.first();
    if (isHelp(first) && args.size() == 1) {
        printOut(shortHelp());
        return Success;
    }
    if (first == u"help") {
        if (args.size() == 1) {
            printOut(shortHelp());
            return Success;
        }
        if (args.size() > 2)
            return badCall(QString(), QStringLiteral("Лишние аргументы команды help: %1").arg(args.mid(2).join(u' ')));
        if (args[1] == u"--all") {
            printOut(fullHelp());
            return Success;
        }
        return printCommandHelp(args[1]);
    }
    if (!first.startsWith(u'-')) {
        // Every command's --help is its own help, whatever its options.
        if (asksForHelp(args.mid(1)) && commandNames().contains(first))
            return printCommandHelp(first);
        setRetryCommand(first);
    }
    // import-mdb reads options of its own.
    if (first == u"import-mdb")
        return importMdbCommand(args.mid(1));
    // student-time reads options of its own.
    if (first == u"student-time")
        return studentTime(args.mid(1));
    if (first == u"sheet")
        return sheetCommand(args.mid(1));
    // The exchange commands read their own options.
    if (const auto status = runExchangeCommand(first, args.mid(1)))
        return *status;
    Call call;
    QString error;
    const bool parsed = parse(args, &call, &error);
    const CommandShape* shape = nullptr;
    for (const CommandShape& c : kCommands)
        if (call.command == QStringView(c.name))
            shape = &c;
    // A command that is none comes first, before what is wrong with its options.
    if (!call.command.isEmpty() && !shape && !parsed)
        return badCall(QString(), kUnknownCommand + call.command);
    if (!parsed)
        return badCall(call.command, error);
    if (call.help) {
        if (commandNames().contains(call.command))
            return printCommandHelp(call.command);
        if (!call.command.isEmpty() && !shape)
            return badCall(QString(), kUnknownCommand + call.command);
        printOut(shortHelp());
        return Success;
    }
    if (call.command.isEmpty())
        return badCall(QString(), QStringLiteral("Не указана команда"));
    if (!shape)
        return badCall(QString(), kUnknownCommand + call.command);
    setRetryCommand(call.command);
    const QString& command = call.command;
    if (call.ask && command != u"rekey")
        return badCall(command, QStringLiteral("Параметр --ask есть только у команды rekey"));
    if (call.ask && !call.operands.isEmpty())
        return badCall(command, QStringLiteral("С --ask пароль не указывают в командной строке"));
    if (call.operands.size() < shape->minOperands)
        return badCall(command, QStringLiteral("Команде %1 не хватает аргументов").arg(command));
    if (shape->minOperands > 0 && call.operands.first().isEmpty())
        return badCall(command, QStringLiteral("Команде %1 передано пустое имя").arg(command));
    if (call.operands.size() > shape->maxOperands)
        return badCall(command, QStringLiteral("Лишние аргументы команды %1: %2")
                                    .arg(command, call.operands.mid(shape->maxOperands).join(u' ')));

    // A secret on the command line is in every local user's process list before the tool can
    // look at it: refused, with the safe form named.
    if (command == u"set-admin-code" && !call.operands.isEmpty())
        return badCall(command, QStringLiteral("Код доступа не указывают в командной строке: его видят другие "
                                               "пользователи этого компьютера (список процессов). Выполните "
                                               "tavix-admin set-admin-code без кода: код будет спрошен в терминале "
                                               "или прочитан со стандартного ввода."));
    if (command == u"rekey" && !call.operands.isEmpty())
        return badCall(command, QStringLiteral("Пароль не указывают в командной строке: его видят другие "
                                               "пользователи этого компьютера (список процессов). Выполните "
                                               "tavix-admin rekey --ask: пароль будет спрошен в терминале или "
                                               "прочитан со стандартного ввода (или rekey без параметров: случайный "
                                               "пароль)."));
    if (!call.storeFile.isEmpty() && command != u"init-demo")
        return badCall(command, QStringLiteral("Команда %1 не принимает параметр --store").arg(command));
    if (!call.toFile.isEmpty() && command != u"copy-store")
        return badCall(command, QStringLiteral("Команда %1 не принимает параметр --to").arg(command));
    if (call.toFile.isEmpty() && command == u"copy-store")
        return badCall(command, QStringLiteral("Команде copy-store нужен параметр --to НАСТРОЙКИ"));
    if (!call.format.isEmpty() && command != u"check")
        return badCall(command, QStringLiteral("Команда %1 не принимает параметр --format").arg(command));
    if ((call.yes || !call.datesFrom.isEmpty()) && command != u"init-demo")
        return badCall(command, QStringLiteral("Команда %1 не принимает параметр %2")
                                    .arg(command, call.yes ? QStringLiteral("--yes") : QStringLiteral("--dates-from")));
    OutputFormat format = OutputFormat::Text;
    if (!call.format.isEmpty() && !parseOutputFormat(call.format, &format))
        return badCall(command, QStringLiteral("Формат должен быть text, tsv или json: %1").arg(call.format));

    // A null operand means "not given"; an empty argument stays a given, empty one.
    QString operand;
    if (!call.operands.isEmpty())
        operand = call.operands.first().isNull() ? QStringLiteral("") : call.operands.first();
    if (command == u"init-demo") {
        if (!call.storeFile.isEmpty()) {
            if (call.hasConfig)
                return badCall(command, QStringLiteral("Параметры --config и --store команды init-demo — одно и то же; "
                                                       "укажите один --config"));
            printErr(QStringLiteral("Предупреждение: параметр --store команды init-demo теперь называется --config; "
                                    "прежнее имя пока работает.\n"));
        }
        const QString server = call.hasConfig ? call.configFile : call.storeFile;
        QDate startDay;
        if (!call.datesFrom.isEmpty()) {
            startDay = QDate::fromString(call.datesFrom.trimmed(), Qt::ISODate);
            if (!startDay.isValid())
                startDay = QDate::fromString(call.datesFrom.trimmed(), QStringLiteral("dd.MM.yyyy"));
            if (!startDay.isValid())
                return badCall(command, QStringLiteral("Дата --dates-from не читается: %1 (нужно ГГГГ-ММ-ДД или "
                                                       "ДД.ММ.ГГГГ)")
                                            .arg(call.datesFrom));
        }
        if (call.operands.isEmpty() && !server.isEmpty())
            return badCall(command, QStringLiteral("С параметром --config команде init-demo нужна ПАПКА"));
        if (call.operands.isEmpty())
            return initUserDemo(call.yes, startDay);
        if (operand.isEmpty())
            return badCall(command, QStringLiteral("Команде init-demo передано пустое имя"));
        return initDemo(operand, server, startDay);
    }
    if (command == u"init-store")
        return initStore(call.configFile);
    if (command == u"copy-store")
        return copyStore(call.configFile, call.toFile);
    if (command == u"set-admin-code")
        return setAdminCode(call.configFile, operand);
    if (command == u"rekey") {
        if (call.ask)
            return rekey(call.configFile, NewPassword::Asked);
        return call.operands.isEmpty() ? rekey(call.configFile, NewPassword::Random)
                                       : rekey(call.configFile, NewPassword::Given, operand);
    }
    if (command == u"check")
        return check(call.configFile, format);
    if (command == u"export-plain")
        return exportPlain(call.configFile, operand);
    if (command == u"run-sql")
        return runSql(call.configFile, operand);
    if (command == u"item-analysis")
        return itemAnalysis(call.configFile);
    if (command == u"upgrade-store")
        return upgradeStore(call.configFile);
    if (command == u"backup")
        return backupStore(call.configFile, operand);
    return importPlain(call.configFile, operand);
}

} // namespace

int main(int argc, char* argv[])
{
    // Everything the tool makes (stores, settings, plain copies) is its owner's alone; a lab
    // that shares them with a group widens them on purpose (README).
    ::umask(077);
    QString refused;
    if (!tavix::disableCoreDumps(&refused))
        printErr(QStringLiteral("Предупреждение: не удалось запретить дамп памяти: %1\n").arg(refused));
    const auto app = tavix::admin::toolApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavix-admin"));
    return run(QCoreApplication::arguments().mid(1));
}

// tavix-admin: the administrator's console tool for the Tavix data store.

#include "admin.h"
#include "exchange.h"
#include "mdbimport.h"

#include "app/config.h"
#include "app/secrecy.h"

#include <QCoreApplication>
#include <QStringList>

#include <sys/stat.h>

using namespace tavix::admin;

namespace {

QString usage()
{
    return QStringLiteral("Использование: tavix-admin КОМАНДА [ПАРАМЕТРЫ]\n"
                          "\n"
                          "Команды:\n"
                          "  init-demo [ПАПКА] [--store НАСТРОЙКИ]\n"
                          "      Создаёт в ПАПКЕ (при необходимости и саму папку) демонстрационную базу BDR5.db\n"
                          "      со случайным паролем, рабочую папку work/ с материалами дисциплин и файл настроек\n"
                          "      tavix.ini со случайным кодом доступа администратора; печатает коды доступа\n"
                          "      администратора и студентов. Если BDR5.db или tavix.ini в ПАПКЕ уже есть,\n"
                          "      ничего не делает. Без ПАПКИ база создаётся в ~/.local/share/tavix/demo, а файл\n"
                          "      настроек пользователя ~/.config/tavix/tavix.ini указывает на неё (прежний файл\n"
                          "      заменяется только после подтверждения), так что программа, запущенная из меню,\n"
                          "      сразу её находит. С --store таблицы демонстрационной базы создаются на сервере\n"
                          "      PostgreSQL, указанном в разделе [store] файла НАСТРОЙКИ (база данных на сервере\n"
                          "      должна быть пустой), и tavix.ini в ПАПКЕ указывает на этот сервер.\n"
                          "  init-store [--config ФАЙЛ]\n"
                          "      Создаёт пустое хранилище, указанное в файле настроек: новый файл базы данных или\n"
                          "      таблицы в пустой базе данных на сервере PostgreSQL (engine=postgresql) с ролями\n"
                          "      места студента и преподавателя (seat_role=, lecturer_role= в [store]).\n"
                          "  copy-store [--config ФАЙЛ] --to НАСТРОЙКИ\n"
                          "      Копирует все таблицы хранилища в новое хранилище, указанное в разделе [store]\n"
                          "      файла НАСТРОЙКИ: из файла на сервер или с сервера в файл. Копия пишется в одной\n"
                          "      транзакции; после копирования сверяется число строк каждой таблицы.\n"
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
                          "      выполняется в одной транзакции: прерванный учёт не учитывает попытку дважды.\n"
                          "  check [--config ФАЙЛ]\n"
                          "      Проверяет, что база данных открывается паролем из файла настроек и содержит\n"
                          "      все таблицы.\n"
                          "%2"
                          "  --help\n"
                          "      Печатает эту справку.\n"
                          "  --version\n"
                          "      Печатает версию программы.\n"
                          "\n"
                          "Файл настроек: указанный параметром --config ФАЙЛ, иначе первый найденный из\n"
                          "  %1\n"
                          "Относительный путь к базе данных в файле настроек отсчитывается от папки,\n"
                          "в которой лежит файл настроек. Каждая команда, читающая файл настроек, сначала\n"
                          "завершает или отменяет прерванную смену пароля (файл tavix.ini.XXXXXX рядом с ним).\n"
                          "Новые файлы (база данных, настройки, копии) доступны только владельцу.\n"
                          "\n"
                          "Коды завершения: 0 — успешно, 1 — ошибка, 2 — неверный вызов.\n")
        .arg(tavix::Config::searchPath().join(QStringLiteral("\n  ")),
             importMdbUsage() + studentTimeUsage() + exchangeUsage());
}

int badUsage(const QString& message)
{
    printErr(message + QStringLiteral("\n\n") + usage());
    return BadUsage;
}

struct Call {
    QString command;
    QString configFile;
    bool hasConfig = false;
    QString storeFile; // --store
    QString toFile;    // --to
    bool help = false;
    bool ask = false;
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
        } else if (!optionsEnded && (a == u"--store" || a == u"--to")) {
            QString& value = a == u"--store" ? call->storeFile : call->toFile;
            if (!value.isEmpty()) {
                *error = QStringLiteral("Параметр %1 указан дважды").arg(a);
                return false;
            }
            if (++i >= args.size() || args[i].isEmpty()) {
                *error = QStringLiteral("После %1 нужно имя файла настроек").arg(a);
                return false;
            }
            value = args[i];
        } else if (!optionsEnded && a.startsWith(u'-') && a.size() > 1) {
            *error = QStringLiteral("Неизвестный параметр: %1").arg(a);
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
    bool takesConfig;
};

constexpr CommandShape kCommands[] = {
    {u"init-demo", 0, 1, false},    {u"set-admin-code", 0, 1, true}, {u"rekey", 0, 1, true},
    {u"export-plain", 1, 1, true},  {u"import-plain", 1, 1, true},   {u"run-sql", 1, 1, true},
    {u"item-analysis", 0, 0, true}, {u"upgrade-store", 0, 0, true},  {u"check", 0, 0, true},
    {u"init-store", 0, 0, true},    {u"copy-store", 0, 0, true},
};

int run(const QStringList& args)
{
    if (args.contains(QStringLiteral("--version"))) {
        printOut(QStringLiteral("tavix-admin %1\n").arg(QStringLiteral(TAVIX_VERSION)));
        return Success;
    }
    // import-mdb reads options of its own.
    if (!args.isEmpty() && args.first() == u"import-mdb")
        return importMdbCommand(args.mid(1));
    // student-time reads options of its own.
    if (!args.isEmpty() && args.first() == u"student-time")
        return studentTime(args.mid(1));
    // The exchange commands read their own options (and their own --help).
    if (!args.isEmpty())
        if (const auto status = runExchangeCommand(args.first(), args.mid(1)))
            return *status;
    Call call;
    QString error;
    if (!parse(args, &call, &error))
        return badUsage(error);
    if (call.help) {
        printOut(usage());
        return Success;
    }
    if (call.command.isEmpty())
        return badUsage(QStringLiteral("Не указана команда"));
    const CommandShape* shape = nullptr;
    for (const CommandShape& c : kCommands)
        if (call.command == QStringView(c.name))
            shape = &c;
    if (!shape)
        return badUsage(QStringLiteral("Неизвестная команда: %1").arg(call.command));
    if (call.hasConfig && !shape->takesConfig)
        return badUsage(QStringLiteral("Команда %1 не принимает параметр --config").arg(call.command));
    if (call.ask && call.command != u"rekey")
        return badUsage(QStringLiteral("Параметр --ask есть только у команды rekey"));
    if (call.ask && !call.operands.isEmpty())
        return badUsage(QStringLiteral("С --ask пароль не указывают в командной строке"));
    if (call.operands.size() < shape->minOperands)
        return badUsage(QStringLiteral("Команде %1 не хватает аргументов").arg(call.command));
    if (shape->minOperands > 0 && call.operands.first().isEmpty())
        return badUsage(QStringLiteral("Команде %1 передано пустое имя").arg(call.command));
    if (call.operands.size() > shape->maxOperands)
        return badUsage(QStringLiteral("Лишние аргументы команды %1: %2")
                            .arg(call.command, call.operands.mid(shape->maxOperands).join(u' ')));

    // A secret on the command line is in every local user's process list before the tool can
    // look at it: refused, with the safe form named.
    if (call.command == u"set-admin-code" && !call.operands.isEmpty())
        return badUsage(QStringLiteral("Код доступа не указывают в командной строке: его видят другие пользователи "
                                       "этого компьютера (список процессов). Выполните tavix-admin set-admin-code "
                                       "без кода: код будет спрошен в терминале или прочитан со стандартного ввода."));
    if (call.command == u"rekey" && !call.operands.isEmpty())
        return badUsage(QStringLiteral("Пароль не указывают в командной строке: его видят другие пользователи "
                                       "этого компьютера (список процессов). Выполните tavix-admin rekey --ask: "
                                       "пароль будет спрошен в терминале или прочитан со стандартного ввода "
                                       "(или rekey без параметров: случайный пароль)."));
    if (!call.storeFile.isEmpty() && call.command != u"init-demo")
        return badUsage(QStringLiteral("Команда %1 не принимает параметр --store").arg(call.command));
    if (!call.toFile.isEmpty() && call.command != u"copy-store")
        return badUsage(QStringLiteral("Команда %1 не принимает параметр --to").arg(call.command));
    if (call.toFile.isEmpty() && call.command == u"copy-store")
        return badUsage(QStringLiteral("Команде copy-store нужен параметр --to НАСТРОЙКИ"));

    // A null operand means "not given"; an empty argument stays a given, empty one.
    QString operand;
    if (!call.operands.isEmpty())
        operand = call.operands.first().isNull() ? QStringLiteral("") : call.operands.first();
    if (call.command == u"init-demo") {
        if (call.operands.isEmpty() && !call.storeFile.isEmpty())
            return badUsage(QStringLiteral("С параметром --store команде init-demo нужна ПАПКА"));
        if (call.operands.isEmpty())
            return initUserDemo();
        if (operand.isEmpty())
            return badUsage(QStringLiteral("Команде init-demo передано пустое имя"));
        return initDemo(operand, call.storeFile);
    }
    if (call.command == u"init-store")
        return initStore(call.configFile);
    if (call.command == u"copy-store")
        return copyStore(call.configFile, call.toFile);
    if (call.command == u"set-admin-code")
        return setAdminCode(call.configFile, operand);
    if (call.command == u"rekey") {
        if (call.ask)
            return rekey(call.configFile, NewPassword::Asked);
        return call.operands.isEmpty() ? rekey(call.configFile, NewPassword::Random)
                                       : rekey(call.configFile, NewPassword::Given, operand);
    }
    if (call.command == u"check")
        return check(call.configFile);
    if (call.command == u"export-plain")
        return exportPlain(call.configFile, operand);
    if (call.command == u"run-sql")
        return runSql(call.configFile, operand);
    if (call.command == u"item-analysis")
        return itemAnalysis(call.configFile);
    if (call.command == u"upgrade-store")
        return upgradeStore(call.configFile);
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
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavix-admin"));
    return run(QCoreApplication::arguments().mid(1));
}

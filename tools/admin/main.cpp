// tavix-admin: the administrator's console tool for the Tavix data store.

#include "admin.h"
#include "exchange.h"
#include "mdbimport.h"

#include "app/config.h"

#include <QCoreApplication>
#include <QStringList>

using namespace tavix::admin;

namespace {

QString usage()
{
    return QStringLiteral(
               "Использование: tavix-admin КОМАНДА [ПАРАМЕТРЫ]\n"
               "\n"
               "Команды:\n"
               "  init-demo [ПАПКА]\n"
               "      Создаёт в ПАПКЕ (при необходимости и саму папку) демонстрационную базу BDR5.db\n"
               "      со случайным паролем, рабочую папку work/ с материалами дисциплин и файл настроек\n"
               "      tavix.ini со случайным кодом доступа администратора; печатает коды доступа\n"
               "      администратора и студентов. Если BDR5.db или tavix.ini в ПАПКЕ уже есть,\n"
               "      ничего не делает. Без ПАПКИ база создаётся в ~/.local/share/tavix/demo, а файл\n"
               "      настроек пользователя ~/.config/tavix/tavix.ini указывает на неё (прежний файл\n"
               "      заменяется только после подтверждения), так что программа, запущенная из меню,\n"
               "      сразу её находит.\n"
               "  set-admin-code [--config ФАЙЛ] [КОД]\n"
               "      Задаёт код доступа администратора: ровно четыре цифры. Без КОДА код читается\n"
               "      со стандартного ввода. В файл настроек записывается только хеш кода.\n"
               "  rekey [--config ФАЙЛ] [ПАРОЛЬ]\n"
               "      Меняет пароль базы данных и записывает его в файл настроек. Без ПАРОЛЯ\n"
               "      выбирается и печатается случайный пароль из 14 знаков 0 и 1.\n"
               "  export-plain [--config ФАЙЛ] ВЫХОД\n"
               "      Записывает расшифрованную копию базы данных (обычный файл SQLite, который\n"
               "      открывает, например, DB Browser for SQLite) в файл ВЫХОД; файла ещё не должно быть.\n"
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
               "%2"
               "  --help\n"
               "      Печатает эту справку.\n"
               "  --version\n"
               "      Печатает версию программы.\n"
               "\n"
               "Файл настроек: указанный параметром --config ФАЙЛ, иначе первый найденный из\n"
               "  %1\n"
               "Относительный путь к базе данных в файле настроек отсчитывается от папки,\n"
               "в которой лежит файл настроек.\n"
               "\n"
               "Коды завершения: 0 — успешно, 1 — ошибка, 2 — неверный вызов.\n")
        .arg(tavix::Config::searchPath().join(QStringLiteral("\n  ")), importMdbUsage() + studentTimeUsage() + exchangeUsage());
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
    bool help = false;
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
    {u"init-demo", 0, 1, false},
    {u"set-admin-code", 0, 1, true},
    {u"rekey", 0, 1, true},
    {u"export-plain", 1, 1, true},
    {u"import-plain", 1, 1, true},
    {u"run-sql", 1, 1, true},
    {u"item-analysis", 0, 0, true},
    {u"upgrade-store", 0, 0, true},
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
    if (call.operands.size() < shape->minOperands)
        return badUsage(QStringLiteral("Команде %1 не хватает аргументов").arg(call.command));
    if (shape->minOperands > 0 && call.operands.first().isEmpty())
        return badUsage(QStringLiteral("Команде %1 передано пустое имя").arg(call.command));
    if (call.operands.size() > shape->maxOperands)
        return badUsage(QStringLiteral("Лишние аргументы команды %1: %2")
                            .arg(call.command, call.operands.mid(shape->maxOperands).join(u' ')));

    // A null operand means "not given"; an empty argument stays a given, empty one.
    QString operand;
    if (!call.operands.isEmpty())
        operand = call.operands.first().isNull() ? QStringLiteral("") : call.operands.first();
    if (call.command == u"init-demo") {
        if (call.operands.isEmpty())
            return initUserDemo();
        if (operand.isEmpty())
            return badUsage(QStringLiteral("Команде init-demo передано пустое имя"));
        return initDemo(operand);
    }
    if (call.command == u"set-admin-code")
        return setAdminCode(call.configFile, operand);
    if (call.command == u"rekey")
        return rekey(call.configFile, operand);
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
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavix-admin"));
    return run(QCoreApplication::arguments().mid(1));
}

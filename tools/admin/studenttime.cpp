// student-time: more time for a student who needs it; upgrade-store: the tables and indexes a
// store made by an older version lacks.

#include "admin.h"
#include "serverrights.h"

#include "app/config.h"

#include "store/recordset.h"
#include "store/statements.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace tavix::admin {

namespace {

int usageError(const QString& message) { return badCall(QStringLiteral("student-time"), message); }

struct TimeCall {
    QString configFile;
    QString student;
    QString factor;
    QString extraDays;
    QString format;
    bool reset = false;
    bool help = false;
};

bool takeValue(const QStringList& args, int* i, const QString& name, QString* out, QString* error)
{
    const QString& a = args[*i];
    if (a.startsWith(name + QLatin1Char('='))) {
        *out = a.mid(name.size() + 1);
    } else if (++*i < args.size()) {
        *out = args[*i];
    } else {
        *error = QStringLiteral("После %1 нужно значение").arg(name);
        return false;
    }
    if (out->isEmpty()) {
        *error = QStringLiteral("После %1 нужно значение").arg(name);
        return false;
    }
    return true;
}

bool parseTimeCall(const QStringList& args, TimeCall* call, QString* error)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const auto is = [&a](const char* name) {
            const QString n = QString::fromLatin1(name);
            return a == n || a.startsWith(n + QLatin1Char('='));
        };
        if (a == u"--help" || a == u"-h")
            call->help = true;
        else if (a == u"--reset")
            call->reset = true;
        else if (is("--config")) {
            if (!takeValue(args, &i, QStringLiteral("--config"), &call->configFile, error))
                return false;
        } else if (is("--factor")) {
            if (!takeValue(args, &i, QStringLiteral("--factor"), &call->factor, error))
                return false;
        } else if (is("--format")) {
            if (!takeValue(args, &i, QStringLiteral("--format"), &call->format, error))
                return false;
        } else if (is("--extra-days")) {
            if (!takeValue(args, &i, QStringLiteral("--extra-days"), &call->extraDays, error))
                return false;
        } else if (a.startsWith(u'-') && a.size() > 1 && !a.at(1).isDigit()) {
            *error = QStringLiteral("Неизвестный параметр: %1").arg(a);
            return false;
        } else if (call->student.isEmpty()) {
            call->student = a;
        } else {
            *error = QStringLiteral("Лишний аргумент: %1").arg(a);
            return false;
        }
    }
    return true;
}

QString factorText(double f) { return QString::number(f, 'g', 6); }

int listTimes(ConnectionPtr connection, OutputFormat format)
{
    QString error;
    auto rows = Recordset::open(connection, QStringLiteral("Select * from StudentTime"), &error);
    if (!rows)
        return fail(QStringLiteral("Не удалось прочитать StudentTime: %1\nЕсли база создана прежней версией, "
                                   "выполните tavix-admin upgrade-store.")
                        .arg(error));
    QString out = QStringLiteral("%1 %2 %3 %4\n")
                      .arg(QStringLiteral("Зачётка").leftJustified(10), QStringLiteral("Студент").leftJustified(24),
                           QStringLiteral("Множитель").leftJustified(10), QStringLiteral("Доп. дни"));
    QList<QVariantList> table;
    int n = 0;
    bool moved = true;
    for (; moved && !rows->eof(); moved = rows->moveNext(), ++n) {
        const Value zach = rows->field(QStringLiteral("NumZach"));
        QString name;
        auto student = Recordset::open(
            connection, QStringLiteral("Select * from Student Where NumZach = ") + sql::numberPiece(zach), &error);
        if (student && !student->eof())
            name = student->field(QStringLiteral("Famil")).toText().trimmed();
        const double factor = rows->field(QStringLiteral("Factor")).numberOr(1);
        const int days = int(rows->field(QStringLiteral("ExtraDays")).numberOr(0));
        out += QStringLiteral("%1 %2 %3 %4\n")
                   .arg(zach.toText().leftJustified(10), name.leftJustified(24), factorText(factor).leftJustified(10),
                        QString::number(days));
        table.push_back({zach.toText(), name, factor, days});
    }
    if (!moved)
        return fail(QStringLiteral("Не удалось прочитать StudentTime: %1").arg(rows->lastError()));
    if (format != OutputFormat::Text) {
        printOut(tableText(format,
                           {QStringLiteral("record_book"), QStringLiteral("student"), QStringLiteral("factor"),
                            QStringLiteral("extra_days")},
                           table));
        return Success;
    }
    if (n == 0)
        out = QStringLiteral("Дополнительное время не назначено ни одному студенту.\n");
    printOut(out);
    return Success;
}

// The CREATE statements of the schema, each with the name of what it makes.
struct SchemaPiece {
    bool table = false;
    QString name;
    QString sql;
};

QVector<SchemaPiece> schemaPieces(const QString& schema)
{
    QVector<SchemaPiece> pieces;
    QString text;
    for (const QString& line : schema.split(QLatin1Char('\n'))) {
        const int comment = line.indexOf(QStringLiteral("--"));
        text += (comment >= 0 ? line.left(comment) : line) + QLatin1Char('\n');
    }
    static const QRegularExpression table(QStringLiteral(R"(^\s*CREATE\s+TABLE\s+(\w+))"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression index(QStringLiteral(R"(^\s*CREATE\s+(UNIQUE\s+)?INDEX\s+(\w+))"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (const QString& statement : text.split(QLatin1Char(';'))) {
        if (const auto m = table.match(statement); m.hasMatch())
            pieces.push_back({true, m.captured(1), statement.trimmed()});
        else if (const auto m2 = index.match(statement); m2.hasMatch())
            pieces.push_back({false, m2.captured(2), statement.trimmed()});
    }
    return pieces;
}

} // namespace

QString studentTimeUsage()
{
    return QStringLiteral("  student-time [--config ФАЙЛ] [ЗАЧЁТКА [--factor МНОЖИТЕЛЬ] [--extra-days ДНИ] [--reset] | "
                          "--format text|tsv|json]\n"
                          "      Дополнительное время студенту с номером зачётной книжки ЗАЧЁТКА: время каждого\n"
                          "      задания в тестах умножается на МНОЖИТЕЛЬ (от 1 до 10, например 1.5), срок сдачи\n"
                          "      зачётного теста каждого раздела продлевается на ДНИ дней. --reset возвращает\n"
                          "      обычное время. Результаты и статистика заданий от множителя не зависят.\n"
                          "      Без ЗАЧЁТКИ печатает, кому что назначено; --format tsv или json — для сценариев\n"
                          "      (record_book, student, factor, extra_days).\n"
                          "  upgrade-store [--config ФАЙЛ]\n"
                          "      Добавляет в базу, созданную прежней версией, недостающие таблицы и индексы\n"
                          "      (журнал прерванных тестов, дополнительное время студентов). Индекс, который не\n"
                          "      удаётся создать, называется с причиной. Повторяющиеся строки результатов\n"
                          "      студента (StaDis, StaRaz) сводятся в одну: счётчики — наибольшие из строк,\n"
                          "      число попыток — не меньше номера последней сохранённой; каждая сведённая\n"
                          "      группа печатается.\n");
}

int studentTime(const QStringList& args)
{
    TimeCall call;
    QString error;
    if (!parseTimeCall(args, &call, &error))
        return usageError(error);
    if (call.help) {
        printOut(studentTimeUsage());
        return Success;
    }
    if (call.student.isEmpty() && (!call.factor.isEmpty() || !call.extraDays.isEmpty() || call.reset))
        return usageError(QStringLiteral("Не указан номер зачётной книжки студента"));
    OutputFormat format = OutputFormat::Text;
    if (!call.format.isEmpty() && !parseOutputFormat(call.format, &format))
        return usageError(QStringLiteral("Формат должен быть text, tsv или json: %1").arg(call.format));
    if (!call.format.isEmpty() && !call.student.isEmpty())
        return usageError(QStringLiteral("Параметр --format есть только у списка (student-time без ЗАЧЁТКИ)"));
    ConnectionPtr connection;
    QString storePath;
    if (!openConfiguredStore(call.configFile, &connection, &storePath, &error))
        return fail(error);
    if (call.student.isEmpty())
        return listTimes(connection, format);

    bool numeric = false;
    const qint64 zach = call.student.toLongLong(&numeric);
    if (!numeric)
        return usageError(QStringLiteral("Номер зачётной книжки должен быть числом: %1").arg(call.student));
    double factor = 1;
    int days = 0;
    if (!call.factor.isEmpty()) {
        bool ok = false;
        factor = QString(call.factor).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok || !std::isfinite(factor) || factor < 1 || factor > 10)
            return usageError(QStringLiteral("Множитель времени должен быть числом от 1 до 10: %1").arg(call.factor));
    }
    if (!call.extraDays.isEmpty()) {
        bool ok = false;
        days = call.extraDays.toInt(&ok);
        if (!ok || days < 0 || days > 3650)
            return usageError(
                QStringLiteral("Число дополнительных дней должно быть от 0 до 3650: %1").arg(call.extraDays));
    }

    auto student = Recordset::open(
        connection, QStringLiteral("Select * from Student Where NumZach = ") + sql::numberPiece(Value(zach)), &error);
    if (!student)
        return fail(error);
    if (student->eof())
        return fail(QStringLiteral("В базе нет студента с номером зачётной книжки %1").arg(zach));
    const QString name = student->field(QStringLiteral("Famil")).toText().trimmed();
    student.reset();

    Transaction t(connection);
    if (!t.begin(&error))
        return fail(error);
    auto rows = Recordset::open(
        connection, QStringLiteral("Select * from StudentTime Where NumZach = ") + sql::numberPiece(Value(zach)),
        &error);
    if (!rows)
        return fail(QStringLiteral("Не удалось прочитать StudentTime: %1\nЕсли база создана прежней версией, "
                                   "выполните tavix-admin upgrade-store.")
                        .arg(error));
    // A factor or days not given keep what the student has.
    if (!rows->eof()) {
        if (call.factor.isEmpty() && !call.reset)
            factor = rows->field(QStringLiteral("Factor")).numberOr(1);
        if (call.extraDays.isEmpty() && !call.reset)
            days = int(rows->field(QStringLiteral("ExtraDays")).numberOr(0));
    }
    if (rows->eof())
        rows->addNew();
    if (!rows->setField(QStringLiteral("NumZach"), Value(zach)) ||
        !rows->setField(QStringLiteral("Factor"), Value(factor)) ||
        !rows->setField(QStringLiteral("ExtraDays"), Value(days)) || !rows->update())
        return fail(QStringLiteral("StudentTime: ") + rows->lastError());
    rows.reset();
    if (!t.commit(&error))
        return fail(error);
    printOut(QStringLiteral("%1 (%2): время заданий × %3, срок сдачи тестов + %4 дн.\n")
                 .arg(name, QString::number(zach), factorText(factor), QString::number(days)));
    return Success;
}

int upgradeStore(const QString& configFile)
{
    ConnectionPtr connection;
    QString storePath, error;
    if (!openConfiguredStore(configFile, &connection, &storePath, &error, StoreCheck::Older))
        return fail(error);
    const QString schema = resourceText(QStringLiteral(":/store/schema.sql"), &error);
    if (schema.isEmpty())
        return fail(error);
    int added = 0, refused = 0;
    for (const SchemaPiece& piece : schemaPieces(schema)) {
        QString why;
        if (piece.table) {
            if (Recordset::open(connection, QStringLiteral("Select * from ") + piece.name, &why))
                continue;
            if (!connection->execute(piece.sql, &why))
                return fail(QStringLiteral("Не удалось добавить таблицу %1: %2").arg(piece.name, why));
            printOut(QStringLiteral("Добавлена таблица %1\n").arg(piece.name));
            ++added;
            continue;
        }
        // The run indexes come below, with the duplicates that keep the unique key out listed.
        if (piece.name.compare(u"StaTst_RunKey", Qt::CaseInsensitive) == 0 ||
            piece.name.compare(u"StaTst_Met", Qt::CaseInsensitive) == 0)
            continue;
        // So do the keys of the student's result rows, once their duplicates are merged.
        if (piece.name.compare(u"StaDis_StudentKey", Qt::CaseInsensitive) == 0 ||
            piece.name.compare(u"StaRaz_StudentKey", Qt::CaseInsensitive) == 0)
            continue;
        QString sql = piece.sql;
        static const QRegularExpression create(QStringLiteral(R"(^CREATE\s+(UNIQUE\s+)?INDEX\s+)"),
                                               QRegularExpression::CaseInsensitiveOption);
        sql.replace(create, QStringLiteral("CREATE \\1INDEX IF NOT EXISTS "));
        if (!connection->execute(sql, &why)) {
            printErr(QStringLiteral("Индекс %1 не создан: %2\n").arg(piece.name, why));
            ++refused;
        }
    }
    const Config config = Config::load(configFile);
    ConnectionSettings settings;
    const bool onServer = config.storeSettings(&settings, &error) && settings.engine == StoreEngine::Postgres;
    // A server store has had the run indexes since its first table script.
    const int runIndexes = onServer ? 0 : addRunIndexesTo(connection, storePath);
    if (runIndexes < 0)
        ++refused;
    const int resultRows = upgradeResultRows(connection, storePath);
    if (resultRows < 0)
        ++refused;
    // A server store: its roles and the seat's schema, made afresh.
    if (onServer && !upgradeServerRights(*connection, config.file, &error)) {
        printErr(error + QLatin1Char('\n'));
        ++refused;
    }
    printOut(added == 0 && refused == 0 && runIndexes == 0 && resultRows == 0
                 ? QStringLiteral("База данных %1 уже соответствует схеме.\n").arg(storePath)
                 : QStringLiteral("База данных %1: добавлено таблиц: %2.\n").arg(storePath).arg(added));
    return refused == 0 ? Success : Failure;
}

} // namespace tavix::admin

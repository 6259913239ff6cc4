// student-time: more time for a student who needs it; upgrade-store: the tables and indexes a
// store made by an older version lacks.

#include "admin.h"
#include "command.h"
#include "serverrights.h"

#include "app/config.h"

#include "store/recordset.h"
#include "store/statements.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace tavix::admin {

namespace {

// A factor as typed ("1.5" or "1,5"); NaN when it is not a number from 1 to 10.
double factorOf(const QString& text)
{
    bool ok = false;
    const double f = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && std::isfinite(f) && f >= 1 && f <= 10 ? f : std::nan("");
}

// Extra days as typed; -1 when not a number from 0 to 3650.
int daysOf(const QString& text)
{
    // toInt leaves ok false for empty text, for a fraction such as "1.5" and for a number too
    // large for int; all of these share the -1 with values out of range.
    bool ok = false;
    const int d = text.toInt(&ok);
    return ok && d >= 0 && d <= 3650 ? d : -1;
}

// The arguments stay text so that an option not given (empty) differs from one given as 1 or 0;
// studentTime needs the difference to keep what is stored. An empty student asks for the list.
struct TimeCall {
    QString student;
    QString factor;
    QString extraDays;
    bool reset = false;
};

// Six significant digits without trailing zeros: 2 prints as 2 and 1.2345678 as 1.23457. Only the
// printed text is rounded.
QString factorText(double f) { return QString::number(f, 'g', 6); }

// Fills the aligned text and the table of values in one pass and prints one of them at the end, so
// a read that fails halfway prints no partial list.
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
    // A failed step ends the loop with moved false, which is how the check after it tells a read
    // error from the normal end at eof.
    for (; moved && !rows->eof(); moved = rows->moveNext(), ++n) {
        const Value zach = rows->field(QStringLiteral("NumZach"));
        QString name;
        // One query a row for the surname. A number without a Student row, or a query that fails,
        // leaves the name empty, and the row is still listed.
        auto student = Recordset::open(
            connection, QStringLiteral("Select * from Student Where NumZach = ") + sql::numberPiece(zach), &error);
        if (student && !student->eof())
            name = student->field(QStringLiteral("Famil")).toText().trimmed();
        // The fallbacks stand for ordinary time: factor 1 and 0 extra days.
        const double factor = rows->field(QStringLiteral("Factor")).numberOr(1);
        const int days = int(rows->field(QStringLiteral("ExtraDays")).numberOr(0));
        out += QStringLiteral("%1 %2 %3 %4\n")
                   .arg(zach.toText().leftJustified(10), name.leftJustified(24), factorText(factor).leftJustified(10),
                        QString::number(days));
        table.push_back({zach.toText(), name, factor, days});
    }
    if (!moved)
        return fail(QStringLiteral("Не удалось прочитать StudentTime: %1").arg(rows->lastError()));
    // The formats for scripts leave before the check for an empty list, so a script never meets
    // the sentence meant for a reader.
    if (format != OutputFormat::Text) {
        printOut(tableText(format,
                           {QStringLiteral("record_book"), QStringLiteral("student"), QStringLiteral("factor"),
                            QStringLiteral("extra_days")},
                           table));
        return Success;
    }
    // Assigned, not appended: with no rows the heading built above is dropped too.
    if (n == 0)
        out = QStringLiteral("Дополнительное время не назначено ни одному студенту.\n");
    printOut(out);
    return Success;
}

// The CREATE statements of the schema, each with the name of what it makes.
struct SchemaPiece {
    // True for a table, false for an index; upgradeStore tests for the two in different ways.
    bool table = false;
    QString name;
    QString sql;
};

// Comments are cut out before the split at semicolons, so a semicolon inside a comment does not
// break a statement. The split knows nothing of quotes: the schema must keep "--" and ";" out of
// its string literals.
QVector<SchemaPiece> schemaPieces(const QString& schema)
{
    QVector<SchemaPiece> pieces;
    QString text;
    for (const QString& line : schema.split(QLatin1Char('\n'))) {
        const int comment = line.indexOf(QStringLiteral("--"));
        text += (comment >= 0 ? line.left(comment) : line) + QLatin1Char('\n');
    }
    // The word right after TABLE or INDEX is taken as the name, so the schema must write its
    // statements without IF NOT EXISTS; otherwise the name would come out as "IF".
    static const QRegularExpression table(QStringLiteral(R"(^\s*CREATE\s+TABLE\s+(\w+))"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression index(QStringLiteral(R"(^\s*CREATE\s+(UNIQUE\s+)?INDEX\s+(\w+))"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Text that matches neither pattern, such as the blank rest after the last semicolon, is
    // passed over. In the index pattern the first group holds the optional UNIQUE, so the name is
    // the second.
    for (const QString& statement : text.split(QLatin1Char(';'))) {
        if (const auto m = table.match(statement); m.hasMatch())
            pieces.push_back({true, m.captured(1), statement.trimmed()});
        else if (const auto m2 = index.match(statement); m2.hasMatch())
            pieces.push_back({false, m2.captured(2), statement.trimmed()});
    }
    return pieces;
}

} // namespace

// The call is checked (wrongCall below) before the store is opened.
static int studentTime(const ConnectionPtr& connection, const TimeCall& call, OutputFormat format)
{
    // Without a number this only lists. Otherwise the values start from ordinary time, the Student
    // row is checked, and the stored StudentTime row fills in what was not given before it is
    // written back.
    QString error;
    if (call.student.isEmpty())
        return listTimes(connection, format);

    // Failed conversions are not handled here, because wrongCall has refused such text: toLongLong
    // would give 0 and factorOf NaN.
    const qint64 zach = call.student.toLongLong();
    double factor = call.factor.isEmpty() ? 1 : factorOf(call.factor);
    int days = call.extraDays.isEmpty() ? 0 : call.extraDays.toInt();

    // The number must belong to a student before anything is written, so a mistyped one adds no
    // StudentTime row.
    auto student = Recordset::open(
        connection, QStringLiteral("Select * from Student Where NumZach = ") + sql::numberPiece(Value(zach)), &error);
    if (!student)
        return fail(error);
    if (student->eof())
        return fail(QStringLiteral("В базе нет студента с номером зачётной книжки %1").arg(zach));
    const QString name = student->field(QStringLiteral("Famil")).toText().trimmed();
    student.reset();

    // Reading the old values and writing the new ones share one transaction, so the kept factor or
    // days belong to the row that is changed. A return before commit leaves the change
    // uncommitted.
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
        // With 1.5 and 7 days stored, --extra-days 14 alone stores 1.5 and 14; together with
        // --reset it stores 1 and 14, since the starting values then stand.
        if (call.factor.isEmpty() && !call.reset)
            factor = rows->field(QStringLiteral("Factor")).numberOr(1);
        if (call.extraDays.isEmpty() && !call.reset)
            days = int(rows->field(QStringLiteral("ExtraDays")).numberOr(0));
    }
    // A new row is begun only when the student has none, so a repeated call changes the row
    // instead of adding a second.
    if (rows->eof())
        rows->addNew();
    // The first call that fails ends the chain, so update() does not run after a refused field and
    // lastError() tells of that step.
    if (!rows->setField(QStringLiteral("NumZach"), Value(zach)) ||
        !rows->setField(QStringLiteral("Factor"), Value(factor)) ||
        !rows->setField(QStringLiteral("ExtraDays"), Value(days)) || !rows->update())
        return fail(QStringLiteral("StudentTime: ") + rows->lastError());
    rows.reset();
    if (!t.commit(&error))
        return fail(error);
    // Shows both values now in force, kept ones included, not only what was typed.
    printOut(QStringLiteral("%1 (%2): время заданий × %3, срок сдачи тестов + %4 дн.\n")
                 .arg(name, QString::number(zach), factorText(factor), QString::number(days)));
    return Success;
}

// Works in an order the steps depend on: missing tables and plain indexes, then the run indexes,
// then the result rows with their unique keys, and last the rights on a server. A table that
// cannot be made ends the run at once; later refusals are counted, the remaining steps still run,
// and the result is Failure. What is already in place is passed over, so the command can be
// repeated.
int upgradeStore(const OpenStore& store)
{
    const ConnectionPtr& connection = store.connection;
    const QString& storePath = store.path;
    QString error;
    const QString schema = resourceText(QStringLiteral(":/store/schema.sql"), &error);
    if (schema.isEmpty())
        return fail(error);
    int added = 0, refused = 0;
    for (const SchemaPiece& piece : schemaPieces(schema)) {
        QString why;
        if (piece.table) {
            // Opening the table is the test for its existence, and a table that opens is taken as
            // it stands, without comparing columns. If it exists but cannot be read, the CREATE
            // below fails and ends the run.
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
        // Lets an index that is already there pass without an error: "CREATE UNIQUE INDEX A ON T
        // (x)" becomes "CREATE UNIQUE INDEX IF NOT EXISTS A ON T (x)". The ^ fits because
        // schemaPieces trims each statement.
        sql.replace(create, QStringLiteral("CREATE \\1INDEX IF NOT EXISTS "));
        // A refused index, such as a unique one over repeated rows, is named with its reason and
        // does not keep the others from being made.
        if (!connection->execute(sql, &why)) {
            printErr(QStringLiteral("Индекс %1 не создан: %2\n").arg(piece.name, why));
            ++refused;
        }
    }
    const Config& config = store.config;
    ConnectionSettings settings;
    // The engine is taken from the configuration; settings that cannot be read count as a file
    // store.
    const bool onServer = config.storeSettings(&settings, &error) && settings.engine == StoreEngine::Postgres;
    // A server store has had the run indexes since its first table script.
    const int runIndexes = onServer ? 0 : addRunIndexesTo(connection, storePath);
    if (runIndexes < 0)
        ++refused;
    // Must follow the loop over the schema, since it reads tables that the loop may just have
    // added. It also makes the two StudentKey indexes passed over there.
    const int resultRows = upgradeResultRows(connection, storePath);
    if (resultRows < 0)
        ++refused;
    // A server store: its roles and the seat's schema, made afresh.
    if (onServer && !upgradeServerRights(*connection, config.file, &error)) {
        printErr(error + QLatin1Char('\n'));
        ++refused;
    }
    // The store is said to match only when no step added, changed or refused anything. Otherwise
    // the line counts new tables alone: after a run that merely merged rows it says 0, the merges
    // having been printed before.
    printOut(added == 0 && refused == 0 && runIndexes == 0 && resultRows == 0
                 ? QStringLiteral("База данных %1 уже соответствует схеме.\n").arg(storePath)
                 : QStringLiteral("База данных %1: добавлено таблиц: %2.\n").arg(storePath).arg(added));
    return refused == 0 ? Success : Failure;
}

// ---------------------------------------------------------------- the commands

namespace {

// wrongCall judges the arguments without needing the store; runOn then hands them on as text, and
// studentTime converts them again, relying on that check.
class StudentTimeCommand final : public StoreCommand {
public:
    StudentTimeCommand()
    {
        name = QStringLiteral("student-time");
        summary = QStringLiteral("дополнительное время студенту; без номера — список");
        help = QStringLiteral("student-time [--config ФАЙЛ] [ЗАЧЁТКА [--factor МНОЖИТЕЛЬ] [--extra-days ДНИ] [--reset] "
                              "| --format text|tsv|json]\n"
                              "    Дополнительное время студенту с номером зачётной книжки ЗАЧЁТКА: время каждого\n"
                              "    задания в тестах умножается на МНОЖИТЕЛЬ (от 1 до 10, например 1.5), срок сдачи\n"
                              "    зачётного теста каждого раздела продлевается на ДНИ дней. --reset возвращает\n"
                              "    обычное время. Результаты и статистика заданий от множителя не зависят.\n"
                              "    Без ЗАЧЁТКИ печатает, кому что назначено; --format tsv или json — для сценариев\n"
                              "    (record_book, student, factor, extra_days).");
        // --reset has no value name, being a plain switch that is read through has() alone.
        options = {{{QStringLiteral("factor")}, QStringLiteral("МНОЖИТЕЛЬ")},
                   {{QStringLiteral("extra-days")}, QStringLiteral("ДНИ")},
                   {{QStringLiteral("reset")}, QString()},
                   {{QStringLiteral("format")}, QStringLiteral("text|tsv|json")}};
        maxOperands = 1;
    }
    // Gives the message for the first rule broken, or an empty string for a good call.
    QString wrongCall(const Call& call) const override
    {
        // These options change one student's time, so without a number they are refused rather
        // than ignored: "--factor 2" alone must not print the list as if it had worked.
        const bool forStudent = call.has(QStringLiteral("--factor")) || call.has(QStringLiteral("--extra-days")) ||
                                call.has(QStringLiteral("--reset"));
        if (call.operands.isEmpty() && forStudent)
            return QStringLiteral("Не указан номер зачётной книжки студента");
        OutputFormat format;
        if (call.has(QStringLiteral("--format")) && !parseOutputFormat(call.value(QStringLiteral("--format")), &format))
            return QStringLiteral("Формат должен быть text, tsv или json: %1")
                .arg(call.value(QStringLiteral("--format")));
        if (call.has(QStringLiteral("--format")) && !call.operands.isEmpty())
            return QStringLiteral("Параметр --format есть только у списка (student-time без ЗАЧЁТКИ)");
        // A call for the list ends here, so operands.first() below has an operand to return.
        if (call.operands.isEmpty())
            return {};
        bool numeric = false;
        // Only the flag is wanted. Any whole number that fits 64 bits passes; whether a student
        // has it is found out in studentTime.
        call.operands.first().toLongLong(&numeric);
        if (!numeric)
            return QStringLiteral("Номер зачётной книжки должен быть числом: %1").arg(call.operands.first());
        // An empty value is refused here as well, since factorOf gives NaN for it; studentTime
        // would take it for an option not given.
        if (call.has(QStringLiteral("--factor")) && std::isnan(factorOf(call.value(QStringLiteral("--factor")))))
            return QStringLiteral("Множитель времени должен быть числом от 1 до 10: %1")
                .arg(call.value(QStringLiteral("--factor")));
        if (call.has(QStringLiteral("--extra-days")) && daysOf(call.value(QStringLiteral("--extra-days"))) < 0)
            return QStringLiteral("Число дополнительных дней должно быть от 0 до 3650: %1")
                .arg(call.value(QStringLiteral("--extra-days")));
        return {};
    }
    int runOn(const Call& call, const OpenStore& store) const override
    {
        OutputFormat format = OutputFormat::Text;
        // The result can be dropped, because wrongCall has already refused an unknown format.
        if (call.has(QStringLiteral("--format")))
            parseOutputFormat(call.value(QStringLiteral("--format")), &format);
        TimeCall time;
        // value(0) gives an empty string when there is no operand, which studentTime takes as the
        // request for the list.
        time.student = call.operands.value(0);
        time.factor = call.value(QStringLiteral("--factor"));
        time.extraDays = call.value(QStringLiteral("--extra-days"));
        time.reset = call.has(QStringLiteral("--reset"));
        return studentTime(store.connection, time, format);
    }
};

class UpgradeStoreCommand final : public StoreCommand {
public:
    UpgradeStoreCommand()
    {
        name = QStringLiteral("upgrade-store");
        summary = QStringLiteral("добавляет в базу прежней версии недостающие таблицы");
        help = QStringLiteral("upgrade-store [--config ФАЙЛ]\n"
                              "    Добавляет в базу, созданную прежней версией, недостающие таблицы и индексы\n"
                              "    (журнал прерванных тестов, дополнительное время студентов). Индекс, который не\n"
                              "    удаётся создать, называется с причиной. Повторяющиеся строки результатов\n"
                              "    студента (StaDis, StaRaz) сводятся в одну: счётчики — наибольшие из строк,\n"
                              "    число попыток — не меньше номера последней сохранённой; каждая сведённая\n"
                              "    группа печатается.");
        // The store to be upgraded may still lack parts of the present schema, so this command
        // does not keep the default check.
        storeCheck = StoreCheck::Older;
    }
    int runOn(const Call&, const OpenStore& store) const override { return upgradeStore(store); }
};

} // namespace

CommandPtr studentTimeCommand() { return std::make_unique<StudentTimeCommand>(); }
CommandPtr upgradeStoreCommand() { return std::make_unique<UpgradeStoreCommand>(); }

} // namespace tavix::admin

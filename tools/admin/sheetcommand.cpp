#include "sheetcommand.h"

#include "admin.h"
#include "sheet.h"

#include "lecturer/gradesheet.h"
#include "lecturer/sheetpdf.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <QDir>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tavix::admin {

namespace {

int usage(const QString& message) { return badCall(QStringLiteral("sheet"), message); }

bool number(const QCommandLineParser& p, const QString& name, std::optional<qint64>* out, QString* error)
{
    if (!p.isSet(name))
        return true;
    bool ok = false;
    const qint64 v = p.value(name).toLongLong(&ok);
    if (!ok || v < 0) {
        *error = QStringLiteral("Параметр --%1 должен быть неотрицательным целым числом: %2").arg(name, p.value(name));
        return false;
    }
    *out = v;
    return true;
}

bool date(const QCommandLineParser& p, const QString& name, std::optional<QDate>* out, QString* error)
{
    if (!p.isSet(name))
        return true;
    const QDate d = QDate::fromString(p.value(name), Qt::ISODate);
    if (!d.isValid()) {
        *error = QStringLiteral("Дата --%1 должна быть в виде ГГГГ-ММ-ДД: %2").arg(name, p.value(name));
        return false;
    }
    *out = d;
    return true;
}

bool writeSheetXlsx(const QString& path, const lecturer::GradeSheet& s, QString* error)
{
    Sheet lines;
    lines.name = QStringLiteral("Ведомость");
    const QStringList headers = lecturer::sheetHeaders();
    const int widths[] = {5, 32, 12, 9, 13, 20};
    for (int i = 0; i < headers.size(); ++i)
        lines.columns << SheetColumn{headers[i], widths[i], i == 4 ? 1 : 0};
    for (const lecturer::SheetLine& l : s.lines)
        lines.rows << QList<Cell>{Cell::of(double(l.number)),
                                  Cell::of(l.name),
                                  l.zach >= 0 ? Cell::of(double(l.zach)) : Cell::empty(),
                                  Cell::of(double(l.attempts)),
                                  l.result ? Cell::of(*l.result) : Cell::empty(),
                                  Cell::of(lecturer::markWords(l.mark, l.attempts))};
    Sheet totals;
    totals.name = QStringLiteral("Итого");
    totals.columns = {SheetColumn{QStringLiteral("Что"), 24, 0}, SheetColumn{QStringLiteral("Значение"), 48, 0}};
    for (const QString& h : s.heading)
        totals.rows << QList<Cell>{Cell::of(h.section(QStringLiteral(": "), 0, 0)),
                                   Cell::of(h.section(QStringLiteral(": "), 1))};
    totals.rows << QList<Cell>{Cell::of(QStringLiteral("Группа")),
                               Cell::of(s.group.isEmpty() ? QStringLiteral("все группы") : s.group)};
    totals.rows << QList<Cell>{Cell::of(QStringLiteral("Дисциплина")), Cell::of(s.discipline)};
    totals.rows << QList<Cell>{Cell::of(QStringLiteral("Тест")), Cell::of(s.test)};
    totals.rows << QList<Cell>{Cell::of(QStringLiteral("Дата")), Cell::of(s.date)};
    totals.rows << QList<Cell>{Cell::of(QStringLiteral("Итого студентов")), Cell::of(double(s.lines.size()))};
    for (const auto& [words, count] : s.totals)
        totals.rows << QList<Cell>{Cell::of(words), Cell::of(double(count))};
    return writeXlsx(path, {lines, totals}, error);
}

} // namespace

QString sheetUsage()
{
    return QStringLiteral(
        "  sheet [--config ФАЙЛ] --discipline N [--section N] [--group ГРУППА] [--from ДАТА] [--to ДАТА] "
        "--format pdf|xlsx ВЫХОД\n"
        "      Ведомость группы по дисциплине (или по тесту раздела --section; 0 — входной тест):\n"
        "      строка на студента (фамилия, номер зачётки, попытки, лучший результат и его оценка),\n"
        "      итоги по оценкам, место для подписи преподавателя. Без --group — все студенты;\n"
        "      --from и --to (ГГГГ-ММ-ДД) ограничивают даты попыток. PDF — лист A4 со встроенными\n"
        "      шрифтами; XLSX — таблица строк и лист итогов.\n");
}

int sheetCommand(const QStringList& args)
{
    QCommandLineParser p;
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    p.addOptions({{QStringLiteral("config"), QString(), QStringLiteral("ФАЙЛ")},
                  {QStringLiteral("discipline"), QString(), QStringLiteral("N")},
                  {QStringLiteral("section"), QString(), QStringLiteral("N")},
                  {QStringLiteral("group"), QString(), QStringLiteral("ГРУППА")},
                  {QStringLiteral("from"), QString(), QStringLiteral("ДАТА")},
                  {QStringLiteral("to"), QString(), QStringLiteral("ДАТА")},
                  {QStringLiteral("format"), QString(), QStringLiteral("pdf|xlsx")},
                  {QStringLiteral("help"), QString()}});
    if (!p.parse(QStringList{QStringLiteral("sheet")} + args))
        return usage(p.errorText());
    if (p.isSet(QStringLiteral("help"))) {
        printOut(sheetUsage());
        return Success;
    }
    lecturer::JournalFilter filter;
    std::optional<qint64> discipline, section;
    QString error;
    if (!number(p, QStringLiteral("discipline"), &discipline, &error) ||
        !number(p, QStringLiteral("section"), &section, &error) || !date(p, QStringLiteral("from"), &filter.from, &error) ||
        !date(p, QStringLiteral("to"), &filter.to, &error))
        return usage(error);
    if (!discipline)
        return usage(QStringLiteral("Не указан параметр --discipline"));
    const QString format = p.value(QStringLiteral("format"));
    if (format != u"pdf" && format != u"xlsx")
        return usage(QStringLiteral("Формат должен быть pdf или xlsx: %1").arg(format));
    if (filter.from && filter.to && *filter.from > *filter.to)
        return usage(QStringLiteral("Дата --from позже даты --to"));
    const QStringList operands = p.positionalArguments();
    if (operands.size() != 1 || operands.first().isEmpty())
        return usage(operands.isEmpty() ? QStringLiteral("Не указан файл ведомости")
                                        : QStringLiteral("Лишние аргументы команды sheet: %1")
                                              .arg(operands.mid(1).join(u' ')));
    filter.discipline = *discipline;
    if (section)
        filter.section = int(*section);
    filter.group = p.value(QStringLiteral("group")).trimmed();

    ConnectionPtr connection;
    QString store;
    if (!openConfiguredStore(p.value(QStringLiteral("config")), &connection, &store, &error))
        return fail(error);
    lecturer::GradeSheet sheet;
    if (!lecturer::readGradeSheet(connection, filter, QDate::currentDate(), &sheet, &error))
        return fail(error);
    const bool written = format == u"pdf" ? lecturer::writeGradeSheetPdf(operands.first(), sheet, &error)
                                          : writeSheetXlsx(operands.first(), sheet, &error);
    if (!written)
        return fail(error);
    printOut(QStringLiteral("Ведомость записана: %1 (студентов: %2)\n").arg(operands.first()).arg(sheet.lines.size()));
    return Success;
}

std::unique_ptr<QCoreApplication> toolApplication(int& argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "sheet") == 0) {
        // No screen is needed: the offscreen platform unless the caller chose one.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Nothing is kept there; Qt's own fallback folder, without its warning.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            const QByteArray dir = QDir::tempPath().toLocal8Bit() + "/runtime-" + QByteArray::number(::getuid());
            if (::mkdir(dir.constData(), 0700) == 0 || errno == EEXIST)
                qputenv("XDG_RUNTIME_DIR", dir);
        }
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace tavix::admin

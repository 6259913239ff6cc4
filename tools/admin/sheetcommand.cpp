/*
 * Checks the options of the sheet command, reads a grade sheet from the open store and writes it
 * as PDF or as a two-sheet XLSX workbook. filterOf turns the call into a JournalFilter with the
 * help of number and date; wrongCall runs it just for the message, and runOn runs it again for the
 * filter it hands to readGradeSheet. The result goes to the PDF writer or to writeSheetXlsx, as
 * --format says. toolApplication builds the Qt application object, a GUI one for this command, and
 * sets the environment before creating it.
 */
#include "sheetcommand.h"

#include "admin.h"
#include "command.h"
#include "store/walk.h"
#include "sheet.h"

#include "lecturer/gradesheet.h"
#include "lecturer/sheetpdf.h"

#include <QGuiApplication>

#include <QDir>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tavix::admin {

namespace {

// A number option of `call`, when given: false with the message when it is not a whole number.
bool number(const Call& call, const QString& option, std::optional<qint64>* out, QString* error)
{
    // An option left out is no error: *out stays unset, which lets filterOf tell a missing
    // --section from --section 0.
    if (!call.has(option))
        return true;
    bool ok = false;
    const qint64 v = call.value(option).toLongLong(&ok);
    // Zero passes, since section 0 is the entrance test; -1, 2.5 and abc are refused.
    if (!ok || v < 0) {
        *error = QStringLiteral("Параметр %1 должен быть неотрицательным целым числом: %2").arg(option, call.value(option));
        return false;
    }
    *out = v;
    return true;
}

bool date(const Call& call, const QString& option, std::optional<QDate>* out, QString* error)
{
    if (!call.has(option))
        return true;
    // A day the calendar lacks gives an invalid date, so 2024-02-30 is refused just like text that
    // is no date.
    const QDate d = QDate::fromString(call.value(option), Qt::ISODate);
    if (!d.isValid()) {
        *error = QStringLiteral("Дата %1 должна быть в виде ГГГГ-ММ-ДД: %2").arg(option, call.value(option));
        return false;
    }
    *out = d;
    return true;
}

// The filter of a call, or the message of a wrong one.
bool filterOf(const Call& call, lecturer::JournalFilter* filter, QString* error)
{
    std::optional<qint64> discipline, section;
    // The chain stops at the first wrong option, so the message is about that one alone.
    if (!number(call, QStringLiteral("--discipline"), &discipline, error) ||
        !number(call, QStringLiteral("--section"), &section, error) ||
        !date(call, QStringLiteral("--from"), &filter->from, error) ||
        !date(call, QStringLiteral("--to"), &filter->to, error))
        return false;
    const QString format = call.value(QStringLiteral("--format"));
    if (format != u"pdf" && format != u"xlsx")
        return failWith(error, QStringLiteral("Формат должен быть pdf или xlsx: %1").arg(format));
    // Equal dates pass, and with just one bound given there is nothing to compare.
    if (filter->from && filter->to && *filter->from > *filter->to)
        return failWith(error, QStringLiteral("Дата --from позже даты --to"));
    // Dereferenced without a test, so --discipline must have been given; the command lists it in
    // `required`.
    filter->discipline = *discipline;
    if (section)
        filter->section = int(*section);
    filter->group = call.value(QStringLiteral("--group")).trimmed();
    return true;
}

// Builds two sheets in memory, the student lines and the totals, and leaves the file itself to
// writeXlsx.
bool writeSheetXlsx(const QString& path, const lecturer::GradeSheet& s, QString* error)
{
    Sheet lines;
    lines.name = QStringLiteral("Ведомость");
    const QStringList headers = lecturer::sheetHeaders();
    // One width per header, read by the header's index: a seventh header would read past the
    // array, and the row built below has to keep the same six cells in the same order.
    const int widths[] = {5, 32, 12, 9, 13, 20};
    // Only column 4, the best result, is shown with one decimal; the others hold whole numbers or
    // text.
    for (int i = 0; i < headers.size(); ++i)
        lines.columns << SheetColumn{headers[i], widths[i], i == 4 ? 1 : 0};
    // A negative zach and a missing result become empty cells, so that neither shows up as a
    // number in the table.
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
    // Each heading line is cut at its first ": " only. "A: B: C" gives "A" and "B: C"; a line
    // without the separator stays whole in the first cell and leaves the second without text.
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

namespace {

class SheetCommand final : public StoreCommand {
public:
    SheetCommand()
    {
        name = QStringLiteral("sheet");
        summary = QStringLiteral("ведомость группы по дисциплине в PDF или XLSX");
        help = QStringLiteral(
            "sheet [--config ФАЙЛ] --discipline N [--section N] [--group ГРУППА] [--from ДАТА] [--to ДАТА] "
            "--format pdf|xlsx ВЫХОД\n"
            "    Ведомость группы по дисциплине (или по тесту раздела --section; 0 — входной тест):\n"
            "    строка на студента (фамилия, номер зачётки, попытки, лучший результат и его оценка),\n"
            "    итоги по оценкам, место для подписи преподавателя. Без --group — все студенты;\n"
            "    --from и --to (ГГГГ-ММ-ДД) ограничивают даты попыток. PDF — лист A4 со встроенными\n"
            "    шрифтами; XLSX — таблица строк и лист итогов.");
        options = {{{QStringLiteral("discipline")}, QStringLiteral("N")},
                   {{QStringLiteral("section")}, QStringLiteral("N")},
                   {{QStringLiteral("group")}, QStringLiteral("ГРУППА")},
                   {{QStringLiteral("from")}, QStringLiteral("ДАТА")},
                   {{QStringLiteral("to")}, QStringLiteral("ДАТА")},
                   {{QStringLiteral("format")}, QStringLiteral("pdf|xlsx")}};
        required = {QStringLiteral("--discipline"), QStringLiteral("--format")};
        minOperands = maxOperands = 1;
        missingOperands = QStringLiteral("Не указан файл ведомости");
    }
    // The filter built here is thrown away; an empty string means that the call is right.
    QString wrongCall(const Call& call) const override
    {
        lecturer::JournalFilter filter;
        QString error;
        return filterOf(call, &filter, &error) ? QString() : error;
    }
    int runOn(const Call& call, const OpenStore& store) const override
    {
        lecturer::JournalFilter filter;
        QString error;
        // Parsed anew, because wrongCall keeps nothing in this const object.
        if (!filterOf(call, &filter, &error))
            return usage(error);
        const QString out = call.operands.first();
        lecturer::GradeSheet sheet;
        if (!lecturer::readGradeSheet(store.connection, filter, QDate::currentDate(), &sheet, &error))
            return fail(error);
        // Whatever is not pdf goes to XLSX, which holds because filterOf has let through just
        // these two formats.
        const bool written = call.value(QStringLiteral("--format")) == u"pdf"
                                 ? lecturer::writeGradeSheetPdf(out, sheet, &error)
                                 : writeSheetXlsx(out, sheet, &error);
        if (!written)
            return fail(error);
        printOut(QStringLiteral("Ведомость записана: %1 (студентов: %2)\n").arg(out).arg(sheet.lines.size()));
        return Success;
    }
};

} // namespace

CommandPtr sheetCommand() { return std::make_unique<SheetCommand>(); }

// Qt keeps the reference to argc and the argv pointer, so both must outlive the returned object.
std::unique_ptr<QCoreApplication> toolApplication(int& argc, char** argv)
{
    // Only the first argument is looked at, so the command name has to come before its options to
    // get the GUI application.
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
        // The platform is chosen while this constructor runs, so the variables above have to be
        // set before it.
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace tavix::admin

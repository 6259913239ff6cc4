// The exchange commands: their options and help, the checks of their values and the report of
// what was done and what was skipped.

#include "exchange.h"
#include "reportformat.h"

#include "admin.h"
#include "calibration.h"
#include "command.h"
#include "commands.h"
#include "progressbar.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QMap>

#include <unistd.h>

namespace tavix::admin {

namespace {

// Defines five command-line commands that move questions, test results and statistics between the
// store and files. A table of forms supplies the option names, operand counts and help, and
// FormCommand copies the matching form into its base fields on construction. ReadingCommand pairs
// a read function, which turns the raw call into a typed request or an error message, with a run
// function that does the work on the store's connection and prints the outcome. The read function
// runs twice, in wrongCall and again at the start of the run, so it must stay free of side
// effects. The readers dereference required options and take the first operand unchecked, so the
// form's required list and operand counts have to be enforced before them.
struct CommandForm {
    const char16_t* name;
    QStringList valued; // options that take a value
    QStringList flags;  // options without one
    // Spelled with the leading dashes, as in the two lists above. An option that a reader
    // dereferences without a check, such as --discipline, has to be listed here.
    QStringList required;
    // With a minimum of 0 the reader must not call first() on the operands; see report, whose
    // reader uses value(0).
    int minOperands;
    int maxOperands;
    // UTF-8 bytes, decoded when a command is constructed.
    const char* help;
};

// Built once, on the first call, and returned by reference. Commands find their entry by name, so
// the order of entries does not matter.
const QList<CommandForm>& commandForms()
{
    // Entries are filled by position: name, valued options, flags, required options, minimum and
    // maximum operands, help. Flags and required have the same type, so swapping them would
    // compile and quietly change which options a call must have.
    static const QList<CommandForm> list = {
        {u"import-questions",
         {QStringLiteral("--discipline"), QStringLiteral("--section"), QStringLiteral("--level"),
          QStringLiteral("--encoding"), QStringLiteral("--format")},
         {QStringLiteral("--exercises")},
         {QStringLiteral("--discipline"), QStringLiteral("--section")},
         1,
         1,
         "import-questions [--config ФАЙЛ] ФАЙЛ --discipline N --section N [--exercises] [--level N]\n"
         "                 [--encoding КОДИРОВКА] [--format text|tsv|json]\n"
         "    Добавляет вопросы файла Moodle XML (.xml) или GIFT (.gift, .txt) в банк тестовых заданий\n"
         "    (Tasks) раздела N дисциплины N, с --exercises — в упражнения раздела (Upr).\n"
         "    Вопрос с выбором одного ответа становится заданием типа 1 (11 с рисунком), с выбором\n"
         "    нескольких — типа 2 (12); «верно/неверно» — выбором из двух вариантов; короткий ответ —\n"
         "    вводом текста (эталоны — ответы с оценкой 100 %); числовой — числовым заданием с нашим\n"
         "    допуском 2 %; соответствие и упорядочение — упорядочением (не больше пяти элементов).\n"
         "    Текст вопроса переносится без разметки HTML, с переводами строк; рисунки вопроса\n"
         "    записываются в рабочую папку дисциплины. Уровень задания берётся из метки или категории\n"
         "    («уровень 3», «level-3»), --level N задаёт его всем заданиям; иначе уровень 1.\n"
         "    Вопросы других видов (эссе, вложенные ответы, вычисляемые) и вопросы больше чем с пятью\n"
         "    вариантами пропускаются; печатается, что пропущено и что изменено при переносе.\n"
         "    Файл с ошибкой не импортируется совсем: печатаются строка и вопрос, где она найдена.\n"
         "    Файл GIFT читается в UTF-8; --encoding задаёт другую кодировку (например, cp1251).\n"
         "    Рисунок должен быть PNG, JPEG, GIF или BMP не больше 10 МБ, иначе вопрос пропускается.\n"
         "    Рабочая папка дисциплины (Disc.WrkDir) должна существовать: она не создаётся.\n"
         "    --format tsv печатает отчёт строками «вид, где, что» через табуляцию (виды: task — номер\n"
         "    нового задания, skipped, note, picture), --format json — одним объектом JSON."},
        {u"export-questions",
         {QStringLiteral("--discipline"), QStringLiteral("--section"), QStringLiteral("--format")},
         {QStringLiteral("--exercises")},
         {QStringLiteral("--discipline"), QStringLiteral("--format")},
         1,
         1,
         "export-questions [--config ФАЙЛ] --discipline N [--section N] [--exercises] --format xml|gift ВЫХОД\n"
         "    Записывает тестовые задания (с --exercises — упражнения) раздела или всей дисциплины в\n"
         "    файл Moodle XML или GIFT; каждый раздел — своя категория. В Moodle XML рисунки входят в\n"
         "    файл, для GIFT они записываются рядом с ним. Уровень задания становится меткой\n"
         "    «уровень N», тема (Term) — названием вопроса."},
        {u"export-results",
         {QStringLiteral("--discipline"), QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--format"),
          QStringLiteral("--locale")},
         {},
         {QStringLiteral("--discipline"), QStringLiteral("--format")},
         1,
         1,
         "export-results [--config ФАЙЛ] --discipline N [--from ДАТА] [--to ДАТА] --format csv|xlsx [--locale ru] "
         "ВЫХОД\n"
         "    Выгружает попытки тестирования дисциплины (студент, группа, факультет, направление,\n"
         "    раздел, дата, режим, процент, оценка, время) и ответы каждой попытки (позиция, задание,\n"
         "    тип, уровень, данный ответ, верно или нет). XLSX — один файл с двумя листами; CSV — два\n"
         "    файла ВЫХОД-attempts.csv и ВЫХОД-answers.csv (UTF-8 с меткой порядка байтов, RFC 4180).\n"
         "    --locale ru: в CSV поля разделяются знаком «;», дробная часть — запятой, даты ДД.ММ.ГГГГ.\n"
         "    ДАТА — ГГГГ-ММ-ДД или ДД.ММ.ГГГГ; границы входят в промежуток."},
        {u"report",
         {QStringLiteral("--discipline"), QStringLiteral("--section"), QStringLiteral("--format"),
          QStringLiteral("--locale")},
         {},
         {QStringLiteral("--discipline"), QStringLiteral("--format")},
         0,
         1,
         "report [--config ФАЙЛ] --discipline N [--section N] --format xlsx|csv|txt [--locale ru] [ВЫХОД]\n"
         "    Статистика тестов по сохранённым ответам (классическая теория тестов): для каждого\n"
         "    задания — решаемость, стандартное отклонение, индекс дискриминации (корреляция с\n"
         "    остальной частью теста), дискриминативная эффективность, точечно-бисериальная\n"
         "    корреляция, число попыток и отметка задания с эффективностью ниже 15 % или\n"
         "    отрицательным индексом; рядом — показатели заданий из базы (Kre, Ktr, Kin, Kds, KolV),\n"
         "    которые не меняются. Для теста каждого раздела — среднее, медиана, стандартное\n"
         "    отклонение, асимметрия, эксцесс, α Кронбаха, доля ошибки, стандартная ошибка и α без\n"
         "    каждого задания. Без ВЫХОДА текст и CSV печатаются; XLSX требует ВЫХОД. В XLSX рядом\n"
         "    листы калибровки по модели Раша (как у calibrate)."},
        {u"calibrate",
         {QStringLiteral("--discipline"), QStringLiteral("--section"), QStringLiteral("--format"),
          QStringLiteral("--locale")},
         {},
         {QStringLiteral("--discipline"), QStringLiteral("--format")},
         1,
         1,
         "calibrate [--config ФАЙЛ] --discipline N [--section N] --format csv|xlsx|txt [--locale ru] ВЫХОД\n"
         "    Калибровка банка заданий по модели Раша (1PL, верно/неверно) по сохранённым ответам:\n"
         "    трудности заданий в логитах оцениваются условным методом максимального правдоподобия\n"
         "    (CML) отдельно для каждого раздела, с учётом того, что каждая попытка получила свою\n"
         "    выборку заданий; сумма трудностей раздела равна 0. Для каждого задания — трудность, её\n"
         "    стандартная ошибка (SE), infit и outfit (MNSQ и ZSTD) и отметка несогласия с моделью\n"
         "    (MNSQ вне 0,7–1,3 при |ZSTD| ≥ 2); задания, решённые всеми или никем, показываются без\n"
         "    оценки. Для каждой попытки — способность WLE (Уорм) и её SE. Для раздела — модель,\n"
         "    выборка, итерации, сходимость, надёжность и информационная функция теста. XLSX — один\n"
         "    файл с листами; CSV — файлы ВЫХОД-summary.csv, ВЫХОД-tasks.csv, ВЫХОД-attempts.csv и\n"
         "    ВЫХОД-information.csv; txt — один текстовый файл."},
    };
    return list;
}

using Parsed = Call;

// Stores the message and returns false, so a reader can refuse a call in a single return
// statement. The pointer must not be null.
bool wrongCall(QString* wrong, const QString& message)
{
    *wrong = message;
    return false;
}

// Reads an option as a whole number within low and high, both included; the defaults allow 0 to
// 1073741824. An absent option is a success that leaves *out as it was, so a true result does not
// prove there is a value to dereference.
bool integer(const Parsed& p, const QString& option, std::optional<int>* out, QString* error, int low = 0,
             int high = 1 << 30)
{
    if (!p.values.contains(option))
        return true;
    bool ok = false;
    const int v = p.values.value(option).toInt(&ok);
    // The ok flag has to be tested as well as the range, because toInt returns 0 for text it
    // cannot read and 0 lies within the default range. With the limits 1 and 5, "5" passes while
    // "6" and "abc" are refused. The typed text is the last argument of the message, so a percent
    // sign in it is not taken for a later placeholder.
    if (!ok || v < low || v > high) {
        *error = QStringLiteral("Значение %1 должно быть целым числом от %2 до %3: %4")
                     .arg(option)
                     .arg(low)
                     .arg(high)
                     .arg(p.values.value(option));
        return false;
    }
    *out = v;
    return true;
}

// Reads an optional date; like integer, it succeeds without touching *out when the option is
// absent, which leaves that end of the period open.
bool date(const Parsed& p, const QString& option, std::optional<QDate>* out, QString* error)
{
    if (!p.values.contains(option))
        return true;
    const QString text = p.values.value(option).trimmed();
    // ISO order is tried first and the dotted form only if that fails, so 2024-03-05 and
    // 05.03.2024 both give 5 March 2024. A day that does not exist, such as 31.02.2024, is invalid
    // in both and ends in the error.
    QDate d = QDate::fromString(text, Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid()) {
        *error = QStringLiteral("Дата %1 не читается: %2 (нужно ГГГГ-ММ-ДД или ДД.ММ.ГГГГ)").arg(option, text);
        return false;
    }
    *out = d;
    return true;
}

// Prints a heading with the number of lines and then the lines, indented. An empty list prints
// nothing, so callers need no check of their own.
void printList(const QString& title, const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    printOut(QStringLiteral("%1 (%2):\n").arg(title).arg(lines.size()));
    for (const QString& l : lines)
        printOut(QStringLiteral("  %1\n").arg(l));
}

// The call read into what the work needs; false with the message of a wrong call.
bool readQuestionImport(const Parsed& p, QuestionImport* out, QString* wrong)
{
    // Filled locally and copied to *out only at the end, so a refused call leaves the caller's
    // object unchanged.
    QuestionImport what;
    QString error;
    std::optional<int> discipline, section, level;
    // The checks stop at the first failure, so the message describes the first wrong option. Only
    // the level has a narrow range, 1 to 5.
    if (!integer(p, QStringLiteral("--discipline"), &discipline, &error) ||
        !integer(p, QStringLiteral("--section"), &section, &error) ||
        !integer(p, QStringLiteral("--level"), &level, &error, 1, 5))
        return wrongCall(wrong, error);
    // Needs at least one operand, which the form's minimum of 1 demands.
    what.file = p.operands.first();
    what.encoding = p.values.value(QStringLiteral("--encoding"));
    // Both dereferences rely on the form's required list: integer also returns true for a missing
    // option, and the optional would then be empty.
    what.discipline = *discipline;
    what.section = *section;
    what.options.exercises = p.flags.contains(QStringLiteral("--exercises"));
    // Passed on as an optional, so that "no level given" stays distinct from an explicit level 1.
    what.options.level = level;
    // Read here only to refuse an unknown name before any work starts; the request carries no
    // report format, as it affects printing alone.
    ReportFormat format; // read again by the run
    if (!reportFormatOf(p.values.value(QStringLiteral("--format")), &format))
        return wrongCall(wrong, QStringLiteral("Формат отчёта должен быть text, tsv или json: %1")
                                    .arg(p.values.value(QStringLiteral("--format"))));
    *out = what;
    return true;
}

// Reads the call again to fill the request, imports, then prints the report in one of three
// shapes. Returns what usage gives for a wrong call, what fail gives for a failed import, and
// Success otherwise, even when some questions were skipped.
int runQuestionImport(const Command& form, const Parsed& p, const ConnectionPtr& connection)
{
    QuestionImport what;
    QString error;
    if (!readQuestionImport(p, &what, &error))
        return form.usage(error);
    ReportFormat format = ReportFormat::Text;
    // The result can be ignored because readQuestionImport has just accepted the same text.
    reportFormatOf(p.values.value(QStringLiteral("--format")), &format);
    QuestionImportReport report;
    // Declared outside the block so that it outlives the progress bar. The block destroys the bar
    // before any message or report is printed.
    bool ok;
    {
        ProgressBar bar(QStringLiteral("Вопросы"));
        ok = importQuestions(connection, what, bar.progress(), &report, &error);
    }
    // The added sentence promises an unchanged database, so importQuestions must leave nothing
    // behind when it returns false.
    if (!ok)
        return fail(error + QStringLiteral("\nНичего не импортировано; база данных не изменена."));
    // Prints a single object and returns at once, so no readable text gets mixed into the output.
    // The lists are present even when they are empty, so a consumer can rely on the keys.
    if (format == ReportFormat::Json) {
        QJsonArray numbers;
        for (qint64 n : std::as_const(report.numbers))
            numbers.append(n);
        printOut(jsonText(QJsonObject{
            {QStringLiteral("file"), what.file},
            {QStringLiteral("table"), what.options.exercises ? QStringLiteral("Upr") : QStringLiteral("Tasks")},
            {QStringLiteral("discipline"), what.discipline},
            {QStringLiteral("section"), what.section},
            {QStringLiteral("read"), report.read},
            {QStringLiteral("imported"), report.imported},
            {QStringLiteral("numbers"), numbers},
            {QStringLiteral("skipped"), QJsonArray::fromStringList(report.skipped)},
            {QStringLiteral("notes"), QJsonArray::fromStringList(report.notes)},
            {QStringLiteral("folder"), report.folder},
            {QStringLiteral("pictures"), QJsonArray::fromStringList(report.pictures)}}));
        return Success;
    }
    if (format == ReportFormat::Tsv) {
        // Every row has the three columns of this header, which is printed even when nothing was
        // imported. A new task leaves the middle column empty: task 501 becomes "task", "", "501".
        QString out = tsvLine({QStringLiteral("kind"), QStringLiteral("where"), QStringLiteral("what")});
        for (qint64 n : std::as_const(report.numbers))
            out += tsvLine({QStringLiteral("task"), QString(), QString::number(n)});
        // whereAndWhat has to yield exactly two fields here, or the row no longer lines up with
        // the header.
        for (const QString& s : std::as_const(report.skipped))
            out += tsvLine(QStringList{QStringLiteral("skipped")} + whereAndWhat(s));
        for (const QString& s : std::as_const(report.notes))
            out += tsvLine(QStringList{QStringLiteral("note")} + whereAndWhat(s));
        // For a picture the middle column holds the folder it was written to, which repeats on
        // each picture row.
        for (const QString& s : std::as_const(report.pictures))
            out += tsvLine({QStringLiteral("picture"), report.folder, s});
        printOut(out);
        return Success;
    }
    const QString table =
        what.options.exercises ? QStringLiteral("упражнений (Upr)") : QStringLiteral("тестовых заданий (Tasks)");
    // The sentence is printed in pieces: this beginning without a line end, then the count, then
    // the full stop with the line break.
    printOut(QStringLiteral("Из файла %1 прочитано вопросов: %2; добавлено %3 в раздел %4 дисциплины %5")
                 .arg(what.file)
                 .arg(report.read)
                 .arg(table)
                 .arg(what.section)
                 .arg(what.discipline));
    // The guard is needed because first() and last() must not be called on an empty list. Numbers
    // 501, 502 and 503 with three imported print as ": 3 (номера 501–503)"; only the ends are
    // shown, while the JSON and TSV reports list each number.
    if (!report.numbers.isEmpty())
        printOut(QStringLiteral(": %1 (номера %2–%3)")
                     .arg(report.imported)
                     .arg(report.numbers.first())
                     .arg(report.numbers.last()));
    else
        printOut(QStringLiteral(": 0"));
    printOut(QStringLiteral(".\n"));
    if (!report.pictures.isEmpty())
        printOut(QStringLiteral("Рисунки записаны в %1: %2\n")
                     .arg(report.folder, report.pictures.join(QStringLiteral(", "))));
    printList(QStringLiteral("Пропущено"), report.skipped);
    printList(QStringLiteral("Изменено при переносе"), report.notes);
    return Success;
}

// The call read into what the work needs; false with the message of a wrong call.
bool readQuestionExport(const Parsed& p, QuestionExport* out, QString* wrong)
{
    QuestionExport what;
    QString error;
    std::optional<int> discipline;
    // The section goes straight into the request's optional and stays empty when the option is
    // absent; only the discipline is required by the form.
    if (!integer(p, QStringLiteral("--discipline"), &discipline, &error) ||
        !integer(p, QStringLiteral("--section"), &what.section, &error))
        return wrongCall(wrong, error);
    // Lowered before comparing, so "XML" works too; the error message then shows the lowered text.
    const QString format = p.values.value(QStringLiteral("--format")).toLower();
    if (format != u"xml" && format != u"gift")
        return wrongCall(wrong, QStringLiteral("Формат должен быть xml или gift: %1").arg(format));
    what.discipline = *discipline;
    what.exercises = p.flags.contains(QStringLiteral("--exercises"));
    // Anything other than xml becomes GIFT here, which is right only because the check above has
    // let through just those two names. A third format needs a change in both places.
    what.format = format == u"xml" ? questions::Format::MoodleXml : questions::Format::Gift;
    what.out = p.operands.first();
    *out = what;
    return true;
}

// Follows the same steps as the import: read, work under a progress bar, report. Skipped questions
// and remarks are listed but do not change the Success result.
int runQuestionExport(const Command& form, const Parsed& p, const ConnectionPtr& connection)
{
    QuestionExport what;
    QString error;
    if (!readQuestionExport(p, &what, &error))
        return form.usage(error);
    QuestionExportReport report;
    bool ok;
    {
        ProgressBar bar(QStringLiteral("Задания"));
        ok = exportQuestions(connection, what, bar.progress(), &report, &error);
    }
    if (!ok)
        return fail(error);
    printOut(QStringLiteral("В файл %1 записано вопросов: %2.\n").arg(what.out).arg(report.exported));
    // The same list of names means different things by format: Moodle XML holds the pictures
    // inside the file, while for GIFT they are separate files beside it, so the heading is chosen
    // to match.
    if (!report.pictures.isEmpty())
        printOut(QStringLiteral("%1: %2\n")
                     .arg(what.format == questions::Format::MoodleXml
                              ? QStringLiteral("Рисунки в файле")
                              : QStringLiteral("Рисунки записаны рядом с файлом"),
                          report.pictures.join(QStringLiteral(", "))));
    printList(QStringLiteral("Пропущено"), report.skipped);
    printList(QStringLiteral("Замечания"), report.notes);
    return Success;
}

// Maps a format name to its value regardless of letter case. Plain text is accepted only when
// allowText is set, so "txt" works for report and calibrate but not for export-results. On false
// *f is unchanged and no message is set; the caller words it, since the permitted names differ.
bool sheetFormat(const QString& text, bool allowText, SheetFormat* f)
{
    const QString t = text.toLower();
    if (t == u"csv")
        *f = SheetFormat::Csv;
    else if (t == u"xlsx")
        *f = SheetFormat::Xlsx;
    else if (t == u"txt" && allowText)
        *f = SheetFormat::Text;
    else
        return false;
    return true;
}

// Sets *russian to true for "ru" and to false for "c" or "en". Without the option the caller's
// value stays, so the request's own default decides.
bool locale(const Parsed& p, bool* russian, QString* error)
{
    if (!p.values.contains(QStringLiteral("--locale")))
        return true;
    const QString l = p.values.value(QStringLiteral("--locale")).toLower();
    if (l != u"ru" && l != u"c" && l != u"en") {
        *error = QStringLiteral("Неизвестная локаль: %1 (есть ru)").arg(l);
        return false;
    }
    *russian = l == u"ru";
    return true;
}

// The call read into what the work needs; false with the message of a wrong call.
bool readResults(const Parsed& p, ResultsExport* out, QString* wrong)
{
    ResultsExport what;
    QString error;
    std::optional<int> discipline;
    // The dates are read directly into the request's optionals; a missing one stays empty. The
    // locale is checked last, after the number and both dates have passed.
    if (!integer(p, QStringLiteral("--discipline"), &discipline, &error) ||
        !date(p, QStringLiteral("--from"), &what.from, &error) || !date(p, QStringLiteral("--to"), &what.to, &error) ||
        !locale(p, &what.russian, &error))
        return wrongCall(wrong, error);
    // The false argument refuses plain text for this command.
    if (!sheetFormat(p.values.value(QStringLiteral("--format")), false, &what.format))
        return wrongCall(
            wrong,
            QStringLiteral("Формат должен быть csv или xlsx: %1").arg(p.values.value(QStringLiteral("--format"))));
    // Compared only when both ends are given. Equal dates pass, because the ends belong to the
    // period and the two then select a single day; from 2024-03-06 to 2024-03-05 is refused.
    if (what.from && what.to && *what.from > *what.to)
        return wrongCall(wrong, QStringLiteral("Дата --from позже даты --to"));
    what.discipline = *discipline;
    what.out = p.operands.first();
    *out = what;
    return true;
}

// Exports the attempts and answers and names the written files. The file names come from the
// report rather than from the operand, since a CSV export writes two files with names derived from
// it.
int runResults(const Command& form, const Parsed& p, const ConnectionPtr& connection)
{
    ResultsExport what;
    QString error;
    if (!readResults(p, &what, &error))
        return form.usage(error);
    ResultsReport report;
    bool ok;
    {
        ProgressBar bar(QStringLiteral("Попытки"));
        ok = exportResults(connection, what, bar.progress(), &report, &error);
    }
    if (!ok)
        return fail(error);
    printOut(QStringLiteral("Выгружено попыток: %1, ответов: %2; файлы: %3\n")
                 .arg(report.attempts)
                 .arg(report.answers)
                 .arg(report.files.join(QStringLiteral(", "))));
    printList(QStringLiteral("Пропущено"), report.skipped);
    return Success;
}

// The call read into what the work needs; false with the message of a wrong call.
// What a report over a discipline's sections reads alike: --discipline, --section, --locale,
// --format (`formats` names them in the message) and the output file; false with the message.
template <typename What> bool readSectionReport(const Parsed& p, const QString& formats, What* what, QString* wrong)
{
    QString error;
    std::optional<int> discipline;
    // The type only needs fields named section, russian, format, discipline and out, which is how
    // one reader serves two request types. Values are written directly into *what, so after a
    // failure it may be partly filled; both callers pass a local object and drop it.
    if (!integer(p, QStringLiteral("--discipline"), &discipline, &error) ||
        !integer(p, QStringLiteral("--section"), &what->section, &error) || !locale(p, &what->russian, &error))
        return wrongCall(wrong, error);
    // Plain text is permitted here, and `formats` must name the same choices that sheetFormat
    // accepts with true.
    if (!sheetFormat(p.values.value(QStringLiteral("--format")), true, &what->format))
        return wrongCall(wrong, QStringLiteral("Формат должен быть %1: %2")
                                    .arg(formats, p.values.value(QStringLiteral("--format"))));
    what->discipline = *discipline;
    // value(0) gives an empty string when there is no operand, where first() would be invalid. The
    // report command permits that case and uses the empty name to mean printing.
    what->out = p.operands.value(0);
    return true;
}

// Adds to the shared reading the one rule that differs by format: a workbook needs a file name,
// while CSV and text may be printed instead.
bool readReport(const Parsed& p, StatisticsReport* out, QString* wrong)
{
    StatisticsReport what;
    if (!readSectionReport(p, QStringLiteral("xlsx, csv или txt"), &what, wrong))
        return false;
    if (what.format == SheetFormat::Xlsx && what.out.isEmpty())
        return wrongCall(wrong, QStringLiteral("Для формата xlsx нужно имя файла ВЫХОД"));
    *out = what;
    return true;
}

// Writes the statistics to files or, without an output name, prints them. The choice rests on
// what.out being empty.
int runReport(const Command& form, const Parsed& p, const ConnectionPtr& connection)
{
    StatisticsReport what;
    QString error;
    if (!readReport(p, &what, &error))
        return form.usage(error);
    StatisticsSummary summary;
    bool ok;
    {
        ProgressBar bar(QStringLiteral("Разделы"));
        ok = writeStatisticsReport(connection, what, bar.progress(), &summary, &error);
    }
    if (!ok)
        return fail(error);
    // The report text is printed as it is, with no sentence added, so redirected output holds only
    // the report.
    if (what.out.isEmpty()) {
        printOut(summary.text);
    } else {
        printOut(QStringLiteral("Статистика тестов записана: %1 (разделов %2, заданий %3, попыток %4)\n")
                     .arg(summary.files.join(QStringLiteral(", ")))
                     .arg(summary.sections)
                     .arg(summary.tasks)
                     .arg(summary.attempts));
    }
    // Goes through printErr instead of printList, which would put these lines into the same output
    // as a printed CSV or text report.
    if (!summary.skipped.isEmpty()) {
        printErr(QStringLiteral("Пропущено (%1):\n").arg(summary.skipped.size()));
        for (const QString& l : std::as_const(summary.skipped))
            printErr(QStringLiteral("  %1\n").arg(l));
    }
    return Success;
}

// The call read into what the work needs; false with the message of a wrong call.
bool readCalibrate(const Parsed& p, CalibrationReport* out, QString* wrong)
{
    CalibrationReport what;
    if (!readSectionReport(p, QStringLiteral("csv, xlsx или txt"), &what, wrong))
        return false;
    *out = what;
    return true;
}

// The output name is required here, so the result is a list of files and there is no branch that
// prints the calibration itself.
int runCalibrate(const Command& form, const Parsed& p, const ConnectionPtr& connection)
{
    CalibrationReport what;
    QString error;
    if (!readCalibrate(p, &what, &error))
        return form.usage(error);
    CalibrationSummary summary;
    bool ok;
    {
        ProgressBar bar(QStringLiteral("Разделы"));
        ok = writeCalibration(connection, what, bar.progress(), &summary, &error);
    }
    if (!ok)
        return fail(error);
    printOut(QStringLiteral("Калибровка по модели Раша записана: %1 (разделов %2, оценено заданий %3, попыток %4)\n")
                 .arg(summary.files.join(QStringLiteral(", ")))
                 .arg(summary.sections)
                 .arg(summary.tasks)
                 .arg(summary.attempts));
    // What was skipped is shown under the heading for remarks; an empty list adds nothing to the
    // output.
    printList(QStringLiteral("Замечания"), summary.skipped);
    return Success;
}

// The exchange commands' options and help come from their forms above.
class FormCommand : public StoreCommand {
public:
    // Copies the form whose name equals commandName into the base fields. Without a match none of
    // them is set, not even the name, so a new command needs a table entry spelled exactly alike.
    FormCommand(const QString& commandName, const QString& line)
    {
        // The search does not stop at the first match, so form names must be unique: a second
        // entry with the same name would append its options to those already added.
        for (const CommandForm& f : commandForms()) {
            if (commandName != QStringView(f.name))
                continue;
            name = commandName;
            summary = line;
            help = QString::fromUtf8(f.help);
            // mid(2) drops the leading dashes, turning "--level" into "level". The placeholder
            // text marks an option that takes a value; the flags below get an empty string
            // instead.
            for (const QString& o : f.valued)
                options.push_back({{o.mid(2)}, QStringLiteral("ЗНАЧЕНИЕ")});
            for (const QString& o : f.flags)
                options.push_back({{o.mid(2)}, QString()});
            // Copied with the dashes kept, unlike the option names above, so the two lists do not
            // compare equal as they stand.
            required = f.required;
            minOperands = f.minOperands;
            maxOperands = f.maxOperands;
        }
    }

protected:
    // The message of `read` for a wrong call, empty when it reads.
    template <typename What> static QString wrongOf(bool (*read)(const Parsed&, What*, QString*), const Call& call)
    {
        // Exists only for the check and is dropped afterwards; the run function reads the call
        // into its own object.
        What what;
        QString wrong;
        // An empty string means the call is good, so a reader that returns false has to set a
        // non-empty message, or the refusal would be taken for success.
        return read(call, &what, &wrong) ? QString() : wrong;
    }
};

// An exchange command whose options `read` checks and `run` carries out on the store.
template <typename What> class ReadingCommand : public FormCommand {
public:
    using Read = bool (*)(const Parsed&, What*, QString*);
    using Run = int (*)(const Command&, const Parsed&, const ConnectionPtr&);
    // The two function pointers are kept as given and called without a null check, so both must be
    // real functions.
    ReadingCommand(const QString& commandName, const QString& line, Read read, Run carryOut)
        : FormCommand(commandName, line), m_read(read), m_run(carryOut)
    {
    }
    // Checks the values without touching the store. Inside this class the name hides the free
    // helper wrongCall.
    QString wrongCall(const Call& call) const override { return wrongOf(m_read, call); }
    // Passes the command itself so that the run function can call usage on it; of the open store
    // only the connection is handed on.
    int runOn(const Call& call, const OpenStore& store) const override { return m_run(*this, call, store.connection); }

private:
    Read m_read;
    Run m_run;
};

// The one command here with a check of its own besides its reader: the input file has to exist.
class ImportQuestionsCommand final : public ReadingCommand<QuestionImport> {
public:
    ImportQuestionsCommand()
        : ReadingCommand(QStringLiteral("import-questions"),
                         QStringLiteral("добавляет вопросы Moodle XML или GIFT в банк заданий"), readQuestionImport,
                         runQuestionImport)
    {
    }
    // Works from the call alone, with no store. A directory is refused as well as a missing path,
    // because isFile is true only for a regular file or a link to one. Like the reader, it needs
    // the operand count to be checked first.
    int beforeOpening(const Call& call) const override
    {
        return QFileInfo(call.operands.first()).isFile()
                   ? Success
                   : fail(QStringLiteral("Файл не найден: %1").arg(call.operands.first()));
    }
};

} // namespace

// Returns a new command owned by the caller; the four functions below do the same.
CommandPtr importQuestionsCommand() { return std::make_unique<ImportQuestionsCommand>(); }
CommandPtr exportQuestionsCommand()
{
    // The request type ties the pair together: a read or run function for another type would not
    // compile. The name is not checked that way and must match the table.
    return std::make_unique<ReadingCommand<QuestionExport>>(
        QStringLiteral("export-questions"), QStringLiteral("записывает задания в файл Moodle XML или GIFT"),
        readQuestionExport, runQuestionExport);
}
CommandPtr exportResultsCommand()
{
    return std::make_unique<ReadingCommand<ResultsExport>>(QStringLiteral("export-results"),
                                                           QStringLiteral("выгружает попытки и ответы в CSV или XLSX"),
                                                           readResults, runResults);
}
CommandPtr reportCommand()
{
    return std::make_unique<ReadingCommand<StatisticsReport>>(
        QStringLiteral("report"), QStringLiteral("статистика тестов по сохранённым ответам"), readReport, runReport);
}
CommandPtr calibrateCommand()
{
    // The summary line is given here, while the longer help comes from the form with the same
    // name.
    return std::make_unique<ReadingCommand<CalibrationReport>>(
        QStringLiteral("calibrate"), QStringLiteral("калибровка банка заданий по модели Раша"), readCalibrate,
        runCalibrate);
}

} // namespace tavix::admin

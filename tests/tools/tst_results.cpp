// Results and statistics out: export-results run as the administrator runs it, its workbook read
// back from the sheet XML (types, values, frozen header, widths) and its CSV read by Python's csv
// module; the statistics report of a store whose answers are the reference table of the
// statistics tests, beside the store's own counters, which it leaves as they are.

#include "exchange.h"
#include "fixture.h"
#include "sheet.h"

#include "store/recordset.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace tavix;
using namespace tavix::admin;
using tavix::test::StoreFixture;

namespace {

// exitCode stays -1 when the program did not start, ran out of time or crashed, so a test that
// expects 0 or 2 fails in those cases too. After a failed start or a time-out both texts are
// empty.
struct Run {
    int exitCode = -1;
    QString out, err;
};

// Waits for the program to end and gives back its exit code with both output streams decoded as
// UTF-8. Relative paths among the arguments resolve against dir, which is the child's working
// directory.
Run runProgram(const QString& program, const QStringList& args, const QString& dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the child's per-user configuration at a folder that nothing here creates, so settings
    // of the person running the tests don't change the result.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/.no-user-config"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    // Up to two minutes are allowed. On the early return the QProcess destructor kills a child
    // that is still running, so a hung program doesn't outlive the test.
    if (!p.waitForStarted() || !p.waitForFinished(120000))
        return r;
    // QProcess::exitCode() means something only after a normal exit, hence the -1 for a crash.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// TAVIX_ADMIN has to be a macro that expands to a string literal, because QStringLiteral accepts
// nothing else; the build supplies it.
Run runAdmin(const QStringList& args, const QString& dir) { return runProgram(QStringLiteral(TAVIX_ADMIN), args, dir); }

// With -p, unzip writes the bare bytes of one member to standard output, so nothing is unpacked on
// disk. A time-out gives an empty array, which the XML readers below turn into an empty sheet or
// list, and the caller's comparisons then fail.
QByteArray unzipped(const QString& archive, const QString& member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, member});
    if (!p.waitForFinished(30000))
        return {};
    return p.readAllStandardOutput();
}

// One cell as the XML states it, not resolved: for type "s" the value is an index into the list
// from sharedStrings(), and style is an index into the list from styleFormats(). A default XCell,
// which QMap::value() returns for an absent reference, looks like an empty number.
struct XCell {
    QString type; // the t attribute: "s" shared string, "" number
    int style = 0;
    QString value;
};

// The cells of a worksheet by reference ("B2"), and its pane and column elements.
struct XSheet {
    QMap<QString, XCell> cells;
    QString paneState;
    // How many rows lie above the split, kept as the attribute's text; "1" means that just the
    // title row is frozen.
    QString ySplit;
    // Counts col elements that carry a width, not columns: the format lets one element cover a
    // range, so 17 widths for 17 columns also requires a separate element for each column.
    int widths = 0;
};

// Reads the worksheet in one forward pass. A v element names no cell itself, so ref remembers the
// last c element seen and the value goes to that cell.
XSheet readSheet(const QByteArray& xml)
{
    XSheet s;
    QXmlStreamReader r(xml);
    QString ref;
    // atEnd() also becomes true on an XML error, so malformed or empty input ends the loop and
    // gives what was read up to that point.
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto a = r.attributes();
        if (r.name() == u"c") {
            ref = a.value(QStringLiteral("r")).toString();
            // The value starts empty and is filled by the v element that follows, so a cell
            // without v stays in the map with an empty value. A missing s attribute becomes style
            // 0.
            s.cells[ref] =
                XCell{a.value(QStringLiteral("t")).toString(), a.value(QStringLiteral("s")).toInt(), QString()};
        } else if (r.name() == u"v") {
            s.cells[ref].value = r.readElementText();
        } else if (r.name() == u"pane") {
            s.paneState = a.value(QStringLiteral("state")).toString();
            s.ySplit = a.value(QStringLiteral("ySplit")).toString();
        } else if (r.name() == u"col" && a.hasAttribute(QStringLiteral("width"))) {
            ++s.widths;
        }
    }
    return s;
}

// Collects the text of the t elements in document order. A position in this list equals the shared
// string index as long as each entry has a single t; an entry split into several formatted runs
// would shift the ones after it.
QStringList sharedStrings(const QByteArray& xml)
{
    QStringList out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"t")
            out << r.readElementText();
    }
    return out;
}

// The number format of each cell style (the index a cell's s attribute gives).
QStringList styleFormats(const QByteArray& xml)
{
    // Built-in formats have no numFmt element in the file, so the two listed here are entered by
    // hand; another id that the file doesn't define comes out as "?".
    QMap<int, QString> formats{{0, QStringLiteral("General")}, {14, QStringLiteral("builtin date")}};
    QStringList styles;
    QXmlStreamReader r(xml);
    // xf elements also occur under cellStyleXfs, which a cell's s attribute doesn't index.
    // Counting those would shift the positions, so the flag admits the ones inside cellXfs alone.
    bool inCellXfs = false;
    while (!r.atEnd()) {
        r.readNext();
        // The format definitions come before cellXfs in a styles part, so the map is complete by
        // the time the xf elements look their ids up.
        if (r.isStartElement() && r.name() == u"numFmt")
            formats[r.attributes().value(QStringLiteral("numFmtId")).toInt()] =
                r.attributes().value(QStringLiteral("formatCode")).toString();
        if (r.isStartElement() && r.name() == u"cellXfs")
            inCellXfs = true;
        if (r.isEndElement() && r.name() == u"cellXfs")
            inCellXfs = false;
        if (inCellXfs && r.isStartElement() && r.name() == u"xf")
            styles << formats.value(r.attributes().value(QStringLiteral("numFmtId")).toInt(), QStringLiteral("?"));
    }
    return styles;
}

// The rows of a CSV file as Python's csv module reads them.
QList<QStringList> pythonCsv(const QString& path, const QString& delimiter)
{
    // utf-8-sig drops the byte order mark, which would otherwise stick to the first title, and
    // newline='' leaves line ends to the csv module, so a carriage return inside a quoted field
    // survives. strict=True makes bad quoting an error. json.dumps escapes non-ASCII characters by
    // default, so the locale of the child's output doesn't matter.
    const QString script =
        QStringLiteral("import csv, json, sys\n"
                       "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                       "    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2], strict=True))))\n");
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path, delimiter});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        qWarning("python3: %s", p.readAllStandardError().constData());
        // The empty list stands for a failure, which is why callers check the number of rows
        // before they index into them.
        return {};
    }
    QList<QStringList> rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue& f : row.toArray())
            fields << f.toString();
        rows << fields;
    }
    return rows;
}

// A file that can't be opened reads as empty, so the failure shows up in the caller's first check
// of the content.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A demo made by the tool in a temporary folder.
class Demo {
public:
    // The folder name "demo" is relative and lands in the temporary folder because that is the
    // working directory. A constructor can't fail a Qt test, so the result is kept, and tests
    // check ok() first and print why().
    Demo() { m_init = runAdmin({QStringLiteral("init-demo"), QStringLiteral("demo")}, m_tmp.path()); }
    bool ok() const { return m_init.exitCode == 0; }
    QString why() const { return m_init.err; }
    QString ini() const { return m_tmp.filePath(QStringLiteral("demo/tavix.ini")); }
    QString path(const QString& name) const { return m_tmp.filePath(name); }
    // The configuration path is placed between the command and the other arguments, so tests give
    // just the options they are about. Tests take output names from path(), which keeps the files
    // inside the temporary folder.
    Run run(const QString& command, const QStringList& rest) const
    {
        return runAdmin(QStringList{command, QStringLiteral("--config"), ini()} + rest, m_tmp.path());
    }

private:
    // Removes the folder with everything in it when the Demo goes out of scope, so a Demo must
    // live until the exported files have been read.
    QTemporaryDir m_tmp;
    Run m_init;
};

// Eight attempts at section 1, five tasks each: the reference table of the statistics tests.
const int kTable[8][5] = {
    {1, 1, 1, 0, 1}, {1, 0, 1, 0, 0}, {1, 1, 1, 1, 1}, {0, 0, 1, 0, 0},
    {1, 1, 0, 1, 1}, {0, 0, 0, 0, 1}, {1, 1, 1, 1, 0}, {1, 0, 1, 0, 0},
};

// Builds the SQL for discipline 3 with one section, five tasks numbered 301 to 305, and the
// attempts and answers of kTable. Tests may append statements of their own, as
// reportKeepsTheQuestionWhole() does.
QString referenceStore()
{
    QString sql = QStringLiteral("INSERT INTO Disc (NumDis, NamDis, WrkDir) VALUES (3, 'Статистика', 'w/');\n"
                                 "INSERT INTO Razd (NumDis, NumRazd, NamRazd) VALUES (3, 1, 'Выборки');\n");
    // %1 occurs twice, so the number is also in the question text, such as 'Задание 303'. The four
    // fractions and KolV are the same fixed figures for each task; the statistics test expects to
    // find them unchanged after a report.
    for (int t = 1; t <= 5; ++t)
        sql +=
            QStringLiteral("INSERT INTO Tasks (NumTZ, NumDis, NumRazd, Met, TypZ, Lev, Ques, KolV, Kre, Ktr, Kin, Kds) "
                           "VALUES (%1, 3, 1, 1, 1, 2, 'Задание %1', 7, 0.5, 0.25, 0.125, 0.75);\n")
                .arg(300 + t);
    // Attempt a belongs to student 5000 + a and is dated 2025-10-01 to 2025-10-08. The date
    // pattern holds a literal 0 before the day, so it gives valid dates for at most nine attempts.
    for (int a = 0; a < 8; ++a) {
        sql += QStringLiteral(
                   "INSERT INTO StaTst (NumFacult, NumNaprav, NumZach, NumDis, NumRazd, NumPpRazd, Mark, Datt, Met) "
                   "VALUES (1, 1, %1, 3, 1, 1, '+', '2025-10-0%2', 0);\n")
                   .arg(5000 + a)
                   .arg(a + 1);
        // Column t of the table becomes the answer at place t + 1 to task 301 + t. For example, a
        // = 3 and t = 2 store student 5003's answer to task 303 with Prav = 1. The key columns
        // must match those of the StaTst row above, otherwise the answers would have no attempt.
        for (int t = 0; t < 5; ++t)
            sql += QStringLiteral("INSERT INTO ResTst (NumFacult, NumNaprav, NumZach, NumDis, NumRazd, NumPpRazd, "
                                  "NumPor, NRezh, NumTZ, lvl, Prav, TypZ) "
                                  "VALUES (1, 1, %1, 3, 1, 1, %2, 2, %3, 2, %4, 1);\n")
                       .arg(5000 + a)
                       .arg(t + 1)
                       .arg(301 + t)
                       .arg(kTable[a][t]);
    }
    // An answer whose attempt was never stored.
    sql += QStringLiteral("INSERT INTO ResTst (NumZach, NumDis, NumRazd, NumPpRazd, NumPor, NumTZ, Prav, TypZ) VALUES "
                          "(9999, 3, 1, 1, 1, 301, 1, 1);\n");
    // Student 9999 has no StaTst row, so the report must leave this answer out of the figures and
    // mention it among the skipped ones.
    return sql;
}

// A plain split with no knowledge of quotes: good for comma-separated output whose fields hold
// neither commas nor quotes, as in the reference store. Text that needs quoting goes through
// pythonCsv() instead.
QList<QStringList> csvRows(const QByteArray& csv)
{
    QList<QStringList> rows;
    // mid(3) cuts off the three bytes of the UTF-8 byte order mark. SkipEmptyParts drops the empty
    // piece after the last line end, while empty fields within a line are kept, which the check of
    // an empty flag column relies on.
    for (const QString& line : QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        rows << line.split(u',');
    return rows;
}

} // namespace

// Qt Test calls the private slots in the order of declaration, and a slot whose name ends in _data
// supplies the rows for the slot of the same name without the suffix. The tests share no state:
// each builds its own temporary folder or store.
class TestResults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void workbookReadBack();
    void csvReadByPython_data();
    void csvReadByPython();
    void datesLimitTheAttempts();
    void commandLines_data();
    void commandLines();
    void statisticsOfTheReferenceTable();
    void csvCellsThatWouldRun_data();
    void csvCellsThatWouldRun();
    void csvOpenedByLibreOffice();
    void workbookNumbersAsTheStoreMeansThem();
    void reportKeepsTheQuestionWhole();
};

// QSKIP in initTestCase() skips the whole class, not just this slot, so a machine without these
// programs reports skips instead of failures.
void TestResults::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        QSKIP("unzip and python3 are needed to read the files back");
}

// Exports discipline 1 of the demo and follows single cells through the parts of the workbook:
// from the cell to its shared string or its style, then to the text or number format.
void TestResults::workbookReadBack()
{
    Demo demo;
    QVERIFY2(demo.ok(), qPrintable(demo.why()));
    const QString out = demo.path(QStringLiteral("results.xlsx"));
    const Run r = demo.run(QStringLiteral("export-results"), {QStringLiteral("--discipline"), QStringLiteral("1"),
                                                              QStringLiteral("--format"), QStringLiteral("xlsx"), out});
    QCOMPARE(r.exitCode, 0);
    // The whole output is compared, final line end included, so an extra warning line would fail
    // here as well. For xlsx the one file keeps the name it was given.
    QCOMPARE(r.out, QStringLiteral("Выгружено попыток: 41, ответов: 410; файлы: %1\n").arg(out));

    // Shared strings and styles belong to the workbook, so these two lists serve both sheets.
    const QStringList strings = sharedStrings(unzipped(out, QStringLiteral("xl/sharedStrings.xml")));
    const QStringList styles = styleFormats(unzipped(out, QStringLiteral("xl/styles.xml")));
    const QByteArray workbook = unzipped(out, QStringLiteral("xl/workbook.xml"));
    QVERIFY(workbook.contains("name=\"Попытки\"") && workbook.contains("name=\"Ответы\""));

    const XSheet attempts = readSheet(unzipped(out, QStringLiteral("xl/worksheets/sheet1.xml")));
    QCOMPARE(attempts.paneState, QStringLiteral("frozen"));
    QCOMPARE(attempts.ySplit, QStringLiteral("1"));
    QCOMPARE(attempts.widths, 17);
    // A cell that is not a shared string comes back as a marker text, so a number written where
    // text belongs fails the comparison and shows its value in the message.
    auto text = [&](const XSheet& s, const QString& ref) {
        const XCell c = s.cells.value(ref);
        return c.type == u"s" ? strings.value(c.value.toInt()) : QStringLiteral("<not text: %1>").arg(c.value);
    };
    // The opposite check: a shared string cell gives a marker with its type, where its bare index
    // could pass for a number. An absent cell gives an empty text, which differs from the expected
    // values.
    auto number = [&](const XSheet& s, const QString& ref) {
        const XCell c = s.cells.value(ref);
        return c.type.isEmpty() ? c.value : QStringLiteral("<not a number: %1>").arg(c.type);
    };
    // The first attempt by date: Иванов's entry test of 4 September 2025, credited, 100 %.
    QCOMPARE(text(attempts, QStringLiteral("A1")), QStringLiteral("№ попытки"));
    QCOMPARE(number(attempts, QStringLiteral("A2")), QStringLiteral("1"));
    QCOMPARE(number(attempts, QStringLiteral("B2")), QStringLiteral("201101"));
    QCOMPARE(text(attempts, QStringLiteral("C2")), QStringLiteral("Иванов И.И."));
    QCOMPARE(text(attempts, QStringLiteral("D2")), QStringLiteral("ПМ-201"));
    QCOMPARE(text(attempts, QStringLiteral("H2")), QStringLiteral("Входной тест"));
    // Spreadsheets store a date as a count of days, and for modern dates day 0 falls on 30
    // December 1899; 4 September 2025 is 45904. The cell must hold that number, and the next check
    // shows that its style displays it as a date.
    QCOMPARE(number(attempts, QStringLiteral("J2")), QString::number(QDate(1899, 12, 30).daysTo(QDate(2025, 9, 4))));
    QCOMPARE(styles.value(attempts.cells.value(QStringLiteral("J2")).style), QStringLiteral("dd.mm.yyyy"));
    QCOMPARE(number(attempts, QStringLiteral("K2")), QStringLiteral("2"));
    QCOMPARE(text(attempts, QStringLiteral("L2")), QStringLiteral("зачётное"));
    QCOMPARE(number(attempts, QStringLiteral("M2")), QStringLiteral("100"));
    QCOMPARE(styles.value(attempts.cells.value(QStringLiteral("M2")).style), QStringLiteral("0.0"));
    QCOMPARE(text(attempts, QStringLiteral("N2")), QStringLiteral("+"));
    // Compared as a double, so the check doesn't depend on how the digits are spelled in the XML.
    QCOMPARE(number(attempts, QStringLiteral("O2")).toDouble(), 10.36);
    // Row 1 holds the titles, so 41 attempts fill rows 2 to 42, and Q is the 17th column. The last
    // corner must exist and the row below must not.
    QVERIFY(attempts.cells.contains(QStringLiteral("Q42")) && !attempts.cells.contains(QStringLiteral("A43")));

    const XSheet answers = readSheet(unzipped(out, QStringLiteral("xl/worksheets/sheet2.xml")));
    QCOMPARE(answers.paneState, QStringLiteral("frozen"));
    // The same check of the extent: 410 answers end in row 411, and K is the 11th column.
    QVERIFY(answers.cells.contains(QStringLiteral("K411")) && !answers.cells.contains(QStringLiteral("A412")));
    QCOMPARE(number(answers, QStringLiteral("A2")), QStringLiteral("1"));
    QCOMPARE(number(answers, QStringLiteral("D2")), QStringLiteral("1"));
    QCOMPARE(number(answers, QStringLiteral("E2")), QStringLiteral("1010"));
    QCOMPARE(text(answers, QStringLiteral("G2")), QStringLiteral("выбор одного"));
    QCOMPARE(text(answers, QStringLiteral("I2")), QStringLiteral("1 (2e^(−2x))"));
    QCOMPARE(text(answers, QStringLiteral("J2")), QStringLiteral("верно"));
    QCOMPARE(number(answers, QStringLiteral("K2")), QStringLiteral("1"));
    // A numeric answer is a number cell in the answer column.
    bool numericAnswer = false;
    // One such row is enough. The test for a value that isn't empty matters because an absent cell
    // also has an empty type and would otherwise count as a number.
    for (int row = 2; row <= 411 && !numericAnswer; ++row)
        numericAnswer = text(answers, QStringLiteral("G%1").arg(row)) == u"число" &&
                        answers.cells.value(QStringLiteral("I%1").arg(row)).type.isEmpty() &&
                        !answers.cells.value(QStringLiteral("I%1").arg(row)).value.isEmpty();
    QVERIFY(numericAnswer);
}

void TestResults::csvReadByPython_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    // An empty locale makes the test leave out --locale altogether, so this row checks the
    // defaults.
    QTest::newRow("default: commas, ISO dates, decimal point") << ""
                                                               << ","
                                                               << "2025-09-04"
                                                               << "10.36";
    QTest::newRow("--locale ru: semicolons, DD.MM.YYYY, decimal comma") << "ru"
                                                                        << ";"
                                                                        << "04.09.2025"
                                                                        << "10,36";
}

void TestResults::csvReadByPython()
{
    QFETCH(QString, locale);
    QFETCH(QString, delimiter);
    QFETCH(QString, date);
    QFETCH(QString, time);
    Demo demo;
    QVERIFY2(demo.ok(), qPrintable(demo.why()));
    QStringList args{QStringLiteral("--discipline"), QStringLiteral("1"), QStringLiteral("--format"),
                     QStringLiteral("csv")};
    if (!locale.isEmpty())
        args << QStringLiteral("--locale") << locale;
    // The output name goes last, after the options. For CSV it serves as a base: out.csv becomes
    // out-attempts.csv and out-answers.csv, since a CSV file can't hold two sheets.
    const Run r = demo.run(QStringLiteral("export-results"), args << demo.path(QStringLiteral("out.csv")));
    QCOMPARE(r.exitCode, 0);
    const QString attemptsFile = demo.path(QStringLiteral("out-attempts.csv")),
                  answersFile = demo.path(QStringLiteral("out-answers.csv"));
    const QByteArray bytes = readFile(attemptsFile);
    // The raw bytes are checked before Python reads the file, because its decoding removes the
    // mark and its csv reader accepts other line ends too.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.contains("\r\n"));
    // Equal counts mean that no line feed stands without a carriage return before it, inside
    // quoted fields as well.
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));

    const QList<QStringList> attempts = pythonCsv(attemptsFile, delimiter);
    // 41 attempts and the title row. QCOMPARE leaves the function on a mismatch, so the indexing
    // below can't run on the empty list of a failed read.
    QCOMPARE(attempts.size(), 42);
    QCOMPARE(attempts[0].size(), 17);
    QCOMPARE(attempts[0][2], QStringLiteral("Студент"));
    QCOMPARE(attempts[1].mid(0, 4), (QStringList{QStringLiteral("1"), QStringLiteral("201101"),
                                                 QStringLiteral("Иванов И.И."), QStringLiteral("ПМ-201")}));
    // Field 9 is column J of the workbook and field 14 is column O; the values are the same as
    // there, 4 September 2025 and 10.36, in the notation of the locale.
    QCOMPARE(attempts[1][9], date);
    QCOMPARE(attempts[1][14], time);
    const QList<QStringList> answers = pythonCsv(answersFile, delimiter);
    QCOMPARE(answers.size(), 411);
    // Answers listing several options hold the separator and are quoted; they come back whole.
    bool several = false;
    for (const QStringList& row : answers) {
        // A separator left unquoted would add a field to its row. With semicolons, an answer such
        // as "1; 3" without quotes would make 12 fields out of 11.
        QCOMPARE(row.size(), 11);
        several = several || (row[6] == u"выбор нескольких" && row[8].count(QStringLiteral("; ")) >= 1);
    }
    QVERIFY(several);
}

// Gives the two limits in different notations, DD.MM.YYYY and ISO, so one run covers both ways of
// reading a date.
void TestResults::datesLimitTheAttempts()
{
    Demo demo;
    QVERIFY2(demo.ok(), qPrintable(demo.why()));
    const QString out = demo.path(QStringLiteral("sept.csv"));
    const Run r = demo.run(QStringLiteral("export-results"),
                           {QStringLiteral("--discipline"), QStringLiteral("1"), QStringLiteral("--from"),
                            QStringLiteral("10.09.2025"), QStringLiteral("--to"), QStringLiteral("2025-09-20"),
                            QStringLiteral("--format"), QStringLiteral("csv"), out});
    QCOMPARE(r.exitCode, 0);
    const QList<QStringList> attempts = pythonCsv(demo.path(QStringLiteral("sept-attempts.csv")), QStringLiteral(","));
    // Without at least one attempt below the titles the loop would have nothing to check and the
    // test would pass on an empty export.
    QVERIFY(attempts.size() > 1);
    for (int i = 1; i < attempts.size(); ++i) {
        // No --locale was given, so the dates are ISO. A text that doesn't parse gives an invalid
        // QDate, which sorts before valid dates and fails the lower limit.
        const QDate d = QDate::fromString(attempts[i][9], Qt::ISODate);
        QVERIFY2(d >= QDate(2025, 9, 10) && d <= QDate(2025, 9, 20), qPrintable(attempts[i][9]));
    }
    // Every answer belongs to an attempt of the sheet, ten to each; none is reported as lost.
    const QList<QStringList> answers = pythonCsv(demo.path(QStringLiteral("sept-answers.csv")), QStringLiteral(","));
    // The title row is subtracted on both sides. An answer kept from an attempt outside the limits
    // would break the ratio of ten.
    QCOMPARE(answers.size() - 1, (attempts.size() - 1) * 10);
    // Answers left out because of the dates must not be announced as skipped.
    QVERIFY2(!r.out.contains(QStringLiteral("Пропущено")), qPrintable(r.out));
}

void TestResults::commandLines_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // standard output for 0, the first line of standard error otherwise
    QTest::newRow("import-questions --help")
        << QStringList{QStringLiteral("import-questions"), QStringLiteral("--help")} << 0
        << "Использование: tavix-admin import-questions [--config ФАЙЛ] ФАЙЛ --discipline N --section N [--exercises] "
           "[--level N]";
    QTest::newRow("export-questions --help")
        << QStringList{QStringLiteral("export-questions"), QStringLiteral("--help")} << 0
        << "Использование: tavix-admin export-questions [--config ФАЙЛ] --discipline N [--section N] [--exercises] "
           "--format xml|gift ВЫХОД";
    // Uses the short form -h, so both spellings of the help option are covered.
    QTest::newRow("export-results --help") << QStringList{QStringLiteral("export-results"), QStringLiteral("-h")} << 0
                                           << "Использование: tavix-admin export-results [--config ФАЙЛ] --discipline "
                                              "N [--from ДАТА] [--to ДАТА] --format csv|xlsx [--locale ru] ВЫХОД";
    QTest::newRow("report --help") << QStringList{QStringLiteral("report"), QStringLiteral("--help")} << 0
                                   << "Использование: tavix-admin report [--config ФАЙЛ] --discipline N [--section N] "
                                      "--format xlsx|csv|txt [--locale ru] [ВЫХОД]";
    // The command line faults in the rows from here on must end with code 2. No q.xml is made in
    // the working folder, so the complaint about --section has to come before one about the
    // missing file.
    QTest::newRow("a required option missing")
        << QStringList{QStringLiteral("import-questions"), QStringLiteral("q.xml"), QStringLiteral("--discipline"),
                       QStringLiteral("1")}
        << 2 << "Не указан параметр --section";
    QTest::newRow("an unknown format")
        << QStringList{QStringLiteral("export-results"), QStringLiteral("--discipline"), QStringLiteral("1"),
                       QStringLiteral("--format"),       QStringLiteral("ods"),          QStringLiteral("x")}
        << 2 << "Формат должен быть csv или xlsx: ods";
    // The text has the right shape, but February has no 31st day, so a check of the pattern alone
    // would let it through.
    QTest::newRow("a date that does not read")
        << QStringList{QStringLiteral("export-results"),
                       QStringLiteral("--discipline"),
                       QStringLiteral("1"),
                       QStringLiteral("--from"),
                       QStringLiteral("31.02.2025"),
                       QStringLiteral("--format"),
                       QStringLiteral("csv"),
                       QStringLiteral("x")}
        << 2 << "Дата --from не читается: 31.02.2025 (нужно ГГГГ-ММ-ДД или ДД.ММ.ГГГГ)";
    // 6 is the first value above the range, which pins the upper limit.
    QTest::newRow("a level outside 1..5") << QStringList{QStringLiteral("import-questions"), QStringLiteral("q.xml"),
                                                         QStringLiteral("--discipline"),     QStringLiteral("1"),
                                                         QStringLiteral("--section"),        QStringLiteral("1"),
                                                         QStringLiteral("--level"),          QStringLiteral("6")}
                                          << 2 << "Значение --level должно быть целым числом от 1 до 5: 6";
    // The output name is optional for this command according to its help, and the xlsx format
    // makes it required.
    QTest::newRow("xlsx report needs a file")
        << QStringList{QStringLiteral("report"), QStringLiteral("--discipline"), QStringLiteral("1"),
                       QStringLiteral("--format"), QStringLiteral("xlsx")}
        << 2 << "Для формата xlsx нужно имя файла ВЫХОД";
}

void TestResults::commandLines()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QTemporaryDir dir;
    const Run r = runAdmin(args, dir.path());
    QCOMPARE(r.exitCode, exitCode);
    // section() with 0, 0 keeps the text before the first line feed, so the further lines of the
    // help or of an error may change without touching this table.
    QCOMPARE((exitCode == 0 ? r.out : r.err).section(u'\n', 0, 0), output);
}

// Writes the report for the reference store and compares its figures with values that can be
// worked out by hand from kTable, then checks that reporting left the task counters alone.
void TestResults::statisticsOfTheReferenceTable()
{
    StoreFixture store(false, referenceStore());
    QVERIFY2(store.ok(), qPrintable(store.error()));
    const ConnectionPtr c = store.connect();
    // Taken before the first report and compared again with the same query and columns after it,
    // so a report that wrote its own figures into the store would be noticed.
    const QStringList before =
        tavix::test::rowTexts(c, QStringLiteral("Select * from Tasks"),
                              {QStringLiteral("KolV"), QStringLiteral("Kre"), QStringLiteral("Ktr"),
                               QStringLiteral("Kin"), QStringLiteral("Kds")});
    const QString base = store.dir() + QStringLiteral("/stat.csv");
    StatisticsSummary summary;
    QString error;
    // The fourth field selects the Russian notation, as the semicolons in
    // reportKeepsTheQuestionWhole() show; it is false here because csvRows() splits at commas. The
    // base name stat.csv turns into stat-tests.csv and stat-tasks.csv.
    QVERIFY2(writeStatisticsReport(c, StatisticsReport{3, 1, SheetFormat::Csv, false, base}, {}, &summary, &error),
             qPrintable(error));
    QCOMPARE(summary.sections, 1);
    QCOMPARE(summary.tasks, 5);
    // The eight stored attempts; the answer of student 9999 adds no ninth one and is counted in
    // the skipped note below.
    QCOMPARE(summary.attempts, 8);
    QCOMPARE(summary.skipped, QStringList{QStringLiteral("ответов без сохранённой попытки (нет строки StaTst): 1")});

    const QList<QStringList> tests = csvRows(readFile(store.dir() + QStringLiteral("/stat-tests.csv")));
    QCOMPARE(tests.size(), 2);
    // The scores by attempt are 4, 2, 5, 1, 4, 1, 4, 2, together 23. The mean is 23 / 8 = 2.875 of
    // 5, or 57.5 %; the median lies between 2 and 4, so 3 of 5, or 60.0 %. The sample deviation is
    // 1.553 of 5, or 31.1 %. Cronbach's alpha gives 0.593, and the square root of 1 - 0.593 gives
    // the 63.8 %, which times 31.1 % makes the 19.8 % of the standard error.
    QCOMPARE(tests[1],
             (QStringList{QStringLiteral("1"), QStringLiteral("Выборки"), QStringLiteral("8"), QStringLiteral("5"),
                          QStringLiteral("5.0"), QStringLiteral("57.5"), QStringLiteral("60.0"), QStringLiteral("31.1"),
                          QStringLiteral("-0.033"), QStringLiteral("-1.886"), QStringLiteral("0.593"),
                          QStringLiteral("63.8"), QStringLiteral("19.8")}));
    const QList<QStringList> tasks = csvRows(readFile(store.dir() + QStringLiteral("/stat-tasks.csv")));
    // The title row and five tasks, so tasks[n] is task 300 + n.
    QCOMPARE(tasks.size(), 6);
    // Task 303 discriminates negatively and task 305 below 15 %: both flagged; the store's own
    // counters stand beside them as they were.
    QCOMPARE(tasks[3], (QStringList{QStringLiteral("1"), QStringLiteral("303"), QStringLiteral("1"),
                                    QStringLiteral("2"), QStringLiteral("8"), QStringLiteral("75.0"),
                                    QStringLiteral("46.3"), QStringLiteral("-14.9"), QStringLiteral("-23.1"),
                                    QStringLiteral("0.149"), QStringLiteral("0.751"), QStringLiteral("проверить"),
                                    QStringLiteral("7"), QStringLiteral("0.50"), QStringLiteral("0.25"),
                                    QStringLiteral("0.13"), QStringLiteral("0.75"), QStringLiteral("Задание 303")}));
    QCOMPARE(tasks[5][11], QStringLiteral("проверить"));
    // Covariance of the task with the rest of the test, divided by the largest it could reach. For
    // task 305 the products sum to 10 against 4 * 19 / 8 = 9.5, and at best to 14, so 0.5 / 4.5 =
    // 11.1 %. For task 303 it is -0.75 / 3.25 = -23.1 %.
    QCOMPARE(tasks[5][8], QStringLiteral("11.1"));
    // Task 301 carries no flag. A null QString compares equal to the empty field that the split
    // produces.
    QCOMPARE(tasks[1][11], QString());
    QCOMPARE(tavix::test::rowTexts(c, QStringLiteral("Select * from Tasks"),
                                   {QStringLiteral("KolV"), QStringLiteral("Kre"), QStringLiteral("Ktr"),
                                    QStringLiteral("Kin"), QStringLiteral("Kds")}),
             before);

    // The plain text gives the same figures; a section without attempts is said to have none.
    QVERIFY(writeStatisticsReport(c, StatisticsReport{3, std::nullopt, SheetFormat::Text, false, QString()}, {},
                                  &summary, &error));
    // With no output name the report is returned in summary.text. The section was left open in
    // this call, so it covers the discipline, and the same 0.593 must turn up.
    QVERIFY2(summary.text.contains(QStringLiteral("0.593")), qPrintable(summary.text));
    StatisticsSummary none;
    // The store has no section 7 at all, so the call fails with a message, unlike a report that
    // merely has little to show.
    QVERIFY(!writeStatisticsReport(c, StatisticsReport{3, 7, SheetFormat::Text, false, QString()}, {}, &none, &error));
    QCOMPARE(error, QStringLiteral("В дисциплине 3 нет раздела с номером 7"));
}

void TestResults::csvCellsThatWouldRun_data()
{
    QTest::addColumn<QString>("cell");
    // The column has one expected text for both locales, because quoting and separators are gone
    // once Python has read the field.
    QTest::addColumn<QString>("read"); // the field as Python's csv module reads it, in both locales
    QTest::newRow("a formula") << "=HYPERLINK(\"http://127.0.0.1/\";\"x\")"
                               << "'=HYPERLINK(\"http://127.0.0.1/\";\"x\")";
    QTest::newRow("plus") << "+1+1"
                          << "'+1+1";
    QTest::newRow("minus") << "-2+3"
                           << "'-2+3";
    QTest::newRow("at") << "@SUM(A1:A2)"
                        << "'@SUM(A1:A2)";
    // The apostrophe goes before the tab, and the tab itself stays, so the content is marked but
    // not altered.
    QTest::newRow("leading tab kept") << "\t=1+1"
                                      << "'\t=1+1";
    // A carriage return inside a field has to be quoted, or the reader would take it for the end
    // of a row.
    QTest::newRow("leading carriage return") << "\r=1+1"
                                             << "'\r=1+1";
    // A sign followed by nothing but a number is left as typed, whereas "-2+3" above gets the
    // apostrophe: the first character alone doesn't decide.
    QTest::newRow("a negative number typed as text") << "-5"
                                                     << "-5";
    // The comma is also the separator in the default locale, so the field must be quoted there to
    // come back in one piece.
    QTest::newRow("a signed decimal typed as text") << "+3,5"
                                                    << "+3,5";
    // An equals sign matters at the start of a cell, not in the middle.
    QTest::newRow("equals inside") << "a=b"
                                   << "a=b";
    QTest::newRow("a name") << "Иванов И.И."
                            << "Иванов И.И.";
}

// A text cell a spreadsheet would run is written with an apostrophe before it, in both locales and
// in the titles too; number cells stay numbers, negative ones included.
void TestResults::csvCellsThatWouldRun()
{
    QFETCH(QString, cell);
    QFETCH(QString, read);
    QTemporaryDir dir;
    for (const bool russian : {false, true}) {
        Sheet sheet;
        // The same text serves as a column title, so the title row passes through the guard as
        // well as the data row.
        sheet.columns = {{cell, 10, 0}, {QStringLiteral("Число"), 8, 2}};
        // -3.25 is a number cell that begins with a minus; an apostrophe before it would turn it
        // into text. The value is exact in binary, so rounding can't blur the comparison.
        sheet.rows = {{Cell::of(cell), Cell::of(-3.25)}};
        const QString path = dir.filePath(russian ? QStringLiteral("ru.csv") : QStringLiteral("en.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(csvOf(sheet, russian));
        // Closing flushes the buffered bytes, which must be on disk before the Python process
        // opens the file.
        f.close();
        const QList<QStringList> rows = pythonCsv(path, russian ? QStringLiteral(";") : QStringLiteral(","));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0][0], read);
        QCOMPARE(rows[1], (QStringList{read, russian ? QStringLiteral("-3,25") : QStringLiteral("-3.25")}));
    }
}

// Where LibreOffice is installed, it opens the files, in both locales, and no cell holds a formula
// (without the guard the same cells become formulas that it runs).
void TestResults::csvOpenedByLibreOffice()
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // Skips this one test; the others don't need LibreOffice.
    if (office.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    QTemporaryDir dir;
    Sheet sheet;
    sheet.columns = {{QStringLiteral("=1+1"), 10, 0}, {QStringLiteral("Число"), 8, 2}};
    // Seven data rows, which with the title row make eight; the check for row 8 below depends on
    // this number.
    for (const char* text :
         {"=HYPERLINK(\"http://127.0.0.1/\";\"x\")", "+1+1", "-2+3", "@SUM(A1:A2)", "\t=1+1", "\r=1+1", "=1+1"})
        sheet.rows << QList<Cell>{Cell::of(QString::fromUtf8(text)), Cell::of(-3.25)};
    QStringList files;
    for (const bool russian : {false, true}) {
        files << dir.filePath(russian ? QStringLiteral("ru.csv") : QStringLiteral("en.csv"));
        QFile f(files.last());
        // The QFile is closed by its destructor at the end of each turn, so both files are
        // complete before the office program starts.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(csvOf(sheet, russian));
    }
    for (const bool russian : {false, true}) {
        QProcess p;
        // A profile of its own inside the temporary folder keeps the user's settings and a running
        // office session out of the conversion. The filter numbers are the character codes of the
        // separator (59 for a semicolon, 44 for a comma) and of the double quote (34), then
        // LibreOffice's number for UTF-8 and the first line to read.
        p.start(office,
                QStringList{QStringLiteral("--headless"),
                            QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("office")),
                            QStringLiteral("--infilter=CSV:%1,34,76,1").arg(russian ? 59 : 44),
                            QStringLiteral("--convert-to"), QStringLiteral("xlsx"), QStringLiteral("--outdir"),
                            dir.filePath(QStringLiteral("converted")), files[russian ? 1 : 0]});
        QVERIFY(p.waitForFinished(120000));
        const QString xlsx = dir.filePath(QStringLiteral("converted/%1.xlsx").arg(russian ? u"ru" : u"en"));
        const QByteArray sheetXml = unzipped(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
        // Makes sure that the rows arrived, since an empty or missing sheet would also contain no
        // formula and pass the next check.
        QVERIFY2(sheetXml.contains("<row r=\"8\""), qPrintable(xlsx));
        // A formula is an f element, written with or without attributes, hence the two patterns; a
        // bare "<f" could match other element names.
        QVERIFY2(!sheetXml.contains("<f>") && !sheetXml.contains("<f "), sheetXml.constData());
        // The title comes back with its apostrophe as part of the text, so the cell was read as a
        // plain string.
        QVERIFY(
            sharedStrings(unzipped(xlsx, QStringLiteral("xl/sharedStrings.xml"))).contains(QStringLiteral("'=1+1")));
    }
}

// A single-precision figure of the store is in the workbook as the decimal it stands for.
void TestResults::workbookNumbersAsTheStoreMeansThem()
{
    QTemporaryDir dir;
    Sheet sheet;
    sheet.name = QStringLiteral("Числа");
    sheet.columns = {{QStringLiteral("a"), 8, 1},
                     {QStringLiteral("b"), 8, 1},
                     {QStringLiteral("c"), 8, 1},
                     {QStringLiteral("d"), 8, 1}};
    // Widening a float to double exposes its rounding: 43.8f becomes about 43.7999992 and 0.1f
    // about 0.10000000149. The third value is a true double and the fourth is exact in both types,
    // so these two must pass through unchanged.
    sheet.rows = {{Cell::of(double(43.8f)), Cell::of(double(0.1f)), Cell::of(0.1), Cell::of(2.5)}};
    const QString out = dir.filePath(QStringLiteral("n.xlsx"));
    QString error;
    QVERIFY2(writeXlsx(out, {sheet}, &error), qPrintable(error));
    const XSheet read = readSheet(unzipped(out, QStringLiteral("xl/worksheets/sheet1.xml")));
    // Row 1 holds the titles, so the values are in row 2. They are compared as text, because a
    // numeric comparison with a tolerance could hide trailing digits.
    QCOMPARE(read.cells.value(QStringLiteral("A2")).value, QStringLiteral("43.8"));
    QCOMPARE(read.cells.value(QStringLiteral("B2")).value, QStringLiteral("0.1"));
    QCOMPARE(read.cells.value(QStringLiteral("C2")).value, QStringLiteral("0.1"));
    QCOMPARE(read.cells.value(QStringLiteral("D2")).value, QStringLiteral("2.5"));
    QCOMPARE(storeMeant(0.30000000000000004), 0.30000000000000004); // a double stays itself
}

// The report's question column holds the whole text in CSV and XLSX; the plain text keeps lines short.
void TestResults::reportKeepsTheQuestionWhole()
{
    // The text starts with an equals sign to bring on the apostrophe, contains a semicolon to
    // require quoting in the Russian CSV, and has no single quote, which would end the SQL literal
    // it is put into below.
    const QString question = QStringLiteral("=1+1 Случайная величина X распределена по нормальному закону с "
                                            "параметрами a = 2 и σ = 3; найдите вероятность того, что X "
                                            "попадёт в интервал (1; 5).");
    // Guards the test itself: if the text were shortened below the 80 characters of the last
    // check, that check would prove nothing.
    QVERIFY(question.size() > 120);
    // The update is appended after the inserts, because it needs the row of task 301 to exist.
    StoreFixture store(false, referenceStore() +
                                  QStringLiteral("UPDATE Tasks SET Ques = '%1' WHERE NumTZ = 301;\n").arg(question));
    QVERIFY2(store.ok(), qPrintable(store.error()));
    const ConnectionPtr c = store.connect();
    StatisticsSummary summary;
    QString error;
    const QString base = store.dir() + QStringLiteral("/whole.csv");
    QVERIFY2(writeStatisticsReport(c, StatisticsReport{3, 1, SheetFormat::Csv, true, base}, {}, &summary, &error),
             qPrintable(error));
    // Read by Python and not by csvRows(), since this file has semicolons as separators and a
    // quoted field that contains one.
    const QList<QStringList> tasks = pythonCsv(store.dir() + QStringLiteral("/whole-tasks.csv"), QStringLiteral(";"));
    QCOMPARE(tasks.size(), 6);
    // Task 301 is the first row after the titles, and the question is its last field: whole, with
    // the apostrophe in front.
    QCOMPARE(tasks[1].last(), u'\'' + question);

    const QString xlsx = store.dir() + QStringLiteral("/whole.xlsx");
    QVERIFY2(writeStatisticsReport(c, StatisticsReport{3, 1, SheetFormat::Xlsx, false, xlsx}, {}, &summary, &error),
             qPrintable(error));
    // The match is on a complete list entry, so a shortened text would fail. There is no
    // apostrophe here: a shared string cell is typed as text and isn't evaluated.
    QVERIFY(sharedStrings(unzipped(xlsx, QStringLiteral("xl/sharedStrings.xml"))).contains(question));

    QVERIFY(
        writeStatisticsReport(c, StatisticsReport{3, 1, SheetFormat::Text, false, QString()}, {}, &summary, &error));
    // Having the first 80 characters but not the first 81 pins the cut at exactly 80.
    QVERIFY(summary.text.contains(question.left(80)) && !summary.text.contains(question.left(81)));
}

// Runs the slots under a QCoreApplication, so the tests need no display; the included moc output
// below supplies the meta-object of a Q_OBJECT class defined in a source file.
QTEST_GUILESS_MAIN(TestResults)
#include "tst_results.moc"

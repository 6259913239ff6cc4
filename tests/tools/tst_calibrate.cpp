// tavix-admin calibrate and the Rasch sheets of the report: a store whose answers are simulated
// Rasch answers of two sections (one drawn at random from its bank, one complete) gives, sheet by
// sheet, what the calibration of those answers gives; the report's workbook holds the same sheets;
// the tool's command line as the administrator types it.

#include "calibration.h"
#include "fixture.h"
#include "raschsim.h"

#include "itemstats/rasch.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavix;
using namespace tavix::admin;
namespace rasch = tavix::itemstats::rasch;

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The rows of a CSV file as RFC 4180 has them (after the byte-order mark).
QList<QStringList> csvRows(const QString& path)
{
    // The first three bytes are dropped without a look at them, so the sheets must begin with the
    // UTF-8 mark EF BB BF; a file without it would lose the start of its first header cell.
    const QString text = QString::fromUtf8(readFile(path).mid(3));
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one. In "a""b" the quote after a sees
            // another behind it, adds one quote to the field, and ++i steps over the second, so
            // the field becomes a"b and quoting goes on to the last quote. Commas and line ends
            // met in this state are text of the field.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                field += text[++i];
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << field;
            field.clear();
        } else if (c == u'\n') {
            // A row is finished by its line feed alone. A carriage return outside quotes is
            // dropped, so CRLF and LF files read the same. Text after the last line feed makes no
            // row, so the row counts compared in the tests rest on a closing line end.
            row << field;
            field.clear();
            rows << row;
            row.clear();
        } else if (c != u'\r') {
            field += c;
        }
    }
    return rows;
}

// Section 1: ten tasks (101 .. 110), six drawn per attempt, and task 111 that every attempt
// presenting it got right; section 2: four tasks (201 .. 204) in every attempt.
struct Fixture {
    // One row per attempt and one column per task in number order; NaN marks a task the attempt
    // was not given. The first test calibrates these tables itself and compares the figures with
    // what comes back through the store.
    QVector<QVector<double>> drawn, complete;
    QString sql;
};

Fixture makeFixture()
{
    Fixture f;
    test::RaschDesign d;
    // Column i is task 101 + i, so the eleventh value, index 10, is task 111. The six are drawn
    // from all eleven columns, which is why an attempt that got task 111 has five tasks with an
    // estimate.
    d.difficulties = {-1.5, -1, -0.6, -0.2, 0, 0.3, 0.6, 1, 1.4, 1.8, 0};
    d.attempts = 90;
    d.drawn = 6;
    d.seed = 21;
    f.drawn = test::simulateRasch(d);
    for (QVector<double>& row : f.drawn)
        if (!std::isnan(row[10]))
            row[10] = 1;
    test::RaschDesign c;
    c.difficulties = {-1, 0, 0.5, 1};
    c.attempts = 40;
    c.seed = 4;
    f.complete = test::simulateRasch(c);

    // Record-book numbers run on between the sections: 90 attempts from 7001 end at 7090, and the
    // 40 of section 2 take 7091 to 7130. The attempts sheet is checked against 7001 + a
    // throughout, so another number of attempts in section 1 moves the second start.
    f.sql = QStringLiteral("INSERT INTO Disc (NumDis, NamDis, WrkDir) VALUES (3, 'Статистика', 'w/');\n"
                           "INSERT INTO Razd (NumDis, NumRazd, NamRazd) VALUES (3, 1, 'Выборки');\n"
                           "INSERT INTO Razd (NumDis, NumRazd, NamRazd) VALUES (3, 2, 'Оценки');\n") +
            test::raschResultsSql(3, 1, 101, f.drawn, 7001) + test::raschResultsSql(3, 2, 201, f.complete, 7091);
    return f;
}

struct Run {
    // Stays -1 when the tool did not start, ran past the time limit or was ended by a signal, so
    // such a run matches none of the exit codes the tests expect.
    int exitCode = -1;
    QString out, err;
};

Run runAdmin(const QStringList& args, const QString& dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // This folder is not created here, so a configuration the user keeps in the usual place cannot
    // decide how the tool behaves in a test.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/.no-user-config"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TAVIX_ADMIN), args);
    Run r;
    if (!p.waitForStarted() || !p.waitForFinished(120000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A figure as the sheets write it, with no minus before a rounded zero. -0.0004 with three
// decimals gives -0.000, whose digits are zero, so the sign goes and 0.000 is left; -0.0006 gives
// -0.001 and keeps it. NaN gets no treatment, so the task rows test for it first.
QString fixed(double v, int decimals)
{
    QString s = QString::number(v, 'f', decimals);
    if (s.startsWith(u"-") && s.mid(1).toDouble() == 0)
        s.remove(0, 1);
    return s;
}

} // namespace

class TestCalibrate : public QObject {
    Q_OBJECT
private slots:
    void sheetsAreTheCalibrationOfTheStoredAnswers();
    void reportWorkbookHoldsTheRaschSheets();
    void commandLines_data();
    void commandLines();
};

void TestCalibrate::sheetsAreTheCalibrationOfTheStoredAnswers()
{
    const Fixture f = makeFixture();
    test::StoreFixture store(false, f.sql);
    QVERIFY2(store.ok(), qPrintable(store.error()));
    // For CSV this name is a stem: the sheets become cal-summary.csv, cal-tasks.csv,
    // cal-attempts.csv and cal-information.csv. With the text format the same path is the one file
    // written, as the end of this test checks.
    const QString base = store.dir() + QStringLiteral("/cal.csv");
    CalibrationSummary summary;
    QString error;
    QVERIFY2(writeCalibration(store.connect(), CalibrationReport{3, std::nullopt, SheetFormat::Csv, false, base}, {},
                              &summary, &error),
             qPrintable(error));
    QCOMPARE(summary.sections, 2);
    QCOMPARE(summary.tasks, 14);
    QCOMPARE(summary.attempts, 130);
    QCOMPARE(summary.skipped, QStringList());

    // Calibrated from the simulated tables and not from the store, so equal figures show that
    // storing, reading back and formatting change nothing. The estimator stands on both sides of
    // the comparison; its accuracy is not what is tested here.
    const rasch::Calibration expected[2] = {rasch::calibrate(rasch::Answers::fromTable(f.drawn)),
                                            rasch::calibrate(rasch::Answers::fromTable(f.complete))};
    const QList<QStringList> overview = csvRows(store.dir() + QStringLiteral("/cal-summary.csv"));
    QCOMPARE(overview.size(), 3);
    for (int s = 0; s < 2; ++s) {
        const QStringList& row = overview[s + 1];
        QCOMPARE(row[0], QString::number(s + 1));
        QCOMPARE(row[4], QString::number(expected[s].attempts));
        QCOMPARE(row[5], QString::number(expected[s].attemptsUsed));
        QCOMPARE(row[7], QString::number(expected[s].patterns));
        QCOMPARE(row[9], QString::number(expected[s].estimated));
        QCOMPARE(row[11], QString::number(expected[s].iterations));
        QCOMPARE(row[12], QStringLiteral("да"));
        QCOMPARE(row[14], fixed(expected[s].logLikelihood, 3));
    }
    QCOMPARE(overview[2][7], QStringLiteral("1")); // every attempt of section 2 saw the same tasks

    // Tasks by section and number, each with the figures of its column in the table.
    const QList<QStringList> tasks = csvRows(store.dir() + QStringLiteral("/cal-tasks.csv"));
    QCOMPARE(tasks.size(), 1 + 11 + 4);
    for (int r = 1; r < tasks.size(); ++r) {
        // Row 0 is the header, rows 1 to 11 are section 1 and rows 12 to 15 section 2. r = 11
        // gives column 10, task 111, and r = 12 gives column 0 of the second table, task 201.
        const int s = r <= 11 ? 0 : 1;
        const int column = s == 0 ? r - 1 : r - 12;
        const rasch::TaskEstimate& e = expected[s].tasks[column];
        QCOMPARE(tasks[r][1], QString::number((s == 0 ? 101 : 201) + column));
        QCOMPARE(tasks[r][4], QString::number(e.attempts));
        QCOMPARE(tasks[r][7], std::isnan(e.difficulty) ? QString() : fixed(e.difficulty, 3));
        QCOMPARE(tasks[r][8], std::isnan(e.se) ? QString() : fixed(e.se, 3));
        QCOMPARE(tasks[r][9], std::isnan(e.infit) ? QString() : fixed(e.infit, 2));
        QCOMPARE(tasks[r][11], std::isnan(e.outfit) ? QString() : fixed(e.outfit, 2));
    }
    QCOMPARE(tasks[11][14], QStringLiteral("все ответы верны — не оценено"));
    QCOMPARE(tasks[11][7], QString());

    // Attempts in the order of export-results (by date, then record-book number), each with its WLE.
    const QList<QStringList> attempts = csvRows(store.dir() + QStringLiteral("/cal-attempts.csv"));
    QCOMPARE(attempts.size(), 1 + 130);
    for (int a = 0; a < 130; ++a) {
        const QStringList& row = attempts[a + 1];
        // The rows of both sections run on under one count: a = 89 is the last attempt of section
        // 1, a = 90 takes index 0 of section 2 and has record-book number 7091.
        const int s = a < 90 ? 0 : 1;
        const rasch::AttemptEstimate& e = expected[s].attemptEstimates[s == 0 ? a : a - 90];
        QCOMPARE(row[0], QString::number(a + 1));
        QCOMPARE(row[1], QString::number(7001 + a));
        QCOMPARE(row[8], QString::number(e.answered));
        QCOMPARE(row[9], QString::number(e.right));
        // No empty cell is expected here: Warm's weighted likelihood estimate is finite even when
        // the answers of an attempt are all wrong or all right. Such an attempt is told by the
        // words in row[12].
        QCOMPARE(row[10], fixed(e.ability, 3));
        QCOMPARE(row[11], fixed(e.se, 3));
        QCOMPARE(row[12],
                 e.extreme ? (e.right == 0 ? QStringLiteral("всё неверно") : QStringLiteral("всё верно")) : QString());
    }

    // The information of each section's draw, of as many estimated tasks as an attempt had on
    // average (task 111 has no estimate, so fewer than 6 in section 1), at θ from −4 to 4.
    const QList<QStringList> information = csvRows(store.dir() + QStringLiteral("/cal-information.csv"));
    // From −4 to 4 in steps of 0.25 there are 33 points, so section 1 fills rows 1 to 33 and
    // section 2 rows 34 to 66. Row 34 + 16 is the one for −4 + 16 · 0.25 = 0.
    QCOMPARE(information.size(), 1 + 2 * 33);
    double answered = 0;
    for (const rasch::AttemptEstimate& e : expected[0].attemptEstimates)
        answered += e.answered;
    QCOMPARE(information[1][1], fixed(answered / 90, 1));
    QCOMPARE(information[34][1], QStringLiteral("4.0"));
    QVector<double> bank;
    for (int i = 0; i < 4; ++i)
        bank << expected[1].tasks[i].difficulty;
    const rasch::InformationPoint atZero = rasch::testInformation(bank, 4, 0, 0, 1).first();
    QCOMPARE(information[34 + 16][2], QStringLiteral("0.00"));
    QCOMPARE(information[34 + 16][3], fixed(atZero.information, 3));

    // A section that is not there; a section alone.
    CalibrationSummary one;
    QVERIFY(
        !writeCalibration(store.connect(), CalibrationReport{3, 7, SheetFormat::Text, false, base}, {}, &one, &error));
    QCOMPARE(error, QStringLiteral("В дисциплине 3 нет раздела с номером 7"));
    QVERIFY2(
        writeCalibration(store.connect(), CalibrationReport{3, 2, SheetFormat::Text, false, base}, {}, &one, &error),
        qPrintable(error));
    QCOMPARE(one.sections, 1);
    QCOMPARE(one.tasks, 4);
    QCOMPARE(one.files, QStringList{base});
}

void TestCalibrate::reportWorkbookHoldsTheRaschSheets()
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QSKIP("unzip is needed to read the workbook back");
    const Fixture f = makeFixture();
    test::StoreFixture store(false, f.sql);
    QVERIFY2(store.ok(), qPrintable(store.error()));
    const QString out = store.dir() + QStringLiteral("/report.xlsx");
    StatisticsSummary summary;
    QString error;
    QVERIFY2(writeStatisticsReport(store.connect(), StatisticsReport{3, 2, SheetFormat::Xlsx, false, out}, {}, &summary,
                                   &error),
             qPrintable(error));
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), out, QStringLiteral("xl/workbook.xml")});
    QVERIFY(p.waitForFinished(30000));
    const QString workbook = QString::fromUtf8(p.readAllStandardOutput());
    QStringList names;
    // A sheet is found by its tag up to the opening quote, 13 characters, and its name runs to the
    // next quote. This needs name to be the first attribute of the element. The enclosing sheets
    // element does not match, because a space has to follow the word sheet.
    for (qsizetype at = workbook.indexOf(QStringLiteral("<sheet name=\"")); at >= 0;
         at = workbook.indexOf(QStringLiteral("<sheet name=\""), at + 1)) {
        const qsizetype from = at + 13;
        names << workbook.mid(from, workbook.indexOf(u'"', from) - from);
    }
    QCOMPARE(names, (QStringList{QStringLiteral("Тесты"), QStringLiteral("Задания"), QStringLiteral("Раш — Калибровка"),
                                 QStringLiteral("Раш — Задания"), QStringLiteral("Раш — Попытки"),
                                 QStringLiteral("Раш — Информация")}));
}

void TestCalibrate::commandLines_data()
{
    // The rows fix what the exit codes mean: 0 for success, 2 for a command line that is wrong in
    // itself, 1 for a proper command that fails on the data. args begins with the command's name,
    // and commandLines relies on that.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // standard output for 0, the first line of standard error otherwise
    QTest::addColumn<QStringList>("files");
    QTest::newRow("help") << QStringList{QStringLiteral("calibrate"), QStringLiteral("--help")} << 0
                          << "Использование: tavix-admin calibrate [--config ФАЙЛ] --discipline N [--section N] "
                             "--format csv|xlsx|txt [--locale ru] ВЫХОД"
                          << QStringList{};
    QTest::newRow("an unknown format") << QStringList{QStringLiteral("calibrate"), QStringLiteral("--discipline"),
                                                      QStringLiteral("1"),         QStringLiteral("--format"),
                                                      QStringLiteral("ods"),       QStringLiteral("x")}
                                       << 2 << "Формат должен быть csv, xlsx или txt: ods" << QStringList{};
    QTest::newRow("no output") << QStringList{QStringLiteral("calibrate"), QStringLiteral("--discipline"),
                                              QStringLiteral("1"), QStringLiteral("--format"), QStringLiteral("csv")}
                               << 2 << "Команде calibrate не хватает аргументов" << QStringList{};
    // The demo: a section whose answers cannot be calibrated is said to be so, the rest is written.
    QTest::newRow("demo, csv") << QStringList{QStringLiteral("calibrate"), QStringLiteral("--discipline"),
                                              QStringLiteral("1"),         QStringLiteral("--format"),
                                              QStringLiteral("csv"),       QStringLiteral("out/rasch")}
                               << 0
                               << "Калибровка по модели Раша записана: out/rasch-summary.csv, out/rasch-tasks.csv, "
                                  "out/rasch-attempts.csv, out/rasch-information.csv (разделов 6, оценено заданий 44, "
                                  "попыток 38)"
                               << QStringList{QStringLiteral("out/rasch-summary.csv"),
                                              QStringLiteral("out/rasch-tasks.csv"),
                                              QStringLiteral("out/rasch-attempts.csv"),
                                              QStringLiteral("out/rasch-information.csv")};
    QTest::newRow("demo, a missing section")
        << QStringList{QStringLiteral("calibrate"), QStringLiteral("--discipline"),
                       QStringLiteral("1"),         QStringLiteral("--section"),
                       QStringLiteral("99"),        QStringLiteral("--format"),
                       QStringLiteral("xlsx"),      QStringLiteral("out/rasch.xlsx")}
        << 1 << "В дисциплине 1 нет раздела с номером 99" << QStringList{};
}

void TestCalibrate::commandLines()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QStringList, files);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out")));
    // A demo store is made just for the rows whose output lies in out. The help and the two wrong
    // command lines have to end as expected with no store at hand.
    const bool withStore =
        args.contains(QStringLiteral("out/rasch")) || args.contains(QStringLiteral("out/rasch.xlsx"));
    if (withStore) {
        const Run init = runAdmin({QStringLiteral("init-demo"), QStringLiteral("demo")}, dir.path());
        QVERIFY2(init.exitCode == 0, qPrintable(init.err));
        // Put in behind the command's name, which gives calibrate --config, the ini path,
        // --discipline 1 and so on. The order of the two inserts matters: the path goes to index 2
        // after the option has taken index 1.
        args.insert(1, QStringLiteral("--config"));
        args.insert(2, dir.filePath(QStringLiteral("demo/tavix.ini")));
    }
    const Run r = runAdmin(args, dir.path());
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE((exitCode == 0 ? r.out : r.err).section(u'\n', 0, 0), output);
    if (exitCode == 0 && withStore)
        QVERIFY2(r.out.contains(QStringLiteral("раздел 4: калибровка не выполнена: нечего оценивать")),
                 qPrintable(r.out));
    for (const QString& file : files)
        QVERIFY2(QFileInfo(dir.filePath(file)).size() > 100, qPrintable(file));
    // The folder must hold as many files as the row lists. A refused command lists none, so a file
    // begun before the refusal would be found here.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files).size(), files.size());
}

QTEST_GUILESS_MAIN(TestCalibrate)
#include "tst_calibrate.moc"

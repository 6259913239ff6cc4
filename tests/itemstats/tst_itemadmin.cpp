// tavix-admin item-analysis run as a separate process on a store of its own: the attempts counted
// and the measures written as the statistics window does it, once; and the calls it refuses.

#include "fixture.h"

#include "app/config.h"
#include "store/recordset.h"

#include <QProcess>
#include <QtTest>

using namespace tavix;
using tavix::test::StoreFixture;

namespace {

// The exit code stays -1 unless the process ended by itself, so a crash, a timeout or a program
// that could not start never matches the 0, 1 or 2 a test expects.
struct Result {
    int exitCode = -1;
    QString out, err;
};

Result runAdmin(const QStringList& args, const QString& dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the per-user configuration at a directory nobody creates. Without it a tavix.ini of
    // whoever runs the tests could be picked up, and the refusal for a missing configuration would
    // not come.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/.no-user-config"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TAVIX_ADMIN), args);
    Result r;
    // False for a program that did not start as well as for one still running after 60 seconds;
    // both streams are then left empty in the result.
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Task 1 starts with counters behind it, so the run has to add to them; task 2 starts from zeros.
// The passed attempt (mark 5) answers both tasks, the failed one (mark 2) task 1 only, which makes
// two attempts and three answers.
const QString kRows =
    QStringLiteral("INSERT INTO Tasks (NumTZ, NumDis, Lev, KolV, N1, N2, N3, N4) VALUES (1, 1, 1, 18, 8, 1, 1, 8), (2, "
                   "1, 2, 0, 0, 0, 0, 0);"
                   "INSERT INTO StaTst (NumZach, NumDis, NumRazd, NumPpRazd, Mark, Met) VALUES (101, 1, 1, 1, '5', 0), "
                   "(101, 1, 1, 2, '2', 0);"
                   "INSERT INTO ResTst (NumZach, NumDis, NumRazd, NumPpRazd, NumPor, NumTZ, Prav, TypZ, Q1, Q2) VALUES "
                   "(101, 1, 1, 1, 1, 1, 1, 1, '1', '0'), (101, 1, 1, 1, 2, 2, 0, 2, '1', '1'), (101, 1, 1, 2, 1, 1, "
                   "0, 1, '0', '1');");

QStringList rows(const StoreFixture& f, const QString& sql)
{
    QString error;
    // A statement that cannot be read gives an empty list, which fails the comparison with the
    // rows expected.
    auto rs = Recordset::open(f.connect(), sql, &error);
    QStringList out;
    for (; rs && !rs->eof(); tavix::test::nextRow(*rs)) {
        QStringList fields;
        for (const QString& name : rs->fieldNames())
            fields << rs->field(name).debugText();
        out << fields.join(u' ');
    }
    return out;
}

} // namespace

class TestItemAdmin : public QObject {
    Q_OBJECT
private slots:
    void countsOnceAndWritesTheMeasures();
    void refusals_data();
    void refusals();
};

void TestItemAdmin::countsOnceAndWritesTheMeasures()
{
    StoreFixture f(false, kRows);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Config config;
    config.storePath = f.settings().path;
    config.password = f.settings().password;
    QString error;
    QVERIFY2(config.save(f.dir() + QStringLiteral("/tavix.ini"), &error), qPrintable(error));

    // No --config here: the configuration is found because the process runs in the directory where
    // tavix.ini was just saved.
    const Result first = runAdmin({QStringLiteral("item-analysis")}, f.dir());
    QCOMPARE(first.exitCode, 0);
    QVERIFY2(first.out.contains(QStringLiteral("попыток 2, из них учтено впервые 2, ответов 3, изменено заданий 2.")),
             qPrintable(first.out));
    QVERIFY2(first.out.contains(QStringLiteral("Информационные меры записаны для заданий: 2.")), qPrintable(first.out));
    QCOMPARE(first.err, QString()); // no bar when standard error is no terminal
    // Task 1: right in the passed attempt, wrong in the failed one; then 9, 1, 1, 9 gives .531.
    const QStringList counted{"1 20 9 1 1 9 .5 .1 .1 .9 1 1 .531 .531", "2 1 0 1 0 0 0 1 0 0 1 1 0 0"};
    const QString tasks =
        QStringLiteral("Select NumTZ, KolV, N1, N2, N3, N4, Kre, Ktr, Kin, Kds, S1, S2, Cod1, Cod2 from Tasks");
    // Task 1 goes from 18 to 20 presentations, N1 and N4 from 8 to 9. The ratios follow: (9 + 1) /
    // 20 = .5, 1 / (1 + 9) = .1 twice, and (9 + 9) / 20 = .9.
    QCOMPARE(rows(f, tasks), counted);
    QCOMPARE(rows(f, QStringLiteral("Select Met from StaTst")), (QStringList{"1", "1"}));

    // Run again by an explicit configuration from elsewhere: nothing new to count.
    const Result second =
        runAdmin({QStringLiteral("item-analysis"), QStringLiteral("--config"), f.dir() + QStringLiteral("/tavix.ini")},
                 QDir::tempPath());
    QCOMPARE(second.exitCode, 0);
    QVERIFY2(second.out.contains(QStringLiteral("из них учтено впервые 0, ответов 0, изменено заданий 0.")),
             qPrintable(second.out));
    QCOMPARE(rows(f, tasks), counted);
}

void TestItemAdmin::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("no configuration found: 1")
        << QStringList{"item-analysis"} << 1 << "Файл настроек tavix.ini не найден";
    QTest::newRow("a configuration that is not there: 1")
        << QStringList{"item-analysis", "--config", "absent.ini"} << 1 << "Файл настроек не найден: absent.ini";
    // The directory holds no configuration either, so this row also fixes the order: the arguments
    // are refused before a missing tavix.ini is reported.
    QTest::newRow("an operand is bad usage: 2")
        << QStringList{"item-analysis", "extra"} << 2 << "Лишние аргументы команды item-analysis: extra";
}

void TestItemAdmin::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // An empty directory for each row, so neither tavix.ini nor absent.ini can be found in it.
    QTemporaryDir dir;
    const Result r = runAdmin(args, dir.path());
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

QTEST_MAIN(TestItemAdmin)
#include "tst_itemadmin.moc"

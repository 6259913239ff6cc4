// tavix-admin student-time and upgrade-store, on a demo store of their own.

#include "adminrun.h"

#include "app/config.h"
#include "store/recordset.h"
#include "fixture.h"
#include "testing/extratime.h"
#include "testing/journal.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavix;

namespace {

// Each call starts the tool as a separate process, so a test sees its exit code, standard output
// and error text. What it did to the store has to be read back separately.
test::AdminResult admin(const QStringList& args, const QString& dir, const QByteArray& input = {})
{
    return test::runAdminTool(QStringLiteral(TAVIX_ADMIN), args, dir, input);
}

} // namespace

// The tests share one demo store and depend on running in declaration order, as Qt Test does. The
// first one expects no student to have extra time and 201101 to have factor 1.0, while the upgrade
// test leaves 201101 at 2.0. A new test must therefore go where the store's state suits it, or
// clean up after itself.
class TestStudentTime : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void setsKeepsAndResetsAStudentsTime();
    void refusesWhatIsNotATime_data();
    void refusesWhatIsNotATime();
    void upgradeAddsWhatAnOlderStoreLacks();
    void duplicateResultRowsAreReportedAndMerged();

private:
    // Puts --config right after the command name, so {student-time, 201102} becomes student-time
    // --config <m_ini> 201102. The list must hold at least the command, because first() needs an
    // element.
    QStringList withConfig(const QStringList& args) const
    {
        return QStringList{args.first(), QStringLiteral("--config"), m_ini} + args.mid(1);
    }
    testing::ExtraTime timeOf(qint64 zach) const;
    ConnectionPtr connect() const;
    QTemporaryDir m_tmp;
    // Empty until initTestCase has made the store, so withConfig, timeOf and connect are of use
    // only after that.
    QString m_ini;
};

// Opens a new connection on every call, so the value comes from the store as the tool's process
// left it. A failure to open or read is only printed as a warning, and t is returned as it stands.
testing::ExtraTime TestStudentTime::timeOf(qint64 zach) const
{
    // Path and password come from the same ini file the tool is given, so test and tool look at
    // one store.
    const Config config = Config::load(m_ini);
    ConnectionSettings settings;
    settings.path = config.resolvedStorePath();
    settings.password = config.password;
    QString error;
    testing::ExtraTime t;
    ConnectionPtr c = DataStore::open(settings, &error);
    // The order matters: a null connection ends the condition before readExtraTime is called, and
    // error holds the message of the step that failed.
    if (!c || !testing::readExtraTime(c, Value(zach), &t, &error))
        qWarning("%s", qPrintable(error));
    return t;
}

// For tests that query tables directly. The result is null when the store does not open, so the
// caller has to check it before use.
ConnectionPtr TestStudentTime::connect() const
{
    const Config config = Config::load(m_ini);
    ConnectionSettings settings;
    settings.path = config.resolvedStorePath();
    settings.password = config.password;
    QString error;
    ConnectionPtr c = DataStore::open(settings, &error);
    if (!c)
        qWarning("%s", qPrintable(error));
    return c;
}

// Qt Test runs this once before the other slots and skips them if it fails. The relative name
// "demo" lands in m_tmp because that is the directory passed for the run.
void TestStudentTime::initTestCase()
{
    const auto r = admin({QStringLiteral("init-demo"), QStringLiteral("demo")}, m_tmp.path());
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    m_ini = m_tmp.filePath(QStringLiteral("demo/tavix.ini"));
}

// Every change is made through the tool and read back through the store library, so the test fails
// if the two disagree about what is stored.
void TestStudentTime::setsKeepsAndResetsAStudentsTime()
{
    // Without a student number the command lists the times given. Nobody has one yet, which holds
    // only while this test comes before those that set a factor.
    auto r = admin(withConfig({QStringLiteral("student-time")}), m_tmp.path());
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains(QStringLiteral("не назначено")), qPrintable(r.out));

    // Covers two spellings at once: a decimal comma in the factor, and an option joined to its
    // value by an equals sign. They must arrive as 1.5 and 7.
    r = admin(withConfig({QStringLiteral("student-time"), QStringLiteral("201102"), QStringLiteral("--factor"),
                          QStringLiteral("1,5"), QStringLiteral("--extra-days=7")}),
              m_tmp.path());
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(timeOf(201102).factor, 1.5);
    QCOMPARE(timeOf(201102).extraDays, 7);
    QCOMPARE(timeOf(201101).factor, 1.0); // nobody else is touched

    // Given alone, the days keep the factor.
    r = admin(withConfig({QStringLiteral("student-time"), QStringLiteral("201102"), QStringLiteral("--extra-days"),
                          QStringLiteral("3")}),
              m_tmp.path());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(timeOf(201102).factor, 1.5);
    QCOMPARE(timeOf(201102).extraDays, 3);

    // The list shows the factor with a point although it was entered with a comma, and adds the
    // student's name to the number.
    r = admin(withConfig({QStringLiteral("student-time")}), m_tmp.path());
    QVERIFY2(r.out.contains(QStringLiteral("201102")) && r.out.contains(QStringLiteral("Петрова А.С.")) &&
                 r.out.contains(QStringLiteral("1.5")),
             qPrintable(r.out));

    // After a reset the student reads the same as one who was never given time: factor 1.0 and no
    // days.
    r = admin(withConfig({QStringLiteral("student-time"), QStringLiteral("201102"), QStringLiteral("--reset")}),
              m_tmp.path());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(timeOf(201102).factor, 1.0);
    QCOMPARE(timeOf(201102).extraDays, 0);

    // 45 s times 1.5 is 67.5 s, and the result is 68, so the half second is not cut off in the
    // student's disfavour.
    QCOMPARE(testing::taskSeconds(45, {1.5, 0}), 68);
    // The extra days are taken off the given date: 10 January less 7 days is 3 January.
    QCOMPARE(testing::deadlineDay(QDate(2026, 1, 10), {1, 7}), QDate(2026, 1, 3));
}

// Exit code 2 stands for arguments refused as written, and 1 for a well-formed request the store
// cannot meet. That is why only the unknown student 999999 expects 1.
void TestStudentTime::refusesWhatIsNotATime_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("a factor below 1 would take time away") << QStringList{"201103", "--factor", "0.5"} << 2;
    QTest::newRow("a factor past 10") << QStringList{"201103", "--factor", "11"} << 2;
    QTest::newRow("a factor that is no number") << QStringList{"201103", "--factor", "abc"} << 2;
    QTest::newRow("negative days") << QStringList{"201103", "--extra-days", "-1"} << 2;
    QTest::newRow("a record-book number that is no number") << QStringList{"Иванов", "--factor", "2"} << 2;
    QTest::newRow("a factor without a student") << QStringList{"--factor", "2"} << 2;
    QTest::newRow("an unknown option") << QStringList{"201103", "--minutes", "5"} << 2;
    QTest::newRow("a student the store does not have") << QStringList{"999999", "--factor", "2"} << 1;
}

void TestStudentTime::refusesWhatIsNotATime()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    // The command name is prepended before withConfig runs, since withConfig takes the first
    // element for the command.
    const auto r = admin(withConfig(QStringList{QStringLiteral("student-time")} + args), m_tmp.path());
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY(!r.err.isEmpty());
    // A refused call must leave nothing behind, neither for the existing student nor for the
    // number 999999. This relies on no other test giving 201103 a time.
    QCOMPARE(timeOf(201103).factor, 1.0);
    QCOMPARE(timeOf(999999).factor, 1.0);
}

// Makes an older store by dropping two tables from the demo store, then follows the way a user
// would go: refused, upgraded, repeated without effect, accepted.
void TestStudentTime::upgradeAddsWhatAnOlderStoreLacks()
{
    const QString script = m_tmp.filePath(QStringLiteral("older.sql"));
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("DROP TABLE TstJournal; DROP TABLE StudentTime;");
    // The file must be closed before the tool starts, or text still in the buffer would be missing
    // from what the other process reads.
    f.close();
    auto r = admin(withConfig({QStringLiteral("run-sql"), script}), m_tmp.path());
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // Without the table the student simply has the usual time, and the tool says what to do.
    QCOMPARE(timeOf(201101).factor, 1.0);
    r = admin(withConfig({QStringLiteral("student-time"), QStringLiteral("201101"), QStringLiteral("--factor"),
                          QStringLiteral("2")}),
              m_tmp.path());
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("upgrade-store")), qPrintable(r.err));

    r = admin(withConfig({QStringLiteral("upgrade-store")}), m_tmp.path());
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(QStringLiteral("TstJournal")) && r.out.contains(QStringLiteral("StudentTime")),
             qPrintable(r.out));
    // A second upgrade must find nothing to do and still succeed, so the command can be repeated
    // at will.
    r = admin(withConfig({QStringLiteral("upgrade-store")}), m_tmp.path());
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains(QStringLiteral("уже соответствует")), qPrintable(r.out));
    r = admin(withConfig({QStringLiteral("student-time"), QStringLiteral("201101"), QStringLiteral("--factor"),
                          QStringLiteral("2")}),
              m_tmp.path());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(timeOf(201101).factor, 2.0);
}

// A store made before the keys of the result rows, holding a section and a discipline row twice
// (as programs of one student entering at once made them), and a journal without its owner.
void TestStudentTime::duplicateResultRowsAreReportedAndMerged()
{
    const QString script = m_tmp.filePath(QStringLiteral("duplicates.sql"));
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The key indexes are replaced by plain ones first, so that the second row of each pair can be
    // inserted. The new TstJournal has no Owner and Beat columns. The StaTst row carries run
    // number 5, higher than the 2 and 3 in the StaRaz rows, to show that the merge looks there
    // too.
    f.write(
        "DROP INDEX StaDis_StudentKey; CREATE INDEX StaDis_Student ON StaDis (NumZach, NumDis);"
        "DROP INDEX StaRaz_StudentKey; CREATE INDEX StaRaz_Student ON StaRaz (NumZach, NumDis, NumRazd);"
        "DROP TABLE TstJournal;"
        "CREATE TABLE TstJournal (NumFacult INTEGER, NumNaprav INTEGER, NumZach INTEGER, NumDis INTEGER,"
        " NumRazd SMALLINT, NRezh SMALLINT, Kind SMALLINT, NumPor SMALLINT, Data TEXT, Prav SMALLINT,"
        " Ost INTEGER, Secs INTEGER);"
        "INSERT INTO StaRaz (NumZach, NumDis, NumRazd, NumPpRazd, KolUpRazd, TiminRazd, Res, Probl)"
        " VALUES (201101, 77, 3, 2, 4, 8.5, 50, 'старое');"
        "INSERT INTO StaRaz (NumZach, NumDis, NumRazd, NumPpRazd, KolUpRazd, TiminRazd, Res, Probl)"
        " VALUES (201101, 77, 3, 3, 1, 12.0, 75, 'последнее');"
        "INSERT INTO StaRaz (NumZach, NumDis, NumRazd, NumPpRazd, KolUpRazd, TiminRazd, Res, Probl)"
        " VALUES (201101, 77, 4, 1, 0, 1.0, 10, 'другой раздел');"
        "INSERT INTO StaTst (NumZach, NumDis, NumRazd, NumPpRazd, Met) VALUES (201101, 77, 3, 5, 0);"
        "INSERT INTO StaDis (NumZach, NumDis, KolPpDis, KolUpDis, TiminDis, Mark) VALUES (201101, 77, 1, 6, 3, '3');"
        "INSERT INTO StaDis (NumZach, NumDis, KolPpDis, KolUpDis, TiminDis, Mark) VALUES (201101, 77, 4, 2, 9, '5');");
    f.close();
    auto r = admin(withConfig({QStringLiteral("run-sql"), script}), m_tmp.path());
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));

    // The check only reports: it names each doubled key with its row count and points to
    // upgrade-store. Section 4 has a single row and is no part of the complaint.
    r = admin(withConfig({QStringLiteral("check")}), m_tmp.path());
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("StaRaz: строк с ключом NumZach=201101, NumDis=77, NumRazd=3: 2")) &&
                 r.err.contains(QStringLiteral("StaDis: строк с ключом NumZach=201101, NumDis=77: 2")) &&
                 r.err.contains(QStringLiteral("upgrade-store")),
             qPrintable(r.err));

    // For section 3, NumPpRazd is 5, from StaTst rather than from 2 or 3; KolUpRazd is the larger
    // of 4 and 1; TiminRazd is the larger of 8.5 and 12.
    r = admin(withConfig({QStringLiteral("upgrade-store")}), m_tmp.path());
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(QStringLiteral("StaRaz: 2 строк с ключом NumZach=201101, NumDis=77, NumRazd=3 сведены в "
                                           "одну: NumPpRazd=5, KolUpRazd=4, TiminRazd=12")) &&
                 r.out.contains(QStringLiteral("Owner, Beat")) && r.out.contains(QStringLiteral("StaRaz_StudentKey")),
             qPrintable(r.out));
    // The lists below are compared in order, with section 4 ahead of the merged section 3, so a
    // change in the order rows come back would fail the test as well.
    ConnectionPtr c = connect();
    QVERIFY(c);
    // The row with the most runs gives the rest; each counter is the largest; other keys stay.
    QCOMPARE(test::rowTexts(c, QStringLiteral("Select * from StaRaz Where NumDis = 77"),
                            {"NumRazd", "NumPpRazd", "KolUpRazd", "TiminRazd", "Res", "Probl"}),
             (QStringList{"4,1,0,1,10,другой раздел", "3,5,4,12,75,последнее"}));
    // The counters come from different rows: 4 and 9 from the second, 6 from the first. The mark 5
    // belongs to the row with 4 runs.
    QCOMPARE(test::rowTexts(c, QStringLiteral("Select * from StaDis Where NumDis = 77"),
                            {"KolPpDis", "KolUpDis", "TiminDis", "Mark"}),
             QStringList{"4,6,9,5"});
    QString error;
    // Proves the unique key is back in force: another row for section 3 must now be rejected by
    // the store itself.
    QVERIFY(
        !c->execute(QStringLiteral("INSERT INTO StaRaz (NumZach, NumDis, NumRazd) VALUES (201101, 77, 3)"), &error));
    QVERIFY(testing::RunJournal::available(c));
    // Lets go of the test's own connection before the tool works on the same store from another
    // process.
    c.reset();

    r = admin(withConfig({QStringLiteral("check")}), m_tmp.path());
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    r = admin(withConfig({QStringLiteral("upgrade-store")}), m_tmp.path());
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains(QStringLiteral("уже соответствует")), qPrintable(r.out));
}

// No widgets are used here, so the test runs without a graphical session.
QTEST_GUILESS_MAIN(TestStudentTime)
#include "tst_studenttime.moc"

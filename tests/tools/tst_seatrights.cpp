// A server store made by tavix-admin guards its results: connected as the seat's role, every way
// round the server's functions is refused and changes nothing; a run is stored once, from the
// verdicts the server gave; and the server judges every answer as the program does.

#include "fixture.h"

#include "app/config.h"
#include "store/pgengine.h"
#include "store/seatcalls.h"
#include "testing/evaluate.h"

#include <QProcess>
#include <QTemporaryDir>
#include "adminrun.h"

#include <QDir>
#include <QtTest>

using namespace tavix;
using namespace tavix::testing;

namespace {

// Runs the built tool as its own process in the test's current directory and returns what it left
// behind. Callers check exitCode and show err when it is not zero; upgradeStoreGuardsAnOlderStore
// also reads out.
test::AdminResult admin(const QStringList& args)
{
    return test::runAdminTool(QStringLiteral(TAVIX_ADMIN), args, QDir::currentPath());
}

// False when the file can't be opened and also when nothing was written, so an empty text counts
// as a failure. The QFile goes out of scope on return, which flushes and closes it before a caller
// starts the tool that reads it.
bool writeIni(const QString& path, const QString& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) > 0;
}

// One answer to one task, as the judge's table of cases holds it.
struct JudgeCase {
    // The type selects the judging rule. The default suits the one-choice cases; the other
    // builders in serverJudgesAsTheProgram_data set their own.
    int typZ = 1;
    Source source = Source::Test;
    // Zero-based here while the task's own fields run from 1 to 5, so the test copies element i -
    // 1 into field i. A shorter list is allowed: the missing elements are read as null values.
    QVector<Value> eta; // Eta1..Eta5
    QVector<Value> r;   // R1..R5
    Value res;
    // Element i is the screen position of answer i, and element 0 is a filler that keeps the
    // numbering from 1. With {0, 3, 1, 2, 4, 5} answer 1 stands third, answer 2 first and answer 3
    // second.
    Five<int> display{0, 1, 2, 3, 4, 5};
    QString marks; // the options chosen or boxes checked at screen positions, e.g. "13"
    // Digits by screen position, not by answer number. Cases that leave the list empty give null
    // strings, which reach the server as NULL elements.
    QStringList digits;
    QString typed, result;
};

Value t(const char* text) { return Value(QString::fromUtf8(text)); }
Value n(double x) { return Value(x); }
// The null value: an answer, mark or result the task doesn't have. It is not the same as empty
// text or zero, and several cases turn on that difference.
const Value none;

// Writes a list as a PostgreSQL array literal. With quote set, the items a, empty and null become
// {"a","",NULL}: a null string is a bare NULL, while an empty one stays an empty text. Without
// quote, items go in as they are, which is enough for numbers and for t and f.
QByteArray arrayText(const QStringList& items, bool quote)
{
    QByteArray out = "{";
    for (int i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ',';
        if (items[i].isNull()) {
            out += "NULL";
        } else if (quote) {
            QByteArray item = items[i].toUtf8();
            // The backslashes must be doubled first. In the other order the backslash put before a
            // quotation mark would be doubled too, and the mark would then end the item early.
            item.replace('\\', "\\\\").replace('"', "\\\"");
            out += '"' + item + '"';
        } else {
            out += items[i].toUtf8();
        }
    }
    return out + '}';
}

} // namespace

// Lets Qt Test carry a JudgeCase in a data column and hand it back through QFETCH. The macro
// specializes a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(JudgeCase)

class TestSeatRights : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before the first test and cleanupTestCase after the last, and runs the
    // tests between in the order declared here. They share one store, so rows and counters left by
    // one test are there for the next.
    void initTestCase();
    void seatIsRefused_data();
    void seatIsRefused();
    void seatSeesNoRightAnswers();
    void runIsStoredOnceFromTheServersVerdicts();
    void registrationMakesTheRowsOnceAndReadsThem();
    void runIsStoredOnlyByTheProgramItsJournalNames_data();
    void runIsStoredOnlyByTheProgramItsJournalNames();
    void adminCodeIsCheckedAndSlowedOnTheServer();
    void upgradeStoreGuardsAnOlderStore();
    void serverJudgesAsTheProgram_data();
    void serverJudgesAsTheProgram();
    void cleanupTestCase();

private:
    ConnectionPtr owner() const;
    ConnectionPtr seatRole() const;
    // Counts the rows the query gives to this connection's role. The same statement can give
    // different numbers to the owner and to the seat, and many checks compare just these two.
    int count(const ConnectionPtr& c, const QString& sql) const { return tavix::test::countRows(c, sql); }

    // Holds the ini files and the demo, and removes them when the test object goes.
    QTemporaryDir m_dir;
    // One server, two ways in: m_owner reaches the tables themselves, m_seat comes from the demo's
    // settings and reaches the seat's schema under the seat's role.
    ConnectionSettings m_owner, m_seat;
    // m_schema is also the sign that setup got past the server check: cleanupTestCase does nothing
    // while it is empty.
    QString m_schema, m_seatSchema;
};

void TestSeatRights::initTestCase()
{
    // A skip here skips the whole set of tests, so a computer without a test server reports
    // skipped rather than failed.
    if (const QString missing = tavix::test::serverMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY(tavix::test::serverSettings(&m_owner));
    // The process number in the name keeps two test programs on one server apart. The seat's and
    // lecture's schemas add _seat and _lecture to it, and seatIsRefused_data builds the same name
    // again, so all of these must change together.
    m_schema = QStringLiteral("seat%1").arg(QCoreApplication::applicationPid());
    m_seatSchema = m_schema + QStringLiteral("_seat");
    // The name is set before the connection is opened, although the schema is created only
    // afterwards over that connection. The later INSERT statements name their tables without a
    // schema and rely on this setting.
    m_owner.schema = m_schema;
    QString error;
    ConnectionPtr c = DataStore::open(m_owner, &error);
    QVERIFY2(c, qPrintable(error));
    QVERIFY2(c->execute(QStringLiteral("CREATE SCHEMA %1").arg(m_schema), &error), qPrintable(error));
    const QString serverIni = m_dir.filePath(QStringLiteral("server.ini"));
    // The port is a number and gets its own arg call; the three texts after it are filled in by
    // one call, in a single pass, so a percent sign in one of them can't be taken for another's
    // place.
    QVERIFY(writeIni(serverIni,
                     QStringLiteral("[store]\nengine=postgresql\nhost=%1\nport=%2\ndbname=%3\nuser=%4\nschema=%5\n")
                         .arg(m_owner.host)
                         .arg(m_owner.port)
                         .arg(m_owner.dbname, m_owner.user, m_schema)));
    const QString demo = m_dir.filePath(QStringLiteral("demo"));
    // The tool writes the demo's files into the folder and makes its store in the schema
    // server.ini names. Everything below depends on both, hence the check of the exit code with
    // the tool's own error text.
    const test::AdminResult made = admin({QStringLiteral("init-demo"), demo, QStringLiteral("--store"), serverIni});
    QVERIFY2(made.exitCode == 0, qPrintable(made.err));
    // The demo's settings are a seat's: the seat's role in the seat's schema.
    const Config seatConfig = Config::load(demo + QStringLiteral("/tavix.ini"));
    QVERIFY(seatConfig.storeSettings(&m_seat, &error));
    // These two comparisons give the other tests their meaning: were the demo's settings the
    // owner's, the connections from seatRole would prove nothing about the seat.
    QCOMPARE(m_seat.user, QStringLiteral("tavix_seat"));
    QCOMPARE(m_seat.schema, m_seatSchema);
    // Two tasks of the test's own and a stored run of another student.
    QVERIFY2(c->execute(QStringLiteral(
                            "INSERT INTO Tasks (NumTZ, NumDis, NumRazd, Met, TypZ, Ques, Eta1, Eta2, R1, R2, Lev, Pr1, "
                            "Term, N1, N2, N3, N4) VALUES (99001, 1, 1, 1, 1, 'Да?', 'да', 'нет', 1, 0, 1, 1, "
                            "'Первое', 8, 2, 2, 8);"
                            "INSERT INTO Tasks (NumTZ, NumDis, NumRazd, Met, TypZ, Ques, Eta1, Res, Lev, Pr1, Term) "
                            "VALUES (99002, 1, 1, 1, 3, 'Слово?', 'Ёлка', NULL, 2, 1, 'Второе');"
                            "INSERT INTO ResTst (NumZach, NumDis, NumRazd, NumPpRazd, NumPor, NumTZ, Prav) "
                            "VALUES (201102, 1, 1, 1, 1, 99001, 1);"),
                        &error),
             qPrintable(error));
}

// Opens a new connection on each call and returns null, with a warning in the log, if that fails.
// Tests use it to look at the tables behind the seat's views and to prepare rows the seat can't
// write.
ConnectionPtr TestSeatRights::owner() const
{
    QString error;
    ConnectionPtr c = DataStore::open(m_owner, &error);
    if (!c)
        qWarning("%s", qPrintable(error));
    return c;
}

// Also a new connection on each call, so no test takes over a signed-in student or an entered
// lecture from another; a test that needs one signs in or enters by itself.
ConnectionPtr TestSeatRights::seatRole() const
{
    QString error;
    ConnectionPtr c = DataStore::open(m_seat, &error);
    if (!c)
        qWarning("%s", qPrintable(error));
    return c;
}

// Each row is a statement and a part of the error it must end in. A table named alone is looked up
// in the seat's schema, one with the schema in front is the owner's table, so both ways to the
// same data are tried.
void TestSeatRights::seatIsRefused_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("refusal");
    const QString tables = QStringLiteral("seat%1").arg(QCoreApplication::applicationPid());
    // The match is on PostgreSQL's English wording, so the server has to report its errors in
    // English for these rows to pass.
    const QString denied = QStringLiteral("permission denied");
    QTest::newRow("update a mark") << QStringLiteral("UPDATE StaTst SET Mark = '5'") << denied;
    QTest::newRow("update a mark in the table") << QStringLiteral("UPDATE %1.StaTst SET Mark = '5'").arg(tables)
                                                << denied;
    QTest::newRow("insert a run") << QStringLiteral("INSERT INTO StaTst (NumZach, NumDis, NumRazd, NumPpRazd, Mark) "
                                                    "VALUES (201101, 1, 1, 77, '5')")
                                  << denied;
    QTest::newRow("insert an answer") << QStringLiteral("INSERT INTO ResTst (NumZach, Prav) VALUES (201101, 1)")
                                      << denied;
    QTest::newRow("delete a row") << QStringLiteral("DELETE FROM StaDis") << denied;
    QTest::newRow("raise a counter") << QStringLiteral("UPDATE StaRaz SET NumPpRazd = NumPpRazd + 1") << denied;
    QTest::newRow("read Tasks.R1") << QStringLiteral("SELECT R1 FROM %1.Tasks").arg(tables) << denied;
    QTest::newRow("read other students' answers") << QStringLiteral("SELECT * FROM %1.ResTst").arg(tables) << denied;
    QTest::newRow("read the code hash") << QStringLiteral("SELECT * FROM %1.tavix_secret").arg(tables) << denied;
    QTest::newRow("set the code") << QStringLiteral("SELECT %1_seat.set_admin_code('1111')").arg(tables) << denied;
    QTest::newRow("write the item statistics without the code")
        << QStringLiteral("UPDATE %1.Tasks SET KolV = 99").arg(tables) << denied;
    QTest::newRow("read the server's verdicts") << QStringLiteral("SELECT * FROM %1.tavix_answer").arg(tables)
                                                << denied;
    // The owner calls this same function in serverJudgesAsTheProgram with eleven arguments of its
    // choosing. The seat may not, because the task's right marks are among those arguments.
    QTest::newRow("judge with its own task") << QStringLiteral("SELECT %1_seat.judge(1, false, '{a}', '{1}', NULL, "
                                                               "'{1}', '{t}', '{f}', '{}', '', '')")
                                                    .arg(tables)
                                             << denied;
    QTest::newRow("create a table") << QStringLiteral("CREATE TABLE %1_seat.marks (m text)").arg(tables) << denied;
    QTest::newRow("create a table beside the tables") << QStringLiteral("CREATE TABLE %1.marks (m text)").arg(tables)
                                                      << denied;
    QTest::newRow("drop a table") << QStringLiteral("DROP TABLE %1.StaTst").arg(tables) << denied;
    // PostgreSQL ties dropping to ownership, not to a grant, hence the other wording. The view
    // lies in the seat's own schema, so the statement gets as far as the ownership check; the drop
    // of the owner's table in the row before is turned down with the plain denial.
    QTest::newRow("drop a view") << QStringLiteral("DROP VIEW StaTst") << QStringLiteral("must be owner");
}

void TestSeatRights::seatIsRefused()
{
    QFETCH(QString, sql);
    QFETCH(QString, refusal);
    ConnectionPtr seat = seatRole();
    QVERIFY(seat);
    ConnectionPtr c = owner();
    // The marks are kept as text and not merely counted, since an update leaves the number of rows
    // as it was. The owner reads them before and after, so what the seat can or can't see has no
    // part in the comparison.
    const QString marks = tavix::test::rowTexts(c, QStringLiteral("Select * from StaTst"), {QStringLiteral("Mark")}).join(u';');
    const int answers = count(c, QStringLiteral("Select * from ResTst"));
    QString error;
    QVERIFY2(!seat->execute(sql, &error), qPrintable(sql));
    // Failing is not enough: a misspelt table would fail as well. The text shows that it was the
    // server's rights that stopped the statement.
    QVERIFY2(error.contains(refusal), qPrintable(error));
    QCOMPARE(tavix::test::rowTexts(c, QStringLiteral("Select * from StaTst"), {QStringLiteral("Mark")}).join(u';'),
             marks);
    QCOMPARE(count(c, QStringLiteral("Select * from ResTst")), answers);
}

// Reads the seat's views without signing in a student. A row comes back as its fields joined by
// commas, with Null for a null field, so each expected line can be read in the order of the field
// list.
void TestSeatRights::seatSeesNoRightAnswers()
{
    ConnectionPtr seat = seatRole();
    QVERIFY(seat);
    QVERIFY(seat::guarded(seat));
    const QStringList fields{QStringLiteral("NumTZ"), QStringLiteral("Eta1"), QStringLiteral("R1"),
                             QStringLiteral("R2"), QStringLiteral("Res")};
    const QStringList tasks = tavix::test::rowTexts(seat, QStringLiteral("Select * from Tasks"), fields);
    // Makes sure the demo's tasks are in the list too; without it the loop below could pass on the
    // test's two tasks alone.
    QVERIFY(tasks.size() > 10);
    // A choice task's options stay readable, a typed answer is only marked as there.
    QVERIFY2(tasks.contains(QStringLiteral("99001,да,Null,Null,Null")), qPrintable(tasks.join(u'\n')));
    QVERIFY2(tasks.contains(QStringLiteral("99002,*,Null,Null,Null")), qPrintable(tasks.join(u'\n')));
    for (const QString& row : tasks)
        QVERIFY2(row.endsWith(QStringLiteral(",Null,Null,Null")), qPrintable(row));
    QCOMPARE(count(seat, QStringLiteral("Select * from ResTst")), 0);
    // Shows that the zero above comes from hiding rows and not from an empty table: the owner sees
    // at least the answer of student 201102.
    QVERIFY(count(owner(), QStringLiteral("Select * from ResTst")) > 0);
}

// Walks one run through its whole life: sign in, register the discipline and the section, begin
// the run with its draw, have each answer judged, store it. Between the steps it tries the wrong
// turns, and at the end it stores again to see that nothing moves.
void TestSeatRights::runIsStoredOnceFromTheServersVerdicts()
{
    ConnectionPtr seat = seatRole();
    QVERIFY(seat);
    QString error;
    const Value facult(1), naprav(1), zach(201101), dis(1), razd(1), mode(1);
    Value kolPpDis, numPpRazd, kolUpRazd;
    // Nothing is done for a student who has not signed in on the seat.
    QVERIFY(!seat::registerDiscipline(seat, facult, naprav, zach, dis, &kolPpDis, &error));
    QVERIFY2(error.contains(QStringLiteral("не вошёл")), qPrintable(error));
    // Starts as true so that the false checked below must have been written by the call. The call
    // itself succeeds: a student who doesn't match is an answer in signedIn, while the return
    // value tells only whether the question could be asked.
    bool signedIn = true;
    QVERIFY2(seat::signIn(seat, facult, naprav, QStringLiteral("ПМ-201"), QStringLiteral("Иванов И.И."), 201102,
                          &signedIn, &error),
             qPrintable(error));
    QVERIFY(!signedIn); // another student's number
    // The blanks around the group's name are deliberate: they must not keep a student out when the
    // rest matches.
    QVERIFY2(seat::signIn(seat, facult, naprav, QStringLiteral(" ПМ-201 "), QStringLiteral("Иванов И.И."), 201101,
                          &signedIn, &error),
             qPrintable(error));
    QVERIFY(signedIn);
    // Signed in, the seat sees the student's own rows and code, no one else's.
    QVERIFY(count(seat, QStringLiteral("Select * from StaTst")) > 0);
    QCOMPARE(count(seat, QStringLiteral("Select * from StaTst Where NumZach <> 201101")), 0);
    QVERIFY(count(owner(), QStringLiteral("Select * from StaTst Where NumZach <> 201101")) > 0);
    QCOMPARE(tavix::test::rowTexts(seat, QStringLiteral("Select * from Student Where NumZach Is Not Null"),
                                   {QStringLiteral("NumZach")}),
             QStringList{QStringLiteral("201101")});
    // Another student's rows and runs stay out of reach.
    QVERIFY(!seat::registerDiscipline(seat, facult, naprav, Value(201102), dis, &kolPpDis, &error));
    QString theirs;
    QVERIFY(!seat::beginRun(seat, facult, naprav, Value(201102), dis, razd, mode, {99001}, &theirs, &error));
    // The seat does write to the journal directly for the student who is signed in, as
    // runIsStoredOnlyByTheProgramItsJournalNames does. Here the only thing wrong is the student's
    // number, so the refusal depends on the row, not on the table.
    QVERIFY(!seat->execute(QStringLiteral("INSERT INTO TstJournal (NumZach, NumDis, NumRazd, NRezh, Kind) "
                                          "VALUES (201102, 1, 1, 1, 0)"),
                           &error));
    QVERIFY2(seat::registerDiscipline(seat, facult, naprav, zach, dis, &kolPpDis, &error), qPrintable(error));
    QVERIFY2(seat::registerSection(seat, facult, naprav, zach, dis, razd, &numPpRazd, &kolUpRazd, &error),
             qPrintable(error));
    QString run;
    // A draw with another section's task, or one task twice, is no run of this section.
    QVERIFY(!seat::beginRun(seat, facult, naprav, zach, dis, razd, mode, {99001, 1001}, &run, &error));
    QVERIFY(!seat::beginRun(seat, facult, naprav, zach, dis, razd, mode, {99001, 99001}, &run, &error));
    // The order of the list fixes the positions judgeAnswer takes: 1 is task 99001 and 2 is task
    // 99002. The run's identifier comes back in run, and every later call names the run by it
    // alone.
    QVERIFY2(seat::beginRun(seat, facult, naprav, zach, dis, razd, mode, {99001, 99002}, &run, &error),
             qPrintable(error));
    seat::GivenAnswer yes; // "да" chosen where it stands
    // Options are numbered by screen position from 1. Position 1 holds Eta1, whose mark R1 is 1,
    // so the verdict must be right.
    yes.option[1] = true;
    bool right = false;
    QVERIFY2(seat::judgeAnswer(seat, run, 1, yes, &right, &error), qPrintable(error));
    QVERIFY(right);
    // The same position once more, now with the other option: refused, the first verdict stays.
    seat::GivenAnswer no;
    no.option[2] = true;
    QVERIFY(!seat::judgeAnswer(seat, run, 1, no, &right, &error));
    QVERIFY2(error.contains(QStringLiteral("уже дан")), qPrintable(error));
    seat::GivenAnswer word;
    // The reference is 'Ёлка'. Outer blanks and letter case don't count for the verdict, but the
    // stored text checked further down is ЁЛКА: the blanks are gone and the capitals stay.
    word.typed = QStringLiteral("  ЁЛКА ");
    QVERIFY2(seat::judgeAnswer(seat, run, 2, word, &right, &error), qPrintable(error));
    QVERIFY(right);
    // A position outside the draw is no answer.
    QVERIFY(!seat::judgeAnswer(seat, run, 3, word, &right, &error));

    seat::StoredRun stored;
    // No verdict, count or mark is passed in, only the run, its duration, the date and the owner
    // of the journal. The percentage and mark in stored are therefore the server's own sum over
    // the answers it judged.
    QVERIFY2(seat::storeRun(seat, run, 120, QDate(2026, 12, 1), QString(), &stored, &error), qPrintable(error));
    // The run takes the next number after the counter registerSection read. Two right answers out
    // of two give 100 percent and the mark 5.
    QCOMPARE(stored.numPpRazd.numberOr(0), numPpRazd.numberOr(0) + 1);
    QCOMPARE(stored.percentage.numberOr(-1), 100.0);
    QCOMPARE(stored.mark.toText(), QStringLiteral("5"));
    ConnectionPtr c = owner();
    // Narrows both tables to this one run, so runs stored by other tests or made with the demo
    // don't disturb the comparisons.
    const QString key = QStringLiteral(" Where NumZach = 201101 And NumDis = 1 And NumRazd = 1 And NumPpRazd = %1")
                            .arg(stored.numPpRazd.numberOr(0));
    const QString runSql = QStringLiteral("Select * from StaTst") + key;
    const QStringList runFields{QStringLiteral("NumPpRazd"), QStringLiteral("TR"), QStringLiteral("WR"),
                                QStringLiteral("Res"), QStringLiteral("Mark"), QStringLiteral("TiminTst")};
    const QStringList runs = tavix::test::rowTexts(c, runSql, runFields);
    // After the run's number come two right, none wrong, 100 percent, mark 5 and a time of 2,
    // which is what the 120 passed to storeRun is kept as.
    QCOMPARE(runs, QStringList{stored.numPpRazd.debugText() + QStringLiteral(",2,0,100,5,2")});
    const QString answersSql = QStringLiteral("Select * from ResTst") + key;
    const QStringList answerFields{QStringLiteral("NumPor"), QStringLiteral("NumTZ"), QStringLiteral("Prav"),
                                   QStringLiteral("TypZ"), QStringLiteral("Q1"), QStringLiteral("VvTxt")};
    const QStringList answers = tavix::test::rowTexts(c, answersSql, answerFields);
    // The first row reads position 1, task 99001, right, type 1, first option chosen, no text. In
    // the second the type is 3, no option is chosen and the typed word is kept.
    QCOMPARE(answers, (QStringList{QStringLiteral("1,99001,1,1,1,"), QStringLiteral("2,99002,1,3,0,ЁЛКА")}));
    // Taken after the first storing, because that one may change the counters. The second attempt
    // must leave them exactly here.
    const QStringList counters = tavix::test::rowTexts(
        c, QStringLiteral("Select * from StaDis Where NumZach = 201101"), {QStringLiteral("KolPpDis"), QStringLiteral("Mark")});

    // The same run once more: refused, nothing changes.
    QVERIFY(!seat::storeRun(seat, run, 120, QDate(2026, 12, 1), QString(), &stored, &error));
    QVERIFY2(error.contains(QStringLiteral("уже сохранён")), qPrintable(error));
    QCOMPARE(tavix::test::rowTexts(c, runSql, runFields), runs);
    QCOMPARE(tavix::test::rowTexts(c, answersSql, answerFields), answers);
    QCOMPARE(tavix::test::rowTexts(c, QStringLiteral("Select * from StaDis Where NumZach = 201101"),
                                   {QStringLiteral("KolPpDis"), QStringLiteral("Mark")}),
             counters);
    // A run the server never began cannot be stored either.
    QVERIFY(!seat::storeRun(seat, QStringLiteral("00000000-0000-4000-8000-000000000000"), 60, QDate(2026, 12, 1),
                            QString(), &stored, &error));
    QCOMPARE(tavix::test::rowTexts(c, runSql, runFields), runs);
}

// Calls the two registrations twice and changes the counters in between, to tell reading an
// existing row from making a new one.
void TestSeatRights::registrationMakesTheRowsOnceAndReadsThem()
{
    ConnectionPtr seat = seatRole();
    QVERIFY(seat);
    QString error;
    bool signedIn = false;
    QVERIFY2(seat::signIn(seat, Value(1), Value(1), QStringLiteral("ПМ-201"), QStringLiteral("Иванов И.И."), 201101,
                          &signedIn, &error),
             qPrintable(error));
    QVERIFY(signedIn);
    ConnectionPtr c = owner();
    QVERIFY(c);
    // Discipline 2 and section 3 of discipline 1 have no rows of the student yet; the section's
    // row of another discipline's is there with counters of its own.
    const QString disRows = QStringLiteral("Select * from StaDis Where NumZach = 201101 And NumDis = 2");
    const QString razRows = QStringLiteral("Select * from StaRaz Where NumZach = 201101 And NumDis = 1 And NumRazd = 3");
    // The test depends on starting without these rows. A test placed before it that registers
    // discipline 2, or section 3 of discipline 1, for this student would break it here.
    QCOMPARE(count(c, disRows), 0);
    QCOMPARE(count(c, razRows), 0);
    for (int time = 1; time <= 2; ++time) {
        Value kolPpDis, numPpRazd, kolUpRazd;
        QVERIFY2(seat::registerDiscipline(seat, Value(1), Value(1), Value(201101), Value(2), &kolPpDis, &error),
                 qPrintable(error));
        QVERIFY2(seat::registerSection(seat, Value(1), Value(1), Value(201101), Value(1), Value(3), &numPpRazd,
                                       &kolUpRazd, &error),
                 qPrintable(error));
        QCOMPARE(count(c, disRows), 1);
        // Still one row after the second pass: a registration that inserted again would show as
        // two.
        QCOMPARE(count(c, razRows), 1);
        // The second time the rows are read as they stand, counters and all.
        QCOMPARE(kolPpDis.numberOr(-1), time == 1 ? 0.0 : 4.0);
        QCOMPARE(numPpRazd.numberOr(-1), time == 1 ? 0.0 : 6.0);
        QCOMPARE(kolUpRazd.numberOr(-1), time == 1 ? 0.0 : 2.0);
        // Sets values no fresh row has. On the second pass a row made anew would read 0, 0 and 0
        // where 4, 6 and 2 are expected. The update after the last pass has nothing left to check
        // it.
        QVERIFY2(c->execute(QStringLiteral("UPDATE StaDis SET KolPpDis = 4 WHERE NumZach = 201101 AND NumDis = 2;"
                                           "UPDATE StaRaz SET NumPpRazd = 6, KolUpRazd = 2 WHERE NumZach = 201101 "
                                           "AND NumDis = 1 AND NumRazd = 3"),
                            &error),
                 qPrintable(error));
    }
}

// Null and empty mean different things in the first column: null leaves the journal out
// altogether, empty writes one whose Owner is an empty text. Both allow the run to be stored.
void TestSeatRights::runIsStoredOnlyByTheProgramItsJournalNames_data()
{
    QTest::addColumn<QString>("journalOwner"); // null: no journal
    QTest::addColumn<bool>("stored");
    const QString me = QStringLiteral("seat-07/4242/a1b2");
    QTest::newRow("this program's journal") << me << true;
    QTest::newRow("no journal") << QString() << true;
    QTest::newRow("a journal from before owners") << QStringLiteral("") << true;
    QTest::newRow("another computer's program") << QStringLiteral("seat-12/777/c3d4") << false;
    // The first part equals this program's and only the rest differs, so a comparison by computer
    // alone would wrongly let this row through.
    QTest::newRow("another program on this computer") << QStringLiteral("seat-07/4243/e5f6") << false;
}

void TestSeatRights::runIsStoredOnlyByTheProgramItsJournalNames()
{
    QFETCH(QString, journalOwner);
    QFETCH(bool, stored);
    const QString me = QStringLiteral("seat-07/4242/a1b2");
    ConnectionPtr seat = seatRole();
    QVERIFY(seat);
    QString error;
    bool signedIn = false;
    QVERIFY2(seat::signIn(seat, Value(1), Value(1), QStringLiteral("ПМ-201"), QStringLiteral("Иванов И.И."), 201101,
                          &signedIn, &error),
             qPrintable(error));
    QVERIFY(signedIn);
    // The mode is 2 here, and the journal's rows are found by NRezh = 2. The two must stay equal,
    // or storeRun would be tried against a journal that isn't this run's.
    const Value facult(1), naprav(1), zach(201101), dis(1), razd(1), mode(2);
    QString run;
    QVERIFY2(seat::beginRun(seat, facult, naprav, zach, dis, razd, mode, {99001, 99002}, &run, &error),
             qPrintable(error));
    const QString journal =
        QStringLiteral("Select * from TstJournal Where NumZach = 201101 And NumDis = 1 And NumRazd = 1 And NRezh = 2");
    // The rows of the data table share one store. Without this, a journal left by one of them
    // would decide the outcome for the next, above all in the case with no journal.
    QVERIFY2(seat->execute(QStringLiteral("DELETE FROM TstJournal WHERE NumZach = 201101 AND NRezh = 2"), &error),
             qPrintable(error));
    if (!journalOwner.isNull()) {
        // Two records make one journal, and only that of Kind 0 names an owner. After a successful
        // storing the count must be 0, so the second record, which has no owner, has to go along
        // with the first.
        QVERIFY2(seat->execute(QStringLiteral("INSERT INTO TstJournal (NumFacult, NumNaprav, NumZach, NumDis, NumRazd, "
                                              "NRezh, Kind, NumPor, Data, Owner, Beat) VALUES (1, 1, 201101, 1, 1, 2, "
                                              "0, 0, 'x', '%1', 0);"
                                              "INSERT INTO TstJournal (NumFacult, NumNaprav, NumZach, NumDis, NumRazd, "
                                              "NRezh, Kind, NumPor, Data) VALUES (1, 1, 201101, 1, 1, 2, 2, 1, 'y')")
                                   .arg(journalOwner),
                               &error),
                 qPrintable(error));
    }
    ConnectionPtr c = owner();
    QVERIFY(c);
    const QString runs = QStringLiteral("Select * from StaTst Where NumZach = 201101");
    // Runs are counted by the owner, the journal by the seat. A refusal must leave both numbers as
    // they are; a storing adds one run and empties the journal.
    const int runsBefore = count(c, runs), journalBefore = count(seat, journal);
    seat::StoredRun result;
    QCOMPARE(seat::storeRun(seat, run, 60, QDate(2026, 12, 2), me, &result, &error), stored);
    if (stored) {
        QCOMPARE(count(c, runs), runsBefore + 1);
        QCOMPARE(count(seat, journal), 0);
        return;
    }
    // Refused with the computer that has the run; the journal and the store stay as they were, and
    // the run may still be stored by the program that has it.
    QVERIFY2(error.contains(QStringLiteral("продолжен на другом компьютере (%1)").arg(journalOwner.section('/', 0, 0))),
             qPrintable(error));
    QCOMPARE(count(c, runs), runsBefore);
    QCOMPARE(count(seat, journal), journalBefore);
    // Same run, now under the name the journal holds. This succeeds only if the refusal above
    // neither used up the run nor removed its answers.
    QVERIFY2(seat::storeRun(seat, run, 60, QDate(2026, 12, 2), journalOwner, &result, &error), qPrintable(error));
    QCOMPARE(count(c, runs), runsBefore + 1);
    QCOMPARE(count(seat, journal), 0);
}

// The steps depend on each other: the owner sets the code, one right entry yields the token, and
// only then do the wrong ones set off the delay. Once that has begun no further token could be
// had, so the token is fetched first and used afterwards.
void TestSeatRights::adminCodeIsCheckedAndSlowedOnTheServer()
{
    ConnectionPtr c = owner();
    QVERIFY(c);
    QString error;
    QVERIFY2(postgresCall(*c, QStringLiteral("SELECT %1.set_admin_code('1357')").arg(m_seatSchema), {}, nullptr, &error),
             qPrintable(error));
    ConnectionPtr seat = seatRole();
    QVERIFY(seat);
    const QString lecture = m_schema + QStringLiteral("_lecture");
    // Without a right code's token the lecture views show nothing and change nothing.
    QCOMPARE(count(seat, QStringLiteral("Select * from %1.ResTst").arg(lecture)), 0);
    // Unlike the refusals elsewhere this statement succeeds: it is allowed, but finds no rows to
    // change. That is why the owner looks at the table next instead of an error being expected.
    QVERIFY2(seat->execute(QStringLiteral("UPDATE %1.Tasks SET KolV = 99").arg(lecture), &error), qPrintable(error));
    QCOMPARE(count(c, QStringLiteral("Select * from Tasks Where KolV = 99")), 0);
    QVERIFY(!seat::enterLecture(seat, QStringLiteral("00000000-0000-4000-8000-000000000000"), &error));

    QString token;
    // The blanks around the code are ignored. A right code is known by the token being filled in,
    // a wrong one by a successful call with an empty token; a failed call means the code was not
    // checked.
    QVERIFY2(seat::checkAdminCode(seat, QStringLiteral(" 1357 "), &token, &error), qPrintable(error));
    QVERIFY(!token.isEmpty());
    // Three wrong codes are checked; the fourth comes too soon and is not even looked at, the
    // right one neither.
    for (int i = 0; i < 3; ++i) {
        // A local string that hides the null Value of the same name for this block. It is new on
        // each pass, so an empty result can't be left over from the one before.
        QString none;
        QVERIFY2(seat::checkAdminCode(seat, QStringLiteral("0000"), &none, &error), qPrintable(error));
        QVERIFY(none.isEmpty());
    }
    QString refused;
    // The code is right, yet the call itself fails. Had it been compared, it would have returned
    // true with a token, as the first entry did.
    QVERIFY(!seat::checkAdminCode(seat, QStringLiteral("1357"), &refused, &error));
    QVERIFY2(error.contains(QStringLiteral("подождите")), qPrintable(error));

    // With the token the seat's connection reads every answer and writes the statistics, no more.
    ConnectionPtr lecturing = seatRole();
    QVERIFY2(seat::enterLecture(lecturing, token, &error), qPrintable(error));
    QVERIFY(count(lecturing, QStringLiteral("Select * from ResTst")) > 0);
    QVERIFY2(lecturing->execute(QStringLiteral("UPDATE Tasks SET KolV = 99 WHERE NumTZ = 99001"), &error),
             qPrintable(error));
    QCOMPARE(count(c, QStringLiteral("Select * from Tasks Where KolV = 99")), 1);
    // The right to update goes by column: KolV in the same view could be written just above, R1
    // can't. Marks in StaTst stay closed to the lecture as well.
    QVERIFY(!lecturing->execute(QStringLiteral("UPDATE Tasks SET R1 = 0"), &error));
    QVERIFY2(error.contains(QStringLiteral("permission denied")), qPrintable(error));
    QVERIFY(!lecturing->execute(QStringLiteral("UPDATE StaTst SET Mark = '5'"), &error));

    // Thirty wrong codes from all seats within ten minutes hold every seat back.
    QVERIFY2(c->execute(QStringLiteral("DELETE FROM tavix_gate; INSERT INTO tavix_gate (client, right_code) "
                                       "SELECT '10.0.0.' || g, false FROM generate_series(1, 30) g"),
                        &error),
             qPrintable(error));
    QVERIFY(!seat::checkAdminCode(seatRole(), QStringLiteral("1357"), &refused, &error));
    QVERIFY2(error.contains(QStringLiteral("подождите")), qPrintable(error));
}

// Builds a store with tables only, runs the tool's upgrade on it twice and checks what the seat's
// role may do afterwards. It has its own schema, so the store of the other tests is left alone.
void TestSeatRights::upgradeStoreGuardsAnOlderStore()
{
    // A store made before the roles: its tables alone, every role's to write.
    ConnectionSettings old = m_owner;
    old.schema = m_schema + QStringLiteral("o");
    QString error;
    {
        ConnectionPtr c = owner();
        QVERIFY(c);
        QVERIFY2(c->execute(QStringLiteral("CREATE SCHEMA %1").arg(old.schema), &error), qPrintable(error));
    }
    ConnectionPtr c = DataStore::open(old, &error);
    QVERIFY2(c, qPrintable(error));
    QVERIFY2(c->execute(tavix::test::schemaSql(), &error), qPrintable(error));
    // The state to start from: guarded must say no here, or its yes after the upgrade would prove
    // nothing.
    QVERIFY(!seat::guarded(c));
    const QString ini = m_dir.filePath(QStringLiteral("old.ini"));
    QVERIFY(writeIni(ini, QStringLiteral("[store]\nengine=postgresql\nhost=%1\nport=%2\ndbname=%3\nuser=%4\nschema=%5\n")
                              .arg(old.host)
                              .arg(old.port)
                              .arg(old.dbname, old.user, old.schema)));
    const test::AdminResult upgraded = admin({QStringLiteral("upgrade-store"), QStringLiteral("--config"), ini});
    QVERIFY2(upgraded.exitCode == 0, qPrintable(upgraded.err));
    QVERIFY2(upgraded.out.contains(old.schema + QStringLiteral("_seat")), qPrintable(upgraded.out));
    c = DataStore::open(old, &error);
    QVERIFY(seat::guarded(c));
    // Only the schema differs from the demo's seat. Roles belong to the whole PostgreSQL server
    // and not to a schema, so the same seat role serves both stores.
    ConnectionSettings seatOfOld = m_seat;
    seatOfOld.schema = old.schema + QStringLiteral("_seat");
    ConnectionPtr seat = DataStore::open(seatOfOld, &error);
    QVERIFY2(seat, qPrintable(error));
    QVERIFY(!seat->execute(QStringLiteral("UPDATE StaTst SET Mark = '5'"), &error));
    QVERIFY2(error.contains(QStringLiteral("permission denied")), qPrintable(error));
    // Once more changes nothing that matters: the schema is made again, the rows stay.
    QCOMPARE(admin({QStringLiteral("upgrade-store"), QStringLiteral("--config"), ini}).exitCode, 0);
    c = DataStore::open(old, &error);
    QVERIFY(seat::guarded(c));
    // cleanupTestCase drops only the schemas named after m_schema, so the three of this store are
    // removed here.
    c->execute(QStringLiteral("DROP SCHEMA %1 CASCADE; DROP SCHEMA %1_seat CASCADE; DROP SCHEMA %1_lecture CASCADE")
                   .arg(old.schema),
               &error);
}

// The table holds no expected verdicts: the names say what a case is about, but the test compares
// the two judges with each other. A new case thus needs only its task and its answer.
void TestSeatRights::serverJudgesAsTheProgram_data()
{
    QTest::addColumn<JudgeCase>("answer");
    const auto single = [](QVector<Value> eta, QVector<Value> r, Five<int> display, const char* marks) {
        JudgeCase c;
        c.eta = std::move(eta);
        c.r = std::move(r);
        c.display = display;
        c.marks = QString::fromLatin1(marks);
        return c;
    };
    // In turned, answer 2 stands at position 1. With answer 2 right, as in the shuffled one-choice
    // case, the right mark is therefore "1", while with straight it is "2".
    const Five<int> straight{0, 1, 2, 3, 4, 5}, turned{0, 3, 1, 2, 4, 5};
    const QVector<Value> abc{t("a"), t("b"), t("c"), none, none};
    QTest::newRow("one choice right") << single(abc, {n(0), n(1), n(0), none, none}, straight, "2");
    QTest::newRow("one choice wrong") << single(abc, {n(0), n(1), n(0), none, none}, straight, "1");
    QTest::newRow("one choice shuffled") << single(abc, {n(0), n(1), n(0), none, none}, turned, "1");
    QTest::newRow("one choice none marked") << single(abc, {n(0), n(1), n(0), none, none}, turned, "");
    QTest::newRow("one choice two marked") << single(abc, {n(1), n(0), n(0), none, none}, straight, "12");
    QTest::newRow("one choice null mark") << single(abc, {none, n(1), n(0), none, none}, straight, "1");
    QTest::newRow("one choice one answer") << single({t("a"), none, none, none, none}, {n(1), none, none, none, none},
                                                      straight, "1");
    // Answer 2 is nothing but blanks, yet it is marked right and stands at position 1, the
    // position chosen. The judges have to agree on what a choice of an empty option is worth.
    QTest::newRow("one choice blank second") << single({t("a"), t("  "), t("c"), none, none},
                                                        {n(0), n(1), n(1), none, none}, {0, 2, 1, 3, 4, 5}, "1");
    auto multiple = [&](QVector<Value> r, Five<int> display, const char* marks) {
        JudgeCase c = single(abc, std::move(r), display, marks);
        c.typZ = 2;
        return c;
    };
    QTest::newRow("several right") << multiple({n(1), n(0), n(1), none, none}, straight, "13");
    // Answers 1 and 3 are right and stand at positions 3 and 2, hence the marks "23".
    QTest::newRow("several shuffled right") << multiple({n(1), n(0), n(1), none, none}, turned, "23");
    QTest::newRow("several one missing") << multiple({n(1), n(0), n(1), none, none}, straight, "1");
    QTest::newRow("several one too many") << multiple({n(1), n(0), n(1), none, none}, straight, "123");
    QTest::newRow("several null mark") << multiple({n(1), none, n(1), none, none}, straight, "13");
    QTest::newRow("several as a picture type") << [&] {
        JudgeCase c = multiple({n(0), n(1), n(0), none, none}, straight, "2");
        c.typZ = 17;
        return c;
    }();
    // The marks in R stay null, so only the references and the typed text can decide. Source and
    // type can be set because the exercise cases below need other values.
    auto text = [](QVector<Value> eta, const char* typed, Source source = Source::Test, int typZ = 3) {
        JudgeCase c;
        c.typZ = typZ;
        c.source = source;
        c.eta = std::move(eta);
        c.r = {none, none, none, none, none};
        c.typed = QString::fromUtf8(typed);
        return c;
    };
    const QVector<Value> word{t("Невозможное"), t("невозможное событие"), none, none, none};
    QTest::newRow("text exact") << text(word, "Невозможное");
    QTest::newRow("text case and blanks") << text(word, "  НЕВОЗМОЖНОЕ ");
    QTest::newRow("text second reference") << text(word, "Невозможное  Событие");
    QTest::newRow("text wrong") << text(word, "достоверное");
    QTest::newRow("text empty") << text(word, "");
    QTest::newRow("text empty against blank") << text({t("   "), none, none, none, none}, "");
    QTest::newRow("text yo") << text({t("Ёлка"), none, none, none, none}, "ёлка");
    // Together with the case above it separates two rules: Ё and ё differ only in case, while Е is
    // another letter.
    QTest::newRow("text yo is not ye") << text({t("Ёлка"), none, none, none, none}, "Елка");
    // A no-break space before the word and a tab after it: database and program have their own
    // notions of what counts as a blank, and trimming has to come out the same in both.
    QTest::newRow("text no-break space") << text({t("да"), none, none, none, none}, "\u00a0да\t");
    QTest::newRow("text reference in the third") << text({none, t(" "), t(" Ответ "), none, none}, "ответ");
    QTest::newRow("text all null") << text({none, none, none, none, none}, "x");
    QTest::newRow("text latin case") << text({t("Sigma"), none, none, none, none}, "sIGMA");
    QTest::newRow("exercise dash") << text({t("-"), t("да"), none, none, none}, "-", Source::Exercise);
    QTest::newRow("exercise answer") << text({t("-"), t(" Да "), none, none, none}, "да", Source::Exercise);
    // This case and the next differ only in where the task comes from, so they show whether the
    // source has a say in how a type above ten is judged.
    QTest::newRow("exercise type above ten") << text({t("да"), none, none, none, none}, "да", Source::Exercise, 13);
    QTest::newRow("test type above ten") << text({t("да"), none, none, none, none}, "да", Source::Test, 13);
    // An empty eta stands for the three usual answers; only the case with a single answer brings
    // its own. The digits are listed by screen position, the ranks in r by answer.
    auto order = [&](QVector<Value> r, Five<int> display, QStringList digits, QVector<Value> eta = {}) {
        JudgeCase c = single(eta.isEmpty() ? abc : eta, std::move(r), display, "");
        c.typZ = 4;
        c.digits = std::move(digits);
        return c;
    };
    QTest::newRow("order right") << order({n(2), n(3), n(1), none, none}, straight, {"2", "3", "1", "", ""});
    // The ranks are 2, 3, 1. Position 1 shows answer 2 with rank 3, position 2 answer 3 with rank
    // 1, position 3 answer 1 with rank 2, so the digits read 3, 1, 2.
    QTest::newRow("order shuffled") << order({n(2), n(3), n(1), none, none}, turned, {"3", "1", "2", "", ""});
    QTest::newRow("order blanks and point") << order({n(2), n(3), n(1), none, none}, straight,
                                                     {" 2 ", "3.0", "1", "", ""});
    QTest::newRow("order wrong") << order({n(2), n(3), n(1), none, none}, straight, {"1", "2", "3", "", ""});
    QTest::newRow("order empty digit") << order({n(2), n(3), n(1), none, none}, straight, {"2", "", "1", "", ""});
    // The answer with no rank is given the digit 0, to catch a judge that takes null for zero
    // where the other doesn't.
    QTest::newRow("order null rank") << order({n(2), none, n(1), none, none}, straight, {"2", "0", "1", "", ""});
    QTest::newRow("order one answer") << order({n(1), none, none, none, none}, straight, {"1", "", "", "", ""},
                                               {t("a"), none, none, none, none});
    auto numeric = [](Value res, const char* result, int typZ = 5) {
        JudgeCase c;
        c.typZ = typZ;
        c.eta = {none, none, none, none, none};
        c.r = {none, none, none, none, none};
        c.res = res;
        c.result = QString::fromUtf8(result);
        return c;
    };
    QTest::newRow("number exact") << numeric(n(10), "10");
    QTest::newRow("number within 2 %") << numeric(n(10), "10.19");
    // Two percent of 10 is 0.2, so 10.19 lies inside, 10.21 outside, and 10.2 and 9.8 on the edge.
    // Neither edge value is exact in binary, so the judges agree there only if they calculate in
    // the same way.
    QTest::newRow("number at 2 % above") << numeric(n(10), "10.2");
    QTest::newRow("number at 2 % below") << numeric(n(10), "9.8");
    QTest::newRow("number past 2 %") << numeric(n(10), "10.21");
    QTest::newRow("number negative") << numeric(n(-3.5), "-3.45");
    // The pair tells two readings apart. Taken as a decimal comma, "10,5" matches 10.5 and misses
    // 10; read only as far as the comma, it is the other way round.
    QTest::newRow("number decimal comma") << numeric(n(10.5), "10,5");
    QTest::newRow("number decimal comma read short") << numeric(n(10), "10,5");
    QTest::newRow("number exponent") << numeric(n(1500), "1.5E3");
    QTest::newRow("number exponent D") << numeric(n(0.015), "1.5d-2");
    QTest::newRow("number blanks inside") << numeric(n(1234), " 1 234 ");
    QTest::newRow("number sign apart") << numeric(n(-7), "- 7");
    // A percentage of zero has no width, so these cases try values just under 0.02 and at it, the
    // second with a minus sign.
    QTest::newRow("number zero near") << numeric(n(0), "0.0199");
    QTest::newRow("number zero at edge") << numeric(n(0), "-0.02");
    QTest::newRow("number zero empty") << numeric(n(0), "");
    QTest::newRow("number letters") << numeric(n(0), "abc");
    QTest::newRow("number null result") << numeric(none, "0");
    // Too large for a double, and the next case too small for one. Program and database may treat
    // such input differently by themselves, so both ends are tried.
    QTest::newRow("number huge") << numeric(n(1e300), "1e999");
    QTest::newRow("number tiny") << numeric(n(0), "1e-999");
    QTest::newRow("number type 15") << numeric(n(2), "2", 15);
    QTest::newRow("type outside the table") << numeric(n(2), "2", 8);
    QTest::newRow("type 20") << numeric(n(2), "2", 20);
}

// Gives the same task, layout and answer to the program's EvaluateAnswer and to the server's judge
// function, then compares the verdict and everything that would be stored with the answer.
void TestSeatRights::serverJudgesAsTheProgram()
{
    QFETCH(JudgeCase, answer);
    TaskRecord task;
    task.source = answer.source;
    task.typZ = answer.typZ;
    for (int i = 1; i <= 5; ++i) {
        task.Eta[i] = answer.eta.value(i - 1);
        task.R[i] = answer.r.value(i - 1);
    }
    task.Res = answer.res;
    const std::optional<AnswerLayout> layout = arrangeAnswersInOrder(task, answer.display);
    QVERIFY(layout);
    AnswerState state;
    for (int k = 1; k <= 5; ++k) {
        state.option[k] = answer.marks.contains(QChar(u'0' + k));
        // One mark fills both the chosen option and the checked box, so the table needs no
        // separate column for types that read one or the other. The server is sent the same list
        // twice for the same reason.
        state.checked[k] = state.option[k];
        state.digit[k] = answer.digits.value(k - 1);
    }
    state.typed = answer.typed;
    state.result = answer.result;
    RunTally tally;
    Value probl;
    // The answer is judged as position 1 of a fresh tally, so its record is the first one, read
    // just below.
    EvaluateAnswer(tally, 1, task, Value(1), *layout, state, false, probl);
    const AnswerRecord& program = tally.records[0];

    QStringList eta, r, display, marks, digits;
    for (int i = 1; i <= 5; ++i) {
        // Null has to stay a null string here, since arrayText writes NULL only for that. As an
        // empty text the server would see an answer that is there but blank.
        eta << (task.Eta[i].isNull() ? QString() : task.Eta[i].toText());
        // Seventeen significant digits carry a double through text and back unchanged. With fewer,
        // the server could judge a slightly different number, which matters for cases on the edge.
        r << (task.R[i].isNull() ? QString() : QString::number(task.R[i].numberOr(0), 'g', 17));
        // The positions come from the layout EvaluateAnswer used and not from the case itself, so
        // both judges see the same screen.
        display << QString::number(layout->displayPosition[i]);
        marks << (state.option[i] ? QStringLiteral("t") : QStringLiteral("f"));
        digits << state.digit[i];
    }
    // The owner's connection is needed: the seat's role is refused this function, as seatIsRefused
    // checks.
    ConnectionPtr c = owner();
    QVERIFY(c);
    QVector<QVector<Value>> rows;
    QString error;
    const QString sql = QStringLiteral("SELECT prav, kind, q[1], q[2], q[3], q[4], q[5], vvtxt, vvotv FROM "
                                       "%1.judge($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)")
                            .arg(m_seatSchema);
    // The values follow $1 to $11 in order: type, whether it is an exercise, references, marks,
    // result, positions, chosen options, checked boxes, digits, typed text, typed number. A task
    // without a result sends a null byte array in place of a number.
    QVERIFY2(postgresCall(*c, sql,
                          {QByteArray::number(task.typZ), task.source == Source::Exercise ? "t" : "f",
                           arrayText(eta, true), arrayText(r, false),
                           task.Res.isNull() ? QByteArray() : QByteArray::number(task.Res.numberOr(0), 'g', 17),
                           arrayText(display, false), arrayText(marks, false), arrayText(marks, false),
                           arrayText(digits, true), answer.typed.toUtf8(), answer.result.toUtf8()},
                          &rows, &error),
             qPrintable(error));
    QCOMPARE(rows.size(), 1);
    const QVector<Value>& server = rows[0];
    // A null column reads as -1 here, so a verdict the server failed to give isn't mistaken for a
    // wrong answer's 0.
    QCOMPARE(server[0].numberOr(-1), double(program.Prav));
    QCOMPARE(server[1].numberOr(-1), double(program.kind));
    // Columns 2 to 6 hold q[1] to q[5], hence the shift by one.
    for (int i = 1; i <= 5; ++i)
        QCOMPARE(server[1 + i].toText(), program.Q[i]);
    QCOMPARE(server[7].toText(), program.VvTxt);
    // Whether there is a number is compared first, because a null read with the default 0 would
    // equal a real 0. For doubles QCOMPARE allows a tiny relative difference, so the last digit
    // need not agree.
    QCOMPARE(server[8].isNull(), program.VvOtv.isNull());
    if (!program.VvOtv.isNull())
        QCOMPARE(server[8].numberOr(0), program.VvOtv.numberOr(0));
}

// Qt Test calls this even if setup was skipped or failed, so it can't count on anything having
// been created: an empty name ends it at once, and each DROP allows for a schema that isn't there.
void TestSeatRights::cleanupTestCase()
{
    if (m_schema.isEmpty())
        return;
    ConnectionSettings outside = m_owner;
    // Connects without naming a schema, as the one in m_owner is about to be dropped and may never
    // have been made.
    outside.schema.clear();
    QString error;
    if (ConnectionPtr c = DataStore::open(outside, &error))
        c->execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE; DROP SCHEMA IF EXISTS %2 CASCADE; "
                                  "DROP SCHEMA IF EXISTS %1_lecture CASCADE")
                       .arg(m_schema, m_seatSchema),
                   &error);
}

// Starts the tests with a QCoreApplication only, so they run on a machine without a display. The
// moc output included after it is needed because the class with Q_OBJECT is declared in a source
// file.
QTEST_GUILESS_MAIN(TestSeatRights)
#include "tst_seatrights.moc"

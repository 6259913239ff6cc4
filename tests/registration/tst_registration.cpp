// The rules of the registration chain and of the discipline and section choice, over a small
// store: the login, the entries, and the result rows made once and only once.

#include "fixture.h"
#include "registration/registration.h"
#include "store/statements.h"

#include <QtTest>

using namespace tavix;
using tavix::test::StoreFixture;

namespace {
// The rows are chosen for the login's edge cases: two students of one group whose names differ
// only in outer blanks, and two named alike with number 0, one of them without a group. Only the
// first row has a value in SpL.
const QString kStudents = QStringLiteral(
    "INSERT INTO Student (NumFacult, NumNaprav, NumZach, Famil, Grup, mf, SpL) VALUES (1, 1, 201101, 'Иванов И.И.', "
    "'ПМ-201', 'М', 0.1);"
    "INSERT INTO Student (NumFacult, NumNaprav, NumZach, Famil, Grup, mf) VALUES (1, 1, 201102, ' Иванов И.И. ', "
    "'ПМ-201', 'М');"
    "INSERT INTO Student (NumFacult, NumNaprav, NumZach, Famil, Grup, mf) VALUES (1, 1, 0, 'Нулёв Н.Н.', NULL, 'Ж');"
    "INSERT INTO Student (NumFacult, NumNaprav, NumZach, Famil, Grup, mf) VALUES (1, 1, 0, 'Нулёв Н.Н.', 'ПМ-202', "
    "'Ж');");

// The session as the later windows need it, with the student's three keys. NumDis stays unset; the
// section tests set it themselves.
SessionContext student()
{
    SessionContext s;
    s.NumFacult = Value(1);
    s.NumNaprav = Value(1);
    s.NumZach = Value(201101);
    return s;
}
} // namespace

class TestRegistration : public QObject {
    Q_OBJECT
private slots:
    void login_data();
    void login();
    void entries_data();
    void entries();
    void disciplineRowIsMadeOnceWithZeros();
    void rowWithNullKeyIsNeverFound();
    void disciplineWithoutContentChangesNothing();
    void sectionRowsPerSectionAndTest();
    void studySectionTakesTheStoredCounters();
    void storeBusyWritingHoldsUpOnlyANewRow();
    void exitTestMode_data();
    void exitTestMode();
};

// The column numZach holds the debug text of the session's number after the attempt, where "Null"
// means that none was set.
void TestRegistration::login_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("numZach");
    QTest::newRow("the record-book number") << "ПМ-201  Иванов И.И."
                                            << "201101" << true << "201101";
    QTest::newRow("leading zeros are read away") << "ПМ-201  Иванов И.И."
                                                 << "000201101" << true << "201101";
    // The blank does not end the number: "201 101" gives 201101, not 201.
    QTest::newRow("inner blanks are read away") << "ПМ-201  Иванов И.И."
                                                << "201 101" << true << "201101";
    // Reading stops at the first letter, so "201101abc" gives 201101 instead of a refusal.
    QTest::newRow("trailing letters are read away") << "ПМ-201  Иванов И.И."
                                                    << "201101abc" << true << "201101";
    QTest::newRow("a wrong number is refused") << "ПМ-201  Иванов И.И."
                                               << "201100" << false << "Null";
    // The number 201102 is in the store, under the name with outer blanks, yet this entry accepts
    // 201101 only.
    QTest::newRow("the second same-named student never gets in") << "ПМ-201  Иванов И.И."
                                                                 << "201102" << false << "Null";
    // The ПМ-202 row has the number 0, so the empty code fits it. The session then holds a real 0,
    // not Null.
    QTest::newRow("an empty code reads as 0") << "ПМ-202  Нулёв Н.Н."
                                              << "" << true << "0";
    // This is the entry the row would have if its null group were read as empty text. The code 0
    // equals the row's number, so only the null can cause the refusal.
    QTest::newRow("a row with a null group never matches") << "  Нулёв Н.Н."
                                                           << "0" << false << "Null";
    // The code 0 belongs to other rows, so the refusal here comes from the entry and not from the
    // number.
    QTest::newRow("an entry no row has is refused") << "ПМ-203  Никто"
                                                    << "0" << false << "Null";
}

void TestRegistration::login()
{
    QFETCH(QString, entry);
    QFETCH(QString, code);
    QFETCH(bool, accepted);
    QFETCH(QString, numZach);
    // The store holds just the rows of kStudents, so each case meets the same four students.
    StoreFixture f(false, kStudents);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    auto rs = tavix::test::openRows(f.connect(), sql::students(Value(1), Value(1)));
    SessionContext s;
    QString error;
    // The outcome is reduced to accepted or not. A refusal is no store error, so the error text
    // must stay empty in both cases.
    QCOMPARE(reg::logIn(*rs, entry, code, s, &error) == reg::Login::Accepted, accepted);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The session starts empty, so "Null" shows that a refused login has put no number into it.
    QCOMPARE(s.NumZach.debugText(), numZach);
    // The stored 0.1 comes back as 0.1f widened to double, about 0.10000000149, which is not equal
    // to the double 0.1.
    if (accepted && numZach == QStringLiteral("201101"))
        QCOMPARE(s.SpL, Value(double(0.1f))); // held in single precision
}

// The builders run here, while the table is filled; the test function only compares the two texts.
void TestRegistration::entries_data()
{
    QTest::addColumn<QString>("built");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a direction: its number with a leading blank, two blanks, its name")
        << reg::directionEntry(Value(3), Value("Экономика")) << " 3  Экономика";
    QTest::newRow("a student: group, two blanks, surname")
        << reg::studentEntry(Value("ПМ-201"), Value("Иванов И.И.")) << "ПМ-201  Иванов И.И.";
    QTest::newRow("a study section behind three blanks")
        << reg::sectionEntry(Value("Случайные события")) << "   Случайные события";
    // The result has seven blanks, six from the builder and the name's own, where the plain name
    // above gets three.
    QTest::newRow("a test behind six blanks, even with a blank of its own")
        << reg::sectionEntry(Value(" Выходной тест")) << "       Выходной тест";
}

void TestRegistration::entries()
{
    QFETCH(QString, built);
    QFETCH(QString, expected);
    QCOMPARE(built, expected);
}

void TestRegistration::disciplineRowIsMadeOnceWithZeros()
{
    StoreFixture f(false, QStringLiteral("INSERT INTO Disc VALUES (7, 'Теория вероятностей', '/w/');"));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    ConnectionPtr c = f.connect();
    auto disc = tavix::test::openRows(c, sql::disciplines());
    auto staDis = tavix::test::openRows(c, sql::disciplineResults());
    SessionContext s = student();
    QString error;
    // The outer blanks of the chosen entry do not matter: the name in Disc has none and is still
    // found.
    QCOMPARE(reg::chooseDiscipline(*disc, *staDis, QStringLiteral(" Теория вероятностей "), s, &error),
             reg::Choice::Done);
    QCOMPARE(s.NumDis, Value(7));
    QCOMPARE(s.WrkDir.toText(), QStringLiteral("/w/"));
    QCOMPARE(s.Mark.toText(), QStringLiteral("0"));
    // The row is read back through a recordset of its own, so the check sees what the store holds
    // and not what staDis keeps in memory.
    auto back = tavix::test::openRows(f.connect(), sql::disciplineResults());
    QStringList values;
    for (const char* name :
         {"NumFacult", "NumNaprav", "NumDis", "NumZach", "KolPpDis", "KolUpDis", "TiminDis", "Res", "Mark", "Met"})
        values << back->field(QString::fromLatin1(name)).debugText();
    // The first four values are the keys, with 7 taken from Disc and the others from the session.
    // The other six must be written as 0, since a column left unset would show as Null.
    QCOMPARE(values.join(' '), QStringLiteral("1 1 7 201101 0 0 0 0 0 0"));

    // Chosen again, the row is found: its run count comes into the session, no second row.
    f.connect()->execute(QStringLiteral("UPDATE StaDis SET KolPpDis = 4"), &error);
    // The count was changed to 4 through f.connect() after staDis had been opened, so the search
    // must not return the 0 with which the row was made.
    QCOMPARE(reg::chooseDiscipline(*disc, *staDis, QStringLiteral("Теория вероятностей"), s, &error),
             reg::Choice::Done);
    QCOMPARE(s.KolPpDis, Value(4));
    QCOMPARE(tavix::test::countRows(f.connect(), sql::disciplineResults()), 1);
}

void TestRegistration::rowWithNullKeyIsNeverFound()
{
    // The stored row fits discipline 7 but has a null student number. A null equals nothing, so it
    // must not be taken for this student's row.
    StoreFixture f(false, QStringLiteral("INSERT INTO Disc VALUES (7, 'ТВ', '/w/');"
                                         "INSERT INTO StaDis (NumZach, NumDis, KolPpDis) VALUES (NULL, 7, 9);"));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    ConnectionPtr c = f.connect();
    auto disc = tavix::test::openRows(c, sql::disciplines());
    auto staDis = tavix::test::openRows(c, sql::disciplineResults());
    SessionContext s = student();
    QString error;
    QCOMPARE(reg::chooseDiscipline(*disc, *staDis, QStringLiteral("ТВ"), s, &error), reg::Choice::Done);
    // A 9 here would mean that the row with the null key had been taken.
    QCOMPARE(s.KolPpDis, Value(0));
    // The old row stays and a new one is made beside it: 1 + 1 = 2.
    QCOMPARE(tavix::test::countRows(f.connect(), sql::disciplineResults()), 2);
}

void TestRegistration::disciplineWithoutContentChangesNothing()
{
    StoreFixture f(false, QStringLiteral("INSERT INTO Disc VALUES (7, 'ТВ', '/w/');"));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    ConnectionPtr c = f.connect();
    auto disc = tavix::test::openRows(c, sql::disciplines());
    auto staDis = tavix::test::openRows(c, sql::disciplineResults());
    SessionContext s = student();
    // Marker values: had the failed choice written anything to these fields, 5 or "/old/" would be
    // gone.
    s.NumDis = Value(5);
    s.WrkDir = Value("/old/");
    QString error;
    // Disc holds only "ТВ", so this name leads to no number and no directory. That is an outcome
    // of its own, NoContent, and not a store error.
    QCOMPARE(reg::chooseDiscipline(*disc, *staDis, QStringLiteral("Статистика"), s, &error), reg::Choice::NoContent);
    QCOMPARE(s.NumDis, Value(5));
    QCOMPARE(s.WrkDir.toText(), QStringLiteral("/old/"));
    QCOMPARE(tavix::test::countRows(f.connect(), sql::disciplineResults()), 0);
}

void TestRegistration::sectionRowsPerSectionAndTest()
{
    StoreFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    ConnectionPtr c = f.connect();
    auto staRaz = tavix::test::openRows(c, sql::sectionResults());
    SessionContext s = student();
    // The section comes in as an argument, but student and discipline are taken from the session,
    // so NumDis must be set before the calls.
    s.NumDis = Value(7);
    QString error;
    // The first pass makes the rows and the second must find them, so six calls leave three rows.
    for (int pass = 0; pass < 2; ++pass) {
        // The flag is true for a study section and false for a test. The row made is the same for
        // both.
        QVERIFY(reg::ensureSectionResult(*staRaz, Value(0), false, s, &error));
        QVERIFY(reg::ensureSectionResult(*staRaz, Value(3), true, s, &error));
        QVERIFY(reg::ensureSectionResult(*staRaz, Value(5), false, s, &error));
    }
    // Sorted by section, so the expected list does not depend on the order in which the rows were
    // made.
    auto back = tavix::test::openRows(f.connect(), QStringLiteral("Select * from StaRaz Order by NumRazd"));
    QStringList made;
    for (; !back->eof(); tavix::test::nextRow(*back)) {
        QStringList v;
        for (const char* name : {"NumRazd", "NumPpRazd", "KolUpRazd", "TiminRazd", "Res", "Probl", "Met"})
            v << back->field(QString::fromLatin1(name)).debugText();
        made << v.join(',');
    }
    // The gap between the two commas is Probl, which is empty text and not null, since a null
    // would print as Null.
    QCOMPARE(made, (QStringList{"0,0,0,0,0,,0", "3,0,0,0,0,,0", "5,0,0,0,0,,0"}));
}

void TestRegistration::studySectionTakesTheStoredCounters()
{
    // Two rows of one section, as a store made before the key may hold them: the last one counts.
    StoreFixture f(false, QStringLiteral("DROP INDEX StaRaz_StudentKey;"
                                         "INSERT INTO StaRaz (NumZach, NumDis, NumRazd, NumPpRazd, KolUpRazd, "
                                         "TiminRazd, Res) VALUES (201101, 7, 3, 1, 1, 1, 1);"
                                         "INSERT INTO StaRaz (NumZach, NumDis, NumRazd, NumPpRazd, KolUpRazd, "
                                         "TiminRazd, Res) VALUES (201101, 7, 3, 2, 5, 12.5, 66.7);"
                                         "INSERT INTO StaRaz (NumZach, NumDis, NumRazd, NumPpRazd, KolUpRazd, "
                                         "TiminRazd, Res) VALUES (201101, 8, 3, 9, 9, 9, 9);"));
    // The unique key had to be dropped first, or the second row for section 3 would have been
    // refused and the fixture would not be ok.
    QVERIFY2(f.ok(), qPrintable(f.error()));
    auto staRaz = tavix::test::openRows(f.connect(), sql::sectionResults());
    SessionContext s = student();
    // The last row of the table belongs to discipline 8. Its nines would turn up below if the
    // search compared only student and section.
    s.NumDis = Value(7);
    QString error;
    QVERIFY(reg::ensureSectionResult(*staRaz, Value(3), true, s, &error));
    // The last matching row wins; the result is held in single precision.
    QCOMPARE(s.NumPpRazd, Value(2));
    QCOMPARE(s.KolUpRazd, Value(5));
    QCOMPARE(s.TiminRazd, Value(12.5));
    // 66.7 held in single precision is about 66.699997, so a comparison with the double 66.7 would
    // fail.
    QCOMPARE(s.Res, Value(double(66.7f)));
    // Still the three rows inserted above: a found row is neither doubled nor merged with its
    // twin.
    QCOMPARE(tavix::test::countRows(f.connect(), sql::sectionResults()), 3);
}

void TestRegistration::storeBusyWritingHoldsUpOnlyANewRow()
{
    // The student has the rows of discipline 7 and of its section 3, none of discipline 8.
    StoreFixture f(false, QStringLiteral("INSERT INTO Disc VALUES (7, 'ТВ', '/w/');"
                                         "INSERT INTO Disc VALUES (8, 'МС', '/m/');"
                                         "INSERT INTO StaDis (NumFacult, NumNaprav, NumDis, NumZach, KolPpDis) "
                                         "VALUES (1, 1, 7, 201101, 4);"
                                         "INSERT INTO StaRaz (NumZach, NumDis, NumRazd, NumPpRazd, KolUpRazd, "
                                         "TiminRazd, Res) VALUES (201101, 7, 3, 2, 5, 12.5, 66.7);"));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // Another program holds the write lock all along.
    ConnectionPtr other = f.connect();
    // The lock lasts from begin to the rollback further down, so everything between runs against a
    // store that cannot be written.
    Transaction writer(other);
    QString error;
    QVERIFY2(writer.begin(&error), qPrintable(error));
    ConnectionSettings impatient = f.settings();
    // The failing calls below wait out this time, so 50 ms keeps the test short.
    impatient.busyTimeoutMs = 50;
    ConnectionPtr c = DataStore::open(impatient, &error);
    QVERIFY2(c, qPrintable(error));
    // The recordsets are opened while the lock is held: opening them for reading must not need it.
    auto disc = tavix::test::openRows(c, sql::disciplines());
    auto staDis = tavix::test::openRows(c, sql::disciplineResults());
    auto staRaz = tavix::test::openRows(c, sql::sectionResults());

    // The rows that are there are read without waiting for it.
    SessionContext s = student();
    QCOMPARE(reg::chooseDiscipline(*disc, *staDis, QStringLiteral("ТВ"), s, &error), reg::Choice::Done);
    QCOMPARE(s.KolPpDis, Value(4));
    QVERIFY2(reg::ensureSectionResult(*staRaz, Value(3), true, s, &error), qPrintable(error));
    QCOMPARE(s.NumPpRazd, Value(2));
    QCOMPARE(s.KolUpRazd, Value(5));
    // A row to make waits for the lock and, not given it, fails with the store's reason.
    error.clear();
    // Discipline 8 is in Disc but has no result row for this student, so the choice has to write
    // and cannot.
    QCOMPARE(reg::chooseDiscipline(*disc, *staDis, QStringLiteral("МС"), s, &error), reg::Choice::StoreError);
    QVERIFY(!error.isEmpty());
    // Set again so that the next call looks under discipline 7, whatever the failed choice left in
    // the session.
    s.NumDis = Value(7);
    error.clear();
    // Only section 3 has a row, so section 4 needs a new one and meets the same lock.
    QVERIFY(!reg::ensureSectionResult(*staRaz, Value(4), true, s, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(writer.rollback(&error));
    // One row in each table, as inserted at the start: the failed attempts left nothing behind.
    QCOMPARE(tavix::test::countRows(f.connect(), sql::disciplineResults()), 1);
    QCOMPARE(tavix::test::countRows(f.connect(), sql::sectionResults()), 1);
    // Once the lock is free the row is made.
    QCOMPARE(reg::chooseDiscipline(*disc, *staDis, QStringLiteral("МС"), s, &error), reg::Choice::Done);
    // The same staDis that failed before now adds the row, so a failed write must leave the
    // recordset fit for use: 1 + 1 = 2.
    QCOMPARE(tavix::test::countRows(f.connect(), sql::disciplineResults()), 2);
}

// The modes 1, 2 and 5 pass through unchanged; 3, 4, 7 and a null value all become 2.
void TestRegistration::exitTestMode_data()
{
    QTest::addColumn<Value>("start");
    QTest::addColumn<Value>("mode");
    QTest::newRow("a graded test is kept") << Value(1) << Value(1);
    QTest::newRow("a credit test is kept") << Value(2) << Value(2);
    QTest::newRow("a scored test is kept") << Value(5) << Value(5);
    QTest::newRow("a graded trial would store nothing: credit test") << Value(3) << Value(2);
    QTest::newRow("a credit trial would store nothing: credit test") << Value(4) << Value(2);
    QTest::newRow("a questionnaire mode: credit test") << Value(7) << Value(2);
    // An empty Value stands for the option that could not be read because there is no row.
    QTest::newRow("no options row: credit test") << Value() << Value(2);
}

void TestRegistration::exitTestMode()
{
    QFETCH(Value, start);
    QFETCH(Value, mode);
    // exitTestMode returns a mode, not a number, so modeValue turns it back into a Value for the
    // comparison.
    QCOMPARE(modeValue(reg::exitTestMode(start)), mode);
}

// The rules tested here use no windows, so the program runs without a GUI application.
QTEST_GUILESS_MAIN(TestRegistration)
#include "tst_registration.moc"

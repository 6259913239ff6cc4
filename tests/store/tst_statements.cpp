// The statements the program sends: the form of a number joined into a statement (what the
// engine reads) exactly, and what the others give on a small store: the rows they pick out and
// the order they come in.

#include "fixture.h"
#include "store/statements.h"

#include <QtTest>

#include <memory>

using namespace tavix;
using tavix::test::StoreFixture;

namespace {

// Beside each row a statement should give, one of another faculty, direction, discipline or
// section, or one out of use, that it should not.
const QString kRows = QStringLiteral(
    "INSERT INTO Fac (NumFacult, NamFacult) VALUES (2, 'Физический'), (1, 'Математический');"
    "INSERT INTO Student (NumFacult, NumNaprav, NumZach, Famil) VALUES"
    " (1, 2, 201101, 'Иванов И.И.'), (1, 2, 201102, 'Петрова А.С.'), (1, 3, 201103, 'Сидоров П.П.'),"
    " (2, 2, 201104, 'Козлов К.К.');"
    "INSERT INTO SemDisc (NumFacult, NumNaprav, NumSem, NamDis) VALUES"
    " (1, 3, 2, 'Статистика'), (1, 3, 1, 'Вероятность'), (1, 2, 1, 'Алгебра'), (2, 3, 1, 'Механика');"
    "INSERT INTO Razd (NumDis, NumRazd, NamRazd) VALUES (7, 0, 'Входной тест'), (7, 3, 'Оценки'), (8, 1, 'Другой');"
    "INSERT INTO Glos (NumDis, NumRazd, Term) VALUES"
    " (7, 3, 'Дисперсия'), (7, 3, 'Бета'), (7, 3, 'Вероятность'), (7, 2, 'Альфа'), (8, 3, 'Альфа');"
    "INSERT INTO StaRaz (NumDis, NumRazd, NumZach, NumPpRazd) VALUES"
    " (7, 3, 512, 4), (7, 3, 513, 5), (7, 2, 512, 6), (8, 3, 512, 7);"
    "INSERT INTO Upr (NumZU, NumDis, NumRazd, Met) VALUES"
    " (12, 7, 3, 1), (10, 7, 3, 1), (11, 7, 3, 0), (13, 7, 2, 1), (14, 8, 3, 1);"
    "INSERT INTO Tasks (NumTZ, NumDis, NumRazd, Met) VALUES"
    " (1001, 7, 0, 1), (1002, 7, 0, 0), (1003, 7, 2, 1), (1004, 7, 2, 1), (1005, 7, 2, 0), (1006, 7, 3, 1),"
    " (1007, 8, 0, 1), (1008, 8, 2, 1);"
    "INSERT INTO Blocks (B1, B2, B3, B4) VALUES (1, 2, 3, 4), (5, 6, 7, 8);");

} // namespace

// Compares statement texts character by character and runs others against a small store to see
// which rows come back. The store is filled once before the first test and then only read, so the
// rows of the data tables do not depend on each other's order. Each expected result belongs to the
// rows inserted by kRows; a change there must be carried into the expectations, and the decoy rows
// must stay so that a dropped condition shows.
class TestStatements : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void numbersAreJoinedAsTheEngineReadsThem_data();
    void numbersAreJoinedAsTheEngineReadsThem();
    void rowsGiven_data();
    void rowsGiven();

private:
    // Set by initTestCase and shared by the data rows of rowsGiven, each of which takes its
    // connection from it.
    std::unique_ptr<StoreFixture> m_store;
};

void TestStatements::initTestCase()
{
    // A skip here skips the whole test class, so a machine without the test server reports the
    // reason instead of failures.
    if (test::onServer())
        if (const QString missing = test::serverMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
    m_store = std::make_unique<StoreFixture>(false, kRows);
    QVERIFY2(m_store->ok(), qPrintable(m_store->error()));
}

void TestStatements::numbersAreJoinedAsTheEngineReadsThem_data()
{
    QTest::addColumn<QString>("built");
    QTest::addColumn<QString>("expected");
    // The two blanks are intended: one ends the statement's text, the other stands where a minus
    // sign would. With -3 the sign takes that place and one blank remains.
    QTest::newRow("a number gets a leading blank") << sql::sections(Value(7)) << "Select * from Razd WHERE NumDis =  7";
    QTest::newRow("a negative number gets its minus sign")
        << sql::sections(Value(-3)) << "Select * from Razd WHERE NumDis = -3";
    // Comparing with Null is never true in SQL, so a missing value gives a valid statement with no
    // rows rather than a syntax error.
    QTest::newRow("no value matches nothing") << sql::sections(Value()) << "Select * from Razd WHERE NumDis =  Null";
    QTest::newRow("psychological statements without blanks") << sql::psychStatements() << "Select*from Psy";
}

void TestStatements::numbersAreJoinedAsTheEngineReadsThem()
{
    QFETCH(QString, built);
    QFETCH(QString, expected);
    QCOMPARE(built, expected);
}

void TestStatements::rowsGiven_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("ordered"); // the statement orders its rows; otherwise any order will do

    // Faculty 2 is inserted before faculty 1, and the statement promises no order, so the result
    // is sorted before comparing.
    QTest::newRow("every faculty") << sql::faculties() << QStringList{"NumFacult"} << QStringList{"1", "2"} << false;
    QTest::newRow("the students of a direction")
        << sql::students(Value(1), Value(2)) << QStringList{"NumZach"} << QStringList{"201101", "201102"} << false;
    QTest::newRow("one student by record book") << sql::student(Value(1), Value(2), Value(201102))
                                                << QStringList{"Famil"} << QStringList{"Петрова А.С."} << false;
    // Record book 201103 exists, but in direction 3; asking for it in direction 2 must give no
    // row.
    QTest::newRow("no student of another direction")
        << sql::student(Value(1), Value(2), Value(201103)) << QStringList{"Famil"} << QStringList{} << false;
    // Semester 2 is inserted before semester 1, so insertion order would fail. The third row of
    // faculty 1 is of direction 2 and stays out.
    QTest::newRow("curriculum in semester order")
        << sql::curriculum(Value(1), Value(3)) << QStringList{"NumSem", "NamDis"}
        << QStringList{"1,Вероятность", "2,Статистика"} << true;
    QTest::newRow("the sections of a discipline")
        << sql::sections(Value(7)) << QStringList{"NumRazd"} << QStringList{"0", "3"} << false;
    QTest::newRow("a glossary in term order") << sql::glossary(Value(7), Value(3)) << QStringList{"Term"}
                                              << QStringList{"Бета", "Вероятность", "Дисперсия"} << true;
    QTest::newRow("a student's section result on leaving it")
        << sql::sectionResultOnExit(Value(7), Value(3), Value(512)) << QStringList{"NumPpRazd"} << QStringList{"4"}
        << false;
    // Exercise 12 is inserted before 10. Number 11 has Met 0, 13 is of section 2 and 14 of
    // discipline 8, which leaves 10 and 12.
    QTest::newRow("the exercises in use in number order")
        << sql::exercises(Value(7), Value(3)) << QStringList{"NumZU"} << QStringList{"10", "12"} << true;
    // Tasks 1001, 1002 and 1007 all have section 0; 1002 drops out by its Met of 0 and 1007 by its
    // discipline.
    QTest::newRow("the entry test's tasks in use")
        << sql::entryTestTasks(Value(7)) << QStringList{"NumTZ"} << QStringList{"1001"} << false;
    QTest::newRow("a section's tasks in use")
        << sql::sectionTasks(Value(7), Value(2)) << QStringList{"NumTZ"} << QStringList{"1003", "1004"} << false;
    // The argument picks the column: block(3) reads B3, which holds 3 in the first row and 7 in
    // the second.
    QTest::newRow("one column of the fixed task lists")
        << sql::block(3) << QStringList{"B3"} << QStringList{"3", "7"} << false;
}

void TestStatements::rowsGiven()
{
    QFETCH(QString, statement);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, rows);
    QFETCH(bool, ordered);
    QStringList got = test::rowTexts(m_store->connect(), statement, fields);
    // Both lists are sorted as texts, which need not be numeric order but is the same for both.
    // Ordered statements skip this, or a missing ORDER BY would go unnoticed.
    if (!ordered) {
        got.sort();
        rows.sort();
    }
    QCOMPARE(got, rows);
}

QTEST_GUILESS_MAIN(TestStatements)
#include "tst_statements.moc"

// The statement texts the program sends: the form of a number joined into a statement (what the
// engine reads) exactly, and the rest word for word with blanks aside.

#include "store/statements.h"

#include <QtTest>

using namespace tavix;

class TestStatements : public QObject {
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
};

void TestStatements::texts_data()
{
    QTest::addColumn<QString>("built");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("exact"); // every blank counts
    QTest::newRow("a number gets a leading blank")
        << sql::sections(Value(7)) << "Select * from Razd WHERE NumDis =  7" << true;
    QTest::newRow("a negative number gets its minus sign")
        << sql::sections(Value(-3)) << "Select * from Razd WHERE NumDis = -3" << true;
    QTest::newRow("no value matches nothing")
        << sql::sections(Value()) << "Select * from Razd WHERE NumDis =  Null" << true;
    QTest::newRow("the faculty list") << sql::faculties() << "Select * from Fac " << false;
    QTest::newRow("students name the column NumNapRav")
        << sql::students(Value(1), Value(2)) << "Select * from Student where NumFacult =  1 and NumNapRav =  2"
        << false;
    QTest::newRow("one student")
        << sql::student(Value(1), Value(2), Value(201101))
        << "Select * from Student where NumFacult =  1 and NumNapRav =  2 and NumZach =  201101" << false;
    QTest::newRow("curriculum in semester order")
        << sql::curriculum(Value(1), Value(3))
        << "Select * from SemDisc where NumFacult =  1 And NumNaprav =  3 Order by NumSem" << false;
    QTest::newRow("glossary in term order")
        << sql::glossary(Value(7), Value(3)) << "SELECT * FROM Glos WHERE NumDis =  7 and NumRazd =  3 ORDER BY Term"
        << false;
    QTest::newRow("the section exit statement")
        << sql::sectionResultOnExit(Value(7), Value(3), Value(512))
        << "Select * from StaRaz WHERE NumDis =  7 and NumRazd =  3 and NumZach =  512" << false;
    QTest::newRow("exercises in their number order")
        << sql::exercises(Value(7), Value(3))
        << "Select * from Upr Where NumDis =  7 and NumRazd =   3 and Met = 1 Order by NumZU" << false;
    QTest::newRow("entry test tasks") << sql::entryTestTasks(Value(7))
                                      << "Select * from Tasks Where NumDis =  7 and NumRazd = 0 and Met = 1" << false;
    QTest::newRow("section tasks") << sql::sectionTasks(Value(7), Value(2))
                                   << "Select * from Tasks Where NumDis =  7 and NumRazd =  2 and Met = 1" << false;
    QTest::newRow("fixed task lists") << sql::block(3) << "Select B3 From Blocks" << false;
    QTest::newRow("psychological statements without blanks") << sql::psychStatements() << "Select*from Psy" << true;
}

void TestStatements::texts()
{
    QFETCH(QString, built);
    QFETCH(QString, expected);
    QFETCH(bool, exact);
    if (exact)
        QCOMPARE(built, expected);
    else
        QCOMPARE(built.simplified(), expected.simplified());
}

QTEST_APPLESS_MAIN(TestStatements)
#include "tst_statements.moc"

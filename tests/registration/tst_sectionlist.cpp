// The section list window: declining a test's question writes nothing and opens nothing; taking
// it makes the result row once.

#include "shell/program.h"
#include "app/session.h"
#include "fixture.h"
#include "registration/frmregrazd.h"
#include "store/recordset.h"
#include "ui/messagebox.h"

#include <QPushButton>
#include <QtTest>

using namespace tavix;
using tavix::test::StoreFixture;

class TestSectionList : public QObject {
    Q_OBJECT
private slots:
    void declinedTestWritesNothing();
};

void TestSectionList::declinedTestWritesNothing()
{
    StoreFixture f(true);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // With scripted answers no box waits for a user, so the clicks below return by themselves.
    ui::MessageBox::setScripted(true);
    Config config;
    config.storePath = f.settings().path;
    config.password = f.settings().password;
    startProgram(config);
    SessionContext& s = app().session;
    s.NumFacult = Value(1);
    s.NumNaprav = Value(1);
    s.NumZach = Value(201101);
    s.NumDis = Value(1);

    // The student's rows for the discipline's entry test.
    auto countRows = [&] {
        // The query runs anew on each call, so it sees rows written since the last one. A failed
        // query counts as 0.
        QString error;
        auto rs = Recordset::open(
            f.connect(), QStringLiteral("Select * from StaRaz where NumZach = 201101 and NumDis = 1 and NumRazd = 0"),
            &error);
        int n = 0;
        for (; rs && !rs->eof(); tavix::test::nextRow(*rs))
            ++n;
        return n;
    };
    QString error;
    // Rows that the demo store may hold for this student are removed before the window opens, so
    // the counts start from 0.
    f.connect()->execute(QStringLiteral("DELETE FROM StaRaz WHERE NumZach = 201101"), &error);
    auto* list = ui::Forms::show<reg::FrmRegRazd>(app().session.NumDis);
    auto* next = list->findChild<QPushButton*>(QStringLiteral("cmdNext"));
    QVERIFY(next);
    // The answer must be set before the click, because click() runs the window's handler, question
    // included, before it returns.
    ui::MessageBox::setNextAnswer(ui::Answer::No);
    next->click(); // the entry test is the first entry
    QCOMPARE(countRows(), 0);
    // After No the list window is still there, so the same button can be clicked again.
    QCOMPARE(ui::Forms::names(), (QStringList{"frmRegRazd", "frmTitM"}));
    ui::MessageBox::setNextAnswer(ui::Answer::Yes);
    next->click();
    // Exactly one row: the declined attempt before it must not have left one.
    QCOMPARE(countRows(), 1);
    QCOMPARE(ui::Forms::front()->objectName(), QStringLiteral("frmTst"));
    // The windows are closed while the fixture and its store still exist.
    ui::Forms::endProgram();
}

QTEST_MAIN(TestSectionList)
#include "tst_sectionlist.moc"

// The psychological windows over a copy of the demo store with a statement or a sex letter taken
// away: a missing statement is skipped, and a test that cannot run does not start.

#include "shell/program.h"
#include "app/session.h"
#include "fixture.h"
#include "psych/scoring.h"
#include "registration/frmregdis.h"
#include "store/recordset.h"
#include "ui/clicklabel.h"
#include "ui/messagebox.h"

#include <QTextEdit>
#include <QtTest>

using namespace tavix;
using tavix::test::StoreFixture;

namespace {
// The demo student Иванов И.И. on the discipline window.
reg::FrmRegDis* openDisciplineWindow(const StoreFixture& f)
{
    // The fixture's path and password go into the configuration, so the program under test opens
    // the same store that the checks read through f.
    Config config;
    config.storePath = f.settings().path;
    config.password = f.settings().password;
    startProgram(config);
    // No login window is passed here, so the session gets by hand what the discipline window and
    // the tests need. The keys 1, 1 and 201101 must name a student of the demo store.
    SessionContext& s = app().session;
    s.NumFacult = Value(1);
    s.NumNaprav = Value(1);
    s.NumZach = Value(201101);
    s.mf = Value("М");
    // These values start at 0 whatever startProgram left in the session, so each test begins from
    // the same state.
    for (Value* v :
         {&s.KeE, &s.kei, &s.KeS, &s.KeN, &s.KeT, &s.KeF, &s.KeJ, &s.KeP, &s.meh, &s.AzE, &s.AzN, &s.sps, &s.SpL})
        *v = Value(0);
    return ui::Forms::show<reg::FrmRegDis>(s.NumFacult, s.NumNaprav);
}

// QVERIFY2 returns from this helper only. With a missing or disabled label the test is marked as
// failed, but the caller goes on with its next line.
void click(ui::Form* window, const QString& name)
{
    auto* label = window->findChild<ui::ClickLabel*>(name);
    QVERIFY2(label && label->isEnabled(), qPrintable(name));
    QTest::mouseClick(label, Qt::LeftButton);
}

// The runner shows both the statements and the final result in txtSent. The window must have that
// child, since the pointer is used unchecked.
QString sentence(ui::Form* window) { return window->findChild<QTextEdit*>(QStringLiteral("txtSent"))->toPlainText(); }

// Reads the expected text straight from the store, past the window. A failed query and a missing
// row both give an empty string.
QString statement(const StoreFixture& f, int num)
{
    QString error;
    auto rs = Recordset::open(f.connect(), QStringLiteral("Select * from Psy where Num = %1").arg(num), &error);
    return rs && !rs->eof() ? rs->field(QStringLiteral("Sent")).toText() : QString();
}
} // namespace

class TestPsychWindows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void missingStatementIsSkipped();
    void testThatCannotRunDoesNotStart_data();
    void testThatCannotRunDoesNotStart();

private:
    QStringList m_boxes;
};

void TestPsychWindows::init()
{
    // The message box settings are static and outlive a test, so they are set again before each
    // test function and each data row.
    ui::MessageBox::setScripted(true);
    ui::MessageBox::clearAnswers();
    m_boxes.clear();
    // Each box is kept as one line, icon name, title and text, such as "warning Психологическое
    // тестирование: ...", the form in which the data rows give it.
    ui::MessageBox::setObserver([this](ui::Icon icon, const QString& title, const QString& text, ui::Answer) {
        m_boxes << ui::iconName(icon) + QStringLiteral(" ") + title + QStringLiteral(": ") + text;
    });
}

void TestPsychWindows::cleanup()
{
    ui::Forms::endProgram();
    // The observer holds this object's pointer, so it is taken out once the windows are closed.
    ui::MessageBox::setObserver({});
}

void TestPsychWindows::missingStatementIsSkipped()
{
    // One gap lies inside the range and one at its end: 2 tests the step over a missing row, 70
    // the finish without a last statement.
    StoreFixture f(true, QStringLiteral("DELETE FROM Psy WHERE Num IN (2, 70);"));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    reg::FrmRegDis* dis = openDisciplineWindow(f);
    click(dis, QStringLiteral("lblKei"));
    ui::Form* runner = ui::Forms::front();
    QCOMPARE(runner->objectName(), QStringLiteral("frmPsy"));
    QCOMPARE(sentence(runner), statement(f, 1));
    click(runner, QStringLiteral("lbl1"));
    QCOMPARE(sentence(runner), statement(f, 3)); // statement 2 is missing
    // The last statement is missing too: the answer to 69 finishes the test.
    for (int n = 3; n <= 68; ++n)
        click(runner, QStringLiteral("lbl1"));
    // After the first answer statement 3 is shown. The loop gives 66 answers, for 3 to 68, which
    // leads to 69.
    QCOMPARE(sentence(runner), statement(f, 69));
    click(runner, QStringLiteral("lbl2"));
    QVERIFY2(sentence(runner).startsWith(QStringLiteral("Ваша пси-формула: ")), qPrintable(sentence(runner)));
    // Skipping is silent: neither gap may bring up a message box.
    QCOMPARE(m_boxes, QStringList());
}

void TestPsychWindows::testThatCannotRunDoesNotStart_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("mf");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("box");
    // The empty change leaves the store's statements whole, so only the letter "-" can stop this
    // test.
    QTest::newRow("the Mehrabian test for a record without a sex letter")
        << ""
        << "-"
        << "lblMeh"
        << "warning Психологическое тестирование: " + psych::noSexLetterMessage();
    QTest::newRow("a test whose range holds no statement")
        << "DELETE FROM Psy WHERE Num BETWEEN 190 AND 229;"
        << "М"
        << "lblSpi"
        << "warning Психологическое тестирование: " + psych::noStatementsMessage(TestMode::Spielberger);
    // The small "м" is taken as a sex letter too: the expected box speaks of missing statements,
    // not of the letter.
    QTest::newRow("a Mehrabian form whose range holds no statement, the other form's rows aside")
        << "DELETE FROM Psy WHERE Num BETWEEN 71 AND 102;"
        << "м"
        << "lblMeh"
        << "warning Психологическое тестирование: " + psych::noStatementsMessage(TestMode::Mehrabian);
}

void TestPsychWindows::testThatCannotRunDoesNotStart()
{
    QFETCH(QString, change);
    QFETCH(QString, mf);
    QFETCH(QString, label);
    QFETCH(QString, box);
    StoreFixture f(true, change);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    reg::FrmRegDis* dis = openDisciplineWindow(f);
    // This must follow openDisciplineWindow, which sets "М" itself, and come before the click that
    // reads the letter.
    app().session.mf = Value(mf);
    // Taken once the discipline window is open, so it is the connection that must be in the slot
    // again after the refused start.
    const ConnectionPtr before = DataStore::slot();
    click(dis, label);
    // Comparing whole lists demands exactly one box, so a second warning would fail as well.
    QCOMPARE(m_boxes, QStringList{box});
    QCOMPARE(ui::Forms::names(), (QStringList{"frmRegDis", "frmTitM"}));
    QCOMPARE(DataStore::slot(), before); // the discipline window's connection is back in the slot
    // The discipline window still works: another test starts.
    click(dis, QStringLiteral("lblKei"));
    // A test that does start puts frmPsy in the place of frmRegDis; the refused one above left the
    // list as it was.
    QCOMPARE(ui::Forms::names(), (QStringList{"frmPsy", "frmTitM"}));
}

QTEST_MAIN(TestPsychWindows)
#include "tst_psychwindows.moc"

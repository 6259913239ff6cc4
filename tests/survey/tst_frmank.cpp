// The survey window opened from the title window: a table without a whole question, two passes
// through the window adding to the stored tallies, and a save the store refuses.

#include "ankrows.h"
#include "shell/frmtitm.h"
#include "shell/program.h"
#include "fixture.h"
#include "ui/messagebox.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QtTest>

using namespace tavix;
using tavix::test::ankAnswers;
using tavix::test::ankBlock;
using tavix::test::ankInserts;
using tavix::test::AnkRow;
using tavix::test::storedAnk;
using tavix::test::StoreFixture;

// Runs the program's windows against a prepared store, finding widgets by object name and clicking
// them. A test builds a StoreFixture from SQL, reaches the survey through openSurvey, then
// compares the open forms, the recorded messages and, where answers were given, the rows read
// back. init installs the observer that fills m_shown, so it has to run before a window reports
// anything. cleanup ends the program, and a test may also call it halfway to start over on the
// same store.
class TestFrmAnk : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tableWithoutAWholeQuestion_data();
    void tableWithoutAWholeQuestion();
    void twoPassesAddUp();
    void refusedSaveShowsMessageAndReturns();

private:
    // Starts the program on the store and chooses "Анкетирование" in the title window.
    void openSurvey(const StoreFixture& f)
    {
        Config config;
        config.storePath = f.settings().path;
        config.password = f.settings().password;
        FrmTitM* title = startProgram(config);
        QAction* mnuAnk = title->findChild<QAction*>(QStringLiteral("mnuAnk"));
        QVERIFY(mnuAnk);
        mnuAnk->trigger();
    }
    QAbstractButton* button(const QString& name)
    {
        // The front form is looked up on each call because it changes as windows open and close.
        // The result is null both with no form and with no button of that name, so callers check
        // it.
        ui::Form* front = ui::Forms::front();
        return front ? front->findChild<QAbstractButton*>(name) : nullptr;
    }
    // The option buttons or check boxes of the question on screen that can be seen, as "OptA(1) …".
    QString visibleChoices()
    {
        QStringList names;
        // Both kinds are searched whatever the question's mode, so a check box left visible on a
        // one-answer question would show up in the string and fail the comparison.
        for (const char* kind : {"OptA", "ChkA"})
            for (int i = 1; i <= 9; ++i) {
                const QString name = QStringLiteral("%1(%2)").arg(QLatin1String(kind)).arg(i);
                QAbstractButton* b = button(name);
                // isVisibleTo asks whether the button was hidden within its window, so the answer
                // does not depend on the window itself being on screen.
                if (b && b->isVisibleTo(b->window()))
                    names << name;
            }
        return names.join(' ');
    }
    void click(const QString& name)
    {
        QAbstractButton* b = button(name);
        // click() also works on a hidden button, so visibility is checked first: a test must not
        // choose what a user could not see.
        QVERIFY2(b && b->isVisibleTo(b->window()), qPrintable(name));
        b->click();
    }

    QStringList m_shown;
};

void TestFrmAnk::init()
{
    // The same test object serves each function and data row, so messages of the previous one are
    // dropped here.
    m_shown.clear();
    ui::MessageBox::setScripted(true);
    ui::MessageBox::clearAnswers();
    ui::MessageBox::setObserver([this](ui::Icon icon, const QString& title, const QString& text, ui::Answer) {
        m_shown << ui::iconName(icon) + '|' + title + '|' + text;
    });
    ui::Forms::setEndHandler({});
}

void TestFrmAnk::cleanup()
{
    ui::Forms::endProgram();
    // Objects handed to deleteLater normally wait for the event loop; this destroys them now,
    // before the next program start.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestFrmAnk::tableWithoutAWholeQuestion_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("no rows") << 0;
    QTest::newRow("one row") << 1;
    QTest::newRow("two to eight rows are less than a question") << 8;
}

void TestFrmAnk::tableWithoutAWholeQuestion()
{
    QFETCH(int, rows);
    // Cuts a ten-row block down to its first rows: 0 leaves no INSERT at all, 1 the question
    // alone, 8 the question with seven answers.
    StoreFixture f(false, ankInserts(ankBlock(0, QStringLiteral("Вопрос"), ankAnswers(9)).mid(0, rows)));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    openSurvey(f);
    QCOMPARE(m_shown, QStringList{"critical|Tavix|В базе данных нет записей в таблице Ank"});
    QCOMPARE(ui::Forms::names(), QStringList{"frmTitM"});
}

// A one-answer question with three used slots, then one of any answers whose block lacks its
// tenth row.
void TestFrmAnk::twoPassesAddUp()
{
    StoreFixture f(false, ankInserts(ankBlock(0, QStringLiteral("Первый вопрос"), ankAnswers(3)) +
                                     ankBlock(1, QStringLiteral("Второй вопрос"), ankAnswers(9).mid(0, 8))));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // The boxes checked in each pass: slot 3 in both, slot 1 in the first only.
    const QList<QStringList> checks{{"ChkA(1)", "ChkA(3)"}, {"ChkA(3)"}};
    for (const QStringList& checked : checks) {
        openSurvey(f);
        QCOMPARE(ui::Forms::names(), (QStringList{"frmAnk", "frmTitM"}));
        ui::Form* w = ui::Forms::front();
        QCOMPARE(w->windowTitle(), QStringLiteral("Анкетирование: Укажите один из вариантов ответа"));
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lblTit"))->text(), QStringLiteral("Первый вопрос"));
        QCOMPARE(visibleChoices(), QStringLiteral("OptA(1) OptA(2) OptA(3)"));
        click(QStringLiteral("OptA(2)"));
        click(QStringLiteral("cmdNext"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Анкетирование: Укажите любые варианты ответов"));
        QCOMPARE(visibleChoices(), QStringLiteral("ChkA(1) ChkA(2) ChkA(3) ChkA(4) ChkA(5) ChkA(6) ChkA(7) ChkA(8)"));
        for (const QString& name : checked)
            click(name);
        click(QStringLiteral("cmdNext"));
        QCOMPARE(ui::Forms::names(), QStringList{"frmTitM"});
        QVERIFY(!DataStore::slot());
        // Ends the first program so that the next pass reads the tallies this one stored. m_shown
        // is kept, so the check after the loop covers both passes.
        cleanup();
    }
    QCOMPARE(m_shown, QStringList());
    const QStringList stored = storedAnk(f.connect());
    // Option 2 was chosen in both passes, 5 + 1 + 1 = 7. The question's own row keeps its KolR,
    // which is the mode and not a tally.
    QCOMPARE(stored.mid(0, 4), (QStringList{"1|Первый вопрос|0", "2|Ответ 1|5", "3|Ответ 2|7", "4|Ответ 3|5"}));
    // The first block takes ten rows, so index 10 is Num 11. Slot 1 goes from 5 to 6 and slot 3
    // from 5 to 7.
    QCOMPARE(stored.mid(10, 5),
             (QStringList{"11|Второй вопрос|1", "12|Ответ 1|6", "13|Ответ 2|5", "14|Ответ 3|7", "15|Ответ 4|5"}));
}

void TestFrmAnk::refusedSaveShowsMessageAndReturns()
{
    // Num 2 is the first answer, the row whose tally OptA(1) raises, so the trigger aborts the
    // save with its own text.
    StoreFixture f(false, ankInserts(ankBlock(0, QStringLiteral("Вопрос"), ankAnswers(2))) +
                              QStringLiteral("CREATE TRIGGER ank_refuses BEFORE UPDATE ON Ank WHEN OLD.Num = 2 "
                                             "BEGIN SELECT RAISE(ABORT, 'заперта'); END;"));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    openSurvey(f);
    click(QStringLiteral("OptA(1)"));
    click(QStringLiteral("cmdNext"));
    QCOMPARE(m_shown, QStringList{"critical|Ошибка транзакции|Ответы не сохранены!"});
    QVERIFY2(ui::MessageBox::lastDetail().contains(QStringLiteral("заперта")),
             qPrintable(ui::MessageBox::lastDetail())); // the engine's reason in the details
    QCOMPARE(ui::Forms::names(), QStringList{"frmTitM"});
    QVERIFY(!DataStore::slot());
    // Index 1 is the row with Num 2, still at 5. value() gives an empty string if the list is too
    // short, so the comparison fails instead of reading past the end.
    QCOMPARE(storedAnk(f.connect()).value(1), QStringLiteral("2|Ответ 1|5"));
}

QTEST_MAIN(TestFrmAnk)
#include "tst_frmank.moc"

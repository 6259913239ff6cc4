// The results journal's window: behind the gate and the lecturer's choice, its filters, sorting
// by a column's header, the attempts and answers of the row chosen, the grade sheet from the
// window, and a store that fails while it is used.

#include "failingengine.h"
#include "fixture.h"
#include "journalfixture.h"

#include "app/config.h"
#include "nav/flow.h"
#include "shell/frmtitm.h"
#include "shell/program.h"
#include "lecturer/frmjournal.h"
#include "lecturer/frmjournalcharts.h"
#include "lecturer/rowsmodel.h"
#include "lecturer/tables.h"
#include "ui/messagebox.h"

#include <QAction>
#include <QChartView>
#include <QLabel>
#include <QScatterSeries>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

using namespace tavix;
using namespace tavix::lecturer;
using tavix::test::StoreFixture;

namespace {

// The start() helper puts only the hash of this code into the configuration, so the gate opens for
// these four digits as typed and not for the hash.
const QString kCode = QStringLiteral("2468");

// Reads the texts of one column from top to bottom in the order the grid shows them, so one
// comparison checks both the values and the sort.
QStringList column(const RowsModel* m, int c)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->text(r, c);
    return out;
}

} // namespace

// Each test fills a store of its own, starts the real program on it and drives the windows through
// their named widgets. Only throughTheGateAndTheChoice() types the code; the others reach the
// journal through openJournal(). Message boxes are scripted and recorded, so an empty m_shown at
// the end of a test proves that nothing was reported on the way.
class TestFrmJournal : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void throughTheGateAndTheChoice();
    void filtersSortingAndDrillDown();
    void gradeSheetFromTheWindow();
    void chartsOfWhatTheJournalShows();
    void exportsWithTheWindowsFilters();
    void failingStoreIsSaidAsItIs_data();
    void failingStoreIsSaidAsItIs();

private:
    FrmTitM* start(const StoreFixture& f)
    {
        Config config;
        config.storePath = f.settings().path;
        config.password = f.settings().password;
        config.adminCodeHash = hashAdminCode(kCode);
        return startProgram(config);
    }
    // Goes round the gate by calling the flow directly. The result is null when the program did
    // not start or no journal opened, so callers verify it before using it.
    FrmJournal* openJournal(const StoreFixture& f)
    {
        if (!start(f))
            return nullptr;
        flow::openResultsJournal();
        return ui::Forms::find<FrmJournal>();
    }
    template <class W> static W* child(QWidget* w, const QString& name) { return w->findChild<W*>(name); }
    // The text must match an entry exactly, with its section number where the list shows one ("1.
    // События"). A failed check returns from this helper and marks the test failed, but the caller
    // goes on. Choosing the entry that is already current emits no change, so it would not filter
    // again.
    static void choose(QWidget* w, const char* box, const QString& text)
    {
        auto* c = child<QComboBox>(w, QString::fromLatin1(box));
        QVERIFY(c);
        const int i = c->findText(text);
        QVERIFY2(i >= 0, qPrintable(text));
        c->setCurrentIndex(i);
    }
    // The row counts in the order shown at the moment, so tests set the sort before they choose.
    // Moving the current cell is what makes the window read the attempts or answers of that row.
    static void chooseRow(QWidget* w, const char* table, int row)
    {
        auto* t = child<QTableView>(w, QString::fromLatin1(table));
        t->setCurrentIndex(t->model()->index(row, 0));
    }

    // Filled in pairs by the observer in init(): the same index in both lists belongs to the same
    // message.
    QStringList m_shown, m_details;
};

// Runs before every test function and every data row, so messages and scripted answers of one case
// can't reach the next.
void TestFrmJournal::init()
{
    m_shown.clear();
    m_details.clear();
    ui::MessageBox::setScripted(true);
    ui::MessageBox::clearAnswers();
    ui::MessageBox::setObserver([this](ui::Icon, const QString&, const QString& text, ui::Answer) {
        m_shown << text;
        m_details << ui::MessageBox::lastDetail();
    });
    ui::Forms::setEndHandler({});
}

// The save and print hooks are static and hold lambdas that refer to locals of the test just
// ended, so they are dropped first. Windows queued for deletion are then destroyed at once, and
// the next test can't find a journal left from this one.
void TestFrmJournal::cleanup()
{
    FrmJournal::setSaveName({});
    FrmJournal::setPrintSheet({});
    ui::Forms::endProgram();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestFrmJournal::throughTheGateAndTheChoice()
{
    StoreFixture f(false, tavix::test::journalSql());
    QVERIFY2(f.ok(), qPrintable(f.error()));
    FrmTitM* title = start(f);
    QVERIFY(title);
    title->findChild<QAction*>(QStringLiteral("mnuStat"))->trigger();
    auto* code = ui::Forms::byName(QStringLiteral("frmDostup"))->findChild<QLineEdit*>(QStringLiteral("txtDostup"));
    QTest::keyClicks(code, kCode);
    QTest::keyClick(code, Qt::Key_Return);
    // The list runs from the front window back: the gate has closed itself and the lecturer's
    // choice stands over the title.
    QCOMPARE(ui::Forms::names(), (QStringList{"frmLecturer", "frmTitM"}));
    child<QPushButton>(ui::Forms::front(), QStringLiteral("cmdJournal"))->click();
    QCOMPARE(ui::Forms::names(), (QStringList{"frmJournal", "frmTitM"}));
    auto* w = ui::Forms::find<FrmJournal>();
    QCOMPARE(w->windowTitle(), QStringLiteral("Журнал результатов"));
    QCOMPARE(child<QComboBox>(w, QStringLiteral("cboDis"))->currentText(), QStringLiteral("Теория вероятностей"));
    // Entry 0 is the choice of all sections. Section 0 is listed by its bare name, while the
    // others carry their number, as in "1. События".
    QCOMPARE(child<QComboBox>(w, QStringLiteral("cboRazd"))->itemText(1), QStringLiteral("Входной тест"));
    // All six count, though 103 has no attempt and 104 has one in the other discipline only:
    // students are listed whether or not they were tested.
    QCOMPARE(w->students()->rowCount(), 6); // everyone, before any choice
    QCOMPARE(m_shown, QStringList{});
    child<QPushButton>(w, QStringLiteral("cmdExit"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(ui::Forms::names(), QStringList{"frmTitM"});
}

void TestFrmJournal::filtersSortingAndDrillDown()
{
    StoreFixture f(false, tavix::test::journalSql());
    QVERIFY2(f.ok(), qPrintable(f.error()));
    FrmJournal* w = openJournal(f);
    QVERIFY(w);
    choose(w, "cboFac", QStringLiteral("Физико-математический факультет"));
    choose(w, "cboNapr", QStringLiteral("Прикладная математика"));
    // Ф-11 belongs to the other direction, so choosing the direction has taken it off the list.
    QCOMPARE(child<QComboBox>(w, QStringLiteral("cboGrup"))->count(), 3); // all, ПМ-11, ПМ-12
    choose(w, "cboGrup", QStringLiteral("ПМ-11"));
    choose(w, "cboRazd", QStringLiteral("1. События"));
    QCOMPARE(w->students()->rowCount(), 4);
    // A click on a header sorts by it: names in Russian order.
    auto* grid = child<QTableView>(w, QStringLiteral("grdStudents"));
    // Setting the indicator sorts as a click would. Ё must sort with Е: by character codes
    // "Фёдоров" would come after "Федотов", because ё lies behind all the other small letters.
    grid->horizontalHeader()->setSortIndicator(ColName, Qt::AscendingOrder);
    QCOMPARE(column(w->students(), ColName),
             (QStringList{"Ёлкин Б. Б.", "Енотов В. В.", "Фёдоров А. А.", "Федотов П. П."}));
    grid->horizontalHeader()->setSortIndicator(ColBest, Qt::DescendingOrder);
    // 102 has 90 and 101 has 80, the best of 40, 80 and 60. The 90 of 104 is in the other
    // discipline and does not count, and students without a result come last in descending order.
    QCOMPARE(column(w->students(), ColBest), (QStringList{"90,0", "80,0", "", ""}));
    // The dates narrow the attempts.
    child<QCheckBox>(w, QStringLiteral("chkDates"))->setChecked(true);
    child<QDateEdit>(w, QStringLiteral("dtFrom"))->setDate(QDate(2026, 9, 9));
    child<QDateEdit>(w, QStringLiteral("dtTo"))->setDate(QDate(2026, 9, 30));
    QCOMPARE(w->students()->rowCount(), 4);
    grid->horizontalHeader()->setSortIndicator(ColZach, Qt::AscendingOrder);
    // From 9 to 30 September, 101 keeps only the attempt of the 15th (60) and 102 the one of the
    // 10th (90). The attempt of 101 on the 20th is in section 2, which the section filter leaves
    // out. The dates never remove a student, so there are still four rows.
    QCOMPARE(column(w->students(), ColAttempts), (QStringList{"1", "1", "0", "0"}));
    QCOMPARE(column(w->students(), ColBest), (QStringList{"60,0", "90,0", "", ""}));
    child<QCheckBox>(w, QStringLiteral("chkDates"))->setChecked(false);
    grid->horizontalHeader()->setSortIndicator(ColZach, Qt::AscendingOrder);

    // Федотов's attempts, then the answers of his second.
    chooseRow(w, "grdStudents", 0);
    // By record book number row 0 is 101. His fourth attempt is in section 2 and stays out while
    // section 1 is chosen.
    QCOMPARE(column(w->attempts(), 1), (QStringList{"1", "2", "3"}));
    QCOMPARE(column(w->attempts(), 0), (QStringList{"События", "События", "События"}));
    // A sort keeps the chosen student chosen (his attempts stay his).
    grid->horizontalHeader()->setSortIndicator(ColName, Qt::AscendingOrder);
    // The name order moves him from row 0 to row 3, so the check asks for the current row and not
    // for a fixed one.
    QCOMPARE(w->students()->text(grid->currentIndex().row(), ColName), QStringLiteral("Федотов П. П."));
    QCOMPARE(w->attempts()->rowCount(), 3);
    chooseRow(w, "grdAttempts", 1);
    // The fixture stores these answers as 3, 1, 2, 4, 5, so this order must come from sorting by
    // NumPor.
    QCOMPARE(column(w->answers(), 0), (QStringList{"1", "2", "3", "4", "5"}));
    // Each kind is worded from its own fields: Q2 = 1 gives "вариант 2", Q1 and Q3 give "вариант
    // 1, 3", the order 2, 1, 3 drops the zeros after it, and the number 2.5 is written with a
    // comma. The last answer is shown though its task 15 is no longer in the bank.
    QCOMPARE(column(w->answers(), 3),
             (QStringList{"вариант 2", "вариант 1, 3", "порядок 2 1 3", "2,5", "орёл"}));
    QCOMPARE(column(w->answers(), 4), (QStringList{"да", "нет", "да", "да", "нет"}));
    // Another student empties the answers until an attempt of theirs is chosen.
    chooseRow(w, "grdStudents", 2); // Фёдоров, in the order of the names
    // 102 also took the entry test, which the section filter hides.
    QCOMPARE(w->attempts()->rowCount(), 1);
    QCOMPARE(w->answers()->rowCount(), 0);
    QCOMPARE(m_shown, QStringList{});
}

void TestFrmJournal::gradeSheetFromTheWindow()
{
    StoreFixture f(false, tavix::test::journalSql());
    QVERIFY2(f.ok(), qPrintable(f.error()));
    FrmJournal* w = openJournal(f);
    QVERIFY(w);
    choose(w, "cboGrup", QStringLiteral("ПМ-11"));
    choose(w, "cboRazd", QStringLiteral("1. События"));
    const QString path = f.dir() + QStringLiteral("/ведомость.pdf");
    QString suggested;
    // Stands in for the file dialog: it records the name the window suggests and answers with the
    // test's own path.
    FrmJournal::setSaveName([&](QWidget*, const QString& s, const QString&) {
        suggested = s;
        return path;
    });
    child<QPushButton>(w, QStringLiteral("cmdSheet"))->click();
    QVERIFY(suggested.endsWith(QStringLiteral(".pdf")));
    // A rough check that a document with content was written; its text is checked only for the
    // student's sheet below.
    QVERIFY(QFileInfo(path).size() > 1000);
    QCOMPARE(m_shown, QStringList{QStringLiteral("Ведомость сохранена: %1").arg(path)});
    GradeSheet printed;
    // Takes the sheet in place of a printer, so its lines can be compared as data and not read out
    // of a PDF.
    FrmJournal::setPrintSheet([&](QWidget*, const GradeSheet& s) {
        printed = s;
        return true;
    });
    child<QPushButton>(w, QStringLiteral("cmdPrint"))->click();
    // The two students without an attempt of this test have their lines too. The test is named
    // without the number the list shows, and the names are in Russian order though the window was
    // never told to sort.
    QCOMPARE(printed.lines.size(), 4);
    QCOMPARE(printed.group, QStringLiteral("ПМ-11"));
    QCOMPARE(printed.test, QStringLiteral("События"));
    QCOMPARE(printed.lines.last().name, QStringLiteral("Федотов П. П."));
    // One student's results, on paper: his attempts of the test shown, with the marks in words.
    QVERIFY(!child<QPushButton>(w, QStringLiteral("cmdStudentPdf"))->isEnabled());
    auto* grid = child<QTableView>(w, QStringLiteral("grdStudents"));
    grid->horizontalHeader()->setSortIndicator(ColZach, Qt::AscendingOrder);
    chooseRow(w, "grdStudents", 0);
    const QString card = f.dir() + QStringLiteral("/студент.pdf");
    FrmJournal::setSaveName([&](QWidget*, const QString&, const QString&) { return card; });
    m_shown.clear();
    child<QPushButton>(w, QStringLiteral("cmdStudentPdf"))->click();
    QCOMPARE(m_shown, QStringList{QStringLiteral("Результаты сохранены: %1").arg(card)});
    // The text is checked only where pdftotext is installed; elsewhere the message above is the
    // whole check. With -layout the cells of a table row stay on one line, which the patterns rely
    // on, and they allow any width of gap between the columns.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), card, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        const QString t = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(t.contains(QStringLiteral("Студент: Федотов П. П.")), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("Номер зачётной книжки: 101")));
        // Mark "4" of the second attempt is printed as "хорошо" and mark "2" of the first as
        // "неудовлетворительно".
        QVERIFY(t.contains(QRegularExpression(QStringLiteral("События\\s+2\\s+08\\.09\\.2026\\s+80,0\\s+хорошо"))));
        QVERIFY(t.contains(QRegularExpression(QStringLiteral("События\\s+1\\s+01\\.09\\.2026\\s+40,0\\s+неудовлетворительно"))));
    }
    // A file that cannot be written is said, and nothing is left.
    m_shown.clear();
    // The folder "нет" does not exist, so the file can't be created. The message stays general and
    // the path goes into its details.
    FrmJournal::setSaveName([&](QWidget*, const QString&, const QString&) { return f.dir() + QStringLiteral("/нет/в.pdf"); });
    child<QPushButton>(w, QStringLiteral("cmdSheet"))->click();
    QCOMPARE(m_shown, QStringList{QStringLiteral("Ведомость не сохранена.")});
    QVERIFY(m_details.last().contains(QStringLiteral("/нет/в.pdf")));
}

void TestFrmJournal::chartsOfWhatTheJournalShows()
{
    // The common fixture has no Options row; the thresholds drawn in the chart come from this one:
    // 50, 70 and 85.
    StoreFixture f(false, tavix::test::journalSql() +
                              QStringLiteral("INSERT INTO Options (yn, NumRezh, Norm3, Norm4, Norm5) VALUES (1, 1, 50, 70, 85);"));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    FrmJournal* w = openJournal(f);
    QVERIFY(w);
    choose(w, "cboGrup", QStringLiteral("ПМ-11"));
    choose(w, "cboRazd", QStringLiteral("1. События"));
    auto* grid = child<QTableView>(w, QStringLiteral("grdStudents"));
    grid->horizontalHeader()->setSortIndicator(ColZach, Qt::AscendingOrder);
    chooseRow(w, "grdStudents", 0); // Федотов: attempts in sections 1 and 2
    child<QPushButton>(w, QStringLiteral("cmdCharts"))->click();
    auto* charts = ui::Forms::find<FrmJournalCharts>();
    QVERIFY(charts);
    QCOMPARE(ui::Forms::names().first(), QStringLiteral("frmJournalCharts"));
    // The bars and the three marks' thresholds.
    const QList<QAbstractSeries*> distribution = charts->distributionView()->chart()->series();
    // One series of bars and three threshold lines, the bars first, so index 1 is the line of mark
    // 3.
    QCOMPARE(distribution.size(), 4);
    QCOMPARE(distribution[1]->name(), QStringLiteral("«3» от 50,0 %"));
    // One line a section the student was tested in, named as the journal names it.
    const QList<QAbstractSeries*> student = charts->studentView()->chart()->series();
    // The journal is filtered to section 1, yet the student's chart also draws section 2: it
    // follows the student and not the section filter.
    QCOMPARE(student.size(), 2);
    QCOMPARE(student[0]->name(), QStringLiteral("События"));
    QCOMPARE(student[1]->name(), QStringLiteral("Случайные величины"));
    // Five tasks answered in section 1, a click near one shows its text.
    int points = 0;
    // The points may be spread over several series, so they are summed. The cast is unchecked and
    // needs every series of this chart to be a scatter series.
    for (QAbstractSeries* s : charts->tasksView()->chart()->series())
        points += int(static_cast<QScatterSeries*>(s)->count());
    // Section 1 has six stored answers, but task 11 was asked in two attempts and is one point.
    // Task 15 has its point though it is gone from the bank.
    QCOMPARE(points, 5);
    QList<TaskPoint> tasks;
    QString error;
    // Reads the points again over a connection of the test's own, to learn where task 11 lies
    // before pointing at it.
    QVERIFY(readTaskPoints(f.connect(), 1, 1, &tasks, &error));
    QCOMPARE(tasks.first().task, 11);
    // Discrimination is NaN when it can't be computed, and no distance can be measured to NaN, so
    // the test points at height 0 then.
    charts->showTaskNear(tasks.first().facility,
                         std::isnan(tasks.first().discrimination) ? 0 : tasks.first().discrimination);
    const QString shown = child<QLabel>(charts, QStringLiteral("lblTask"))->text();
    QVERIFY2(shown.startsWith(QStringLiteral("Задание 11")), qPrintable(shown));
    QVERIFY(shown.contains(QStringLiteral("Бросают монету")));
    child<QPushButton>(charts, QStringLiteral("cmdExit"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(ui::Forms::names().first(), QStringLiteral("frmJournal"));
    QCOMPARE(m_shown, QStringList{});
}

void TestFrmJournal::exportsWithTheWindowsFilters()
{
    StoreFixture f(false, tavix::test::journalSql());
    QVERIFY2(f.ok(), qPrintable(f.error()));
    FrmJournal* w = openJournal(f);
    QVERIFY(w);
    QString path, kinds;
    // The hook returns whatever path holds at the time of the click, so each step below only
    // assigns a new path.
    FrmJournal::setSaveName([&](QWidget*, const QString&, const QString& filter) {
        kinds = filter;
        return path;
    });
    // The dates narrow the attempts export-results writes: 2026-09-08 … 2026-09-10 holds two.
    child<QCheckBox>(w, QStringLiteral("chkDates"))->setChecked(true);
    // In this range 101 has the attempt of the 8th, with five answers, and 102 the one of the
    // 10th, with none stored: 2 attempts and 5 answers. The attempt of 104 on the 10th is in the
    // other discipline and is left out.
    child<QDateEdit>(w, QStringLiteral("dtFrom"))->setDate(QDate(2026, 9, 8));
    child<QDateEdit>(w, QStringLiteral("dtTo"))->setDate(QDate(2026, 9, 10));
    path = f.dir() + QStringLiteral("/попытки.xlsx");
    child<QPushButton>(w, QStringLiteral("cmdExport"))->click();
    QCOMPARE(kinds, QStringLiteral("XLSX (*.xlsx)"));
    QCOMPARE(m_shown, QStringList{QStringLiteral("Выгружено попыток: 2, ответов: 5 — %1").arg(path)});
    QVERIFY(QFileInfo(path).size() > 0);
    // The report of the chosen section.
    m_shown.clear();
    choose(w, "cboRazd", QStringLiteral("1. События"));
    path = f.dir() + QStringLiteral("/отчёт.xlsx");
    child<QPushButton>(w, QStringLiteral("cmdReport"))->click();
    QCOMPARE(m_shown.size(), 1);
    QVERIFY2(m_shown.first().startsWith(QStringLiteral("Отчёт записан: разделов 1,")), qPrintable(m_shown.first()));
    QVERIFY(QFileInfo(path).size() > 0);
    // Cancelled: nothing is written, nothing said.
    m_shown.clear();
    // An empty name is what a cancelled dialog returns.
    path.clear();
    child<QPushButton>(w, QStringLiteral("cmdExport"))->click();
    QCOMPARE(m_shown, QStringList{});
}

// Each row names a piece of SQL to fail and the step that runs it. The stages build on each other:
// an attempt can be chosen only after a student, so the earlier reads must succeed.
void TestFrmJournal::failingStoreIsSaidAsItIs_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("stage"); // 0 the window's load, 1 a filter, 2 a student chosen, 3 an attempt chosen
    QTest::addColumn<QString>("text");
    QTest::newRow("the lists") << "from Disc" << 0 << "Не удалось прочитать из базы данных списки факультетов и дисциплин.";
    QTest::newRow("the students") << "from Student" << 1 << "Не удалось прочитать из базы данных результаты группы.";
    QTest::newRow("the attempts") << "from StaTst" << 2 << "Не удалось прочитать из базы данных попытки студента.";
    QTest::newRow("the answers") << "from ResTst" << 3 << "Не удалось прочитать из базы данных ответы попытки.";
}

void TestFrmJournal::failingStoreIsSaidAsItIs()
{
    QFETCH(QString, statement);
    QFETCH(int, stage);
    QFETCH(QString, text);
    StoreFixture f(false, tavix::test::journalSql());
    QVERIFY2(f.ok(), qPrintable(f.error()));
    tavix::test::FailingStore failing;
    // The lists are read while the window opens, so this fault must be set before openJournal().
    if (stage == 0)
        failing.plan().fail(tavix::test::FaultAt::Prepare, statement);
    FrmJournal* w = openJournal(f);
    QVERIFY(w);
    if (stage > 0) {
        QCOMPARE(m_shown, QStringList{});
        // Set only after a clean opening. The window already lists the students when it opens, so
        // an earlier fault on "from Student" would strike there and not at the filter.
        failing.plan().fail(tavix::test::FaultAt::Prepare, statement);
    }
    if (stage == 1)
        choose(w, "cboGrup", QStringLiteral("ПМ-11"));
    if (stage >= 2)
        chooseRow(w, "grdStudents", 0);
    if (stage == 3) {
        // The student's attempts must have been read without a message, or the failure would not
        // be that of the answers.
        QCOMPARE(m_shown, QStringList{});
        chooseRow(w, "grdAttempts", 0);
    }
    QVERIFY(!m_shown.isEmpty());
    // Only the first message is compared, as a failed read may be followed by others. The engine's
    // own reason belongs in the details and not in the text the lecturer reads.
    QCOMPARE(m_shown.first(), text);
    QVERIFY2(m_details.first().contains(failing.plan().reason), qPrintable(m_details.first()));
    QVERIFY(ui::Forms::find<FrmJournal>()); // the window stays
}

// These tests create widgets and therefore need a full QApplication, unlike the store tests with
// their guiless main.
QTEST_MAIN(TestFrmJournal)
#include "tst_frmjournal.moc"

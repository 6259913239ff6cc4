// The gate and the statistics window opened from the title window: the code typed, the window's
// controls at their places, the selector labels, the item analysis and the information measures
// with the progress bar, an empty bank, the way back, and a grab of the drawn histogram.

#include "app/config.h"
#include "shell/frmtitm.h"
#include "shell/program.h"
#include "fixture.h"
#include "itemstats/frmgraphvyb.h"
#include "store/recordset.h"
#include "ui/form.h"
#include "ui/messagebox.h"
#include "ui/services.h"
#include "ui/surface.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using namespace tavix;
using tavix::test::StoreFixture;

namespace {

// The digits typed at the gate. The program itself is given just their hash, by way of
// Config::adminCodeHash, so the two must be derived from this one constant.
const QString kCode = QStringLiteral("2468");

// Four tasks of levels 1, 1, 2, 5 (index 17.5); Kre in classes 1, 1, 3, 5.
const QString kBank =
    QStringLiteral("INSERT INTO Tasks (NumTZ, NumDis, Lev, KolV, N1, N2, N3, N4, Kre, Ktr, Kin, Kds) VALUES "
                   "(1, 1, 1, 0, 0, 0, 0, 0, 0.1, 0.5, 0.5, 0.5), (2, 1, 1, 0, 0, 0, 0, 0, 0.15, 0.5, 0.5, 0.5), "
                   "(3, 1, 2, 0, 9, 1, 1, 9, 0.5, 0.5, 0.5, 0.5), (4, 1, 5, 0, 0, 0, 0, 0, 1, 0.5, 0.5, 0.9);");

// Three uncounted attempts of one student: task 1 right in a passed attempt, task 2 wrong in a
// failed one, task 4 right in a passed one.
const QString kResults =
    QStringLiteral("INSERT INTO StaTst (NumZach, NumDis, NumRazd, NumPpRazd, Mark, Met) VALUES (101, 1, 1, 1, '5', 0), "
                   "(101, 1, 1, 2, '2', 0), (101, 1, 2, 1, '4', 0);"
                   "INSERT INTO ResTst (NumZach, NumDis, NumRazd, NumPpRazd, NumPor, NumTZ, Prav, TypZ) VALUES "
                   "(101, 1, 1, 1, 1, 1, 1, 1), (101, 1, 1, 2, 1, 2, 0, 1), (101, 1, 2, 1, 1, 4, 1, 1);");

// Records the maximum of the progress bar each time it is shown.
class ShowWatch : public QObject {
public:
    // One entry for each show event since the filter was installed. An empty list therefore means
    // the bar stayed hidden, and {3} means it appeared once with a maximum of 3.
    QList<int> shownWithMaximum;
    // Install it on a progress bar only: the object is cast without a check. Returning false
    // passes the event on, so watching does not change how the bar behaves.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            shownWithMaximum << static_cast<QProgressBar*>(o)->maximum();
        return false;
    }
};

// Reads the colour from the palette role the widget uses for its background, so it works for
// labels and surfaces alike. The name is in capitals because the expected values are written as
// "#00FF00".
QString colourOf(QWidget* w) { return w->palette().color(w->backgroundRole()).name(QColor::HexRgb).toUpper(); }

} // namespace

// Each data row builds its own store, starts the program on it and walks through the gate, so rows
// share nothing but the hash and the message list, which init() empties.
class TestFrmGraphVyb : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void gate_data();
    void gate();
    void controlsAtTheirPlaces_data();
    void controlsAtTheirPlaces();
    void overviewOnLoad();
    void choiceOfTasks();
    void unreadableDisciplines();
    void selectorShowsTheLastOverview_data();
    void selectorShowsTheLastOverview();
    void itemAnalysisButton_data();
    void itemAnalysisButton();
    void informationMeasuresButton();
    void emptyBank();
    void exitReturnsToTheTitleWindow();
    void grabOfTheHistogram();

private:
    // Starts the program on the store with the code's hash and picks "Статистика".
    QLineEdit* openGate(const StoreFixture& f)
    {
        // Gives back null if the gate did not open or has no code box, so callers check the
        // pointer before typing. The box belongs to the gate and must not be used once the gate
        // has gone.
        Config config;
        config.storePath = f.settings().path;
        config.password = f.settings().password;
        config.adminCodeHash = m_hash;
        FrmTitM* title = startProgram(config);
        if (auto* mnuStat = title->findChild<QAction*>(QStringLiteral("mnuStat")))
            mnuStat->trigger();
        ui::Form* gate = ui::Forms::byName(QStringLiteral("frmDostup"));
        return gate ? gate->findChild<QLineEdit*>(QStringLiteral("txtDostup")) : nullptr;
    }
    // Walks the whole way a user takes: menu, gate, lecturer's choice, statistics window. The
    // steps depend on one another, since the choice form appears only after the right code and
    // Enter. Tests check the result for null, which is where a failure on the way shows up.
    itemstats::FrmGraphVyb* openWindow(const StoreFixture& f)
    {
        QLineEdit* code = openGate(f);
        if (!code)
            return nullptr;
        QTest::keyClicks(code, kCode);
        QTest::keyClick(code, Qt::Key_Return);
        chooseItemStatistics();
        return ui::Forms::find<itemstats::FrmGraphVyb>();
    }
    // Behind the gate: the item statistics of the lecturer's choice.
    static void chooseItemStatistics()
    {
        // Does nothing when the choice form or its button is absent. The failure then appears in
        // the caller, whose check of the open forms or of the window pointer does not hold.
        if (ui::Form* choice = ui::Forms::byName(QStringLiteral("frmLecturer")))
            if (auto* items = choice->findChild<QPushButton*>(QStringLiteral("cmdItems")))
                items->click();
    }
    template <class W> static W* child(ui::Form* w, const QString& name) { return w->findChild<W*>(name); }
    // The drawing surface carries the same object name as the form that holds it. That works
    // because findChild searches the descendants and never the form itself.
    static QStringList printed(ui::Form* w) { return child<ui::Surface>(w, w->objectName())->printed(); }

    QString m_hash;
    // Texts of the message boxes raised since the last init(), in order. Comparing with an empty
    // list proves that an action reported nothing.
    QStringList m_shown;
};

void TestFrmGraphVyb::initTestCase() { m_hash = hashAdminCode(kCode); }

// QtTest calls this before each data row as well as before each plain test, so messages of one row
// cannot leak into the next. The observer keeps the text of a box and ignores its icon, title and
// answer.
void TestFrmGraphVyb::init()
{
    m_shown.clear();
    ui::MessageBox::setScripted(true);
    ui::MessageBox::clearAnswers();
    ui::MessageBox::setObserver([this](ui::Icon, const QString&, const QString& text, ui::Answer) { m_shown << text; });
    ui::Forms::setEndHandler({});
}

// Runs after a failed check too, so the next row does not start with forms left open. Objects
// handed to deleteLater() are destroyed here by hand, because no event loop runs between the
// tests. The order matters: ending the program first lets its deletions be among those sent.
void TestFrmGraphVyb::cleanup()
{
    ui::Forms::endProgram();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// "opens" tells whether the typed text, with or without Enter, gets past the gate. The refused
// rows each differ from the accepted code in one respect: no Enter, no text, one other digit, or a
// blank in the middle.
void TestFrmGraphVyb::gate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<bool>("opens");
    QTest::newRow("the code and Enter open the statistics") << kCode << true << true;
    // Seven characters are typed, two blanks, four digits and one blank, so the box must show
    // seven asterisks although just four characters count as the code.
    QTest::newRow("the code with blanks around it is accepted") << "  " + kCode + " " << true << true;
    QTest::newRow("the right code without Enter does nothing") << kCode << false << false;
    QTest::newRow("Enter on an empty box does nothing") << "" << true << false;
    QTest::newRow("a wrong code and Enter leave the box as it is") << "2469" << true << false;
    QTest::newRow("a blank inside the code is no blank around it") << "24 68" << true << false;
}

// Checks the gate's look first, then the typed row. A refused row goes on to prove that the same
// gate still accepts the right code afterwards, so a failed try locks nothing.
void TestFrmGraphVyb::gate()
{
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    QFETCH(bool, opens);
    StoreFixture f(false, kBank);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QLineEdit* code = openGate(f);
    QVERIFY(code);
    // The names come front form first, so this also states that the gate lies over the title
    // window. The call to front() below relies on that.
    QCOMPARE(ui::Forms::names(), (QStringList{"frmDostup", "frmTitM"}));
    ui::Form* gate = ui::Forms::front();
    QCOMPARE(gate->windowTitle(), QStringLiteral("Регистрация"));
    QVERIFY(!(gate->windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(child<QLabel>(gate, QStringLiteral("Label1"))->text(),
             QStringLiteral("Для работы со статистикой нужны права администратора. Укажите код доступа."));

    QTest::keyClicks(code, typed);
    // displayText() is what the user sees and text() is what was typed, so this checks the masking
    // without touching the input.
    QCOMPARE(code->displayText(), QString(typed.size(), u'*'));
    if (enter)
        QTest::keyClick(code, Qt::Key_Return);
    // A form closed by Enter may be waiting for its deferred deletion. Sending those events now
    // settles the list of forms before it is compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_shown, QStringList()); // a wrong code is not reported
    if (opens) {
        QCOMPARE(ui::Forms::names(), (QStringList{"frmLecturer", "frmTitM"}));
        chooseItemStatistics();
        QCOMPARE(ui::Forms::names(), (QStringList{"frmGraphVyb", "frmTitM"}));
        // The rest types into the gate again, and after a right code there is no gate any more, so
        // the code pointer must not be used.
        return;
    }
    QCOMPARE(ui::Forms::names(), (QStringList{"frmDostup", "frmTitM"}));
    // The refused text is neither cleared nor trimmed in the box.
    QCOMPARE(code->text(), typed);
    // The text can be deleted and the code typed again.
    code->selectAll();
    QTest::keyClick(code, Qt::Key_Backspace);
    QTest::keyClicks(code, kCode);
    QTest::keyClick(code, Qt::Key_Return);
    chooseItemStatistics();
    QCOMPARE(ui::Forms::names(), (QStringList{"frmGraphVyb", "frmTitM"}));
}

// Places are the top left corners in twips, as the form's layout gives them. The labels under the
// axis are 840 twips apart, while those beside it are not evenly spaced (840, 720, 840, 840), so
// each has its own row. The progress bar has no text to compare, hence its empty string.
void TestFrmGraphVyb::controlsAtTheirPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("place"); // twips
    QTest::newRow("lblKr at (120, 5280)") << "lblKr"
                                          << "Решаемость ТЗ" << QPoint(120, 5280);
    QTest::newRow("lblO1 at (2400, 5280)") << "lblO1"
                                           << "Ошибки 1-го рода" << QPoint(2400, 5280);
    QTest::newRow("lblO2 at (4680, 5280)") << "lblO2"
                                           << "Ошибки 2-го рода" << QPoint(4680, 5280);
    QTest::newRow("lblKds at (6960, 5280)") << "lblKds"
                                            << "Дискрим-сть ТЗ" << QPoint(6960, 5280);
    QTest::newRow("lblDis at (120, 2520)") << "lblDis"
                                           << "Дисциплина" << QPoint(120, 2520);
    QTest::newRow("lblRazd at (120, 3240)") << "lblRazd"
                                            << "Раздел" << QPoint(120, 3240);
    QTest::newRow("cmdStaTZ at (135, 5760)") << "cmdStaTZ"
                                             << "Учесть статистику тестовых заданий" << QPoint(135, 5760);
    QTest::newRow("Command1 at (5040, 5760)") << "Command1"
                                              << "ЦДО" << QPoint(5040, 5760);
    QTest::newRow("cmdExit at (7080, 5760)") << "cmdExit"
                                             << "Выход" << QPoint(7080, 5760);
    QTest::newRow("lbl0 under the axis at 2280") << "lbl0"
                                                 << "0" << QPoint(2280, 4920);
    QTest::newRow("lbl02 at 3120") << "lbl02"
                                   << "0,2" << QPoint(3120, 4920);
    QTest::newRow("lbl04 at 3960") << "lbl04"
                                   << "0,4" << QPoint(3960, 4920);
    QTest::newRow("lbl06 at 4800") << "lbl06"
                                   << "0,6" << QPoint(4800, 4920);
    QTest::newRow("lbl08 at 5640") << "lbl08"
                                   << "0,8" << QPoint(5640, 4920);
    QTest::newRow("lbl1 at 6480") << "lbl1"
                                  << "1" << QPoint(6480, 4920);
    QTest::newRow("lbly2 beside the axis at 3840") << "lbly2"
                                                   << "0,2" << QPoint(2040, 3840);
    QTest::newRow("lbly4 at 3000") << "lbly4"
                                   << "0,4" << QPoint(2040, 3000);
    QTest::newRow("lbly6 at 2280") << "lbly6"
                                   << "0,6" << QPoint(2040, 2280);
    QTest::newRow("lbly8 at 1440") << "lbly8"
                                   << "0,8" << QPoint(2040, 1440);
    QTest::newRow("lbly1 at 600, further right") << "lbly1"
                                                 << "1" << QPoint(2160, 600);
    QTest::newRow("PrBar1 at (90, 6255), hidden") << "PrBar1"
                                                  << "" << QPoint(90, 6255);
}

// Opens a new window for each control and also checks the frame: title, size and the missing close
// button. Controls are looked up as plain widgets because the rows mix labels, buttons and the
// progress bar.
void TestFrmGraphVyb::controlsAtTheirPlaces()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QPoint, place);
    StoreFixture f(false, kBank);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    itemstats::FrmGraphVyb* w = openWindow(f);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Статистика тестовых заданий"));
    QCOMPARE(w->size(), QSize(ui::twips(9180), ui::twips(6870)));
    QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
    QWidget* c = child<QWidget>(w, name);
    QVERIFY(c);
    // The expected corner goes through twipsRect so that twips are rounded to pixels by the same
    // helper. The size of 1 by 1 is a filler, as just the corner is compared.
    QCOMPARE(c->geometry().topLeft(), ui::twipsRect(place.x(), place.y(), 1, 1).topLeft());
    // Labels and buttons are compared by text. What remains is the progress bar, which must be
    // hidden and 8895 twips wide. isVisibleTo() asks about the bar's own state, so the answer does
    // not depend on whether the window is on screen.
    if (auto* l = qobject_cast<QLabel*>(c))
        QCOMPARE(l->text(), text);
    else if (auto* b = qobject_cast<QPushButton*>(c))
        QCOMPARE(b->text(), text);
    else
        QVERIFY(!c->isVisibleTo(w) && c->geometry().width() == ui::twips(8895));
}

// Opening the window must already read the bank and draw the solvability histogram, with no button
// pressed.
void TestFrmGraphVyb::overviewOnLoad()
{
    StoreFixture f(false, kBank);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    DataStore::clearSlot(); // the window needs no connection from an earlier one
    itemstats::FrmGraphVyb* w = openWindow(f);
    QVERIFY(w);
    QCOMPARE(colourOf(child<QWidget>(w, QStringLiteral("frmGraphVyb"))), QStringLiteral("#FFFFFF"));
    // Three heading entries come first, then the classes and levels in turn: Kr(1), Ur(1), Kr(2)
    // and so on, 13 in all. Of the bank's Kre values 0.1 and 0.15 fall in class 1, 0.5 in class 3
    // and 1 in class 5, so the top class includes its upper end. The levels 1, 1, 2, 5 give the Ur
    // counts 2, 1, 0, 0, 1.
    QCOMPARE(printed(w), (QStringList{"  Количество заданий в тесте -  4 .  Индекс трудности теста -  17.5  .",
                                      "Гистограмма распределения ", "", "  Kr(1) =  2 ", "Ur(1) =  2 ", "  Kr(2) =  0 ",
                                      "Ur(2) =  1 ", "  Kr(3) =  1 ", "Ur(3) =  0 ", "  Kr(4) =  0 ", "Ur(4) =  0 ",
                                      "  Kr(5) =  1 ", "Ur(5) =  1 "}));
    // Green marks the selector whose histogram is on show, yellow the others.
    QCOMPARE(colourOf(child<QWidget>(w, "lblKr")), QStringLiteral("#00FF00"));
    for (const char* other : {"lblO1", "lblO2", "lblKds"})
        QCOMPARE(colourOf(child<QWidget>(w, other)), QStringLiteral("#FFFF00"));
}

// The bank's tasks 1, 2 in section 1 and 3, 4 in section 2 of discipline 1; task 5 of discipline 2.
void TestFrmGraphVyb::choiceOfTasks()
{
    // The added SQL spreads the four tasks over two sections and gives discipline 2 one task but
    // no row in Razd. That yields counts that tell the choices apart: 5 for all, 4 for discipline
    // 1, 2 for its second section and 1 for discipline 2.
    StoreFixture f(
        false,
        kBank + QStringLiteral("UPDATE Tasks SET NumRazd = 1 WHERE NumTZ <= 2; UPDATE Tasks SET NumRazd = 2 "
                               "WHERE NumTZ > 2; INSERT INTO Tasks (NumTZ, NumDis, NumRazd, Lev, Kre) VALUES "
                               "(5, 2, 1, 3, 0.7); INSERT INTO Disc (NumDis, NamDis, WrkDir) VALUES "
                               "(1, 'Теория вероятностей', ''), (2, 'Статистика', ''); INSERT INTO Razd "
                               "(NumDis, NumRazd, NamRazd) VALUES (1, 1, 'События'), (1, 2, 'Схема Бернулли');"));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    itemstats::FrmGraphVyb* w = openWindow(f);
    QVERIFY(w);
    auto* cboDis = child<QComboBox>(w, QStringLiteral("cboDis"));
    auto* cboRazd = child<QComboBox>(w, QStringLiteral("cboRazd"));
    QVERIFY(cboDis && cboRazd);
    QCOMPARE(cboDis->currentText(), QStringLiteral("все"));
    // The entry for all disciplines and the two from Disc.
    QCOMPARE(cboDis->count(), 3);
    // A section means something only within a discipline, so its list stays disabled while all
    // disciplines are chosen.
    QVERIFY(!cboRazd->isEnabled());
    QCOMPARE(w->overview().TaskCount, qint64(5));
    QVERIFY(child<QLabel>(w, QStringLiteral("lblLegend"))->text().startsWith(QStringLiteral("Kr(k) — число заданий")));

    cboDis->setCurrentIndex(cboDis->findText(QStringLiteral("Теория вероятностей")));
    QCOMPARE(w->overview().TaskCount, qint64(4));
    QVERIFY(cboRazd->isEnabled());
    // An entry ahead of the two sections, which is why section 2 sits at index 2.
    QCOMPARE(cboRazd->count(), 3);
    QCOMPARE(cboRazd->itemText(2), QStringLiteral("2. Схема Бернулли"));
    cboRazd->setCurrentIndex(2);
    // A reference into the window, read here before the next choice changes the overview. Section
    // 2 holds tasks 3 and 4, with Kre 0.5 and 1 and levels 2 and 5. The arrays are indexed by
    // class and level number, so the hits are at 3 and 5 and at 2 and 5.
    const itemstats::Overview& o = w->overview();
    QCOMPARE(o.TaskCount, qint64(2));
    QCOMPARE(o.HistKr[3], qint64(1));
    QCOMPARE(o.HistKr[5], qint64(1));
    QCOMPARE(o.LevelCount[2], qint64(1));
    QCOMPARE(o.LevelCount[5], qint64(1));
    // The drawing must follow the choice too: tasks 1 and 2, which filled class 1 before, are no
    // longer counted.
    QVERIFY(printed(w).contains(QStringLiteral("  Kr(1) =  0 ")));

    // The legend follows the histogram on show.
    QTest::mouseClick(child<QWidget>(w, QStringLiteral("lblKds")), Qt::LeftButton);
    QVERIFY(child<QLabel>(w, QStringLiteral("lblLegend"))->text().startsWith(QStringLiteral("Kd(k)")));
    QCOMPARE(w->overview().TaskCount, qint64(2)); // a selector reads nothing

    // Choosing another discipline drops the section chosen before. This one has no sections, so
    // its list keeps a single entry.
    cboDis->setCurrentIndex(cboDis->findText(QStringLiteral("Статистика")));
    QCOMPARE(w->overview().TaskCount, qint64(1));
    QCOMPARE(cboRazd->count(), 1);
    cboDis->setCurrentIndex(0);
    QCOMPARE(w->overview().TaskCount, qint64(5));
    QVERIFY(!cboRazd->isEnabled());
}

// The choice cannot be offered: the window says so and still shows the whole bank.
void TestFrmGraphVyb::unreadableDisciplines()
{
    // Dropping the table makes the query for disciplines fail while Tasks stays readable, which
    // separates the two reads.
    StoreFixture f(false, kBank + QStringLiteral("DROP TABLE Disc;"));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    itemstats::FrmGraphVyb* w = openWindow(f);
    QVERIFY(w);
    // Exactly one message is expected; the overview that follows must not add a second.
    QCOMPARE(m_shown, QStringList{ui::storeReadFailure(QStringLiteral("список дисциплин"))});
    QCOMPARE(w->overview().TaskCount, qint64(4));
    QCOMPARE(child<QComboBox>(w, QStringLiteral("cboDis"))->count(), 1);
}

// Just the class lines are listed, since these are what a selector changes. Every Ktr and Kin in
// the bank is 0.5, so class 3 holds all four tasks; Kds is 0.5 three times and 0.9 once, which
// gives 3 in class 3 and 1 in class 5.
void TestFrmGraphVyb::selectorShowsTheLastOverview_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("classLines");
    QTest::newRow("lblO1 shows the classes of Ktr")
        << "lblO1" << QStringList{"  O1(1) =  0 ", "  O1(2) =  0 ", "  O1(3) =  4 ", "  O1(4) =  0 ", "  O1(5) =  0 "};
    QTest::newRow("lblO2 shows the classes of Kin")
        << "lblO2" << QStringList{"  O2(1) =  0 ", "  O2(2) =  0 ", "  O2(3) =  4 ", "  O2(4) =  0 ", "  O2(5) =  0 "};
    QTest::newRow("lblKds shows the classes of Kds")
        << "lblKds" << QStringList{"  Kd(1) =  0 ", "  Kd(2) =  0 ", "  Kd(3) =  3 ", "  Kd(4) =  0 ", "  Kd(5) =  1 "};
    QTest::newRow("lblKr shows the classes of Kre again")
        << "lblKr" << QStringList{"  Kr(1) =  2 ", "  Kr(2) =  0 ", "  Kr(3) =  1 ", "  Kr(4) =  0 ", "  Kr(5) =  1 "};
}

void TestFrmGraphVyb::selectorShowsTheLastOverview()
{
    QFETCH(QString, label);
    QFETCH(QStringList, classLines);
    StoreFixture f(false, kBank);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    itemstats::FrmGraphVyb* w = openWindow(f);
    QVERIFY(w);
    // A task added after the overview is not seen: the selector does not read the store.
    QString error;
    // The row goes in over another connection after the window has made its overview. If a
    // selector read the store again, the heading would count 5 tasks instead of 4.
    QVERIFY(f.connect()->execute(
        QStringLiteral("INSERT INTO Tasks (NumTZ, Lev, Kre, Ktr, Kin, Kds) VALUES (9, 1, 0, 0, 0, 0)"), &error));
    // The Kr histogram is on show from the start, so clicking its label at once would prove
    // nothing. The row for lblKr switches away first.
    if (label != u"lblKr")
        QTest::mouseClick(child<QWidget>(w, QStringLiteral("lblO1")), Qt::LeftButton);
    QTest::mouseClick(child<QWidget>(w, label), Qt::LeftButton);
    for (const char* l : {"lblKr", "lblO1", "lblO2", "lblKds"})
        QCOMPARE(colourOf(child<QWidget>(w, l)), QString::fromLatin1(l) == label ? "#00FF00" : "#FFFF00");
    const QStringList p = printed(w);
    QCOMPARE(p.size(), 13);
    QCOMPARE(p.first(), QStringLiteral("  Количество заданий в тесте -  4 .  Индекс трудности теста -  17.5  ."));
    // After the three heading entries the class lines stand at the odd places 3 to 11, with the
    // level lines between them.
    QCOMPARE((QStringList{p[3], p[5], p[7], p[9], p[11]}), classLines);
}

// Before the analysis tasks 1 and 2 are both in class 1. The three attempts lift task 1 to a ratio
// of 1 and put task 2 at 0, so one task is left there. Without attempts nothing is recomputed and
// the count stays at 2.
void TestFrmGraphVyb::itemAnalysisButton_data()
{
    QTest::addColumn<QString>("results");
    QTest::addColumn<QList<int>>("barShownWith");
    QTest::addColumn<QString>("kr1");
    QTest::newRow("three attempts: the bar shows 0 to 3, then the new ratios")
        << kResults << QList<int>{3} << "  Kr(1) =  1 ";
    QTest::newRow("no attempts: no bar, the overview follows") << "" << QList<int>{} << "  Kr(1) =  2 ";
}

void TestFrmGraphVyb::itemAnalysisButton()
{
    QFETCH(QString, results);
    QFETCH(QList<int>, barShownWith);
    QFETCH(QString, kr1);
    StoreFixture f(false, kBank + results);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    itemstats::FrmGraphVyb* w = openWindow(f);
    QVERIFY(w);
    // Switching to Kds first makes the later return to Kr the work of the button, not a leftover
    // of loading.
    QTest::mouseClick(child<QWidget>(w, QStringLiteral("lblKds")), Qt::LeftButton);
    auto* bar = child<QProgressBar>(w, QStringLiteral("PrBar1"));
    ShowWatch watch;
    // Installed once the window is open, so what it records comes from the click alone. click()
    // runs the handler before it returns, which lets the checks follow directly. Qt drops the
    // filter when the watch goes out of scope.
    bar->installEventFilter(&watch);
    child<QPushButton>(w, QStringLiteral("cmdStaTZ"))->click();
    QCOMPARE(watch.shownWithMaximum, barShownWith);
    QVERIFY(!bar->isVisibleTo(w));
    QCOMPARE(m_shown, QStringList());
    // Task 1 now has Kre 1, task 2 Kre 0: the solvability histogram is shown again.
    QCOMPARE(colourOf(child<QWidget>(w, "lblKr")), QStringLiteral("#00FF00"));
    QCOMPARE(printed(w).at(3), kr1);
}

// The results of this button go to the store and not to the window, so the test compares the
// screen before and after and then reads the measures back with a query.
void TestFrmGraphVyb::informationMeasuresButton()
{
    StoreFixture f(false, kBank);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    itemstats::FrmGraphVyb* w = openWindow(f);
    QVERIFY(w);
    const QStringList before = printed(w);
    auto* bar = child<QProgressBar>(w, QStringLiteral("PrBar1"));
    ShowWatch watch;
    bar->installEventFilter(&watch);
    child<QPushButton>(w, QStringLiteral("Command1"))->click();
    // The maximum is the number of tasks, 4, whereas the item analysis counts attempts.
    QCOMPARE(watch.shownWithMaximum, QList<int>{4});
    QVERIFY(!bar->isVisibleTo(w));
    QCOMPARE(printed(w), before); // nothing changes on the screen
    QString error;
    // Task 3 is the one with answer counts other than zero: 9, 1, 1, 9. The split of 9 to 1 has an
    // entropy of about 0.469 bits, and 1 - 0.469 gives the expected 0.531. The field's text has no
    // zero before the point.
    auto rs = Recordset::open(f.connect(), QStringLiteral("Select Cod1, Cod2 from Tasks where NumTZ = 3"), &error);
    QVERIFY2(rs && !rs->eof(), qPrintable(error));
    QCOMPARE(rs->field("Cod1").debugText() + ' ' + rs->field("Cod2").debugText(), QStringLiteral(".531 .531"));
}

// The store holds attempts but no tasks, so the two buttons part ways: one has nothing to go
// through, the other still has three attempts.
void TestFrmGraphVyb::emptyBank()
{
    StoreFixture f(false, kResults);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    itemstats::FrmGraphVyb* w = openWindow(f);
    QVERIFY(w);
    // With no tasks to average over, the index is printed as 0.
    QCOMPARE(printed(w).first(), QStringLiteral("  Количество заданий в тесте -  0 .  Индекс трудности теста -  0  ."));
    QCOMPARE(w->overview().TaskCount, 0);
    auto* bar = child<QProgressBar>(w, QStringLiteral("PrBar1"));
    ShowWatch watch;
    bar->installEventFilter(&watch);
    child<QPushButton>(w, QStringLiteral("Command1"))->click(); // "ЦДО" does nothing
    // This must be checked before the next click, because the same watch goes on collecting.
    QCOMPARE(watch.shownWithMaximum, QList<int>{});
    child<QPushButton>(w, QStringLiteral("cmdStaTZ"))->click(); // the attempts are still counted
    QCOMPARE(watch.shownWithMaximum, QList<int>{3});
    QCOMPARE(printed(w).first(), QStringLiteral("  Количество заданий в тесте -  0 .  Индекс трудности теста -  0  ."));
    QCOMPARE(m_shown, QStringList());
}

void TestFrmGraphVyb::exitReturnsToTheTitleWindow()
{
    StoreFixture f(false, kBank);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    itemstats::FrmGraphVyb* w = openWindow(f);
    QVERIFY(w);
    child<QPushButton>(w, QStringLiteral("cmdExit"))->click();
    // The closed window may be waiting for its deferred deletion, so that is carried out before
    // the forms are listed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(ui::Forms::names(), QStringList{"frmTitM"});
}

// Checks the painted pixels, where the other tests read the printed texts. The sample points lie
// well inside or outside the bars, so rounding from twips to pixels does not matter for them.
void TestFrmGraphVyb::grabOfTheHistogram()
{
    StoreFixture f(false, kBank);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    itemstats::FrmGraphVyb* w = openWindow(f);
    QVERIFY(w);
    // grab() renders the surface into an image without needing it on screen. Its own top left
    // corner is the origin of the points below.
    const QImage image = child<QWidget>(w, QStringLiteral("frmGraphVyb"))->grab().toImage();
    const auto at = [&](double x, double y) {
        return image.pixelColor(ui::twips(x), ui::twips(y)).name(QColor::HexRgb).toUpper();
    };
    // Kre classes 1, 3 and 5 hold 2, 1 and 1 of the 4 tasks: bars of 2000, 1000 and 1000 twips.
    const QString blue = QStringLiteral("#0000FF"), white = QStringLiteral("#FFFFFF");
    // The bars stand on a base line at 4800 and a share of 1 would be 4000 high. Class 1 has 2 of
    // 4 tasks, so its top is 4800 - 2000 = 2800; classes 3 and 5 have 1 of 4 and end at 3800. The
    // columns probed, 2900 to 6100 in steps of 800, fall one in each class.
    QCOMPARE(at(2900, 4700), blue);
    QCOMPARE(at(2900, 2900), blue);
    QCOMPARE(at(2900, 2700), white); // above the bar of class 1 (top at 2800)
    QCOMPARE(at(3700, 4700), white); // class 2 is empty
    QCOMPARE(at(4500, 4700), blue);
    QCOMPARE(at(4500, 3700), white); // class 3's bar ends at 3800
    QCOMPARE(at(5300, 4700), white);
    QCOMPARE(at(6100, 3900), blue);
    QCOMPARE(at(6100, 3700), white);
    // The axes and a grid line are black (a line of one pixel may fall on either side of its twips).
    const auto blackNear = [&](double x, double y) {
        // Looks at the three by three pixels around the point and is content with one black pixel.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (image.pixelColor(ui::twips(x) + dx, ui::twips(y) + dy) == Qt::black)
                    return true;
        return false;
    };
    QVERIFY(blackNear(2500, 3000)); // the vertical axis
    QVERIFY(blackNear(6800, 4800)); // the horizontal axis beyond the last class
    // A share of 0.2 is 800 twips above the base line at 4800, which gives 4000.
    QVERIFY(blackNear(3700, 4000)); // the grid line of share 0.2 over the empty class 2
    // Halfway between the base line and the first grid line nothing is drawn, which shows that the
    // search for black does not succeed just anywhere.
    QVERIFY(!blackNear(3700, 4400));
}

// Supplies main() with a QApplication, which the widgets need. The test class is declared in a
// source file, so the moc output has to be included after it.
QTEST_MAIN(TestFrmGraphVyb)
#include "tst_frmgraphvyb.moc"

// The scenario runner: how lines are read (quotes, escapes, comments, argument shapes), which
// scenarios cannot be read at all, and what runs do to real windows — the probe windows below
// and the title window over a store that is not there — with the status each run ends in.

#include "scenario.h"
#include "ui/form.h"
#include "ui/messagebox.h"
#include "ui/services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>
#include <QtTest>

using namespace tavix;
using tavix::script::Runner;

namespace probe {

// A label that tells the mouse button going down and up.
class HoldLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // The text records the last mouse event to arrive, so a scenario can look between `press` and
    // `release`. QLabel's own handler is not called, which leaves the event accepted: it stops
    // here and does not travel on to the parent widget.
    void mousePressEvent(QMouseEvent*) override { setText(QStringLiteral("нажата")); }
    void mouseReleaseEvent(QMouseEvent*) override { setText(QStringLiteral("отпущена")); }
};

// A second window, behind the probe.
class FrmOther : public ui::Form {
    Q_OBJECT
public:
    // The name handed to Form is what scenarios write before the dot, as in `click
    // frmOther.cmdGo`, and what `show windows` prints. Renaming it means changing the rows in
    // run_data() as well.
    FrmOther() : Form(QStringLiteral("frmOther"))
    {
        setWindowTitle(QStringLiteral("Другое окно"));
        // Every widget is parented, directly or through centre, to the window, so closing and
        // deleting the window frees them all and nothing here needs a delete.
        auto* centre = new QWidget(this);
        auto* layout = new QVBoxLayout(centre);
        auto* go = new QPushButton(QStringLiteral("Счёт"), centre);
        // Controls are looked up by object name, not by caption or variable name. A control
        // without one could not be addressed by a step.
        go->setObjectName(QStringLiteral("cmdGo"));
        auto* count = new QLabel(QStringLiteral("0"), centre);
        count->setObjectName(QStringLiteral("lblCount"));
        layout->addWidget(go);
        layout->addWidget(count);
        setCentralWidget(centre);
        // The label itself is the counter: its text is read as a number, raised by one and written
        // back. Two clicks take it from 0 to 1 to 2, which the row clicking frmOther.cmdGo twice
        // expects. Passing count as the context object ends the connection when the label goes.
        connect(go, &QPushButton::clicked, count,
                [count] { count->setText(QString::number(count->text().toInt() + 1)); });
    }
};

// The window in front: one control of each kind the runner works with.
class FrmProbe : public ui::Form {
    Q_OBJECT
public:
    // Controls are built in an order that matters: lblEcho comes first because later handlers
    // capture it, and lstFac directly follows txtName because Tab moves in order of creation. The
    // row that presses Tab in txtName expects the focus on lstFac, so a focusable control put
    // between the two would break it.
    FrmProbe() : Form(QStringLiteral("frmProbe"))
    {
        setWindowTitle(QStringLiteral("Проба"));
        auto* centre = new QWidget(this);
        // A plain child widget paints its Window colour only with this flag on. The colour has
        // three different channels, so the expected #C0D0E0 would also show red and blue changing
        // places.
        centre->setAutoFillBackground(true);
        QPalette p = centre->palette();
        p.setColor(QPalette::Window, QColor(0xc0, 0xd0, 0xe0));
        centre->setPalette(p);
        auto* layout = new QVBoxLayout(centre);
        setCentralWidget(centre);
        // Names the widget and appends it to the layout, so the order of calls is the order on
        // screen. It returns a plain QWidget*, and callers cast it back to the type they have just
        // created, which is why static_cast is enough.
        auto add = [&](QWidget* w, const char* name) {
            w->setObjectName(QString::fromLatin1(name));
            layout->addWidget(w);
            return w;
        };

        // The common place where handlers report. Each writes a prefix of its own, such as "ввод:
        // " or "щелчок: ", so a row can tell from this one text which signal fired and with what
        // value.
        auto* echo = static_cast<QLabel*>(add(new QLabel(centre), "lblEcho"));
        auto* name = static_cast<QLineEdit*>(add(new QLineEdit(centre), "txtName"));
        // returnPressed comes from the Enter key, not from a change of text, so a row that sees
        // "ввод: " knows the key reached the box.
        connect(name, &QLineEdit::returnPressed, echo,
                [echo, name] { echo->setText(QStringLiteral("ввод: ") + name->text()); });

        auto* list = static_cast<QListWidget*>(add(new QListWidget(centre), "lstFac"));
        // The two blanks at the end of the first entry are deliberate data. `select` has to find
        // the entry by its trimmed text, while `.selected` and `.items` must give the blanks back;
        // removing them would make those rows fail.
        list->addItems({QStringLiteral("Математический  "), QStringLiteral("Физический")});
        // itemClicked is sent for a mouse click and not when code changes the current row, so the
        // text in lblEcho shows that `select` clicked the entry. The echo is trimmed to keep the
        // expected value simple.
        connect(list, &QListWidget::itemClicked, echo,
                [echo](QListWidgetItem* item) { echo->setText(QStringLiteral("щелчок: ") + item->text().trimmed()); });

        auto* combo = static_cast<QComboBox*>(add(new QComboBox(centre), "cboDir"));
        combo->addItems({QStringLiteral("Первое"), QStringLiteral("Второе")});
        // activated tells of a choice made by the user; setCurrentIndex() called from code does
        // not send it. A `select` that merely set the index would leave lblEcho empty and fail its
        // row.
        connect(combo, &QComboBox::activated, echo,
                [echo, combo](int i) { echo->setText(QStringLiteral("выбор: ") + combo->itemText(i)); });

        auto* off = static_cast<QPushButton*>(add(new QPushButton(QStringLiteral("Нельзя"), centre), "cmdOff"));
        // Used twice: `click cmdOff` must end the run as failed, and `cmdOff.enabled` must read
        // false.
        off->setEnabled(false);
        // Radio buttons with the same parent exclude each other without a button group, so
        // clicking optR(2) leaves optR(1) unchecked. The parentheses are simply part of the object
        // name.
        add(new QRadioButton(QStringLiteral("Один"), centre), "optR(1)");
        add(new QRadioButton(QStringLiteral("Два"), centre), "optR(2)");
        // Starts unchecked, so the three clicks of its row go true, false, true. An odd number of
        // clicks that all count is needed to end at true.
        add(new QCheckBox(QStringLiteral("Флаг"), centre), "chkFlag");
        add(new HoldLabel(QStringLiteral("покой"), centre), "lblHold");
        // Holds a real line break. Scenario output shows it as the two characters \n, which keeps
        // one value on one line.
        add(new QLabel(QStringLiteral("первая\nвторая"), centre), "lblTwo");
        // Hidden explicitly, because children that were not hidden become visible along with their
        // window. `click lblHidden` must fail, and `.visible` must read false.
        add(new QLabel(QStringLiteral("скрыта"), centre), "lblHidden")->hide();

        auto* ticks = static_cast<QLabel*>(add(new QLabel(QStringLiteral("0"), centre), "lblTicks"));
        // The timer's name is the one `tick tmrTest` refers to; the window is its parent and owns
        // it.
        auto* timer = new ui::SecondTimer(QStringLiteral("tmrTest"), this);
        // Three ticks, then the timer stops itself.
        connect(timer, &ui::SecondTimer::tick, ticks, [ticks, timer] {
            // As with lblCount, the label's text is the count. For `tick tmrTest 5` it goes 1, 2,
            // 3 and the timer stops, so the two ticks left over change nothing and the row expects
            // 3.
            const int n = ticks->text().toInt() + 1;
            ticks->setText(QString::number(n));
            if (n == 3)
                timer->stop();
        });
        // The timer already runs when a scenario begins. Rows expect exact counts, 1 after one
        // `tick` and 3 after two more, so a tick coming from the clock during the run would upset
        // them.
        timer->start();

        // The ampersands mark the shortcut letter. `menu Открыть` has to match "&Открыть" inside
        // this submenu, so the runner must look below the menu bar and leave the ampersand out of
        // the comparison.
        QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
        QAction* open = file->addAction(QStringLiteral("&Открыть"));
        open->setObjectName(QStringLiteral("mnuOpen"));
        connect(open, &QAction::triggered, echo, [echo] { echo->setText(QStringLiteral("открыто")); });
        QAction* locked = file->addAction(QStringLiteral("Закрытый"));
        locked->setObjectName(QStringLiteral("mnuLocked"));
        // A disabled action does not send triggered when it is triggered from code. Its row
        // expects the step to fail instead of passing without effect.
        locked->setEnabled(false);
        connect(locked, &QAction::triggered, echo, [echo] { echo->setText(QStringLiteral("закрытый сработал")); });
        // An action placed on the menu bar itself, not in a submenu, so both depths of the menu
        // are covered. After it, `windows` must be empty and a step that types into a control must
        // fail.
        QAction* quit = menuBar()->addAction(QStringLiteral("Выход"));
        quit->setObjectName(QStringLiteral("mnuQuit"));
        connect(quit, &QAction::triggered, this, [] { ui::Forms::endProgram(); });
    }
};

} // namespace probe

using probe::FrmOther;
using probe::FrmProbe;

namespace {
// One whole output line, as the runner prints a message box: icon, title, text, then the button
// that answered it. The message carries just the file name absent.db, although the configuration
// holds the full path.
const QString kAbsentBox =
    QStringLiteral("msgbox critical \"Tavix\" \"Проверьте наличие базы данных absent.db!\" -> OK");

} // namespace

// Qt Test runs the private slots: initTestCase() once, then each test with its _data() rows, and
// cleanup() after each row. Rows therefore share the files in m_dir but must not share windows,
// which belong to the whole process.
class TestRunner : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void readsArguments_data();
    void readsArguments();
    void unreadable_data();
    void unreadable();
    void run_data();
    void run();
    void failedRunLeavesNoWindowOpen();
    void everyStepIsInTheHelpAndTheManual();
    void unknownControlListsTheNames_data();
    void unknownControlListsTheNames();
    void configIsFoundNextToTheScenarioFile();
    void missingScenarioFile();

private:
    // Runs one scenario text with m_dir as the folder for relative names and returns the exit
    // status. What the run prints is written to *output, which must not be null and must outlive
    // the call.
    int runText(const QString& text, QString* output);
    // Lives as long as the test object and is deleted with its contents afterwards. It holds
    // absent.ini, which rows name without a path.
    QTemporaryDir m_dir;
};

// Writes the one configuration the tests share. If a check here fails, Qt Test runs none of the
// tests, so they can rely on the file being present.
void TestRunner::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A configuration naming a store that is not there: the title window opens after its one
    // message, and no store is needed.
    QFile ini(m_dir.filePath(QStringLiteral("absent.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The store's path is absolute, so it means the same file from whatever folder the
    // configuration is read. Nothing creates absent.db. The ini file is flushed and closed when
    // the local QFile goes out of scope, before the first test.
    ini.write(
        QStringLiteral("[store]\npath=%1\npassword=01\n").arg(m_dir.filePath(QStringLiteral("absent.db"))).toUtf8());
}

void TestRunner::cleanup()
{
    // Closing comes first, so that deletions it puts off are already queued for the next line.
    // Windows left open would appear in the next row's `windows` and make unreadable() fail its
    // check for an empty list.
    ui::Forms::endProgram();
    // Deferred deletions normally wait for an event loop, and none need run between two rows.
    // Sending them here makes the old objects go before the next row opens windows with the same
    // names.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int TestRunner::runText(const QString& text, QString* output)
{
    QTextStream out(output);
    // A new Runner for each text, so nothing kept in the object carries over from one scenario to
    // the next. State held outside it is checked in failedRunLeavesNoWindowOpen().
    Runner runner(out);
    const int status = runner.runText(text, m_dir.path());
    out.flush();
    return status;
}

// Each row gives one scenario line, the step word expected from it and its arguments after quotes,
// escapes and comments are dealt with. The reader splits by the shape of the step: `select` takes
// a name and the rest of the line, `expect` a target and a value around the equals sign.
void TestRunner::readsArguments_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("args");

    QTest::newRow("rest of the line, trimmed")
        << QStringLiteral("select lstFac   Математический факультет   ") << QStringLiteral("select")
        << QStringList{QStringLiteral("lstFac"), QStringLiteral("Математический факультет")};
    // Unquoted text loses the blanks at its ends; quotes are the way to keep them, and the runs of
    // blanks inside stay as written.
    QTest::newRow("quotes keep the blanks at the ends")
        << QStringLiteral("type txtCode \"  два  слова \"") << QStringLiteral("type")
        << QStringList{QStringLiteral("txtCode"), QStringLiteral("  два  слова ")};
    QTest::newRow("escaped quote and backslash")
        << QStringLiteral(R"(type txt "он сказал \"да\" \\ всё")") << QStringLiteral("type")
        << QStringList{QStringLiteral("txt"), QStringLiteral(R"(он сказал "да" \ всё)")};
    // The pair \n is kept as two characters, not turned into a line break. That is how values with
    // line breaks are shown, so the text can be compared as it stands.
    QTest::newRow("other backslashes stay")
        << QStringLiteral(R"(expect lblTwo.text = "а\nб")") << QStringLiteral("expect")
        << QStringList{QStringLiteral("lblTwo.text"), QStringLiteral(R"(а\nб)")};
    QTest::newRow("comment after a step")
        << QStringLiteral("click cmdGo   # дальше") << QStringLiteral("click") << QStringList{QStringLiteral("cmdGo")};
    // A hash opens a comment when it stands between blanks, as in the row above. Here a blank
    // precedes it but a digit follows, so the colour is kept whole.
    QTest::newRow("a colour is no comment")
        << QStringLiteral("expect frmTitM.color = #000080") << QStringLiteral("expect")
        << QStringList{QStringLiteral("frmTitM.color"), QStringLiteral("#000080")};
    // The opposite case: "C#" has a blank after the hash but none before it, so the text runs on
    // to the end of the line.
    QTest::newRow("hash inside a word") << QStringLiteral("type txt C# и F#") << QStringLiteral("type")
                                        << QStringList{QStringLiteral("txt"), QStringLiteral("C# и F#")};
    // Both hashes stand between blanks. The first is protected by the quotes and the second starts
    // the comment, so the reader has to track quotes while it looks for comments.
    QTest::newRow("hash inside quotes") << QStringLiteral("type txt \"а # б\" # комментарий") << QStringLiteral("type")
                                        << QStringList{QStringLiteral("txt"), QStringLiteral("а # б")};
    // This value does not begin with a quote, so it is taken as written: its quotes and \" stay,
    // to match the line the runner prints for a message box. The hash inside the quotes is still
    // no comment, while the last one is.
    QTest::newRow("message box line with a comment after it")
        << QStringLiteral(R"(expect msgbox = critical "Tavix" "Нет # \"БД\"" -> OK # итог)") << QStringLiteral("expect")
        << QStringList{QStringLiteral("msgbox"), QStringLiteral(R"(critical "Tavix" "Нет # \"БД\"" -> OK)")};
    // The value must be present as an empty second argument, not left out: `expect windows =` is
    // how a scenario asks that no window is open.
    QTest::newRow("empty expected value") << QStringLiteral("expect windows =") << QStringLiteral("expect")
                                          << QStringList{QStringLiteral("windows"), QString()};
    QTest::newRow("quoted empty value, no blanks around =")
        << QStringLiteral("expect txtName.text=\"\"") << QStringLiteral("expect")
        << QStringList{QStringLiteral("txtName.text"), QString()};
    // The reader passes the window prefix, the dot and the array index on as one argument. Finding
    // the window and the control is left to the run.
    QTest::newRow("array member and window prefix")
        << QStringLiteral("click frmRegStu.optR(2)") << QStringLiteral("click")
        << QStringList{QStringLiteral("frmRegStu.optR(2)")};
    // No default is filled in by the reader. That a missing count means one tick is tested in
    // run_data().
    QTest::newRow("tick without a count")
        << QStringLiteral("tick tmrTest") << QStringLiteral("tick") << QStringList{QStringLiteral("tmrTest")};
    QTest::newRow("tick with a count") << QStringLiteral("tick tmrTest 12") << QStringLiteral("tick")
                                       << QStringList{QStringLiteral("tmrTest"), QStringLiteral("12")};
    // Without the quotes the blank would be trimmed away and the step would have no key.
    QTest::newRow("key as a quoted blank") << QStringLiteral("key txt \" \"") << QStringLiteral("key")
                                           << QStringList{QStringLiteral("txt"), QStringLiteral(" ")};
    QTest::newRow("grab of the window in front") << QStringLiteral("grab out/title.png") << QStringLiteral("grab")
                                                 << QStringList{QStringLiteral("out/title.png")};
    // With more than one word the first is the window and all the rest is the file name, blanks
    // included. With a single word, as above, that word is the file.
    QTest::newRow("grab of a named window")
        << QStringLiteral("grab frmTitM снимок окна.png") << QStringLiteral("grab")
        << QStringList{QStringLiteral("frmTitM"), QStringLiteral("снимок окна.png")};
    // The quotes hold the name together as one argument, so its first word is not taken for a
    // window.
    QTest::newRow("grab of a quoted file") << QStringLiteral("grab \"снимок окна.png\"") << QStringLiteral("grab")
                                           << QStringList{QStringLiteral("снимок окна.png")};
    QTest::newRow("menu item by its caption")
        << QStringLiteral("menu Выход") << QStringLiteral("menu") << QStringList{QStringLiteral("Выход")};
}

void TestRunner::readsArguments()
{
    QFETCH(QString, line);
    QFETCH(QString, word);
    QFETCH(QStringList, args);
    // Comment lines and blank lines before it are skipped, and the line keeps its number.
    const script::ParseResult r =
        script::parseScenario(QStringLiteral("# заголовок\n\n   # ещё\r\n") + line + QLatin1Char('\n'));
    // The order of checks matters: a failed check leaves the function, so steps[0] is not touched
    // unless reading succeeded and gave exactly one step.
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.steps.size(), 1);
    QCOMPARE(r.steps[0].line, 4);
    QCOMPARE(r.steps[0].word, word);
    QCOMPARE(r.steps[0].args, args);
}

// Each text holds one bad line, and the second column is its number counted from 1, with blank and
// comment lines included.
void TestRunner::unreadable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");

    QTest::newRow("unknown step") << QStringLiteral("start\n\nfly away\n") << 3;
    QTest::newRow("step words are lower case") << QStringLiteral("Start") << 1;
    // The form is right but February has no 30th, so the date must be checked as a date and not
    // just as a pattern.
    QTest::newRow("impossible date") << QStringLiteral("# дата\ntoday 2024-02-30") << 2;
    QTest::newRow("date in another form") << QStringLiteral("today 30.01.2024") << 1;
    QTest::newRow("negative seed") << QStringLiteral("seed -1") << 1;
    QTest::newRow("unknown button") << QStringLiteral("answer Maybe") << 1;
    QTest::newRow("unknown key name") << QStringLiteral("key txtName Shift") << 1;
    // A count, when given, must be at least 1. Leaving it out is allowed and means one tick.
    QTest::newRow("zero ticks") << QStringLiteral("tick tmrTest 0") << 1;
    QTest::newRow("start takes nothing") << QStringLiteral("start now") << 1;
    // The comment is removed before arguments are counted, so nothing remains for `click` to act
    // on.
    QTest::newRow("click without a name") << QStringLiteral("click   # кого?") << 1;
    QTest::newRow("type without a text") << QStringLiteral("type txtName") << 1;
    QTest::newRow("unterminated quote") << QStringLiteral("type txtName \"открыто") << 1;
    // After a closing quote only a comment may follow. Accepting more would leave it unclear
    // whether the quotes belong to the value.
    QTest::newRow("text after the closing quote") << QStringLiteral("type txtName \"а\" б") << 1;
    QTest::newRow("expect without =") << QStringLiteral("expect windows frmTitM") << 1;
    QTest::newRow("target with a blank") << QStringLiteral("expect frm TitM.caption = Tavix") << 1;
    QTest::newRow("two words to show") << QStringLiteral("show windows msgbox") << 1;
    QTest::newRow("grab without a file") << QStringLiteral("grab") << 1;
    QTest::newRow("keys without a key") << QStringLiteral("start\nkeys  # ?") << 2;
    QTest::newRow("run without a program") << QStringLiteral("run") << 1;
    QTest::newRow("missing configuration file") << QStringLiteral("today 2024-01-30\nconfig nowhere.ini\nstart") << 2;
}

void TestRunner::unreadable()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    // Anything after the bad line must not run: the trailing `show` would print.
    QString output;
    // The newline in front of `show windows` closes the bad line, so the added step stands on its
    // own. Being at the end, it does not shift the expected line number.
    QCOMPARE(runText(text + QStringLiteral("\nshow windows\n"), &output), int(script::Unreadable));
    // The message must be the very start of the output, so a step that printed something before it
    // would also be caught.
    QVERIFY2(output.startsWith(QStringLiteral("строка %1: ").arg(line)), qPrintable(output));
    QVERIFY2(!output.contains(QStringLiteral("windows = ")), qPrintable(output));
    QVERIFY(ui::Forms::names().isEmpty());
}

// Rows without the probe windows bring up the title window through `config absent.ini` and
// `start`; rows with them go straight to the controls, since `start` fails while windows are open.
// A word a step does not know, as in `wm frmProbe close`, ends as Unreadable, while `wm frmProbe
// maximise` is well formed and fails as it runs, for want of an X server.
void TestRunner::run_data()
{
    QTest::addColumn<bool>("probe"); // the probe windows are open before the run
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("lines"); // each must be a whole line of the output
    QTest::addColumn<QString>("absent");    // must not appear in the output

    // Plain ints, because Qt Test requires the streamed type to match the column's type exactly
    // and the status column is int. The rows for Unreadable cast for the same reason.
    const int ok = script::Passed, failed = script::Failed;
    // QTestData cannot be copied, and a lambda without a stated return type would try to return a
    // copy. Handing back the address avoids this, and the star at each row turns it into a
    // reference again.
    auto row = [](const char* name) { return &QTest::newRow(name); };

    // The title window over a store that is not there.
    *row("store missing: the message and the title window")
        << false
        << QStringLiteral(
               "config absent.ini\nstart\nexpect msgbox = critical \"Tavix\" \"Проверьте наличие базы данных "
               "absent.db!\" -> OK\nshow windows\nexpect session.NumRezh = Null")
        << ok << QStringList{kAbsentBox, QStringLiteral("windows = frmTitM")} << QString();
    *row("a failed expect names both values and stops the run")
        << false << QStringLiteral("config absent.ini\nstart\nexpect frmTitM.caption = Tavi\nshow windows") << failed
        << QStringList{QStringLiteral("строка 3: expect frmTitM.caption = Tavi: ожидалось «Tavi», получено «Tavix»")}
        << QStringLiteral("windows = frmTitM");
    *row("blanks in a quoted value count")
        << false << QStringLiteral("config absent.ini\nstart\nexpect windows = \"frmTitM \"") << failed << QStringList{}
        << QString();
    *row("a window step before start") << false << QStringLiteral("show frmTitM.caption") << failed << QStringList{}
                                       << QString();
    *row("menu item unknown") << false << QStringLiteral("config absent.ini\nstart\nmenu Печать") << failed
                              << QStringList{} << QString();
    *row("after the end no window is left")
        << false << QStringLiteral("config absent.ini\nstart\nmenu Выход\nexpect windows =\nclick frmTitM") << failed
        << QStringList{} << QStringLiteral("программа не запущена");
    *row("the window's printed lines")
        << false
        << QStringLiteral("config absent.ini\nstart\nexpect frmTitM.printed = "
                          "Обучающая и тестирующая | Обучающая и тестирующая | система по математическим | "
                          "система по математическим | дисциплинам «Tavix» | дисциплинам «Tavix» | 2008")
        << ok << QStringList{} << QString();

    // The probe windows: frmProbe in front, frmOther behind it.
    *row("windows front first") << true << QStringLiteral("show windows") << ok
                                << QStringList{QStringLiteral("windows = frmProbe | frmOther")} << QString();
    *row("start while windows are open") << true << QStringLiteral("start") << failed << QStringList{} << QString();
    // The window manager's requests need an X server; what they ask must be known.
    *row("wm off an X server")
        << true << QStringLiteral("wm frmProbe maximise") << failed
        << QStringList{QStringLiteral(
               "строка 1: wm frmProbe maximise: оконный менеджер есть только на X-сервере (QT_QPA_PLATFORM=xcb)")}
        << QString();
    *row("wm asked for what it does not do")
        << true << QStringLiteral("wm frmProbe close") << int(script::Unreadable)
        << QStringList{QStringLiteral(
               "строка 1: wm frmProbe close: просьба к оконному менеджеру — maximise, minimise или resize")}
        << QString();
    // Faults of the store: known places only, a count after a colon, and off.
    *row("fault places") << true << QStringLiteral("fault read:2 from Ank\nfault write\nfault off\nshow windows") << ok
                         << QStringList{QStringLiteral("windows = frmProbe | frmOther")} << QString();
    *row("fault at an unknown place")
        << true << QStringLiteral("fault everywhere") << int(script::Unreadable)
        << QStringList{QStringLiteral(
               "строка 1: fault everywhere: место сбоя — prepare, read, write, begin, commit или off: everywhere")}
        << QString();
    *row("fault after a count that is not one")
        << true << QStringLiteral("fault read:x") << int(script::Unreadable) << QStringList{} << QString();
    *row("typing Cyrillic, then Enter")
        << true << QStringLiteral("type txtName Ёжик-2\nkey txtName Enter\nexpect lblEcho.text = ввод: Ёжик-2") << ok
        << QStringList{} << QString();
    *row("backspace takes the last character")
        << true << QStringLiteral("type txtName абв\nkey txtName Backspace\nexpect txtName.text = аб") << ok
        << QStringList{} << QString();
    *row("list entry by its trimmed text, by a real click")
        << true
        << QStringLiteral("select lstFac Математический\nexpect lblEcho.text = щелчок: Математический\n"
                          "expect lstFac.selected = \"Математический  \"")
        << ok << QStringList{} << QString();
    *row("list entries") << true << QStringLiteral("show lstFac.items") << ok
                         << QStringList{QStringLiteral("lstFac.items = Математический   | Физический")} << QString();
    *row("list entry unknown") << true << QStringLiteral("select lstFac Химический") << failed << QStringList{}
                               << QString();
    *row("combo box choice is reported")
        << true
        << QStringLiteral("select cboDir Второе\nexpect lblEcho.text = выбор: Второе\nexpect cboDir.text = Второе")
        << ok << QStringList{} << QString();
    *row("option buttons of an array")
        << true << QStringLiteral("click optR(2)\nexpect optR(2).checked = true\nexpect optR(1).checked = false") << ok
        << QStringList{} << QString();
    *row("check box") << true
                      << QStringLiteral("click chkFlag\nclick chkFlag\nclick chkFlag\nexpect chkFlag.checked = true")
                      << ok << QStringList{} << QString();
    *row("press and release apart")
        << true
        << QStringLiteral(
               "press lblHold\nexpect lblHold.text = нажата\nrelease lblHold\nexpect lblHold.text = отпущена")
        << ok << QStringList{} << QString();
    *row("disabled control") << true << QStringLiteral("click cmdOff") << failed << QStringList{} << QString();
    *row("hidden control") << true << QStringLiteral("click lblHidden\n") << failed << QStringList{} << QString();
    *row("visibility and availability")
        << true
        << QStringLiteral(
               "expect lblHidden.visible = false\nexpect cmdOff.enabled = false\nexpect lblEcho.visible = true")
        << ok << QStringList{} << QString();
    *row("unknown control") << true << QStringLiteral("click cmdNope") << failed << QStringList{} << QString();
    *row("control of another window")
        << true << QStringLiteral("click frmOther.cmdGo\nclick frmOther.cmdGo\nexpect frmOther.lblCount.text = 2") << ok
        << QStringList{} << QString();
    *row("caption of a window behind") << true << QStringLiteral("show frmOther.caption") << ok
                                       << QStringList{QStringLiteral("frmOther.caption = Другое окно")} << QString();
    *row("window not open") << true << QStringLiteral("click frmNope.cmdGo") << failed << QStringList{} << QString();
    *row("line break shown as \\n") << true << QStringLiteral("show lblTwo.text\nexpect lblTwo.text = первая\\nвторая")
                                    << ok << QStringList{QStringLiteral("lblTwo.text = первая\\nвторая")} << QString();
    *row("background of a window") << true << QStringLiteral("show frmProbe.color") << ok
                                   << QStringList{QStringLiteral("frmProbe.color = #C0D0E0")} << QString();
    *row("property unknown") << true << QStringLiteral("show lblEcho.colour") << failed
                             << QStringList{QStringLiteral(
                                    "строка 1: show lblEcho.colour: неизвестное свойство colour (text, caption, "
                                    "visible, enabled, checked, color, items, selected, printed, name, description)")}
                             << QString();
    *row("property of another kind of control")
        << true << QStringLiteral("show lblEcho.checked") << failed
        << QStringList{QStringLiteral("строка 1: show lblEcho.checked: у lblEcho (QLabel) нет свойства checked")}
        << QString();
    *row("printed of a window without a surface")
        << true << QStringLiteral("show frmProbe.printed") << failed
        << QStringList{QStringLiteral("строка 1: show frmProbe.printed: у окна frmProbe нет поверхности рисования")}
        << QString();
    *row("session field unknown") << true << QStringLiteral("show session.Nope") << failed << QStringList{}
                                  << QString();
    *row("one tick by default, N when asked")
        << true << QStringLiteral("tick tmrTest\nexpect lblTicks.text = 1\ntick tmrTest 2\nexpect lblTicks.text = 3")
        << ok << QStringList{} << QString();
    *row("a stopped timer does not tick")
        << true << QStringLiteral("tick tmrTest 5\nexpect lblTicks.text = 3") << ok << QStringList{} << QString();
    *row("timer unknown") << true << QStringLiteral("tick tmrNope") << failed << QStringList{} << QString();
    *row("menu item in a submenu, by name")
        << true << QStringLiteral("menu mnuOpen\nexpect lblEcho.text = открыто") << ok << QStringList{} << QString();
    *row("menu item by its caption without &")
        << true << QStringLiteral("menu Открыть\nexpect lblEcho.text = открыто") << ok << QStringList{} << QString();
    *row("disabled menu item") << true << QStringLiteral("menu Закрытый") << failed << QStringList{}
                               << QStringLiteral("закрытый сработал");
    *row("keys go to the control with the focus, which moves on with Tab")
        << true
        << QStringLiteral("key txtName Backspace\nexpect focus = frmProbe.txtName\nkeys Ёж enter\n"
                          "expect lblEcho.text = ввод: Ёж\nkeys tab\nexpect focus = frmProbe.lstFac\n"
                          "keys backtab space\nexpect txtName.text = \" \"") // Tab into a box selects its text
        << ok << QStringList{} << QString();
    *row("what a screen reader says of a control")
        << true << QStringLiteral("expect cmdOff.name = Нельзя\nshow chkFlag.description") << ok
        << QStringList{QStringLiteral("chkFlag.description = ")} << QString();
    *row("a program run beside the windows: its output")
        << true << QStringLiteral("run /bin/sh -c \"echo из программы\"\nshow windows") << ok
        << QStringList{QStringLiteral("из программы"), QStringLiteral("windows = frmProbe | frmOther")} << QString();
    *row("a program that fails fails the step") << true << QStringLiteral("run /bin/sh -c \"exit 3\"\nshow windows")
                                                << failed << QStringList{} << QStringLiteral("windows = ");
    *row("a program that is not there") << true << QStringLiteral("run /nonexistent/walker") << failed << QStringList{}
                                        << QString();
    *row("ending the program empties the windows")
        << true << QStringLiteral("menu mnuQuit\nexpect windows =\ntype txtName x") << failed << QStringList{}
        << QStringLiteral("программа не запущена");
}

void TestRunner::run()
{
    QFETCH(bool, probe);
    QFETCH(QString, text);
    QFETCH(int, status);
    QFETCH(QStringList, lines);
    QFETCH(QString, absent);

    // The window shown last is in front, so frmProbe must come second. Rows that name a control
    // without a window prefix mean this one, and `show windows` is expected to give "frmProbe |
    // frmOther".
    if (probe) {
        ui::Forms::show<FrmOther>();
        ui::Forms::show<FrmProbe>();
    }
    QString output;
    const int got_status = runText(text, &output);
    // QVERIFY2 is used in place of QCOMPARE so that a wrong status is reported together with the
    // complete output, which holds the runner's own reason.
    QVERIFY2(got_status == status, qPrintable(QStringLiteral("код %1, вывод:\n%2").arg(got_status).arg(output)));
    // Splitting lets each expected line be compared as a whole: "windows = frmTitM" would not be
    // satisfied by a longer line that merely begins that way.
    const QStringList got = output.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        QVERIFY2(got.contains(line), qPrintable(QStringLiteral("нет строки «%1» в выводе:\n%2").arg(line, output)));
    if (status == script::Failed) {
        // The one failure line comes last and names its line.
        QVERIFY2(output.endsWith(QLatin1Char('\n')), qPrintable(output));
        // Output ending in a newline splits into a last, empty piece, so the last real line is the
        // one before it: "a\nb\n" gives a, b and an empty string, and index 3 - 2 = 1 is b. The
        // check above guarantees at least two pieces, which keeps the index in range.
        QVERIFY2(got[got.size() - 2].startsWith(QStringLiteral("строка ")), qPrintable(output));
    }
    // An empty string is contained in any text, so rows with nothing to rule out have to skip this
    // check or they would fail.
    if (!absent.isEmpty())
        QVERIFY2(!output.contains(absent), qPrintable(output));
}

void TestRunner::everyStepIsInTheHelpAndTheManual()
{
    // --help is the manual page; the manual's table of steps is what a course author reads.
    const QString help = QString::fromUtf8(script::helpText());
    // The manual is read from the source tree named at build time, so that tree must still be
    // there when the test runs. The macro has to be a string literal, since it is joined to the
    // rest of the path.
    QFile manual(QStringLiteral(TAVIX_SOURCE_DIR "/docs/scenarios.md"));
    QVERIFY(manual.open(QIODevice::ReadOnly));
    const QString doc = QString::fromUtf8(manual.readAll());
    QStringList words = script::stepWords();
    // Checks that the list is filled: with an empty one the loop below would pass without testing
    // anything.
    QVERIFY(words.contains(QStringLiteral("expect")));
    QCOMPARE(words.removeDuplicates(), 0); // a second row of a word would never be reached
    for (const QString& w : words) {
        // A word counts as documented when it opens an entry, after two blanks, or follows a comma
        // in a shared one. The blank required after it keeps `keys` from standing in for a missing
        // `key`.
        QVERIFY2(help.contains(QStringLiteral("\n  ") + w + u' ') || help.contains(QStringLiteral(", ") + w + u' '),
                 qPrintable(w));
        // In the manual a step stands in backquotes, either at the start of a table cell or after
        // a slash when several steps share a row. Changing that layout means changing these
        // patterns.
        QVERIFY2(doc.contains(QStringLiteral("| `") + w) || doc.contains(QStringLiteral(" / `") + w), qPrintable(w));
    }
}

// The names are a sample of the window's controls, not the full list, so adding a control to a
// probe window does not break these rows.
void TestRunner::unknownControlListsTheNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names"); // of the window the name was looked for in
    QTest::newRow("a control of the window in front")
        << QStringLiteral("click cmdNope") << QStringList{QStringLiteral("cmdOff"), QStringLiteral("lblEcho")};
    QTest::newRow("a property of a control in front")
        << QStringLiteral("show cmdNope.text") << QStringList{QStringLiteral("cmdOff"), QStringLiteral("lblEcho")};
    // frmProbe is in front here, but the names must come from frmOther, because the step names
    // that window.
    QTest::newRow("a control of another window") << QStringLiteral("show frmOther.cmdNope.text")
                                                 << QStringList{QStringLiteral("cmdGo"), QStringLiteral("lblCount")};
}

void TestRunner::unknownControlListsTheNames()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    ui::Forms::show<FrmOther>();
    ui::Forms::show<FrmProbe>();
    QString output;
    QCOMPARE(runText(text, &output), int(script::Failed));
    // Trimming removes the closing newline, so the last piece is the failure line itself and not
    // an empty string.
    const QString last = output.trimmed().split(QLatin1Char('\n')).last();
    QVERIFY2(last.contains(QStringLiteral("элементы окна: ")), qPrintable(output));
    // The failure line also repeats the step's text, so the names looked for differ from cmdNope;
    // finding them shows that they come from the list.
    for (const QString& n : names)
        QVERIFY2(last.contains(n), qPrintable(output));
}

// The title window is open when the third step fails, since `windows` is frmTitM and not frmNope.
// The checks are made before cleanup() runs, so it is the runner that must have closed it.
void TestRunner::failedRunLeavesNoWindowOpen()
{
    QString output;
    QCOMPARE(runText(QStringLiteral("config absent.ini\nstart\nexpect windows = frmNope"), &output),
             int(script::Failed));
    QVERIFY(ui::Forms::names().isEmpty());
    // Nor scripted answers or timer modes that the run set.
    QVERIFY(!ui::MessageBox::scripted());
    // Scripted answers and the timer mode are asked for without an object, so they would outlast
    // the Runner. Left set, they could change how message boxes and timers behave in later tests.
    QVERIFY(!ui::SecondTimer::manual());
}

// A relative `config` must be looked up beside the scenario file. here.ini is put in the folder
// sub alone and the current directory is moved to an empty one, so a lookup from there or from
// m_dir would not find it.
void TestRunner::configIsFoundNextToTheScenarioFile()
{
    QTemporaryDir elsewhere;
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("sub"))));
    // The copy still leads to the same absent.db, because the path inside it is absolute.
    QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("absent.ini")), m_dir.filePath(QStringLiteral("sub/here.ini"))));
    const QString file = m_dir.filePath(QStringLiteral("sub/s.tvs"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("config here.ini\nstart\nexpect msgbox = critical \"Tavix\" \"Проверьте наличие базы данных "
                           "absent.db!\" -> OK\n")
                .toUtf8());
    // Closing writes out what is still buffered; the runner opens the file by name and could
    // otherwise read an incomplete scenario.
    f.close();

    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    QString output;
    QTextStream out(&output);
    const int status = Runner(out).runFile(file);
    // The current directory belongs to the whole process, so it is put back before the status is
    // compared: a failed QCOMPARE returns at once and would skip it. It also has to be left before
    // elsewhere is deleted at the end of the function.
    QDir::setCurrent(before);
    QCOMPARE(status, int(script::Passed));
}

// A scenario file that cannot be opened ends in the same status as one with a bad line, so a
// caller can tell it from a scenario that ran and failed.
void TestRunner::missingScenarioFile()
{
    QString output;
    QTextStream out(&output);
    QCOMPARE(Runner(out).runFile(m_dir.filePath(QStringLiteral("nowhere.tvs"))), int(script::Unreadable));
}

// Supplies main() with the QApplication that the widgets need, then runs the slots of TestRunner.
// Classes with Q_OBJECT are defined in this .cpp, so the code moc generates for them is included
// after their definitions.
QTEST_MAIN(TestRunner)
#include "tst_runner.moc"

// The start of the program: the title window's load, its one failure message, the options and
// level weights it reads, the title window itself, and what the process loads.

#include "shell/frmtitm.h"
#include "shell/program.h"
#include "app/session.h"
#include "ui/sound.h"
#include "app/startup.h"
#include "fixture.h"
#include "ui/messagebox.h"
#include "ui/surface.h"

#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <QtTest>

#include <unistd.h>

using namespace tavix;
using tavix::test::StoreFixture;

namespace {
// Starts the program against temporary stores and checks what the user sees and what the program
// keeps in memory. Each test builds a StoreFixture, turns it into a Config with configFor and
// hands that to startProgram; message boxes are not shown but recorded by the observer that init
// sets. The options, level weights, open windows and shared connection belong to the whole
// process, so init resets the records and cleanup ends the program between tests. Further tests
// cover the exit command, a store that vanishes or is read-only, and the libraries mapped into the
// process.
struct Shown {
    ui::Icon icon;
    QString title, text;
};

// An Options row begins with yn, NumRezh and Norm3, so this one is in force with 2 and 50. A Taxon
// row is a level and its weight, here equal to each other. Every statement ends in a semicolon, so
// the tests can append their own.
const QString kBaseRows =
    QStringLiteral("INSERT INTO Options VALUES (1, 2, 50, 70, 85, 3);"
                   "INSERT INTO Taxon VALUES (1, 1); INSERT INTO Taxon VALUES (2, 2); INSERT INTO Taxon VALUES (3, 3);"
                   "INSERT INTO Taxon VALUES (4, 4); INSERT INTO Taxon VALUES (5, 5);");
} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void failureGivesTheOneMessage_data();
    void failureGivesTheOneMessage();
    void optionsAndWeights_data();
    void optionsAndWeights();
    void titleWindow();
    void showingAnOpenWindowBringsItToFront();
    void exitEndsTheProgramAndWritesNothing();
    void noPlainSqliteInTheProcess();
    void laterWindowReportsAFailedConnectionOnce();
    void readOnlyStoreIsSaidAtStart();
    void missingSettingsNameThePlacesAndInitDemo();

private:
    // Takes over the fixture's path and password, so that a test can spoil one of them before the
    // start.
    Config configFor(const StoreFixture& f) const
    {
        Config c;
        c.storePath = f.settings().path;
        c.password = f.settings().password;
        return c;
    }
    // The boxes of the current test in the order they came, so the size tells whether a message
    // was repeated.
    QList<Shown> m_shown;
    // Set by the end handler and read by the exit test.
    bool m_ended = false;
};

void TestStartup::init()
{
    // One test object serves all test functions, so its records must be emptied before each of
    // them.
    m_shown.clear();
    m_ended = false;
    // Scripted boxes do not wait for a person; without this the first failure message would stop
    // the run.
    ui::MessageBox::setScripted(true);
    ui::MessageBox::clearAnswers();
    // The observer sees icon, title and text of each box; the answer is of no interest here. It
    // refers to this object, which lives as long as the run.
    ui::MessageBox::setObserver([this](ui::Icon icon, const QString& title, const QString& text, ui::Answer) {
        m_shown.push_back({icon, title, text});
    });
    ui::Forms::setEndHandler([this] { m_ended = true; });
}

void TestStartup::cleanup()
{
    ui::Forms::endProgram();
    // Objects given to deleteLater wait for an event loop, and none runs between tests. Sending
    // these events here destroys old windows before the next test opens its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestStartup::failureGivesTheOneMessage_data()
{
    // An empty password column keeps the fixture's own. optionsRead splits the rows in two:
    // failures before the options are in memory, and failures that come only while the weights are
    // read.
    QTest::addColumn<QString>("extraSql");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("storeExists");
    QTest::addColumn<bool>("optionsRead");
    QTest::newRow("a missing store file") << kBaseRows << "" << false << false;
    QTest::newRow("a wrong password") << kBaseRows << "11111111111111" << true << false;
    QTest::newRow("a missing Options table") << kBaseRows + "DROP TABLE Options;"
                                             << "" << true << false;
    QTest::newRow("a missing Taxon table, after the options") << kBaseRows + "DROP TABLE Taxon;"
                                                              << "" << true << true;
    // A weight must fit a byte, 0 to 255. 300 is above that and -1 in the next row below it;
    // optionsAndWeights has 255 as the largest that passes.
    QTest::newRow("a level-5 weight of 300, after the options")
        << kBaseRows + "UPDATE Taxon SET Kol = 300 WHERE Num = 5;"
        << "" << true << true;
    QTest::newRow("a negative level-5 weight") << kBaseRows + "UPDATE Taxon SET Kol = -1 WHERE Num = 5;"
                                               << "" << true << true;
}

void TestStartup::failureGivesTheOneMessage()
{
    QFETCH(QString, extraSql);
    QFETCH(QString, password);
    QFETCH(bool, storeExists);
    QFETCH(bool, optionsRead);
    StoreFixture f(false, extraSql);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Config c = configFor(f);
    if (!password.isEmpty())
        c.password = password;
    // The fixture still makes its test.db; only the configuration points to a name in the same
    // folder where no file exists.
    if (!storeExists)
        c.storePath = f.dir() + QStringLiteral("/BDR5.db");
    FrmTitM* title = startProgram(c);
    QVERIFY(title);
    // However far the start got, it gives one message, with no second one for the step that
    // follows the failure.
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown[0].icon, ui::Icon::Critical);
    QCOMPARE(m_shown[0].title, QStringLiteral("Tavix"));
    // The message names the file without its folder, and it names the configured file even when
    // that does not exist.
    const QString file = storeExists ? QStringLiteral("test.db") : QStringLiteral("BDR5.db");
    QCOMPARE(m_shown[0].text, QStringLiteral("Проверьте наличие базы данных %1!").arg(file));
    // The title window is shown all the same, with what was read before the failure.
    QVERIFY(title->isVisible());
    // Options that were read before the failure stay, those never reached stay Null.
    QCOMPARE(app().options.Norm3.isNull(), !optionsRead);
    // Level 5 is Null in all rows, also where its own weight was the bad value: a weight out of
    // range is not stored.
    QVERIFY(app().levels[5].isNull());
    // Trying to open a missing store must not create an empty file in its place. For rows with a
    // store the check passes as it is.
    QVERIFY(!storeExists ? !QFile::exists(c.storePath) : true);
}

void TestStartup::optionsAndWeights_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("numRezh");
    QTest::addColumn<QString>("norm3");
    QTest::addColumn<QString>("weights");
    // The weights column lists levels 1 to 5 in order, and a level without a value prints as Null.
    QTest::newRow("the row with yn 1 is read") << kBaseRows << "2"
                                               << "50"
                                               << "1 2 3 4 5";
    // There are three rows in all: the base row, one with yn 0 that is passed over, and a later
    // one with yn 1 that replaces the base row's 2 and 50 by 4 and 60.
    QTest::newRow("with two rows in force the later wins")
        << kBaseRows +
               "INSERT INTO Options VALUES (0, 9, 1, 1, 1, 1); INSERT INTO Options VALUES (1, 4, 60, 75, 90, 1);"
        << "4"
        << "60"
        << "1 2 3 4 5";
    // This row does not build on the base rows. Nothing in force and four levels missing is no
    // failure: the start stays silent and the values are Null.
    QTest::newRow("no row in force leaves the options empty")
        << "INSERT INTO Options VALUES (0, 2, 50, 70, 85, 3); INSERT INTO Taxon VALUES (1, 7);"
        << "Null"
        << "Null"
        << "7 Null Null Null Null";
    // The levels array is filled for 1 to 5 only, so levels 0 and 6 must not reach it. Level 2 has
    // the rows 2 and then 8, and 8 remains.
    QTest::newRow("levels 0 and 6 are ignored, a repeated level takes the later row")
        << kBaseRows +
               "INSERT INTO Taxon VALUES (0, 9); INSERT INTO Taxon VALUES (6, 9); INSERT INTO Taxon VALUES (2, 8);"
        << "2"
        << "50"
        << "1 8 3 4 5";
    QTest::newRow("a level-5 weight of 255 fits a byte") << kBaseRows + "UPDATE Taxon SET Kol = 255 WHERE Num = 5;"
                                                         << "2"
                                                         << "50"
                                                         << "1 2 3 4 255";
    // A Null yn does not equal 1, so the 9 of this later row must not replace the 2 of the base
    // row.
    QTest::newRow("a row with a null yn is not in force")
        << kBaseRows + "INSERT INTO Options VALUES (NULL, 9, 1, 1, 1, 1);"
        << "2"
        << "50"
        << "1 2 3 4 5";
}

void TestStartup::optionsAndWeights()
{
    QFETCH(QString, sql);
    QFETCH(QString, numRezh);
    QFETCH(QString, norm3);
    QFETCH(QString, weights);
    StoreFixture f(false, sql);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    startProgram(configFor(f));
    // Checked before the values, since a message would mean that the start broke off and the rest
    // tells little.
    QVERIFY(m_shown.isEmpty());
    QCOMPARE(app().session.NumRezh.debugText(), numRezh);
    QCOMPARE(app().options.Norm3.debugText(), norm3);
    QStringList w;
    // Starts at 1 because the array is indexed by the level itself.
    for (int level = 1; level <= 5; ++level)
        w << app().levels[level].debugText();
    QCOMPARE(w.join(' '), weights);
    // The start-up connection stays in the shared slot.
    QVERIFY(DataStore::slot());
}

void TestStartup::titleWindow()
{
    StoreFixture f(true);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    FrmTitM* title = startProgram(configFor(f));
    QCOMPARE(title->windowTitle(), QStringLiteral("Tavix"));
    QCOMPARE(title->objectName(), QStringLiteral("frmTitM"));
    QVERIFY(title->isMaximized());
    QVERIFY(title->windowFlags() & Qt::FramelessWindowHint);
    // The drawing surface carries the same object name as its window. findChild looks only below
    // the window, so it returns the surface and not the window itself.
    auto* surface = title->findChild<ui::Surface*>(QStringLiteral("frmTitM"));
    QVERIFY(surface);
    QCOMPARE(surface->palette().color(QPalette::Window), QColor(0, 0, 128));
    // Each title line is expected twice in a row and the year once, in the order in which they are
    // printed.
    QStringList expected;
    for (const QString& line : FrmTitM::titleLines())
        expected << line << line;
    expected << QStringLiteral("2008");
    QCOMPARE(surface->printed(), expected);
    // Joins name and caption of each menu, so a single comparison covers the names, the texts and
    // their order.
    QStringList captions;
    for (QAction* a : title->menuBar()->actions())
        captions << a->objectName() + '=' + a->text();
    QCOMPARE(captions.join(' '), QStringLiteral("mnuFile=Регистрация mnuAnk=Анкетирование mnuHelp=Помощь "
                                                "mnuStat=Статистика mnuExit=Выход"));
}

void TestStartup::showingAnOpenWindowBringsItToFront()
{
    StoreFixture f(true);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    FrmTitM* title = startProgram(configFor(f));
    // A second show finds the window open: no second load, no second window.
    DataStore::clearSlot();
    // The slot was emptied first, and a load would connect and fill it. That it is still empty
    // shows that the window was only brought forward.
    QCOMPARE(ui::Forms::show<FrmTitM>(), title);
    QVERIFY(!DataStore::slot());
    QCOMPARE(ui::Forms::names(), QStringList{QStringLiteral("frmTitM")});
}

void TestStartup::exitEndsTheProgramAndWritesNothing()
{
    StoreFixture f(true);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // The whole file is kept as bytes before the start, so that any write during start or exit is
    // noticed, not just a changed row.
    const QByteArray before = [&] {
        QFile file(f.settings().path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    FrmTitM* title = startProgram(configFor(f));
    QAction* exit = title->findChild<QAction*>(QStringLiteral("mnuExit"));
    QVERIFY(exit);
    // trigger runs the command before it returns, so its effects can be checked at once.
    exit->trigger();
    QVERIFY(m_ended);
    QVERIFY(ui::Forms::open().isEmpty());
    // The connection must be let go as well, or the file would stay open after the program's end.
    QVERIFY(!DataStore::slot());
    QFile file(f.settings().path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void TestStartup::noPlainSqliteInTheProcess()
{
    // SQLCipher and the plain SQLite library export the same symbols; with both loaded, either
    // could answer a call. Nothing may bring in the plain one: not Qt's SQL plugin, not sound.
    StoreFixture f(true);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    startProgram(configFor(f));
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("a.wav"));
    QFile out(wav);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QByteArray::fromHex("52494646240000005741564566"
                                  "6d7420100000000100010044ac000088580100020010006461746100000000"));
    out.close();
    // Playing is what may bring in further libraries, so sound must be on; a muted call would
    // prove nothing.
    setSoundMuted(false);
    playSound(wav);
    // Runs the event loop for a moment, so that work the sound call has put off gets done before
    // the map is read.
    QTest::qWait(50);
    // On Linux this lists every file mapped into the process, including libraries loaded at run
    // time.
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QString all = QString::fromLatin1(maps.readAll());
    // Comes first as a check on the check: if the list could not be read or the store's library
    // were missing, the absence of the other would mean nothing.
    QVERIFY(all.contains(QStringLiteral("libsqlcipher")));
    QVERIFY2(!all.contains(QStringLiteral("libsqlite3")), "libsqlite3 is mapped into the process");
}

void TestStartup::laterWindowReportsAFailedConnectionOnce()
{
    StoreFixture f(true);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    startProgram(configFor(f));
    QVERIFY(m_shown.isEmpty());
    // The store goes away after the start: the next window to connect says so, naming the file.
    ConnectionSettings gone = DataStore::settings();
    // No such file is ever made. Only the settings change, so the connection from the start stays
    // open in the slot.
    gone.path = f.dir() + QStringLiteral("/moved.db");
    DataStore::setSettings(gone);
    // A bare form is enough, because the message comes from openConnection, which every window
    // uses.
    ui::Form window(QStringLiteral("frmProbe"));
    QVERIFY(!window.openConnection());
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown[0].icon, ui::Icon::Critical);
    QCOMPARE(m_shown[0].text, QStringLiteral("Проверьте наличие базы данных moved.db!"));
    QVERIFY(DataStore::slot()); // the slot keeps what it had
}

// A store that opens and reads but cannot be written is said at the start, as what it is, not as
// a missing file at the first write; the title window opens all the same.
void TestStartup::readOnlyStoreIsSaidAtStart()
{
    // Permission bits do not stop the superuser, so the store would be writable and no message
    // would come.
    if (geteuid() == 0)
        QSKIP("the superuser writes read-only files");
    StoreFixture f(false, kBaseRows);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QFile file(f.settings().path);
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    FrmTitM* title = startProgram(configFor(f));
    QVERIFY(title);
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown[0].icon, ui::Icon::Critical);
    // The text must differ from the one for a missing file, since the cure is another: the file is
    // there, only its permissions are wrong.
    QVERIFY2(m_shown[0].text.startsWith(QStringLiteral("База данных ")) &&
                 m_shown[0].text.contains(QStringLiteral("только для чтения")),
             qPrintable(m_shown[0].text));
    QVERIFY(!ui::MessageBox::lastDetail().isEmpty());
    // The options were read in spite of the message, so the start went on past the write check.
    QCOMPARE(app().options.Norm3, Value(50));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestStartup::missingSettingsNameThePlacesAndInitDemo()
{
    // Started from the menu before any demo: the details say where tavix.ini was looked for and
    // what makes one.
    const QString detail = startupFailureDetail(QStringLiteral("unable to open database file"), QString());
    QVERIFY(detail.startsWith(QStringLiteral("unable to open database file\n")));
    // The places are taken from searchPath itself, so the test follows when the list changes; each
    // of them must appear in the text.
    for (const QString& place : Config::searchPath())
        QVERIFY2(detail.contains(place), qPrintable(place));
    QVERIFY(detail.contains(QStringLiteral("tavix-admin init-demo")));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"

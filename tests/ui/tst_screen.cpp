// The screen scale factor, the fixed factor from tavix.ini, and the fonts the windows get.

#include "app/config.h"
#include "testing/taskarea.h"
#include "ui/form.h"
#include "ui/look.h"
#include "ui/environment.h"
#include "ui/screen.h"
#include "ui/services.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QGlyphRun>
#include <QPointer>
#include <QRawFont>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtTest>

using namespace tavix;

// Checks how the program's windows are sized and lettered: the factor fitted to a screen or a
// window, the factor fixed by hand or in tavix.ini, the fonts, Qt's translated texts and the
// runtime folder. Most tests compare a function's result with rows from the matching _data slot;
// the others set a factor and read back what twips, fonts or windows make of it. The factor is
// state shared by the whole process, so each test that changes it depends on cleanup to take it
// back. The main function at the end supplies the application object that delivers events at a
// window's own factor.
class TestScreen : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this after every test function and every data row, also after a failed one. A
    // factor of 0 means that none is fixed, so a test that stops halfway cannot leave its 1.5 to
    // the next.
    void cleanup() { ui::setScreenScale(0); }
    void fittingScale_data();
    void fittingScale();
    void windowFittingScale_data();
    void windowFittingScale();
    void windowWorksAtItsOwnFactor();
    void fixedScaleReachesTwipsFontsAndFaces();
    void scaleFromTheIniFile_data();
    void scaleFromTheIniFile();
    void savedScaleSurvives();
    void everyTextHasGlyphs_data();
    void everyTextHasGlyphs();
    void qtSpeaksRussian();
    void aRuntimeFolderIsNamedWhenNoneIs_data();
    void aRuntimeFolderIsNamedWhenNoneIs();
};

void TestScreen::fittingScale_data()
{
    // The rows hold the usable size in pixels, the logical dots per inch, and the factor with
    // everything beyond two decimals cut off.
    QTest::addColumn<QSize>("available");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<double>("expected");
    QTest::newRow("the design screen: the design size") << QSize(1024, 768) << 96.0 << 1.0;
    QTest::newRow("a smaller screen: never below 1") << QSize(800, 600) << 96.0 << 1.0;
    // The smaller of the two ratios wins, so that the whole design stays on the screen: 1920 /
    // 1024 = 1.875 and 1080 / 768 = 1.40625, which gives 1.40.
    QTest::newRow("1920 x 1080: the height decides") << QSize(1920, 1080) << 96.0 << 1.4;
    // 40 pixels less in height are enough to change the result: 1040 / 768 = 1.354, cut to 1.35.
    QTest::newRow("1920 x 1080 less a panel") << QSize(1920, 1040) << 96.0 << 1.35;
    QTest::newRow("1600 x 1200") << QSize(1600, 1200) << 96.0 << 1.56;
    QTest::newRow("3840 x 2160") << QSize(3840, 2160) << 96.0 << 2.81;
    // Here the width is the tighter side: 1080 / 1024 = 1.054, cut to 1.05, while the height alone
    // would allow 2.5.
    QTest::newRow("a tall screen: the width decides") << QSize(1080, 1920) << 96.0 << 1.05;
    // At 120 dpi a twip already covers 120 / 96 = 1.25 times as many pixels, so that share is
    // taken out of the factor: 1.40625 / 1.25 = 1.125, cut down to 1.12.
    QTest::newRow("120 dpi: fonts and twips are larger already") << QSize(1920, 1080) << 120.0 << 1.12;
    // A default QSize is -1 by -1, not 0 by 0. It must give the design size, not a negative
    // factor.
    QTest::newRow("no screen") << QSize() << 96.0 << 1.0;
}

void TestScreen::fittingScale()
{
    QFETCH(QSize, available);
    QFETCH(double, dpi);
    QFETCH(double, expected);
    QCOMPARE(ui::fittingScale(available, dpi), expected);
}

void TestScreen::windowFittingScale_data()
{
    using namespace testing;
    // These rows fit a single window, not the whole design screen, so the factors come out larger
    // than in fittingScale_data for the same screen. The frame is taken off the screen first,
    // because the window's border and title need room that the design does not count.
    const QSizeF task(kTaskWindowWidth, kTaskWindowHeight);
    const QSizeF designScreen(ui::kDesignScreenWidth, ui::kDesignScreenHeight);
    const QSize frame(ui::kFrameAllowanceWidth, ui::kFrameAllowanceHeight);
    QTest::addColumn<QSizeF>("design");
    QTest::addColumn<QSize>("available");
    QTest::addColumn<double>("dpi");
    // A value of 0 in this column means that no factor is fixed and the fit decides; any other
    // value here is expected back unchanged.
    QTest::addColumn<double>("fixed");
    QTest::addColumn<double>("expected");
    QTest::newRow("task window, 1024 x 768: the width decides")
        << task << QSize(1024, 768) - frame << 96.0 << 0.0 << 1.2;
    QTest::newRow("task window, 1920 x 1080: the height decides")
        << task << QSize(1920, 1080) - frame << 96.0 << 0.0 << 1.88;
    // With a device pixel ratio of 2 Qt gives sizes in logical pixels, so a 3840 x 2160 screen
    // arrives as 1920 x 1080 and the row repeats the one before it.
    QTest::newRow("task window, 3840 x 2160 at ratio 2: as 1920 x 1080")
        << task << QSize(1920, 1080) - frame << 96.0 << 0.0 << 1.88;
    // The result is a little more than twice 1.88, since the same frame is taken off a screen
    // twice as large and weighs half as much.
    QTest::newRow("task window, 3840 x 2160 at ratio 1") << task << QSize(3840, 2160) - frame << 96.0 << 0.0 << 3.84;
    QTest::newRow("task window, 800 x 600: never below 1") << task << QSize(800, 600) - frame << 96.0 << 0.0 << 1.0;
    // The fit of 1.88 at 96 dpi is divided by 120 / 96 = 1.25, which gives a little over 1.50 and
    // is cut to 1.5.
    QTest::newRow("task window, 120 dpi: twips are larger already")
        << task << QSize(1920, 1080) - frame << 120.0 << 0.0 << 1.5;
    // The expected value comes from the two-argument overload, so this row ties the two together:
    // for a window as large as the design screen, with no frame taken off, they must agree.
    QTest::newRow("the design screen fits as the screen's factor does")
        << designScreen << QSize(1920, 1080) << 96.0 << 0.0 << ui::fittingScale(QSize(1920, 1080), 96);
    QTest::newRow("a fixed factor wins over a larger fit") << task << QSize(1920, 1080) << 96.0 << 1.5 << 1.5;
    // A fixed factor is not held to what fits: on 800 x 600 the fit would be 1, and 2 is still
    // used.
    QTest::newRow("a fixed factor wins over a smaller fit") << task << QSize(800, 600) << 96.0 << 2.0 << 2.0;
    QTest::newRow("fixed 1: the design size") << task << QSize(3840, 2160) << 96.0 << 1.0 << 1.0;
    QTest::newRow("no screen") << task << QSize() << 96.0 << 0.0 << 1.0;
    // A window without a valid design size has nothing to divide by, so it falls back to 1.
    QTest::newRow("no design") << QSizeF() << QSize(1920, 1080) << 96.0 << 0.0 << 1.0;
}

void TestScreen::windowFittingScale()
{
    QFETCH(QSizeF, design);
    QFETCH(QSize, available);
    QFETCH(double, dpi);
    QFETCH(double, fixed);
    QFETCH(double, expected);
    QCOMPARE(ui::fittingScale(design, available, dpi, fixed), expected);
}

namespace {
// Notes the factor in force whenever its object gets a user event.
class FactorWitness : public QObject {
public:
    // Starts at 0, which differs from the 1.5 the test expects, so an event that never arrives
    // fails the check as well.
    double seen = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The filter runs while the event is being delivered, so the factor read here is the one
        // set for that delivery, not the sender's.
        if (event->type() == QEvent::User)
            seen = ui::screenScale();
        // False lets the event go on to its receiver; the filter only watches.
        return false;
    }
};
} // namespace

void TestScreen::windowWorksAtItsOwnFactor()
{
    // Used below to work out the expected twips, so the test holds on a screen of another density.
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    QPointer<ui::Form> form;
    {
        // The scope covers only the construction. The form must take its factor then and keep it,
        // since nothing passes it on later.
        const ui::ScaleScope built(1.5);
        form = new ui::Form(QStringLiteral("frmWide"));
    }
    QCOMPARE(form->scale(), 1.5);
    QCOMPARE(ui::screenScale(), 1.0); // the scope ended with the building
    QCOMPARE(form->font().pointSizeF(), QApplication::font().pointSizeF() * 1.5);
    // Two levels deep on purpose: the factor has to be found from the window above, not just from
    // a direct parent.
    auto* inner = new QWidget(new QWidget(form));
    QCOMPARE(ui::scaleOf(inner), 1.5);
    // The test object belongs to no window, so it gets the general factor, which is 1 here.
    QCOMPARE(ui::scaleOf(this), 1.0);

    // Events to anything inside the window are delivered at its factor, even from another's.
    FactorWitness witness;
    inner->installEventFilter(&witness);
    {
        // The surrounding factor of 2 is neither the window's 1.5 nor the usual 1, so a delivery
        // that kept the sender's factor would show up as 2.
        const ui::ScaleScope other(2.0);
        QEvent event(QEvent::User);
        // sendEvent delivers before it returns, which allows an event on the stack and lets the
        // result be read right after the block.
        QCoreApplication::sendEvent(inner, &event);
    }
    QCOMPARE(witness.seen, 1.5);

    // A tick fired directly, as a scenario does, too.
    auto* timer = new ui::SecondTimer(QStringLiteral("tmr"), form);
    int twipsAtTick = 0;
    connect(timer, &ui::SecondTimer::tick, this, [&] { twipsAtTick = ui::twips(1440); });
    timer->start();
    // No event loop runs between start and stop, so the tick counted here comes from fire alone
    // and not from a second that has passed.
    timer->fire();
    timer->stop();
    // 1440 twips are one inch, so at 96 dpi and factor 1.5 the tick must have seen 144 pixels.
    QCOMPARE(twipsAtTick, qRound(dpi * 1.5));

    // A window that declares no design of its own is built at the screen's factor.
    QCOMPARE(ui::Forms::designedScale<ui::Form>(), ui::baseScale());
    delete form;
}

void TestScreen::fixedScaleReachesTwipsFontsAndFaces()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const double dpi = screen->logicalDotsPerInchX();
    // The offscreen screen is smaller than the design screen: factor 1.
    QCOMPARE(ui::screenScale(), 1.0);
    QCOMPARE(ui::twips(1440), qRound(dpi));
    ui::setScreenScale(1.5);
    QCOMPARE(ui::screenScale(), 1.5);
    QCOMPARE(ui::twips(1440), qRound(dpi * 1.5));
    // Position and size are both scaled. At 96 dpi, 1440, 720, 2880 and 1440 twips are 96, 48, 192
    // and 96 pixels, and times 1.5 they become 144, 72, 288 and 144.
    QCOMPARE(ui::twipsRect(1440, 720, 2880, 1440),
             QRect(qRound(dpi * 1.5), qRound(dpi * 0.75), qRound(dpi * 3), qRound(dpi * 1.5)));
    QCOMPARE(ui::arial(10).pointSizeF(), 15.0);
    // Fractions of a point are kept: 11.25 x 1.5 = 16.875, with no rounding to whole points.
    QCOMPARE(ui::arial(11.25, true, true).pointSizeF(), 16.875);
    // prepareFonts is run after each change of factor, so the two application fonts compared are
    // those of 1.5 and of 1. The last run is at 1, which leaves the application font at its design
    // size for the tests that follow.
    ui::prepareFonts();
    const double base = QApplication::font().pointSizeF();
    ui::setScreenScale(1);
    ui::prepareFonts();
    QCOMPARE(QApplication::font().pointSizeF() * 1.5, base);
    ui::setScreenScale(0);
    QCOMPARE(ui::screenScale(), 1.0);
}

void TestScreen::scaleFromTheIniFile_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<double>("scale");
    // A refused value also yields 0, the same as an absent one, so the problem text is what tells
    // the two apart.
    QTest::addColumn<bool>("refused");
    QTest::newRow("absent: from the screen") << QString() << 0.0 << false;
    QTest::newRow("1.5") << QStringLiteral("scale=1.5") << 1.5 << false;
    QTest::newRow("1: the design size") << QStringLiteral("scale=1") << 1.0 << false;
    QTest::newRow("below 0.5 is refused") << QStringLiteral("scale=0.2") << 0.0 << true;
    QTest::newRow("above 8 is refused") << QStringLiteral("scale=12") << 0.0 << true;
    // The number is read with a decimal point whatever the user's locale, so 1,5 is refused and
    // not read as 1 or 1.5.
    QTest::newRow("a decimal comma is no number") << QStringLiteral("scale=1,5") << 0.0 << true;
    QTest::newRow("a word is no number") << QStringLiteral("scale=big") << 0.0 << true;
}

void TestScreen::scaleFromTheIniFile()
{
    QFETCH(QString, written);
    QFETCH(double, scale);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("tavix.ini")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[store]\npath=BDR5.db\npassword=01101001110010\n");
    // A null text writes no [display] section at all, which is the absent case.
    if (!written.isEmpty())
        f.write("[display]\n" + written.toUtf8() + "\n");
    f.close();
    const Config c = Config::load(f.fileName());
    QCOMPARE(c.displayScale, scale);
    QCOMPARE(!c.displayScaleProblem.isEmpty(), refused);
    // The message must name the section and the key, so that the user can find the line to
    // correct.
    if (refused)
        QVERIFY2(c.displayScaleProblem.contains(QStringLiteral("[display] scale")), qPrintable(c.displayScaleProblem));
}

// Rewriting the file (a new administrator code) keeps the factor.
void TestScreen::savedScaleSurvives()
{
    QTemporaryDir dir;
    Config c;
    c.password = QStringLiteral("01101001110010");
    c.displayScale = 1.75;
    const QString file = dir.filePath(QStringLiteral("tavix.ini"));
    QString error;
    QVERIFY2(c.save(file, &error), qPrintable(error));
    QCOMPARE(Config::load(file).displayScale, 1.75);
    // Saving 0 over the same file must also take away the 1.75 written before it.
    c.displayScale = 0;
    QVERIFY2(c.save(file, &error), qPrintable(error));
    QCOMPARE(Config::load(file).displayScale, 0.0);
}

// Cyrillic captions, Greek letters and mathematical signs in the fonts the windows and the
// calculator's faces ask for: every character gets a real glyph from some face.
void TestScreen::everyTextHasGlyphs_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("text");
    const QString cyrillic = QStringLiteral("Выход Помощь Ёё Щщ Ъъ «Tavix»");
    const QString greek = QStringLiteral("χ² σ μ λ α β Φ(z)");
    const QString math = QStringLiteral("√ ∛ ≤ ≥ ± ∞ ∑ × − ≠ ≈ π ₂");
    for (const QString& family : {QStringLiteral("Arial"), QStringLiteral("Times New Roman")}) {
        QTest::newRow(qPrintable(family + QStringLiteral(": Cyrillic"))) << family << cyrillic;
        QTest::newRow(qPrintable(family + QStringLiteral(": Greek"))) << family << greek;
        QTest::newRow(qPrintable(family + QStringLiteral(": mathematical signs"))) << family << math;
    }
}

void TestScreen::everyTextHasGlyphs()
{
    QFETCH(QString, family);
    QFETCH(QString, text);
    ui::prepareFonts();
    // Takes the program's own font first and changes only the family, so whatever else arial sets
    // up is tested too.
    QFont font = ui::arial(12);
    font.setFamily(family);
    // A text layout picks a substitute face for characters the family lacks, as drawn text does,
    // so the glyph runs may come from several fonts.
    QTextLayout layout(text, font);
    layout.beginLayout();
    // No width is set, so this one line takes the whole text.
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> indexes = run.glyphIndexes();
        // Glyph 0 is the font's sign for a missing character, the empty box on the screen.
        for (quint32 g : indexes)
            QVERIFY2(
                g != 0,
                qPrintable(
                    QStringLiteral("a character of \"%1\" has no glyph in %2").arg(text, run.rawFont().familyName())));
        glyphs += int(indexes.size());
    }
    // Without this count a layout that gave no runs would pass the loop unchecked. One glyph fewer
    // than the text's length is allowed.
    QVERIFY(glyphs >= text.size() - 1);
}

void TestScreen::qtSpeaksRussian()
{
    // Qt's own buttons in the program's message boxes and dialogs (the application object loads
    // the translations).
    const std::pair<const char*, const char*> texts[] = {
        {"QMessageBox", "Show Details..."}, {"QPlatformTheme", "Cancel"}, {"QPlatformTheme", "&Yes"}};
    for (const auto& [context, text] : texts) {
        const QString shown = QCoreApplication::translate(context, text);
        // translate returns the source text when it finds no translation, so equality means that
        // none was loaded.
        QVERIFY2(shown != QString::fromLatin1(text), text);
        QVERIFY2(shown.contains(QRegularExpression(QStringLiteral("[А-Яа-я]"))), qPrintable(shown));
    }
}

void TestScreen::aRuntimeFolderIsNamedWhenNoneIs_data()
{
    QTest::addColumn<int>("existing"); // the mode of a folder there already, -1 for none
    QTest::addColumn<bool>("named");
    QTest::newRow("none yet: made for the user alone") << -1 << true;
    QTest::newRow("the user's own, closed to others: taken") << 0700 << true;
    QTest::newRow("open to others: left alone") << 0755 << false;
}

void TestScreen::aRuntimeFolderIsNamedWhenNoneIs()
{
    QFETCH(int, existing);
    QFETCH(bool, named);
    QTemporaryDir tmp;
    // Both variables belong to the whole process. They are saved here and put back before the
    // final checks.
    const QByteArray savedTmp = qgetenv("TMPDIR"), savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    qunsetenv("XDG_RUNTIME_DIR");
    // The temporary folder starts out empty, so the first folder in it is the one
    // prepareRuntimeFolder made; an empty text means that it made none.
    const auto folder = [&] {
        QDir d(tmp.path());
        const QStringList made = d.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return made.isEmpty() ? QString() : d.filePath(made.first());
    };
    // The test does not work out the folder's name itself: a first call makes the folder, which
    // then gets the row's mode and serves as the one already there.
    if (existing >= 0) {
        // The name the folder gets: runtime-USER.
        ui::prepareRuntimeFolder();
        const QString made = folder();
        QVERIFY(!made.isEmpty());
        // The row's octal mode is turned into Qt's flags: 0755 & 0055 is not 0, so group and
        // others may read and enter, while 0700 & 0055 is 0 and leaves the owner alone.
        QVERIFY(QFile::setPermissions(
            made, QFileDevice::Permissions(
                      (existing & 0700 ? QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                       : QFileDevice::Permissions()) |
                      (existing & 0055 ? QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                             QFileDevice::ExeOther
                                       : QFileDevice::Permissions()))));
        // The first call has set the variable, so it is removed again to make the second call
        // decide about the existing folder.
        qunsetenv("XDG_RUNTIME_DIR");
    }
    ui::prepareRuntimeFolder();
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    // The environment goes back before the comparisons, because a failing QCOMPARE returns at
    // once.
    qputenv("TMPDIR", savedTmp);
    if (savedRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
    QCOMPARE(!runtime.isEmpty(), named);
    if (named) {
        QCOMPARE(runtime, folder());
        QVERIFY(QFileInfo(runtime).fileName().startsWith(QStringLiteral("runtime-")));
        QCOMPARE(QFileInfo(runtime).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup |
                                                     QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
    }
}

// The program's application object, which delivers events at their windows' factors.
int main(int argc, char** argv)
{
    // QTEST_MAIN would create a plain QApplication, which delivers events without changing the
    // factor and loads no translations. windowWorksAtItsOwnFactor and qtSpeaksRussian need this
    // one.
    ui::Application application(argc, argv);
    TestScreen test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_screen.moc"

// The configuration file: written so that no failure loses the old one, read back before it
// counts, owner-only when new; and the process's protection of the password.

#include "fulldisk.h"

#include "app/config.h"
#include "app/secrecy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace tavix;

// The data tables carry whole Config values in QVariant, so the type must be declared to the
// meta-type system, at global scope and before the first addColumn or QFETCH that uses it.
Q_DECLARE_METATYPE(tavix::Config)

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so callers first check
// that the save that should have made it succeeded.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets only the fields of a file store and leaves the rest at their defaults. Tests that need a
// second, different configuration change just the password, so any difference in the file comes
// from there.
Config sample(const QString& password = QStringLiteral("0123456789abcdef0123456789abcdef"))
{
    Config c;
    c.storePath = QStringLiteral("BDR5.db");
    c.password = password;
    c.adminCodeHash = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHQ$aGFzaGhhc2hoYXNo");
    return c;
}

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky:
// 0100640 becomes 0640. A failed stat gives -1, which no real mode can equal.
int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Hidden names are listed too, so a leftover temporary file shows up even if its name starts with
// a dot. Sorting by name makes the list comparable with a fixed one.
QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

class TestConfig : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and each data row, failed ones included, so a
    // fault set for one row cannot reach the next.
    void cleanup() { injectSaveFault(std::nullopt); }
    void saveReadsBackWhatItWrote_data();
    void saveReadsBackWhatItWrote();
    void aServerStoreFileOfOldStillReads();
    void aFailedStepLeavesTheOldFile_data();
    void aFailedStepLeavesTheOldFile();
    void aFullDiskLeavesTheOldFile();
    void permissions_data();
    void permissions();
    void pendingFilesAreTheOnesWrittenBeside();
    void coreDumpsAreOff();
    void wipeClearsOnlyTheLastHolder();
};

// The expected bytes are the whole file, so section order, the blank line between sections,
// quoting and the final newline are all pinned.
void TestConfig::saveReadsBackWhatItWrote_data()
{
    QTest::addColumn<Config>("config");
    QTest::addColumn<QByteArray>("text");
    const Config file = sample();
    QTest::newRow("a file store: its path, password and code hash") << file
        << QByteArray("[store]\npath=BDR5.db\npassword=0123456789abcdef0123456789abcdef\n\n[admin]\n"
                      "code_hash=\"$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHQ$aGFzaGhhc2hoYXNo\"\n");
    // A seat of a server store: the server checks the code, and there is no store file.
    Config server = sample(QString());
    // The copy from sample() still holds a store path and a code hash. The expected text has
    // neither, which shows that save() leaves them out because of the engine and not because they
    // are empty.
    server.engine = StoreEngine::Postgres;
    server.host = QStringLiteral("127.0.0.1");
    server.port = 5433;
    server.dbname = QStringLiteral("tavix");
    QTest::newRow("a server store: no path, no code hash, no empty password") << server
        << QByteArray("[store]\nengine=postgresql\nhost=127.0.0.1\nport=5433\ndbname=tavix\n");
    // Builds on the server row: a password that is not empty adds its line, and a scale of 1.5
    // adds the display section, which the rows with the default scale do not have.
    Config role = server;
    role.password = QStringLiteral("secret");
    role.displayScale = 1.5;
    QTest::newRow("a server store with the role's password") << role
        << QByteArray("[store]\nengine=postgresql\nhost=127.0.0.1\nport=5433\ndbname=tavix\npassword=secret\n"
                      "\n[display]\nscale=1.5\n");
}

void TestConfig::saveReadsBackWhatItWrote()
{
    QFETCH(Config, config);
    QFETCH(QByteArray, text);
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("tavix.ini"));
    QString error;
    QVERIFY2(config.save(file, &error), qPrintable(error));
    QCOMPARE(readBytes(file), text);
    const Config back = Config::load(file);
    QCOMPARE(back.engine, config.engine);
    QCOMPARE(back.password, config.password);
    QCOMPARE(back.host, config.host);
    QCOMPARE(back.port, config.port);
    QCOMPARE(back.dbname, config.dbname);
    QCOMPARE(back.displayScale, config.displayScale);
    // Only a file store gets its path and code hash back. For a server store the input still holds
    // both while the file does not, so comparing them would fail.
    if (config.engine == StoreEngine::SqlCipher) {
        QCOMPARE(back.storePath, config.storePath);
        QCOMPARE(back.adminCodeHash, config.adminCodeHash);
    } else {
        QVERIFY(back.adminCodeHash.isEmpty());
    }
    QCOMPARE(entries(tmp.path()), QStringList{QStringLiteral("tavix.ini")});
}

void TestConfig::aServerStoreFileOfOldStillReads()
{
    // Written before a server store's settings left out the file path and the code hash.
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("tavix.ini"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // This text names no port and no database. The file saved from it below has neither line as
    // well, so values left at their defaults are not written out.
    f.write("[store]\nengine=postgresql\nhost=127.0.0.1\npath=old.db\n\n[admin]\ncode_hash=\"h\"\n");
    f.close();
    Config c = Config::load(file);
    QCOMPARE(c.engine, StoreEngine::Postgres);
    QCOMPARE(c.storePath, QStringLiteral("old.db"));
    QCOMPARE(c.adminCodeHash, QStringLiteral("h"));
    // Saved again, it is a server seat's settings as any other.
    QString error;
    QVERIFY2(c.save(file, &error), qPrintable(error));
    QCOMPARE(readBytes(file), QByteArray("[store]\nengine=postgresql\nhost=127.0.0.1\n"));
}

void TestConfig::aFailedStepLeavesTheOldFile_data()
{
    QTest::addColumn<int>("step"); // a SaveStep, or -1 for a value the file cannot hold
    QTest::addColumn<QString>("password");
    // Valid, but different from the password in sample(), so a save that went through despite the
    // fault would change the bytes on disk.
    const QString ok = QStringLiteral("fedcba9876543210fedcba9876543210");
    QTest::newRow("no temporary file can be made") << int(SaveStep::Create) << ok;
    QTest::newRow("a write fails (disk full)") << int(SaveStep::Write) << ok;
    QTest::newRow("the flush to the disk fails") << int(SaveStep::Sync) << ok;
    QTest::newRow("closing the file fails") << int(SaveStep::Close) << ok;
    QTest::newRow("the file reads back otherwise than written") << int(SaveStep::ReadBack) << ok;
    QTest::newRow("the move into place fails") << int(SaveStep::Replace) << ok;
    // The rows with -1 inject no fault: here the value itself must make save() refuse.
    QTest::newRow("a value the file cannot hold (a line break)") << -1 << QStringLiteral("01\n10");
    QTest::newRow("a value the file cannot hold (a semicolon starts a comment)") << -1 << QStringLiteral("01;10");
}

void TestConfig::aFailedStepLeavesTheOldFile()
{
    QFETCH(int, step);
    QFETCH(QString, password);
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("tavix.ini"));
    QString error;
    // The good file has to be written before the fault is set, or there would be no old content to
    // preserve.
    QVERIFY2(sample().save(file, &error), qPrintable(error));
    const QByteArray before = readBytes(file);

    if (step >= 0)
        injectSaveFault(SaveStep(step));
    // Emptied so that the text checked below can only come from the failing save.
    error.clear();
    QVERIFY(!sample(password).save(file, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readBytes(file), before);
    QCOMPARE(entries(tmp.path()), QStringList{QStringLiteral("tavix.ini")}); // nothing left beside it
    QCOMPARE(Config::load(file).password, sample().password);
}

void TestConfig::aFullDiskLeavesTheOldFile()
{
    test::FullDisk disk;
    REQUIRE_FULL_DISK(disk);
    const QString file = disk.path() + QStringLiteral("/tavix.ini");
    QString error;
    QVERIFY2(sample().save(file, &error), qPrintable(error));
    const QByteArray before = readBytes(file);
    // The disk is filled only after the first save, which needs room of its own.
    QVERIFY(disk.fill());

    // The hash grows by 26 characters, so the new text needs more bytes than the old file holds.
    Config longer = sample();
    longer.adminCodeHash += QStringLiteral("-a-longer-hash-than-before");
    QVERIFY(!longer.save(file, &error));
    // Requires the system's own text for a full disk, so a save that fails for another reason does
    // not pass.
    QVERIFY2(error.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))), qPrintable(error));
    QCOMPARE(readBytes(file), before);
    QCOMPARE(entries(disk.path()), (QStringList{QStringLiteral("filler"), QStringLiteral("tavix.ini")}));
}

void TestConfig::permissions_data()
{
    QTest::addColumn<int>("oldMode"); // -1: no file before
    QTest::addColumn<int>("expected");
    QTest::newRow("a new file is its owner's alone") << -1 << 0600;
    QTest::newRow("a file shared with a group on purpose stays shared") << 0640 << 0640;
    QTest::newRow("an owner-only file stays owner-only") << 0600 << 0600;
}

void TestConfig::permissions()
{
    QFETCH(int, oldMode);
    QFETCH(int, expected);
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("tavix.ini"));
    QString error;
    if (oldMode >= 0) {
        QVERIFY2(sample().save(file, &error), qPrintable(error));
        // The first save creates the file with mode 0600, so the mode under test has to be set
        // afterwards.
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(oldMode)), 0);
    }
    // The umask belongs to the whole process and a failed check returns at once, so it is put back
    // before the result of the save is looked at.
    const mode_t umaskBefore = ::umask(022); // the usual umask would give 0644
    const bool saved = sample(QStringLiteral("another")).save(file, &error);
    ::umask(umaskBefore);
    QVERIFY2(saved, qPrintable(error));
    QCOMPARE(modeOf(file), expected);
}

void TestConfig::pendingFilesAreTheOnesWrittenBeside()
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("tavix.ini"));
    QString error, written;
    QVERIFY2(sample().save(file, &error), qPrintable(error));
    QVERIFY(Config::pendingFiles(file).isEmpty());
    QVERIFY2(sample(QStringLiteral("new")).writeBeside(file, &written, &error), qPrintable(error));
    // Near misses in turn: two short suffixes, another base name, and a six-character suffix with
    // a hyphen in it. None of them may be listed as pending.
    for (const char* other : {"tavix.ini.bak", "tavix.ini.1", "other.ini.abcdef", "tavix.ini.abc-ef"}) {
        QFile f(tmp.filePath(QString::fromLatin1(other)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QCOMPARE(Config::pendingFiles(file), QStringList{written});
    QCOMPARE(Config::load(written).password, QStringLiteral("new"));
    QCOMPARE(Config::load(file).password, sample().password);
    // The move consumes the pending file: its content is now under the real name, and the list is
    // empty again.
    QVERIFY(Config::replace(written, file, &error));
    QCOMPARE(Config::load(file).password, QStringLiteral("new"));
    QVERIFY(Config::pendingFiles(file).isEmpty());
}

void TestConfig::coreDumpsAreOff()
{
    QString error;
    // Nothing undoes this, so it holds for the rest of the test process; without privileges a hard
    // limit of 0 cannot be raised again.
    QVERIFY2(disableCoreDumps(&error), qPrintable(error));
    rlimit core{};
    QCOMPARE(::getrlimit(RLIMIT_CORE, &core), 0);
    QCOMPARE(core.rlim_cur, rlim_t(0));
    QCOMPARE(core.rlim_max, rlim_t(0));
    QCOMPARE(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
}

void TestConfig::wipeClearsOnlyTheLastHolder()
{
    QString secret = QStringLiteral("0123456789abcdef");
    // A QStringLiteral points at static data. Detaching gives the string a block of its own on the
    // heap, which can be overwritten.
    secret.detach();
    const QChar* chars = secret.constData();
    QString held = secret; // another holder of the same characters
    wipeSecret(secret);
    QVERIFY(secret.isEmpty());
    QCOMPARE(held, QStringLiteral("0123456789abcdef")); // still in use there
    // constData() does not detach, so an equal address shows that the second holder still has the
    // original block and not a copy.
    const QChar* heldChars = held.constData();
    QCOMPARE(heldChars, chars);
    wipeSecret(held);
    QVERIFY(held.isEmpty());
}

// Runs with a QCoreApplication and so needs no display.
QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"

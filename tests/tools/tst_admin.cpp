// tavix-admin run as a separate process, the way an administrator runs it: the demo it builds,
// the refusals that keep an existing demo or store intact, and the upkeep commands.

#include "adminrun.h"
#include "fixture.h"

#include "fulldisk.h"

#include "app/config.h"
#include "app/session.h"
#include "app/startup.h"
#include "store/recordset.h"
#include "store/schema.h"

// Drives the administration tool from outside: a case prepares a folder, starts the tool with
// arguments and standard input, then judges it by exit code, printed text and what is on disk.
// Demo supplies a freshly built store with its configuration, while openRaw(), lines() and dump()
// read databases through the SQLite calls directly, without the program's store classes. Refusals
// are checked by a snapshot() or dump() taken before the run and compared after it. Exit code 0
// means done, 1 a refused or failed command, 2 a wrong command line; -1 comes from the runner when
// the process did not end normally.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

using namespace tavix;

namespace {

// The length is given because the sixteenth byte of the header is a zero, at which a plain C
// string would end. An encrypted store must not begin with these bytes.
const QByteArray kPlainHeader("SQLite format 3\0", 16);

using Result = test::AdminResult;

// `crashAt`: the point where the tool kills itself (TAVIX_ADMIN_CRASH_AT); the result's exit
// code is then -1.
Result runAdmin(const QStringList& args, const QString& workingDir, const QByteArray& input = {},
                const QString& crashAt = {})
{
    return test::runAdminTool(QStringLiteral(TAVIX_ADMIN), args, workingDir, input, crashAt);
}

// ---------------------------------------------------------------- files read with the engine itself

using Db = std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)>;

// The database at `path` with `key` (none for a plain file); null when it does not read.
Db openRaw(const QString& path, const QString& key)
{
    // Filled by sqlite3_open_v2() even when opening fails, as a rule, so it is handed to the
    // owning pointer before the result code is looked at.
    sqlite3* raw = nullptr;
    // Without the create flag a missing file is an error. With it, a check on a store that is not
    // there would quietly make an empty one and change the folder under test.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Db db(raw, &sqlite3_close_v2);
    if (rc != SQLITE_OK)
        return Db(nullptr, &sqlite3_close_v2);
    if (!key.isEmpty()) {
        const QByteArray k = key.toUtf8();
        // The key has to be set before the first statement reads the file. The header declares
        // this call only because SQLITE_HAS_CODEC is defined ahead of the include.
        sqlite3_key(raw, k.constData(), int(k.size()));
    }
    // Setting a key does not test it; the first read does, as it has to decrypt the first page. A
    // wrong key or a file of another kind fails here, whereas an empty file passes as a database
    // without tables.
    if (sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Db(nullptr, &sqlite3_close_v2);
    return db;
}

// Runs several statements in one call. They stop at the first error, and those before it stay in
// force unless the script opens a transaction itself, so callers check the result before they rely
// on the file.
bool execRaw(const QString& path, const QString& key, const QString& sql)
{
    Db db = openRaw(path, key);
    char* msg = nullptr;
    const bool ok = db && sqlite3_exec(db.get(), sql.toUtf8().constData(), nullptr, nullptr, &msg) == SQLITE_OK;
    if (msg)
        qWarning("%s", msg);
    // Freeing a null pointer does nothing, so the case without a message needs no branch.
    sqlite3_free(msg);
    return ok;
}

// Each row of `sql` as one line; values carry their storage class so that null, 0 and '' differ.
QStringList lines(sqlite3* db, const QString& sql)
{
    QStringList out;
    sqlite3_stmt* st = nullptr;
    // A statement that does not compile comes back as a line with the error in it. Comparing such
    // a result with a proper dump then fails and shows the reason in the test output.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        return {QStringLiteral("<%1: %2>").arg(sql, QString::fromUtf8(sqlite3_errmsg(db)))};
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList values;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            // The type is asked for before the text, because reading a number as text may convert
            // the value, after which SQLite no longer defines what the type call returns.
            const int type = sqlite3_column_type(st, i);
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            // The integer 0 becomes "1:0", an empty text "3:" and a null "null", so a copy that
            // changes the storage class of a value is noticed even if it prints the same.
            values << (type == SQLITE_NULL ? QStringLiteral("null")
                                           : QStringLiteral("%1:%2").arg(type).arg(QString::fromUtf8(text)));
        }
        out << values.join(QLatin1Char('|'));
    }
    sqlite3_finalize(st);
    return out;
}

// The whole content of a database: its schema, then every table's rows in the order they were
// added. Empty when the file does not read with `key`.
QStringList dump(const QString& path, const QString& key)
{
    Db db = openRaw(path, key);
    // Two unreadable files would compare equal through their empty lists. Tests that depend on a
    // real content therefore also check that the list is not empty.
    if (!db)
        return {};
    QStringList out =
        lines(db.get(), QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name"));
    const QStringList tables =
        lines(db.get(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    // Taken by value, since the body cuts the type prefix off the name.
    for (QString table : tables) {
        // lines() returned the name as "3:Student"; the part after the first colon is the name
        // itself.
        table = table.section(QLatin1Char(':'), 1);
        out << QStringLiteral("-- %1").arg(table);
        // The order by row number makes the comparison cover the order in which rows were added,
        // and keeps it the same from one reading to the next.
        out << lines(db.get(), QStringLiteral("SELECT * FROM \"%1\" ORDER BY _rowid_").arg(table));
    }
    return out;
}

// A file that cannot be opened gives the same empty array as an empty file, so callers that need
// the file to exist have to check that in another way.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces a file already there. With no bytes at all it still creates the file and returns true,
// which the tests use to make an empty one.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

int modeOf(const QString& path)
{
    struct stat st {};
    // The mask keeps the permission bits together with set-user, set-group and sticky, and drops
    // the file type: a file only its owner may read and write gives 0600. -1 cannot be mistaken
    // for a mode.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// 64 lower-case hexadecimal digits at 4 bits each make 256 bits.
const QRegularExpression kRandomPassword(QStringLiteral("^[0-9a-f]{64}$"));

// Every folder and file below `dir` with the files' bytes: what "nothing changed" compares.
QMap<QString, QByteArray> snapshot(const QString& dir)
{
    QMap<QString, QByteArray> entries;
    // Hidden entries are included, so a temporary file with a leading dot, left behind by a
    // refused command, also makes two snapshots differ.
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(dir).relativeFilePath(path);
        // Folders get a marker in place of bytes, so that an added or removed empty folder is
        // noticed too.
        entries.insert(rel, it.fileInfo().isDir() ? QByteArray("<folder>") : readBytes(path));
    }
    return entries;
}

// ---------------------------------------------------------------- a demo made by the tool

// init-demo run on the relative folder "demo" of a temporary folder; the other commands run
// from its sibling "elsewhere" unless a case says otherwise.
class Demo {
public:
    Demo()
    {
        // Made before the first command, because run() uses it as the working directory, and a
        // process cannot start in a folder that does not exist.
        QDir(m_tmp.path()).mkdir(QStringLiteral("elsewhere"));
        // The deadlines of the day the demo's rows are written for, as in the scripts.
        m_init = runAdmin({QStringLiteral("init-demo"), QStringLiteral("demo"), QStringLiteral("--dates-from"),
                           QStringLiteral("2026-09-01")},
                          m_tmp.path());
    }
    // Asks for the settings file as well as the exit code. A test that went on without it would
    // fail later in a less telling place; REQUIRE_DEMO prints the tool's error text instead.
    bool ok() const { return m_init.exitCode == 0 && QFileInfo(ini()).isFile(); }
    const Result& init() const { return m_init; }
    QString root() const { return m_tmp.path(); }
    QString dir() const { return m_tmp.filePath(QStringLiteral("demo")); }
    QString elsewhere() const { return m_tmp.filePath(QStringLiteral("elsewhere")); }
    QString ini() const { return dir() + QStringLiteral("/tavix.ini"); }
    QString store() const { return dir() + QStringLiteral("/BDR5.db"); }
    // Read from disk at each call and never kept, so after a command it shows what that command
    // wrote. A test that needs the old password has to save it before the run.
    Config config() const { return Config::load(ini()); }
    // Opens the store with the password the settings name at this moment. A dump equal to the
    // earlier one after a rekey thus proves two things: the rows survived, and store and settings
    // agree.
    QStringList content() const { return dump(store(), config().password); }
    Result run(const QStringList& args, const QByteArray& input = {}, const QString& crashAt = {}) const
    {
        return runAdmin(args, elsewhere(), input, crashAt);
    }
    QStringList withConfig(const QString& command, const QStringList& rest) const
    {
        // Builds the order command, --config, file, then the rest. With an absolute settings path
        // the command can run from a folder that has no configuration of its own.
        return QStringList{command, QStringLiteral("--config"), ini()} + rest;
    }

private:
    // The folder and everything the tool wrote in it go when the Demo does, so paths taken from it
    // must not outlive the object.
    QTemporaryDir m_tmp;
    Result m_init;
};

// A macro and not a function, since QVERIFY2 ends a test by returning from the function it stands
// in; from a helper it would return only to the test, which would carry on.
#define REQUIRE_DEMO(demo) QVERIFY2((demo).ok(), qPrintable((demo).init().err))

// Asks the program's own DataStore, in contrast to openRaw(), so it answers whether the program
// itself could work with this password.
bool opens(const QString& path, const QString& password)
{
    ConnectionSettings s;
    s.path = path;
    s.password = password;
    QString ignored;
    return DataStore::open(s, &ignored) != nullptr;
}

} // namespace

// Every function, and every row of a table, builds its own temporary folder, so the tests can run
// alone or in another order. The tool runs as a child process and shares only files with them,
// apart from the tests that open the store in this process on purpose.
class TestAdmin : public QObject {
    Q_OBJECT
private slots:
    void demoStoreOpensOnlyWithTheRecordedPassword();
    void demoStoreHoldsTheDemoRows();
    void demoWorkingFoldersExistAndHoldTheDemoFiles();
    void demoPrintsTheAccessCodes();
    void demoRefusesAFolderThatHasOne_data();
    void demoRefusesAFolderThatHasOne();
    void demoFailureLeavesTheFolderAsItWas_data();
    void demoFailureLeavesTheFolderAsItWas();
    void badUsageExitsWithTwo_data();
    void badUsageExitsWithTwo();
    void rekeyMovesStoreAndIniToTheNewPassword_data();
    void rekeyMovesStoreAndIniToTheNewPassword();
    void aStoreWithAnotherPasswordKeepsWorking();
    void rekeyRefusesAPasswordTheIniCannotHold_data();
    void rekeyRefusesAPasswordTheIniCannotHold();
    void exportWritesAPlainCopy();
    void exportRefusesAnExistingFile();
    void importBringsBackAnEditedCopy();
    void importRefusesAndLeavesTheStoreUnchanged_data();
    void importRefusesAndLeavesTheStoreUnchanged();
    void setAdminCodeRecordsTheCodesHash_data();
    void setAdminCodeRecordsTheCodesHash();
    void setAdminCodeRefusesAnythingButFourDigits_data();
    void setAdminCodeRefusesAnythingButFourDigits();
    void secretsOnTheCommandLineAreRefused_data();
    void secretsOnTheCommandLineAreRefused();
    void runSqlAppliesAllOrNothing_data();
    void runSqlAppliesAllOrNothing();
    void runSqlWarnsOfUnreadableEndDates_data();
    void runSqlWarnsOfUnreadableEndDates();
    void commandsRefuseAFileThatIsNoStore_data();
    void commandsRefuseAFileThatIsNoStore();
    void rekeyWaitsForTheStoreToBeItsAlone();
    void backupCopiesTheStoreWhileAProgramHasItOpen();
    void aKillDuringRekeyIsSettledByTheNextRun_data();
    void aKillDuringRekeyIsSettledByTheNextRun();
    void aPendingFileThatExplainsNothingIsLeft();
    void aKillDuringImportLeavesTheOldOrTheNewContent();
    void setAdminCodeOnAFullDiskKeepsTheSettings();
    void theToolRunsWithoutCoreDumps();
};

// ---------------------------------------------------------------- init-demo

void TestAdmin::demoStoreOpensOnlyWithTheRecordedPassword()
{
    Demo demo;
    REQUIRE_DEMO(demo);
    const Config config = demo.config();
    // Recorded as a bare name, without the folder, although the tool was started in the folder
    // above.
    QCOMPARE(config.storePath, QStringLiteral("BDR5.db"));
    // 256 random bits, not the 14 binary digits of old that are guessed in a minute.
    QVERIFY2(kRandomPassword.match(config.password).hasMatch(), qPrintable(config.password));
    QVERIFY(opens(demo.store(), config.password));

    QString wrong = config.password;
    // Changes the last of the 64 digits only, so the wrong password keeps the right length and
    // alphabet and is refused for its value alone.
    wrong[63] = wrong[63] == u'0' ? u'1' : u'0';
    QVERIFY(!opens(demo.store(), wrong));
    QVERIFY(readBytes(demo.store()).left(16) != kPlainHeader);
    // Only their owner reads the store and the settings, whatever the umask of the caller.
    QCOMPARE(modeOf(demo.store()), 0600);
    QCOMPARE(modeOf(demo.ini()), 0600);
}

void TestAdmin::demoStoreHoldsTheDemoRows()
{
    Demo demo;
    REQUIRE_DEMO(demo);
    // The same scripts run from the source tree, with the demo's working folder put in.
    QTemporaryDir reference;
    ConnectionSettings settings;
    settings.path = reference.filePath(QStringLiteral("reference.db"));
    // May be any password: dump() compares decrypted rows, and the reference store need not share
    // the demo's key.
    settings.password = QStringLiteral("00000000000000");
    QString error;
    // The working folder has to be the demo's own, because its path is written into rows of the
    // store; another folder would make the two dumps differ.
    QVERIFY2(createStore(settings, {test::schemaSql(), test::demoSql(demo.dir() + QStringLiteral("/work"))}, &error),
             qPrintable(error));
    const QStringList expected = dump(settings.path, settings.password);
    // Guards the comparison below, which two unreadable stores would pass as well.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(demo.content(), expected);
}

void TestAdmin::demoWorkingFoldersExistAndHoldTheDemoFiles()
{
    Demo demo;
    REQUIRE_DEMO(demo);
    // The trailing slash keeps a neighbour such as "/workshop" from passing the prefix test.
    const QString work = QDir(demo.dir()).absolutePath() + QStringLiteral("/work/");
    ConnectionSettings settings{demo.store(), demo.config().password};
    QString error;
    auto rs = Recordset::open(DataStore::open(settings, &error), QStringLiteral("Select * from Disc"), &error);
    QVERIFY2(rs, qPrintable(error));
    // Without this check an empty table would skip the loop and the test would pass without
    // looking at a single folder.
    QVERIFY(!rs->eof());
    for (; !rs->eof(); tavix::test::nextRow(*rs)) {
        const QString wrkDir = rs->field(QStringLiteral("WrkDir")).toText();
        // The size has to exceed that of the work folder, so a discipline must have a folder of
        // its own below it and may not point at the common one.
        QVERIFY2(wrkDir.startsWith(work) && wrkDir.endsWith(u'/') && wrkDir.size() > work.size(), qPrintable(wrkDir));
        QVERIFY2(QFileInfo(wrkDir).isDir(), qPrintable(wrkDir));
    }

    // Whatever content/demo/work holds is copied, byte for byte, and nothing else is.
    const QString source = QStringLiteral(TAVIX_SOURCE_DIR "/content/demo/work");
    QMap<QString, QByteArray> expected;
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        expected.insert(QDir(source).relativeFilePath(path), readBytes(path));
    }
    QMap<QString, QByteArray> copied = snapshot(work);
    // snapshot() lists folders too, whereas the expected map was built from files only, so the
    // folder entries are dropped before the comparison.
    copied.removeIf([](const auto& entry) { return entry.value() == "<folder>"; });
    QCOMPARE(copied, expected);
}

void TestAdmin::demoPrintsTheAccessCodes()
{
    Demo demo;
    REQUIRE_DEMO(demo);
    const QString out = demo.init().out;
    // Multiline matching makes $ the end of a printed line, so exactly four digits have to close
    // the line that names the administrator.
    const auto code =
        QRegularExpression(QStringLiteral("администратора: (\\d{4})\\s*$"), QRegularExpression::MultilineOption)
            .match(out);
    QVERIFY2(code.hasMatch(), qPrintable(out));
    // Only the hash of the code is in the settings, so the printed code is tested by verification
    // and not by comparison.
    QVERIFY(verifyAdminCode(demo.config().adminCodeHash, code.captured(1)));

    ConnectionSettings settings{demo.store(), demo.config().password};
    QString error;
    auto rs = Recordset::open(DataStore::open(settings, &error), QStringLiteral("Select * from Student"), &error);
    QVERIFY2(rs, qPrintable(error));
    QVERIFY(!rs->eof());
    for (; !rs->eof(); tavix::test::nextRow(*rs)) {
        // Names are escaped because they may contain dots, as in "Иванов И.И.", which would
        // otherwise match any character. The anchors require name, group and number on one line
        // with nothing else there.
        const QString line = QStringLiteral("^\\s*%1\\s+%2\\s+%3\\s*$")
                                 .arg(QRegularExpression::escape(rs->field(QStringLiteral("Famil")).toText()),
                                      QRegularExpression::escape(rs->field(QStringLiteral("Grup")).toText()),
                                      rs->field(QStringLiteral("NumZach")).toText());
        QVERIFY2(QRegularExpression(line, QRegularExpression::MultilineOption).match(out).hasMatch(), qPrintable(line));
    }
}

void TestAdmin::demoRefusesAFolderThatHasOne_data()
{
    QTest::addColumn<bool>("demoFirst");
    QTest::addColumn<QStringList>("strayFiles");
    QTest::newRow("a second run keeps the first demo") << true << QStringList{};
    QTest::newRow("a configuration alone blocks the demo") << false << QStringList{QStringLiteral("tavix.ini")};
    QTest::newRow("a store file alone blocks the demo") << false << QStringList{QStringLiteral("BDR5.db")};
}

void TestAdmin::demoRefusesAFolderThatHasOne()
{
    QFETCH(bool, demoFirst);
    QFETCH(QStringList, strayFiles);
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("demo"));
    if (demoFirst) {
        QCOMPARE(runAdmin({QStringLiteral("init-demo"), dir}, tmp.path()).exitCode, 0);
    } else {
        QVERIFY(QDir().mkpath(dir));
        // The stray file holds plain text, so the refusal cannot depend on its being a readable
        // configuration or store.
        for (const QString& name : std::as_const(strayFiles))
            QVERIFY(writeBytes(dir + u'/' + name, "the administrator's own file"));
    }
    const auto before = snapshot(tmp.path());
    // Read before the second run. Afterwards it shows that the store still opens with the first
    // demo's password, even if the settings had been rewritten.
    const QString storePassword = Config::load(dir + QStringLiteral("/tavix.ini")).password;

    const Result r = runAdmin({QStringLiteral("init-demo"), dir}, tmp.path());
    QCOMPARE(r.exitCode, 1);
    QVERIFY(!r.err.isEmpty());
    // The whole temporary folder is compared, so neither a changed byte nor an extra file beside
    // the demo goes unnoticed.
    QCOMPARE(snapshot(tmp.path()), before);
    if (demoFirst)
        QVERIFY(opens(dir + QStringLiteral("/BDR5.db"), storePassword));
}

void TestAdmin::demoFailureLeavesTheFolderAsItWas_data()
{
    // A file where the demo needs a folder stops it after the store has been built.
    QTest::addColumn<QString>("blockingFile");
    QTest::newRow("the working folder is taken by a file") << QStringLiteral("work");
    QTest::newRow("a discipline's folder is taken by a file") << QStringLiteral("work/tv");
}

void TestAdmin::demoFailureLeavesTheFolderAsItWas()
{
    QFETCH(QString, blockingFile);
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("demo"));
    // Creates only the parent of the blocking file: the demo folder itself for "work", but
    // demo/work for "work/tv". The second row thus gets one step further before the tool is
    // stopped.
    QVERIFY(QDir().mkpath(QFileInfo(dir + u'/' + blockingFile).path()));
    QVERIFY(writeBytes(dir + u'/' + blockingFile, "in the way"));
    const auto before = snapshot(tmp.path());

    const Result r = runAdmin({QStringLiteral("init-demo"), dir}, tmp.path());
    QCOMPARE(r.exitCode, 1);
    QVERIFY(!r.err.isEmpty());
    // The store, the settings and any folders made before the failure have to be gone again, while
    // the file in the way and the folders that were there remain.
    QCOMPARE(snapshot(tmp.path()), before);
}

// ---------------------------------------------------------------- usage

void TestAdmin::badUsageExitsWithTwo_data()
{
    // Each row is a command line that can be judged wrong without any store, so the test runs in
    // an empty folder and needs no Demo.
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no command") << QStringList{};
    QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")};
    QTest::newRow("init-demo refuses an empty folder name")
        << QStringList{QStringLiteral("init-demo"), QStringLiteral("")};
    QTest::newRow("init-demo takes one folder")
        << QStringList{QStringLiteral("init-demo"), QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("init-demo's server settings need a folder")
        << QStringList{QStringLiteral("init-demo"), QStringLiteral("--config"), QStringLiteral("x.ini")};
    QTest::newRow("init-demo's --config and --store are one")
        << QStringList{QStringLiteral("init-demo"), QStringLiteral("a"),       QStringLiteral("--config"),
                       QStringLiteral("x.ini"),     QStringLiteral("--store"), QStringLiteral("y.ini")};
    QTest::newRow("init-demo's day must be a date") << QStringList{
        QStringLiteral("init-demo"), QStringLiteral("a"), QStringLiteral("--dates-from"), QStringLiteral("завтра")};
    // The option itself exists, but for another command; an option must be refused where it has no
    // meaning and not be ignored.
    QTest::newRow("--format belongs to check") << QStringList{QStringLiteral("run-sql"), QStringLiteral("--format"),
                                                              QStringLiteral("tsv"), QStringLiteral("a")};
    QTest::newRow("check knows three formats")
        << QStringList{QStringLiteral("check"), QStringLiteral("--format"), QStringLiteral("xml")};
    QTest::newRow("export-plain needs a file") << QStringList{QStringLiteral("export-plain")};
    QTest::newRow("import-plain takes one file")
        << QStringList{QStringLiteral("import-plain"), QStringLiteral("a.db"), QStringLiteral("b.db")};
    QTest::newRow("rekey takes one password")
        << QStringList{QStringLiteral("rekey"), QStringLiteral("0101"), QStringLiteral("1010")};
    QTest::newRow("--config needs a file name") << QStringList{QStringLiteral("rekey"), QStringLiteral("--config")};
    QTest::newRow("--ask belongs to rekey") << QStringList{QStringLiteral("set-admin-code"), QStringLiteral("--ask")};
    // Two sources for one password contradict each other, so the tool has to stop before choosing
    // either.
    QTest::newRow("--ask takes no password beside it")
        << QStringList{QStringLiteral("rekey"), QStringLiteral("--ask"), QStringLiteral("0101")};
    QTest::newRow("unknown option") << QStringList{QStringLiteral("export-plain"), QStringLiteral("--force"),
                                                   QStringLiteral("out.db")};
}

void TestAdmin::badUsageExitsWithTwo()
{
    QFETCH(QStringList, args);
    QTemporaryDir tmp;
    const Result r = runAdmin(args, tmp.path());
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(QStringLiteral("Использование: tavix-admin")), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    // The folder was empty, and has to be so still: the command line is judged before anything is
    // created.
    QCOMPARE(snapshot(tmp.path()), (QMap<QString, QByteArray>{}));
}

// ---------------------------------------------------------------- rekey

void TestAdmin::rekeyMovesStoreAndIniToTheNewPassword_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected"); // null: a random password
    QTest::addColumn<bool>("configOption");
    QTest::addColumn<bool>("warned");
    // The null QString selects the random branch of the test. In this row nothing is waiting on
    // standard input either, so the tool must not depend on reading a password.
    QTest::newRow("a random password is made and recorded, never printed; config found in the current folder")
        << QStringList{} << QByteArray() << QString() << false << false;
    // Blanks inside the password belong to it; the expected text differs from the input only by
    // the line break at the end.
    QTest::newRow("--ask reads the password from standard input; config named from another folder")
        << QStringList{QStringLiteral("--ask")} << QByteArray("kept off the command line\n")
        << QStringLiteral("kept off the command line") << true << false;
    QTest::newRow("--ask reads the password from standard input; config found in the current folder")
        << QStringList{QStringLiteral("--ask")} << QByteArray("1111000011110000\n") << QStringLiteral("1111000011110000")
        << false << false;
}

void TestAdmin::rekeyMovesStoreAndIniToTheNewPassword()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);
    QFETCH(bool, configOption);
    QFETCH(bool, warned);
    Demo demo;
    REQUIRE_DEMO(demo);
    const QString oldPassword = demo.config().password;
    const QStringList before = demo.content();

    // Without the option the tool runs inside the demo folder and has to find tavix.ini there;
    // with it, it runs from the sibling folder, where a name taken relative to the current folder
    // would lead nowhere.
    const Result r = configOption ? demo.run(demo.withConfig(QStringLiteral("rekey"), args), input)
                                  : runAdmin(QStringList{QStringLiteral("rekey")} + args, demo.dir(), input);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(r.err.contains(QStringLiteral("Предупреждение")), warned);

    const Config after = demo.config();
    QCOMPARE(after.storePath, QStringLiteral("BDR5.db"));
    // isNull() and not isEmpty(), because null is the table's sign for "expect a random password".
    if (expected.isNull()) {
        QVERIFY2(kRandomPassword.match(after.password).hasMatch(), qPrintable(after.password));
        // Both streams are searched, since a password in either could end up in a terminal's
        // history or in a log.
        QVERIFY2(!r.out.contains(after.password) && !r.err.contains(after.password), qPrintable(r.out));
        QVERIFY2(r.out.contains(QFileInfo(demo.ini()).absoluteFilePath()), qPrintable(r.out)); // where it went
    } else {
        QCOMPARE(after.password, expected);
    }
    QVERIFY(after.password != oldPassword);
    QVERIFY(!opens(demo.store(), oldPassword));
    // Read with the password now in the settings, against a list taken with the old one:
    // re-encryption may change every byte of the file but not one row.
    QCOMPARE(demo.content(), before);
    QCOMPARE(modeOf(demo.ini()), 0600);
    // No half of the swap is left beside the configuration (the help document stays).
    QStringList entries = QDir(demo.dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    entries.removeAll(QStringLiteral("Помощь.rtf"));
    // An exact list, so a pending settings file, a journal or a second copy of the store left by
    // the swap would show as an extra entry.
    QCOMPARE(entries, (QStringList{QStringLiteral("BDR5.db"), QStringLiteral("tavix.ini"), QStringLiteral("work")}));
}

void TestAdmin::aStoreWithAnotherPasswordKeepsWorking()
{
    // A store brought in with the old kind of password: the tools and a later rekey take it.
    Demo demo;
    REQUIRE_DEMO(demo);
    // Fourteen binary digits, far from the 64 hexadecimal digits the tool makes itself. It is set
    // through --ask so that the store really is encrypted with it.
    const QString binary = QStringLiteral("01101001110010");
    QCOMPARE(demo.run(demo.withConfig(QStringLiteral("rekey"), {QStringLiteral("--ask")}), binary.toUtf8() + '\n').exitCode,
             0);
    QCOMPARE(demo.config().password, binary);
    const QStringList before = demo.content();
    QVERIFY(!before.isEmpty());
    const Result checked = demo.run(demo.withConfig(QStringLiteral("check"), {}));
    QVERIFY2(checked.exitCode == 0, qPrintable(checked.err));
    // With no --ask the tool makes the password, so the second rekey goes from the old kind to the
    // random kind, and the rows have to come through both changes.
    const Result r = demo.run(demo.withConfig(QStringLiteral("rekey"), {}));
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY(kRandomPassword.match(demo.config().password).hasMatch());
    QCOMPARE(demo.content(), before);
}

void TestAdmin::rekeyRefusesAPasswordTheIniCannotHold_data()
{
    // The three inputs come to the same thing: no password is left once the line break and the
    // blanks are taken away, or none was there at all.
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("an empty line") << QByteArray("\n");
    QTest::newRow("only blanks") << QByteArray("   \n");
    QTest::newRow("nothing on standard input") << QByteArray();
}

void TestAdmin::rekeyRefusesAPasswordTheIniCannotHold()
{
    QFETCH(QByteArray, input);
    Demo demo;
    REQUIRE_DEMO(demo);
    const QString oldPassword = demo.config().password;
    const auto before = snapshot(demo.dir());

    const Result r = demo.run(demo.withConfig(QStringLiteral("rekey"), {QStringLiteral("--ask")}), input);
    // 1 and not 2, because the command line was correct and only the value read afterwards was
    // refused.
    QCOMPARE(r.exitCode, 1);
    QVERIFY(!r.err.isEmpty());
    QCOMPARE(snapshot(demo.dir()), before);
    QVERIFY(opens(demo.store(), oldPassword));
}

// ---------------------------------------------------------------- plain copies

void TestAdmin::exportWritesAPlainCopy()
{
    Demo demo;
    REQUIRE_DEMO(demo);
    // A relative output name counts from the current folder.
    const Result r = demo.run(demo.withConfig(QStringLiteral("export-plain"), {QStringLiteral("copy.db")}));
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // The name was given relative, and run() starts the tool in the sibling folder; the copy has
    // to be there and not beside the settings.
    const QString copy = demo.elsewhere() + QStringLiteral("/copy.db");
    QCOMPARE(readBytes(copy).left(16), kPlainHeader);
    // The empty key makes openRaw() skip the key call, so this also shows that the copy reads as
    // an ordinary SQLite file with the same schema and rows.
    QCOMPARE(dump(copy, QString()), demo.content());
    // Every student's results in the clear: no one but the owner reads the copy, and the help says why.
    QCOMPARE(modeOf(copy), 0600);
    const Result help = runAdmin({QStringLiteral("help"), QStringLiteral("export-plain")}, demo.elsewhere());
    QVERIFY2(help.out.contains(QStringLiteral("В копии результаты и ответы всех студентов в открытом виде")),
             qPrintable(help.out));
}

void TestAdmin::exportRefusesAnExistingFile()
{
    Demo demo;
    REQUIRE_DEMO(demo);
    const QString out = demo.elsewhere() + QStringLiteral("/copy.db");
    QVERIFY(writeBytes(out, "an older copy"));
    const Result r = demo.run(demo.withConfig(QStringLiteral("export-plain"), {out}));
    QCOMPARE(r.exitCode, 1);
    // Compared by content, as a refusal that first emptied the file would still end with code 1.
    QCOMPARE(readBytes(out), QByteArray("an older copy"));
}

void TestAdmin::importBringsBackAnEditedCopy()
{
    Demo demo;
    REQUIRE_DEMO(demo);
    const QString plain = demo.elsewhere() + QStringLiteral("/plain.db");
    QCOMPARE(demo.run(demo.withConfig(QStringLiteral("export-plain"), {plain})).exitCode, 0);
    // One change of each sort: a row altered, one removed, one added, and a table the schema does
    // not know. A mere merge of the copy into the store would miss the removed row, and an import
    // of the known tables only would miss Notes.
    QVERIFY(execRaw(plain, QString(),
                    QStringLiteral("UPDATE Student SET Famil = 'Тестов Т.Т.' WHERE NumZach = 201101;"
                                   "DELETE FROM Student WHERE NumZach = 201102;"
                                   "INSERT INTO StaDis (NumZach, NumDis, KolPpDis, Mark) VALUES (201109, 1, 2, '4');"
                                   "CREATE TABLE Notes (Body TEXT);"
                                   "INSERT INTO Notes VALUES ('добавлено вручную');")));
    // Taken after the edits, so it is the state the store has to reach.
    const QStringList edited = dump(plain, QString());
    const QString password = demo.config().password;

    const Result r = demo.run(demo.withConfig(QStringLiteral("import-plain"), {plain}));
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // The plain copy has no password of its own; the import has to encrypt the new content with
    // the one already recorded and leave the settings alone.
    QCOMPARE(demo.config().password, password);
    QVERIFY(readBytes(demo.store()).left(16) != kPlainHeader);
    QCOMPARE(demo.content(), edited);
}

void TestAdmin::importRefusesAndLeavesTheStoreUnchanged_data()
{
    // Names the way the input file is made. "missing" has no branch in the test, so that in.db is
    // never created.
    QTest::addColumn<QString>("make");
    QTest::newRow("a text file is not a database") << QStringLiteral("text");
    QTest::newRow("the encrypted store is no plain database") << QStringLiteral("encrypted");
    QTest::newRow("an empty file has none of the tables") << QStringLiteral("empty");
    QTest::newRow("a copy without the Psy table") << QStringLiteral("without Psy");
    QTest::newRow("a copy without a table the store has beyond the schema") << QStringLiteral("without extra");
    QTest::newRow("rows that break their table's check fail after the copy began") << QStringLiteral("broken rows");
    QTest::newRow("a file that is not there") << QStringLiteral("missing");
}

void TestAdmin::importRefusesAndLeavesTheStoreUnchanged()
{
    QFETCH(QString, make);
    Demo demo;
    REQUIRE_DEMO(demo);
    const QString password = demo.config().password;
    const QString in = demo.elsewhere() + QStringLiteral("/in.db");
    // Returns a bool instead of checking by itself, because a QVERIFY inside the lambda would
    // leave only the lambda.
    auto exportTo = [&](const QString& path) {
        return demo.run(demo.withConfig(QStringLiteral("export-plain"), {path})).exitCode == 0;
    };
    if (make == u"text") {
        QVERIFY(writeBytes(in, "NumZach;Famil\n201101;Иванов И.И.\n"));
    } else if (make == u"encrypted") {
        QVERIFY(QFile::copy(demo.store(), in));
    } else if (make == u"empty") {
        // SQLite takes a file of no bytes for a valid empty database, so this input opens without
        // an error and has to be refused for its missing tables.
        QVERIFY(writeBytes(in, {}));
    } else if (make == u"without Psy") {
        QVERIFY(exportTo(in));
        QVERIFY(execRaw(in, QString(), QStringLiteral("DROP TABLE Psy")));
    } else if (make == u"without extra") {
        // The extra table goes into the store first, is exported with it and then dropped from the
        // copy. The copy is complete by the schema, and importing it would still lose a table the
        // store has.
        QVERIFY(execRaw(demo.store(), password,
                        QStringLiteral("CREATE TABLE Notes (Body TEXT); INSERT INTO Notes VALUES ('x')")));
        QVERIFY(exportTo(in));
        QVERIFY(execRaw(in, QString(), QStringLiteral("DROP TABLE Notes")));
    } else if (make == u"broken rows") {
        QVERIFY(exportTo(in));
        QVERIFY(execRaw(in, QString(),
                        QStringLiteral("DELETE FROM Student;"
                                       "CREATE TABLE Checked (x INTEGER CHECK (x > 0));"
                                       "PRAGMA ignore_check_constraints = 1;"
                                       "INSERT INTO Checked VALUES (-1);")));
    }
    // Taken after the input is made, because the case with the extra table changes the store as
    // well.
    const QStringList before = demo.content();
    QVERIFY(!before.isEmpty());

    const Result r = demo.run(demo.withConfig(QStringLiteral("import-plain"), {in}));
    QCOMPARE(r.exitCode, 1);
    QVERIFY(!r.err.isEmpty());
    QCOMPARE(demo.content(), before);
}

// ---------------------------------------------------------------- set-admin-code

void TestAdmin::setAdminCodeRecordsTheCodesHash_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("onStandardInput");
    QTest::addColumn<bool>("configOption");
    QTest::newRow("a code read from standard input; config named from another folder")
        << QStringLiteral("7315") << true << true;
    // The leading zeros are the point of this code: stored or compared as a number it would shrink
    // to 42 and no longer verify.
    QTest::newRow("a code read from standard input; config found in the current folder")
        << QStringLiteral("0042") << true << false;
}

void TestAdmin::setAdminCodeRecordsTheCodesHash()
{
    QFETCH(QString, code);
    QFETCH(bool, onStandardInput);
    QFETCH(bool, configOption);
    Demo demo;
    REQUIRE_DEMO(demo);
    const Config before = demo.config();
    // A code given as an argument leaves standard input empty, and the other way round, so the
    // tool meets one source at a time.
    const QStringList rest = onStandardInput ? QStringList{} : QStringList{code};
    const QByteArray input = onStandardInput ? code.toUtf8() + '\n' : QByteArray();

    const Result r = configOption ? demo.run(demo.withConfig(QStringLiteral("set-admin-code"), rest), input)
                                  : runAdmin(QStringList{QStringLiteral("set-admin-code")} + rest, demo.dir(), input);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(r.err.contains(QStringLiteral("Предупреждение")), !onStandardInput);

    const Config after = demo.config();
    // The settings hold a hash, which must not show the code itself. The two checks below then
    // prove that the hash accepts this code and turns another one down.
    QVERIFY(!after.adminCodeHash.contains(code));
    QVERIFY(verifyAdminCode(after.adminCodeHash, code));
    QVERIFY(!verifyAdminCode(after.adminCodeHash, QStringLiteral("9999")));
    QCOMPARE(after.storePath, before.storePath);
    // The command rewrites the settings file, so the values it has no business with are compared
    // too: losing the password here would lock the store.
    QCOMPARE(after.password, before.password);
}

void TestAdmin::setAdminCodeRefusesAnythingButFourDigits_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("a letter among the digits") << QStringList{} << QByteArray("12a4\n") << 1;
    QTest::newRow("five digits") << QStringList{} << QByteArray("12345\n") << 1;
    // These are decimal digits by Unicode, which QChar::isDigit() would accept; the code must
    // consist of 0 to 9 alone.
    QTest::newRow("digits of another script") << QStringList{} << QByteArray("١٢٣٤\n") << 1;
    QTest::newRow("three digits on standard input") << QStringList{} << QByteArray("123\n") << 1;
    QTest::newRow("nothing on standard input") << QStringList{} << QByteArray() << 1;
}

void TestAdmin::setAdminCodeRefusesAnythingButFourDigits()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    Demo demo;
    REQUIRE_DEMO(demo);
    const QByteArray before = readBytes(demo.ini());

    const Result r = demo.run(demo.withConfig(QStringLiteral("set-admin-code"), args), input);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY(!r.err.isEmpty());
    // Compared byte for byte and not by loaded values, so even a rewrite with the same settings
    // but another layout would be noticed.
    QCOMPARE(readBytes(demo.ini()), before);
}

void TestAdmin::secretsOnTheCommandLineAreRefused_data()
{
    QTest::addColumn<QStringList>("args");
    // A part of the advice the refusal has to give: the form of the same command that keeps the
    // secret off the command line.
    QTest::addColumn<QString>("safeForm");
    const QString ask = QStringLiteral("rekey --ask");
    const QString prompt = QStringLiteral("set-admin-code без кода");
    QTest::newRow("rekey PASSWORD") << QStringList{QStringLiteral("rekey"), QStringLiteral("1111000011110000")} << ask;
    QTest::newRow("rekey with a blank at the start") << QStringList{QStringLiteral("rekey"), QStringLiteral(" 0101")}
                                                     << ask;
    QTest::newRow("rekey with a line break") << QStringList{QStringLiteral("rekey"), QStringLiteral("0101\n1010")}
                                             << ask;
    // An empty argument is still an argument. It must be refused like any other and not be taken
    // for a plain rekey, which would go on to make a random password.
    QTest::newRow("rekey with an empty password") << QStringList{QStringLiteral("rekey"), QStringLiteral("")} << ask;
    QTest::newRow("set-admin-code CODE") << QStringList{QStringLiteral("set-admin-code"), QStringLiteral("0042")}
                                         << prompt;
    // Malformed as a code, but the refusal is about where it stands: exit code 2 here, against 1
    // for the same text on standard input.
    QTest::newRow("set-admin-code with a bad code") << QStringList{QStringLiteral("set-admin-code"),
                                                                   QStringLiteral("12a4")}
                                                    << prompt;
}

void TestAdmin::secretsOnTheCommandLineAreRefused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, safeForm);
    Demo demo;
    REQUIRE_DEMO(demo);
    const QString oldPassword = demo.config().password;
    const auto before = snapshot(demo.dir());
    // Splits the row into command and rest, so that --config can be put between them.
    const Result r = demo.run(demo.withConfig(args.first(), args.mid(1)));
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(QStringLiteral("в командной строке")) && r.err.contains(safeForm), qPrintable(r.err));
    QCOMPARE(snapshot(demo.dir()), before);
    QVERIFY(opens(demo.store(), oldPassword));
}

// ---------------------------------------------------------------- run-sql

void TestAdmin::runSqlAppliesAllOrNothing_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("changed");
    QTest::newRow("a good script is applied") << "UPDATE Options SET Norm3 = 55;" << 0 << true;
    // The first statement is valid on its own and the second names a table that does not exist. If
    // the script did not run as one transaction, Norm3 = 55 would remain and the dump would
    // differ.
    QTest::newRow("a failing statement undoes the ones before it")
        << "UPDATE Options SET Norm3 = 55; INSERT INTO NoSuchTable VALUES (1);" << 1 << false;
}

void TestAdmin::runSqlAppliesAllOrNothing()
{
    QFETCH(QString, script);
    QFETCH(int, exitCode);
    QFETCH(bool, changed);
    Demo demo;
    REQUIRE_DEMO(demo);
    const QStringList before = demo.content();
    const QString file = demo.elsewhere() + QStringLiteral("/change.sql");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(script.toUtf8());
    // Closed before the tool starts; otherwise the script might still sit in this process's buffer
    // and the tool would read an empty file.
    out.close();
    const Result r = demo.run(demo.withConfig(QStringLiteral("run-sql"), {file}));
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(demo.content() != before, changed);
}

void TestAdmin::runSqlWarnsOfUnreadableEndDates_data()
{
    // Holds an SQL literal, quotes included where they belong, because it is pasted into the
    // UPDATE as it stands. That allows the bare number and NULL next to the texts.
    QTest::addColumn<QString>("endDate");
    QTest::addColumn<bool>("warned");
    QTest::newRow("ISO is read") << "'2026-12-31'" << false;
    QTest::newRow("US M/d/yyyy is read") << "'12/31/2026'" << false;
    // Access counts days from 1899-12-30, so 46387 is 2026-12-31, the same day as in the two rows
    // above.
    QTest::newRow("an Access day number is read") << "46387" << false;
    QTest::newRow("no date is no deadline") << "NULL" << false;
    QTest::newRow("words are not a date: warned") << "'к сессии'" << true;
    // It has the shape of a date but February has no day 31, so checking the pattern alone would
    // not be enough to warn.
    QTest::newRow("an impossible day: warned") << "'31.02.2026'" << true;
}

void TestAdmin::runSqlWarnsOfUnreadableEndDates()
{
    QFETCH(QString, endDate);
    QFETCH(bool, warned);
    Demo demo;
    REQUIRE_DEMO(demo);
    const QString file = demo.elsewhere() + QStringLiteral("/dates.sql");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QStringLiteral("UPDATE Razd SET EndDate = %1 WHERE NumDis = 1 AND NumRazd = 2;").arg(endDate).toUtf8());
    out.close();
    const Result r = demo.run(demo.withConfig(QStringLiteral("run-sql"), {file}));
    QCOMPARE(r.exitCode, 0); // written all the same: the warning tells what the program will do with it
    QCOMPARE(r.err.contains(QStringLiteral("EndDate")), warned);
    // The warning has to say which row it means, and the section and discipline are the ones in
    // the script's WHERE clause.
    if (warned)
        QVERIFY2(r.err.contains(QStringLiteral("раздел 2 дисциплины 1")), qPrintable(r.err));
}

// ---------------------------------------------------------------- stores that are none

void TestAdmin::commandsRefuseAFileThatIsNoStore_data()
{
    QTest::addColumn<QString>("file");     // what stands where the store should be
    QTest::addColumn<QStringList>("args"); // the command, after --config
    QTest::addColumn<QString>("message");  // a part of the message
    const QString none = QStringLiteral("не является базой данных");
    const QString incomplete = QStringLiteral("неполна: не читаются таблицы Psy");
    // The first entry is the command and the rest are its own arguments. The last three take none,
    // and mid(1) then simply adds nothing to the command line.
    const QStringList commands[] = {
        {QStringLiteral("run-sql"), QStringLiteral("script.sql")},
        {QStringLiteral("export-plain"), QStringLiteral("copy.db")},
        {QStringLiteral("import-plain"), QStringLiteral("plain.db")},
        {QStringLiteral("item-analysis")},
        {QStringLiteral("rekey")},
        {QStringLiteral("check")},
    };
    // Every command meets the empty file that run-sql once took for a store; the other kinds of
    // file go through the same check, shown on two commands.
    for (const QStringList& command : commands) {
        // addRow() formats in the manner of printf and needs a C string, so the bytes are kept in
        // a variable for as long as the rows of this command are added.
        const QByteArray c = command.first().toUtf8();
        QTest::addRow("%s: an empty file", c.constData()) << QStringLiteral("empty") << command << none;
        // Six commands with the empty file, and two of them with three more kinds of file, make
        // twelve rows.
        if (command.first() != u"run-sql" && command.first() != u"export-plain")
            continue;
        QTest::addRow("%s: a file of one byte", c.constData()) << QStringLiteral("one byte") << command << QString();
        QTest::addRow("%s: a plain SQLite file of other tables", c.constData())
            << QStringLiteral("foreign") << command << QString();
        QTest::addRow("%s: a store without one of its tables", c.constData())
            << QStringLiteral("without Psy") << command << incomplete;
    }
}

void TestAdmin::commandsRefuseAFileThatIsNoStore()
{
    QFETCH(QString, file);
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    const QString store = tmp.filePath(QStringLiteral("BDR5.db"));
    const QString ini = tmp.filePath(QStringLiteral("tavix.ini"));
    Config config;
    config.password = QStringLiteral("any password at all");
    QString error;
    // The settings are valid and name the store by its default path, so the command gets as far as
    // opening the store and fails for no earlier reason.
    QVERIFY2(config.save(ini, &error), qPrintable(error));
    if (file == u"empty") {
        QVERIFY(writeBytes(store, {}));
    } else if (file == u"one byte") {
        QVERIFY(writeBytes(store, "x"));
    } else if (file == u"foreign") {
        QVERIFY(writeBytes(store, {}));
        // The empty file is created first because openRaw() does not create one; the new table
        // then turns it into a plain SQLite database.
        QVERIFY(execRaw(store, QString(), QStringLiteral("CREATE TABLE Notes (Body TEXT)")));
    } else {
        ConnectionSettings settings{store, config.password};
        QVERIFY2(createStore(settings, {test::schemaSql()}, &error), qPrintable(error));
        // The store is encrypted, complete and readable with the recorded password except for one
        // table, so only a check of the tables can refuse it.
        QVERIFY(execRaw(store, config.password, QStringLiteral("DROP TABLE Psy")));
    }
    // What the commands would take, all good.
    QVERIFY(writeBytes(tmp.filePath(QStringLiteral("script.sql")), "CREATE TABLE Added (x INTEGER);"));
    QVERIFY(writeBytes(tmp.filePath(QStringLiteral("plain.db")), {}));
    // One transaction without syncing keeps this quick, as the file is only an input of the test
    // and need not survive a crash.
    QVERIFY(execRaw(tmp.filePath(QStringLiteral("plain.db")), QString(),
                    QStringLiteral("PRAGMA synchronous = OFF; BEGIN; %1; COMMIT;").arg(test::schemaSql())));
    const auto before = snapshot(tmp.path());

    const Result r = runAdmin(QStringList{args.first(), QStringLiteral("--config"), ini} + args.mid(1), tmp.path());
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.isEmpty(), qPrintable(r.out)); // no word of success
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // Covers the inputs as well as the store: run-sql has not added its table, export-plain has
    // left no copy.db, and rekey has not touched the settings.
    QCOMPARE(snapshot(tmp.path()), before);
}

// ---------------------------------------------------------------- a rekey stopped half-way

// A program with the store open: the password stays as it is, and the tool names the program.
void TestAdmin::rekeyWaitsForTheStoreToBeItsAlone()
{
    Demo demo;
    REQUIRE_DEMO(demo);
    const QString oldPassword = demo.config().password;
    ConnectionSettings settings;
    settings.path = demo.store();
    settings.password = oldPassword;
    QString error;
    // Held by this test process, which plays the running program, while the tool is another
    // process that has to notice it from outside.
    ConnectionPtr program = DataStore::open(settings, &error);
    QVERIFY2(program, qPrintable(error));
    // Reads rows through the connection, so that it has really used the store and is not merely a
    // handle to it.
    QVERIFY(tavix::test::countRows(program, QStringLiteral("Select * from Student")) > 0);

    Result r = demo.run(demo.withConfig(QStringLiteral("rekey"), {}));
    QCOMPARE(r.exitCode, 1);
    // The program that has the store open is this test, so its own process number has to appear in
    // the message.
    const QString me = QStringLiteral("(PID %1)").arg(QCoreApplication::applicationPid());
    QVERIFY2(r.err.contains(QStringLiteral("открыта другой программой")) && r.err.contains(me), qPrintable(r.err));
    QCOMPARE(demo.config().password, oldPassword);
    // The refusal must come before a pending settings file is left, or the next command would find
    // a password change that never began.
    QVERIFY(Config::pendingFiles(demo.ini()).isEmpty());
    QVERIFY(tavix::test::countRows(program, QStringLiteral("Select * from Student")) > 0);

    // Gives up the test's hold on the store. The same command then succeeds, which shows that the
    // open connection was the only obstacle.
    program.reset();
    r = demo.run(demo.withConfig(QStringLiteral("rekey"), {}));
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY(demo.config().password != oldPassword);
    QVERIFY(opens(demo.store(), demo.config().password));
}

// A program has the store open and its last writes are still in the write-ahead log, where a copy
// of BDR5.db alone would miss them: the backup holds them, under the store's password.
void TestAdmin::backupCopiesTheStoreWhileAProgramHasItOpen()
{
    Demo demo;
    REQUIRE_DEMO(demo);
    const QString password = demo.config().password;
    ConnectionSettings settings;
    settings.path = demo.store();
    settings.password = password;
    QString error;
    ConnectionPtr program = DataStore::open(settings, &error);
    QVERIFY2(program, qPrintable(error));
    QVERIFY2(
        program->execute(QStringLiteral("UPDATE Student SET Famil = 'Копиев К.К.' WHERE NumZach = 201101"), &error),
        qPrintable(error));
    // Kept open across the backup, so the tool has to copy while a reader is in the middle of the
    // table and not merely while an idle connection exists.
    auto reading = tavix::test::openRows(program, QStringLiteral("Select * from Student"));
    QVERIFY(reading && !reading->eof());
    // Read through SQLite, which takes the log into account, so this list holds the new name
    // wherever the write currently lies. The check that follows makes sure of it before the backup
    // is compared.
    const QStringList now = demo.content();
    QVERIFY(now.join(u'\n').contains(QStringLiteral("Копиев")));

    const QString out = demo.elsewhere() + QStringLiteral("/backup.db");
    Result r = demo.run(demo.withConfig(QStringLiteral("backup"), {out}));
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(out), qPrintable(r.out));
    // Opened with the store's password: the backup needs no key of its own, and the header check
    // below shows that it is not a plain copy.
    QCOMPARE(dump(out, password), now);
    QVERIFY(readBytes(out).left(16) != kPlainHeader);
    QCOMPARE(modeOf(out), 0600);
    QVERIFY(tavix::test::countRows(program, QStringLiteral("Select * from Student")) > 0); // the program goes on

    // A file already there is left as it is.
    const QByteArray kept = readBytes(out);
    r = demo.run(demo.withConfig(QStringLiteral("backup"), {out}));
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(readBytes(out), kept);
}

void TestAdmin::aKillDuringRekeyIsSettledByTheNextRun_data()
{
    QTest::addColumn<QString>("point");
    // The rekey writes the new settings beside the old ones, re-encrypts the store, then replaces
    // the settings. Each crash point follows one of these steps, so the store's actual password
    // decides whether the next run must go back or forward.
    QTest::addColumn<bool>("pendingLeft"); // a tavix.ini.XXXXXX after the kill
    QTest::addColumn<bool>("newPassword"); // the store answers to the new password after the kill
    QTest::addColumn<QString>("settled");  // what the next run says, or empty
    QTest::addColumn<QString>("next");     // the next run's command
    QTest::newRow("after the new settings are written: the next run undoes the change")
        << QStringLiteral("rekey-pending-written") << true << false << QStringLiteral("отменено")
        << QStringLiteral("check");
    QTest::newRow("after the store is re-encrypted: the next run finishes the change")
        << QStringLiteral("rekey-store-rekeyed") << true << true << QStringLiteral("завершена")
        << QStringLiteral("check");
    QTest::newRow("after the settings are replaced: nothing is left to do")
        << QStringLiteral("rekey-config-replaced") << false << true << QString() << QStringLiteral("check");
    QTest::newRow("copy-store undoes a change that never reached the store")
        << QStringLiteral("rekey-pending-written") << true << false << QStringLiteral("отменено")
        << QStringLiteral("copy-store");
    QTest::newRow("copy-store finishes a change that re-encrypted the store")
        << QStringLiteral("rekey-store-rekeyed") << true << true << QStringLiteral("завершена")
        << QStringLiteral("copy-store");
}

void TestAdmin::aKillDuringRekeyIsSettledByTheNextRun()
{
    QFETCH(QString, point);
    QFETCH(bool, pendingLeft);
    QFETCH(bool, newPassword);
    QFETCH(QString, settled);
    QFETCH(QString, next);
    Demo demo;
    REQUIRE_DEMO(demo);
    const QString oldPassword = demo.config().password;
    const QString password = QStringLiteral("the new password");
    const QStringList before = demo.content();

    const Result killed =
        demo.run(demo.withConfig(QStringLiteral("rekey"), {QStringLiteral("--ask")}), password.toUtf8() + '\n', point);
    // The tool ended itself abruptly, which the runner reports as -1. Any other code would mean
    // that the crash point was not reached.
    QCOMPARE(killed.exitCode, -1);
    const QStringList pending = Config::pendingFiles(demo.ini());
    QCOMPARE(pending.size(), pendingLeft ? 1 : 0);
    QVERIFY(opens(demo.store(), newPassword ? password : oldPassword));

    if (pendingLeft) {
        // The program that cannot open the store says where the new password may be.
        AppState state;
        // Uses the password still in tavix.ini, which is the old one at both points where a
        // pending file is left.
        state.connection = {demo.store(), demo.config().password};
        const StartupResult start = runStartup(state);
        // Done before the next tool run, so that this process does not go on holding what the
        // startup put there.
        DataStore::clearSlot();
        // The old password opens the store only if it was not yet re-encrypted, so the startup
        // succeeds in one case and fails in the other. The detail below has to name the pending
        // file in both.
        QCOMPARE(start.ok, !newPassword);
        const QString detail = startupFailureDetail(start.detail, demo.ini());
        QVERIFY2(detail.contains(pending.first()) && detail.contains(QStringLiteral("tavix-admin check")),
                 qPrintable(detail));
    }

    QStringList rest;
    // This command needs a second configuration to copy to, so one is written with its own store
    // name and password. Settling the interrupted change has to come first, or the source store
    // might not open.
    if (next == u"copy-store") {
        const QString target = demo.elsewhere() + QStringLiteral("/copy.ini");
        QFile out(target);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("[store]\npath=copy.db\npassword=0110\n");
        out.close();
        rest = QStringList{QStringLiteral("--to"), target};
    }
    const Result settledRun = demo.run(demo.withConfig(next, rest));
    QVERIFY2(settledRun.exitCode == 0, qPrintable(settledRun.err));
    const Result& nextRun = settledRun;
    // With nothing to settle the next run has to stay silent on standard error; a message about a
    // change already completed would mislead the administrator.
    if (settled.isEmpty())
        QVERIFY2(nextRun.err.isEmpty(), qPrintable(nextRun.err));
    else
        QVERIFY2(nextRun.err.contains(settled), qPrintable(nextRun.err));
    // Settling follows the store: whichever password opened it after the kill is the one the
    // settings have to hold in the end.
    QCOMPARE(demo.config().password, newPassword ? password : oldPassword);
    QVERIFY(Config::pendingFiles(demo.ini()).isEmpty());
    QCOMPARE(demo.content(), before);
    QCOMPARE(modeOf(demo.ini()), 0600);
}

void TestAdmin::aPendingFileThatExplainsNothingIsLeft()
{
    // Neither the settings' password nor the pending file's opens the store: nothing is removed.
    Demo demo;
    REQUIRE_DEMO(demo);
    Config lost = demo.config();
    lost.password = QStringLiteral("nobody knows this one");
    QString pending, error;
    // Leaves a file like the one an interrupted rekey leaves, but with a password that does not
    // open the store.
    QVERIFY2(lost.writeBeside(demo.ini(), &pending, &error), qPrintable(error));
    Config wrong = demo.config();
    wrong.password = QStringLiteral("nor this one");
    // Comes after both configurations were read from the good file. From here on demo.config() and
    // demo.content() no longer fit the store, which is why the folder is compared by its bytes.
    QVERIFY2(wrong.save(demo.ini(), &error), qPrintable(error));
    const auto before = snapshot(demo.dir());

    const Result r = demo.run(demo.withConfig(QStringLiteral("check"), {}));
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(pending) && r.err.contains(QStringLiteral("оставлены")), qPrintable(r.err));
    // The password in the pending file might still be of use to someone, so a run that cannot
    // decide must keep every file as it is.
    QCOMPARE(snapshot(demo.dir()), before);
}

void TestAdmin::aKillDuringImportLeavesTheOldOrTheNewContent()
{
    // Kills spread over the length of an import (about a tenth of a second), each while a copy
    // goes in over the other one: whatever the moment, the store holds one copy whole.
    Demo demo;
    REQUIRE_DEMO(demo);
    const QString original = demo.elsewhere() + QStringLiteral("/original.db");
    const QString edited = demo.elsewhere() + QStringLiteral("/edited.db");
    QCOMPARE(demo.run(demo.withConfig(QStringLiteral("export-plain"), {original})).exitCode, 0);
    QVERIFY(QFile::copy(original, edited));
    // Both changes cover whole tables, so a store holding part of one copy and part of the other
    // would match neither dump.
    QVERIFY(
        execRaw(edited, QString(), QStringLiteral("UPDATE Student SET Famil = 'Тестов Т.Т.'; DELETE FROM ResTst;")));
    const QStringList copies[] = {dump(original, QString()), dump(edited, QString())};
    QCOMPARE(demo.content(), copies[0]);

    int finished = 0;
    const int delays[] = {0, 10, 25, 40, 55, 70, 85, 100, 130, 400};
    for (int i = 0; i < int(std::size(delays)); ++i) {
        QProcess p;
        p.setProgram(QStringLiteral(TAVIX_ADMIN));
        // Even rounds import the edited copy and odd rounds the original, so that an import mostly
        // has something to change; repeating one file would hide a half-done replacement.
        p.setArguments(demo.withConfig(QStringLiteral("import-plain"), {i % 2 ? original : edited}));
        p.setWorkingDirectory(demo.elsewhere());
        p.start();
        QVERIFY(p.waitForStarted());
        // Waits at most the given time. With a delay of 0 the wait is skipped and the kill follows
        // the start at once.
        if (delays[i] > 0 && p.waitForFinished(delays[i]))
            ++finished;
        p.kill();
        // The process has to be gone before the store is read, or the dump could meet a tool that
        // is still writing. Opening the store also lets SQLite roll back what the kill left
        // unfinished.
        p.waitForFinished();
        const QStringList after = demo.content();
        QVERIFY2(after == copies[0] || after == copies[1],
                 qPrintable(QStringLiteral("killed %1 ms after the start: a part of the import").arg(delays[i])));
    }
    QVERIFY(finished < int(std::size(delays))); // some kill did land during an import
}

// ---------------------------------------------------------------- the process and its disk

void TestAdmin::setAdminCodeOnAFullDiskKeepsTheSettings()
{
    test::FullDisk disk;
    REQUIRE_FULL_DISK(disk);
    Demo demo;
    REQUIRE_DEMO(demo);
    const QString ini = disk.path() + QStringLiteral("/tavix.ini");
    QVERIFY(QFile::copy(demo.ini(), ini));
    // Read before the disk is filled, as the measure for the settings after the failed write.
    const QByteArray before = readBytes(ini);
    QVERIFY(disk.fill());

    const Result r =
        runAdmin({QStringLiteral("set-admin-code"), QStringLiteral("--config"), ini}, demo.elsewhere(), "1234\n");
    QCOMPARE(r.exitCode, 1);
    // The message has to carry the system's own reason for the failure, so the expected text is
    // taken from strerror() and not written out here.
    QVERIFY2(r.err.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))), qPrintable(r.err));
    QCOMPARE(readBytes(ini), before);
    // A new settings file that could only be written in part must not stay beside the old one,
    // where a later run would take it for a pending change.
    QVERIFY(Config::pendingFiles(ini).isEmpty());
}

void TestAdmin::theToolRunsWithoutCoreDumps()
{
    Demo demo;
    REQUIRE_DEMO(demo);
    // set-admin-code waits for its code on standard input: time to look at the running process.
    QProcess p;
    p.setProgram(QStringLiteral(TAVIX_ADMIN));
    p.setArguments(demo.withConfig(QStringLiteral("set-admin-code"), {}));
    p.start();
    QVERIFY(p.waitForStarted());
    // Linux shows the limits of a running process in this file, so the test can look at the tool
    // without its help, but only while it is alive.
    const QString limits = QStringLiteral("/proc/%1/limits").arg(p.processId());
    // The two numbers are the soft and the hard limit. Both have to be 0, since a process may
    // raise its soft limit up to the hard one.
    static const QRegularExpression noCore(QStringLiteral("^Max core file size\\s+0\\s+0\\s"),
                                           QRegularExpression::MultilineOption);
    QString text;
    QDeadlineTimer deadline(10000);
    // The limit is set by the tool some time after its start, so the file is read again every 5 ms
    // until it shows, the ten seconds are over or the process has ended.
    while (!noCore.match(text).hasMatch() && !deadline.hasExpired() && p.state() == QProcess::Running) {
        text = QString::fromLatin1(readBytes(limits));
        QTest::qWait(5);
    }
    // Sent only after the look at the limits: with the code in hand the tool would finish, and its
    // entry under /proc would be gone.
    p.write("1234\n");
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(60000));
    // Judged after the process has ended, so that a failed check does not leave the tool waiting
    // for input.
    QVERIFY2(noCore.match(text).hasMatch(), qPrintable(text));
    QCOMPARE(p.exitCode(), 0);
}

// No test here shows a window, so a core application is enough and the tests run without a
// display.
QTEST_GUILESS_MAIN(TestAdmin)
#include "tst_admin.moc"

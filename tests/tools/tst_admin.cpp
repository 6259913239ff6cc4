// tavix-admin run as a separate process, the way an administrator runs it: the demo it builds,
// the refusals that keep an existing demo or store intact, and the upkeep commands.

#include "fixture.h"

#include "app/config.h"
#include "store/recordset.h"
#include "store/schema.h"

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

using namespace tavix;

namespace {

const QByteArray kPlainHeader("SQLite format 3\0", 16);

struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

Result runAdmin(const QStringList& args, const QString& workingDir, const QByteArray& input = {})
{
    QProcess p;
    p.setProgram(QStringLiteral(TAVIX_ADMIN));
    p.setArguments(args);
    p.setWorkingDirectory(workingDir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No configuration of the user running the tests is found by accident.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), workingDir + QStringLiteral("/.no-user-config"));
    p.setProcessEnvironment(env);
    p.start();
    Result r;
    if (!p.waitForStarted())
        return r;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// ---------------------------------------------------------------- files read with the engine itself

using Db = std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)>;

// The database at `path` with `key` (none for a plain file); null when it does not read.
Db openRaw(const QString& path, const QString& key)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Db db(raw, &sqlite3_close_v2);
    if (rc != SQLITE_OK)
        return Db(nullptr, &sqlite3_close_v2);
    if (!key.isEmpty()) {
        const QByteArray k = key.toUtf8();
        sqlite3_key(raw, k.constData(), int(k.size()));
    }
    if (sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Db(nullptr, &sqlite3_close_v2);
    return db;
}

bool execRaw(const QString& path, const QString& key, const QString& sql)
{
    Db db = openRaw(path, key);
    char* msg = nullptr;
    const bool ok = db && sqlite3_exec(db.get(), sql.toUtf8().constData(), nullptr, nullptr, &msg) == SQLITE_OK;
    if (msg)
        qWarning("%s", msg);
    sqlite3_free(msg);
    return ok;
}

// Each row of `sql` as one line; values carry their storage class so that null, 0 and '' differ.
QStringList lines(sqlite3* db, const QString& sql)
{
    QStringList out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        return {QStringLiteral("<%1: %2>").arg(sql, QString::fromUtf8(sqlite3_errmsg(db)))};
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList values;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const int type = sqlite3_column_type(st, i);
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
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
    if (!db)
        return {};
    QStringList out = lines(db.get(), QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name"));
    const QStringList tables = lines(db.get(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    for (QString table : tables) {
        table = table.section(QLatin1Char(':'), 1);
        out << QStringLiteral("-- %1").arg(table);
        out << lines(db.get(), QStringLiteral("SELECT * FROM \"%1\" ORDER BY _rowid_").arg(table));
    }
    return out;
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every folder and file below `dir` with the files' bytes: what "nothing changed" compares.
QMap<QString, QByteArray> snapshot(const QString& dir)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(dir).relativeFilePath(path);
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
        QDir(m_tmp.path()).mkdir(QStringLiteral("elsewhere"));
        m_init = runAdmin({QStringLiteral("init-demo"), QStringLiteral("demo")}, m_tmp.path());
    }
    bool ok() const { return m_init.exitCode == 0 && QFileInfo(ini()).isFile(); }
    const Result& init() const { return m_init; }
    QString root() const { return m_tmp.path(); }
    QString dir() const { return m_tmp.filePath(QStringLiteral("demo")); }
    QString elsewhere() const { return m_tmp.filePath(QStringLiteral("elsewhere")); }
    QString ini() const { return dir() + QStringLiteral("/tavix.ini"); }
    QString store() const { return dir() + QStringLiteral("/BDR5.db"); }
    Config config() const { return Config::load(ini()); }
    QStringList content() const { return dump(store(), config().password); }
    Result run(const QStringList& args, const QByteArray& input = {}) const { return runAdmin(args, elsewhere(), input); }
    QStringList withConfig(const QString& command, const QStringList& rest) const
    {
        return QStringList{command, QStringLiteral("--config"), ini()} + rest;
    }

private:
    QTemporaryDir m_tmp;
    Result m_init;
};

#define REQUIRE_DEMO(demo) QVERIFY2((demo).ok(), qPrintable((demo).init().err))

bool opens(const QString& path, const QString& password)
{
    ConnectionSettings s;
    s.path = path;
    s.password = password;
    QString ignored;
    return DataStore::open(s, &ignored) != nullptr;
}

} // namespace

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
    void runSqlAppliesAllOrNothing_data();
    void runSqlAppliesAllOrNothing();
    void runSqlWarnsOfUnreadableEndDates_data();
    void runSqlWarnsOfUnreadableEndDates();
};

// ---------------------------------------------------------------- init-demo

void TestAdmin::demoStoreOpensOnlyWithTheRecordedPassword()
{
    Demo demo;
    REQUIRE_DEMO(demo);
    const Config config = demo.config();
    QCOMPARE(config.storePath, QStringLiteral("BDR5.db"));
    QVERIFY2(QRegularExpression(QStringLiteral("^[01]{14}$")).match(config.password).hasMatch(),
             qPrintable(config.password));
    QVERIFY(opens(demo.store(), config.password));

    QString wrong = config.password;
    wrong[13] = wrong[13] == u'0' ? u'1' : u'0';
    QVERIFY(!opens(demo.store(), wrong));
    QVERIFY(readBytes(demo.store()).left(16) != kPlainHeader);
}

void TestAdmin::demoStoreHoldsTheDemoRows()
{
    Demo demo;
    REQUIRE_DEMO(demo);
    // The same scripts run from the source tree, with the demo's working folder put in.
    QTemporaryDir reference;
    ConnectionSettings settings;
    settings.path = reference.filePath(QStringLiteral("reference.db"));
    settings.password = QStringLiteral("00000000000000");
    QString error;
    QVERIFY2(createStore(settings, {test::schemaSql(), test::demoSql(demo.dir() + QStringLiteral("/work"))}, &error),
             qPrintable(error));
    const QStringList expected = dump(settings.path, settings.password);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(demo.content(), expected);
}

void TestAdmin::demoWorkingFoldersExistAndHoldTheDemoFiles()
{
    Demo demo;
    REQUIRE_DEMO(demo);
    const QString work = QDir(demo.dir()).absolutePath() + QStringLiteral("/work/");
    ConnectionSettings settings{demo.store(), demo.config().password};
    QString error;
    auto rs = Recordset::open(DataStore::open(settings, &error), QStringLiteral("Select * from Disc"), &error);
    QVERIFY2(rs, qPrintable(error));
    QVERIFY(!rs->eof());
    for (; !rs->eof(); rs->moveNext()) {
        const QString wrkDir = rs->field(QStringLiteral("WrkDir")).toText();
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
    copied.removeIf([](const auto& entry) { return entry.value() == "<folder>"; });
    QCOMPARE(copied, expected);
}

void TestAdmin::demoPrintsTheAccessCodes()
{
    Demo demo;
    REQUIRE_DEMO(demo);
    const QString out = demo.init().out;
    const auto code = QRegularExpression(QStringLiteral("администратора: (\\d{4})\\s*$"),
                                         QRegularExpression::MultilineOption).match(out);
    QVERIFY2(code.hasMatch(), qPrintable(out));
    QVERIFY(verifyAdminCode(demo.config().adminCodeHash, code.captured(1)));

    ConnectionSettings settings{demo.store(), demo.config().password};
    QString error;
    auto rs = Recordset::open(DataStore::open(settings, &error), QStringLiteral("Select * from Student"), &error);
    QVERIFY2(rs, qPrintable(error));
    QVERIFY(!rs->eof());
    for (; !rs->eof(); rs->moveNext()) {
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
        for (const QString& name : std::as_const(strayFiles))
            QVERIFY(writeBytes(dir + u'/' + name, "the administrator's own file"));
    }
    const auto before = snapshot(tmp.path());
    const QString storePassword = Config::load(dir + QStringLiteral("/tavix.ini")).password;

    const Result r = runAdmin({QStringLiteral("init-demo"), dir}, tmp.path());
    QCOMPARE(r.exitCode, 1);
    QVERIFY(!r.err.isEmpty());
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
    QVERIFY(QDir().mkpath(QFileInfo(dir + u'/' + blockingFile).path()));
    QVERIFY(writeBytes(dir + u'/' + blockingFile, "in the way"));
    const auto before = snapshot(tmp.path());

    const Result r = runAdmin({QStringLiteral("init-demo"), dir}, tmp.path());
    QCOMPARE(r.exitCode, 1);
    QVERIFY(!r.err.isEmpty());
    QCOMPARE(snapshot(tmp.path()), before);
}

// ---------------------------------------------------------------- usage

void TestAdmin::badUsageExitsWithTwo_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no command") << QStringList{};
    QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")};
    QTest::newRow("init-demo refuses an empty folder name") << QStringList{QStringLiteral("init-demo"), QStringLiteral("")};
    QTest::newRow("init-demo takes one folder") << QStringList{QStringLiteral("init-demo"), QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("init-demo takes no configuration")
        << QStringList{QStringLiteral("init-demo"), QStringLiteral("--config"), QStringLiteral("x.ini"), QStringLiteral("a")};
    QTest::newRow("export-plain needs a file") << QStringList{QStringLiteral("export-plain")};
    QTest::newRow("import-plain takes one file")
        << QStringList{QStringLiteral("import-plain"), QStringLiteral("a.db"), QStringLiteral("b.db")};
    QTest::newRow("rekey takes one password")
        << QStringList{QStringLiteral("rekey"), QStringLiteral("0101"), QStringLiteral("1010")};
    QTest::newRow("--config needs a file name") << QStringList{QStringLiteral("rekey"), QStringLiteral("--config")};
    QTest::newRow("unknown option") << QStringList{QStringLiteral("export-plain"), QStringLiteral("--force"), QStringLiteral("out.db")};
}

void TestAdmin::badUsageExitsWithTwo()
{
    QFETCH(QStringList, args);
    QTemporaryDir tmp;
    const Result r = runAdmin(args, tmp.path());
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(QStringLiteral("Использование: tavix-admin")), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    QCOMPARE(snapshot(tmp.path()), (QMap<QString, QByteArray>{}));
}

// ---------------------------------------------------------------- rekey

void TestAdmin::rekeyMovesStoreAndIniToTheNewPassword_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("configOption");
    QTest::newRow("a random password is made, printed and recorded; config found in the current folder")
        << QString() << false;
    QTest::newRow("a given password is recorded; config named from another folder")
        << QStringLiteral("1111000011110000") << true;
}

void TestAdmin::rekeyMovesStoreAndIniToTheNewPassword()
{
    QFETCH(QString, given);
    QFETCH(bool, configOption);
    Demo demo;
    REQUIRE_DEMO(demo);
    const QString oldPassword = demo.config().password;
    const QStringList before = demo.content();
    const QStringList rest = given.isNull() ? QStringList{} : QStringList{given};

    const Result r = configOption ? demo.run(demo.withConfig(QStringLiteral("rekey"), rest))
                                  : runAdmin(QStringList{QStringLiteral("rekey")} + rest, demo.dir());
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));

    const Config after = demo.config();
    QCOMPARE(after.storePath, QStringLiteral("BDR5.db"));
    if (given.isNull()) {
        QVERIFY2(QRegularExpression(QStringLiteral("^[01]{14}$")).match(after.password).hasMatch(),
                 qPrintable(after.password));
        QVERIFY2(r.out.contains(after.password), qPrintable(r.out));
    } else {
        QCOMPARE(after.password, given);
    }
    QVERIFY(after.password != oldPassword);
    QVERIFY(!opens(demo.store(), oldPassword));
    QCOMPARE(demo.content(), before);
    // No half of the swap is left beside the configuration (the help document stays).
    QStringList entries = QDir(demo.dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    entries.removeAll(QStringLiteral("Помощь.rtf"));
    QCOMPARE(entries, (QStringList{QStringLiteral("BDR5.db"), QStringLiteral("tavix.ini"), QStringLiteral("work")}));
}

void TestAdmin::rekeyRefusesAPasswordTheIniCannotHold_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("an empty password") << QStringLiteral("");
    QTest::newRow("a blank at the start is lost by the ini") << QStringLiteral(" 0101");
    QTest::newRow("a line break ends the ini value") << QStringLiteral("0101\n1010");
}

void TestAdmin::rekeyRefusesAPasswordTheIniCannotHold()
{
    QFETCH(QString, password);
    Demo demo;
    REQUIRE_DEMO(demo);
    const QString oldPassword = demo.config().password;
    const auto before = snapshot(demo.dir());

    const Result r = demo.run(demo.withConfig(QStringLiteral("rekey"), {password}));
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
    const QString copy = demo.elsewhere() + QStringLiteral("/copy.db");
    QCOMPARE(readBytes(copy).left(16), kPlainHeader);
    QCOMPARE(dump(copy, QString()), demo.content());
}

void TestAdmin::exportRefusesAnExistingFile()
{
    Demo demo;
    REQUIRE_DEMO(demo);
    const QString out = demo.elsewhere() + QStringLiteral("/copy.db");
    QVERIFY(writeBytes(out, "an older copy"));
    const Result r = demo.run(demo.withConfig(QStringLiteral("export-plain"), {out}));
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(readBytes(out), QByteArray("an older copy"));
}

void TestAdmin::importBringsBackAnEditedCopy()
{
    Demo demo;
    REQUIRE_DEMO(demo);
    const QString plain = demo.elsewhere() + QStringLiteral("/plain.db");
    QCOMPARE(demo.run(demo.withConfig(QStringLiteral("export-plain"), {plain})).exitCode, 0);
    QVERIFY(execRaw(plain, QString(),
                    QStringLiteral("UPDATE Student SET Famil = 'Тестов Т.Т.' WHERE NumZach = 201101;"
                                   "DELETE FROM Student WHERE NumZach = 201102;"
                                   "INSERT INTO StaDis (NumZach, NumDis, KolPpDis, Mark) VALUES (201103, 1, 2, '4');"
                                   "CREATE TABLE Notes (Body TEXT);"
                                   "INSERT INTO Notes VALUES ('добавлено вручную');")));
    const QStringList edited = dump(plain, QString());
    const QString password = demo.config().password;

    const Result r = demo.run(demo.withConfig(QStringLiteral("import-plain"), {plain}));
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(demo.config().password, password);
    QVERIFY(readBytes(demo.store()).left(16) != kPlainHeader);
    QCOMPARE(demo.content(), edited);
}

void TestAdmin::importRefusesAndLeavesTheStoreUnchanged_data()
{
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
    auto exportTo = [&](const QString& path) {
        return demo.run(demo.withConfig(QStringLiteral("export-plain"), {path})).exitCode == 0;
    };
    if (make == u"text") {
        QVERIFY(writeBytes(in, "NumZach;Famil\n201101;Иванов И.И.\n"));
    } else if (make == u"encrypted") {
        QVERIFY(QFile::copy(demo.store(), in));
    } else if (make == u"empty") {
        QVERIFY(writeBytes(in, {}));
    } else if (make == u"without Psy") {
        QVERIFY(exportTo(in));
        QVERIFY(execRaw(in, QString(), QStringLiteral("DROP TABLE Psy")));
    } else if (make == u"without extra") {
        QVERIFY(execRaw(demo.store(), password, QStringLiteral("CREATE TABLE Notes (Body TEXT); INSERT INTO Notes VALUES ('x')")));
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
    QTest::newRow("a code given as argument; config found in the current folder") << QStringLiteral("0042") << false << false;
    QTest::newRow("a code read from standard input; config named from another folder") << QStringLiteral("7315") << true << true;
}

void TestAdmin::setAdminCodeRecordsTheCodesHash()
{
    QFETCH(QString, code);
    QFETCH(bool, onStandardInput);
    QFETCH(bool, configOption);
    Demo demo;
    REQUIRE_DEMO(demo);
    const Config before = demo.config();
    const QStringList rest = onStandardInput ? QStringList{} : QStringList{code};
    const QByteArray input = onStandardInput ? code.toUtf8() + '\n' : QByteArray();

    const Result r = configOption ? demo.run(demo.withConfig(QStringLiteral("set-admin-code"), rest), input)
                                  : runAdmin(QStringList{QStringLiteral("set-admin-code")} + rest, demo.dir(), input);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));

    const Config after = demo.config();
    QVERIFY(!after.adminCodeHash.contains(code));
    QVERIFY(verifyAdminCode(after.adminCodeHash, code));
    QVERIFY(!verifyAdminCode(after.adminCodeHash, QStringLiteral("9999")));
    QCOMPARE(after.storePath, before.storePath);
    QCOMPARE(after.password, before.password);
}

void TestAdmin::setAdminCodeRefusesAnythingButFourDigits_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("a letter among the digits") << QStringList{QStringLiteral("12a4")} << QByteArray() << 2;
    QTest::newRow("five digits") << QStringList{QStringLiteral("12345")} << QByteArray() << 2;
    QTest::newRow("digits of another script") << QStringList{QStringLiteral("١٢٣٤")} << QByteArray() << 2;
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
    QCOMPARE(readBytes(demo.ini()), before);
}

// ---------------------------------------------------------------- run-sql

void TestAdmin::runSqlAppliesAllOrNothing_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("changed");
    QTest::newRow("a good script is applied") << "UPDATE Options SET Norm3 = 55;" << 0 << true;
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
    out.close();
    const Result r = demo.run(demo.withConfig(QStringLiteral("run-sql"), {file}));
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(demo.content() != before, changed);
}

void TestAdmin::runSqlWarnsOfUnreadableEndDates_data()
{
    QTest::addColumn<QString>("endDate");
    QTest::addColumn<bool>("warned");
    QTest::newRow("ISO is read") << "'2026-12-31'" << false;
    QTest::newRow("US M/d/yyyy is read") << "'12/31/2026'" << false;
    QTest::newRow("an Access day number is read") << "46387" << false;
    QTest::newRow("no date is no deadline") << "NULL" << false;
    QTest::newRow("words are not a date: warned") << "'к сессии'" << true;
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
    if (warned)
        QVERIFY2(r.err.contains(QStringLiteral("раздел 2 дисциплины 1")), qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TestAdmin)
#include "tst_admin.moc"

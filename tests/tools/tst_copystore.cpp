// copy-store and init-store on the test server: the demo store moved from the file onto the
// server and back into a new file holds the same rows in the same order; a target that holds
// tables already is refused and left as it was.

#include "fixture.h"

#include "app/config.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "adminrun.h"

#include <QDir>
#include <QtTest>

using namespace tavix;

namespace {

test::AdminResult admin(const QStringList& args)
{
    return test::runAdminTool(QStringLiteral(TAVIX_ADMIN), args, QDir::currentPath());
}

// Every row of every table of the store, each field as text, in the store's order.
QStringList everything(const ConnectionSettings& settings)
{
    QString error;
    ConnectionPtr c = DataStore::open(settings, &error);
    // A store that does not open gives its message as the single entry, and a table that cannot be
    // read gives its name, so a comparison with a full copy fails and shows the reason.
    if (!c)
        return {error};
    QStringList out;
    // The table names come from the schema script, so a new table is compared without a change
    // here. The Select has no ORDER BY: equal lists mean that the copy kept the order of the rows
    // too.
    static const QRegularExpression created(QStringLiteral(R"(CREATE TABLE (\w+))"));
    for (auto it = created.globalMatch(tavix::test::schemaSql()); it.hasNext();) {
        const QString table = it.next().captured(1);
        auto rs = tavix::test::openRows(c, QStringLiteral("Select * from ") + table);
        if (!rs)
            return {table};
        const QStringList fields = rs->fieldNames();
        for (const QString& row : tavix::test::rowTexts(c, QStringLiteral("Select * from ") + table, fields))
            out << table + QLatin1Char(':') + row;
    }
    return out;
}

bool writeIni(const QString& path, const QString& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) > 0;
}

} // namespace

class TestCopyStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fileToServerAndBackKeepsEveryRow();
    void cleanupTestCase();

private:
    QTemporaryDir m_dir;
    // Its schema is filled in once the server is known to be there; cleanupTestCase takes an empty
    // schema as the sign that there is nothing to drop.
    ConnectionSettings m_server;
};

void TestCopyStore::initTestCase()
{
    if (const QString missing = tavix::test::serverMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY(tavix::test::serverSettings(&m_server));
    // The process id in the name, copy4242 for process 4242, keeps test runs that use one server
    // at the same time apart.
    m_server.schema = QStringLiteral("copy%1").arg(QCoreApplication::applicationPid());
}

void TestCopyStore::fileToServerAndBackKeepsEveryRow()
{
    const QString demo = m_dir.filePath(QStringLiteral("demo"));
    QCOMPARE(admin({QStringLiteral("init-demo"), demo}).exitCode, 0);
    const QString serverIni = m_dir.filePath(QStringLiteral("server.ini"));
    QVERIFY(writeIni(serverIni,
                     QStringLiteral("[store]\nengine=postgresql\nhost=%1\nport=%2\ndbname=%3\nuser=%4\nschema=%5\n")
                         .arg(m_server.host)
                         .arg(m_server.port)
                         .arg(m_server.dbname, m_server.user, m_server.schema)));
    // The relative path in this file counts from the folder of the ini and not from the tool's
    // working directory, so back.db is opened below in m_dir.
    const QString backIni = m_dir.filePath(QStringLiteral("back.ini"));
    QVERIFY(writeIni(backIni, QStringLiteral("[store]\npath=back.db\npassword=0110\n")));

    const test::AdminResult up = admin({QStringLiteral("copy-store"), QStringLiteral("--config"), demo + QStringLiteral("/tavix.ini"),
                          QStringLiteral("--to"), serverIni});
    QVERIFY2(up.exitCode == 0, qPrintable(up.err));
    // Reads from the server and not from the first file, so this run tests the server as a source.
    const test::AdminResult down =
        admin({QStringLiteral("copy-store"), QStringLiteral("--config"), serverIni, QStringLiteral("--to"), backIni});
    QVERIFY2(down.exitCode == 0, qPrintable(down.err));

    ConnectionSettings original;
    original.path = demo + QStringLiteral("/BDR5.db");
    original.password = Config::load(demo + QStringLiteral("/tavix.ini")).password;
    ConnectionSettings back;
    back.path = m_dir.filePath(QStringLiteral("back.db"));
    back.password = QStringLiteral("0110");
    const QStringList rows = everything(original);
    // Guards the comparisons after it: two stores that failed to open with the same message would
    // otherwise count as equal.
    QVERIFY(rows.size() > 500);
    QCOMPARE(everything(m_server), rows);
    QCOMPARE(everything(back), rows);

    // A target with tables is no place for a copy: refused, left as it was.
    const test::AdminResult again = admin({QStringLiteral("copy-store"), QStringLiteral("--config"),
                             demo + QStringLiteral("/tavix.ini"), QStringLiteral("--to"), serverIni});
    QCOMPARE(again.exitCode, 1);
    QVERIFY2(again.err.contains(QStringLiteral("уже есть таблицы")), qPrintable(again.err));
    QCOMPARE(everything(m_server).size(), rows.size());
    const test::AdminResult initAgain = admin({QStringLiteral("init-store"), QStringLiteral("--config"), serverIni});
    QCOMPARE(initAgain.exitCode, 1);
}

void TestCopyStore::cleanupTestCase()
{
    if (m_server.schema.isEmpty())
        return;
    // Opened without the schema, which may not exist if the test stopped early. IF EXISTS covers
    // that case, and CASCADE takes the copied tables along.
    ConnectionSettings outside = m_server;
    outside.schema.clear();
    QString error;
    if (ConnectionPtr c = DataStore::open(outside, &error))
        c->execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_server.schema), &error);
}

QTEST_GUILESS_MAIN(TestCopyStore)
#include "tst_copystore.moc"

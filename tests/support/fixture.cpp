/*
 * Builds a throwaway store for a test and gives helpers to read it back. StoreFixture picks the
 * engine from the environment, gathers the schema, demo and extra scripts in that order and hands
 * them to createStore; connect() then opens further connections with the same settings. The row
 * helpers walk a Recordset through nextRow(), so a failed move shows up as a test failure and not
 * as a short result.
 */
#include "fixture.h"

#include "store/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTest>

namespace tavix::test {

// A file that cannot be opened gives an empty string, the same as an empty file, with no warning.
QString readSourceFile(const QString& relativePath)
{
    QFile f(QStringLiteral(TAVIX_SOURCE_DIR "/") + relativePath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QString schemaSql() { return readSourceFile(QStringLiteral("src/store/schema.sql")); }

QString demoSql(const QString& workDir)
{
    // The demo rows and the rows kept in files of their own, in the order the admin tool runs them.
    QString sql = readSourceFile(QStringLiteral("content/demo/demo.sql"));
    for (const char* part : {"tasks", "exercises", "psych", "survey", "results"})
        sql +=
            QStringLiteral("\n") + readSourceFile(QStringLiteral("content/demo/%1.sql").arg(QString::fromLatin1(part)));
    // Done after all parts are joined, so that markers in any of them are replaced. The path is
    // made absolute and ends in a slash: a workDir of /tmp/a/work puts in /tmp/a/work/.
    sql.replace(QStringLiteral("@WRKDIR@"), QDir(workDir).absolutePath() + QLatin1Char('/'));
    return sql;
}

std::unique_ptr<Recordset> openRows(ConnectionPtr connection, const QString& sql)
{
    QString error;
    auto rs = Recordset::open(std::move(connection), sql, &error);
    if (!rs)
        qWarning("%s: %s", qPrintable(sql), qPrintable(error));
    return rs;
}

void nextRow(Recordset& rs)
{
    if (rs.moveNext())
        return;
    // qFail records the failure but does not leave the calling function, so the cursor has to be
    // closed to stop the caller's loop.
    QTest::qFail(qPrintable(QStringLiteral("the next row was not read: ") + rs.lastError()), __FILE__, __LINE__);
    rs.close();
}

void firstRow(Recordset& rs)
{
    if (rs.moveFirst())
        return;
    QTest::qFail(qPrintable(QStringLiteral("the first row was not read: ") + rs.lastError()), __FILE__, __LINE__);
    rs.close();
}

QStringList rowTexts(ConnectionPtr connection, const QString& sql, const QStringList& fields)
{
    QStringList out;
    auto rs = openRows(std::move(connection), sql);
    // A statement that could not be opened gives an empty list, just as one without rows does;
    // only the warning from openRows() tells them apart.
    for (; rs && !rs->eof(); nextRow(*rs)) {
        QStringList v;
        for (const QString& f : fields)
            v << rs->field(f).debugText();
        out << v.join(',');
    }
    return out;
}

int countRows(ConnectionPtr connection, const QString& sql)
{
    auto rs = openRows(std::move(connection), sql);
    int n = 0;
    // As in rowTexts(), a null recordset skips the loop, so the count is then 0.
    for (; rs && !rs->eof(); nextRow(*rs))
        ++n;
    return n;
}

bool onServer()
{
    return qEnvironmentVariable("TAVIX_TEST_ENGINE").compare(QStringLiteral("postgresql"), Qt::CaseInsensitive) == 0;
}

// Splits the text at spaces, so a value cannot contain one. Unknown keywords are ignored, and
// settings not named keep what the caller had put there.
bool serverSettings(ConnectionSettings* settings)
{
    const QString keywords = qEnvironmentVariable("TAVIX_TEST_PG").trimmed();
    if (keywords.isEmpty())
        return false;
    settings->engine = StoreEngine::Postgres;
    for (const QString& pair : keywords.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = pair.section(QLatin1Char('='), 0, 0);
        // Takes everything after the first equals sign, so password=a=b gives the value a=b.
        const QString value = pair.section(QLatin1Char('='), 1);
        if (key == u"host")
            settings->host = value;
        else if (key == u"port")
            settings->port = value.toInt();
        else if (key == u"dbname")
            settings->dbname = value;
        else if (key == u"user")
            settings->user = value;
        else if (key == u"password")
            settings->password = value;
    }
    return true;
}

QString serverMissing()
{
    ConnectionSettings s;
    if (!serverSettings(&s))
        return QStringLiteral("no test server: TAVIX_TEST_PG is not set (scripts/pg-test-server start)");
    QString error;
    // The connection is opened only to see whether the server answers, and is dropped at once.
    if (!DataStore::open(s, &error))
        return QStringLiteral("the test server does not answer: ") + error;
    return {};
}

StoreFixture::StoreFixture(bool withDemo, const QString& extraSql)
{
    m_settings.path = m_dir.filePath(QStringLiteral("test.db"));
    m_settings.password = QStringLiteral("01101001110010");
    if (onServer()) {
        static int made = 0;
        // Cleared before the server's settings are read, or the file store's password would be
        // sent when TAVIX_TEST_PG names none.
        m_settings.password.clear();
        if (!serverSettings(&m_settings)) {
            m_error = serverMissing();
            return;
        }
        // The process id keeps test programs running at the same time apart, and the counter keeps
        // fixtures within one program apart: the second fixture of process 4321 gets t4321_2.
        m_settings.schema = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    }
    QStringList scripts{schemaSql()};
    if (withDemo)
        scripts << demoSql(m_dir.filePath(QStringLiteral("work")));
    if (!extraSql.isEmpty())
        scripts << extraSql;
    m_ok = m_dir.isValid() && createStore(m_settings, scripts, &m_error) != nullptr;
}

StoreFixture::~StoreFixture()
{
    // An empty schema means the constructor stopped before naming one, so there is nothing to
    // drop.
    if (m_settings.engine != StoreEngine::Postgres || m_settings.schema.isEmpty())
        return;
    // Connects without the schema that is about to be dropped. IF EXISTS covers a store whose
    // creation failed early, and a failed drop only warns, as a destructor has no result to give.
    ConnectionSettings outside = m_settings;
    outside.schema.clear();
    QString error;
    if (ConnectionPtr c = DataStore::open(outside, &error);
        !c || !c->execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_settings.schema), &error))
        qWarning("fixture schema %s left on the server: %s", qPrintable(m_settings.schema), qPrintable(error));
}

ConnectionPtr StoreFixture::connect() const
{
    // The error text is discarded, so a caller has only the returned pointer to check.
    QString ignored;
    return DataStore::open(m_settings, &ignored);
}

} // namespace tavix::test

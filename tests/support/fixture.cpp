#include "fixture.h"

#include "store/schema.h"

#include <QDir>
#include <QFile>

namespace tavix::test {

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
        sql += QStringLiteral("\n") + readSourceFile(QStringLiteral("content/demo/%1.sql").arg(QString::fromLatin1(part)));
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

QStringList rowTexts(ConnectionPtr connection, const QString& sql, const QStringList& fields)
{
    QStringList out;
    auto rs = openRows(std::move(connection), sql);
    for (; rs && !rs->eof(); rs->moveNext()) {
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
    for (; rs && !rs->eof(); rs->moveNext())
        ++n;
    return n;
}

StoreFixture::StoreFixture(bool withDemo, const QString& extraSql)
{
    m_settings.path = m_dir.filePath(QStringLiteral("test.db"));
    m_settings.password = QStringLiteral("01101001110010");
    QStringList scripts{schemaSql()};
    if (withDemo)
        scripts << demoSql(m_dir.filePath(QStringLiteral("work")));
    if (!extraSql.isEmpty())
        scripts << extraSql;
    m_ok = m_dir.isValid() && createStore(m_settings, scripts, &m_error) != nullptr;
}

ConnectionPtr StoreFixture::connect() const
{
    QString ignored;
    return DataStore::open(m_settings, &ignored);
}

} // namespace tavix::test

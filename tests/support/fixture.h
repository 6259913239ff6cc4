#pragma once
// Fresh stores for tests, built in a temporary folder from the project's schema.

#include "store/recordset.h"

#include <QString>
#include <QTemporaryDir>

namespace tavix::test {

QString readSourceFile(const QString& relativePath);
QString schemaSql();
QString demoSql(const QString& workDir);

// A recordset on `sql`, or null with a warning that names the statement.
std::unique_ptr<Recordset> openRows(ConnectionPtr connection, const QString& sql);
// Moves a cursor a test walks to its next row. A move the store refuses fails the running test
// and closes the cursor, so that the walk ends there and a shorter list is never taken for the
// whole.
void nextRow(Recordset& rs);
// The same for the move to the first row.
void firstRow(Recordset& rs);
// The rows of `sql`, each as the listed fields' values joined by commas.
QStringList rowTexts(ConnectionPtr connection, const QString& sql, const QStringList& fields);
int countRows(ConnectionPtr connection, const QString& sql);

// The engine the store fixtures use: the encrypted file, or with TAVIX_TEST_ENGINE=postgresql
// the test server that TAVIX_TEST_PG names ("host=... port=... dbname=... user=...", as
// scripts/pg-test-server start prints it).
bool onServer();
// The server's settings from TAVIX_TEST_PG; false when it is not set.
bool serverSettings(ConnectionSettings* settings);
// Why a test on the server cannot run (empty when it can): a test calls it in initTestCase and
// skips with the text.
QString serverMissing();

// A new store in its own temporary folder, or on the server in a schema of its own; the folder
// and the schema go when the fixture does.
class StoreFixture {
public:
    // extraSql runs after the schema (and the demo rows when withDemo is set).
    explicit StoreFixture(bool withDemo = false, const QString& extraSql = QString());
    ~StoreFixture();
    StoreFixture(const StoreFixture&) = delete;
    StoreFixture& operator=(const StoreFixture&) = delete;
    bool ok() const { return m_ok; }
    const QString& error() const { return m_error; }
    const ConnectionSettings& settings() const { return m_settings; }
    QString dir() const { return m_dir.path(); }
    ConnectionPtr connect() const;

private:
    QTemporaryDir m_dir;
    ConnectionSettings m_settings;
    bool m_ok = false;
    QString m_error;
};

} // namespace tavix::test

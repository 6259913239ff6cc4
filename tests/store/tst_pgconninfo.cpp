// What the server engine hands libpq: a server off the loopback interface is reached with TLS
// unless tavix.ini says otherwise, and a connection without it is said.

#include "store/pgengine.h"

#include <QtTest>

using namespace tavix;

// Checks two answers of the server engine: which sslmode key the connection settings turn into for
// libpq, and whether a connection earns a note about missing encryption. Qt Test pairs each slot
// with the _data slot of the same name and runs it once per row, so the two names must change
// together. The test hands over plain values and opens no connection itself.
class TestPgConnInfo : public QObject {
    Q_OBJECT
private slots:
    void sslmodeFollowsTheHost_data();
    void sslmodeFollowsTheHost();
    void plainTextIsSaidOffLoopback_data();
    void plainTextIsSaidOffLoopback();
};

void TestPgConnInfo::sslmodeFollowsTheHost_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("sslmode"); // as tavix.ini sets it
    QTest::addColumn<QString>("given");   // what libpq gets; empty: no sslmode key, libpq's default
    QTest::newRow("no host") << QString() << QString() << QString();
    QTest::newRow("localhost") << QStringLiteral("localhost") << QString() << QString();
    QTest::newRow("127.0.0.1") << QStringLiteral("127.0.0.1") << QString() << QString();
    QTest::newRow("127.1.2.3") << QStringLiteral("127.1.2.3") << QString() << QString();
    QTest::newRow("::1") << QStringLiteral("::1") << QString() << QString();
    // libpq takes a host that begins with a slash as the folder of a Unix socket, so nothing
    // crosses a network.
    QTest::newRow("socket folder") << QStringLiteral("/run/postgresql") << QString() << QString();
    QTest::newRow("lab server") << QStringLiteral("db.lab.example.edu") << QString() << QStringLiteral("require");
    QTest::newRow("lab address") << QStringLiteral("192.168.10.5") << QString() << QStringLiteral("require");
    // A name may begin with the loopback digits and still be remote; a mere prefix test would let
    // it pass without TLS.
    QTest::newRow("127 in a name") << QStringLiteral("127.0.0.1.example.edu") << QString()
                                   << QStringLiteral("require");
    // libpq may connect to any host of a comma-separated list, so one remote member is enough to
    // require TLS.
    QTest::newRow("a list with a remote host") << QStringLiteral("localhost,db.lab.example.edu") << QString()
                                               << QStringLiteral("require");
    QTest::newRow("ini says verify-full") << QStringLiteral("db.lab.example.edu") << QStringLiteral("verify-full")
                                          << QStringLiteral("verify-full");
    // The setting wins even where it is weaker than the default for a remote host.
    QTest::newRow("ini says disable") << QStringLiteral("db.lab.example.edu") << QStringLiteral("disable")
                                      << QStringLiteral("disable");
    QTest::newRow("ini says require on loopback") << QStringLiteral("127.0.0.1") << QStringLiteral("require")
                                                  << QStringLiteral("require");
}

void TestPgConnInfo::sslmodeFollowsTheHost()
{
    QFETCH(QString, host);
    QFETCH(QString, sslmode);
    QFETCH(QString, given);
    ConnectionSettings s;
    s.engine = StoreEngine::Postgres;
    s.host = host;
    s.sslmode = sslmode;
    s.dbname = QStringLiteral("tavix");
    QString passed;
    bool hasKey = false;
    for (const auto& [key, value] : postgresConnectionKeys(s)) {
        if (key == "sslmode") {
            hasKey = true;
            passed = QString::fromUtf8(value);
        }
    }
    // Checked apart from the value, because a key with an empty value and no key at all both leave
    // passed empty.
    QCOMPARE(hasKey, !given.isEmpty());
    QCOMPARE(passed, given);
}

void TestPgConnInfo::plainTextIsSaidOffLoopback_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<bool>("said");
    QTest::newRow("loopback plain") << QStringLiteral("127.0.0.1") << false << false;
    QTest::newRow("socket plain") << QStringLiteral("/tmp") << false << false;
    QTest::newRow("remote plain") << QStringLiteral("db.lab.example.edu") << false << true;
    QTest::newRow("remote encrypted") << QStringLiteral("db.lab.example.edu") << true << false;
}

void TestPgConnInfo::plainTextIsSaidOffLoopback()
{
    QFETCH(QString, host);
    QFETCH(bool, encrypted);
    QFETCH(bool, said);
    const QString note = postgresPlainTextNote(host, encrypted);
    QCOMPARE(!note.isEmpty(), said);
    // A note is of use only if it tells which host is meant and which setting changes it.
    if (said)
        QVERIFY2(note.contains(host) && note.contains(QStringLiteral("sslmode")), qPrintable(note));
}

QTEST_GUILESS_MAIN(TestPgConnInfo)
#include "tst_pgconninfo.moc"

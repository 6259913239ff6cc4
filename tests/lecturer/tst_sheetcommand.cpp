// tavix-admin sheet run as the administrator runs it, on the demo store: the PDF's lines and the
// XLSX, and the wrong calls that write nothing.

#include "adminrun.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using tavix::test::AdminResult;
using tavix::test::runAdminTool;

// Runs the sheet subcommand of the admin tool against a demo store and checks its exit code, its
// messages and the files it leaves. initTestCase builds the store in a temporary directory and
// keeps the path of its configuration file; Qt Test calls it before the other slots, which depend
// on that path. From then on the calls go through sheet(), which puts the subcommand and the
// configuration in front of the arguments under test. One slot covers the calls that succeed, the
// table-driven one those that must be refused without leaving a PDF.
class TestSheetCommand : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void writesThePdfAndTheWorkbook();
    void wrongCallsWriteNothing_data();
    void wrongCallsWriteNothing();

private:
    AdminResult sheet(const QStringList& args)
    {
        return runAdminTool(QStringLiteral(TAVIX_ADMIN),
                            QStringList{QStringLiteral("sheet"), QStringLiteral("--config"), m_ini} + args,
                            m_tmp.path());
    }
    // Shared by all slots and deleted with the test object. The tests expect relative names such
    // as demo and out.pdf to end up in here.
    QTemporaryDir m_tmp;
    QString m_ini;
};

void TestSheetCommand::initTestCase()
{
    const AdminResult init =
        runAdminTool(QStringLiteral(TAVIX_ADMIN), {QStringLiteral("init-demo"), QStringLiteral("demo")}, m_tmp.path());
    // A failure in initTestCase makes Qt Test skip the remaining slots, so none of them runs with
    // an empty m_ini.
    QVERIFY2(init.exitCode == 0, qPrintable(init.err));
    m_ini = m_tmp.filePath(QStringLiteral("demo/tavix.ini"));
}

void TestSheetCommand::writesThePdfAndTheWorkbook()
{
    // QSKIP leaves the whole slot, so without pdftotext the XLSX half below is not checked either.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed (poppler-utils, scripts/install-deps --tests)");
    const QString pdf = m_tmp.filePath(QStringLiteral("exit.pdf"));
    AdminResult r = sheet({QStringLiteral("--discipline"), QStringLiteral("1"), QStringLiteral("--section"),
                           QStringLiteral("5"), QStringLiteral("--format"), QStringLiteral("pdf"), pdf});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // The whole output is compared, so the path must come back exactly as it was passed and no
    // other line may be printed.
    QCOMPARE(r.out, QStringLiteral("Ведомость записана: %1 (студентов: 12)\n").arg(pdf));
    QProcess text;
    // -layout keeps a table row on one text line, which the patterns below need; the final dash
    // sends the text to standard output.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000));
    const QString t = QString::fromUtf8(text.readAllStandardOutput());
    // The demo's exit test: two students failed it, Иванов has 4, Лебедева 5.
    QVERIFY2(t.contains(QRegularExpression(QStringLiteral("\\n\\s*2\\s+Иванов И\\.И\\.\\s+201101\\s+1\\s+75,0\\s+хорошо\\n"))), qPrintable(t));
    QVERIFY(t.contains(QRegularExpression(QStringLiteral("\\n\\s*5\\s+Лебедева О\\.И\\.\\s+211202\\s+1\\s+100,0\\s+отлично\\n"))));
    QVERIFY(t.contains(QStringLiteral("Тест: Выходной тест")));
    // The line end after the 2 matters: without it a count such as 20 would match as well.
    QVERIFY(t.contains(QRegularExpression(QStringLiteral("неудовлетворительно: 2\\s*\\n"))));

    const QString xlsx = m_tmp.filePath(QStringLiteral("group.xlsx"));
    r = sheet({QStringLiteral("--discipline"), QStringLiteral("1"), QStringLiteral("--group"), QStringLiteral("101"),
               QStringLiteral("--format"), QStringLiteral("xlsx"), xlsx});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QFile f(xlsx);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // An XLSX workbook is a ZIP archive, and those begin with the bytes PK.
    QCOMPARE(f.read(2), QByteArray("PK"));
}

void TestSheetCommand::wrongCallsWriteNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Exit code 2 marks calls refused for their arguments alone; the last two rows are well formed
    // but name something the store does not hold, and give 1.
    QTest::newRow("no discipline") << QStringList{"--format", "pdf", "out.pdf"} << 2 << "Не указан параметр --discipline";
    QTest::newRow("another format") << QStringList{"--discipline", "1", "--format", "csv", "out.pdf"} << 2
                                    << "Формат должен быть pdf или xlsx: csv";
    QTest::newRow("a date that is none") << QStringList{"--discipline", "1", "--from", "31.12.2026", "--format", "pdf", "out.pdf"}
                                         << 2 << "Дата --from должна быть в виде ГГГГ-ММ-ДД: 31.12.2026";
    QTest::newRow("dates the wrong way") << QStringList{"--discipline", "1", "--from", "2026-12-31", "--to", "2026-01-01",
                                                        "--format", "pdf", "out.pdf"}
                                         << 2 << "Дата --from позже даты --to";
    QTest::newRow("no file") << QStringList{"--discipline", "1", "--format", "pdf"} << 2 << "Не указан файл ведомости";
    QTest::newRow("no such discipline") << QStringList{"--discipline", "99", "--format", "pdf", "out.pdf"} << 1
                                        << "Нет дисциплины с номером 99";
    QTest::newRow("no such section") << QStringList{"--discipline", "1", "--section", "42", "--format", "pdf", "out.pdf"}
                                     << 1 << "В дисциплине нет раздела с номером 42";
}

void TestSheetCommand::wrongCallsWriteNothing()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const AdminResult r = sheet(args);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // The rows share one directory, so a file written by one wrong call would fail the later rows
    // too.
    QVERIFY(!QFile::exists(m_tmp.filePath(QStringLiteral("out.pdf"))));
}

QTEST_GUILESS_MAIN(TestSheetCommand)
#include "tst_sheetcommand.moc"

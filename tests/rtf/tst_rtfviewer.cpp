// The document viewer: a file path in, its document shown, the previous one replaced.

#include "rtf/rtfviewer.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

using tavix::rtf::RtfViewer;

class TestRtfViewer : public QObject {
    Q_OBJECT
private slots:
    void showsAndReplaces();
    void missingDocument_data();
    void missingDocument();

private:
    QString write(const QString& name, const QByteArray& rtf)
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(rtf) != rtf.size())
            return {};
        return path;
    }
    QTemporaryDir dir_;
};

void TestRtfViewer::showsAndReplaces()
{
    RtfViewer viewer;
    QVERIFY(viewer.isReadOnly());
    const QString first = write("first.rtf", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'e5\\'f0\\'e2\\'fb\\'e9\\par}");
    const QString second = write("second.rtf", "{\\rtf1 Second\\par}");
    QVERIFY(viewer.showFile(first));
    QCOMPARE(viewer.toPlainText(), QStringLiteral("Первый"));
    QVERIFY(viewer.showFile(second));
    QCOMPARE(viewer.toPlainText(), QStringLiteral("Second"));
    QCOMPARE(viewer.shownPath(), second);
    // a missing file in between, then a real one again
    QVERIFY(!viewer.showFile(dir_.filePath("gone.rtf")));
    QVERIFY(viewer.showFile(first));
    QCOMPARE(viewer.toPlainText(), QStringLiteral("Первый"));
}

void TestRtfViewer::missingDocument_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a file that is not there names the path")
        << QStringLiteral("/nonexistent/tv9_uch.rtf") << QStringLiteral("Документ не найден: /nonexistent/tv9_uch.rtf");
    QTest::newRow("an empty name says no name was given")
        << QString() << QStringLiteral("Документ не найден: (имя не задано)");
    QTest::newRow("a folder is no document") << QStringLiteral("/tmp") << QStringLiteral("Документ не найден: /tmp");
}

void TestRtfViewer::missingDocument()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    RtfViewer viewer;
    viewer.showFile(write("some.rtf", "{\\rtf1 Some\\par}"));
    QVERIFY(!viewer.showFile(path));
    QCOMPARE(viewer.toPlainText(), shown);
    QCOMPARE(viewer.document()->blockCount(), 1);
}

QTEST_MAIN(TestRtfViewer)
#include "tst_rtfviewer.moc"

// The document viewer: a file path in, its document shown, the previous one replaced.

#include "app/session.h"
#include "rtf/rtfviewer.h"
#include "section/frmr.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QWheelEvent>
#include <QtTest>

using tavix::rtf::RtfViewer;

namespace {

// The point size of the document's first character and the width of its first picture.
double firstPointSize(const QTextDocument& doc) { return doc.begin().begin().fragment().charFormat().fontPointSize(); }
double firstPictureWidth(const QTextDocument& doc)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                return it.fragment().charFormat().toImageFormat().width();
    return 0;
}

// A document of 12-point text and a metafile 1440 twips (96 pixels at 1) wide.
const QByteArray kDocument = "{\\rtf1 Text{\\pict\\wmetafile8\\picwgoal1440\\pichgoal720 "
                             "010009000003100000000000ffff0000030000000000}\\par}";

} // namespace

class TestRtfViewer : public QObject {
    Q_OBJECT
private slots:
    void showsAndReplaces();
    void missingDocument_data();
    void missingDocument();
    void followsTheWindowsFactor();
    void zoom_data();
    void zoom();
    void steppedZoom_data();
    void steppedZoom();
    void sectionWindowKeepsTheZoom();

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

void TestRtfViewer::followsTheWindowsFactor()
{
    // Text and pictures at the window's factor: twice as large at 2 as at 1.
    const QString path = write("scaled.rtf", kDocument);
    RtfViewer plain, scaled(nullptr, 2);
    QVERIFY(plain.showFile(path));
    QVERIFY(scaled.showFile(path));
    QCOMPARE(firstPointSize(*plain.document()), 12.0);
    QCOMPARE(firstPointSize(*scaled.document()), 24.0);
    QCOMPARE(firstPictureWidth(*plain.document()), 96.0);
    QCOMPARE(firstPictureWidth(*scaled.document()), 192.0);
    // the picture is drawn at that size, not enlarged from a small one
    const QImage image = scaled.document()
                             ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("rtf-picture:0")))
                             .value<QImage>();
    QCOMPARE(image.width(), 192);
    // a zoom kept from before (the session's) applies to the first document shown
    RtfViewer kept(nullptr, 1.5);
    kept.setZoom(2);
    QVERIFY(kept.showFile(path));
    QCOMPARE(firstPointSize(*kept.document()), 36.0);
}

void TestRtfViewer::zoom_data()
{
    // What the student does, and the zoom it leaves (from 1, on a window at 1.5).
    QTest::addColumn<QString>("action");
    QTest::addColumn<double>("zoom");
    QTest::newRow("Ctrl+wheel forward") << QStringLiteral("wheel+") << 1.1;
    QTest::newRow("Ctrl+wheel back") << QStringLiteral("wheel-") << 0.91;
    QTest::newRow("Ctrl +") << QStringLiteral("plus") << 1.1;
    QTest::newRow("Ctrl =, the plus key without Shift") << QStringLiteral("equal") << 1.1;
    QTest::newRow("Ctrl −") << QStringLiteral("minus") << 0.91;
    QTest::newRow("the wheel without Ctrl scrolls") << QStringLiteral("wheel") << 1.0;
}

void TestRtfViewer::zoom()
{
    QFETCH(QString, action);
    QFETCH(double, zoom);
    RtfViewer viewer(nullptr, 1.5);
    viewer.resize(400, 300);
    QVERIFY(viewer.showFile(write("zoomed.rtf", kDocument)));
    QSignalSpy changed(&viewer, &RtfViewer::zoomChanged);
    if (action.startsWith(QLatin1String("wheel"))) {
        const int delta = action.endsWith(QLatin1Char('-')) ? -120 : 120;
        const Qt::KeyboardModifiers mods = action == QLatin1String("wheel") ? Qt::NoModifier : Qt::ControlModifier;
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewer.viewport(), &wheel);
    } else {
        const Qt::Key key = action == QLatin1String("plus")    ? Qt::Key_Plus
                            : action == QLatin1String("equal") ? Qt::Key_Equal
                                                               : Qt::Key_Minus;
        QTest::keyClick(&viewer, key, Qt::ControlModifier);
    }
    QCOMPARE(viewer.zoom(), zoom);
    QCOMPARE(changed.size(), zoom == 1.0 ? 0 : 1);
    // the document, text and pictures, is read again at the window's factor times the zoom
    QVERIFY(qAbs(firstPointSize(*viewer.document()) - 12 * 1.5 * zoom) < 0.01);
    QVERIFY(qAbs(firstPictureWidth(*viewer.document()) - 96 * 1.5 * zoom) < 0.01);
    // and the zoom stays for the next document; Ctrl 0 puts it back
    QVERIFY(viewer.showFile(write("next.rtf", kDocument)));
    QVERIFY(qAbs(firstPointSize(*viewer.document()) - 12 * 1.5 * zoom) < 0.01);
    QTest::keyClick(&viewer, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(viewer.zoom(), 1.0);
    QCOMPARE(firstPointSize(*viewer.document()), 18.0);
}

void TestRtfViewer::steppedZoom_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("to");
    QTest::newRow("a step up") << 1.0 << 1 << 1.1;
    QTest::newRow("two steps down") << 1.0 << -2 << 0.83;
    QTest::newRow("no smaller than half") << 0.55 << -3 << 0.5;
    QTest::newRow("no larger than three times") << 2.9 << 5 << 3.0;
    QTest::newRow("a broken zoom starts again from 1") << -4.0 << 0 << 1.0;
}

void TestRtfViewer::steppedZoom()
{
    QFETCH(double, from);
    QFETCH(int, steps);
    QFETCH(double, to);
    QCOMPARE(tavix::rtf::steppedZoom(from, steps), to);
}

void TestRtfViewer::sectionWindowKeepsTheZoom()
{
    // The section window's viewer works at the window's factor and the session's zoom, and a zoom
    // the student sets stays in the session for the next section window.
    tavix::app().session.documentZoom = 1.21;
    {
        tavix::section::FrmR window;
        auto* viewer = window.findChild<RtfViewer*>(QStringLiteral("RTB1"));
        QVERIFY(viewer);
        QCOMPARE(viewer->factor(), window.scale());
        QCOMPARE(viewer->zoom(), 1.21);
        QTest::keyClick(viewer, Qt::Key_Equal, Qt::ControlModifier);
    }
    QCOMPARE(tavix::app().session.documentZoom, 1.33);
    tavix::section::FrmR again;
    QCOMPARE(again.findChild<RtfViewer*>(QStringLiteral("RTB1"))->zoom(), 1.33);
    tavix::app().session.documentZoom = 1;
}

QTEST_MAIN(TestRtfViewer)
#include "tst_rtfviewer.moc"

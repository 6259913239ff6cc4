// The scenario step `calc WINDOW`: which windows it takes, the window it opens, that a second
// one replaces the first, and keys clicked by name in it.

#include "scenario.h"

#include <QTextStream>
#include <QtTest>

using tavix::script::Runner;

// Each row of runs_data is one call of runs(), with a Runner and an output buffer of its own, so
// no row sees a window another row opened.
class TestCalcScenario : public QObject {
    Q_OBJECT

private slots:
    void runs_data();
    void runs();
};

void TestCalcScenario::runs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output"); // a line the run must print, or empty
    QTest::newRow("a window without a calculator cannot be read")
        << "calc frmR\n"
        << int(tavix::script::Unreadable) << "строка 1: калькулятор какого окна — frmUp или frmTst: frmR";
    QTest::newRow("the panel opens in a window calc in front, without start")
        << "calc frmUp\nexpect windows = calc\nexpect calc.caption = Калькулятор (frmUp)\nexpect Result.text = \" \"\n"
        << int(tavix::script::Passed) << QString();
    QTest::newRow("a second calc step replaces the first window")
        << "calc frmUp\ncalc frmTst\nexpect windows = calc\nexpect calc.caption = Калькулятор (frmTst)\n"
        << int(tavix::script::Passed) << QString();
    // The answer is not 0 because pi has no exact double: the sine of the nearest one is about
    // 1.22E-16. Both blanks after the equals sign belong to the expected line.
    QTest::newRow("the panel is configured as the window's: sine of 180 degrees in frmTst")
        << "calc frmTst\nclick N1\nclick N8\nclick N0\nclick cmdSin\nshow Result.text\n"
        << int(tavix::script::Passed) << "Result.text =  1.22464679914735E-16";
    // 8 divided by 0 raises the message box, yet the run still has to end as Passed: the box is
    // answered with OK and printed, not counted as a failure.
    QTest::newRow("the panel's message boxes are scripted and printed")
        << "calc frmUp\nclick N8\nclick CDe\nclick N0\nclick CEq\n"
        << int(tavix::script::Passed) << "msgbox warning \"Операция деления\" \"Деление на ноль!\" -> OK";
}

void TestCalcScenario::runs()
{
    QFETCH(QString, text);
    QFETCH(int, status);
    QFETCH(QString, output);
    QString printed;
    QTextStream out(&printed);
    Runner runner(out);
    // A wrong status ends the row here, so the output is looked at only when the status is right.
    QCOMPARE(runner.runText(text), status);
    // The printed text is cut into lines first, so the expected text must equal a whole line; a
    // part of a longer line does not match.
    if (!output.isEmpty())
        QVERIFY2(printed.split(QLatin1Char('\n')).contains(output), qPrintable(printed));
}

QTEST_MAIN(TestCalcScenario)
#include "tst_calcscenario.moc"

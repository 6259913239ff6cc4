// The gate's back-off against guessing: free wrong codes, the doubling wait and its ceiling,
// the ticks that count it down and the right code that starts afresh.

#include "itemstats/gate.h"

#include <QtTest>

using namespace tavix::itemstats;

class TestGate : public QObject {
    Q_OBJECT
private slots:
    void waitAfterWrongCodes_data();
    void waitAfterWrongCodes();
    void ticksCountTheWaitDown();
    void aRightCodeStartsAfresh();
};

void TestGate::waitAfterWrongCodes_data()
{
    QTest::addColumn<int>("wrong");
    QTest::addColumn<int>("seconds");
    QTest::newRow("the first three wrong codes cost nothing") << 3 << 0;
    QTest::newRow("the fourth makes the next wait a second") << 4 << 1;
    QTest::newRow("each further one doubles the wait") << 5 << 2;
    QTest::newRow("six") << 6 << 4;
    QTest::newRow("nine") << 9 << 32;
    QTest::newRow("the wait stops at a minute") << 10 << 60;
    QTest::newRow("and stays there") << 2000 << 60;
}

void TestGate::waitAfterWrongCodes()
{
    QFETCH(int, wrong);
    QFETCH(int, seconds);
    GateBackoff gate;
    for (int i = 1; i < wrong; ++i) {
        gate.wrongCode();
        while (gate.waiting())
            gate.tick();
    }
    gate.wrongCode();
    QCOMPARE(gate.secondsToWait(), seconds);
    QCOMPARE(gate.waiting(), seconds > 0);
}

void TestGate::ticksCountTheWaitDown()
{
    GateBackoff gate;
    for (int i = 0; i < 5; ++i)
        gate.wrongCode(); // codes entered at once each restart the wait at its new length
    QCOMPARE(gate.secondsToWait(), 2);
    gate.tick();
    QCOMPARE(gate.secondsToWait(), 1);
    gate.tick();
    QVERIFY(!gate.waiting());
    gate.tick();
    QCOMPARE(gate.secondsToWait(), 0);
}

void TestGate::aRightCodeStartsAfresh()
{
    GateBackoff gate;
    for (int i = 0; i < 7; ++i)
        gate.wrongCode();
    QVERIFY(gate.waiting());
    gate.rightCode();
    QVERIFY(!gate.waiting());
    QCOMPARE(gate.wrongCodes(), 0);
    for (int i = 0; i < 3; ++i)
        gate.wrongCode();
    QVERIFY(!gate.waiting());
}

QTEST_GUILESS_MAIN(TestGate)
#include "tst_gate.moc"

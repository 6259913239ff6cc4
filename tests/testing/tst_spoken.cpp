// What a screen reader says of a test: the Russian forms of the seconds, when the time left is
// told, the score bar's value and the squares' states.

#include "testing/spoken.h"

#include <QtTest>

using namespace tavix::testing;

// Qt Test runs a slot whose name ends in _data first to fill a table, then its namesake once for
// each row. QFETCH finds a column by the name and type given to addColumn, so both sides must
// change together.
class TestSpoken : public QObject {
    Q_OBJECT
private slots:
    void seconds_data();
    void seconds();
    void timeLeftIsToldNowAndThen_data();
    void timeLeftIsToldNowAndThen();
    void scoreBar_data();
    void scoreBar();
    void squares();
};

void TestSpoken::seconds_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1 << "1 секунда";
    QTest::newRow("2") << 2 << "2 секунды";
    QTest::newRow("4") << 4 << "4 секунды";
    QTest::newRow("5") << 5 << "5 секунд";
    QTest::newRow("11 to 14 take the genitive plural") << 11 << "11 секунд";
    QTest::newRow("14") << 14 << "14 секунд";
    QTest::newRow("21") << 21 << "21 секунда";
    QTest::newRow("22") << 22 << "22 секунды";
    QTest::newRow("30") << 30 << "30 секунд";
    // The last two digits decide before the last one: 111 ends in 1 but also in 11, so it takes
    // the form of 11 and not that of 21.
    QTest::newRow("111") << 111 << "111 секунд";
    QTest::newRow("0") << 0 << "0 секунд";
}

void TestSpoken::seconds()
{
    QFETCH(int, n);
    QFETCH(QString, text);
    QCOMPARE(secondsText(n), text);
    QCOMPARE(timeLeftText(n), QStringLiteral("Осталось ") + text);
}

void TestSpoken::timeLeftIsToldNowAndThen_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<QList<int>>("told"); // the seconds left at which it is told, counting down
    // The start is told whatever its value, then 90, 60, 30 and 10 as the count passes them; a
    // start of 45 or 8 skips those above it.
    QTest::newRow("a minute") << 60 << QList<int>{60, 30, 10};
    QTest::newRow("ninety seconds") << 90 << QList<int>{90, 60, 30, 10};
    QTest::newRow("an odd start") << 45 << QList<int>{45, 30, 10};
    QTest::newRow("shorter than ten") << 8 << QList<int>{8};
    QTest::newRow("doubled extra time") << 120 << QList<int>{120, 90, 60, 30, 10};
}

void TestSpoken::timeLeftIsToldNowAndThen()
{
    QFETCH(int, total);
    QFETCH(QList<int>, told);
    QList<int> said;
    // Counting on to -1 checks that nothing is said at zero or below, since no expected list holds
    // such a value.
    for (int remaining = total; remaining >= -1; --remaining)
        if (sayTimeLeft(remaining, total))
            said << remaining;
    QCOMPARE(said, told);
}

void TestSpoken::scoreBar_data()
{
    QTest::addColumn<double>("earned");
    QTest::addColumn<double>("answered");
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing yet") << 0.0 << 0.0 << 10.0 << "Набрано 0 %, потеряно 0 %";
    // The loss is measured on what is answered: (4 - 2) / 10 gives 20 %, and the 6 points still
    // open appear in neither figure.
    QTest::newRow("two of four answered right") << 2.0 << 4.0 << 10.0 << "Набрано 20 %, потеряно 20 %";
    QTest::newRow("thirds round") << 1.0 << 2.0 << 3.0 << "Набрано 33 %, потеряно 33 %";
    QTest::newRow("all right") << 6.0 << 6.0 << 6.0 << "Набрано 100 %, потеряно 0 %";
    // With a total of 0 there is nothing to divide by, so a sentence stands in for the
    // percentages.
    QTest::newRow("no weight") << 0.0 << 0.0 << 0.0 << "Ответов ещё нет";
}

void TestSpoken::scoreBar()
{
    QFETCH(double, earned);
    QFETCH(double, answered);
    QFETCH(double, total);
    QFETCH(QString, text);
    QCOMPARE(scoreBarText(earned, answered, total), text);
}

void TestSpoken::squares()
{
    QCOMPARE(squareName(3, 10, false), QStringLiteral("Задание 3 из 10"));
    QCOMPARE(squareName(3, 10, true), QStringLiteral("Упражнение 3"));
    // Each state says something of its own, in either window.
    for (bool exercise : {false, true}) {
        // A set drops duplicates, so a size of 4 proves that no two states share a text.
        QSet<QString> texts;
        for (SquareState s : {SquareState::Waiting, SquareState::Current, SquareState::Right, SquareState::Wrong})
            texts << squareDescription(s, exercise);
        QCOMPARE(texts.size(), 4);
        QVERIFY(!texts.contains(QString()));
    }
    QCOMPARE(optionDescription(2, 3), QStringLiteral("Вариант 2 из 3, клавиша 2"));
}

QTEST_GUILESS_MAIN(TestSpoken)
#include "tst_spoken.moc"

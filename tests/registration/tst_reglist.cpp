// The registration windows' sorted list: entries put in one by one, in any order, stand in the
// order of one sort of them all by the Russian comparison.

#include "base/russian.h"
#include "registration/regface.h"

#include <QApplication>
#include <QtTest>
#include <algorithm>

using namespace tavix;

class TestRegList : public QObject {
    Q_OBJECT
private slots:
    void entriesStandInRussianOrder_data();
    void entriesStandInRussianOrder();
};

void TestRegList::entriesStandInRussianOrder_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::newRow("one entry") << QStringList{"Иванов"};
    QTest::newRow("already in order") << QStringList{"Алексеев", "Борисов", "Васильев"};
    // Small and capital letters are mixed, so an order by character codes, which puts all capitals
    // first, would fail.
    QTest::newRow("reversed") << QStringList{"яблоко", "Жук", "Енот", "Бета", "альфа"};
    QTest::newRow("е and ё, case, groups before names")
        << QStringList{"Фёдоров", "Федотов", "фесенко", "ЕМКОСТЬ", "Ёмкость", "101 Фаина", "99 Фаина"};
    // Repeated entries are kept: four go in and four must be shown.
    QTest::newRow("the same entry twice") << QStringList{"Петров", "Иванов", "Петров", "Иванов"};
}

void TestRegList::entriesStandInRussianOrder()
{
    QFETCH(QStringList, added);
    reg::RegList list;
    // Switched on before the first entry, since each addEntry has to find its place among those
    // already there.
    list.setSortedAsText(true);
    for (const QString& entry : added)
        list.addEntry(entry);
    QStringList shown;
    for (int i = 0; i < list.count(); ++i)
        shown << list.item(i)->text();
    QStringList expected = added;
    // The sort is stable, so entries that compare as equal stay in the order of adding. The list
    // must therefore put a new entry behind its equals.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QString& a, const QString& b) { return compareRussian(a, b) < 0; });
    QCOMPARE(shown, expected);
}

// RegList is a widget, so this test needs the full application object.
QTEST_MAIN(TestRegList)
#include "tst_reglist.moc"

// The entry and the exit test by the section's name: blanks round it never count, the letter case
// counts only where the section list compares the name as written.
#include "base/sectionname.h"
#include "registration/registration.h"

#include <QTest>

using namespace tavix;

class TestSectionName : public QObject {
    Q_OBJECT
private slots:
    void names_data();
    void names();
};

void TestSectionName::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("entry"); // letter case ignored: a run under way
    QTest::addColumn<bool>("exit");
    QTest::addColumn<bool>("entryExact"); // as written: the section list
    QTest::addColumn<bool>("exitExact");
    QTest::newRow("the entry test") << "Входной тест" << true << false << true << false;
    QTest::newRow("the exit test") << "Выходной тест" << false << true << false << true;
    QTest::newRow("blanks round the name") << "   Выходной тест " << false << true << false << true;
    QTest::newRow("another letter case") << "входной ТЕСТ" << true << false << false << false;
    QTest::newRow("a study section") << "Выборки" << false << false << false << false;
    QTest::newRow("a name that only begins so") << "Входной тест 2" << false << false << false << false;
    QTest::newRow("two blanks inside") << "Выходной  тест" << false << false << false << false;
    QTest::newRow("empty") << "" << false << false << false << false;
}

void TestSectionName::names()
{
    QFETCH(QString, name);
    QFETCH(bool, entry);
    QFETCH(bool, exit);
    QFETCH(bool, entryExact);
    QFETCH(bool, exitExact);
    QCOMPARE(isEntryTest(name), entry);
    QCOMPARE(isExitTest(name), exit);
    QCOMPARE(isEntryTest(name, LetterCase::Exact), entryExact);
    QCOMPARE(isExitTest(name, LetterCase::Exact), exitExact);
    const reg::SectionKind kind = entryExact  ? reg::SectionKind::EntryTest
                                  : exitExact ? reg::SectionKind::ExitTest
                                              : reg::SectionKind::Study;
    QCOMPARE(reg::sectionKind(name), kind);
}

QTEST_GUILESS_MAIN(TestSectionName)
#include "tst_sectionname.moc"

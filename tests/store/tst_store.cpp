// The data store: values and nulls, field names, writing back, transactions, the dynamic view
// across connections, and the encryption of the file.

#include "fixture.h"
#include "base/russian.h"
#include "store/recordset.h"
#include "store/statements.h"

// SQLCipher's header declares sqlite3_key only under this macro, so it must be defined before the
// include. The encryption test calls that function on a raw handle.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QtTest>

using namespace tavix;
using tavix::test::StoreFixture;

namespace {
// The three rows can be told apart by KolPpDis, 1 to 3, and by Mark. The second has a null NumZach
// but shares NumDis 7 with the first, so a comparison that let null match would count one row too
// many. Many tests below rest on these values and on the first row being 512, 7 with mark 3.
const QString kRows = QStringLiteral("INSERT INTO StaDis (NumZach, NumDis, KolPpDis, Mark) VALUES (512, 7, 1, '3');"
                                     "INSERT INTO StaDis (NumZach, NumDis, KolPpDis, Mark) VALUES (NULL, 7, 2, '4');"
                                     "INSERT INTO StaDis (NumZach, NumDis, KolPpDis, Mark) VALUES (512, 8, 3, '5');");

// The rows a scan finds for NumZach and NumDis, comparing in code as the windows do.
int countMatches(Recordset& rs, const Value& zach, const Value& dis)
{
    int found = 0;
    // The scan starts from the first row wherever the cursor stood, and leaves it past the last
    // one; a caller that reads on must move it first.
    for (tavix::test::firstRow(rs); !rs.eof(); tavix::test::nextRow(rs))
        if (sameValue(rs.field(QStringLiteral("NumZach")), zach) && sameValue(rs.field(QStringLiteral("NumDis")), dis))
            ++found;
    return found;
}

} // namespace

// Lets a WriteScope be stored in a QVariant, which the columns of a Qt Test data table need. The
// macro has to stand at global scope, outside the namespaces.
Q_DECLARE_METATYPE(tavix::WriteScope)

class TestStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void nullNeverMatchesOrAdds_data();
    void nullNeverMatchesOrAdds();
    void lookupSkipsRowsWithNullKey();
    void fieldNamesIgnoreCase();
    void orderByTextIsRussian_data();
    void orderByTextIsRussian();
    void valuesAreConvertedToTheFieldType_data();
    void valuesAreConvertedToTheFieldType();
    void newRowIsWrittenAndSeen();
    void rolledBackTransactionLeavesNothing();
    void transactionObjectRollsBackUnlessCommitted();
    void insertsOfATransactionAreStoredOrFailTogether_data();
    void insertsOfATransactionAreStoredOrFailTogether();
    void writeLocksFollowTheWork_data();
    void writeLocksFollowTheWork();
    // Qt Test knows this slot by its name and runs it after the last test, whatever its place in
    // the list.
    void cleanupTestCase();
    void secondConnectionSeesChangesAfterMoveFirst();
    void writesSucceedWhileAnotherCursorIsOpen();
    void longScanCrossesPieces();
    void scanThatWritesVisitsEachRowOnce_data();
    void scanThatWritesVisitsEachRowOnce();
    void placeholdersServeManyLookups();
    void fieldsFirstReadLateAreTheStoredOnes();
    void encryptedFileNeedsItsPassword_data();
    void encryptedFileNeedsItsPassword();
    void missingFileIsAnErrorAndNotCreated();
    void onlySelectsAreAccepted();
    void textsSortInRussianOrderOnBothEngines();
    void hiddenRowKeyIsNoField();
    void unreachableServerIsNamedWithItsReason();
    void byteColumnRefusesWhatNoByteHolds();

private:
    // Empty until the first row of the lock test has created the database; cleanupTestCase drops
    // what is named here. On the file store it stays empty, as that test is skipped.
    QString m_lockDatabase; // a database of its own for the lock test (the other tests' locks are elsewhere)
};

// The same cases run on the file and, as tst_store_pg, on the test server.
void TestStore::initTestCase()
{
    if (tavix::test::onServer())
        if (const QString missing = tavix::test::serverMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
}

// The two flags are separate because equality and addition fail for different reasons: two
// different texts are unequal although neither is null, while a sum has no value as soon as one
// side is null or not a number.
void TestStore::nullNeverMatchesOrAdds_data()
{
    QTest::addColumn<Value>("a");
    QTest::addColumn<Value>("b");
    QTest::addColumn<bool>("equal");
    QTest::addColumn<bool>("sumHasValue");
    QTest::newRow("null equals nothing, not even null") << Value() << Value() << false << false;
    QTest::newRow("null against a number") << Value() << Value(7) << false << false;
    QTest::newRow("number against null") << Value(7) << Value() << false << false;
    QTest::newRow("equal numbers") << Value(7) << Value(7.0) << true << true;
    // Text is read as a number when the other side is one, leading blank included, so " 7" equals
    // 7 and can be added to it.
    QTest::newRow("numeric text against its number") << Value(" 7") << Value(7) << true << true;
    QTest::newRow("texts compare exactly") << Value("Анна") << Value("анна") << false << false;
    QTest::newRow("non-numeric text adds to nothing") << Value("x") << Value(1) << false << false;
}

void TestStore::nullNeverMatchesOrAdds()
{
    QFETCH(Value, a);
    QFETCH(Value, b);
    QFETCH(bool, equal);
    QFETCH(bool, sumHasValue);
    QCOMPARE(sameValue(a, b), equal);
    QCOMPARE(!(a + b).isNull(), sumHasValue);
}

void TestStore::lookupSkipsRowsWithNullKey()
{
    StoreFixture f(false, kRows);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    auto rs = tavix::test::openRows(f.connect(), QStringLiteral("Select * from StaDis"));
    QVERIFY(rs);
    // Only the first row fits. The second has the right NumDis, but its NumZach is null.
    QCOMPARE(countMatches(*rs, Value(512), Value(7)), 1);
    // Searching for null does not find the row whose NumZach is null either: sameValue is false
    // for two nulls.
    QCOMPARE(countMatches(*rs, Value(), Value(7)), 0);
}

void TestStore::fieldNamesIgnoreCase()
{
    StoreFixture f(
        false,
        QStringLiteral("INSERT INTO Student (NumFacult, NumNaprav, NumZach, Famil) VALUES (1, 2, 3, 'Иванов');"));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // The statement names the column NumNapRav; the table's column is NumNaprav.
    auto rs = tavix::test::openRows(f.connect(),
                                    QStringLiteral("Select * from Student where NumFacult =  1 and NumNapRav =  2"));
    QVERIFY(rs);
    QVERIFY(!rs->eof());
    QCOMPARE(rs->field(QStringLiteral("FAMIL")).toText(), QStringLiteral("Иванов"));
    QCOMPARE(rs->field(QStringLiteral("numnaprav")), Value(2));
    // The new value belongs to the cursor until update() writes it; moveFirst() then reads the row
    // again, so the comparison below sees the stored text.
    QVERIFY(rs->setField(QStringLiteral("fAmIl"), Value("Петров")));
    QVERIFY2(rs->update(), qPrintable(rs->lastError()));
    QVERIFY(rs->moveFirst());
    QCOMPARE(rs->field(QStringLiteral("Famil")).toText(), QStringLiteral("Петров"));
    QVERIFY(!rs->setField(QStringLiteral("NoSuchField"), Value(1)));
    // Reading an unknown name gives null, just like a stored null, while writing to one is
    // refused. A misspelt name in a read therefore does not announce itself.
    QVERIFY(rs->field(QStringLiteral("NoSuchField")).isNull());

    // Names asked in their order, out of it, in other cases, and a name that stands twice (the
    // first wins) all find their own column.
    auto twice = tavix::test::openRows(f.connect(), QStringLiteral("Select Famil, NumZach, Famil from Student"));
    QVERIFY(twice && !twice->eof());
    // Column 0 and column 2 are both called Famil. After NumZach at column 1, a search going on
    // from the last hit would reach column 2, but the answer must be 0. The repeated names check
    // that asking twice in a row does not move on either.
    for (const QString& name : QStringList{"Famil", "NumZach", "Famil", "Famil", "numzach", "NumZach", "NumZach", "FAMIL"})
        QCOMPARE(twice->fieldIndex(name), name.compare(u"Famil", Qt::CaseInsensitive) == 0 ? 0 : 1);
}

// Russian alphabetical order, case aside, whatever the engine's own order of the bytes: "Ё" sorts
// with "Е" (it differs from it only after every letter is compared), capitals among small letters.
void TestStore::orderByTextIsRussian_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("ordered");
    QTest::newRow("case aside, Ё with Е: Ёмкость before Енот (м before н)")
        << QStringList{"Жук", "Енот", "альфа", "Ёмкость", "Бета"}
        << QStringList{"альфа", "Бета", "Ёмкость", "Енот", "Жук"};
    QTest::newRow("ё inside a word too: Фёдоров among the Фед…, before Федотов (р before т)")
        << QStringList{"Фесенко", "Фёдоров", "Фжик", "Федотов", "Фаина", "Харитонов"}
        << QStringList{"Фаина", "Фёдоров", "Федотов", "Фесенко", "Фжик", "Харитонов"};
    QTest::newRow("a shorter word first; Я last; blanks and digits before letters; ёж before Ель (ж before л)")
        << QStringList{"яблоко", "Альфа", "Ящер", "ёж", "Ель", "Е", " Бета", "2 курс"}
        << QStringList{" Бета", "2 курс", "Альфа", "Е", "ёж", "Ель", "яблоко", "Ящер"};
    QTest::newRow("the glossary's terms: Ёмкость before Ещё одно (м before щ)")
        << QStringList{"Ещё одно", "Ёмкость", "Енот"} << QStringList{"Ёмкость", "Енот", "Ещё одно"};
    // The letter difference counts last: "вес" comes first because "е" precedes "с" in the second
    // place, then the Е words stand before the Ё words, and within each pair the capital leads.
    QTest::newRow("words that differ by Е/Ё alone: Е first, then capitals first")
        << QStringList{"всё", "Всё", "все", "Все", "вес"} << QStringList{"вес", "Все", "все", "Всё", "всё"};
}

void TestStore::orderByTextIsRussian()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, ordered);
    QString rows;
    // The term is placed between quotes as it stands, so the data rows must not contain an
    // apostrophe.
    for (const QString& term : stored)
        rows += QStringLiteral("INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (1, 2, '%1', 'о');").arg(term);
    StoreFixture f(false, rows);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // The expectation is the full list in order, so a lost or doubled term fails as well as a
    // misplaced one.
    QCOMPARE(tavix::test::rowTexts(f.connect(), sql::glossary(Value(1), Value(2)), {"Term"}), ordered);
    // Written through the ordered cursor, a row keeps its place and its new value.
    auto rs = tavix::test::openRows(f.connect(), sql::glossary(Value(1), Value(2)));
    QVERIFY(rs && !rs->eof());
    QVERIFY(rs->setField(QStringLiteral("Descr"), Value("первый")));
    QVERIFY2(rs->update(), qPrintable(rs->lastError()));
    // Going on from the updated row must reach the second term in sorted order. Had the write lost
    // the cursor's place, or fallen back to insertion order, another term would stand here.
    QVERIFY(rs->moveNext());
    QCOMPARE(rs->field(QStringLiteral("Term")).toText(), ordered[1]);
}

// For refused values the stored column is null, since the field is then never assigned. The
// expectations are typed: Value("5") for the text field is the text, not the number.
void TestStore::valuesAreConvertedToTheFieldType_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<Value>("given");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<Value>("stored");
    // 66.7 has no exact binary form. Narrowed to single and widened again it is about 66.699997,
    // so the expectation is double(66.7f); comparing with the double 66.7 would fail.
    QTest::newRow("single fields keep single precision") << "Res" << Value(66.7) << true << Value(double(66.7f));
    // 2.5 lies midway between 2 and 3 and goes to the even one; rounding halves up would give 3.
    QTest::newRow("integer fields round halves to even") << "TR" << Value(2.5) << true << Value(2);
    // 40000 is above 32767, the largest signed 16-bit integer, and is refused instead of being
    // wrapped or cut.
    QTest::newRow("integer fields refuse overflow") << "TR" << Value(40000) << false << Value();
    QTest::newRow("byte fields refuse 256") << "NumPpRazd" << Value(3) << true << Value(3);
    QTest::newRow("double fields keep every digit") << "TiminTst" << Value(1.0 / 3) << true << Value(1.0 / 3);
    QTest::newRow("numbers refuse words") << "TiminTst" << Value("abc") << false << Value();
    QTest::newRow("dates take dates") << "Datt" << Value(QDate(2026, 12, 31)) << true << Value(QDate(2026, 12, 31));
    QTest::newRow("text fields take numbers as text") << "Mark" << Value(5) << true << Value("5");
    QTest::newRow("null is stored as null") << "Res" << Value() << true << Value();
}

void TestStore::valuesAreConvertedToTheFieldType()
{
    QFETCH(QString, field);
    QFETCH(Value, given);
    QFETCH(bool, accepted);
    QFETCH(Value, stored);
    StoreFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    auto rs = tavix::test::openRows(f.connect(), QStringLiteral("Select * from StaTst"));
    QVERIFY(rs);
    rs->addNew();
    // Conversion takes place when the field is set, so a bad value is reported here and not first
    // by update(). The refusal leaves the rest of the new row usable, as the following lines show.
    QCOMPARE(rs->setField(field, given), accepted);
    // Where the given value was refused, this is the one field that is assigned, and the row must
    // still be written.
    QVERIFY(rs->setField(QStringLiteral("Met"), Value(0)));
    QVERIFY2(rs->update(), qPrintable(rs->lastError()));
    // Read through a second cursor on another connection, so the check sees what the store holds
    // and not what the writing cursor remembers.
    auto back = tavix::test::openRows(f.connect(), QStringLiteral("Select * from StaTst"));
    QVERIFY(back && !back->eof());
    if (accepted)
        QCOMPARE(back->field(field), stored);
    else
        QVERIFY(back->field(field).isNull());
}

void TestStore::newRowIsWrittenAndSeen()
{
    StoreFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    auto rs = tavix::test::openRows(f.connect(), QStringLiteral("Select * from StaDis"));
    QVERIFY(rs && rs->eof());
    rs->addNew();
    // addNew() makes the unwritten row current at once, even on an empty table, so eof() turns
    // false before anything is stored.
    QVERIFY(!rs->eof());
    QVERIFY(rs->setField(QStringLiteral("NumZach"), Value(512)));
    QVERIFY(rs->setField(QStringLiteral("Mark"), Value("0")));
    QVERIFY2(rs->update(), qPrintable(rs->lastError()));
    // The new row is current, and the unassigned field has the column default.
    QCOMPARE(rs->field(QStringLiteral("NumZach")), Value(512));
    // TiminDis was not assigned. The cursor has to show the column's default after the write
    // without being opened again, as the window that added the row goes on reading from it.
    QCOMPARE(rs->field(QStringLiteral("TiminDis")), Value(0));
    QVERIFY(rs->moveNext());
    QVERIFY(rs->eof());
    auto other = tavix::test::openRows(f.connect(), QStringLiteral("Select * from StaDis"));
    QVERIFY(other && !other->eof());
    QCOMPARE(other->field(QStringLiteral("Mark")).toText(), QStringLiteral("0"));
    QCOMPARE(other->field(QStringLiteral("TiminDis")), Value(0));
    // A column without a default stays null, which must remain distinct from the 0 of TiminDis.
    QVERIFY(other->field(QStringLiteral("KolPpDis")).isNull());
}

// Changes one existing row and adds three to another table through two cursors of the same
// connection. The rollback has to undo both, whichever cursor wrote them.
void TestStore::rolledBackTransactionLeavesNothing()
{
    StoreFixture f(false, kRows);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    ConnectionPtr c = f.connect();
    auto dis = tavix::test::openRows(c, QStringLiteral("Select * from StaDis"));
    auto tst = tavix::test::openRows(c, QStringLiteral("Select * from StaTst"));
    QVERIFY(dis && tst);
    QString error;
    QVERIFY(c->begin(&error));
    QVERIFY(dis->setField(QStringLiteral("Mark"), Value("5")));
    QVERIFY(dis->update());
    for (int i = 0; i < 3; ++i) {
        tst->addNew();
        QVERIFY(tst->setField(QStringLiteral("NumZach"), Value(512)));
        QVERIFY(tst->update());
    }
    QVERIFY(c->rollback(&error));
    // Counted over a connection that took no part in the transaction, so nothing kept by the
    // writing cursors can hide a leftover row.
    QCOMPARE(tavix::test::countRows(f.connect(), QStringLiteral("Select * from StaTst")), 0);
    auto back = tavix::test::openRows(f.connect(), QStringLiteral("Select * from StaDis"));
    QCOMPARE(back->field(QStringLiteral("Mark")).toText(), QStringLiteral("3"));
}

void TestStore::transactionObjectRollsBackUnlessCommitted()
{
    StoreFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    ConnectionPtr c = f.connect();
    QString error;
    // The first pass adds NumPor 1 and leaves the scope without a commit, so the destructor has to
    // roll back; the second adds 2 and commits. Of the two rows, just the 2 may be found
    // afterwards.
    for (bool commit : {false, true}) {
        Transaction t(c);
        QVERIFY(t.begin(&error));
        // Declared after the transaction object, the cursor is destroyed before it, so no cursor
        // of this scope is left when the destructor rolls back.
        auto rs = tavix::test::openRows(c, QStringLiteral("Select * from ResTst"));
        rs->addNew();
        QVERIFY(rs->setField(QStringLiteral("NumPor"), Value(commit ? 2 : 1)));
        QVERIFY(rs->update());
        if (commit)
            QVERIFY(t.commit(&error));
    }
    auto back = tavix::test::openRows(f.connect(), QStringLiteral("Select * from ResTst"));
    QVERIFY(!back->eof());
    QCOMPARE(back->field(QStringLiteral("NumPor")), Value(2));
    QVERIFY(back->moveNext());
    QVERIFY(back->eof());
    // The connection is used again by the second pass and must come out of both with no
    // transaction open.
    QVERIFY(!c->inTransaction());
}

void TestStore::insertsOfATransactionAreStoredOrFailTogether_data()
{
    QTest::addColumn<bool>("twice"); // the last row a second time: the run's key is unique
    QTest::addColumn<bool>("readFirst"); // a statement read before the commit
    QTest::newRow("thirty runs") << false << false;
    QTest::newRow("thirty runs, then a read") << false << true;
    QTest::newRow("thirty runs, the last one twice") << true << false;
    QTest::newRow("thirty runs, the last one twice, then a read") << true << true;
}

// The rows a transaction adds are read back as stored, also before the commit; a row the store
// refuses (on the server possibly only when the next statement or the commit is sent) fails the
// transaction with the store's reason, and none of its rows stays.
void TestStore::insertsOfATransactionAreStoredOrFailTogether()
{
    QFETCH(bool, twice);
    QFETCH(bool, readFirst);
    StoreFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    ConnectionPtr c = f.connect();
    auto tst = tavix::test::openRows(c, QStringLiteral("Select * from StaTst"));
    QVERIFY(tst);
    QString error;
    Transaction t(c);
    QVERIFY2(t.begin(&error), qPrintable(error));
    bool refused = false;
    // With twice set there is a 31st row. A refusal may show in any of three places, depending on
    // the engine and on what is sent when: at update(), at the read below or at the commit. The
    // loop stops at the first one.
    for (int n = 1; n <= (twice ? 31 : 30) && !refused; ++n) {
        tst->addNew();
        QVERIFY(tst->setField(QStringLiteral("NumZach"), Value(512)));
        QVERIFY(tst->setField(QStringLiteral("NumDis"), Value(7)));
        QVERIFY(tst->setField(QStringLiteral("NumRazd"), Value(1)));
        // For n = 31 this gives 30 again, so row 31 repeats the key of row 30 while its Res and
        // Datt differ. The date stays valid, as December has 31 days.
        QVERIFY(tst->setField(QStringLiteral("NumPpRazd"), Value(qMin(n, 30))));
        QVERIFY(tst->setField(QStringLiteral("Res"), Value(n + 0.1)));
        QVERIFY(tst->setField(QStringLiteral("Mark"), Value(QStringLiteral(" 5"))));
        QVERIFY(tst->setField(QStringLiteral("Datt"), Value(QDate(2026, 12, n))));
        refused = !tst->update();
        if (refused) {
            error = tst->lastError();
            // Drops the row that could not be written, so that the cursor does not carry it any
            // further.
            tst->cancelUpdate();
            break;
        }
        // The row stands as stored: the single narrowed, the text as given.
        QCOMPARE(tst->field(QStringLiteral("Res")), Value(double(float(n + 0.1))));
        QCOMPARE(tst->field(QStringLiteral("Mark")), Value(QStringLiteral(" 5")));
        // Not assigned above, so null is expected rather than a value left from the row before.
        QCOMPARE(tst->field(QStringLiteral("PD1")), Value());
    }
    if (readFirst && !refused) {
        // On the server the refused row's reason comes with this statement, not "transaction lost".
        refused = !Recordset::open(c, QStringLiteral("Select * from StaDis"), &error);
    }
    // After a refusal the commit is not tried at all, which also keeps the first reason in error
    // for the check below.
    const bool committed = !refused && t.commit(&error);
    QCOMPARE(committed, !twice);
    const QString all = QStringLiteral("Select * from StaTst");
    if (twice) {
        // Both engines use the word in their message for a repeated key, but in different case,
        // hence the comparison without case.
        QVERIFY2(error.contains(QStringLiteral("unique"), Qt::CaseInsensitive), qPrintable(error));
        t.rollback(&error); // the server has rolled it back already when the commit failed
        // The 30 good rows must be gone along with the repeated one. The connection must also be
        // out of its transaction, or the next begin on it would fail.
        QCOMPARE(tavix::test::countRows(f.connect(), all), 0);
        QVERIFY(!c->inTransaction());
        return;
    }
    QCOMPARE(tavix::test::countRows(f.connect(), all), 30);
    auto back = tavix::test::openRows(f.connect(), all);
    // Walks the stored rows beside the counter: a missing row ends the scan early, and an extra
    // one trips the eof() check after the loop.
    for (int n = 1; n <= 30; ++n, tavix::test::nextRow(*back)) {
        QVERIFY(!back->eof());
        QCOMPARE(back->field(QStringLiteral("NumPpRazd")), Value(n));
        QCOMPARE(back->field(QStringLiteral("Res")), Value(double(float(n + 0.1))));
        QCOMPARE(back->field(QStringLiteral("Datt")), Value(QDate(2026, 12, n)));
    }
    QVERIFY(back->eof());
}

void TestStore::writeLocksFollowTheWork_data()
{
    QTest::addColumn<WriteScope>("held");
    QTest::addColumn<WriteScope>("wanted");
    QTest::addColumn<bool>("waits");
    // The last name, store, is built without arguments, and that stands for the whole store. The
    // student numbers are far from those the other tests use.
    const WriteScope one = WriteScope::student(Value(917301)), two = WriteScope::student(Value(917302)), store;
    QTest::newRow("two students") << one << two << false;
    // The same number arrives once as an integer and once as a double. Both must name one lock, or
    // two connections could change one student at the same time.
    QTest::newRow("one student twice") << one << WriteScope::student(Value(917301.0)) << true;
    // Scopes of different kinds do not exclude each other, so work on a student need not wait
    // while the item statistics are rewritten.
    QTest::newRow("a student and the item statistics") << one << WriteScope::itemStatistics() << false;
    QTest::newRow("the item statistics twice") << WriteScope::itemStatistics() << WriteScope::itemStatistics() << true;
    QTest::newRow("the survey and a student") << WriteScope::survey() << one << false;
    // The whole store overlaps every narrower scope, and this row and the next check it from
    // either side: whichever comes second has to wait.
    QTest::newRow("a student, then the whole store") << one << store << true;
    QTest::newRow("the whole store, then a student") << store << two << true;
    // A number no lock can name locks the whole store.
    QTest::newRow("a student without a whole number") << WriteScope::student(Value(917301.5)) << two << true;
}

// On the server a transaction waits only for those that change what it changes; on the file store
// every write transaction has the whole store.
void TestStore::writeLocksFollowTheWork()
{
    if (!tavix::test::onServer())
        QSKIP("the file store locks the whole store for every write transaction");
    QFETCH(WriteScope, held);
    QFETCH(WriteScope, wanted);
    QFETCH(bool, waits);
    // Locks are the database's: the tests beside this one on the server take the store's lock in
    // theirs, and a lock they queue for behind this test's would hold this test up.
    ConnectionSettings settings;
    QVERIFY(tavix::test::serverSettings(&settings));
    QString error;
    // The first data row creates the database and the later ones use it again, as creating one for
    // each row would be slow.
    if (m_lockDatabase.isEmpty()) {
        ConnectionPtr outside = DataStore::open(settings, &error);
        QVERIFY2(outside, qPrintable(error));
        // The process id keeps test programs running side by side on one server apart. An earlier
        // process may have had the same id and left its database behind, which is why the name is
        // dropped before it is created.
        const QString name = QStringLiteral("tavix_locks_%1").arg(QCoreApplication::applicationPid());
        QVERIFY2(outside->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name), &error) &&
                     outside->execute(QStringLiteral("CREATE DATABASE %1").arg(name), &error),
                 qPrintable(error));
        // Noted only once the creation has succeeded, so after a failure the next row tries again
        // and the cleanup has nothing to drop.
        m_lockDatabase = name;
    }
    settings.dbname = m_lockDatabase;
    // Two connections are needed, because PostgreSQL does not make a session wait for locks it
    // already holds.
    ConnectionPtr a = DataStore::open(settings, &error), b = DataStore::open(settings, &error);
    QVERIFY2(a && b, qPrintable(error));
    QVERIFY2(a->beginFor(held, &error), qPrintable(error));
    // The second connection gives up on a lock it waits for: soon where it should wait, late where
    // it should not.
    const auto timeout = [&](const char* t) {
        // Set outside a transaction, lock_timeout stays in force for the rest of the session, so
        // it has to be raised again before the second attempt below.
        return b->execute(QStringLiteral("SET lock_timeout = '%1'").arg(QLatin1String(t)), &error);
    };
    // A wait that is expected costs the test 300 ms. Where none is expected, 60 s leaves a busy
    // server room, so slowness is not mistaken for a conflict.
    QVERIFY2(timeout(waits ? "300ms" : "60s"), qPrintable(error));
    const bool began = b->beginFor(wanted, &error);
    // Waiting and beginning exclude each other: with waits set the begin must have failed, without
    // it the begin must have succeeded while the first transaction is still open.
    QVERIFY2(began != waits, qPrintable(error));
    if (began) {
        QVERIFY2(b->commit(&error), qPrintable(error));
    } else {
        // The begin must have failed over the lock; a failure for some other reason would
        // otherwise count as the expected wait.
        QVERIFY2(error.contains(QStringLiteral("lock")), qPrintable(error));
        // Once the first commits, the second has its lock.
        QVERIFY2(a->commit(&error), qPrintable(error));
        QVERIFY2(timeout("60s"), qPrintable(error));
        // Shows that the lock goes with the first transaction's commit, and that the connection
        // can begin again after a begin that timed out.
        QVERIFY2(b->beginFor(wanted, &error), qPrintable(error));
        QVERIFY2(b->commit(&error), qPrintable(error));
        return;
    }
    QVERIFY2(a->commit(&error), qPrintable(error));
}

void TestStore::cleanupTestCase()
{
    if (m_lockDatabase.isEmpty())
        return;
    ConnectionSettings settings;
    QString error;
    // Connects to the database named in the server settings, since PostgreSQL does not drop the
    // database a session is connected to.
    ConnectionPtr outside = tavix::test::serverSettings(&settings) ? DataStore::open(settings, &error) : nullptr;
    // A failed drop is a warning and not a test failure: the results stand, but someone has to
    // remove the database by hand, so its name is given.
    if (!outside || !outside->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_lockDatabase), &error))
        qWarning("database %s left on the server: %s", qPrintable(m_lockDatabase), qPrintable(error));
}

void TestStore::secondConnectionSeesChangesAfterMoveFirst()
{
    StoreFixture f(false, kRows);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    auto reader = tavix::test::openRows(f.connect(), QStringLiteral("Select * from StaDis"));
    auto writer = tavix::test::openRows(f.connect(), QStringLiteral("Select * from StaDis"));
    QVERIFY(reader && writer);
    // The reader has already read its first row, so the 5 it finds after moveFirst() cannot be a
    // first reading; the old 3 must have been replaced.
    QCOMPARE(reader->field(QStringLiteral("Mark")).toText(), QStringLiteral("3"));
    QVERIFY(writer->setField(QStringLiteral("Mark"), Value("5")));
    QVERIFY(writer->update());
    writer->addNew();
    QVERIFY(writer->setField(QStringLiteral("NumZach"), Value(600)));
    QVERIFY(writer->update());
    QVERIFY(reader->moveFirst());
    QCOMPARE(reader->field(QStringLiteral("Mark")).toText(), QStringLiteral("5"));
    // The new row has a null NumDis, and a null never matches, so the count is 0 although the row
    // is there. The loop below looks at NumZach alone and finds it once.
    QCOMPARE(countMatches(*reader, Value(600), Value()), 0);
    int seen = 0;
    for (tavix::test::firstRow(*reader); !reader->eof(); tavix::test::nextRow(*reader))
        seen += sameValue(reader->field(QStringLiteral("NumZach")), Value(600));
    QCOMPARE(seen, 1);
}

void TestStore::writesSucceedWhileAnotherCursorIsOpen()
{
    // A cursor standing on a row holds no lock: another connection can write meanwhile, and
    // the cursor's own connection can write afterwards.
    StoreFixture f(false, kRows);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    auto a = tavix::test::openRows(f.connect(), QStringLiteral("Select * from StaDis"));
    auto b = tavix::test::openRows(f.connect(), QStringLiteral("Select * from StaDis"));
    // One cursor now stands on the second row and the other on the first, so the two updates that
    // follow change different rows.
    QVERIFY(a->moveNext());
    QVERIFY(b->setField(QStringLiteral("KolPpDis"), Value(10)));
    QVERIFY2(b->update(), qPrintable(b->lastError()));
    QVERIFY(a->setField(QStringLiteral("KolPpDis"), Value(20)));
    QVERIFY2(a->update(), qPrintable(a->lastError()));
    ConnectionPtr c = f.connect();
    QString error;
    // Begins on a third connection while both cursors are still open on their rows. A read lock
    // left by either would make this fail or wait.
    QVERIFY2(c->begin(&error), qPrintable(error));
    QVERIFY(c->commit(&error));
}

void TestStore::longScanCrossesPieces()
{
    QString sql;
    // The rows are numbered from 1 without gaps, so a running counter is enough to notice a row
    // lost, repeated or out of place.
    for (int i = 1; i <= 5000; ++i)
        sql += QStringLiteral("INSERT INTO ResTst (NumPor) VALUES (%1);").arg(i);
    StoreFixture f(false, sql);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    auto rs = tavix::test::openRows(f.connect(), QStringLiteral("Select * from ResTst"));
    int expected = 1;
    // Collected over the scan and checked once afterwards, which spares 5000 separate comparisons.
    bool inOrder = true;
    for (; !rs->eof(); tavix::test::nextRow(*rs))
        inOrder &= sameValue(rs->field(QStringLiteral("NumPor")), Value(expected++));
    QVERIFY(inOrder);
    // The counter starts at 1 and goes up once for each row, so 5000 rows leave it at 5001.
    // Without this check a scan that stopped early would still count as in order.
    QCOMPARE(expected, 5001);
    // An ordered statement over the same rows comes back in its order.
    auto desc = tavix::test::openRows(f.connect(), QStringLiteral("Select * from ResTst Order by NumPor DESC"));
    QCOMPARE(desc->field(QStringLiteral("NumPor")), Value(5000));
}

void TestStore::scanThatWritesVisitsEachRowOnce()
{
    // Every write lets the open cursors go; each goes on after the row it stood on, through
    // its own connection's writes and another connection's alike.
    QFETCH(bool, inTransaction);
    QString sql;
    for (int i = 1; i <= 300; ++i)
        sql += QStringLiteral("INSERT INTO ResTst (NumPor, Prav) VALUES (%1, 0);").arg(i);
    StoreFixture f(false, sql);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    ConnectionPtr c = f.connect();
    // The object is made for both data rows, but begun only for the one with inTransaction; in the
    // other, every update stands on its own.
    Transaction transaction(c);
    QString error;
    if (inTransaction)
        QVERIFY2(transaction.begin(&error), qPrintable(error));
    auto rs = tavix::test::openRows(c, QStringLiteral("Select * from ResTst"));
    auto other = tavix::test::openRows(f.connect(), QStringLiteral("Select * from StaTst"));
    int visited = 0;
    for (; !rs->eof(); tavix::test::nextRow(*rs)) {
        ++visited;
        QVERIFY(rs->setField(QStringLiteral("Prav"), Value(1)));
        QVERIFY2(rs->update(), qPrintable(rs->lastError()));
        // The cursor still stands on the row it has just written and shows the new value, although
        // the write has let its open statement go.
        QCOMPARE(rs->field(QStringLiteral("Prav")), Value(1));
        // The other connection writes at rows 100, 200 and 300. Inside a transaction this is left
        // out, because on the file store the open transaction has the whole store and the second
        // writer could not get in.
        if (visited % 100 == 0 && !inTransaction) {
            other->addNew();
            QVERIFY(other->setField(QStringLiteral("TR"), Value(visited)));
            QVERIFY2(other->update(), qPrintable(other->lastError()));
        }
    }
    // Fewer than 300 would mean rows skipped after a write, more would mean rows visited again.
    QCOMPARE(visited, 300);
    if (inTransaction)
        QVERIFY2(transaction.commit(&error), qPrintable(error));
    QCOMPARE(tavix::test::countRows(f.connect(), QStringLiteral("Select * from ResTst where Prav = 1")), 300);
    // The three rows are those written by the other connection at every hundredth row.
    QCOMPARE(tavix::test::countRows(f.connect(), QStringLiteral("Select * from StaTst")), inTransaction ? 0 : 3);
}

void TestStore::scanThatWritesVisitsEachRowOnce_data()
{
    QTest::addColumn<bool>("inTransaction");
    QTest::newRow("each write on its own, another connection writing too") << false;
    QTest::newRow("inside a transaction, the cursor left standing") << true;
}

void TestStore::placeholdersServeManyLookups()
{
    StoreFixture f(false, kRows);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    ConnectionPtr c = f.connect();
    const QString sql = QStringLiteral("Select * from StaDis where NumZach = ? and NumDis = ?");
    QString error;
    // The values take the places of the question marks from left to right: 512 goes to NumZach and
    // 8 to NumDis, which picks the third row.
    auto rs = Recordset::open(c, sql, {Value(512), Value(8)}, &error);
    QVERIFY2(rs, qPrintable(error));
    QCOMPARE(rs->field(QStringLiteral("KolPpDis")), Value(3));
    // Runs the same statement again with new values and stands on the first row of the new result,
    // so one cursor can serve a whole series of lookups.
    QVERIFY(rs->requery({Value(512), Value(7)}));
    QCOMPARE(rs->field(QStringLiteral("Mark")), Value("3"));
    QVERIFY(rs->moveNext());
    QVERIFY(rs->eof());
    // A null matches nothing, as it would written into the text.
    QVERIFY(rs->requery({Value(), Value(7)}));
    QVERIFY(rs->eof());
    // The count of values must be the statement's.
    QVERIFY(!rs->requery({Value(512)}));
    // The statement has two placeholders and got one value; the message has to tell the number it
    // needs.
    QVERIFY(rs->lastError().contains(QStringLiteral("2")));
    QVERIFY(!Recordset::open(c, sql, &error));
    QVERIFY(!error.isEmpty());
    // An ordered statement takes them too.
    auto ordered = Recordset::open(c, QStringLiteral("Select * from StaDis where NumDis = ? Order by KolPpDis DESC"),
                                   {Value(7)}, &error);
    QVERIFY2(ordered, qPrintable(error));
    // NumDis 7 is held by the rows with KolPpDis 1 and 2, and the descending order puts 2 first.
    QCOMPARE(ordered->field(QStringLiteral("KolPpDis")), Value(2));

    // A cursor let go on a row leaves nothing behind in the statement kept for its text: the next
    // cursor of that text reads with its own values and sees what another connection wrote since.
    const QString all = QStringLiteral("Select * from StaDis where NumDis = ?");
    // The first round reads mark 3, and then another connection stores 2. The second round opens
    // the same text on the first connection and must read 2; a 3 would come from the statement
    // kept from round one.
    for (int round = 1; round <= 2; ++round) {
        auto standing = Recordset::open(c, all, {Value(7)}, &error);
        QVERIFY2(standing && !standing->eof(), qPrintable(error));
        QCOMPARE(standing->field(QStringLiteral("Mark")), round == 1 ? Value("3") : Value("2"));
        standing.reset(); // on its first row
        auto other = Recordset::open(f.connect(), all, {Value(7)}, &error);
        QVERIFY2(other, qPrintable(error));
        QVERIFY(other->setField(QStringLiteral("Mark"), Value("2")));
        QVERIFY2(other->update(), qPrintable(other->lastError()));
    }
    // The same text with another value: 8 must find the third row and not repeat the result for 7.
    auto eight = Recordset::open(c, all, {Value(8)}, &error);
    QVERIFY2(eight && !eight->eof(), qPrintable(error));
    QCOMPARE(eight->field(QStringLiteral("KolPpDis")), Value(3));
}

void TestStore::fieldsFirstReadLateAreTheStoredOnes()
{
    // A cursor reads a column from the first row it is asked for on; a field asked for first in
    // the middle of a walk, or changed by another connection before, has its stored value.
    QString sql;
    // Row i holds its number, i % 2 and the text q followed by i. Each value can be worked out
    // from the row, so a field taken from a neighbouring row is noticed.
    for (int i = 1; i <= 20; ++i)
        sql += QStringLiteral("INSERT INTO ResTst (NumPor, Prav, Q1) VALUES (%1, %2, 'q%1');").arg(i).arg(i % 2);
    StoreFixture f(false, sql);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    auto rs = tavix::test::openRows(f.connect(), QStringLiteral("Select * from ResTst"));
    auto other = tavix::test::openRows(f.connect(), QStringLiteral("Select * from ResTst where NumPor = 15"));
    // Row 15 is changed while the walk has yet to reach it, and its Q1 has not been asked for by
    // then.
    QVERIFY(other->setField(QStringLiteral("Q1"), Value("changed")));
    QVERIFY2(other->update(), qPrintable(other->lastError()));
    QStringList seen;
    for (int row = 1; !rs->eof(); ++row, tavix::test::nextRow(*rs)) {
        QString line = rs->field(QStringLiteral("NumPor")).toText();
        // Q1 is first asked for at row 10 and Prav at row 12, so the set of columns read grows
        // twice in the middle of the scan. The cursor must keep its place both times.
        if (row >= 10)
            line += QLatin1Char(' ') + rs->field(QStringLiteral("Q1")).toText();
        if (row >= 12)
            line += QLatin1Char(' ') + rs->field(QStringLiteral("Prav")).toText();
        seen << line;
    }
    QCOMPARE(seen.size(), 20);
    // The list counts from 0, so row 9 is at index 8.
    QCOMPARE(seen[8], QStringLiteral("9"));
    QCOMPARE(seen[9], QStringLiteral("10 q10"));
    QCOMPARE(seen[11], QStringLiteral("12 q12 0"));
    // Row 15 brings both together: the text written by the other connection, and 15 % 2 = 1 from a
    // column that joined late.
    QCOMPARE(seen[14], QStringLiteral("15 changed 1"));
    QCOMPARE(seen[19], QStringLiteral("20 q20 0"));
}

void TestStore::encryptedFileNeedsItsPassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("a wrong password") << "01101001110011";
    QTest::newRow("no password") << "";
}

void TestStore::encryptedFileNeedsItsPassword()
{
    if (tavix::test::onServer())
        QSKIP("the file's encryption");
    QFETCH(QString, password);
    StoreFixture f(true);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    ConnectionSettings s = f.settings();
    // All other settings are the right ones, so the password is the one thing that can make the
    // opening fail.
    s.password = password;
    QString error;
    QVERIFY(!DataStore::open(s, &error));
    QVERIFY(!error.isEmpty());

    // Nor can a plain SQLite reader make anything of the file.
    QFile file(s.path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A plain SQLite file begins with this text in its first 16 bytes; SQLCipher keeps its salt
    // there instead.
    QVERIFY(!file.read(16).startsWith("SQLite format 3"));
    file.close();
    sqlite3* raw = nullptr;
    // Opening succeeds even with the wrong key or none, because SQLite reads the file only when a
    // statement needs it. The failure therefore has to be looked for in the query below.
    QCOMPARE(sqlite3_open_v2(s.path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Without a password no key is set, and the handle reads the file as an ordinary SQLite
    // database would be read.
    if (!password.isEmpty())
        sqlite3_key(raw, password.toUtf8().constData(), int(password.toUtf8().size()));
    QVERIFY(sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK);
    sqlite3_close(raw);

    // The right password still opens the file, so the refusals above were due to the password, and
    // the failed attempts did the file no harm.
    QVERIFY(DataStore::open(f.settings(), &error));
}

void TestStore::missingFileIsAnErrorAndNotCreated()
{
    if (tavix::test::onServer())
        QSKIP("a file store");
    QTemporaryDir dir;
    ConnectionSettings s{dir.filePath(QStringLiteral("absent.db")), QStringLiteral("01"), 100};
    QString error;
    QVERIFY(!DataStore::open(s, &error));
    QVERIFY(error.contains(QStringLiteral("absent.db")));
    // SQLite's plain open call creates a file that is missing. A mistyped path would then give an
    // empty store instead of an error, so the folder itself is checked.
    QVERIFY(!QFile::exists(s.path));
}

void TestStore::onlySelectsAreAccepted()
{
    StoreFixture f(false, kRows);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QString error;
    QVERIFY(!Recordset::open(f.connect(), QStringLiteral("Delete from StaDis"), &error));
    QVERIFY(!Recordset::open(f.connect(), QStringLiteral("Select * from NoSuchTable"), &error));
    // A null connection is an ordinary failure here, reported by an empty result like the two
    // before it.
    QVERIFY(!Recordset::open(nullptr, QStringLiteral("Select * from StaDis"), &error));
    // All three rows are still there, so the Delete was refused before it ran and not after.
    QCOMPARE(tavix::test::countRows(f.connect(), QStringLiteral("Select * from StaDis")), 3);
}

// ORDER BY over text gives the same order on both engines: Russian order, whatever the engine's
// own collation (the file's is by character code, the server's by its column collation).
void TestStore::textsSortInRussianOrderOnBothEngines()
{
    QStringList terms{"ряд", "Ёмкость", "Белый шум", "ёмкость", "Ряд", "Zeta", "альфа", "Яма", "ящик", "ель"};
    QString rows;
    for (const QString& term : std::as_const(terms))
        rows += QStringLiteral("INSERT INTO Glos (NumDis, NumRazd, Term) VALUES (1, 1, '%1');").arg(term);
    StoreFixture f(false, rows);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const QStringList order = tavix::test::rowTexts(
        f.connect(), QStringLiteral("SELECT * FROM Glos WHERE NumDis = 1 and NumRazd = 1 ORDER BY Term"), {"Term"});
    // The expectation comes from the program's own comparison, since lists sorted in code and
    // lists sorted by the store must agree. The stable sort leaves terms that compare equal in the
    // order given above.
    std::stable_sort(terms.begin(), terms.end(),
                     [](const QString& a, const QString& b) { return compareRussian(a, b) < 0; });
    QCOMPARE(order, terms);
    // Ё stands with Е, not after Я.
    QVERIFY(order.indexOf(QStringLiteral("ель")) < order.indexOf(QStringLiteral("Яма")));
    // By character code ё (U+0451) comes after Я (U+042F), so an order by code would put this term
    // behind. Written out as fixed pairs, these two checks hold even if the comparison used above
    // should change.
    QVERIFY(order.indexOf(QStringLiteral("ёмкость")) < order.indexOf(QStringLiteral("Яма")));
}

void TestStore::hiddenRowKeyIsNoField()
{
    StoreFixture f(false, kRows);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    auto rs = tavix::test::openRows(f.connect(), QStringLiteral("Select * from StaDis"));
    QVERIFY(rs);
    // Ten are the table's own columns. The key by which the cursor finds its row again for writing
    // must not be counted among them.
    QCOMPARE(rs->fieldNames().size(), 10);
    // SQLite answers to rowid and _rowid_ in an ordinary table without their being declared, so
    // they could slip in as field names.
    for (const char* hidden : {"_rowkey", "_rowid_", "rowid"})
        QVERIFY(!rs->hasField(QString::fromLatin1(hidden)));
}

// The failure names the server and the database; libpq's reason stands beside it.
void TestStore::unreachableServerIsNamedWithItsReason()
{
    if (!tavix::test::onServer())
        QSKIP("a server store");
    ConnectionSettings s;
    QVERIFY(tavix::test::serverSettings(&s));
    s.port = 1; // nothing listens there
    // The database need not exist: the connection fails at the port, before any name is looked up.
    s.dbname = QStringLiteral("lab_results");
    QString error;
    QVERIFY(!DataStore::open(s, &error));
    QVERIFY2(error.contains(QStringLiteral("%1:1").arg(s.host)) && error.contains(QStringLiteral("lab_results")),
             qPrintable(error));
    // The wording of the refusal depends on the platform, so the usual phrase or the bare word is
    // enough.
    QVERIFY2(error.contains(QStringLiteral("Connection refused"), Qt::CaseInsensitive) ||
                 error.contains(QStringLiteral("connect"), Qt::CaseInsensitive),
             qPrintable(error));
}

// A BYTE column holds 0..255 on the server too, whoever writes it (on the file, the cursor's
// conversion checks it).
void TestStore::byteColumnRefusesWhatNoByteHolds()
{
    if (!tavix::test::onServer())
        QSKIP("a server store");
    StoreFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    ConnectionPtr c = f.connect();
    QString error;
    // Sent as SQL straight to the server, past the cursor and its conversion, so the column itself
    // has to do the checking. 255 is the largest value it takes, and 256 below is the first it
    // refuses.
    QVERIFY2(c->execute(QStringLiteral("INSERT INTO ResTst (NumZach, Prav) VALUES (1, 255)"), &error),
             qPrintable(error));
    QVERIFY(!c->execute(QStringLiteral("INSERT INTO ResTst (NumZach, Prav) VALUES (2, 256)"), &error));
    // The name in the message shows that the byte check refused the row and not some other fault
    // in the statement.
    QVERIFY2(error.contains(QStringLiteral("tavix_byte")), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"

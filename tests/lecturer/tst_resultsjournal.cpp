// The results journal's reading: the students a filter chooses with the aggregates of their
// attempts, a student's attempts, an attempt's answers, the table that reads them as a view asks
// and sorts them, and the store's failures on the way.

#include "failingengine.h"
#include "fixture.h"
#include "journalfixture.h"

#include "lecturer/charts.h"
#include "lecturer/journal.h"
#include "lecturer/rowsmodel.h"
#include "lecturer/tables.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tavix;
using namespace tavix::lecturer;
using tavix::test::StoreFixture;

namespace {

// A missing value becomes a dash, so it differs from a result of 0. Whole numbers lose their
// fraction: 100.0 is written 100.
QString number(const std::optional<double>& v) { return v ? QString::number(*v) : QStringLiteral("—"); }

// Writes a student as number, name, attempts, best/mark, last/mark, date, minutes. Without
// attempts the marks and the date are empty, which leaves two spaces before the minutes: «103
// Ёлкин Б. Б. 0 —/ —/  0».
QString lineText(const StudentLine& l)
{
    return QStringLiteral("%1 %2 %3 %4/%5 %6/%7 %8 %9")
        .arg(l.zach)
        .arg(l.name)
        .arg(l.attempts)
        .arg(number(l.best), l.bestMark, number(l.last), l.lastMark, l.lastDate.toString(QStringLiteral("dd.MM.yyyy")))
        .arg(l.minutes);
}

// Test data columns hold plain ints, so a negative number stands for a condition that is not set.
std::optional<qint64> optionalNumber(int v) { return v < 0 ? std::nullopt : std::optional<qint64>(v); }

// Covers just the rows the model has loaded so far; it does not fetch more.
QStringList names(const RowsModel& m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.text(r, ColName);
    return out;
}

} // namespace

// Each test builds its own store from journalSql, so none depends on rows another has added or on
// the order they run in. A slot ending in _data supplies the cases of the slot with the same name.
class TestResultsJournal : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void studentsOfFilter_data();
    void studentsOfFilter();
    void attemptsAndAnswers();
    void tableReadsAsAskedAndSorts();
    void storeFailures_data();
    void storeFailures();
    void tableKeepsItsRowsWhenAReadFails();
    void chartsFigures();
};

// Skipping here skips the whole class when a server is asked for and something it needs is
// missing.
void TestResultsJournal::initTestCase()
{
    if (tavix::test::onServer())
        if (const QString missing = tavix::test::serverMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
}

void TestResultsJournal::studentsOfFilter_data()
{
    // In faculty, direction and section -1 means no condition, while section 0 is a real section.
    // An empty group or date also sets no condition. The expected lines stand in text order, which
    // is the order of the three-digit record-book numbers.
    QTest::addColumn<int>("faculty");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("lines");
    // The best attempt, the last by date, the minutes of all; a student without attempts has a
    // line of his own, one with attempts in another discipline too.
    QTest::newRow("a group, every section")
        << 1 << 1 << "ПМ-11" << -1 << "" << ""
        << QStringList{"101 Федотов П. П. 4 100/5 100/5 20.09.2026 11", "102 Фёдоров А. А. 2 90/5 90/5 10.09.2026 11",
                       "103 Ёлкин Б. Б. 0 —/ —/  0", "104 Енотов В. В. 0 —/ —/  0"};
    // Student 101 has 40, 80 and 60 in this section: the best is the second attempt, the last is
    // the third, and the minutes are 4.5 + 3.5 + 2 = 10. The case above also counts his attempt in
    // section 2, which adds a minute and raises the best to 100.
    QTest::newRow("one section: best and last differ")
        << 1 << 1 << "ПМ-11" << 1 << "" << ""
        << QStringList{"101 Федотов П. П. 3 80/4 60/3 15.09.2026 10", "102 Фёдоров А. А. 1 90/5 90/5 10.09.2026 5",
                       "103 Ёлкин Б. Б. 0 —/ —/  0", "104 Енотов В. В. 0 —/ —/  0"};
    // Of student 101's attempts on the 1st, 8th and 15th only the 8th is inside; student 102's on
    // the 10th lies on the upper end. The dates limit the attempts and not the students, so those
    // with none in the range keep their lines.
    QTest::newRow("dates, both ends included")
        << 1 << 1 << "ПМ-11" << 1 << "2026-09-08" << "2026-09-10"
        << QStringList{"101 Федотов П. П. 1 80/4 80/4 08.09.2026 3.5", "102 Фёдоров А. А. 1 90/5 90/5 10.09.2026 5",
                       "103 Ёлкин Б. Б. 0 —/ —/  0", "104 Енотов В. В. 0 —/ —/  0"};
    // With no faculty, direction or group the students of both directions are listed, though just
    // one of them has taken this test.
    QTest::newRow("the entry test of everyone")
        << -1 << -1 << "" << 0 << "" << ""
        << QStringList{"101 Федотов П. П. 0 —/ —/  0", "102 Фёдоров А. А. 1 20/- 20/- 01.09.2026 6",
                       "103 Ёлкин Б. Б. 0 —/ —/  0",   "104 Енотов В. В. 0 —/ —/  0",
                       "105 Абрамов Г. Г. 0 —/ —/  0", "106 Яковлев Д. Д. 0 —/ —/  0"};
    // The result here is a real 0 with a mark, and must not turn into the dash of a student
    // without attempts.
    QTest::newRow("another direction") << 1 << 2 << "" << -1 << "" << ""
                                       << QStringList{"106 Яковлев Д. Д. 1 0/2 0/2 03.09.2026 1.5"};
    QTest::newRow("a group in other letter case")
        << 1 << -1 << "пм-12" << -1 << "" << "" << QStringList{"105 Абрамов Г. Г. 1 55/3 55/3 02.09.2026 2.5"};
    // No matching student is a successful read with an empty list, not an error.
    QTest::newRow("a group no one is in") << 1 << 1 << "ПМ-99" << -1 << "" << "" << QStringList{};
}

void TestResultsJournal::studentsOfFilter()
{
    QFETCH(int, faculty);
    QFETCH(int, direction);
    QFETCH(QString, group);
    QFETCH(int, section);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, lines);
    StoreFixture f(false, tavix::test::journalSql());
    QVERIFY2(f.ok(), qPrintable(f.error()));
    JournalFilter filter;
    filter.faculty = optionalNumber(faculty);
    filter.direction = optionalNumber(direction);
    filter.group = group;
    filter.discipline = 1;
    // Tested against 0 inclusively, so that section 0, the entry test, is passed on as a
    // condition.
    if (section >= 0)
        filter.section = section;
    // A date that is not given leaves the filter's own default in place.
    if (!from.isEmpty())
        filter.from = QDate::fromString(from, Qt::ISODate);
    if (!to.isEmpty())
        filter.to = QDate::fromString(to, Qt::ISODate);
    QList<StudentLine> read;
    QString error;
    QVERIFY2(readJournal(f.connect(), filter, &read, &error), qPrintable(error));
    QStringList got;
    for (const StudentLine& l : std::as_const(read))
        got << lineText(l);
    got.sort(); // the store's order is its own; the journal sorts on demand
    QCOMPARE(got, lines);
}

void TestResultsJournal::attemptsAndAnswers()
{
    StoreFixture f(false, tavix::test::journalSql());
    QVERIFY2(f.ok(), qPrintable(f.error()));
    JournalFilter filter;
    filter.discipline = 1;
    QList<AttemptLine> attempts;
    QString error;
    // The filter names no section, so attempts from both sections come back. The list is compared
    // unsorted, which also checks the order: by section, then by attempt number.
    QVERIFY2(readAttempts(f.connect(), filter, 101, &attempts, &error), qPrintable(error));
    QStringList got;
    for (const AttemptLine& a : std::as_const(attempts))
        got << QStringLiteral("%1.%2 %3 %4 %5 %6:%7 %8")
                   .arg(a.section)
                   .arg(a.number)
                   .arg(a.date.toString(Qt::ISODate))
                   .arg(number(a.result), a.mark)
                   .arg(a.right)
                   .arg(a.wrong)
                   .arg(a.minutes);
    QCOMPARE(got, (QStringList{"1.1 2026-09-01 40 2 2:3 4.5", "1.2 2026-09-08 80 4 4:1 3.5",
                               "1.3 2026-09-15 60 3 3:2 2", "2.1 2026-09-20 100 5 5:0 1"}));

    QList<AnswerLine> answers;
    // This is attempt 1.2 from the list above, and the answers agree with its 4:1: four right and
    // one wrong. The fifth answer's task is not in the bank, so its text is empty and its allowed
    // time is a dash, yet the answer itself is still listed.
    QVERIFY2(readAnswers(f.connect(), 1, 101, 1, 2, &answers, &error), qPrintable(error));
    got.clear();
    for (const AnswerLine& a : std::as_const(answers))
        got << QStringLiteral("%1 %2 [%3] [%4] %5 %6")
                   .arg(a.position)
                   .arg(a.task)
                   .arg(a.text, a.given, a.right ? QStringLiteral("верно") : QStringLiteral("неверно"),
                        a.allowedSeconds ? QString::number(*a.allowedSeconds) : QStringLiteral("—"));
    QCOMPARE(got, (QStringList{"1 11 [Бросают монету] [вариант 2] верно 60",
                               "2 12 [Выберите несовместные] [вариант 1, 3] неверно 90",
                               "3 13 [Упорядочьте] [порядок 2 1 3] верно 120", "4 14 [Сколько исходов] [2,5] верно 30",
                               "5 15 [] [орёл] неверно —"}));
    // The answers table says the task is gone rather than showing an empty text.
    QCOMPARE(answerRow(answers.last()).cells.value(2).toString(), QStringLiteral("(задания нет в банке)"));
}

void TestResultsJournal::tableReadsAsAskedAndSorts()
{
    // 100 more students in the group: the table reads a batch at a time.
    QString extra = tavix::test::journalSql();
    // The padded numbers make text order equal to numeric order. With the four students the group
    // already has, the table comes to 104 rows.
    for (int i = 0; i < 100; ++i)
        extra += QStringLiteral("INSERT INTO Student (NumFacult, NumNaprav, NumZach, Famil, Grup) VALUES "
                                "(1, 1, %1, 'Студент %2', 'ПМ-11');")
                     .arg(1000 + i)
                     .arg(i, 3, 10, QLatin1Char('0'));
    StoreFixture f(false, extra);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    JournalFilter filter;
    filter.faculty = 1;
    filter.direction = 1;
    filter.group = QStringLiteral("ПМ-11");
    filter.discipline = 1;
    filter.section = 1;
    // The cursor is shared because the end-of-rows lambda given to the model holds it too. It is
    // declared after the store and before the model, so on leaving the test the model goes first
    // and the store last.
    auto cursor = std::make_shared<StudentCursor>();
    QString error;
    QVERIFY2(cursor->open(f.connect(), filter, &error), qPrintable(error));
    RowsModel m(journalHeaders());
    m.setSource(journalRows(cursor), [cursor] { return cursor->atEnd(); });
    // Setting the source reads nothing; the first rows come with fetchMore, as a view would ask
    // for them. The checks hold while a batch is smaller than the 104 students.
    QCOMPARE(m.rowCount(), 0);
    QVERIFY(m.canFetchMore());
    m.fetchMore();
    QCOMPARE(m.rowCount(), RowsModel::kBatch);
    QVERIFY(m.canFetchMore());

    // A sort reads the rest first; names in Russian order, Е before Ё only where nothing else differs.
    m.sort(ColName);
    QCOMPARE(m.rowCount(), 104);
    QVERIFY(!m.canFetchMore());
    // Ёлкин stands before Енотов because Ё counts as Е and the next letters decide, л before н. By
    // character codes Ё would not fall between Е and Ж.
    QCOMPARE(names(m).mid(0, 6), (QStringList{"Ёлкин Б. Б.", "Енотов В. В.", "Студент 000", "Студент 001",
                                              "Студент 002", "Студент 003"}));
    QCOMPARE(names(m).mid(102), (QStringList{"Фёдоров А. А.", "Федотов П. П."}));
    // Numbers by value, descending puts the students without a result last; ascending first.
    m.sort(ColBest, Qt::DescendingOrder);
    QCOMPARE(names(m).mid(0, 2), (QStringList{"Фёдоров А. А.", "Федотов П. П."}));
    QCOMPARE(m.text(1, ColBest), QStringLiteral("80,0"));
    QCOMPARE(m.text(1, ColDate), QStringLiteral("15.09.2026"));
    QVERIFY(m.text(2, ColBest).isEmpty());
    m.sort(ColBest, Qt::AscendingOrder);
    QCOMPARE(names(m).mid(102), (QStringList{"Федотов П. П.", "Фёдоров А. А."}));
    // By date the two change places: student 101's last attempt is on the 15th, student 102's on
    // the 10th.
    m.sort(ColDate, Qt::DescendingOrder);
    QCOMPARE(names(m).first(), QStringLiteral("Федотов П. П."));
    // A row a view holds on to (its current row) follows its student through a sort.
    const int last = m.rowCount() - 1;
    // A persistent index is used because the model has to move it when rows change places; an
    // ordinary index would keep its old row number and point at another student.
    const QPersistentModelIndex held = m.index(last, ColName);
    const QString student = m.text(last, ColName);
    m.sort(ColName, Qt::DescendingOrder);
    // The row must really have moved, otherwise the comparison of names that follows would pass
    // without proving anything.
    QVERIFY(held.row() != last);
    QCOMPARE(m.text(held.row(), ColName), student);
}

void TestResultsJournal::storeFailures_data()
{
    // One case is a place to fail, a piece of the statement that is to fail there, the reader to
    // call and the table its error must name. The place is stored as an int and turned back into
    // FaultAt by the test.
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("table");
    // The journal and the answers each read two tables, so each has a case per table; the error
    // must name the table that failed and not the first one read.
    QTest::newRow("the students") << int(tavix::test::FaultAt::Prepare) << "from Student" << "journal"
                                  << "Student";
    QTest::newRow("the attempts' cursor") << int(tavix::test::FaultAt::Prepare) << "from StaTst" << "journal"
                                          << "StaTst";
    QTest::newRow("a student's attempts") << int(tavix::test::FaultAt::Read) << "from StaTst" << "attempts"
                                          << "StaTst";
    QTest::newRow("the answers") << int(tavix::test::FaultAt::Read) << "from ResTst" << "answers" << "ResTst";
    QTest::newRow("the tasks' texts") << int(tavix::test::FaultAt::Prepare) << "from Tasks" << "answers" << "Tasks";
}

void TestResultsJournal::storeFailures()
{
    QFETCH(int, at);
    QFETCH(QString, statement);
    QFETCH(QString, failing);
    QFETCH(QString, table);
    StoreFixture f(false, tavix::test::journalSql());
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // The plan is shared between the test and the failing connection, so the test can read its
    // reason after the failure. The store is filled through its own connection and is not touched
    // by the plan.
    auto plan = std::make_shared<tavix::test::FaultPlan>();
    plan->fail(tavix::test::FaultAt(at), statement);
    const ConnectionPtr c = tavix::test::failingConnection(f.connect(), plan);
    JournalFilter filter;
    filter.discipline = 1;
    QString error;
    // Starts as true, so the check below fails unless the chosen reader reports the error itself.
    bool ok = true;
    if (failing == u"journal") {
        QList<StudentLine> lines;
        ok = readJournal(c, filter, &lines, &error);
    } else if (failing == u"attempts") {
        // Student 101 and the attempt read below exist in the store, so there are rows to read
        // when a case fails at reading.
        QList<AttemptLine> attempts;
        ok = readAttempts(c, filter, 101, &attempts, &error);
    } else {
        QList<AnswerLine> answers;
        ok = readAnswers(c, 1, 101, 1, 2, &answers, &error);
    }
    QVERIFY(!ok);
    // The message is the table, a colon and then the store's own reason, so a user sees both where
    // and why.
    QVERIFY2(error.startsWith(table + QStringLiteral(": ")), qPrintable(error));
    QVERIFY2(error.contains(plan->reason), qPrintable(error));
}

void TestResultsJournal::tableKeepsItsRowsWhenAReadFails()
{
    QString extra = tavix::test::journalSql();
    // The marker stands twice and one arg call fills both, giving each student a number and a name
    // of his own. With the six students of journalSql there are 66, which has to be more than one
    // batch for the second fetch to reach the store.
    for (int i = 0; i < 60; ++i)
        extra += QStringLiteral("INSERT INTO Student (NumFacult, NumNaprav, NumZach, Famil, Grup) VALUES "
                                "(1, 1, %1, 'Студент %1', 'ПМ-11');")
                     .arg(1000 + i);
    StoreFixture f(false, extra);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    auto plan = std::make_shared<tavix::test::FaultPlan>();
    auto cursor = std::make_shared<StudentCursor>();
    JournalFilter filter;
    filter.discipline = 1;
    QString error;
    // The plan is still empty, so opening and the first batch succeed. The fault is added later
    // through the shared pointer.
    QVERIFY2(cursor->open(tavix::test::failingConnection(f.connect(), plan), filter, &error), qPrintable(error));
    RowsModel m(journalHeaders());
    // Connected before the first fetch, so the count covers the model's whole life in this test.
    QSignalSpy failed(&m, &RowsModel::storeFailed);
    m.setSource(journalRows(cursor), [cursor] { return cursor->atEnd(); });
    m.fetchMore();
    QCOMPARE(m.rowCount(), RowsModel::kBatch);
    // The attempts' statement is already open at this point; the fault strikes while its rows are
    // being read for the second batch.
    plan->fail(tavix::test::FaultAt::Read, QStringLiteral("from StaTst"));
    m.fetchMore();
    QCOMPARE(failed.count(), 1);
    QVERIFY(failed.first().first().toString().contains(plan->reason));
    // The failed batch adds nothing and the first one stays. canFetchMore then turns false, so a
    // view does not keep asking and repeat the error.
    QCOMPARE(m.rowCount(), RowsModel::kBatch);
    QVERIFY(m.failed());
    QVERIFY(!m.canFetchMore());
    m.sort(ColName); // sorts what it has, asks the store nothing more
    QCOMPARE(failed.count(), 1);
}

void TestResultsJournal::chartsFigures()
{
    // Ten attempts at four tasks: 21, 23 and 24 go with the rest of the test, 22 against it.
    QString extra = tavix::test::journalSql() +
                    QStringLiteral("INSERT INTO Options (yn, NumRezh, Norm3, Norm4, Norm5) VALUES (0, 1, 10, 20, 30), "
                                   "(1, 1, 50, 70, 85);"
                                   "INSERT INTO Tasks (NumTZ, NumDis, NumRazd, Met, TypZ, Ques) VALUES "
                                   "(21, 1, 2, 1, 1, 'Хорошее задание'), (22, 1, 2, 1, 1, 'Плохое задание'), "
                                   "(23, 1, 2, 1, 1, 'Третье'), (24, 1, 2, 1, 1, 'Четвёртое');");
    // Attempts 0 to 4 are weak and 5 to 9 strong. A strong one has tasks 21, 23 and 24 right,
    // three in total; attempt 0 has 22 and 24, and attempts 1 to 4 have 22 alone.
    for (int a = 0; a < 10; ++a) {
        const bool strong = a >= 5;
        // Task 24 is also right in attempt 0, which gives it 6 right answers of 10 where the other
        // three have 5.
        for (const auto& [task, right] : {std::pair{21, strong}, std::pair{22, !strong}, std::pair{23, strong}, std::pair{24, strong || a == 0}})
            extra += QStringLiteral("INSERT INTO ResTst (NumZach, NumDis, NumRazd, NumPpRazd, NumPor, NumTZ, Prav, TypZ) "
                                    "VALUES (%1, 1, 2, 1, %2, %3, %4, 1);")
                         .arg(500 + a)
                         .arg(task - 20)
                         .arg(task)
                         .arg(right ? 1 : 0);
    }
    StoreFixture f(false, extra);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Norms norms;
    QString error;
    QVERIFY2(readNorms(f.connect(), &norms, &error), qPrintable(error));
    // Options holds two rows; taking the one with yn = 0 would give 10 and 30 instead.
    QCOMPARE(norms.norm3, 50.0); // the row in force
    QCOMPARE(norms.norm5, 85.0);

    QList<StudentLine> lines;
    JournalFilter filter;
    filter.discipline = 1;
    QVERIFY(readJournal(f.connect(), filter, &lines, &error));
    // Best results 100 (101), 90 (102), 55 (105), 0 (106); 100 falls in the last band, students
    // without attempts in none.
    QCOMPARE(resultDistribution(lines), (QVector<int>{1, 0, 0, 0, 0, 1, 0, 0, 0, 2}));

    QList<TaskPoint> points;
    QVERIFY2(readTaskPoints(f.connect(), 1, 2, &points, &error), qPrintable(error));
    QCOMPARE(points.size(), 4);
    // The points come in order of the task's number, so indexes 0 to 3 are tasks 21 to 24.
    QCOMPARE(points[0].task, 21);
    QCOMPARE(points[0].attempts, 10);
    // Facility is the share of right answers in percent: 5 of 10.
    QCOMPARE(points[0].facility, 50.0);
    QVERIFY(points[0].discrimination > 0);
    QVERIFY(!points[0].flagged);
    QCOMPARE(points[0].text, QStringLiteral("Хорошее задание"));
    // Task 22 has 5 right of 10 as well, so what sets it apart from task 21 is the sign: it is
    // solved in the weak attempts and missed in the strong ones.
    QVERIFY(points[1].discrimination < 0);
    QVERIFY(points[1].flagged);
    QCOMPARE(points[3].facility, 60.0);
    // A test nobody answered: no tasks, no failure.
    QVERIFY(readTaskPoints(f.connect(), 1, 0, &points, &error));
    QCOMPARE(points.size(), 0);
}

// Runs without a GUI application: the table is exercised as a model with no view, so no display is
// needed.
QTEST_GUILESS_MAIN(TestResultsJournal)
#include "tst_resultsjournal.moc"

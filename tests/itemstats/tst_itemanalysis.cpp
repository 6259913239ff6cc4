// The item analysis: which attempts fail, the ratios, what one answer adds, which answers and
// tasks belong to an attempt, the counted flag, the fast analysis against the literal scans on
// random stores, and a run that the store breaks off half-way.

#include "failingstore.h"
#include "fixture.h"
#include "literal.h"
#include "randomstore.h"

#include "itemstats/itemanalysis.h"
#include "store/recordset.h"
#include "store/schema.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tavix;
using namespace tavix::itemstats;
using tavix::test::StoreFixture;

// Lets a Value be a column of the test data and be fetched back by QFETCH.
Q_DECLARE_METATYPE(tavix::Value)

namespace {

// Every row of a statement, each as "field=value ..." (the names in lower case, as the server
// gives the names of a column list).
QStringList dump(const ConnectionPtr& c, const QString& sql)
{
    QString error;
    auto rs = Recordset::open(c, sql, &error);
    // The error text becomes the one row, so a comparison with the expected rows fails showing the
    // reason instead of an empty list.
    if (!rs)
        return {QStringLiteral("cannot read: ") + error};
    QStringList rows;
    for (; !rs->eof(); tavix::test::nextRow(*rs)) {
        QStringList fields;
        for (const QString& name : rs->fieldNames())
            fields << name.toLower() + u'=' + rs->field(name).debugText();
        rows << fields.join(u' ');
    }
    return rows;
}

// The task rows followed by the attempt rows, which are the two tables a run writes. Neither
// statement sorts, so comparing two states position by position relies on both stores giving their
// rows in the same order.
QStringList storeState(const ConnectionPtr& c)
{
    return dump(c, QStringLiteral("Select * from Tasks")) + dump(c, QStringLiteral("Select * from StaTst"));
}

// "KolV N1 N2 N3 N4 | S1 S2 S3 S4 S5" of the Tasks rows of a statement, one entry a row.
QStringList counters(const ConnectionPtr& c, const QString& where = QString())
{
    QString error;
    // The condition is appended as it stands and therefore has to begin with a blank, as in "
    // where NumDis = 2".
    auto rs = Recordset::open(c, QStringLiteral("Select * from Tasks") + where, &error);
    QStringList rows;
    for (; rs && !rs->eof(); tavix::test::nextRow(*rs)) {
        QStringList n, s;
        for (const char* f : {"KolV", "N1", "N2", "N3", "N4"})
            n << rs->field(QString::fromLatin1(f)).debugText();
        for (int j = 1; j <= 5; ++j)
            s << rs->field(QStringLiteral("S%1").arg(j)).debugText();
        rows << n.join(u' ') + QStringLiteral(" | ") + s.join(u' ');
    }
    return rows;
}

// Counters start at 0 rather than empty, so what a test reads afterwards is exactly what the run
// added.
const QString kZeroTask =
    QStringLiteral("INSERT INTO Tasks (NumTZ, NumDis, Lev, KolV, N1, N2, N3, N4, S1, S2, S3, S4, S5) "
                   "VALUES (%1, %2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);");

QString task(int numTZ, int numDis) { return kZeroTask.arg(numTZ).arg(numDis); }

// Student, discipline and attempt number are fixed, so the section alone tells one attempt from
// another. The mark and Met are SQL literals put in unchanged: a text needs its own quotes, as in
// "'5'", and NULL stands bare.
QString attempt(int razd, const QString& mark, const QString& met = QStringLiteral("0"))
{
    return QStringLiteral(
               "INSERT INTO StaTst (NumZach, NumDis, NumRazd, NumPpRazd, Mark, Met) VALUES (101, 1, %1, 1, %2, %3);")
        .arg(razd)
        .arg(mark, met);
}

// Belongs to the attempt that has the same section. Prav, TypZ and the list for Q1..Q5 are SQL
// literals as well, and q has to hold exactly five of them. The position NumPor is fixed at 1, so
// this helper suits attempts with a single answer.
QString answer(int razd, int numTZ, const QString& prav, const QString& typZ = QStringLiteral("1"),
               const QString& q = QStringLiteral("'0', '0', '0', '0', '0'"))
{
    return QStringLiteral(
               "INSERT INTO ResTst (NumZach, NumDis, NumRazd, NumPpRazd, NumPor, NumTZ, Prav, TypZ, Q1, Q2, Q3, "
               "Q4, Q5) VALUES (101, 1, %1, 1, 1, %2, %3, %4, %5);")
        .arg(razd)
        .arg(numTZ)
        .arg(prav, typZ, q);
}

// Runs without a progress callback and logs the error, since the callers check just the returned
// flag. The slice is the number of attempts counted between two commits; the default is the one
// the program itself uses.
bool analyse(const ConnectionPtr& c, AnalysisResult* result = nullptr, qint64 slice = itemstats::kAnalysisSlice)
{
    QString error;
    const bool ok = RunItemAnalysis(c, nullptr, result, &error, slice);
    if (!ok)
        qWarning("%s", qPrintable(error));
    return ok;
}

} // namespace

// The tests go from the inside out: the pure rules for marks and ratios, then one answer in a
// store of one task, then several attempts side by side, and last whole random stores set against
// a second way of computing them or broken off part-way. Each test builds its own stores, so no
// test depends on what another left behind.
class TestItemAnalysis : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void failingMarks_data();
    void failingMarks();
    void ratios_data();
    void ratios();
    void oneAnswer_data();
    void oneAnswer();
    void answersBelongToTheirAttemptAndTask();
    void metDecidesWhetherAnAttemptCounts_data();
    void metDecidesWhetherAnAttemptCounts();
    void emptyResultsCountNothing();
    void progressFollowsTheAttempts();
    void fastAgreesWithLiteral_data();
    void fastAgreesWithLiteral();
    void serverAgreesWithTheFileStore_data();
    void serverAgreesWithTheFileStore();
    void interruptedRunCountsNoAttemptTwice_data();
    void interruptedRunCountsNoAttemptTwice();
};

void TestItemAnalysis::initTestCase()
{
    // A skip in initTestCase skips the whole class, so a server run without its server is reported
    // as skipped, with the reason, rather than as a row of failures.
    if (test::onServer())
        if (const QString missing = test::serverMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
}

void TestItemAnalysis::failingMarks_data()
{
    QTest::addColumn<Value>("mark");
    QTest::addColumn<bool>("failed");
    QTest::newRow("2 fails") << Value("2") << true;
    QTest::newRow("- fails") << Value("-") << true;
    QTest::newRow("= fails") << Value("=") << true;
    QTest::newRow("blanks around 2 are removed") << Value("  2 ") << true;
    QTest::newRow("5 passes") << Value("5") << false;
    QTest::newRow("3 passes") << Value("3") << false;
    // The whole mark is compared after trimming, not its first character.
    QTest::newRow("22 is not 2") << Value("22") << false;
    // An empty or absent mark counts as passed, so its answers go to N1 and N2 and not to N3 and
    // N4.
    QTest::newRow("an empty mark passes") << Value("") << false;
    QTest::newRow("no mark passes") << Value() << false;
}

void TestItemAnalysis::failingMarks()
{
    QFETCH(Value, mark);
    QFETCH(bool, failed);
    QCOMPARE(attemptFailed(mark), failed);
}

// The expected values follow Kre = (N1 + N3) / KolV, Ktr = N2 / (N2 + N4), Kin = N3 / (N1 + N3)
// and Kds = (N1 + N4) / KolV, each rounded to two decimals. A divisor of 0 gives the ratio 0.
void TestItemAnalysis::ratios_data()
{
    QTest::addColumn<qint64>("kolV");
    QTest::addColumn<QList<qint64>>("n");
    QTest::addColumn<QList<double>>("expected"); // Kre, Ktr, Kin, Kds
    QTest::newRow("presented once, right in a passed attempt: Ktr 0 without wrong answers")
        << qint64(1) << QList<qint64>{1, 0, 0, 0} << QList<double>{1, 0, 0, 1};
    // 7/8 and 1/8 are exact in binary, so these are true ties: 0.875 goes up to 0.88, while Kds
    // 0.125 goes down to 0.12. Rounding halves upwards would give 0.13 for the latter.
    QTest::newRow("N1 1, N3 7: Kin 7/8 = 0.875 goes to the even 0.88")
        << qint64(8) << QList<qint64>{1, 0, 7, 0} << QList<double>{1, 0, 0.88, 0.12};
    QTest::newRow("N1 1, N2 7: Kre 1/8 = 0.125 goes to the even 0.12, Ktr 1")
        << qint64(8) << QList<qint64>{1, 7, 0, 0} << QList<double>{0.12, 1, 0, 0.12};
    QTest::newRow("N1 5, N2 3: Kre 0.625 goes to 0.62, Ktr 0")
        << qint64(8) << QList<qint64>{5, 3, 0, 0} << QList<double>{0.62, 1, 0, 0.62};
    QTest::newRow("nothing presented: every divisor 0, every ratio 0")
        << qint64(0) << QList<qint64>{0, 0, 0, 0} << QList<double>{0, 0, 0, 0};
    // N1..N4 add up to 2 while KolV is 4. Kre is 1/4 and Kds 2/4, so the divisor has to be KolV
    // and not the sum of the four counters.
    QTest::newRow("answers of other Prav count in KolV only")
        << qint64(4) << QList<qint64>{1, 0, 0, 1} << QList<double>{0.25, 0, 0, 0.5};
}

void TestItemAnalysis::ratios()
{
    QFETCH(qint64, kolV);
    QFETCH(QList<qint64>, n);
    QFETCH(QList<double>, expected);
    ItemCounters c;
    c.KolV = kolV;
    // The counters are numbered from 1 like their columns, the list of the test data from 0.
    for (int i = 1; i <= 4; ++i)
        c.N[i] = n[i - 1];
    const ItemRatios r = itemRatios(c);
    // The outer parentheses keep the commas inside the braces from being taken as further macro
    // arguments.
    QCOMPARE((QList<double>{r.Kre, r.Ktr, r.Kin, r.Kds}), expected);
}

// An answer goes to one of four counters by mark and correctness: passed and right N1, passed and
// wrong N2, failed and right N3, failed and wrong N4. KolV grows in each case. The first four
// columns are SQL literals with their own quotes, the last is the text that counters() gives.
void TestItemAnalysis::oneAnswer_data()
{
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("prav");
    QTest::addColumn<QString>("typZ");
    QTest::addColumn<QString>("q");
    QTest::addColumn<QString>("expected"); // KolV N1 N2 N3 N4 | S1..S5
    const QString none = QStringLiteral("'0', '0', '0', '0', '0'");
    QTest::newRow("mark 5, right: KolV and N1") << "'5'"
                                                << "1"
                                                << "1"
                                                << "'1', '0', '0', '0', '0'"
                                                << "1 1 0 0 0 | 1 0 0 0 0";
    QTest::newRow("mark 4, wrong: N2") << "'4'"
                                       << "0"
                                       << "1" << none << "1 0 1 0 0 | 0 0 0 0 0";
    QTest::newRow("mark -, right: N3") << "'-'"
                                       << "1"
                                       << "3" << none << "1 0 0 1 0 | 0 0 0 0 0";
    // The marked option is counted in S2 although the answer is wrong: S1..S5 record what was
    // chosen, not whether it was right.
    QTest::newRow("mark 2, wrong: KolV and N4") << "'2'"
                                                << "0"
                                                << "1"
                                                << "'0', '1', '0', '0', '0'"
                                                << "1 0 0 0 1 | 0 1 0 0 0";
    QTest::newRow("mark = with blanks fails") << "' = '"
                                              << "1"
                                              << "5" << none << "1 0 0 1 0 | 0 0 0 0 0";
    QTest::newRow("no mark passes") << "NULL"
                                    << "0"
                                    << "5" << none << "1 0 1 0 0 | 0 0 0 0 0";
    // KolV can therefore exceed the sum of N1..N4, a case that ratios() relies on too.
    QTest::newRow("a Prav other than 0 and 1 adds to KolV only") << "'5'"
                                                                 << "2"
                                                                 << "5" << none << "1 0 0 0 0 | 0 0 0 0 0";
    QTest::newRow("no Prav adds to KolV only") << "'2'"
                                               << "NULL"
                                               << "5" << none << "1 0 0 0 0 | 0 0 0 0 0";
    QTest::newRow("kind 2 counts every marked option") << "'3'"
                                                       << "1"
                                                       << "2"
                                                       << "'1', '0', '1', '0', '1'"
                                                       << "1 1 0 0 0 | 1 0 1 0 1";
    // For kinds 1 and 2 Q1..Q5 are marks of chosen options. For kinds 3 and 4 they are not counted
    // that way, so the kind has to be looked at before the values.
    QTest::newRow("kind 3 leaves S1..S5 whatever Q1..Q5 hold") << "'5'"
                                                               << "1"
                                                               << "3"
                                                               << "'1', '1', '1', '1', '1'"
                                                               << "1 1 0 0 0 | 0 0 0 0 0";
    QTest::newRow("kind 4 leaves S1..S5 though its ranks are not 0") << "'5'"
                                                                     << "1"
                                                                     << "4"
                                                                     << "'2', '1', '3', '5', '4'"
                                                                     << "1 1 0 0 0 | 0 0 0 0 0";
    // ' 1 ' is trimmed and read as a number, and '7' adds one mark, not seven. The empty text,
    // NULL and 'x' add nothing and do not stop the run.
    QTest::newRow("a mark is a number other than 0: a blank, none or a letter is not") << "'5'"
                                                                                       << "1"
                                                                                       << "1"
                                                                                       << "' 1 ', '', NULL, 'x', '7'"
                                                                                       << "1 1 0 0 0 | 1 0 0 0 1";
}

void TestItemAnalysis::oneAnswer()
{
    QFETCH(QString, mark);
    QFETCH(QString, prav);
    QFETCH(QString, typZ);
    QFETCH(QString, q);
    QFETCH(QString, expected);
    // One task, one attempt and one answer, so the single row of counters shows the effect of that
    // answer alone.
    StoreFixture f(false, task(1, 1) + attempt(1, mark) + answer(1, 1, prav, typZ, q));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const ConnectionPtr c = f.connect();
    QVERIFY(analyse(c));
    QCOMPARE(counters(c), QStringList{expected});
}

void TestItemAnalysis::answersBelongToTheirAttemptAndTask()
{
    // Attempt 1 of sections 1, 2, 3 and 4 of one student: each answers one task of discipline 1.
    // Section 3's answers a task missing from the bank, section 4's attempt has no answers.
    StoreFixture f(false, task(1, 1) + task(2, 1) + task(1, 2) + attempt(1, "'5'") + answer(1, 1, "1") +
                              attempt(2, "'2'") + answer(2, 2, "0") + attempt(3, "'5'") + answer(3, 999, "1") +
                              attempt(4, "'5'"));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const ConnectionPtr c = f.connect();
    AnalysisResult r;
    QVERIFY(analyse(c, &r));
    // Each attempt counts its own answers only; task 1 of discipline 2 is another task.
    QCOMPARE(counters(c, QStringLiteral(" where NumDis = 1 and NumTZ = 1")), QStringList{"1 1 0 0 0 | 0 0 0 0 0"});
    // Mark 2 and a wrong answer give N4. Had the answers of section 1 leaked into this attempt, N3
    // or KolV would show it.
    QCOMPARE(counters(c, QStringLiteral(" where NumDis = 1 and NumTZ = 2")), QStringList{"1 0 0 0 1 | 0 0 0 0 0"});
    // This task shares NumTZ 1 with the first, so it stays at zeros only if tasks are looked up by
    // number and discipline together.
    QCOMPARE(counters(c, QStringLiteral(" where NumDis = 2")), QStringList{"0 0 0 0 0 | 0 0 0 0 0"});
    // Every attempt is marked counted, with answers or without.
    QCOMPARE(dump(c, QStringLiteral("Select Met from StaTst")), QStringList(4, QStringLiteral("met=1")));
    QCOMPARE(r.attempts, 4);
    QCOMPARE(r.counted, 4);
    // The answer to task 999 is among the three, since it was read with its attempt, but it has no
    // task row to add to. That is why three answers change just two tasks.
    QCOMPARE(r.answers, 3);
    QCOMPARE(r.tasksChanged, 2);
}

// Only Met 0 lets an attempt count, yet each of the four cases ends with Met 1. An attempt with no
// Met or with 2 is thus closed for later runs without having added anything.
void TestItemAnalysis::metDecidesWhetherAnAttemptCounts_data()
{
    QTest::addColumn<QString>("met");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Met 0: counted") << "0"
                                    << "1 1 0 0 0 | 1 0 0 0 0";
    QTest::newRow("Met 1: counted before, left alone") << "1"
                                                       << "0 0 0 0 0 | 0 0 0 0 0";
    QTest::newRow("no Met: not counted, but marked") << "NULL"
                                                     << "0 0 0 0 0 | 0 0 0 0 0";
    QTest::newRow("Met 2: not counted, but marked") << "2"
                                                    << "0 0 0 0 0 | 0 0 0 0 0";
}

void TestItemAnalysis::metDecidesWhetherAnAttemptCounts()
{
    QFETCH(QString, met);
    QFETCH(QString, expected);
    StoreFixture f(false, task(1, 1) + attempt(1, "'5'", met) + answer(1, 1, "1", "1", "'1', '0', '0', '0', '0'"));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const ConnectionPtr c = f.connect();
    QVERIFY(analyse(c));
    QCOMPARE(counters(c), QStringList{expected});
    QCOMPARE(dump(c, QStringLiteral("Select Met from StaTst")), QStringList{"met=1"});

    // A second run finds nothing new and changes nothing.
    const QStringList before = storeState(c);
    AnalysisResult r;
    QVERIFY(analyse(c, &r));
    QCOMPARE(storeState(c), before);
    QCOMPARE(r.counted, 0);
    QCOMPARE(r.tasksChanged, 0);
}

void TestItemAnalysis::emptyResultsCountNothing()
{
    // There is a task and an answer but no attempt. Answers are reached through the attempts, so
    // this one is left out and the store stays as it was.
    StoreFixture f(false, task(1, 1) + answer(1, 1, "1"));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const ConnectionPtr c = f.connect();
    const QStringList before = storeState(c);
    int reports = 0;
    QString error;
    AnalysisResult r;
    QVERIFY2(RunItemAnalysis(
                 c, [&](qint64, qint64) { ++reports; }, &r, &error),
             qPrintable(error));
    // With nothing to go through the callback is not called at all, not even with 0 of 0, so a
    // caller cannot wait for a closing report.
    QCOMPARE(reports, 0); // no progress to show
    QCOMPARE(r.attempts, 0);
    QCOMPARE(storeState(c), before);
}

void TestItemAnalysis::progressFollowsTheAttempts()
{
    // Four attempts: the second counted before, the third without answers.
    // In one slice and in a slice an attempt alike.
    for (const qint64 slice : {itemstats::kAnalysisSlice, qint64(1)}) {
        StoreFixture f(false, task(1, 1) + attempt(1, "'5'") + answer(1, 1, "1") + attempt(2, "'5'", "1") +
                                  answer(2, 1, "1") + attempt(3, "'2'") + attempt(4, "'2'") + answer(4, 1, "0"));
        QVERIFY2(f.ok(), qPrintable(f.error()));
        // Each pair is the position reached and the total. The total is all four attempts, the one
        // counted earlier included, and the same list is expected for both slice sizes: where the
        // commits fall must not show in the progress. The file store gives the full total twice at
        // its end, so a receiver has to accept a position that does not grow.
        QList<QPair<qint64, qint64>> reports;
        QString error;
        QVERIFY2(RunItemAnalysis(
                     f.connect(),
                     [&](qint64 v, qint64 m) {
                         reports.append({v, m});
                     },
                     nullptr, &error, slice),
                 qPrintable(error));
        // From 0 of the four rows: the one counted before at once, then one for each attempt as
        // its answers are read (the third has none), to all four. The server sums all answers in
        // one statement: from 0 to all four.
        if (test::onServer())
            QCOMPARE(reports, (QList<QPair<qint64, qint64>>{{0, 4}, {4, 4}}));
        else
            QCOMPARE(reports, (QList<QPair<qint64, qint64>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {4, 4}}));
    }
}

// The seed and the three sizes fix a draw. The slice rows further down reuse seeds 3, 6 and 1 with
// their sizes, so the same rows are run whole and in pieces, and a difference between the two can
// only come from the slicing.
void TestItemAnalysis::fastAgreesWithLiteral_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("tasks");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<int>("answers");
    QTest::addColumn<qint64>("slice");
    const qint64 whole = itemstats::kAnalysisSlice;
    QTest::newRow("a bank of 8 tasks a discipline, 24 attempts") << 1u << 8 << 24 << 6 << whole;
    QTest::newRow("another draw of the same shape") << 2u << 8 << 24 << 6 << whole;
    QTest::newRow("keys crowded: 60 attempts over 3 tasks a discipline") << 3u << 3 << 60 << 4 << whole;
    QTest::newRow("many answers an attempt, often of one task") << 4u << 2 << 12 << 15 << whole;
    QTest::newRow("sparse: 20 tasks a discipline, 10 attempts of at most 2 answers") << 5u << 20 << 10 << 2 << whole;
    QTest::newRow("a larger draw: 120 attempts") << 6u << 10 << 120 << 8 << whole;
    // Slices that split the attempts of one key and the answers of one task between commits.
    QTest::newRow("keys crowded, a slice an attempt") << 3u << 3 << 60 << 4 << qint64(1);
    // 120 attempts make at most 18 slices, as 17 × 7 = 119. One task is then added to across many
    // commits, so its totals have to carry over from slice to slice.
    QTest::newRow("the larger draw in slices of 7") << 6u << 10 << 120 << 8 << qint64(7);
    // The slice equals the number of attempts drawn, the edge where one slice can hold them all
    // and nothing is left for a second.
    QTest::newRow("slices as large as the attempts") << 1u << 8 << 24 << 6 << qint64(24);
}

void TestItemAnalysis::fastAgreesWithLiteral()
{
    QFETCH(quint32, seed);
    QFETCH(int, tasks);
    QFETCH(int, attempts);
    QFETCH(int, answers);
    QFETCH(qint64, slice);
    const QString rows = test::randomResultsSql(seed, {tasks, attempts, answers});
    // Both stores are filled from the same SQL, so row i of one stands for row i of the other.
    StoreFixture fast(false, rows), literal(false, rows);
    QVERIFY2(fast.ok() && literal.ok(), qPrintable(fast.error() + literal.error()));
    const ConnectionPtr a = fast.connect(), b = literal.connect();
    const QStringList before = storeState(a);
    QString error;
    for (int run = 1; run <= 2; ++run) { // the second run counts nothing new in either
        QVERIFY(analyse(a, nullptr, slice));
        QVERIFY2(test::LiteralItemAnalysis(b, &error), qPrintable(error));
        const QStringList got = storeState(a), want = storeState(b);
        // Row by row first, so that a failure shows the first row that differs. The loop stops at
        // the shorter list to stay within both, and the comparison of sizes after it catches
        // missing rows.
        for (int i = 0; i < std::min(got.size(), want.size()); ++i)
            QCOMPARE(got[i], want[i]);
        QCOMPARE(got.size(), want.size());
    }
    // Two analyses that both did nothing would agree as well; this makes sure the draw had
    // uncounted attempts.
    QVERIFY(storeState(a) != before); // the draw gave something to count
}

void TestItemAnalysis::serverAgreesWithTheFileStore_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("tasks");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<int>("answers");
    QTest::newRow("a bank of 8 tasks a discipline, 24 attempts") << 11u << 8 << 24 << 6;
    QTest::newRow("keys crowded: 60 attempts over 3 tasks a discipline") << 13u << 3 << 60 << 4;
    QTest::newRow("many answers an attempt, often of one task") << 14u << 2 << 12 << 15;
    QTest::newRow("a larger draw: 120 attempts") << 16u << 10 << 120 << 8;
}

// The same rows on the server and in a file store: the server's statement leaves the counters,
// the ratios and the marks exactly as the file store's walk does, run after run.
void TestItemAnalysis::serverAgreesWithTheFileStore()
{
    if (!test::onServer())
        QSKIP("compares the server with the file store; runs as tst_itemanalysis_pg");
    QFETCH(quint32, seed);
    QFETCH(int, tasks);
    QFETCH(int, attempts);
    QFETCH(int, answers);
    const QString rows = test::randomResultsSql(seed, {tasks, attempts, answers});
    StoreFixture server(false, rows);
    QVERIFY2(server.ok(), qPrintable(server.error()));
    // Declared before the connection to the file inside it. Locals go in reverse order, so the
    // connection is released before the directory is removed.
    QTemporaryDir dir;
    // Set up by hand, because in this run StoreFixture gives the store on the server and the file
    // store has to come from elsewhere.
    ConnectionSettings fileSettings;
    fileSettings.path = dir.filePath(QStringLiteral("file.db"));
    fileSettings.password = QStringLiteral("01101001110010");
    QString error;
    const ConnectionPtr file = createStore(fileSettings, {test::schemaSql(), rows}, &error);
    QVERIFY2(file, qPrintable(error));
    const ConnectionPtr onServer = server.connect();
    QVERIFY(onServer);
    // The columns are named one by one, so the comparison covers the keys and what a run writes,
    // and does not depend on how either store orders its columns.
    const auto state = [](const ConnectionPtr& c) {
        return dump(c, QStringLiteral("Select NumTZ, NumDis, KolV, N1, N2, N3, N4, S1, S2, S3, S4, S5, Kre, Ktr, Kin, "
                                      "Kds from Tasks")) +
               dump(c, QStringLiteral("Select NumZach, NumDis, NumRazd, NumPpRazd, Met from StaTst"));
    };
    // Checked before the first run, so that a later difference comes from the analysis and not
    // from how the two stores took the same rows.
    QCOMPARE(state(onServer), state(file));
    for (int run = 1; run <= 2; ++run) {
        AnalysisResult got, want;
        QVERIFY(analyse(onServer, &got));
        // The file store's figures are the reference. In the second run both sides should find
        // nothing new, and their results have to agree on that too.
        QVERIFY(analyse(file, &want));
        QCOMPARE(got.attempts, want.attempts);
        QCOMPARE(got.counted, want.counted);
        QCOMPARE(got.answers, want.answers);
        QCOMPARE(got.tasksChanged, want.tasksChanged);
        const QStringList a = state(onServer), b = state(file);
        for (int i = 0; i < std::min(a.size(), b.size()); ++i)
            QCOMPARE(a[i], b[i]);
        QCOMPARE(a.size(), b.size());
    }
}

void TestItemAnalysis::interruptedRunCountsNoAttemptTwice_data()
{
    // Where the store breaks: the writes of a run are the marks of the attempts (StaTst rows not
    // yet marked), then the task rows that receive answers.
    QTest::addColumn<QString>("where");
    QTest::addColumn<qint64>("slice");
    const qint64 whole = itemstats::kAnalysisSlice;
    QTest::newRow("at the first attempt's mark") << "first mark" << whole;
    QTest::newRow("half-way through the marks") << "half the marks" << whole;
    QTest::newRow("at the first task row") << "first task" << whole;
    QTest::newRow("at the last task row") << "last task" << whole;
    QTest::newRow("at the commit") << "commit" << whole;
    // In slices of 8 attempts: the slices before are committed, a later one breaks.
    QTest::newRow("in slices, at the second slice's commit") << "second commit" << qint64(8);
    QTest::newRow("in slices, at the last slice's commit") << "third commit" << qint64(8);
}

void TestItemAnalysis::interruptedRunCountsNoAttemptTwice()
{
    QFETCH(QString, where);
    QFETCH(qint64, slice);
    const QString rows = test::randomResultsSql(7, {6, 40, 5});
    // A run that nothing breaks, and where its writes go.
    StoreFixture clean(false, rows);
    QVERIFY2(clean.ok(), qPrintable(clean.error()));
    const ConnectionPtr c = clean.connect();
    // The rows that will be marked are those whose Met is not 1, including rows with no Met. They
    // are found by subtraction because a condition Met <> 1 would not select the NULLs in SQL.
    const qint64 marks = dump(c, QStringLiteral("Select Met from StaTst")).size() -
                         dump(c, QStringLiteral("Select Met from StaTst where Met = 1")).size();
    AnalysisResult r;
    QVERIFY(analyse(c, &r));
    const QStringList counted = storeState(c);
    // Keeps the break points apart: with at least 3 marks, half of them is not the first mark, and
    // with at least 2 changed tasks the last task row is not the first.
    QVERIFY(marks > 2 && r.tasksChanged > 1);

    // Shared with the failing connection, which counts its writes in it, so the test can read
    // afterwards how far the run came. The number left is the writes let through before the break.
    // With 30 marks and 12 changed tasks it is 0 at the first mark, 15 half-way, 30 at the first
    // task row and 41 at the last.
    auto budget = std::make_shared<test::WriteBudget>();
    if (where == u"first mark")
        budget->left = 0;
    else if (where == u"half the marks")
        budget->left = marks / 2;
    else if (where == u"first task")
        budget->left = marks;
    else if (where == u"last task")
        budget->left = marks + r.tasksChanged - 1;
    else
        budget->failCommit = true;
    // The blank in " commit" matters: the case named just "commit" does not end with it and so
    // runs unsliced.
    const bool sliced = where.endsWith(u" commit");
    // How many commits succeed before the one that fails: one for "second commit", two for "third
    // commit".
    const int committed = !sliced ? 0 : where.startsWith(u"second") ? 1 : 2;
    budget->commitsBefore = committed;
    // When the commit is what fails, all writes have gone through before it: each mark and each
    // changed task row.
    const qint64 allowed = budget->failCommit ? marks + r.tasksChanged : budget->left;

    StoreFixture broken(false, rows);
    QVERIFY2(broken.ok(), qPrintable(broken.error()));
    const ConnectionPtr store = broken.connect();
    const QStringList before = storeState(store);
    // Narrower than the marks counted above: Met 0 alone, the attempts that add to the counters
    // and that the slices are made of.
    const QString uncounted = QStringLiteral("Select Met from StaTst where Met = 0");
    const qint64 toCount = dump(store, uncounted).size();
    // The third commit exists only if more than two full slices are waiting, that is more than 16
    // attempts.
    QVERIFY(!sliced || toCount > 2 * slice);
    QString error;
    // The run gets the failing wrapper, while the test goes on reading through the plain
    // connection and so sees what was really kept in the store.
    QVERIFY(!RunItemAnalysis(test::failingAfter(store, budget), nullptr, nullptr, &error, slice));
    QVERIFY(!error.isEmpty());
    if (sliced) {
        // The slices committed before stay: some attempts are counted, not all.
        const QStringList half = storeState(store);
        QVERIFY(half != before);
        QVERIFY(half != counted);
        // Each committed slice takes exactly its 8 attempts off the uncounted ones: of 30, one
        // commit leaves 22 and two leave 14. The attempts of the broken slice have to be back
        // among them.
        QCOMPARE(dump(store, uncounted).size(), qsizetype(toCount - committed * slice));
    } else {
        // Without this check an earlier, unrelated failure would also leave the store unchanged
        // and pass for the break intended.
        QCOMPARE(budget->written, allowed);  // it broke where it was meant to
        QCOMPARE(storeState(store), before); // nothing of the broken run stays
    }

    // The next run counts every attempt once.
    QVERIFY(analyse(store, nullptr, slice));
    // The reference comes from one unbroken run in a single slice. Equality shows that the
    // attempts of the broken run are neither lost nor added twice, and that the slices change
    // nothing in the result. It holds because the marks and the counters of a slice are committed
    // together.
    QCOMPARE(storeState(store), counted);
}

QTEST_MAIN(TestItemAnalysis)
#include "tst_itemanalysis.moc"

// A computer lab on one server store: thirty seats store twenty runs each at the same time, each
// of its own student (and, with kSharedEvery, some of one student they all share), while two
// lecturers run the item analysis. Afterwards every run and every answer is there exactly once, numbered without a
// gap or a repeat, the counters equal the runs, and the analysis counted each answer once.

#include "fixture.h"
#include "itemstats/itemanalysis.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <algorithm>
#include <map>

using namespace tavix;
using tavix::test::StoreFixture;

namespace {

constexpr int kSeats = 30;
constexpr int kRuns = 20;
constexpr int kTasks = 10;    // tasks per run (test::sampleRun(10): NumTZ 1001..1010)
constexpr int kShared = 5000; // the student every seat stores for
// Every kSharedEvery-th run of a seat is the shared student's: thirty seats store for that
// student at once, so the counters must be read inside the storing transaction.
constexpr int kSharedEvery = 5;
constexpr int kDeadlineMs = 120000;

// The result rows of every student (no runs yet) and the tasks the runs ask.
QString labRows()
{
    QString sql;
    const auto student = [&](int numZach) {
        sql += QStringLiteral("INSERT INTO StaDis (NumFacult, NumNaprav, NumDis, NumZach, KolPpDis, KolUpDis, Met) "
                              "VALUES (1, 2, 3, %1, 0, 0, 0);"
                              "INSERT INTO StaRaz (NumFacult, NumNaprav, NumDis, NumZach, NumRazd, NumPpRazd, "
                              "KolUpRazd, TiminRazd, Met) VALUES (1, 2, 3, %1, 4, 0, 0, 0, 0);")
                   .arg(numZach);
    };
    student(kShared);
    for (int seat = 1; seat <= kSeats; ++seat)
        student(5100 + seat);
    for (int t = 1; t <= kTasks; ++t)
        sql += QStringLiteral("INSERT INTO Tasks (NumTZ, NumDis, NumRazd, Met, TypZ, Lev, KolV, N1, N2, N3, N4, "
                              "S1, S2, S3, S4, S5) VALUES (%1, 3, 4, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);")
                   .arg(1000 + t);
    return sql;
}

QStringList values(ConnectionPtr c, const QString& sql, const QStringList& fields)
{
    return tavix::test::rowTexts(std::move(c), sql, fields);
}

} // namespace

class TestLabLoad : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void seatsAndLecturersLoseNothingAndCountNothingTwice();
};

void TestLabLoad::initTestCase()
{
    if (const QString missing = tavix::test::serverMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
}

void TestLabLoad::seatsAndLecturersLoseNothingAndCountNothingTwice()
{
    StoreFixture f(false, labRows());
    QVERIFY2(f.ok(), qPrintable(f.error()));

    // All seats and both lecturers at once.
    std::vector<std::unique_ptr<QProcess>> processes;
    const auto start = [&](const QStringList& args) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(QStringLiteral(TAVIX_LAB_SEAT), QStringList{f.settings().schema} + args);
        processes.push_back(std::move(p));
    };
    for (int seat = 1; seat <= kSeats; ++seat) {
        start({QStringLiteral("store"), QString::number(seat), QString::number(kRuns), QString::number(kSharedEvery)});
        if (seat == kSeats / 3 || seat == 2 * kSeats / 3)
            start({QStringLiteral("analyse")});
    }
    QElapsedTimer clock;
    clock.start();
    for (auto& p : processes) {
        const int left = int(qMax<qint64>(1000, kDeadlineMs - clock.elapsed()));
        QVERIFY2(p->waitForFinished(left), "a seat did not finish in time");
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
    }

    // What the lecturers left uncounted is counted now; nothing is counted twice.
    ConnectionPtr c = f.connect();
    QVERIFY(c);
    itemstats::AnalysisResult last;
    QString error;
    QVERIFY2(itemstats::RunItemAnalysis(c, {}, &last, &error), qPrintable(error));
    QCOMPARE(last.attempts, qint64(kSeats * kRuns));

    // Every run once, numbered 1..n for its student, with all its answers once.
    std::map<int, std::vector<int>> numbers; // by student
    const QStringList runs = values(c, QStringLiteral("Select * from StaTst"), {"NumZach", "NumPpRazd", "Met"});
    QCOMPARE(runs.size(), kSeats * kRuns);
    for (const QString& r : runs) {
        const QStringList v = r.split(',');
        QCOMPARE(v[2], QStringLiteral("1"));
        numbers[v[0].toInt()].push_back(v[1].toInt());
    }
    const int sharedRuns = kSharedEvery > 0 ? kSeats * (kRuns / kSharedEvery) : 0;
    QCOMPARE(int(numbers.size()), kSeats + (sharedRuns > 0 ? 1 : 0));
    for (auto& [student, list] : numbers) {
        std::sort(list.begin(), list.end());
        const int expected = student == kShared ? sharedRuns : kRuns - sharedRuns / kSeats;
        QCOMPARE(int(list.size()), expected);
        for (int i = 0; i < expected; ++i)
            QVERIFY2(
                list[i] == i + 1,
                qPrintable(QStringLiteral("student %1: run %2 is numbered %3").arg(student).arg(i + 1).arg(list[i])));
        const QString where = QStringLiteral(" where NumZach = %1").arg(student);
        QCOMPARE(values(c, QStringLiteral("Select * from StaDis") + where, {"KolPpDis"}),
                 QStringList{QString::number(expected)});
        QCOMPARE(values(c, QStringLiteral("Select * from StaRaz") + where, {"NumPpRazd"}),
                 QStringList{QString::number(expected)});
    }
    const QStringList answers = values(c, QStringLiteral("Select * from ResTst"), {"NumZach", "NumPpRazd", "NumPor"});
    QCOMPARE(answers.size(), kSeats * kRuns * kTasks);
    QCOMPARE(QSet<QString>(answers.cbegin(), answers.cend()).size(), answers.size());

    // Each answer counted once: every task was presented once in every run.
    QCOMPARE(values(c, QStringLiteral("Select * from Tasks"), {"KolV"}),
             QStringList(kTasks, QString::number(kSeats * kRuns)));
}

QTEST_GUILESS_MAIN(TestLabLoad)
#include "tst_labload.moc"

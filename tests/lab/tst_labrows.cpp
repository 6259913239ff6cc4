// One student on many programs at once, on either store: six programs enter a section for the
// first time together, store runs together, leave the section together and take the survey
// together. Afterwards the student has one discipline row and one section row, the runs are
// numbered 1, 2, 3 … without a gap or a repeat, and every counter holds exactly what was added.

#include "fixture.h"

#include <QProcess>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace tavix;
using tavix::test::StoreFixture;

namespace {

constexpr int kPrograms = 6;
constexpr int kNewStudents = 20; // entered by every program in the same order
constexpr int kRuns = 3;         // per program
constexpr int kVisits = 5;       // per program, one minute and one exercise each
constexpr int kSurveys = 2;      // per program
constexpr int kTasks = 10;       // test::sampleRun(10): NumTZ 1001..1010
const QString kStudent = QStringLiteral(" Where NumZach = 6000");

QString labRows()
{
    QString sql = QStringLiteral("INSERT INTO Disc (NumDis, NamDis, WrkDir) VALUES (3, 'Лабораторная', '');"
                                 "INSERT INTO Ank (Num, Resp, KolR) VALUES (1, 'Вопрос', 1);");
    for (int i = 1; i <= 9; ++i)
        sql += QStringLiteral("INSERT INTO Ank (Num, Resp, KolR) VALUES (%1, 'Ответ %2', 0);").arg(i + 1).arg(i);
    // Other students' rows, which the registration windows' cursors stand on.
    for (int other = 1; other <= 3; ++other)
        sql += QStringLiteral("INSERT INTO StaDis (NumFacult, NumNaprav, NumDis, NumZach, KolPpDis, KolUpDis, Met) "
                              "VALUES (1, 2, 3, %1, 0, 0, 0);"
                              "INSERT INTO StaRaz (NumFacult, NumNaprav, NumDis, NumZach, NumRazd, NumPpRazd, "
                              "KolUpRazd, TiminRazd, Met) VALUES (1, 2, 3, %1, 4, 0, 0, 0, 0);")
                   .arg(5000 + other);
    for (int t = 1; t <= kTasks; ++t)
        sql += QStringLiteral("INSERT INTO Tasks (NumTZ, NumDis, NumRazd, Met, TypZ, Lev, KolV, N1, N2, N3, N4, "
                              "S1, S2, S3, S4, S5) VALUES (%1, 3, 4, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);")
                   .arg(1000 + t);
    return sql;
}

} // namespace

class TestLabRows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void oneStudentOnManyProgramsAtOnce();

private:
    // Starts every program of `mode`, says go once all are ready, and waits for all to end.
    bool together(const StoreFixture& f, const QString& mode, int times);
};

void TestLabRows::initTestCase()
{
    if (test::onServer())
        if (const QString missing = test::serverMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
}

bool TestLabRows::together(const StoreFixture& f, const QString& mode, int times)
{
    const QStringList store = test::onServer()
                                  ? QStringList{f.settings().schema}
                                  : QStringList{QStringLiteral("file"), f.settings().path, f.settings().password};
    std::vector<std::unique_ptr<QProcess>> programs;
    for (int seat = 1; seat <= kPrograms; ++seat) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(TAVIX_LAB_SEAT),
                 store + QStringList{mode, QString::number(seat), QString::number(times)});
        programs.push_back(std::move(p));
    }
    for (auto& p : programs) {
        while (!p->canReadLine())
            if (!p->waitForReadyRead(30000))
                return false;
        if (p->readLine().trimmed() != "ready")
            return false;
    }
    for (auto& p : programs)
        p->write("go\n");
    bool ok = true;
    for (auto& p : programs) {
        ok = p->waitForFinished(120000) && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0 && ok;
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished();
        }
    }
    return ok;
}

void TestLabRows::oneStudentOnManyProgramsAtOnce()
{
    StoreFixture f(false, labRows());
    QVERIFY2(f.ok(), qPrintable(f.error()));

    // New students enter the section on every program at once: one row each.
    QVERIFY(together(f, QStringLiteral("enter"), kNewStudents));
    ConnectionPtr c = f.connect();
    QCOMPARE(test::countRows(c, QStringLiteral("Select * from StaDis")), kNewStudents + 1 + 3);
    QCOMPARE(test::countRows(c, QStringLiteral("Select * from StaRaz")), kNewStudents + 1 + 3);
    QCOMPARE(test::countRows(c, QStringLiteral("Select * from StaRaz") + kStudent), 1);

    // Runs stored at once are numbered 1 … n, and both rows count each once.
    QVERIFY(together(f, QStringLiteral("runs"), kRuns));
    QStringList numbers = test::rowTexts(c, QStringLiteral("Select * from StaTst") + kStudent, {"NumPpRazd"});
    std::sort(numbers.begin(), numbers.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    QStringList expected;
    for (int n = 1; n <= kPrograms * kRuns; ++n)
        expected << QString::number(n);
    QCOMPARE(numbers, expected);
    QCOMPARE(test::rowTexts(c, QStringLiteral("Select * from StaRaz") + kStudent, {"NumPpRazd"}),
             QStringList{QString::number(kPrograms * kRuns)});
    QCOMPARE(test::rowTexts(c, QStringLiteral("Select * from StaDis") + kStudent, {"KolPpDis"}),
             QStringList{QString::number(kPrograms * kRuns)});

    // Visits ended at once: every minute and every exercise counted, in both rows alike.
    const double before =
        test::rowTexts(c, QStringLiteral("Select * from StaRaz") + kStudent, {"TiminRazd"}).value(0).toDouble();
    QVERIFY(together(f, QStringLiteral("visits"), kVisits));
    const QString visits = QString::number(kPrograms * kVisits);
    QCOMPARE(test::rowTexts(c, QStringLiteral("Select * from StaRaz") + kStudent, {"KolUpRazd"}), QStringList{visits});
    QCOMPARE(test::rowTexts(c, QStringLiteral("Select * from StaDis") + kStudent, {"KolUpDis", "TiminDis"}),
             QStringList{visits + QLatin1Char(',') + visits});
    const double after =
        test::rowTexts(c, QStringLiteral("Select * from StaRaz") + kStudent, {"TiminRazd"}).value(0).toDouble();
    QCOMPARE(after - before, double(kPrograms * kVisits));

    // Surveys saved at once: every survey's answers counted.
    QVERIFY(together(f, QStringLiteral("survey"), kSurveys));
    const QStringList counts = test::rowTexts(c, QStringLiteral("Select * from Ank"), {"KolR"});
    QCOMPARE(counts.mid(0, 4),
             (QStringList{"1", QString::number(kPrograms * kSurveys), QString::number(kPrograms / 2 * kSurveys), "0"}));

    qInfo("%d programs at once: %d new students entered, 1 StaDis and 1 StaRaz row each; %d runs numbered 1..%d; %d "
          "visits counted as %s "
          "exercises and %g minutes; %d surveys counted %s/%s",
          kPrograms, kNewStudents + 1, kPrograms * kRuns, kPrograms * kRuns, kPrograms * kVisits, qPrintable(visits),
          after - before, kPrograms * kSurveys, qPrintable(counts.value(1)), qPrintable(counts.value(2)));
}

QTEST_GUILESS_MAIN(TestLabRows)
#include "tst_labrows.moc"

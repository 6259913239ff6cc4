// tavix-bench-judge: what judging on the server costs per answer on a guarded server store,
// beside two references measured in the same run on the same connection: the round trip of an
// empty statement (SELECT 1, the network's and the server's floor) and the program's own judge.
//
//   tavix-bench-judge [--answers N] [--seats N] [--runs N] OWNER_INI SEAT_DIR
//
// OWNER_INI names the store as its owner (tavix-admin init-demo SEAT_DIR --store OWNER_INI made it);
// SEAT_DIR/tavix.ini is the seat's. The seat begins runs over the tasks of discipline 1, section 1
// and sends N answers (2,000) to the server one by one, as the testing window does. Then --seats
// (30) processes, each a seat of its own student, store --runs (5) judged runs each from the same
// moment: the time of each store_run.

#include "benchcommon.h"
#include "store/pgengine.h"
#include "store/seatcalls.h"
#include "testing/evaluate.h"

#include <QDateTime>
#include <QProcess>
#include <QThread>

using namespace tavix;
using namespace tavix::bench;

namespace {

ConnectionPtr connect(const QString& ini)
{
    ConnectionSettings s;
    QString why;
    if (!Config::load(locateIni(ini)).storeSettings(&s, &why))
        die(why);
    ConnectionPtr c = DataStore::open(s, &why);
    if (!c)
        die(why);
    return c;
}

// Begins a run of `draw` for the student, answers every position (the first option, the first box).
QString judgedRun(const ConnectionPtr& seat, const QVector<Value>& student, const QVector<int>& draw)
{
    QString run, why;
    if (!seat::beginRun(seat, student[0], student[1], student[2], Value(1), Value(1), Value(1), draw, &run, &why))
        die(why);
    for (int p = 1; p <= draw.size(); ++p) {
        seat::GivenAnswer a;
        a.option[1] = a.checked[1] = true;
        bool right = false;
        if (!seat::judgeAnswer(seat, run, p, a, &right, &why))
            die(why);
    }
    return run;
}

// One seat of the many: waits for `startMs` (epoch), then stores `runs` judged runs, printing each
// store_run's time.
int storingSeat(const QString& seatDir, const QVector<Value>& student, const QVector<int>& draw, qint64 startMs,
                int runs)
{
    ConnectionPtr seat = connect(seatDir);
    bool signedIn = false;
    QString why;
    if (!seat::signIn(seat, student[0], student[1], QString(), QStringLiteral("Место %1").arg(student[2].debugText()),
                      student[2].numberOr(0), &signedIn, &why) ||
        !signedIn)
        die(QStringLiteral("the seat's student cannot sign in: ") + why);
    while (QDateTime::currentMSecsSinceEpoch() < startMs)
        QThread::msleep(1);
    for (int n = 0; n < runs; ++n) {
        const QString run = judgedRun(seat, student, draw);
        seat::StoredRun result;
        const auto t0 = Clock::now();
        if (!seat::storeRun(seat, run, 600, QDate(2026, 12, 31), QString(), &result, &why))
            die(why);
        std::printf("%.3f\n", msSince(t0));
    }
    return 0;
}

QString joined(const QVector<int>& draw)
{
    QStringList items;
    for (int n : draw)
        items << QString::number(n);
    return items.join(u',');
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavix-bench-judge"));
    QStringList args = app.arguments().mid(1);
    if (args.size() == 8 && args[0] == u"--storing-seat") {
        QVector<int> draw;
        for (const QString& n : args[6].split(u','))
            draw << n.toInt();
        return storingSeat(args[1], {Value(args[2].toInt()), Value(args[3].toInt()), Value(args[4].toInt())}, draw,
                           args[5].toLongLong(), args[7].toInt());
    }
    int answers = 2000, seats = 30, runs = 5;
    while (args.size() >= 2 && args[0].startsWith(u"--")) {
        const int value = args[1].toInt();
        if (args[0] == u"--answers")
            answers = value;
        else if (args[0] == u"--seats")
            seats = value;
        else if (args[0] == u"--runs")
            runs = value;
        else
            break;
        args = args.mid(2);
    }
    if (args.size() != 2 || answers < 1 || seats < 1 || runs < 1)
        die(QStringLiteral("usage: tavix-bench-judge [--answers N] [--seats N] [--runs N] OWNER_INI SEAT_DIR"));
    ConnectionPtr owner = connect(args[0]);
    ConnectionPtr seat = connect(args[1]);
    if (!seat::guarded(seat))
        die(QStringLiteral("the seat's store has no server functions (tavix-admin upgrade-store)"));

    // The section's tasks with their right answers, as the program's judge needs them.
    QVector<testing::TaskRecord> tasks;
    QVector<int> draw;
    auto rs = openRecordset(owner, QStringLiteral("Select * from Tasks Where NumDis = 1 and NumRazd = 1 and Met = 1"));
    for (; !rs->eof(); nextRow(*rs)) {
        tasks << testing::readTask(*rs, testing::Source::Test);
        draw << int(tasks.last().id.numberOr(0));
    }
    rs.reset();
    if (draw.isEmpty())
        die(QStringLiteral("no tasks in discipline 1, section 1"));
    draw.resize(qMin(int(draw.size()), 50));

    Stats server, floor, program;
    QString why;
    bool signedIn = false;
    if (!seat::signIn(seat, Value(1), Value(1), QStringLiteral("ПМ-201"), QStringLiteral("Иванов И.И."), 201101,
                      &signedIn, &why) ||
        !signedIn)
        die(QStringLiteral("the demo's first student cannot sign in: ") + why);
    int given = 0;
    while (given < answers) {
        QString run;
        if (!seat::beginRun(seat, Value(1), Value(1), Value(201101), Value(1), Value(1), Value(4), draw, &run, &why))
            die(why);
        for (int p = 1; p <= draw.size() && given < answers; ++p, ++given) {
            const testing::TaskRecord& task = tasks[p - 1];
            const auto layout = testing::arrangeAnswersInOrder(task, {0, 1, 2, 3, 4, 5});
            if (!layout)
                die(QStringLiteral("task %1 cannot be laid out").arg(draw[p - 1]));
            testing::AnswerState state;
            state.option[1] = state.checked[1] = true;
            state.typed = QStringLiteral("ответ");
            state.result = QStringLiteral("0.5");
            state.digit = {QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("4"), QStringLiteral("5")};
            seat::GivenAnswer a;
            for (int i = 1; i <= 5; ++i) {
                a.display[i] = layout->displayPosition[i];
                a.option[i] = state.option[i];
                a.checked[i] = state.checked[i];
                a.digit[i] = state.digit[i];
            }
            a.typed = state.typed;
            a.result = state.result;

            auto t0 = Clock::now();
            bool right = false;
            if (!seat::judgeAnswer(seat, run, p, a, &right, &why))
                die(why);
            server.ms.push_back(msSince(t0));

            t0 = Clock::now();
            if (!postgresCall(*seat, QStringLiteral("SELECT 1"), {}, nullptr, &why))
                die(why);
            floor.ms.push_back(msSince(t0));

            t0 = Clock::now();
            testing::RunTally tally;
            Value probl;
            testing::EvaluateAnswer(tally, 1, task, Value(1), *layout, state, false, probl);
            program.ms.push_back(msSince(t0));
        }
    }
    // Storing a judged run under the seat's role, one seat: the grade, the counters and the rows
    // worked out by the server in one transaction.
    const QVector<Value> first{Value(1), Value(1), Value(201101)};
    Stats stored;
    for (int n = 0; n < 20; ++n) {
        const QString run = judgedRun(seat, first, draw);
        seat::StoredRun result;
        const auto t0 = Clock::now();
        if (!seat::storeRun(seat, run, 600, QDate(2026, 12, 31), QString(), &result, &why))
            die(why);
        stored.ms.push_back(msSince(t0));
    }

    // Many seats at once, each a student of its own (added to the scratch store as its owner).
    QVector<QVector<Value>> students;
    for (int i = 0; i < seats; ++i) {
        const int zach = 950000 + i;
        if (!owner->execute(QStringLiteral("INSERT INTO Student (NumFacult, NumNaprav, NumZach, Famil) SELECT 1, 1, "
                                           "%1, 'Место %1' WHERE NOT EXISTS (SELECT 1 FROM Student WHERE NumZach = %1)")
                                .arg(zach),
                            &why))
            die(why);
        students.push_back({Value(1), Value(1), Value(zach)});
    }
    const qint64 start = QDateTime::currentMSecsSinceEpoch() + 1500 + seats * 20;
    std::vector<std::unique_ptr<QProcess>> ps;
    for (int i = 0; i < seats; ++i) {
        const QVector<Value>& student = students[i % students.size()];
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(app.applicationFilePath(),
                 {QStringLiteral("--storing-seat"), args[1], student[0].debugText(), student[1].debugText(),
                  student[2].debugText(), QString::number(start), joined(draw), QString::number(runs)});
        ps.push_back(std::move(p));
    }
    Stats atOnce;
    for (auto& p : ps) {
        p->waitForFinished(-1);
        if (p->exitCode() != 0)
            die(QStringLiteral("a seat failed"));
        for (const QByteArray& line : p->readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty())
                atOnce.ms.push_back(line.toDouble());
    }
    std::vector<double> sorted = atOnce.ms;
    std::sort(sorted.begin(), sorted.end());
    const double p90 = sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, size_t(0.9 * double(sorted.size())))];

    std::printf("answers judged: %d (runs of %d tasks)\n", answers, int(draw.size()));
    std::printf("%-44s %10s %10s\n", "per answer", "median ms", "max ms");
    std::printf("%-44s %10s %10s\n", "server's judge_answer (a round trip)", fmtMs(server.median()).c_str(),
                fmtMs(server.max()).c_str());
    std::printf("%-44s %10s %10s\n", "reference: SELECT 1 (a round trip)", fmtMs(floor.median()).c_str(),
                fmtMs(floor.max()).c_str());
    std::printf("%-44s %10s %10s\n", "reference: the program's EvaluateAnswer", fmtMs(program.median()).c_str(),
                fmtMs(program.max()).c_str());
    std::printf("%-44s %10s %10s\n", "store_run of a judged run, one seat", fmtMs(stored.median()).c_str(),
                fmtMs(stored.max()).c_str());
    std::printf("%-44s %10s %10s\n", "store_run, seats storing at once: median", fmtMs(atOnce.median()).c_str(),
                fmtMs(atOnce.max()).c_str());
    std::printf("  (%d seats x %d runs; 90th percentile %s ms)\n", seats, runs, fmtMs(p90).c_str());
    std::printf("judging on the server adds %.3f ms per answer (median, goal < 2 ms); %.1f x an empty round trip\n",
                server.median() - program.median(), floor.median() > 0 ? server.median() / floor.median() : 0.0);
    return 0;
}

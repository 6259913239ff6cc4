// tavix-bench-judge: what judging on the server costs per answer on a guarded server store,
// beside two references measured in the same run on the same connection: the round trip of an
// empty statement (SELECT 1, the network's and the server's floor) and the program's own judge.
//
//   tavix-bench-judge [--answers N] OWNER_INI SEAT_DIR
//
// OWNER_INI names the store as its owner (tavix-admin init-demo SEAT_DIR --store OWNER_INI made it);
// SEAT_DIR/tavix.ini is the seat's. The seat begins runs over the tasks of discipline 1, section 1
// and sends N answers (2,000) to the server one by one, as the testing window does.

#include "benchcommon.h"
#include "store/pgengine.h"
#include "store/seatcalls.h"
#include "testing/evaluate.h"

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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavix-bench-judge"));
    QStringList args = app.arguments().mid(1);
    int answers = 2000;
    if (args.size() >= 2 && args[0] == u"--answers") {
        answers = args[1].toInt();
        args = args.mid(2);
    }
    if (args.size() != 2 || answers < 1)
        die(QStringLiteral("usage: tavix-bench-judge [--answers N] OWNER_INI SEAT_DIR"));
    ConnectionPtr owner = connect(args[0]);
    ConnectionPtr seat = connect(args[1]);
    if (!seat::guarded(seat))
        die(QStringLiteral("the seat's store has no server functions (tavix-admin upgrade-store)"));

    // The section's tasks with their right answers, as the program's judge needs them.
    QVector<testing::TaskRecord> tasks;
    QVector<int> draw;
    auto rs = openRecordset(owner, QStringLiteral("Select * from Tasks Where NumDis = 1 and NumRazd = 1 and Met = 1"));
    for (; !rs->eof(); rs->moveNext()) {
        tasks << testing::readTask(*rs, testing::Source::Test);
        draw << int(tasks.last().id.numberOr(0));
    }
    rs.reset();
    if (draw.isEmpty())
        die(QStringLiteral("no tasks in discipline 1, section 1"));
    draw.resize(qMin(int(draw.size()), 50));

    Stats server, floor, program;
    QString why;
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
    Stats stored;
    for (int n = 0; n < 20; ++n) {
        QString run;
        if (!seat::beginRun(seat, Value(1), Value(1), Value(201101), Value(1), Value(1), Value(1), draw, &run, &why))
            die(why);
        for (int p = 1; p <= draw.size(); ++p) {
            seat::GivenAnswer a;
            a.option[1] = a.checked[1] = true;
            bool right = false;
            if (!seat::judgeAnswer(seat, run, p, a, &right, &why))
                die(why);
        }
        seat::StoredRun result;
        const auto t0 = Clock::now();
        if (!seat::storeRun(seat, run, 600, QDate(2026, 12, 31), &result, &why))
            die(why);
        stored.ms.push_back(msSince(t0));
    }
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
    std::printf("judging on the server adds %.3f ms per answer (median, goal < 2 ms); %.1f x an empty round trip\n",
                server.median() - program.median(), floor.median() > 0 ? server.median() / floor.median() : 0.0);
    return 0;
}

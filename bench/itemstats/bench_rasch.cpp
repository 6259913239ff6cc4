// tavix-bench-rasch: times the Rasch calibration (itemstats::rasch::calibrate) of a section of
// simulated answers and, in the same run on the same answers, R's eRm (RM() and the item fit of
// person.parameter()), and says how far the two sets of estimates are apart.
//
//   tavix-bench-rasch [--tasks N] [--attempts N] [--drawn N] [--forms N] [--repeat N]
//                     [--threads N] [--erm-timeout SECONDS] [--no-erm]
//
// Defaults: 200 tasks, 20,000 attempts, 25 tasks drawn per attempt, each attempt its own draw
// (--forms N: the draws come from N fixed forms), 3 repeats, eRm given 1,800 s. With --store the
// answers are also written into a store (one section of a discipline) and tavix-admin calibrate's
// work (writeCalibration: the answers read, calibrated and written as a workbook) is timed on it.

#include "raschsim.h"

#include "calibration.h"

#include "itemstats/rasch.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace tavix;
using namespace tavix::itemstats;

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock does not jump when the system time is set, so a difference of two readings is a
// true duration, here in fractional milliseconds.
double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Takes its own copy, so sorting leaves the caller's runs in the order they were made. An even
// count averages the middle two: 10, 20, 40, 90 gives 30. No runs give 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

// Exit status 2 means a bad command line, 1 that our own calibration or the store step failed. A
// missed target, a missing or failed eRm and differences from eRm are only printed and leave it at
// 0.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int tasks = 200, attempts = 20000, drawn = 25, forms = 0, repeat = 3, threads = 0, ermTimeout = 1800;
    bool erm = true, store = false;
    // Line buffering makes each result line appear as soon as it is printed, even into a pipe or
    // file, so our figures are out before the long wait for eRm.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        // Reads the number after the current option and moves the loop's own i onto it, so the
        // value is not taken for an option next. Text that is not a number reads as 0.
        auto value = [&] {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "tavix-bench-rasch: %s needs a value\n", qPrintable(args[i]));
                std::exit(2);
            }
            return args[++i].toInt();
        };
        if (args[i] == u"--tasks")
            tasks = value();
        else if (args[i] == u"--attempts")
            attempts = value();
        else if (args[i] == u"--drawn")
            drawn = value();
        else if (args[i] == u"--forms")
            forms = value();
        else if (args[i] == u"--repeat")
            repeat = std::max(1, value());
        else if (args[i] == u"--threads")
            threads = value();
        else if (args[i] == u"--erm-timeout")
            ermTimeout = value();
        else if (args[i] == u"--no-erm")
            erm = false;
        else if (args[i] == u"--store")
            store = true;
        else {
            std::fprintf(stderr, "usage: tavix-bench-rasch [--tasks N] [--attempts N] [--drawn N] [--forms N] "
                                 "[--repeat N] [--threads N] [--erm-timeout S] [--no-erm] [--store]\n");
            return 2;
        }
    }

    test::RaschDesign design;
    // Spreads the difficulties evenly from -2.5 to 2.5 but out of order. With 200 tasks the step
    // is 5/199: task 0 gets -2.5, task 1 gets place 37, about -1.57, and task 2 place 74, about
    // -0.64. Each place is used once as long as the number of tasks is not a multiple of 37. The
    // max keeps a single task from dividing by zero.
    for (int i = 0; i < tasks; ++i)
        design.difficulties << -2.5 + 5.0 * ((i * 37) % tasks) / std::max(1, tasks - 1);
    design.attempts = attempts;
    // An attempt cannot draw more tasks than there are: with --tasks 10 the default of 25 becomes
    // 10.
    design.drawn = std::min(drawn, tasks);
    design.forms = forms;
    design.seed = 2026;
    const QVector<QVector<double>> table = test::simulateRasch(design);
    // Converted once, before any clock starts, so the calibration times leave out both the
    // simulation and this step.
    const rasch::Answers answers = rasch::Answers::fromTable(table);
    std::printf("%d tasks, %d attempts, %d tasks drawn per attempt from %s\n", tasks, attempts, design.drawn,
                forms > 0 ? qPrintable(QStringLiteral("%1 forms").arg(forms)) : "a draw of its own");

    rasch::Options options;
    options.threads = threads;
    std::vector<double> ms;
    rasch::Calibration c;
    // Every run calibrates the same answers, and c keeps the last result for the report and the
    // comparison below. The repeat count is at least 1, so ms is never empty when its minimum is
    // read.
    for (int r = 0; r < repeat; ++r) {
        const auto t0 = Clock::now();
        c = rasch::calibrate(answers, options);
        ms.push_back(msSince(t0));
    }
    if (!c.ok) {
        std::fprintf(stderr, "tavix-bench-rasch: %s\n", qPrintable(c.failure));
        return 1;
    }
    std::printf("ours: calibration (estimates, SE, WLE per attempt, infit/outfit): median %.0f ms of %d, "
                "min %.0f ms; %d iterations, %s; %d tasks estimated, %d sets of tasks\n",
                median(ms), repeat, *std::min_element(ms.begin(), ms.end()), c.iterations,
                c.converged ? "converged" : "NOT converged", c.estimated, c.patterns);
    std::printf("target: under 2000 ms: %s\n", median(ms) < 2000 ? "holds" : "MISSED");

    if (store) {
        QTemporaryDir dir;
        // Read from the source tree whose path was compiled in, so --store needs that tree to be
        // in place at run time.
        QFile schema(QStringLiteral(TAVIX_SOURCE_DIR "/src/store/schema.sql"));
        if (!schema.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "tavix-bench-rasch: no schema.sql\n");
            return 1;
        }
        ConnectionSettings settings;
        settings.path = dir.filePath(QStringLiteral("bench.db"));
        settings.password = QStringLiteral("01101001110010");
        QString error;
        // Reused as the start of each timed run below. This first reading also covers reading the
        // schema and building the SQL text, since both happen in the arguments of createStore.
        auto t0 = Clock::now();
        // The order of the scripts matters: the schema makes the tables, then the discipline and
        // its section go in, then the simulated results that belong to them.
        ConnectionPtr written =
            createStore(settings,
                        {QString::fromUtf8(schema.readAll()),
                         QStringLiteral("INSERT INTO Disc (NumDis, NamDis, WrkDir) VALUES (1, 'Статистика', 'w/');\n"
                                        "INSERT INTO Razd (NumDis, NumRazd, NamRazd) VALUES (1, 1, 'Выборки');\n") +
                             test::raschResultsSql(1, 1, 1, table, 100000)},
                        &error);
        if (!written) {
            std::fprintf(stderr, "tavix-bench-rasch: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("store of %d attempts written in %.1f s\n", attempts, msSince(t0) / 1000);
        std::vector<double> storeMs;
        admin::CalibrationSummary summary;
        for (int r = 0; r < repeat; ++r) {
            // Starts each run from an empty summary, so that nothing is carried over from the run
            // before.
            summary = admin::CalibrationSummary();
            t0 = Clock::now();
            if (!admin::writeCalibration(written,
                                         admin::CalibrationReport{1, 1, admin::SheetFormat::Xlsx, false,
                                                                  dir.filePath(QStringLiteral("rasch.xlsx"))},
                                         {}, &summary, &error)) {
                std::fprintf(stderr, "tavix-bench-rasch: %s\n", qPrintable(error));
                return 1;
            }
            storeMs.push_back(msSince(t0));
        }
        std::printf("ours: tavix-admin calibrate's work on the store (read, calibrate, write the workbook of %d "
                    "attempts): median %.0f ms of %d\n",
                    summary.attempts, median(storeMs), repeat);
    }
    if (!erm)
        return 0;
    // Without a usable eRm the figures already printed still stand, so this ends as a success.
    if (const QString why = test::ermMissing(); !why.isEmpty()) {
        std::printf("eRm: skipped (%s)\n", qPrintable(why));
        return 0;
    }
    QTemporaryDir dir;
    // The time limit is given in seconds on the command line and passed on in milliseconds: 1800
    // becomes 1,800,000.
    const test::ErmResult e = test::runErm(table, dir.path(), ermTimeout * 1000);
    if (!e.ok) {
        std::printf("eRm: %s\n", qPrintable(e.error));
        return 0;
    }
    // Only the two measured steps count towards the ratio; the whole Rscript time is printed
    // beside them but not compared. Steps of 1.5 s and 0.5 s give 2000 ms, and a median of ours of
    // 300 ms then gives a ratio of 0.15.
    const double ermMs = 1000 * (e.estimateSeconds + e.fitSeconds);
    std::printf("eRm: RM() %.0f ms, person.parameter() and itemfit() %.0f ms, together %.0f ms (Rscript %.1f s)\n",
                1000 * e.estimateSeconds, 1000 * e.fitSeconds, ermMs, e.wallSeconds);
    std::printf("ours / eRm: %.4f (target: at most 2): %s\n", median(ms) / ermMs,
                median(ms) <= 2 * ermMs ? "holds" : "MISSED");
    // One slot per quantity, in the order of d below and of the final printout; the three must be
    // changed together.
    double worst[6] = {};
    int compared = 0;
    for (int i = 0; i < c.tasks.size() && i < e.difficulty.size(); ++i) {
        // Counts a task only when both sides have a difficulty for it.
        if (!std::isnan(c.tasks[i].difficulty) && !std::isnan(e.difficulty[i]))
            ++compared;
        const rasch::TaskEstimate& t = c.tasks[i];
        // A NaN on either side makes the difference NaN, and the loop below skips that quantity
        // alone, so a task without a fit value still counts for its difficulty.
        const double d[6] = {t.difficulty - e.difficulty[i], t.se - e.se[i],         t.infit - e.infit[i],
                             t.outfit - e.outfit[i],         t.infitT - e.infitT[i], t.outfitT - e.outfitT[i]};
        for (int q = 0; q < 6; ++q)
            if (!std::isnan(d[q]))
                worst[q] = std::max(worst[q], std::abs(d[q]));
    }
    // With 0 tasks compared, a difficulty difference of 0 means that nothing was compared, not
    // that the two agree.
    std::printf("largest differences from eRm over %d tasks: difficulty %.2g, SE %.2g, infit %.2g, outfit %.2g, "
                "infit t %.2g, outfit t %.2g logits or units\n",
                compared, worst[0], worst[1], worst[2], worst[3], worst[4], worst[5]);
    return 0;
}

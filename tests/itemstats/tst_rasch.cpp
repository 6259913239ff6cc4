// The Rasch calibration against a brute-force conditional likelihood (every answer pattern of each
// attempt's score enumerated, maximised by Newton's method over numerical derivatives in the
// parameterisation "the last difficulty is minus the sum of the others"), the tasks and attempts
// it must leave out, the designs it must refuse, the abilities with closed forms and the fit
// statistics on simulated answers with a task that works the wrong way round.

#include "itemstats/rasch.h"
#include "raschsim.h"

#include <QtTest>

#include <QTemporaryDir>

#include <cmath>

using namespace tavix::itemstats::rasch;

// QTest keeps column values in QVariants, so a design needs a metatype before agreesWithErm can
// use it as a column type through addColumn and QFETCH.
Q_DECLARE_METATYPE(tavix::test::RaschDesign)

namespace {

// In an answer table this marks a task that was not presented. In the abilities table it stands
// for a value that is NaN or is not compared.
constexpr double N = std::numeric_limits<double>::quiet_NaN();

// Answer table with a row per attempt and a column per task. The seed is part of the design, so
// rows that share it and the other arguments describe the same data; reversed is a task index, as
// 4 in the fit test.
QVector<QVector<double>> simulate(const QVector<double>& difficulty, int students, unsigned seed,
                                  double presentedShare = 1, int reversed = -1)
{
    tavix::test::RaschDesign d;
    d.difficulties = difficulty;
    d.attempts = students;
    d.seed = seed;
    d.presentedShare = presentedShare;
    d.reversed = reversed;
    return tavix::test::simulateRasch(d);
}

// log L(b) of the conditional model by enumeration.
double bruteLogLikelihood(const QVector<QVector<double>>& table, const QVector<double>& b)
{
    double sum = 0;
    for (const QVector<double>& row : table) {
        // Columns of the presented tasks. The bits of mask below count positions in this list, not
        // columns of the table, so a row with gaps enumerates just what the attempt saw.
        QVector<int> shown;
        int r = 0;
        double own = 0;
        for (int i = 0; i < row.size(); ++i)
            if (!std::isnan(row[i])) {
                shown << i;
                r += int(row[i]);
                // Log of the numerator: minus the sum of the difficulties of the tasks answered
                // right. For answers {1, 0} it is -b0, and gamma becomes exp(-b0) + exp(-b1); with
                // both difficulties 0 the row contributes -log 2.
                own -= row[i] * b[i];
            }
        // With nothing or everything right a single pattern has that score, its conditional
        // probability is 1 and its logarithm 0. A row without answers also ends here, as r is 0.
        if (r == 0 || r == shown.size())
            continue;
        double gamma = 0;
        // The work doubles with each presented task: 64 masks for six. This, and the int mask,
        // limit the reference to small tables.
        for (int mask = 0; mask < (1 << shown.size()); ++mask) {
            // Keeps the patterns with the attempt's own score. With three tasks shown and r = 1
            // these are the masks 001, 010 and 100.
            if (__builtin_popcount(unsigned(mask)) != r)
                continue;
            double e = 0;
            for (int q = 0; q < shown.size(); ++q)
                if (mask & (1 << q))
                    e -= b[shown[q]];
            gamma += std::exp(e);
        }
        sum += own - std::log(gamma);
    }
    return sum;
}

// The maximum and the standard errors of the brute-force likelihood.
void bruteCml(const QVector<QVector<double>>& table, int k, QVector<double>* b, QVector<double>* se)
{
    // Adding a constant to the difficulties leaves the conditional likelihood unchanged, so k free
    // values would make the Hessian singular. One is given up and k - 1 remain.
    const int n = k - 1;
    // Expands the free values to k difficulties that sum to zero: {1, -0.5} becomes {1, -0.5,
    // -0.5}.
    auto full = [&](const QVector<double>& x) {
        QVector<double> v = x;
        double s = 0;
        for (double d : x)
            s += d;
        v << -s;
        return bruteLogLikelihood(table, v);
    };
    QVector<double> x(n, 0.0);
    // The second differences divide by 4h² = 4e-8, which magnifies rounding in the likelihood
    // 2.5e7 times. A much smaller step would drown the Hessian in noise, a much larger one would
    // bias it.
    const double h = 1e-4;
    // Declared outside the loop because the covariance below is taken from the Hessian of the last
    // iteration.
    QVector<QVector<double>> hess(n, QVector<double>(n));
    for (int it = 0; it < 50; ++it) {
        QVector<double> grad(n);
        for (int i = 0; i < n; ++i) {
            QVector<double> p = x, m = x;
            p[i] += h;
            m[i] -= h;
            grad[i] = (full(p) - full(m)) / (2 * h);
            for (int j = 0; j < n; ++j) {
                QVector<double> pp = x, pm = x, mp = x, mm = x;
                // For i == j both shifts land on the same element: pp is x + 2h, mm is x - 2h, and
                // pm and mp return to x. The formula then becomes the ordinary second difference
                // with step 2h, so the diagonal needs no case of its own.
                pp[i] += h, pp[j] += h;
                pm[i] += h, pm[j] -= h;
                mp[i] -= h, mp[j] += h;
                mm[i] -= h, mm[j] -= h;
                hess[i][j] = (full(pp) - full(pm) - full(mp) + full(mm)) / (4 * h * h);
            }
        }
        // Solve (−H) d = g by Gauss–Jordan on a copy.
        QVector<QVector<double>> a = hess;
        QVector<double> d = grad;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                a[i][j] = -a[i][j];
        // Clears column c in the other rows and leaves the matrix diagonal. Rows are not
        // exchanged, which relies on -H being positive definite, so that no pivot is zero.
        for (int c = 0; c < n; ++c) {
            for (int r = 0; r < n; ++r) {
                if (r == c)
                    continue;
                const double f = a[r][c] / a[c][c];
                for (int q = 0; q < n; ++q)
                    a[r][q] -= f * a[c][q];
                // The right-hand side takes the same row operation as the matrix; without it the
                // quotients d[i] / a[i][i] below would not solve the system.
                d[r] -= f * d[c];
            }
        }
        double largest = 0;
        for (int i = 0; i < n; ++i) {
            x[i] += d[i] / a[i][i];
            largest = std::max(largest, std::abs(d[i] / a[i][i]));
        }
        // The Hessian was taken before this last step, but at under 1e-10 per coordinate the move
        // is far below the tolerance used for the standard errors.
        if (largest < 1e-10)
            break;
    }
    // Covariance: the inverse of −H; the last difficulty's variance is 1'·V·1.
    QVector<QVector<double>> a(n, QVector<double>(2 * n, 0.0));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            a[i][j] = -hess[i][j];
        // The right half starts as the identity; the row operations that turn the left half into
        // the identity turn it into the inverse.
        a[i][n + i] = 1;
    }
    for (int c = 0; c < n; ++c) {
        // Copied, because the division below overwrites a[c][c] itself; the factor f is copied for
        // the same reason.
        const double pivot = a[c][c];
        for (int q = 0; q < 2 * n; ++q)
            a[c][q] /= pivot;
        for (int r = 0; r < n; ++r) {
            if (r == c)
                continue;
            const double f = a[r][c];
            for (int q = 0; q < 2 * n; ++q)
                a[r][q] -= f * a[c][q];
        }
    }
    b->clear();
    se->clear();
    // The last difficulty is minus the sum of the others, so its variance is the sum of the
    // entries of V, covariances included. For V = {{0.04, -0.01}, {-0.01, 0.05}} that is 0.07, an
    // error of about 0.26.
    double last = 0, lastVar = 0;
    for (int i = 0; i < n; ++i) {
        *b << x[i];
        last -= x[i];
        *se << std::sqrt(a[i][n + i]);
        for (int j = 0; j < n; ++j)
            lastVar += a[i][n + j];
    }
    *b << last;
    *se << std::sqrt(lastVar);
}

} // namespace

// QTest runs the private slots as tests. A slot named with _data is not a test itself: it fills
// the table for the slot of the same name, which then runs once per row.
class TestRasch : public QObject {
    Q_OBJECT
private slots:
    void agreesWithTheEnumeratedLikelihood_data();
    void agreesWithTheEnumeratedLikelihood();
    void leavesOutWhatHasNoEstimate();
    void refusesDesignsWithoutEstimates_data();
    void refusesDesignsWithoutEstimates();
    void abilities_data();
    void abilities();
    void fitFlagsTheTaskThatWorksBackwards();
    void testInformationOfADraw();
    void agreesWithErm_data();
    void agreesWithErm();
};

void TestRasch::agreesWithTheEnumeratedLikelihood_data()
{
    QTest::addColumn<QVector<QVector<double>>>("table");
    QTest::addColumn<int>("threads");
    // These add up to 1, while the calibration centres its estimates on zero. The estimates are
    // therefore compared with the brute-force maximum and not with these values.
    const QVector<double> d{-1.2, -0.4, 0, 0.3, 0.8, 1.5};
    QTest::newRow("every task in every attempt") << simulate(d, 120, 7) << 1;
    QTest::newRow("tasks drawn at random") << simulate(d, 200, 11, 0.6) << 1;
    // Same design and seed as the row above, so the work split over threads has to meet the same
    // reference.
    QTest::newRow("drawn, on four threads") << simulate(d, 200, 11, 0.6) << 4;
}

void TestRasch::agreesWithTheEnumeratedLikelihood()
{
    QFETCH(QVector<QVector<double>>, table);
    QFETCH(int, threads);
    Options options;
    options.threads = threads;
    const Calibration c = calibrate(Answers::fromTable(table), options);
    QVERIFY2(c.ok, qPrintable(c.failure));
    QVERIFY(c.converged);
    QVERIFY(c.iterations >= 2 && c.iterations < 20);
    // bruteCml is told of six tasks and numbers them by column, so the comparison below holds only
    // if none was left out.
    QCOMPARE(c.estimated, 6);
    QVector<double> b, se;
    bruteCml(table, 6, &b, &se);
    double sum = 0;
    for (int i = 0; i < 6; ++i) {
        const TaskEstimate& e = c.tasks[i];
        QCOMPARE(e.status, TaskStatus::Estimated);
        QVERIFY2(std::abs(e.difficulty - b[i]) < 1e-5,
                 qPrintable(QStringLiteral("b%1 %2 vs %3").arg(i).arg(e.difficulty).arg(b[i])));
        // Looser than the bound on the difficulties: the reference errors come from numerical
        // second derivatives, which carry more rounding than the position of the maximum.
        QVERIFY2(std::abs(e.se - se[i]) < 1e-4,
                 qPrintable(QStringLiteral("se%1 %2 vs %3").arg(i).arg(e.se).arg(se[i])));
        sum += e.difficulty;
    }
    QVERIFY(std::abs(sum) < 1e-9);
    // Evaluates the enumerated likelihood at the calibration's own difficulties. This checks the
    // reported log-likelihood as a function value, apart from the small distance between the two
    // maxima.
    QVector<double> at;
    for (int i = 0; i < 6; ++i)
        at << c.tasks[i].difficulty;
    QVERIFY(std::abs(c.logLikelihood - bruteLogLikelihood(table, at)) < 1e-8);
}

void TestRasch::leavesOutWhatHasNoEstimate()
{
    // Task 0 is right in every attempt, task 1 wrong in every attempt, task 2 never presented, task
    // 3 right only in the attempt that got everything right; tasks 4 to 6 are estimated.
    const QVector<QVector<double>> table = {
        {1, 0, N, 1, 1, 1, 1}, {1, 0, N, 0, 1, 0, 0}, {1, N, N, 0, 0, 1, 0}, {1, 0, N, 0, 0, 0, 1},
        {1, 0, N, N, 1, 1, 0}, {1, 0, N, 0, 1, 0, 1}, {1, 0, N, 0, 0, 0, 0},
    };
    const Calibration c = calibrate(Answers::fromTable(table));
    QVERIFY2(c.ok, qPrintable(c.failure));
    QCOMPARE(c.tasks[0].status, TaskStatus::AllRight);
    QCOMPARE(c.tasks[1].status, TaskStatus::AllWrong);
    QCOMPARE(c.tasks[2].status, TaskStatus::NotPresented);
    QCOMPARE(c.tasks[3].status, TaskStatus::NoInformation);
    // The counts cover the attempts that were shown the task, used or not: seven less the fifth,
    // and the one right answer is in the first attempt, which the estimation drops.
    QCOMPARE(c.tasks[3].attempts, 6);
    QCOMPARE(c.tasks[3].right, 1);
    QCOMPARE(c.estimated, 3);
    double sum = 0;
    for (int i = 0; i < 4; ++i)
        QVERIFY(std::isnan(c.tasks[i].difficulty) && std::isnan(c.tasks[i].se));
    for (int i = 4; i < 7; ++i) {
        QCOMPARE(c.tasks[i].status, TaskStatus::Estimated);
        sum += c.tasks[i].difficulty;
    }
    QVERIFY(std::abs(sum) < 1e-9);
    // The first attempt (all of 4..6 right) and the last (none) are left out but get an ability.
    QCOMPARE(c.attempts, 7);
    QCOMPARE(c.attemptsUsed, 5);
    const AttemptEstimate& top = c.attemptEstimates[0];
    QVERIFY(top.extreme);
    // Counted over the estimated tasks 4 to 6. The first attempt answered six tasks and got five
    // right, but tasks 0, 1 and 3 have no difficulty to measure against.
    QCOMPARE(top.answered, 3);
    QCOMPARE(top.right, 3);
    // Three of three against one of three. Plain maximum likelihood would put a full score at
    // infinity, so the finite value matters as much as the order.
    QVERIFY(std::isfinite(top.ability) && top.ability > c.attemptEstimates[1].ability);
    QVERIFY(c.attemptEstimates[6].extreme && c.attemptEstimates[6].ability < c.attemptEstimates[1].ability);
    QVERIFY(!c.attemptEstimates[1].extreme);
}

void TestRasch::refusesDesignsWithoutEstimates_data()
{
    // The reason is a part of the Russian failure text: "unconnected groups" or "nothing to
    // estimate".
    QTest::addColumn<QVector<QVector<double>>>("table");
    QTest::addColumn<QString>("reason");
    // Tasks 0, 1 and 2, 3 never meet in one attempt: two scales with no common origin.
    QTest::newRow("two blocks") << QVector<QVector<double>>{{1, 0, N, N}, {0, 1, N, N}, {N, N, 1, 0}, {N, N, 0, 1}}
                                << QStringLiteral("несвязанные группы");
    // Whoever got task 2 or 3 right got tasks 0 and 1 right too: 2 and 3 are harder without limit.
    QTest::newRow("two tasks always after two others")
        << QVector<QVector<double>>{{1, 1, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 0, 1}}
        << QStringLiteral("несвязанные группы");
    // Task 1 is always right; task 0 alone makes each attempt all right or all wrong.
    QTest::newRow("one task left") << QVector<QVector<double>>{{1, 1}, {0, 1}, {1, 1}}
                                   << QStringLiteral("нечего оценивать");
    QTest::newRow("no answers") << QVector<QVector<double>>{} << QStringLiteral("нечего оценивать");
}

void TestRasch::refusesDesignsWithoutEstimates()
{
    QFETCH(QVector<QVector<double>>, table);
    QFETCH(QString, reason);
    const Calibration c = calibrate(Answers::fromTable(table));
    QVERIFY(!c.ok);
    QVERIFY2(c.failure.contains(reason), qPrintable(c.failure));
    // A refused calibration must not leave half-finished difficulties behind; NaN keeps them from
    // being taken for estimates.
    for (const TaskEstimate& e : c.tasks)
        QVERIFY(std::isnan(e.difficulty));
}

void TestRasch::abilities_data()
{
    // A NaN in se next to a finite wle means that the error is not compared; with wle NaN too, the
    // error must be NaN. The ml column holds infinities where a score of none or full has no
    // finite maximum.
    QTest::addColumn<QVector<double>>("difficulties");
    QTest::addColumn<int>("right");
    QTest::addColumn<double>("wle");
    QTest::addColumn<double>("se");
    QTest::addColumn<double>("ml");
    const double inf = std::numeric_limits<double>::infinity();
    // One task at 0: P = 3/4 and 1/4 solve Warm's equations for 1 and 0 right.
    QTest::newRow("one task, right") << QVector<double>{0} << 1 << std::log(3.0) << 1 / std::sqrt(3.0 / 16) << inf;
    // For one task Warm's equation is r - P + (1 - 2P) / 2 = 0. With r = 1 this gives P = 3/4 and
    // θ = log 3, with r = 0 P = 1/4 and θ = -log 3; the information P(1 - P) is 3/16 in both
    // cases.
    QTest::newRow("one task, wrong") << QVector<double>{0} << 0 << -std::log(3.0) << 1 / std::sqrt(3.0 / 16) << -inf;
    // Two tasks at 1, both right: P = 5/6.
    QTest::newRow("two tasks, both right")
        << QVector<double>{1, 1} << 2 << 1 + std::log(5.0) << 6 / std::sqrt(10.0) << inf;
    // Tasks placed symmetrically about 0.5, half right: both estimates at 0.5.
    QTest::newRow("symmetric, half right") << QVector<double>{-1.5, 0, 1, 2.5} << 2 << 0.5 << N << 0.5;
    QTest::newRow("no tasks") << QVector<double>{} << 0 << N << N << N;
}

void TestRasch::abilities()
{
    QFETCH(QVector<double>, difficulties);
    QFETCH(int, right);
    QFETCH(double, wle);
    QFETCH(double, se);
    QFETCH(double, ml);
    const auto [theta, error] = weightedLikelihoodAbility(difficulties, right);
    // NaN compares unequal even to itself, so an expected NaN is tested with isnan.
    auto same = [](double a, double b) { return std::isnan(b) ? std::isnan(a) : std::abs(a - b) < 1e-9; };
    QVERIFY2(same(theta, wle), qPrintable(QString::number(theta, 'g', 12)));
    if (!std::isnan(se) || std::isnan(wle))
        QVERIFY2(same(error, se), qPrintable(QString::number(error, 'g', 12)));
    const double m = maximumLikelihoodAbility(difficulties, right);
    // Infinities are compared with ==, which also checks the sign; their difference would be NaN
    // and fail the tolerance.
    QVERIFY2(std::isinf(ml) ? m == ml : same(m, ml), qPrintable(QString::number(m, 'g', 12)));
}

void TestRasch::fitFlagsTheTaskThatWorksBackwards()
{
    const QVector<double> d{-1.5, -1, -0.5, 0, 0, 0.5, 1, 1.5, -0.2, 0.2};
    const Calibration c = calibrate(Answers::fromTable(simulate(d, 1500, 3, 0.7, 4)));
    QVERIFY2(c.ok, qPrintable(c.failure));
    for (int i = 0; i < d.size(); ++i) {
        const TaskEstimate& e = c.tasks[i];
        // With a share of 0.7 about 1050 of the 1500 attempts see a given task, so 900 leaves room
        // for chance and for attempts that the fit leaves out.
        QVERIFY(e.fitAttempts > 900);
        if (i == 4) {
            QVERIFY2(e.misfit && e.infit > 1.3 && e.outfit > 1.3 && e.infitT > 2 && e.outfitT > 2,
                     qPrintable(QStringLiteral("%1 %2").arg(e.infit).arg(e.outfit)));
        } else {
            QVERIFY2(!e.misfit && e.infit > 0.7 && e.infit < 1.3 && e.outfit > 0.7 && e.outfit < 1.3,
                     qPrintable(QStringLiteral("task %1: %2 %3").arg(i).arg(e.infit).arg(e.outfit)));
        }
    }
}

void TestRasch::testInformationOfADraw()
{
    // Two of four tasks drawn: half of the bank's information; at θ = b a task gives 1/4.
    const QVector<InformationPoint> curve = testInformation({-1, 0, 0, 1}, 2, -1, 1, 1);
    QCOMPARE(curve.size(), 3);
    // The full bank gives 2 · 0.25 + 2 · 0.1966 = 0.893 at θ = 0, and half of it is 0.447, an
    // error of about 1.50. The product is P(1 - P), since the chances at difficulties 1 and -1 add
    // up to 1.
    const double atZero = (2 * 0.25 + 2 * probability(0, 1) * probability(0, -1)) / 2;
    QCOMPARE(curve[1].ability, 0.0);
    QVERIFY(std::abs(curve[1].information - atZero) < 1e-12);
    QVERIFY(std::abs(curve[1].se - 1 / std::sqrt(atZero)) < 1e-12);
    // The difficulties lie symmetrically about 0, so the curve must too.
    QVERIFY(std::abs(curve[0].information - curve[2].information) < 1e-12);
    QVERIFY(curve[0].information < curve[1].information);
}

void TestRasch::agreesWithErm_data()
{
    QTest::addColumn<tavix::test::RaschDesign>("design");
    tavix::test::RaschDesign complete;
    // 7 and 15 share no factor, so i * 7 % 15 visits 0 to 14 once each: evenly spaced difficulties
    // from -2 to 2 in mixed order, beginning -2, 0, 2. The 5 and 24 below work the same way.
    for (int i = 0; i < 15; ++i)
        complete.difficulties << -2 + 4.0 * ((i * 7) % 15) / 14;
    complete.attempts = 500;
    complete.seed = 5;
    QTest::newRow("every task in every attempt") << complete;
    tavix::test::RaschDesign drawn;
    for (int i = 0; i < 24; ++i)
        drawn.difficulties << -2 + 4.0 * ((i * 5) % 24) / 23;
    drawn.attempts = 800;
    drawn.seed = 9;
    drawn.drawn = 10;
    drawn.forms = 12;
    QTest::newRow("ten of 24 drawn, twelve forms") << drawn;
}

void TestRasch::agreesWithErm()
{
    QFETCH(tavix::test::RaschDesign, design);
    // Without what the eRm run needs the test is skipped with the reason, so the suite can still
    // pass on such a machine.
    if (const QString why = tavix::test::ermMissing(); !why.isEmpty())
        QSKIP(qPrintable(why));
    const QVector<QVector<double>> table = tavix::test::simulateRasch(design);
    const Calibration c = calibrate(Answers::fromTable(table));
    QVERIFY2(c.ok, qPrintable(c.failure));
    QTemporaryDir dir;
    const tavix::test::ErmResult erm = tavix::test::runErm(table, dir.path(), 300000);
    QVERIFY2(erm.ok, qPrintable(erm.error));
    // Checked before the loop, which indexes both results by the same task number.
    QCOMPARE(erm.difficulty.size(), c.tasks.size());
    double worst[6] = {};
    for (int i = 0; i < c.tasks.size(); ++i) {
        const TaskEstimate& e = c.tasks[i];
        QCOMPARE(e.status, TaskStatus::Estimated);
        // The order of the six differences must match the labels in the qInfo message below.
        const double d[6] = {e.difficulty - erm.difficulty[i], e.se - erm.se[i],         e.infit - erm.infit[i],
                             e.outfit - erm.outfit[i],         e.infitT - erm.infitT[i], e.outfitT - erm.outfitT[i]};
        for (int q = 0; q < 6; ++q)
            worst[q] = std::max(worst[q], std::abs(d[q]));
    }
    // Printed before the bounds are checked, so the sizes are in the log on a failure as well.
    qInfo("largest differences from eRm: difficulty %.2g, SE %.2g, infit %.2g, outfit %.2g, infit t %.2g, outfit "
          "t %.2g",
          worst[0], worst[1], worst[2], worst[3], worst[4], worst[5]);
    for (double w : worst)
        QVERIFY(w < 0.01);
}

// Runs the tests without creating an application object. The moc output is included below because
// the Q_OBJECT class is defined in a source file, not in a header.
QTEST_APPLESS_MAIN(TestRasch)
#include "tst_rasch.moc"

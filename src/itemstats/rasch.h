#pragma once
// The Rasch model for right/wrong answers, calibrated by conditional maximum likelihood (CML).
//
// P(right | θ, b) = 1 / (1 + exp(b − θ)): θ is the ability shown in an attempt, b the difficulty of
// the task, both in logits. Conditioning on each attempt's raw score removes θ, so the task
// difficulties are estimated without any assumption about the students: the conditional likelihood
// of an attempt is exp(−Σ x_i b_i) / γ_r(ε) over the tasks it presented, where ε_i = exp(−b_i) and
// γ_r is the elementary symmetric function of order r of the ε of those tasks. A test drawn at
// random from a bank (each attempt presented only some tasks) is handled exactly: the functions are
// taken per set of tasks presented. They are computed by the summation algorithm (sums of positive
// terms only), with the ε of each set scaled to a geometric mean of 1.
//
// The log-likelihood is maximised by Newton–Raphson over the information matrix (the sum of the
// conditional covariances of the answers), with halved steps when a step would lower it. The scale
// is fixed by the usual normalisation: the difficulties of the estimated tasks sum to 0. Standard
// errors come from the information matrix at the estimates, as the covariance of the normalised
// difficulties (its generalised inverse).
//
// Tasks answered right in every attempt or wrong in every attempt have no finite estimate and are
// reported, not estimated; so are tasks whose only right (wrong) answers come from attempts without
// a wrong (right) answer. Attempts whose answers to the estimated tasks are all right or all wrong
// add nothing to the conditional likelihood and are left out of it (their ability is still given).
//
// Per attempt: Warm's weighted likelihood estimate of ability (WLE), finite also for all right and
// all wrong, and its standard error 1/√I(θ). Per task: infit and outfit mean squares of the
// standardised residuals with their Wilson–Hilferty t, at the maximum likelihood abilities of the
// attempts that are not all right or all wrong, and a misfit flag. Plain functions; the store is
// read elsewhere.

#include <QString>
#include <QVector>

#include <limits>
#include <utility>

namespace tavix::itemstats::rasch {

inline constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

// The stored answers: per attempt the tasks it presented (columns 0 .. tasks − 1) with 1 for a
// right and 0 for a wrong answer. A task given twice in one attempt counts once (the first answer).
struct Answers {
    int tasks = 0;
    QVector<int> offsets{0}; // the answers of attempt a are [offsets[a], offsets[a + 1])
    QVector<int> task;
    QVector<quint8> right;

    int attempts() const { return int(offsets.size()) - 1; }
    void add(const QVector<std::pair<int, bool>>& answers);
    // A table of scores as ctt::analyse takes it: a row an attempt, 0 or 1, NaN where not presented.
    static Answers fromTable(const QVector<QVector<double>>& table);
};

enum class TaskStatus {
    Estimated,
    NotPresented, // no attempt presented it
    AllRight,
    AllWrong,
    // right only in attempts without a wrong answer, or wrong only in attempts without a right one
    NoInformation,
};

// The mean squares outside this range with |t| of at least kMisfitT flag a task.
inline constexpr double kFitLow = 0.7;
inline constexpr double kFitHigh = 1.3;
inline constexpr double kMisfitT = 2.0;

struct TaskEstimate {
    TaskStatus status = TaskStatus::NotPresented;
    int attempts = 0;               // attempts that presented the task
    int right = 0;                  // of them answered right
    double difficulty = kUndefined; // logits, Σ over the estimated tasks = 0
    double se = kUndefined;
    double infit = kUndefined;  // information-weighted mean square
    double outfit = kUndefined; // unweighted mean square
    double infitT = kUndefined; // Wilson–Hilferty standardised
    double outfitT = kUndefined;
    int fitAttempts = 0; // attempts in the fit statistics
    bool misfit = false;
};

struct AttemptEstimate {
    int answered = 0;            // estimated tasks presented
    int right = 0;               // of them right
    double ability = kUndefined; // WLE, logits
    double se = kUndefined;
    bool extreme = false; // all right or all wrong: left out of the estimation
};

struct Calibration {
    bool ok = false; // false: `failure` says why; no estimates
    QString failure;
    bool converged = false;
    int iterations = 0;
    double maxChange = kUndefined;             // the largest change of a difficulty in the last iteration
    double logLikelihood = kUndefined;         // conditional log-likelihood at the estimates
    int attempts = 0;                          // attempts with at least one answer
    int attemptsUsed = 0;                      // attempts in the conditional likelihood
    int patterns = 0;                          // different sets of estimated tasks among them
    int estimated = 0;                         // tasks estimated
    double meanLength = 0;                     // estimated tasks per attempt, on average over the attempts used
    QVector<TaskEstimate> tasks;               // in the columns' order
    QVector<AttemptEstimate> attemptEstimates; // in the attempts' order
};

struct Options {
    int maxIterations = 100;
    double tolerance = 1e-8; // converged when no difficulty changes by more than this
    int threads = 0;         // 0: as many as the machine has, at most 8, and one for small answers
};

Calibration calibrate(const Answers& answers, const Options& options = {});

// The chance of a right answer.
double probability(double ability, double difficulty);

// The ability of an attempt with `right` answers to tasks of these difficulties: Warm's weighted
// likelihood estimate, and its standard error 1/√I. NaN without tasks.
std::pair<double, double> weightedLikelihoodAbility(const QVector<double>& difficulties, int right);
// The maximum likelihood ability; infinite for none or all right.
double maximumLikelihoodAbility(const QVector<double>& difficulties, int right);

// The information of a test drawn at random: `drawSize` tasks out of the bank's `difficulties`,
// each equally likely, so drawSize / K · Σ P·(1 − P) at each θ, with the standard error 1/√I.
struct InformationPoint {
    double ability = 0;
    double information = 0;
    double se = kUndefined;
};
QVector<InformationPoint> testInformation(const QVector<double>& difficulties, double drawSize, double from = -4,
                                          double to = 4, double step = 0.25);

} // namespace tavix::itemstats::rasch

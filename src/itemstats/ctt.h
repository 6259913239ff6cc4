#pragma once
// Classical test theory statistics of a test from its scored answers: per task the facility, the
// spread, the discrimination index and efficiency, the point-biserial correlation and the
// coefficient alpha without the task; per test the moments of the scores, Cronbach's alpha, the
// error ratio and the standard error. Plain functions; the store is read elsewhere.
//
// A test drawn at random from a bank gives each attempt only some of the tasks. The statistics
// of a task are then taken over the attempts that presented it, and alpha is computed from the
// mean task variance v and the mean covariance c of two tasks (each over the attempts that
// presented both): alpha = k·c / (v + (k − 1)·c), where k is the mean number of tasks an attempt
// presented. When every attempt presented every task this is exactly Cronbach's
// alpha = k/(k − 1)·(1 − Σ var(task) / var(total)).

#include <QVector>

#include <cmath>
#include <limits>

namespace tavix::itemstats::ctt {

// A cell of the answer table with no answer (the task was not presented in that attempt).
inline constexpr double kNotPresented = std::numeric_limits<double>::quiet_NaN();
inline bool present(double v) { return !std::isnan(v); }

// Undefined statistics (too few attempts, no spread) are NaN.
inline constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

// The efficiency below which, or a negative discrimination index at which, a task is flagged.
inline constexpr double kLowEfficiencyPercent = 15;

struct ItemStatistics {
    int attempts = 0;                   // attempts that presented the task
    double facility = kUndefined;       // mean score, % of the maximum
    double sd = kUndefined;             // sample standard deviation of the score, % of the maximum
    double discrimination = kUndefined; // corrected item–rest correlation, × 100
    double efficiency = kUndefined;     // item–rest covariance against the largest possible one, %
    double pointBiserial = kUndefined;  // correlation of the task's score with the total
    double alphaIfDeleted = kUndefined; // the test's alpha without this task
    bool flagged = false;               // efficiency below 15 % or discrimination below 0
};

struct TestStatistics {
    int attempts = 0;      // attempts with at least one answer
    int items = 0;         // tasks presented at least once
    double meanLength = 0; // tasks per attempt, on average
    bool complete = false; // every attempt presented every task
    // Of the attempts' scores, each the % of its presented tasks answered right:
    double mean = kUndefined;
    double median = kUndefined;
    double sd = kUndefined;            // sample standard deviation
    double skewness = kUndefined;      // adjusted Fisher–Pearson coefficient (Excel's SKEW)
    double kurtosis = kUndefined;      // excess kurtosis, adjusted (Excel's KURT)
    double alpha = kUndefined;         // Cronbach's alpha
    double errorRatio = kUndefined;    // 100·√(1 − alpha), %
    double standardError = kUndefined; // sd·√(1 − alpha), in % of the maximum like sd
};

struct Analysis {
    TestStatistics test;
    QVector<ItemStatistics> items; // in the columns' order
};

// `scores[a][i]`: the score of task i in attempt a, from 0 (wrong) to 1 (right), or
// kNotPresented. Every row has the same number of columns.
Analysis analyse(const QVector<QVector<double>>& scores);

// The building blocks, exposed for the tests and the report.
double mean(const QVector<double>& x);
double median(QVector<double> x);
double sampleSd(const QVector<double>& x);
double skewness(const QVector<double>& x);
double excessKurtosis(const QVector<double>& x);
double correlation(const QVector<double>& x, const QVector<double>& y);
// Cov(x, y) against Cov(sorted x, sorted y), in %: how much of the largest covariance that the
// two margins allow is reached.
double discriminativeEfficiency(const QVector<double>& x, const QVector<double>& y);

} // namespace tavix::itemstats::ctt

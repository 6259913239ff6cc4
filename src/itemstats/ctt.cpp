/*
 * Computes the test and task statistics from a table of scores in which cells may be missing.
 * analyse first reduces each attempt to a raw total and a percentage, takes the moments of the
 * percentages, then compares each task with the totals of the attempts that had it. Variances and
 * pairwise covariances are gathered last and feed alpha, for the whole test and without each task.
 * NaN stands for a missing or undefined value throughout and passes through the arithmetic, so
 * results are tested with present() before they enter a sum.
 */
#include "itemstats/ctt.h"

#include <algorithm>
#include <numeric>

namespace tavix::itemstats::ctt {

double mean(const QVector<double>& x)
{
    if (x.isEmpty())
        return kUndefined;
    return std::accumulate(x.begin(), x.end(), 0.0) / double(x.size());
}

// Takes its argument by value, so sorting leaves the caller's order alone. For 40, 10, 20, 30 the
// middle pair is 20 and 30, giving 25. The values must not include NaN, which std::sort cannot
// order.
double median(QVector<double> x)
{
    if (x.isEmpty())
        return kUndefined;
    std::sort(x.begin(), x.end());
    const qsizetype n = x.size();
    return n % 2 ? x[n / 2] : (x[n / 2 - 1] + x[n / 2]) / 2;
}

namespace {

double sumOfSquares(const QVector<double>& x, double m)
{
    double s = 0;
    for (double v : x)
        s += (v - m) * (v - m);
    return s;
}

// Not divided by the count: callers divide it or let the factor cancel in a ratio. `y` is indexed
// by the size of `x`, so both must be equally long.
double covarianceSum(const QVector<double>& x, const QVector<double>& y)
{
    const double mx = mean(x), my = mean(y);
    double s = 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        s += (x[i] - mx) * (y[i] - my);
    return s;
}

} // namespace

double sampleSd(const QVector<double>& x)
{
    if (x.size() < 2)
        return kUndefined;
    return std::sqrt(sumOfSquares(x, mean(x)) / double(x.size() - 1));
}

double skewness(const QVector<double>& x)
{
    const double n = double(x.size());
    const double s = sampleSd(x);
    // `!(s > 0)` catches NaN as well as zero spread. Three values are the least that keep n - 2
    // above zero. For 0, 0, 3 the result is about 1.73.
    if (x.size() < 3 || !(s > 0))
        return kUndefined;
    const double m = mean(x);
    double sum = 0;
    for (double v : x)
        sum += std::pow((v - m) / s, 3);
    return n / ((n - 1) * (n - 2)) * sum;
}

double excessKurtosis(const QVector<double>& x)
{
    const double n = double(x.size());
    const double s = sampleSd(x);
    // The divisor n - 3 needs at least four values. For 1, 2, 3, 4 the first term is 12.3 and the
    // second 13.5, giving -1.2.
    if (x.size() < 4 || !(s > 0))
        return kUndefined;
    const double m = mean(x);
    double sum = 0;
    for (double v : x)
        sum += std::pow((v - m) / s, 4);
    return n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) * sum - 3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3));
}

double correlation(const QVector<double>& x, const QVector<double>& y)
{
    if (x.size() < 2 || x.size() != y.size())
        return kUndefined;
    const double sxx = sumOfSquares(x, mean(x)), syy = sumOfSquares(y, mean(y));
    if (!(sxx > 0) || !(syy > 0))
        return kUndefined;
    // Plain sums suffice, since the n - 1 of the covariance and of both variances cancels.
    return covarianceSum(x, y) / std::sqrt(sxx * syy);
}

double discriminativeEfficiency(const QVector<double>& x, const QVector<double>& y)
{
    if (x.size() < 2 || x.size() != y.size())
        return kUndefined;
    QVector<double> xs = x, ys = y;
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    // Pairing both lists in ascending order gives the largest covariance they can reach. With x =
    // 1, 0, 1, 0 and y = 3, 2, 1, 0 the sorted sum is 2 and the actual one 1, so the efficiency is
    // 50. If either list has no spread the sum is 0 and the result undefined.
    const double largest = covarianceSum(xs, ys);
    if (!(largest > 0))
        return kUndefined;
    return 100 * covarianceSum(x, y) / largest;
}

namespace {

// alpha = k·c / (v + (k − 1)·c) from the mean variance v and the mean covariance c.
double alphaOf(double k, double sumVar, int nVar, double sumCov, qint64 nCov)
{
    if (nVar < 2 || nCov < 1 || k <= 1)
        return kUndefined;
    const double v = sumVar / nVar, c = sumCov / double(nCov);
    const double denominator = v + (k - 1) * c;
    // A negative mean covariance can bring the denominator to zero. Otherwise, k = 10, v = 0.2 and
    // c = 0.05 give 0.5 / 0.65, about 0.77.
    if (!(std::abs(denominator) > 1e-300))
        return kUndefined;
    return k * c / denominator;
}

} // namespace

Analysis analyse(const QVector<QVector<double>>& table)
{
    Analysis out;
    // The first row sets the width; cells missing from a shorter row count as not presented, and
    // extra ones are ignored.
    const int columns = table.isEmpty() ? 0 : int(table.first().size());
    out.items.resize(columns);

    // Attempts with at least one answer, their raw totals, lengths and percentages.
    QVector<const QVector<double>*> rows;
    QVector<double> total, percent;
    double lengthSum = 0;
    for (const QVector<double>& row : table) {
        double sum = 0;
        int length = 0;
        for (int i = 0; i < columns && i < row.size(); ++i)
            if (present(row[i])) {
                sum += row[i];
                ++length;
            }
        if (length == 0)
            continue;
        // Points into `table`, which outlives the vector. Skipped attempts leave no gap, so rows,
        // total and percent share one index.
        rows << &row;
        total << sum;
        // Relative to the attempt's own length: 1, missing, 0, 1 gives 2 of 3, about 66.7.
        percent << 100 * sum / length;
        lengthSum += length;
    }
    const int n = int(rows.size());
    TestStatistics& t = out.test;
    t.attempts = n;
    if (n == 0)
        return out;
    t.meanLength = lengthSum / n;
    t.mean = mean(percent);
    t.median = median(percent);
    t.sd = sampleSd(percent);
    t.skewness = skewness(percent);
    t.kurtosis = excessKurtosis(percent);

    auto cell = [&](int a, int i) { return i < rows[a]->size() ? (*rows[a])[i] : kNotPresented; };

    // Per task: its scores, the rest of each attempt's total and the total.
    QVector<int> presented(columns, 0);
    QVector<double> variance(columns, kUndefined);
    t.complete = true;
    for (int i = 0; i < columns; ++i) {
        QVector<double> x, rest, whole;
        for (int a = 0; a < n; ++a) {
            const double v = cell(a, i);
            if (!present(v))
                continue;
            x << v;
            // The task's own score is taken out, or the task would partly correlate with itself;
            // `whole` keeps it for the point-biserial.
            rest << total[a] - v;
            whole << total[a];
        }
        ItemStatistics& s = out.items[i];
        s.attempts = presented[i] = int(x.size());
        if (x.size() > 0)
            ++t.items;
        if (x.size() != n)
            t.complete = false;
        if (x.isEmpty())
            continue;
        s.facility = 100 * mean(x);
        s.sd = 100 * sampleSd(x);
        s.discrimination = 100 * correlation(x, rest);
        s.efficiency = discriminativeEfficiency(x, rest);
        s.pointBiserial = correlation(x, whole);
        // An undefined statistic never flags a task.
        s.flagged = (present(s.efficiency) && s.efficiency < kLowEfficiencyPercent) ||
                    (present(s.discrimination) && s.discrimination < 0);
        // With a single attempt the variance stays NaN, which keeps the task out of alpha.
        if (x.size() >= 2)
            variance[i] = sumOfSquares(x, mean(x)) / double(x.size() - 1);
    }

    // Covariances of each pair of tasks over the attempts that presented both.
    QVector<double> covSumOf(columns, 0);
    QVector<qint64> covCountOf(columns, 0);
    double covSum = 0;
    qint64 covCount = 0;
    for (int i = 0; i < columns; ++i) {
        if (presented[i] < 2)
            continue;
        for (int j = i + 1; j < columns; ++j) {
            if (presented[j] < 2)
                continue;
            QVector<double> x, y;
            for (int a = 0; a < n; ++a) {
                const double u = cell(a, i), v = cell(a, j);
                if (present(u) && present(v)) {
                    x << u;
                    y << v;
                }
            }
            if (x.size() < 2)
                continue;
            // Both means inside covarianceSum come from the shared attempts only, not from all
            // attempts of either task.
            const double c = covarianceSum(x, y) / double(x.size() - 1);
            covSum += c;
            ++covCount;
            covSumOf[i] += c;
            covSumOf[j] += c;
            ++covCountOf[i];
            ++covCountOf[j];
        }
    }
    double varSum = 0;
    int varCount = 0;
    for (int i = 0; i < columns; ++i)
        if (present(variance[i])) {
            varSum += variance[i];
            ++varCount;
        }

    t.alpha = alphaOf(t.meanLength, varSum, varCount, covSum, covCount);
    if (present(t.alpha)) {
        // Alpha can exceed 1 when the mean covariance is larger than the mean variance; the clamp
        // keeps the root real. An alpha of 0.75 gives 50.
        t.errorRatio = 100 * std::sqrt(std::max(0.0, 1 - t.alpha));
        if (present(t.sd))
            t.standardError = t.sd * std::sqrt(std::max(0.0, 1 - t.alpha));
    }
    for (int i = 0; i < columns; ++i) {
        if (!present(variance[i]))
            continue;
        // Removing a task shortens the mean length by the share of attempts that had it: length 10
        // and 30 of 40 attempts give 9.25.
        const double k = t.meanLength - double(presented[i]) / n;
        out.items[i].alphaIfDeleted =
            alphaOf(k, varSum - variance[i], varCount - 1, covSum - covSumOf[i], covCount - covCountOf[i]);
    }
    return out;
}

} // namespace tavix::itemstats::ctt

/*
 * Estimates task difficulties under the Rasch model by conditional maximum likelihood, then
 * abilities and fit statistics. Answers are held flat, one run per attempt; calibration drops
 * repeats and tasks that carry no information, then groups attempts by the set of tasks they
 * presented, because within a group only the raw score matters. Newton steps follow, each fed by a
 * pass over the groups that adds up symmetric functions, expected scores and information, possibly
 * on several threads. Standard errors, abilities and fit are computed last, from the difficulties
 * and information the loop leaves behind. The probability, ability and information functions need
 * only a list of difficulties.
 */
#include "itemstats/rasch.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <thread>
#include <unordered_map>
#include <vector>

namespace tavix::itemstats::rasch {

// Appends one attempt. Its answers lie in task and right between two neighbouring offsets, so the
// closing offset is written even when nothing was kept; otherwise later attempts would shift by
// one. Negative task numbers are dropped.
void Answers::add(const QVector<std::pair<int, bool>>& answers)
{
    for (const auto& [t, r] : answers) {
        if (t < 0)
            continue;
        task << t;
        right << quint8(r ? 1 : 0);
        tasks = std::max(tasks, t + 1);
    }
    offsets << int(task.size());
}

// A cell other than 0 or 1 means that the task was not presented. The row's width still counts
// towards tasks, so a last column without any answers keeps its place.
Answers Answers::fromTable(const QVector<QVector<double>>& table)
{
    Answers a;
    for (const QVector<double>& row : table) {
        QVector<std::pair<int, bool>> answers;
        for (int i = 0; i < row.size(); ++i)
            if (row[i] == 0 || row[i] == 1)
                answers << std::pair{i, row[i] == 1};
        a.tasks = std::max(a.tasks, int(row.size()));
        a.add(answers);
    }
    return a;
}

// Depends only on the difference: 0.5 when ability equals difficulty, about 0.73 when ability is 1
// higher. Shifting both by the same amount changes nothing, which is why calibrate has to fix the
// origin itself.
double probability(double ability, double difficulty) { return 1 / (1 + std::exp(difficulty - ability)); }

// Unlike the maximum likelihood estimate, this one is finite for a score of 0 and for a full score
// too, so calibrate can use it for every attempt with estimated tasks.
std::pair<double, double> weightedLikelihoodAbility(const QVector<double>& difficulties, int right)
{
    const int m = int(difficulties.size());
    if (m == 0 || right < 0 || right > m)
        return {kUndefined, kUndefined};
    // f(θ) = r − ΣP + J / 2I, where I = ΣPQ and J = ΣPQ(1 − 2P) = dI/dθ; f falls from r + ½ to
    // r − m − ½, so its root is bracketed and Newton's steps are kept inside the bracket.
    double f = 0, df = 0, info = 0;
    auto eval = [&](double theta) {
        double sum = 0, i = 0, j = 0, dj = 0;
        for (double b : difficulties) {
            const double p = probability(theta, b), w = p * (1 - p);
            sum += p;
            i += w;
            j += w * (1 - 2 * p);
            // The derivative of J: each term is w(1 − 2P)² − 2w², and (1 − 2P)² = 1 − 4w turns
            // that into w(1 − 6w).
            dj += w * (1 - 6 * w);
        }
        info = i;
        f = right - sum + j / (2 * i);
        // The quotient rule on J / 2I, with dI/dθ = J.
        df = -i + (dj * i - j * j) / (2 * i * i);
    };
    const double centre = std::accumulate(difficulties.begin(), difficulties.end(), 0.0) / m;
    double lo = centre - 25, hi = centre + 25;
    // The log-odds of the score, with a half added on both sides so that 0 and m stay finite: 0
    // right of 4 starts at log(0.5 / 4.5) ≈ −2.2 from the centre.
    double theta = centre + std::log((right + 0.5) / (m - right + 0.5));
    for (int it = 0; it < 200; ++it) {
        eval(theta);
        // f falls with θ, so a positive value puts the root to the right of theta and a negative
        // one to the left.
        if (f > 0)
            lo = theta;
        else
            hi = theta;
        double next = theta - f / df;
        // Written with negations so that a NaN step also ends in bisection.
        if (!(df < 0) || !(next > lo && next < hi))
            next = (lo + hi) / 2;
        const bool done = std::abs(next - theta) < 1e-12 || hi - lo < 1e-12;
        theta = next;
        if (done)
            break;
    }
    // The loop leaves with theta moved after its last evaluation; this brings info to the final
    // value before the error is taken from it.
    eval(theta);
    return {theta, 1 / std::sqrt(info)};
}

double maximumLikelihoodAbility(const QVector<double>& difficulties, int right)
{
    const int m = int(difficulties.size());
    if (m == 0 || right < 0 || right > m)
        return kUndefined;
    // With nothing or everything right the likelihood keeps growing towards one end, so there is
    // no finite maximum to search for.
    if (right == 0)
        return -std::numeric_limits<double>::infinity();
    if (right == m)
        return std::numeric_limits<double>::infinity();
    const double centre = std::accumulate(difficulties.begin(), difficulties.end(), 0.0) / m;
    // Exact when all difficulties are equal: 3 right of 4 starts at centre + log 3 ≈ centre + 1.1.
    double theta = centre + std::log(double(right) / (m - right));
    for (int it = 0; it < 200; ++it) {
        double sum = 0, info = 0;
        for (double b : difficulties) {
            const double p = probability(theta, b);
            sum += p;
            info += p * (1 - p);
        }
        // Far from the root info is small and a raw Newton step could overshoot widely; the clamp
        // keeps each move within 2.
        const double step = std::clamp((right - sum) / info, -2.0, 2.0);
        theta += step;
        if (std::abs(step) < 1e-12)
            break;
    }
    return theta;
}

QVector<InformationPoint> testInformation(const QVector<double>& difficulties, double drawSize, double from, double to,
                                          double step)
{
    QVector<InformationPoint> out;
    if (difficulties.isEmpty() || !(step > 0))
        return out;
    // Scales the information of the whole list to a test of drawSize tasks drawn from it: 20 out
    // of 100 count a fifth of the sum.
    const double share = drawSize / double(difficulties.size());
    // Each point is computed from k, so rounding does not pile up, and the small slack keeps the
    // end point: from 0 by 0.1 the third step is 0.30000000000000004, which would otherwise miss
    // an end of 0.3.
    for (int k = 0; from + k * step <= to + step * 1e-9; ++k) {
        InformationPoint p;
        p.ability = from + k * step;
        double sum = 0;
        for (double b : difficulties) {
            const double q = probability(p.ability, b);
            sum += q * (1 - q);
        }
        p.information = share * sum;
        p.se = p.information > 0 ? 1 / std::sqrt(p.information) : kUndefined;
        out << p;
    }
    return out;
}

namespace {

// Attempts that presented the same estimated tasks, with how many of them got each raw score.
struct Group {
    std::vector<int> items; // indexes among the estimated tasks, ascending
    std::vector<int> count; // count[r]: attempts with r right, r = 0 .. m
};

// The hash depends on the order of the elements, so equal sets must arrive sorted, as calibrate
// ensures. A collision costs only time, since the map still compares the whole vectors.
struct VectorHash {
    size_t operator()(const std::vector<int>& v) const
    {
        size_t h = v.size();
        for (int x : v)
            h ^= size_t(x) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        return h;
    }
};

// What one pass over the groups adds up: the conditional log-likelihood without −Σ s·b, the
// expected numbers of right answers and the information matrix (upper triangle).
struct Sums {
    double logGamma = 0;
    std::vector<double> expected;
    std::vector<double> info;
    // Cleared when a symmetric function overflows or vanishes; the other sums are then incomplete
    // and must not be used.
    bool finite = true;

    explicit Sums(int k) : expected(size_t(k), 0.0), info(size_t(k) * size_t(k), 0.0) {}
};

// Scratch space of one thread.
struct Scratch {
    // Sized or refilled by addGroup for each group, so nothing carries over but the allocated
    // memory. Two threads must not share one object.
    std::vector<double> eps, prefix, suffix, g, pi;
    std::vector<int> scores;
};

// One group at the difficulties b: log γ_r, E(x_i | r) and Cov(x_i, x_j | r) for each score r it
// holds. prefix[k] holds γ of the first k tasks, suffix[k] of the tasks from k on; a task's
// leave-one-out function is the convolution of the two around it, a pair's is the prefix before the
// first, the tasks between and the suffix after the second. All terms are positive.
void addGroup(const Group& group, const std::vector<double>& b, int k, Scratch& s, Sums& sums)
{
    const int m = int(group.items.size());
    s.scores.clear();
    // Scores 0 and m are passed over: each can arise in one way only, so its conditional
    // probability is 1 whatever the difficulties.
    for (int r = 1; r < m; ++r)
        if (group.count[size_t(r)] > 0)
            s.scores.push_back(r);
    if (s.scores.empty())
        return;
    const int top = s.scores.back();
    const size_t w = size_t(m) + 1;
    double centre = 0;
    for (int i : group.items)
        centre += b[size_t(i)];
    centre /= m;
    s.eps.resize(size_t(m));
    // Measured from the group's mean difficulty, which keeps the factors near 1 and the symmetric
    // functions within range. Every γ_r comes out multiplied by exp(r·centre); the log-likelihood
    // takes that back, and in the ratios for π it cancels.
    for (int i = 0; i < m; ++i)
        s.eps[size_t(i)] = std::exp(centre - b[size_t(group.items[size_t(i)])]);

    s.prefix.assign(w * w, 0.0);
    s.suffix.assign(w * w, 0.0);
    double* F = s.prefix.data();
    double* B = s.suffix.data();
    F[0] = 1;
    // Adding a task with factor e turns γ_t into γ_t + e·γ_{t−1}. Factors 1 and 2 give the rows 1,
    // 1 and then 1, 3, 2: one way to score 0, a sum of 3 for score 1, a product of 2 for score 2.
    for (int q = 1; q <= m; ++q) {
        const double e = s.eps[size_t(q - 1)];
        const double* prev = F + size_t(q - 1) * w;
        double* row = F + size_t(q) * w;
        row[0] = 1;
        for (int t = 1; t <= q; ++t)
            row[t] = prev[t] + e * prev[t - 1];
    }
    // Row m stands for no tasks at all, so the rows are filled backwards from it.
    B[size_t(m) * w] = 1;
    for (int q = m - 1; q >= 0; --q) {
        const double e = s.eps[size_t(q)];
        const double* next = B + size_t(q + 1) * w;
        double* row = B + size_t(q) * w;
        row[0] = 1;
        const int len = m - q;
        for (int t = 1; t <= len; ++t)
            row[t] = next[t] + e * next[t - 1];
    }
    const double* gamma = F + size_t(m) * w;

    const size_t nr = s.scores.size();
    for (int r : s.scores) {
        // Tested before any division by γ_r; the negated comparison catches NaN as well as 0.
        if (!(gamma[r] > 0) || !std::isfinite(gamma[r])) {
            sums.finite = false;
            return;
        }
        sums.logGamma += group.count[size_t(r)] * (std::log(gamma[r]) - r * centre);
    }

    // π_i(r) = ε_i γ^(i)_{r−1} / γ_r.
    s.pi.assign(nr * size_t(m), 0.0);
    for (int i = 0; i < m; ++i) {
        const double* left = F + size_t(i) * w;      // tasks 0 .. i − 1
        const double* right = B + size_t(i + 1) * w; // tasks i + 1 .. m − 1
        const int rightLen = m - i - 1;
        for (size_t ri = 0; ri < nr; ++ri) {
            const int r = s.scores[ri];
            double sum = 0;
            // The limits keep both degrees possible: t right among the i tasks on the left, and r
            // − 1 − t among the rightLen tasks on the right.
            for (int t = std::max(0, r - 1 - rightLen); t <= std::min(i, r - 1); ++t)
                sum += left[t] * right[r - 1 - t];
            const double p = s.eps[size_t(i)] * sum / gamma[r];
            s.pi[ri * size_t(m) + size_t(i)] = p;
            const double n = group.count[size_t(r)];
            const size_t gi = size_t(group.items[size_t(i)]);
            sums.expected[gi] += n * p;
            // The variance of a right-or-wrong answer, summed over the n attempts with this score;
            // the pairs below supply the entries off the diagonal.
            sums.info[gi * size_t(k) + gi] += n * p * (1 - p);
        }
    }

    // π_ij(r) = ε_i ε_j γ^(ij)_{r−2} / γ_r for i < j (0 for r = 1).
    const int cap = std::max(top - 2, 0); // the highest degree needed
    s.g.resize(size_t(cap) + 1);
    for (int i = 0; i < m - 1; ++i) {
        int deg = std::min(i, cap);
        const double* left = F + size_t(i) * w;
        // g starts as the function of the tasks before i and takes in task j only after the pair
        // (i, j) is done. At each j it thus covers all tasks before j except i, and one
        // convolution with the suffix completes the pair.
        std::copy(left, left + deg + 1, s.g.begin());
        const size_t gi = size_t(group.items[size_t(i)]);
        for (int j = i + 1; j < m; ++j) {
            const double* right = B + size_t(j + 1) * w; // tasks j + 1 .. m − 1
            const int rightLen = m - j - 1;
            const size_t gj = size_t(group.items[size_t(j)]);
            double add = 0;
            for (size_t ri = 0; ri < nr; ++ri) {
                const int r = s.scores[ri];
                const int need = r - 2;
                double sum = 0;
                // For r = 1, need is −1 and the loop does not run: two tasks cannot both be right,
                // so pij is 0 and the covariance is −p_i·p_j.
                for (int t = std::max(0, need - rightLen); t <= std::min(deg, need); ++t)
                    sum += s.g[size_t(t)] * right[need - t];
                const double* p = s.pi.data() + ri * size_t(m);
                const double pij = s.eps[size_t(i)] * s.eps[size_t(j)] * sum / gamma[r];
                add += group.count[size_t(r)] * (pij - p[i] * p[j]);
            }
            // Items are in ascending order, so gi < gj and the sum lands in the upper triangle,
            // the one that factorise reads.
            sums.info[gi * size_t(k) + gj] += add;
            // Take task j into the middle.
            const double e = s.eps[size_t(j)];
            const int newDeg = std::min(deg + 1, cap);
            // The new top entry may hold a value left by an earlier i or an earlier group, and the
            // update below adds to it. Once the degree has reached cap, the top entry is already
            // part of the sum and must stay.
            if (newDeg > deg)
                s.g[size_t(newDeg)] = 0;
            // Runs downwards so that g[t − 1] is still the value without task j; upwards, the task
            // would be counted more than once.
            for (int t = newDeg; t >= 1; --t)
                s.g[size_t(t)] += e * s.g[size_t(t - 1)];
            deg = newDeg;
        }
    }
}

// Cholesky factor of the symmetric n × n matrix a (lower triangle used), in place; false when it
// is not positive definite.
bool cholesky(std::vector<double>& a, int n)
{
    for (int j = 0; j < n; ++j) {
        double d = a[size_t(j) * n + j];
        for (int q = 0; q < j; ++q)
            d -= a[size_t(j) * n + q] * a[size_t(j) * n + q];
        // The negated test also rejects NaN. A false return leaves the matrix partly overwritten,
        // so the caller has to fill it again before another try.
        if (!(d > 0) || !std::isfinite(d))
            return false;
        d = std::sqrt(d);
        a[size_t(j) * n + j] = d;
        for (int i = j + 1; i < n; ++i) {
            double v = a[size_t(i) * n + j];
            for (int q = 0; q < j; ++q)
                v -= a[size_t(i) * n + q] * a[size_t(j) * n + q];
            a[size_t(i) * n + j] = v / d;
        }
    }
    return true;
}

// Solves L·Lᵀ·x = b in place: x enters as the right-hand side, the first loop solves with L from
// the top, the second with Lᵀ from the bottom, reading column i of the stored lower triangle as a
// row of Lᵀ.
void choleskySolve(const std::vector<double>& l, int n, std::vector<double>& x)
{
    for (int i = 0; i < n; ++i) {
        double v = x[size_t(i)];
        for (int q = 0; q < i; ++q)
            v -= l[size_t(i) * n + q] * x[size_t(q)];
        x[size_t(i)] = v / l[size_t(i) * n + i];
    }
    for (int i = n - 1; i >= 0; --i) {
        double v = x[size_t(i)];
        for (int q = i + 1; q < n; ++q)
            v -= l[size_t(q) * n + i] * x[size_t(q)];
        x[size_t(i)] = v / l[size_t(i) * n + i];
    }
}

// Strongly connected components of the graph "some attempt got task i right and task j wrong":
// the estimates are finite exactly when there is one.
std::vector<int> components(const std::vector<char>& edge, int k, int* count)
{
    // Two searches: the first follows the edges and notes the order in which tasks are finished,
    // the second goes against the edges from the task finished last. What the second reaches from
    // one start is one component. The first keeps its own stack with the next neighbour to try, so
    // depth does not depend on the call stack.
    std::vector<int> order, comp(size_t(k), -1);
    std::vector<char> seen(static_cast<size_t>(k), 0);
    for (int start = 0; start < k; ++start) {
        if (seen[size_t(start)])
            continue;
        std::vector<std::pair<int, int>> stack{{start, 0}};
        seen[size_t(start)] = 1;
        while (!stack.empty()) {
            auto& [v, next] = stack.back();
            while (next < k && !(edge[size_t(v) * k + next] && !seen[size_t(next)]))
                ++next;
            if (next < k) {
                // next refers into the stack, so it has to be advanced before push_back, which may
                // move the elements.
                const int u = next++;
                seen[size_t(u)] = 1;
                stack.push_back({u, 0});
            } else {
                order.push_back(v);
                stack.pop_back();
            }
        }
    }
    int c = 0;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (comp[size_t(*it)] >= 0)
            continue;
        std::vector<int> stack{*it};
        comp[size_t(*it)] = c;
        while (!stack.empty()) {
            const int v = stack.back();
            stack.pop_back();
            // Reads column v, that is, the edges that lead into v. With only an edge from task 0
            // to task 1, task 1 is not reached from 0 and the two form separate components.
            for (int u = 0; u < k; ++u)
                if (edge[size_t(u) * k + v] && comp[size_t(u)] < 0) {
                    comp[size_t(u)] = c;
                    stack.push_back(u);
                }
        }
        ++c;
    }
    *count = c;
    return comp;
}

} // namespace

// Runs in stages that depend on each other: cleaning, dropping tasks, grouping, the check that
// estimates exist, Newton's steps, errors, abilities, fit. An early return sets failure and keeps
// what was filled before it, such as the answer counts and status of each task.
Calibration calibrate(const Answers& data, const Options& options)
{
    Calibration out;
    const int tasks = data.tasks;
    const int attempts = data.attempts();
    out.tasks.resize(tasks);
    out.attemptEstimates.resize(attempts);

    // Each attempt's answers without repeats.
    std::vector<int> stamp(static_cast<size_t>(tasks), -1);
    std::vector<int> offsets{0}, task;
    std::vector<quint8> right;
    for (int a = 0; a < attempts; ++a) {
        for (int q = data.offsets[a]; q < data.offsets[a + 1]; ++q) {
            const int t = data.task[q];
            if (t < 0 || t >= tasks || stamp[size_t(t)] == a)
                continue;
            stamp[size_t(t)] = a;
            task.push_back(t);
            right.push_back(data.right[q] ? 1 : 0);
            TaskEstimate& e = out.tasks[t];
            ++e.attempts;
            e.right += data.right[q] ? 1 : 0;
        }
        offsets.push_back(int(task.size()));
        if (offsets[size_t(a) + 1] > offsets[size_t(a)])
            ++out.attempts;
    }

    // Tasks still in the running. A task that everyone got right or everyone got wrong would have
    // an infinite difficulty, so only the mixed ones start as active.
    std::vector<char> active(static_cast<size_t>(tasks), 0);
    for (int t = 0; t < tasks; ++t) {
        TaskEstimate& e = out.tasks[t];
        e.status = e.attempts == 0         ? TaskStatus::NotPresented
                   : e.right == 0          ? TaskStatus::AllWrong
                   : e.right == e.attempts ? TaskStatus::AllRight
                                           : TaskStatus::Estimated;
        active[size_t(t)] = e.status == TaskStatus::Estimated;
    }
    // Leaving out tasks changes which attempts are all right or all wrong, which can leave other
    // tasks without information: repeat until nothing changes.
    std::vector<int> length(static_cast<size_t>(attempts)), score(static_cast<size_t>(attempts));
    // Only attempts with a mixed score count towards n and sRight. A task right only in an
    // all-right attempt and wrong in one mixed attempt has n = 1 and sRight = 0, so it goes; that
    // may leave the mixed attempt all right, hence another round. Tasks are only ever removed, so
    // the loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        std::vector<int> n(static_cast<size_t>(tasks), 0), sRight(static_cast<size_t>(tasks), 0);
        for (int a = 0; a < attempts; ++a) {
            int len = 0, sc = 0;
            for (int q = offsets[size_t(a)]; q < offsets[size_t(a) + 1]; ++q)
                if (active[size_t(task[size_t(q)])]) {
                    ++len;
                    sc += right[size_t(q)];
                }
            // The last round removes nothing, so the lengths and scores it leaves match the final
            // set of active tasks; the grouping below relies on that.
            length[size_t(a)] = len;
            score[size_t(a)] = sc;
            if (sc == 0 || sc == len)
                continue;
            for (int q = offsets[size_t(a)]; q < offsets[size_t(a) + 1]; ++q)
                if (active[size_t(task[size_t(q)])]) {
                    ++n[size_t(task[size_t(q)])];
                    sRight[size_t(task[size_t(q)])] += right[size_t(q)];
                }
        }
        for (int t = 0; t < tasks; ++t)
            if (active[size_t(t)] && (sRight[size_t(t)] == 0 || sRight[size_t(t)] == n[size_t(t)])) {
                active[size_t(t)] = 0;
                out.tasks[t].status = TaskStatus::NoInformation;
                changed = true;
            }
    }

    // Two maps between numberings: index leads from a task to its row among the estimated ones, or
    // −1, and column leads back.
    std::vector<int> index(static_cast<size_t>(tasks), -1), column;
    for (int t = 0; t < tasks; ++t)
        if (active[size_t(t)]) {
            index[size_t(t)] = int(column.size());
            column.push_back(t);
        }
    const int k = int(column.size());
    out.estimated = k;
    if (k < 2) {
        // One task alone makes every attempt all right or all wrong, so it is left out as well.
        out.failure = QStringLiteral("нечего оценивать: нет двух заданий с верными и неверными ответами в "
                                     "попытках, где есть и те, и другие");
        return out;
    }

    // Groups of attempts by the set of estimated tasks presented; the observed right answers.
    std::unordered_map<std::vector<int>, int, VectorHash> groupOf;
    std::vector<Group> groups;
    std::vector<int> groupOfAttempt(static_cast<size_t>(attempts), -1);
    std::vector<double> observed(static_cast<size_t>(k), 0.0);
    std::vector<char> edge(static_cast<size_t>(k) * size_t(k), 0);
    std::vector<int> items, rightItems, wrongItems;
    double lengthSum = 0;
    for (int a = 0; a < attempts; ++a) {
        if (length[size_t(a)] == 0)
            continue;
        items.clear();
        rightItems.clear();
        wrongItems.clear();
        for (int q = offsets[size_t(a)]; q < offsets[size_t(a) + 1]; ++q) {
            const int i = index[size_t(task[size_t(q)])];
            if (i < 0)
                continue;
            items.push_back(i);
            (right[size_t(q)] ? rightItems : wrongItems).push_back(i);
        }
        // Sorting makes the same set of tasks the same key whatever the order of presentation, and
        // gives addGroup the ascending items it needs.
        std::sort(items.begin(), items.end());
        auto [it, fresh] = groupOf.try_emplace(items, int(groups.size()));
        if (fresh)
            groups.push_back(Group{items, std::vector<int>(items.size() + 1, 0)});
        groupOfAttempt[size_t(a)] = it->second;
        // Scores of 0 and of all tasks are counted too: the likelihood skips them, but the ability
        // table further down is filled only for scores with a count.
        ++groups[size_t(it->second)].count[size_t(score[size_t(a)])];
        const bool informative = score[size_t(a)] > 0 && score[size_t(a)] < length[size_t(a)];
        out.attemptEstimates[a].extreme = !informative;
        if (!informative)
            continue;
        ++out.attemptsUsed;
        lengthSum += length[size_t(a)];
        // Only informative attempts enter observed, as addGroup sums its expected values over the
        // same attempts; their difference is the gradient. Each task right here gets an edge to
        // each task wrong here.
        for (int i : rightItems) {
            observed[size_t(i)] += 1;
            for (int j : wrongItems)
                edge[size_t(i) * k + j] = 1;
        }
    }
    out.meanLength = out.attemptsUsed ? lengthSum / out.attemptsUsed : 0;
    // Counts the task sets that have at least one informative attempt, once each.
    for (const Group& g : groups)
        for (size_t r = 1; r + 1 < g.count.size(); ++r)
            if (g.count[r] > 0) {
                ++out.patterns;
                break;
            }

    int parts = 0;
    const std::vector<int> comp = components(edge, k, &parts);
    if (parts > 1) {
        QStringList first;
        // Lists at most ten tasks of the first component, numbered from 1 for the reader.
        for (int i = 0; i < k && first.size() < 10; ++i)
            if (comp[size_t(i)] == comp[0])
                first << QString::number(column[size_t(i)] + 1);
        out.failure = QStringLiteral("оценки не существуют: ответы делят задания на %1 несвязанные группы (нет "
                                     "попыток, где задание одной группы решено, а другой — нет); в первой группе "
                                     "задания по порядку %2")
                          .arg(parts)
                          .arg(first.join(QStringLiteral(", ")));
        return out;
    }

    // Threads over the groups, each with its own sums.
    int threads =
        options.threads > 0 ? options.threads : int(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
    double work = 0;
    for (const Group& g : groups)
        work += double(g.items.size()) * double(g.items.size()) * double(g.items.size());
    if (options.threads == 0 && work < 2e6)
        threads = 1; // not worth starting threads
    // A thread without a group would have nothing to do, so there are never more threads than
    // groups, and at least one.
    threads = std::max(1, std::min(threads, int(groups.size())));
    std::vector<Scratch> scratch(static_cast<size_t>(threads));

    auto pass = [&](const std::vector<double>& b) {
        std::vector<Sums> part(static_cast<size_t>(threads), Sums(k));
        auto run = [&](int t) {
            // Thread t takes groups t, t + threads, t + 2·threads and so on, and writes only to
            // its own Sums and Scratch, so no locking is needed. The parts are added after all
            // threads have joined.
            for (size_t g = size_t(t); g < groups.size(); g += size_t(threads))
                addGroup(groups[g], b, k, scratch[size_t(t)], part[size_t(t)]);
        };
        if (threads == 1) {
            run(0);
        } else {
            std::vector<std::thread> pool;
            for (int t = 1; t < threads; ++t)
                pool.emplace_back(run, t);
            run(0);
            for (std::thread& th : pool)
                th.join();
        }
        Sums total = std::move(part[0]);
        for (int t = 1; t < threads; ++t) {
            total.finite = total.finite && part[size_t(t)].finite;
            total.logGamma += part[size_t(t)].logGamma;
            for (size_t i = 0; i < total.expected.size(); ++i)
                total.expected[i] += part[size_t(t)].expected[i];
            for (size_t i = 0; i < total.info.size(); ++i)
                total.info[i] += part[size_t(t)].info[i];
        }
        return total;
    };
    auto logLikelihood = [&](const std::vector<double>& b, const Sums& s) {
        double v = -s.logGamma;
        for (int i = 0; i < k; ++i)
            v -= observed[size_t(i)] * b[size_t(i)];
        return v;
    };

    // Start: the log-odds of a wrong answer in the attempts used, centred.
    std::vector<double> b(static_cast<size_t>(k));
    {
        std::vector<double> presented(static_cast<size_t>(k), 0.0);
        for (const Group& g : groups) {
            int informative = 0;
            for (size_t r = 1; r + 1 < g.count.size(); ++r)
                informative += g.count[r];
            for (int i : g.items)
                presented[size_t(i)] += informative;
        }
        // Both counts are positive: the tasks left each have a right and a wrong answer in
        // informative attempts. Presented 10 times with 4 right gives log(6 / 4) ≈ 0.41 before
        // centring.
        for (int i = 0; i < k; ++i)
            b[size_t(i)] = std::log((presented[size_t(i)] - observed[size_t(i)]) / observed[size_t(i)]);
        const double mean = std::accumulate(b.begin(), b.end(), 0.0) / k;
        for (double& v : b)
            v -= mean;
    }

    const int n = k - 1; // the last task is left out of the system: the likelihood has no origin
    std::vector<double> factor(static_cast<size_t>(n) * size_t(n)), previous = b, step(static_cast<size_t>(k));
    double previousValue = -std::numeric_limits<double>::infinity();
    Sums sums(k);
    int halvings = 0;
    // Filled anew at each call, since cholesky overwrites the matrix. With all k tasks it would be
    // singular, as a common shift of the difficulties leaves the likelihood unchanged.
    auto factorise = [&](const Sums& s) {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j <= i; ++j)
                factor[size_t(i) * n + j] = s.info[size_t(j) * k + i]; // upper triangle of info
        return cholesky(factor, n);
    };
    for (;;) {
        sums = pass(b);
        if (!sums.finite) {
            out.failure = QStringLiteral("вычисление вышло за пределы чисел с плавающей точкой (разброс трудностей "
                                         "слишком велик)");
            return out;
        }
        const double value = logLikelihood(b, sums);
        // Rounding may lower the value slightly near the maximum, so only a relative drop beyond
        // 1e-12 counts. The first round compares with minus infinity and passes. After 40 halvings
        // the point is accepted as it is.
        if (value < previousValue - 1e-12 * std::abs(previousValue) && halvings < 40) {
            // The step went too far: back halfway.
            ++halvings;
            for (int i = 0; i < k; ++i)
                b[size_t(i)] = (b[size_t(i)] + previous[size_t(i)]) / 2;
            continue;
        }
        halvings = 0;
        out.logLikelihood = value;
        // Tested after the pass and not before, so that sums belongs to the final b when the
        // errors are computed. The loop also ends at the iteration limit, with converged still
        // false.
        if (out.converged || out.iterations >= options.maxIterations)
            break;
        if (!factorise(sums)) {
            out.failure = QStringLiteral("матрица информации вырождена: трудности не определяются по этим ответам");
            return out;
        }
        // The gradient of the log-likelihood by difficulty: a task got right less often than
        // expected has a positive entry, which pushes towards a higher difficulty.
        for (int i = 0; i < k; ++i)
            step[size_t(i)] = sums.expected[size_t(i)] - observed[size_t(i)];
        std::vector<double> x(step.begin(), step.begin() + n);
        choleskySolve(factor, n, x);
        // The task left out gets a change of 0; subtracting the mean then spreads the shift over
        // all tasks, so the difficulties keep a mean of 0.
        x.push_back(0);
        const double mean = std::accumulate(x.begin(), x.end(), 0.0) / k;
        double largest = 0;
        for (double& v : x) {
            v -= mean;
            largest = std::max(largest, std::abs(v));
        }
        // Shortens the whole step and keeps its direction: a largest change of 5 scales every
        // entry by 0.4.
        if (largest > 2)
            for (double& v : x)
                v *= 2 / largest;
        previous = b;
        previousValue = value;
        for (int i = 0; i < k; ++i)
            b[size_t(i)] += x[size_t(i)];
        ++out.iterations;
        out.maxChange = std::min(largest, 2.0);
        if (largest < options.tolerance)
            out.converged = true; // one more pass for the information at the estimates
    }

    // Standard errors: the diagonal of C·V·C, V the inverse of the reduced information padded with
    // zeros and C the centring matrix.
    if (!factorise(sums)) {
        out.failure = QStringLiteral("матрица информации вырождена: трудности не определяются по этим ответам");
        return out;
    }
    std::vector<double> inverse(static_cast<size_t>(k) * size_t(k), 0.0);
    // Solving for a unit vector yields one column of the inverse. The last row and column stay 0
    // for the task left out.
    for (int c = 0; c < n; ++c) {
        std::vector<double> e(static_cast<size_t>(n), 0.0);
        e[size_t(c)] = 1;
        choleskySolve(factor, n, e);
        for (int r = 0; r < n; ++r)
            inverse[size_t(r) * k + c] = e[size_t(r)];
    }
    std::vector<double> rowMean(static_cast<size_t>(k), 0.0);
    double allMean = 0;
    for (int r = 0; r < k; ++r) {
        for (int c = 0; c < k; ++c)
            rowMean[size_t(r)] += inverse[size_t(r) * k + c];
        rowMean[size_t(r)] /= k;
        allMean += rowMean[size_t(r)];
    }
    allMean /= k;
    for (int i = 0; i < k; ++i) {
        TaskEstimate& e = out.tasks[column[size_t(i)]];
        e.difficulty = b[size_t(i)];
        // Entry i of the centred diagonal is V_ii − 2·rowMean_i + allMean. For two tasks with V_00
        // = v and the rest 0, the row means are v/2 and 0 and the overall mean is v/4, so both
        // tasks get √v / 2. The maximum with 0 absorbs rounding before the root.
        e.se = std::sqrt(std::max(0.0, inverse[size_t(i) * k + i] - 2 * rowMean[size_t(i)] + allMean));
    }

    // Abilities per group and score: WLE for every attempt, ML for the fit statistics.
    std::vector<std::vector<std::pair<double, double>>> wle(groups.size());
    std::vector<std::vector<double>> ml(groups.size());
    for (size_t g = 0; g < groups.size(); ++g) {
        QVector<double> d;
        for (int i : groups[g].items)
            d << b[size_t(i)];
        const size_t m = groups[g].items.size();
        wle[g].assign(m + 1, {kUndefined, kUndefined});
        ml[g].assign(m + 1, kUndefined);
        // All attempts of a group with the same score share one ability, so it is solved once for
        // each score that occurs.
        for (size_t r = 0; r <= m; ++r) {
            if (groups[g].count[r] == 0)
                continue;
            wle[g][r] = weightedLikelihoodAbility(d, int(r));
            if (r > 0 && r < m)
                ml[g][r] = maximumLikelihoodAbility(d, int(r));
        }
    }

    // Running sums of one task over the informative attempts: squared residuals with and without
    // division by the variance, the variances, and two terms built on the fourth moment from which
    // the spread of both mean squares is derived.
    struct Fit {
        double z2 = 0, sq = 0, var = 0, kurtOverVar2 = 0, kurtMinusVar2 = 0;
        int n = 0;
    };
    std::vector<Fit> fit(static_cast<size_t>(k));
    for (int a = 0; a < attempts; ++a) {
        AttemptEstimate& est = out.attemptEstimates[a];
        est.answered = length[size_t(a)];
        est.right = score[size_t(a)];
        const int g = groupOfAttempt[size_t(a)];
        if (g < 0)
            continue;
        // Set before the extreme attempts are skipped: they get an ability and an error, but have
        // no finite maximum likelihood estimate to compute residuals from.
        std::tie(est.ability, est.se) = wle[size_t(g)][size_t(score[size_t(a)])];
        if (est.extreme)
            continue;
        const double theta = ml[size_t(g)][size_t(score[size_t(a)])];
        for (int q = offsets[size_t(a)]; q < offsets[size_t(a) + 1]; ++q) {
            const int i = index[size_t(task[size_t(q)])];
            if (i < 0)
                continue;
            const double p = probability(theta, b[size_t(i)]), w = p * (1 - p);
            const double resid = right[size_t(q)] - p;
            // The fourth central moment of an answer, p(1 − p)⁴ + (1 − p)p⁴ with w taken out. At p
            // = 0.5 it is 0.0625, equal to w², so such an answer adds nothing to kurtMinusVar2.
            const double c = w * (p * p * p + (1 - p) * (1 - p) * (1 - p));
            Fit& f = fit[size_t(i)];
            f.z2 += resid * resid / w;
            f.sq += resid * resid;
            f.var += w;
            f.kurtOverVar2 += c / (w * w);
            f.kurtMinusVar2 += c - w * w;
            ++f.n;
        }
    }
    // The cube-root (Wilson–Hilferty) transformation of a mean square with standard deviation q to
    // a roughly normal t. For msq = 1.331 and q = 0.3 it gives 0.1 · 10 + 0.1 = 1.1. Without
    // spread there is nothing to divide by, so the result is kUndefined.
    auto standardised = [](double msq, double q) {
        return q > 0 ? (std::cbrt(msq) - 1) * (3 / q) + q / 3 : kUndefined;
    };
    for (int i = 0; i < k; ++i) {
        const Fit& f = fit[size_t(i)];
        TaskEstimate& e = out.tasks[column[size_t(i)]];
        e.fitAttempts = f.n;
        if (f.n == 0)
            continue;
        // Outfit is the plain mean of the squared standardised residuals, so one surprising answer
        // far from the task's difficulty can dominate it. Infit weights by variance and reacts
        // more to answers near the difficulty. Both are around 1 when the model holds.
        e.outfit = f.z2 / f.n;
        e.infit = f.sq / f.var;
        e.outfitT = standardised(e.outfit, std::sqrt(std::max(0.0, f.kurtOverVar2 / (double(f.n) * f.n) - 1.0 / f.n)));
        e.infitT = standardised(e.infit, std::sqrt(std::max(0.0, f.kurtMinusVar2 / (f.var * f.var))));
        // Both conditions must hold for the same statistic: a mean square outside kFitLow to
        // kFitHigh, and a t that is not below kMisfitT in size. A large deviation that few
        // attempts can explain by chance alone is thus not flagged.
        auto off = [](double msq, double t) { return (msq < kFitLow || msq > kFitHigh) && !(std::abs(t) < kMisfitT); };
        e.misfit = off(e.infit, e.infitT) || off(e.outfit, e.outfitT);
    }
    // Reached only with difficulties, errors and fit filled in. It does not say that the steps
    // converged: a run stopped by maxIterations gets here too, so converged has to be read
    // separately.
    out.ok = true;
    return out;
}

} // namespace tavix::itemstats::rasch

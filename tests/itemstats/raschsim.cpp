/*
 * Makes tables of simulated answers, turns a table into INSERT statements, and has R's eRm
 * estimate the same table for comparison. The table is what the functions share: a row for each
 * attempt, a column for each task, 1 for right, 0 for wrong and NaN for not presented.
 * simulateRasch builds it, and raschResultsSql and runErm each read it without needing the other.
 * Call ermMissing before runErm, which takes for granted that Rscript can be found.
 */
#include "raschsim.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <random>

namespace tavix::test {

namespace {

// Divides a 32-bit number by 2^32, so the result is at least 0 and always below 1; int(uniform(g)
// * n) therefore stays below n. Done by hand because the standard leaves the algorithm of its own
// distributions open, and tables must not differ between platforms.
double uniform(std::mt19937& g) { return g() / 4294967296.0; }

// A shuffle stopped after n steps: step i swaps in one of the places i to bank - 1, so no task is
// drawn twice. With bank 5 and n 2 the first pick is among five tasks, the second among the four
// left. n must not exceed bank.
QVector<int> draw(std::mt19937& g, int bank, int n)
{
    QVector<int> all(bank);
    for (int i = 0; i < bank; ++i)
        all[i] = i;
    for (int i = 0; i < n; ++i)
        std::swap(all[i], all[i + int(uniform(g) * (bank - i))]);
    all.resize(n);
    return all;
}

QVector<double> column(const QString& text, int index)
{
    QVector<double> out;
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    // Starts at 1 to skip the header line. A field that is NA or absent becomes NaN and keeps its
    // place, so the index in the result is still the row of the file.
    for (int l = 1; l < lines.size(); ++l) {
        const QStringList f = lines[l].split(u',');
        out << (index < f.size() && f[index] != u"NA" ? f[index].toDouble() : std::nan(""));
    }
    return out;
}

} // namespace

QVector<QVector<double>> simulateRasch(const RaschDesign& d)
{
    std::mt19937 g(d.seed);
    const int bank = int(d.difficulties.size());
    QVector<QVector<int>> forms;
    // The forms are drawn before any attempt from the same generator, so changing their number
    // changes the attempts as well.
    for (int f = 0; f < d.forms; ++f)
        forms << draw(g, bank, d.drawn);
    QVector<QVector<double>> table;
    table.reserve(d.attempts);
    for (int a = 0; a < d.attempts; ++a) {
        // The lower bound keeps the logarithm finite when the generator gives 0. It also limits
        // theta to about 7.4 either way.
        const double u1 = std::max(uniform(g), 1e-12), u2 = uniform(g);
        // The Box-Muller transform: two uniform numbers give one ability from the standard normal
        // distribution.
        const double theta = std::sqrt(-2 * std::log(u1)) * std::cos(2 * M_PI * u2);
        QVector<double> row(bank, std::nan(""));
        QVector<int> shown;
        if (d.drawn > 0) {
            // One number picks the form: with 3 forms, 0.5 gives index 1.
            shown = d.forms > 0 ? forms[std::min(d.forms - 1, int(uniform(g) * d.forms))] : draw(g, bank, d.drawn);
        } else {
            // At a share of 1 or more no random number is used up. Below 1 an attempt may end up
            // with no task at all, and its row stays all NaN.
            for (int i = 0; i < bank; ++i)
                if (d.presentedShare >= 1 || uniform(g) < d.presentedShare)
                    shown << i;
        }
        for (int i : shown) {
            const double p = itemstats::rasch::probability(theta, d.difficulties[i]);
            const double u = uniform(g);
            // u < p happens with chance p, so u >= p gives the reversed task the chance 1 - p. The
            // default reversed of -1 equals no index.
            row[i] = (i == d.reversed ? u >= p : u < p) ? 1 : 0;
        }
        table << row;
    }
    return table;
}

QString raschResultsSql(int discipline, int section, int firstTask, const QVector<QVector<double>>& table,
                        int firstBook)
{
    QString sql;
    // The width comes from the first row, so all rows must be equally long. An empty table gives
    // an empty script.
    const int width = table.isEmpty() ? 0 : int(table.first().size());
    for (int t = 0; t < width; ++t)
        sql += QStringLiteral("INSERT INTO Tasks (NumTZ, NumDis, NumRazd, Met, TypZ, Lev, Ques) VALUES "
                              "(%1, %2, %3, 1, 1, 2, 'Задание %1');\n")
                   .arg(firstTask + t)
                   .arg(discipline)
                   .arg(section);
    int book = firstBook;
    for (const QVector<double>& row : table) {
        sql += QStringLiteral("INSERT INTO StaTst (NumFacult, NumNaprav, NumZach, NumDis, NumRazd, NumPpRazd, Mark, "
                              "Datt, Met) VALUES (1, 1, %1, %2, %3, 1, '4', '2025-10-01', 0);\n")
                   .arg(book)
                   .arg(discipline)
                   .arg(section);
        // Numbers only the presented tasks. With firstTask 10, the row 1, NaN, 0 gives task 10 at
        // place 1 and task 12 at place 2.
        int position = 0;
        for (int t = 0; t < row.size(); ++t)
            if (!std::isnan(row[t]))
                sql += QStringLiteral("INSERT INTO ResTst (NumFacult, NumNaprav, NumZach, NumDis, NumRazd, NumPpRazd, "
                                      "NumPor, NRezh, NumTZ, lvl, Prav, TypZ) VALUES (1, 1, %1, %2, %3, 1, %4, 2, %5, "
                                      "2, %6, 1);\n")
                           .arg(book)
                           .arg(discipline)
                           .arg(section)
                           .arg(++position)
                           .arg(firstTask + t)
                           .arg(int(row[t]));
        // A book of its own for each row keeps the attempts apart, since the other key values are
        // the same for all of them.
        ++book;
    }
    return sql;
}

QString ermMissing()
{
    const QString r = QStandardPaths::findExecutable(QStringLiteral("Rscript"));
    if (r.isEmpty())
        return QStringLiteral("Rscript is not installed");
    QProcess p;
    // requireNamespace returns FALSE for an absent package instead of stopping with an error, so
    // the exit code alone carries the answer.
    p.start(r, {QStringLiteral("-e"),
                QStringLiteral("quit(status = if (requireNamespace('eRm', quietly = TRUE)) 0 else 3)")});
    // Also false when the process could not be started, so that case gets the same message as a
    // run of over a minute.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("Rscript does not run");
    return p.exitCode() == 0 ? QString() : QStringLiteral("R's eRm is not installed");
}

// ok is set only at the very end, so each early return leaves it false with the reason in error.
// The folder must exist, and files of these names in it are overwritten.
ErmResult runErm(const QVector<QVector<double>>& table, const QString& folder, int timeoutMs)
{
    ErmResult out;
    const QString in = folder + QStringLiteral("/answers.csv"), res = folder + QStringLiteral("/erm.csv"),
                  times = folder + QStringLiteral("/erm-times.txt");
    // eRm refuses a task no attempt presented: such columns are left out and come back as NaN.
    const int width = table.isEmpty() ? 0 : int(table.first().size());
    // kept[q] is the table column behind column q of the CSV; spread uses it to put the estimates
    // back.
    QVector<int> kept;
    for (int i = 0; i < width; ++i)
        if (std::any_of(table.begin(), table.end(), [i](const QVector<double>& row) { return !std::isnan(row[i]); }))
            kept << i;
    {
        QByteArray csv;
        for (const QVector<double>& row : table) {
            for (int q = 0; q < kept.size(); ++q) {
                if (q)
                    csv += ',';
                // A task not presented leaves its field empty: 1, NaN, 0 is written as \"1,,0\".
                // There is no header line.
                if (!std::isnan(row[kept[q]]))
                    csv += row[kept[q]] == 1 ? '1' : '0';
            }
            csv += '\n';
        }
        // The file is closed at the end of this block, which flushes it before Rscript opens it.
        QFile f(in);
        if (!f.open(QIODevice::WriteOnly) || f.write(csv) != csv.size()) {
            out.error = QStringLiteral("cannot write ") + in;
            return out;
        }
    }
    QProcess p;
    // R reports errors on the error channel; merged, they are part of what readAll gives for the
    // failure message.
    p.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    p.start(QStandardPaths::findExecutable(QStringLiteral("Rscript")),
            {QStringLiteral(TAVIX_SOURCE_DIR "/tests/itemstats/erm.R"), in, res, times});
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        // Waits for the killed process to end before its QProcess is destroyed.
        p.waitForFinished();
        out.error = QStringLiteral("eRm did not finish in %1 s").arg(timeoutMs / 1000);
        return out;
    }
    out.wallSeconds = clock.elapsed() / 1000.0;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        out.error = QStringLiteral("eRm failed: ") + QString::fromUtf8(p.readAll());
        return out;
    }
    QFile r(res), t(times);
    if (!r.open(QIODevice::ReadOnly) || !t.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("eRm wrote no results");
        return out;
    }
    const QString text = QString::fromUtf8(r.readAll());
    // With width 3 and kept 0 and 2, the values a, b become a, NaN, b. If the file has fewer rows
    // than kept columns, the rest stay NaN.
    auto spread = [&](const QVector<double>& values) {
        QVector<double> all(width, std::nan(""));
        for (int q = 0; q < kept.size() && q < values.size(); ++q)
            all[kept[q]] = values[q];
        return all;
    };
    out.difficulty = spread(column(text, 0));
    out.se = spread(column(text, 1));
    out.infit = spread(column(text, 2));
    out.outfit = spread(column(text, 3));
    out.infitT = spread(column(text, 4));
    out.outfitT = spread(column(text, 5));
    const QStringList secs = QString::fromUtf8(t.readAll()).split(u' ', Qt::SkipEmptyParts);
    // value() gives an empty string for an absent entry, which reads as 0 seconds.
    out.estimateSeconds = secs.value(0).toDouble();
    out.fitSeconds = secs.value(1).toDouble();
    out.ok = true;
    return out;
}

} // namespace tavix::test

#pragma once
// Simulated answers under the Rasch model, written for R's eRm, and eRm's estimates read back:
// shared by the calibration tests and its benchmark.

#include "itemstats/rasch.h"

#include <QString>
#include <QVector>

namespace tavix::test {

struct RaschDesign {
    QVector<double> difficulties;
    int attempts = 100;
    quint32 seed = 1;
    // Tasks per attempt drawn at random from the bank; 0: every attempt presents every task.
    int drawn = 0;
    // With drawn > 0: the draws come from this many fixed forms (each attempt gets one at
    // random); 0: every attempt has its own draw.
    int forms = 0;
    double presentedShare = 1; // with drawn 0: each task presented with this chance
    int reversed = -1;         // a task answered the wrong way round (right with 1 − P)
};

// Rows as ctt::analyse takes them (NaN where not presented); the same on every platform.
QVector<QVector<double>> simulateRasch(const RaschDesign& design);

// INSERT statements for a section's tasks (numbered from `firstTask`, one a column of the
// table), one stored attempt a row (record-book numbers from `firstBook`, mark "4") and its
// answers.
QString raschResultsSql(int discipline, int section, int firstTask, const QVector<QVector<double>>& table,
                        int firstBook);

struct ErmResult {
    bool ok = false;
    QString error;
    QVector<double> difficulty, se, infit, outfit, infitT, outfitT;
    double estimateSeconds = 0, fitSeconds = 0; // as R measured them
    double wallSeconds = 0;                     // the whole Rscript run
};

// Empty when Rscript with eRm is there, else why not.
QString ermMissing();
// Writes the table as CSV into `folder` and runs erm.R on it; gives up after `timeoutMs`.
ErmResult runErm(const QVector<QVector<double>>& table, const QString& folder, int timeoutMs);

} // namespace tavix::test

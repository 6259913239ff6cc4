#pragma once
// The Rasch calibration of one section read from the store, and what its charts are drawn from:
// the abilities in classes for the Wright map and a task's observed curve beside the model's.

#include "itemstats/rasch.h"
#include "store/datastore.h"

#include <QString>
#include <QVector>

namespace tavix::itemstats {

struct SectionCalibration {
    QVector<qint64> tasks;  // NumTZ of each column, ascending
    rasch::Answers answers; // one attempt a run (NumZach, NumPpRazd), in the order met
    rasch::Calibration calibration;
};

// Reads the section's answers judged right or wrong (ResTst) and calibrates them. A store that
// does not read: false with the engine's reason. No answers is no failure: the calibration then
// says there is nothing to estimate.
bool calibrateSection(const ConnectionPtr& connection, int discipline, int section, SectionCalibration* out,
                      QString* error);

// Counts of the attempts' WLE abilities in classes [from + k·width, from + (k + 1)·width).
QVector<int> abilityClasses(const rasch::Calibration& c, double from, double width, int classes);

// A task's observed share of right answers among the attempts that presented it, in `groups`
// groups of about equal size by ability (WLE), each at the group's mean ability.
struct CurvePoint {
    double ability = 0;
    double share = 0;
    int attempts = 0;
};
QVector<CurvePoint> observedCurve(const SectionCalibration& s, int column, int groups);

} // namespace tavix::itemstats

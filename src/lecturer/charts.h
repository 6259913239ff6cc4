#pragma once
// What the journal's charts show: the distribution of a group's results with the marks'
// thresholds, and per task of a section its facility and discrimination (the classical test
// statistics of itemstats/ctt.h), the flagged tasks marked.

#include "lecturer/journal.h"

#include <QVector>

namespace tavix::lecturer {

// The lowest result percent of the marks 3, 4 and 5 (the Options row in force).
struct Norms {
    double norm3 = 0, norm4 = 0, norm5 = 0;
};
[[nodiscard]] bool readNorms(ConnectionPtr connection, Norms* norms, QString* error);

// Students by their best result in `bins` equal bands of 0..100 % (100 in the last); students
// without attempts are not counted.
QVector<int> resultDistribution(const QList<StudentLine>& students, int bins = 10);

struct TaskPoint {
    qint64 task = -1;
    int attempts = 0;
    double facility = 0;       // % right
    double discrimination = 0; // corrected item–rest correlation × 100; NaN when undefined
    bool flagged = false;
    QString text;
};
// Every task answered in a section's stored attempts, by task number.
[[nodiscard]] bool readTaskPoints(ConnectionPtr connection, qint64 discipline, int section, QList<TaskPoint>* points,
                                  QString* error);

} // namespace tavix::lecturer

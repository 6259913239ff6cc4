#pragma once
// tavix-admin calibrate and the Rasch sheets of the report: the Rasch model (itemstats/rasch.h)
// calibrated per section over the stored answers, as sheets of the summary, the tasks, the
// attempts and the test information.

#include "exchange.h"
#include "sheet.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <map>
#include <optional>

namespace tavix::admin {

// What the sheets are made of, read from the store by results.cpp.
struct CalibrationInput {
    struct Answer {
        qint64 task = -1;
        bool right = false;
    };
    struct Attempt {
        int id = 0; // the attempt's number as export-results gives it
        qint64 book = -1;
        QString student, group;
        int section = 0, attempt = 0;
        QDate date;
        QString mark;
        QList<Answer> answers; // only answers judged right or wrong
    };
    struct Task {
        double type = std::numeric_limits<double>::quiet_NaN();
        double level = std::numeric_limits<double>::quiet_NaN();
        QString question;
    };
    std::map<int, QString> sections; // number → name
    QHash<qint64, Task> tasks;       // the discipline's task rows
    QList<Attempt> attempts;         // of the sections asked for
};

struct CalibrationSheets {
    Sheet summary, tasks, attempts, information;
    int sections = 0, estimated = 0, calibrated = 0; // sections, tasks estimated, attempts with an ability
};

// One calibration a section (a section's tasks never meet another's in one attempt, so each
// section has a scale of its own). `prefix` goes before the sheets' names. Remarks (a section
// that could not be calibrated, tasks missing from Tasks) are added to `skipped`.
CalibrationSheets calibrationSheets(const CalibrationInput& input, const QString& prefix,
                                    const ExchangeProgress& progress, QStringList* skipped);

struct CalibrationReport {
    int discipline = 0;
    std::optional<int> section;
    SheetFormat format = SheetFormat::Xlsx;
    bool russian = false;
    QString out;
};

struct CalibrationSummary {
    int sections = 0, tasks = 0, attempts = 0;
    QStringList files;
    QStringList skipped;
};

// Reads the discipline's (or the section's) attempts and writes the four sheets: XLSX one file,
// CSV a file a sheet (OUT-summary.csv, OUT-tasks.csv, OUT-attempts.csv, OUT-information.csv),
// text one file. A missing section, a store that does not read or a file not written: false.
bool writeCalibration(ConnectionPtr connection, const CalibrationReport& what, const ExchangeProgress& progress,
                      CalibrationSummary* summary, QString* error);

} // namespace tavix::admin

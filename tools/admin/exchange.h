#pragma once
// The exchange commands of tavix-admin: question banks in and out (Moodle XML, GIFT), results out
// (CSV, XLSX) and the test statistics report. The commands are read as every command is (command.h); the
// work is done by plain functions over a connection that the tests call directly.

#include "questions.h"

#include "store/datastore.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tavix::admin {

// Called with (done, total) as work goes on.
using ExchangeProgress = std::function<void(qint64 done, qint64 total)>;

// The working folder of a discipline: its WrkDir, a relative one counted from the store's folder.
QString workingFolder(const Connection& connection, const QString& wrkDir);

// ---------------------------------------------------------------- questions

// The largest picture a question may bring.
constexpr qsizetype kMaxPictureBytes = 10 * 1024 * 1024;

struct QuestionImport {
    QString file;
    int discipline = 0;
    int section = 0;
    questions::ImportOptions options;
    QString encoding; // of a GIFT file; empty: UTF-8
};

struct QuestionImportReport {
    int read = 0; // questions in the file
    int imported = 0;
    QList<qint64> numbers; // NumTZ / NumZU of the new rows
    QStringList skipped;   // "строка 12, вопрос «...»: why"
    QStringList notes;     // "строка 12, вопрос «...»: what changed"
    QStringList pictures;  // files written into the working folder
    QString folder;        // the working folder
};

// Reads the file, converts every question and adds the rows in one transaction, with the
// pictures written into the working folder. A file that does not read, a missing discipline or
// section, or a failure of the store: false with the message, and nothing is added.
bool importQuestions(ConnectionPtr connection, const QuestionImport& what, const ExchangeProgress& progress,
                     QuestionImportReport* report, QString* error);

struct QuestionExport {
    int discipline = 0;
    std::optional<int> section;
    bool exercises = false;
    questions::Format format = questions::Format::MoodleXml;
    QString out;
};

struct QuestionExportReport {
    int exported = 0;
    QStringList skipped;
    QStringList notes;
    QStringList pictures; // pictures embedded (XML) or written beside the file (GIFT)
};

bool exportQuestions(ConnectionPtr connection, const QuestionExport& what, const ExchangeProgress& progress,
                     QuestionExportReport* report, QString* error);

// ---------------------------------------------------------------- results

enum class SheetFormat { Csv, Xlsx, Text };

struct ResultsExport {
    int discipline = 0;
    std::optional<QDate> from, to;
    SheetFormat format = SheetFormat::Xlsx;
    bool russian = false; // CSV: ';' between fields and a decimal comma, as Excel in Russian reads it
    QString out;
};

struct ResultsReport {
    int attempts = 0;
    int answers = 0;
    QStringList files;
    QStringList skipped;
};

bool exportResults(ConnectionPtr connection, const ResultsExport& what, const ExchangeProgress& progress,
                   ResultsReport* report, QString* error);

struct StatisticsReport {
    int discipline = 0;
    std::optional<int> section;
    SheetFormat format = SheetFormat::Text;
    bool russian = false;
    QString out; // empty: standard output (text and CSV)
};

struct StatisticsSummary {
    int sections = 0;
    int tasks = 0;
    int attempts = 0;
    QStringList files;
    QStringList skipped;
    QString text; // the report itself when it goes to standard output
};

bool writeStatisticsReport(ConnectionPtr connection, const StatisticsReport& what, const ExchangeProgress& progress,
                           StatisticsSummary* summary, QString* error);

} // namespace tavix::admin

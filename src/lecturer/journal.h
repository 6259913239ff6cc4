#pragma once
// The results journal of a group: the students a filter chooses, each with the aggregates of
// their stored attempts, a student's attempts and an attempt's answers. Plain functions over the
// store's cursors: the students are read one at a time as the journal's view asks for them, each
// student's attempts through the run key's index.

#include "store/recordset.h"

#include <QDate>
#include <QList>
#include <QString>

#include <map>
#include <optional>

namespace tavix::lecturer {

struct JournalFilter {
    std::optional<qint64> faculty, direction;
    QString group;                 // empty: every group
    qint64 discipline = 0;
    std::optional<int> section;    // none: every section of the discipline (0 is the entry test)
    std::optional<QDate> from, to; // the attempts' dates, both ends included
};

struct StudentLine {
    qint64 faculty = -1, direction = -1, zach = -1;
    QString name, group;
    int attempts = 0;
    std::optional<double> best, last; // result percent
    QString bestMark, lastMark;
    QDate lastDate;
    double minutes = 0; // time spent in the attempts
};

struct AttemptLine {
    int section = 0, number = 0; // NumRazd, NumPpRazd
    QDate date;
    std::optional<double> result;
    QString mark;
    int right = 0, wrong = 0;
    double minutes = 0;
};

struct AnswerLine {
    int position = 0;
    qint64 task = -1;
    QString text;   // the task's question, empty when the task is no longer in the bank
    QString given;  // the answer as the student gave it
    bool right = false;
    std::optional<int> allowedSeconds; // the task's time (the store keeps no time per answer)
};

// A failing mark ("2", "-", "=") of a stored attempt.
bool failingMark(const QString& mark);

// The students a filter chooses, in the order of the store, read as they are asked for.
class StudentCursor {
public:
    // False with the store's reason when the students or the attempts cannot be read.
    [[nodiscard]] bool open(ConnectionPtr connection, const JournalFilter& filter, QString* error);
    bool atEnd() const { return !m_students || m_students->eof(); }
    // The next student of the filter with the aggregates of their attempts; false with the reason
    // when the store fails (`*line` untouched). At the end: false with an empty reason.
    [[nodiscard]] bool next(StudentLine* line, QString* error);

private:
    bool skipToMatch(QString* error);

    ConnectionPtr m_connection;
    JournalFilter m_filter;
    std::unique_ptr<Recordset> m_students, m_attempts;
};

// Every line of the filter (the sheet and the tests; the journal window reads them as it goes).
[[nodiscard]] bool readJournal(ConnectionPtr connection, const JournalFilter& filter, QList<StudentLine>* lines,
                               QString* error);
// Names in Russian order, a record-book number between equal names.
void sortByName(QList<StudentLine>* lines);

// One student's attempts of the filter's discipline (and section, dates), by section and number.
[[nodiscard]] bool readAttempts(ConnectionPtr connection, const JournalFilter& filter, qint64 zach,
                                QList<AttemptLine>* attempts, QString* error);
// The answers of one attempt by position, each with its task's text.
[[nodiscard]] bool readAnswers(ConnectionPtr connection, qint64 discipline, qint64 zach, int section, int number,
                               QList<AnswerLine>* answers, QString* error);

// The choices of the filter: number to name, in Russian order of the names by the caller.
struct Choice {
    qint64 number = 0;
    QString name;
};
[[nodiscard]] bool readFaculties(ConnectionPtr c, QList<Choice>* out, QString* error);
[[nodiscard]] bool readDirections(ConnectionPtr c, qint64 faculty, QList<Choice>* out, QString* error);
// The groups of a direction's students (every student's when faculty or direction are not given).
[[nodiscard]] bool readGroups(ConnectionPtr c, std::optional<qint64> faculty, std::optional<qint64> direction,
                              QStringList* out, QString* error);
[[nodiscard]] bool readDisciplines(ConnectionPtr c, QList<Choice>* out, QString* error);
// By section number; the entry test is section 0.
[[nodiscard]] bool readSections(ConnectionPtr c, qint64 discipline, QList<Choice>* out, QString* error);

} // namespace tavix::lecturer

#pragma once
// A seat's writes on a server store that guards its results (tavix-admin init-store makes the
// seat's schema): each is one call of a server function that does the program's rule itself, so
// that a seat's role needs no right to change any table. On any other store the callers write
// the rows themselves, as they always have.

#include "store/datastore.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

namespace tavix::seat {

// Whether `connection`'s store judges the answers and takes every write of a seat itself.
bool guarded(const ConnectionPtr& connection);

// A student signs in with the access code typed for the list's row (faculty, direction, group,
// name): true with `signedIn` set when the server took the code (every server connection of the
// process then carries the student's token; after a wrong code no student is signed in), false
// with the server's message when it refused to check now or failed.
[[nodiscard]] bool signIn(const ConnectionPtr& connection, const Value& numFacult, const Value& numNaprav,
                          const QString& grup, const QString& famil, double code, bool* signedIn, QString* error);

// The student's StaDis row of a discipline, made when there is none; its KolPpDis.
[[nodiscard]] bool registerDiscipline(const ConnectionPtr& connection, const Value& numFacult, const Value& numNaprav,
                                      const Value& numZach, const Value& numDis, Value* kolPpDis, QString* error);
// The student's StaRaz row of a section, made when there is none; its NumPpRazd and KolUpRazd.
[[nodiscard]] bool registerSection(const ConnectionPtr& connection, const Value& numFacult, const Value& numNaprav,
                                   const Value& numZach, const Value& numDis, const Value& numRazd, Value* numPpRazd,
                                   Value* kolUpRazd, QString* error);
// A visit's minutes and the exercises solved in it added to the student's rows.
[[nodiscard]] bool addVisit(const ConnectionPtr& connection, const Value& numZach, const Value& numDis,
                            const Value& numRazd, double minutes, int exercises, QString* error);
// A psychological test's scores of a student (field names of Student).
[[nodiscard]] bool storeScores(const ConnectionPtr& connection, const Value& numZach,
                               const QVector<QPair<QString, Value>>& fields, QString* error);
// One filled-in survey: the places (from 1) of the Ank rows chosen.
[[nodiscard]] bool addSurvey(const ConnectionPtr& connection, const QVector<int>& rows, QString* error);

// An answer as the seat's controls showed it, by screen position 1..5 (index 0 unused), and
// where each answer stood (display[i]: the screen position of answer i).
struct GivenAnswer {
    std::array<int, 6> display{0, 1, 2, 3, 4, 5};
    std::array<bool, 6> option{}, checked{};
    std::array<QString, 6> digit;
    QString typed, result;
};

[[nodiscard]] bool judgeExercise(const ConnectionPtr& connection, const Value& numZach, const Value& numDis,
                                 const Value& numRazd, const Value& numZu, const GivenAnswer& answer, bool* right,
                                 QString* error);

// A test run on the server: begun with its draw (NumTZ by position), each answer judged there
// once, stored from what the server judged.
[[nodiscard]] bool beginRun(const ConnectionPtr& connection, const Value& numFacult, const Value& numNaprav,
                            const Value& numZach, const Value& numDis, const Value& numRazd, const Value& mode,
                            const QVector<int>& draw, QString* run, QString* error);
struct JudgedPosition {
    int position = 0;
    int verdict = 0;
};
// The unfinished run with this draw and the verdicts given in it; `run` empty when there is none.
[[nodiscard]] bool resumeRun(const ConnectionPtr& connection, const Value& numZach, const Value& numDis,
                             const Value& numRazd, const Value& mode, const QVector<int>& draw, QString* run,
                             QVector<JudgedPosition>* judged, QString* error);
[[nodiscard]] bool judgeAnswer(const ConnectionPtr& connection, const QString& run, int position,
                               const GivenAnswer& answer, bool* right, QString* error);
struct StoredRun {
    Value numPpRazd, percentage, mark, kolPpDis;
};
// Stores the run; its journal goes with it, and a journal that names another program (`seat`: this
// one, the journal's owner) as the run's makes the server refuse the run.
[[nodiscard]] bool storeRun(const ConnectionPtr& connection, const QString& run, int seconds, const QDate& today,
                            const QString& seat, StoredRun* stored, QString* error);

// The administrator code typed on a seat, checked by the server: true with the lecture token of a
// right code, true with an empty token for a wrong one; false when the server refused to check it
// now (guessing is slowed down there) or failed, with its message.
[[nodiscard]] bool checkAdminCode(const ConnectionPtr& connection, const QString& code, QString* token, QString* error);
// The connection reads and writes through the lecture views with the token of a right code.
[[nodiscard]] bool enterLecture(const ConnectionPtr& connection, const QString& token, QString* error);

} // namespace tavix::seat

#pragma once
// The psychological portrait: what the four tests found, composed from the scores in the
// session, and the behaviour features shown one at a time.

#include "app/session.h"
#include "store/recordset.h"

#include <QString>
#include <array>

namespace tavix::psych {

// Everything the portrait window shows after its load: frame captions and text boxes.
struct Portrait {
    bool KeiDone = false, MehDone = false, AizDone = false, SpiDone = false;
    QString KeiType; // four letters, or empty
    QString fraPsy, txtTt;
    std::array<QString, 5> fraCaption; // Fra1 to Fra4 at 1 to 4
    std::array<QString, 5> fraText;    // Txt1 to Txt4 at 1 to 4
    QString FraOP;
    QString fraMeh, txtMeh;
    QString fraAIZ, txtAIZ;
    QString fraSPI, txtSPI;
};

// The design captions of the frames, before the load composes them.
QString portraitCaption();
QString featuresCaption();

// The Keirsey type of the session's letter strengths: per pair the first letter when the second
// one's score is 0 and its own is not negative. Empty when the eight scores add up to 0.
QString keiType(const SessionContext& s);
Portrait composePortrait(const SessionContext& s);

// One behaviour feature of the type's group. Both empty for an empty or unknown type.
struct Feature {
    QString heading;
    QString text;
};
Feature behaviourFeature(const QString& keiType, int numOP);
// The feature after numOP: 1 follows 14.
int nextFeature(int numOP);

// Copies mf and the thirteen scores of every row of `students` whose NumZach is the session's
// into the session (the last such row wins; SpL in single precision). Returns whether any row
// matched; with none the session keeps its values. A read the store refuses is said in `error`
// (when given) and also returns false.
[[nodiscard]] bool refreshScores(Recordset& students, SessionContext& s, QString* error = nullptr);

} // namespace tavix::psych

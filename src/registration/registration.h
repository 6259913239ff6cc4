#pragma once
// The rules of the registration chain and of the discipline and section choice: the list
// entries, how a selected entry finds its row, the login, and the result rows made when missing.

#include "app/session.h"
#include "store/recordset.h"

#include <QString>

namespace tavix::reg {

// List entries as the windows show them.
QString directionEntry(const Value& numNaprav, const Value& namNaprav);
QString studentEntry(const Value& grup, const Value& famil);
QString sectionEntry(const Value& namRazd);

// Faculty: every row whose trimmed name equals the trimmed entry sets NumFacult (the last wins).
// Returns whether any row matched; false with the store's reason in `error` when the rows
// cannot be read (`error` is left as it was otherwise).
bool chooseFaculty(Recordset& fac, const QString& entry, SessionContext& s, QString* error);
// Direction: matched on the trimmed number text, two blanks and the trimmed name; the last wins.
// Store failures as chooseFaculty.
bool chooseDirection(Recordset& naprav, const QString& entry, SessionContext& s, QString* error);

enum class Login { Accepted, Refused, StoreError };
// The first row whose trimmed group, two blanks and trimmed surname equal the trimmed entry
// decides: its NumZach against the typed code read as a number. Accepted copies the student's
// fields into the session. StoreError, with the reason in `error`, when the rows cannot be read.
Login logIn(Recordset& students, const QString& entry, const QString& typedCode, SessionContext& s, QString* error);

// Discipline: the Disc row named by the entry (the last wins) into the session, then the
// student's StaDis row, made with zeros when missing. NoContent when no Disc row has the name:
// the session is left as it was.
enum class Choice { Done, NoContent, StoreError };
Choice chooseDiscipline(Recordset& disc, Recordset& staDis, const QString& entry, SessionContext& s, QString* error);

enum class SectionKind { EntryTest, ExitTest, Study };
// By the name as it is written, blanks round it aside (base/sectionname.h).
SectionKind sectionKind(const QString& name);
// The Razd rows named by the entry (the last wins) into the session. False when none matched,
// or, with the store's reason in `error`, when the rows cannot be read.
bool chooseSection(Recordset& razd, const QString& entry, SessionContext& s, QString* error);

// The student's StaRaz row for the session's discipline and `numRazd`. Found rows give the
// session NumPpRazd (and, for a study section, Res, KolUpRazd and TiminRazd); a missing row is made
// with zeros and the session's counters set to 0.
bool ensureSectionResult(Recordset& staRaz, const Value& numRazd, bool studySection, SessionContext& s, QString* error);

// The test mode the exit test runs in: the start mode when it is one that stores results
// (graded, credit or scored), else the credit test.
TestMode exitTestMode(const Value& startMode);

} // namespace tavix::reg

#pragma once
// The process-wide state every window reads and writes: who is logged in, what was chosen, the
// current test mode, the visit counters, and the configuration read at start-up. Fields copied
// from the store carry the store's names and values; a field that was null there has no value.

#include "base/testmode.h"
#include "store/datastore.h"
#include "store/value.h"

#include <QString>
#include <array>

namespace tavix {

struct SessionContext {
    // Registration (faculty, direction, student).
    Value NumFacult, NumNaprav, NumZach;
    Value Famil{QString()}, Grup{QString()}, mf{QString()};
    // The thirteen psychological scores.
    Value KeE, kei, KeS, KeN, KeT, KeF, KeJ, KeP;
    Value meh, AzE, AzN, sps, SpL;
    // Discipline.
    Value NumDis, NamDis{QString()}, WrkDir{QString()}, KolPpDis, Mark{QString()};
    // Section.
    Value NumRazd, NamRazd{QString()}, EndDate;
    Value Uch{QString()}, Pri{QString()}, MU{QString()}, Lit{QString()};
    Value Diagn, NumPpRazd, KolUpRazd, TiminRazd, Res, Probl{QString()};
    // Visit counters.
    int ExerciseRightCount = 0;
    qint64 SectionSeconds = 0;
    qint64 TestSeconds = 0;
    // Current test mode (start value from the options row).
    Value NumRezh;
    // The zoom of the document viewer the student chose, kept while the program runs.
    double documentZoom = 1;

    // A field by its name, for scenarios and diagnostics; false for an unknown name.
    bool fieldByName(const QString& name, Value* out) const;
};

// Grading thresholds and the kept repeat count, from the options row in force.
struct AppOptions {
    Value Norm3, Norm4, Norm5, RepAtt;
};

// Points a task of level 1 to 5 carries; index 0 is unused. Level 5's weight is held as a byte.
struct LevelWeight {
    std::array<Value, 6> weight;
    Value operator[](int level) const { return level >= 1 && level <= 5 ? weight[level] : Value(); }
};

// Everything that lives for the whole run.
struct AppState {
    SessionContext session;
    AppOptions options;
    LevelWeight levels;
    Value startMode; // the options row's NumRezh, kept apart from the session's current mode
    ConnectionSettings connection;
    QString adminCodeHash; // salted slow hash of the administrator access code
    QString configFile;    // the configuration file the settings came from; empty when none
};

// The mode a `NumRezh` value names; none for a null or a number no mode has.
std::optional<TestMode> testModeOf(const Value& numRezh);
inline Value modeValue(TestMode m) { return Value(modeNumber(m)); }

AppState& app();
// Back to the state of a fresh process (tests and scenarios).
void resetApp();

} // namespace tavix

/*
 * Holds the single AppState of the process and gives access to its session fields by name. Windows
 * and start-up code reach the state through app(), while resetApp() puts it back to its defaults.
 */
#include "app/session.h"

#include <QHash>
#include <functional>

namespace tavix {

AppState& app()
{
    static AppState state;
    return state;
}

void resetApp()
{
    // Assigns into the existing object, so references obtained from app() stay valid but see the
    // default values.
    app() = AppState();
    DataStore::clearSlot();
}

// Letter case is ignored, so "numrazd" finds NumRazd. An unknown name returns false and leaves
// `out` untouched.
bool SessionContext::fieldByName(const QString& name, Value* out) const
{
    using Getter = std::function<Value(const SessionContext&)>;
// Builds one table entry from a field: its lower-cased name and a function that wraps the field in
// a Value, which lets the plain integer counters share the table with the Value fields.
#define TAVIX_FIELD(f)                                                                                                 \
    {                                                                                                                  \
        QStringLiteral(#f).toLower(), [](const SessionContext& s) { return Value(s.f); }                               \
    }
    // Built once, on the first call. The getters take the session as a parameter, so the one table
    // serves every SessionContext. A new field can be found by name only after it is added here.
    static const QHash<QString, Getter> fields = {
        TAVIX_FIELD(NumFacult),
        TAVIX_FIELD(NumNaprav),
        TAVIX_FIELD(NumZach),
        TAVIX_FIELD(Famil),
        TAVIX_FIELD(Grup),
        TAVIX_FIELD(mf),
        TAVIX_FIELD(KeE),
        TAVIX_FIELD(kei),
        TAVIX_FIELD(KeS),
        TAVIX_FIELD(KeN),
        TAVIX_FIELD(KeT),
        TAVIX_FIELD(KeF),
        TAVIX_FIELD(KeJ),
        TAVIX_FIELD(KeP),
        TAVIX_FIELD(meh),
        TAVIX_FIELD(AzE),
        TAVIX_FIELD(AzN),
        TAVIX_FIELD(sps),
        TAVIX_FIELD(SpL),
        TAVIX_FIELD(NumDis),
        TAVIX_FIELD(NamDis),
        TAVIX_FIELD(WrkDir),
        TAVIX_FIELD(KolPpDis),
        TAVIX_FIELD(Mark),
        TAVIX_FIELD(NumRazd),
        TAVIX_FIELD(NamRazd),
        TAVIX_FIELD(EndDate),
        TAVIX_FIELD(Uch),
        TAVIX_FIELD(Pri),
        TAVIX_FIELD(MU),
        TAVIX_FIELD(Lit),
        TAVIX_FIELD(Diagn),
        TAVIX_FIELD(NumPpRazd),
        TAVIX_FIELD(KolUpRazd),
        TAVIX_FIELD(TiminRazd),
        TAVIX_FIELD(Res),
        TAVIX_FIELD(Probl),
        TAVIX_FIELD(ExerciseRightCount),
        TAVIX_FIELD(SectionSeconds),
        TAVIX_FIELD(TestSeconds),
        TAVIX_FIELD(NumRezh),
    };
#undef TAVIX_FIELD
    const auto it = fields.constFind(name.toLower());
    if (it == fields.constEnd())
        return false;
    *out = (*it)(*this);
    return true;
}

std::optional<TestMode> testModeOf(const Value& numRezh)
{
    if (numRezh.isNull())
        return std::nullopt;
    const auto n = numRezh.toNumber();
    // A value that does not convert to a number gives no mode, the same as null.
    return n ? testModeFromNumber(*n) : std::nullopt;
}

} // namespace tavix

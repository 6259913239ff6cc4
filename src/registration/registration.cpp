/*
 * Builds the entry texts of the registration lists and turns a chosen entry back into a database
 * row, whose fields go into the session. Each entry builder and its search must agree on the text,
 * so they have to change together. The steps run from faculty and direction through login to
 * discipline and section, later ones using keys that earlier ones stored. Disciplines and sections
 * also need a result row for the student: it is looked up first and, if absent, made inside a
 * transaction, by the server on a guarded store and by this code otherwise.
 */
#include "registration/registration.h"

#include "base/numbers.h"
#include "base/sectionname.h"
#include "store/seatcalls.h"
#include "store/statements.h"
#include "store/walk.h"

namespace tavix::reg {

namespace {
const QString kTwo = QStringLiteral("  ");

Value field(const Recordset& rs, const char* name) { return rs.field(QString::fromLatin1(name)); }

QString trimmedText(const Value& v) { return v.toText().trimmed(); }

// A null field matches nothing, not even an empty text. Only the field is trimmed here, so the
// text must come in trimmed.
bool sameText(const Value& v, const QString& text) { return !v.isNull() && trimmedText(v) == text; }

// Rounds to single precision and back, so 0.1 becomes about 0.100000001. A value without a number
// counts as 0, so callers that must keep null test for it first.
double asSingle(const Value& v) { return double(float(v.numberOr(0))); }

// Empty for null and for a value that is no number; the direction's entry then begins with the two
// blanks.
QString numberText(const Value& v)
{
    const auto n = v.toNumber();
    return v.isNull() || !n ? QString() : SignedNumberText(*n);
}

bool matchesStudent(const Recordset& rs, const Value& numDis, const Value& numRazd, const SessionContext& s)
{
    return sameValue(field(rs, "NumDis"), numDis) && sameValue(field(rs, "NumZach"), s.NumZach) &&
           sameValue(field(rs, "NumRazd"), numRazd);
}
} // namespace

// The name goes in untrimmed, and chooseDirection() trims both the parts and the whole entry. The
// number text "5" and the name "X " give "5  X ", which is trimmed to "5  X" and matches.
QString directionEntry(const Value& numNaprav, const Value& namNaprav)
{
    return numberText(numNaprav) + kTwo + namNaprav.toText();
}

QString studentEntry(const Value& grup, const Value& famil) { return grup.toText() + kTwo + famil.toText(); }

// The indent sets tests, at 6 blanks, apart from study sections, at 3. It is for show only:
// chooseSection() trims it off again.
QString sectionEntry(const Value& namRazd)
{
    const QString name = namRazd.toText();
    const bool test = sectionKind(name) != SectionKind::Study;
    return QString(test ? 6 : 3, QLatin1Char(' ')) + name;
}

// Puts the faculty's number into the session and returns whether a row matched. False with the
// error left empty means that no row has the name; false with a text means the read failed.
bool chooseFaculty(Recordset& fac, const QString& entry, SessionContext& s, QString* error)
{
    const QString wanted = entry.trimmed();
    bool found = false;
    QString why;
    if (!walkRows(fac, QStringLiteral("Fac"), &why, [&] {
            if (sameText(field(fac, "NamFacult"), wanted)) {
                s.NumFacult = field(fac, "NumFacult");
                found = true;
            }
            // The walk goes on past a match, so of several faculties with one name the last one
            // counts.
            return true;
        }))
        return failWith(error, why);
    return found;
}

bool chooseDirection(Recordset& naprav, const QString& entry, SessionContext& s, QString* error)
{
    const QString wanted = entry.trimmed();
    bool found = false;
    QString why;
    if (!walkRows(naprav, QStringLiteral("Naprav"), &why, [&] {
            const Value num = field(naprav, "NumNaprav");
            const Value name = field(naprav, "NamNaprav");
            // The entry is rebuilt from trimmed parts, because trimming the whole entry has also
            // taken any blanks before the number and after the name.
            if (!num.isNull() && !name.isNull() && numberText(num).trimmed() + kTwo + trimmedText(name) == wanted) {
                s.NumNaprav = num;
                found = true;
            }
            return true;
        }))
        return failWith(error, why);
    return found;
}

// Finds the first row whose group and name make up the entry and tests the code against that row
// alone. The session's fields are set only after the code is accepted; Refused and StoreError
// return before that. An entry that no row matches is a refusal too.
Login logIn(Recordset& students, const QString& entry, const QString& typedCode, SessionContext& s, QString* error)
{
    const QString wanted = entry.trimmed();
    // The access code is the student's NumZach, compared as a number.
    const double code = ParseNumber(typedCode);
    const auto storeError = [&] {
        failWith(error, QStringLiteral("Student: ") + students.lastError());
        return Login::StoreError;
    };
    if (!students.moveFirst())
        return storeError();
    while (!students.eof()) {
        const Value grup = field(students, "Grup");
        const Value famil = field(students, "Famil");
        if (grup.isNull() || famil.isNull() || trimmedText(grup) + kTwo + trimmedText(famil) != wanted) {
            if (!students.moveNext())
                return storeError();
            continue;
        }
        // A guarded server store shows no student's code: the server checks it and signs the
        // student in, and the row shows the student's own fields from then on.
        const bool onServer = seat::guarded(students.connection());
        bool signedIn = false;
        if (onServer) {
            QString why;
            if (!seat::signIn(students.connection(), s.NumFacult, s.NumNaprav, trimmedText(grup), trimmedText(famil),
                              code, &signedIn, &why))
                qWarning("The server did not sign the student in: %s", qPrintable(why));
            // The flag alone decides: a failed call is only logged and, with the flag still false,
            // ends as a refusal.
            if (!signedIn)
                return Login::Refused;
            // Read afresh: the row now shows the student's own fields.
            const auto isWanted = [&] {
                const Value g = field(students, "Grup"), f = field(students, "Famil");
                return !g.isNull() && !f.isNull() && trimmedText(g) + kTwo + trimmedText(f) == wanted;
            };
            if (!students.moveFirst())
                return storeError();
            while (!students.eof() && !isWanted())
                if (!students.moveNext())
                    return storeError();
            // The fresh read may no longer hold the wanted row, and then there is nothing to fill
            // the session from.
            if (students.eof())
                return Login::Refused;
        } else if (!sameValue(field(students, "NumZach"), Value(code))) {
            return Login::Refused;
        }
        s.Famil = famil;
        // On a guarded store the typed number is the one the server has just accepted; elsewhere
        // the row's own value is taken, which was found equal to it.
        s.NumZach = onServer ? Value(code) : field(students, "NumZach");
        s.mf = field(students, "mf");
        s.Grup = grup;
        s.KeE = field(students, "KeE");
        s.kei = field(students, "kei");
        s.KeS = field(students, "KeS");
        s.KeN = field(students, "KeN");
        s.KeT = field(students, "KeT");
        s.KeF = field(students, "KeF");
        s.KeJ = field(students, "KeJ");
        s.KeP = field(students, "KeP");
        s.meh = field(students, "meh");
        s.AzE = field(students, "AzE");
        s.AzN = field(students, "AzN");
        s.sps = field(students, "sps");
        const Value spl = field(students, "SpL");
        // Null stays null; asSingle() alone would turn it into 0.
        s.SpL = spl.isNull() ? spl : Value(asSingle(spl));
        return Login::Accepted;
    }
    return Login::Refused;
}

// Returns NoContent if no discipline has the name, StoreError on a failed read or write, and Done
// once the student has a row in StaDis. With Done, KolPpDis in the session holds that row's value.
// Res and Mark are set, to 0 and "0", only when the row is new.
Choice chooseDiscipline(Recordset& disc, Recordset& staDis, const QString& entry, SessionContext& s, QString* error)
{
    const QString wanted = entry.trimmed();
    bool named = false;
    // Held aside until the walk is over, so a read that breaks off leaves the session's discipline
    // unchanged. The last match counts.
    Value numDis, namDis, wrkDir;
    QString why;
    if (!walkRows(disc, QStringLiteral("Disc"), &why, [&] {
            if (sameText(field(disc, "NamDis"), wanted)) {
                namDis = field(disc, "NamDis");
                numDis = field(disc, "NumDis");
                wrkDir = field(disc, "WrkDir");
                named = true;
            }
            return true;
        })) {
        failWith(error, why);
        return Choice::StoreError;
    }
    if (!named)
        return Choice::NoContent;
    s.NamDis = namDis;
    s.NumDis = numDis;
    s.WrkDir = wrkDir;

    // Mostly the row is there: it is read without the store's write lock. A row not found is
    // looked up again and made under the lock, so that programs of one student choosing the
    // discipline at once make it once.
    {
        auto mine = Recordset::open(staDis.connection(), sql::studentDisciplineResults(),
                                    {sql::keyParameter(s.NumZach), sql::keyParameter(s.NumDis)}, error);
        if (!mine)
            return Choice::StoreError;
        bool found = false;
        if (!walkRows(*mine, QStringLiteral("StaDis"), &why, [&] {
                if (!found && sameValue(field(*mine, "NumZach"), s.NumZach) &&
                    sameValue(field(*mine, "NumDis"), s.NumDis)) {
                    s.KolPpDis = field(*mine, "KolPpDis");
                    found = true;
                }
                return true;
            })) {
            failWith(error, why);
            return Choice::StoreError;
        }
        if (found)
            return Choice::Done;
    }
    // Declared ahead of the recordset below, so on an early return the recordset is destroyed
    // before the transaction.
    Transaction t(staDis.connection());
    if (!t.begin(WriteScope::student(s.NumZach), error))
        return Choice::StoreError;
    // The student's rows come through the index, in the order a walk of all of StaDis meets them.
    auto mine = Recordset::open(staDis.connection(), sql::studentDisciplineResults(),
                                {sql::keyParameter(s.NumZach), sql::keyParameter(s.NumDis)}, error);
    if (!mine)
        return Choice::StoreError;
    auto matches = [&] {
        return sameValue(field(*mine, "NumZach"), s.NumZach) && sameValue(field(*mine, "NumDis"), s.NumDis);
    };
    bool found = false;
    // The assignment in the condition is intended: the loop stops on a matching row with found
    // true, or runs out of rows with it false.
    while (!mine->eof() && !(found = matches()))
        if (!mine->moveNext()) {
            failWith(error, QStringLiteral("StaDis: ") + mine->lastError());
            return Choice::StoreError;
        }
    if (!found && seat::guarded(staDis.connection())) {
        // The server makes the row (a seat's role cannot write the table).
        Value kolPpDis;
        if (!seat::registerDiscipline(staDis.connection(), s.NumFacult, s.NumNaprav, s.NumZach, s.NumDis, &kolPpDis,
                                      error))
            return Choice::StoreError;
        // The recordset is closed before the commit and the session changed only after it, so a
        // failed commit leaves KolPpDis, Res and Mark alone.
        mine.reset();
        if (!t.commit(error))
            return Choice::StoreError;
        s.KolPpDis = kolPpDis;
        s.Res = Value(0);
        s.Mark = Value(QStringLiteral("0"));
        return Choice::Done;
    }
    if (!found) {
        staDis.addNew();
        // The chain stops at the first field refused, so update() runs only on a row with all its
        // fields set.
        const bool ok = staDis.setField(QStringLiteral("NumFacult"), s.NumFacult) &&
                        staDis.setField(QStringLiteral("NumNaprav"), s.NumNaprav) &&
                        staDis.setField(QStringLiteral("NumDis"), s.NumDis) &&
                        staDis.setField(QStringLiteral("NumZach"), s.NumZach) &&
                        staDis.setField(QStringLiteral("KolPpDis"), Value(0)) &&
                        staDis.setField(QStringLiteral("KolUpDis"), Value(0)) &&
                        staDis.setField(QStringLiteral("Res"), Value(0)) &&
                        staDis.setField(QStringLiteral("Mark"), Value(QStringLiteral("0"))) &&
                        staDis.setField(QStringLiteral("Met"), Value(0)) && staDis.update();
        if (!ok) {
            if (error)
                *error = staDis.lastError();
            staDis.cancelUpdate();
            return Choice::StoreError;
        }
        mine.reset();
        if (!t.commit(error))
            return Choice::StoreError;
        s.KolPpDis = Value(0);
        s.Res = Value(0);
        s.Mark = Value(QStringLiteral("0"));
        return Choice::Done;
    }
    // The row was found under the lock, not at the first look. Returning false stops the walk at
    // the first match; walkRows() then returns false with why empty, hence the second test.
    if (!walkRows(*mine, QStringLiteral("StaDis"), &why,
                  [&] {
                      if (!matches())
                          return true;
                      s.KolPpDis = field(*mine, "KolPpDis");
                      return false;
                  }) &&
        !why.isEmpty()) {
        failWith(error, why);
        return Choice::StoreError;
    }
    mine.reset();
    if (!t.commit(error))
        return Choice::StoreError;
    return Choice::Done;
}

// Letter case has to match, and a name that is neither test counts as a study section.
SectionKind sectionKind(const QString& name)
{
    if (isEntryTest(name, LetterCase::Exact))
        return SectionKind::EntryTest;
    if (isExitTest(name, LetterCase::Exact))
        return SectionKind::ExitTest;
    return SectionKind::Study;
}

// Copies the matching section's fields into the session. The name is stored trimmed, without the
// list's indent, and sectionKind() later decides by it. As in chooseFaculty(), false with the
// error left empty means no match, and the last of equal names wins.
bool chooseSection(Recordset& razd, const QString& entry, SessionContext& s, QString* error)
{
    const QString wanted = entry.trimmed();
    bool found = false;
    QString why;
    const bool read = walkRows(razd, QStringLiteral("Razd"), &why, [&] {
        if (!sameText(field(razd, "NamRazd"), wanted))
            return true;
        found = true;
        s.NamRazd = Value(wanted);
        s.NumRazd = field(razd, "NumRazd");
        s.EndDate = field(razd, "EndDate");
        s.Uch = field(razd, "Uch");
        s.Pri = field(razd, "Pri");
        s.MU = field(razd, "MU");
        s.Lit = field(razd, "Lit");
        s.Diagn = field(razd, "Diagn");
        return true;
    });
    if (!read)
        return failWith(error, why);
    return found;
}

// Makes sure the student has a row in StaRaz for this discipline and section, and takes its
// figures into the session. For a test (studySection false) an existing row gives only NumPpRazd
// and leaves Res, KolUpRazd and TiminRazd as they were; a new row sets all four. numRazd may refer
// to the session's own NumRazd, so s.NumRazd must not be written in here.
bool ensureSectionResult(Recordset& staRaz, const Value& numRazd, bool studySection, SessionContext& s, QString* error)
{
    // Mostly the row is there: it is read without the store's write lock. A row not found is
    // looked up again and made under the lock: programs of one student entering the section at
    // once make its row once.
    {
        auto mine = Recordset::open(
            staRaz.connection(), sql::studentSectionResults(),
            {sql::keyParameter(s.NumZach), sql::keyParameter(s.NumDis), sql::keyParameter(numRazd)}, error);
        if (!mine)
            return false;
        bool found = false;
        QString why;
        // Runs to the end, so with several matching rows the last one counts, whereas
        // chooseDiscipline() takes the first.
        if (!walkRows(*mine, QStringLiteral("StaRaz"), &why, [&] {
                if (!matchesStudent(*mine, s.NumDis, numRazd, s))
                    return true;
                found = true;
                s.NumPpRazd = field(*mine, "NumPpRazd");
                if (studySection) {
                    const Value res = field(*mine, "Res");
                    s.Res = res.isNull() ? res : Value(asSingle(res));
                    s.KolUpRazd = field(*mine, "KolUpRazd");
                    s.TiminRazd = field(*mine, "TiminRazd");
                }
                return true;
            })) {
            failWith(error, why);
            return false;
        }
        if (found)
            return true;
    }
    Transaction t(staRaz.connection());
    if (!t.begin(WriteScope::student(s.NumZach), error))
        return false;
    // The student's rows come through the index, in the order a walk of all of StaRaz meets them.
    auto mine =
        Recordset::open(staRaz.connection(), sql::studentSectionResults(),
                        {sql::keyParameter(s.NumZach), sql::keyParameter(s.NumDis), sql::keyParameter(numRazd)}, error);
    if (!mine)
        return false;
    bool found = false;
    QString why;
    if (!walkRows(*mine, QStringLiteral("StaRaz"), &why, [&] {
            if (matchesStudent(*mine, s.NumDis, numRazd, s)) {
                found = true;
                s.NumPpRazd = field(*mine, "NumPpRazd");
            }
            return true;
        }))
        return failWith(error, why);
    if (!found && seat::guarded(staRaz.connection())) {
        Value kolUpRazd;
        if (!seat::registerSection(staRaz.connection(), s.NumFacult, s.NumNaprav, s.NumZach, s.NumDis, numRazd,
                                   &s.NumPpRazd, &kolUpRazd, error))
            return false;
        mine.reset();
        if (!t.commit(error))
            return false;
        s.KolUpRazd = kolUpRazd;
        s.TiminRazd = Value(0);
        s.Res = Value(0);
        return true;
    }
    if (!found) {
        staRaz.addNew();
        // As in chooseDiscipline(), a refused field skips the remaining ones and update().
        const bool ok = staRaz.setField(QStringLiteral("NumFacult"), s.NumFacult) &&
                        staRaz.setField(QStringLiteral("NumNaprav"), s.NumNaprav) &&
                        staRaz.setField(QStringLiteral("NumDis"), s.NumDis) &&
                        staRaz.setField(QStringLiteral("NumZach"), s.NumZach) &&
                        staRaz.setField(QStringLiteral("NumRazd"), numRazd) &&
                        staRaz.setField(QStringLiteral("NumPpRazd"), Value(0)) &&
                        staRaz.setField(QStringLiteral("KolUpRazd"), Value(0)) &&
                        staRaz.setField(QStringLiteral("TiminRazd"), Value(0)) &&
                        staRaz.setField(QStringLiteral("Res"), Value(0)) &&
                        staRaz.setField(QStringLiteral("Probl"), Value(QString())) &&
                        staRaz.setField(QStringLiteral("Met"), Value(0)) && staRaz.update();
        if (!ok) {
            if (error)
                *error = staRaz.lastError();
            staRaz.cancelUpdate();
            return false;
        }
        mine.reset();
        if (!t.commit(error))
            return false;
        // The session repeats the zeros just stored, without reading the row back.
        s.NumPpRazd = Value(0);
        s.KolUpRazd = Value(0);
        s.TiminRazd = Value(0);
        s.Res = Value(0);
        return true;
    }
    // Reached only with a row found under the lock. The walk above took NumPpRazd alone, so a
    // study section gets its other figures in a second pass.
    if (studySection && !walkRows(*mine, QStringLiteral("StaRaz"), &why, [&] {
            if (matchesStudent(*mine, s.NumDis, numRazd, s)) {
                s.NumPpRazd = field(*mine, "NumPpRazd");
                const Value res = field(*mine, "Res");
                s.Res = res.isNull() ? res : Value(asSingle(res));
                s.KolUpRazd = field(*mine, "KolUpRazd");
                s.TiminRazd = field(*mine, "TiminRazd");
            }
            return true;
        }))
        return failWith(error, why);
    if (!mine->lastError().isEmpty()) {
        if (error)
            *error = mine->lastError();
        return false;
    }
    return true;
}

// The start mode is kept only if it is a known mode that stores its result; anything else, such as
// a value testModeOf() does not recognise, gives Credit.
TestMode exitTestMode(const Value& startMode)
{
    const std::optional<TestMode> mode = testModeOf(startMode);
    return mode && storesResult(*mode) ? *mode : TestMode::Credit;
}

} // namespace tavix::reg

/*
 * Builds the text of the program's queries; nothing here opens the store or keeps state, and the
 * caller hands the text to the store, as the survey window does with survey(). Keys get into a
 * query in two ways. The functions that take a Value join it into the text through numberPiece.
 * The ones with question marks leave the keys out, and the caller supplies them in the order of
 * the marks, after passing each through keyParameter.
 */
#include "store/statements.h"

#include "base/numbers.h"

namespace tavix::sql {

// The value is reduced to a number first, so a text "7" and the number 7 give the same piece, "
// 7", and a date gives its day count. A text that holds no number is never copied into the
// statement: "abc" gives " Null".
QString numberPiece(const Value& v)
{
    const auto n = v.toNumber();
    if (v.isNull() || !n)
        return QStringLiteral(" Null");
    return SignedNumberText(*n);
}

Value keyParameter(const Value& v)
{
    // A text that holds no number is compared as the text it is, as the walks compare it.
    const auto n = v.toNumber();
    if (v.isNull() || !n)
        return v.isDate() ? Value() : v;
    // A text such as "12" goes out as the number 12, and a date as its day count, so the kind of
    // the value handed in does not change which rows match.
    return Value(*n);
}

namespace {
QString n(const Value& v) { return numberPiece(v); }
} // namespace

QString options() { return QStringLiteral("Select * from Options"); }
QString taxon() { return QStringLiteral("Select * from Taxon"); }
QString faculties() { return QStringLiteral("Select * from Fac "); }

QString directions(const Value& numFacult)
{
    return QStringLiteral("Select * from Naprav where NumFacult = ") + n(numFacult);
}

QString students(const Value& numFacult, const Value& numNaprav)
{
    // This text must end inside its where clause, because student() appends another condition to
    // it; an "Order by" added here would break that statement. SQLite matches column names without
    // regard to letter case, so the spelling NumNapRav would also find a column declared as
    // NumNaprav.
    return QStringLiteral("Select * from Student where NumFacult = ") + n(numFacult) +
           QStringLiteral(" and NumNapRav = ") + n(numNaprav);
}

QString student(const Value& numFacult, const Value& numNaprav, const Value& numZach)
{
    // For the keys 1, 2 and 15 the conditions end in "NumZach =  15": one blank comes from the
    // literal and one from the number, and SQL ignores the extra one.
    return students(numFacult, numNaprav) + QStringLiteral(" and NumZach = ") + n(numZach);
}

QString curriculum(const Value& numFacult, const Value& numNaprav)
{
    // Rows that share a NumSem come in no promised order among themselves.
    return QStringLiteral("Select * from SemDisc where NumFacult = ") + n(numFacult) +
           QStringLiteral(" And NumNaprav = ") + n(numNaprav) + QStringLiteral(" Order by NumSem");
}

QString disciplines() { return QStringLiteral("Select * from Disc"); }
QString disciplineResults() { return QStringLiteral("Select * from StaDis"); }

QString sections(const Value& numDis) { return QStringLiteral("Select * from Razd WHERE NumDis = ") + n(numDis); }

QString sectionResults() { return QStringLiteral("Select * from StaRaz"); }

QString glossary(const Value& numDis, const Value& numRazd)
{
    return QStringLiteral("SELECT * FROM Glos WHERE NumDis = ") + n(numDis) + QStringLiteral(" and NumRazd = ") +
           n(numRazd) + QStringLiteral(" ORDER BY Term");
}

// The engine does not read a number directly followed by "and", so each "and" gets a blank
// before it; the meaning is unchanged.
QString sectionResultOnExit(const Value& numDis, const Value& numRazd, const Value& numZach)
{
    return QStringLiteral("Select * from StaRaz WHERE NumDis = ") + n(numDis) + QStringLiteral(" and NumRazd = ") +
           n(numRazd) + QStringLiteral(" and NumZach = ") + n(numZach);
}

QString exercises(const Value& numDis, const Value& numRazd)
{
    return QStringLiteral("Select * from Upr Where NumDis = ") + n(numDis) + QStringLiteral(" and NumRazd =  ") +
           n(numRazd) + QStringLiteral(" and Met = 1 Order by NumZU");
}

QString entryTestTasks(const Value& numDis)
{
    // These are the rows that sectionTasks(numDis, 0) would pick, so in Tasks the section number 0
    // is reserved for the entry test.
    return QStringLiteral("Select * from Tasks Where NumDis = ") + n(numDis) +
           QStringLiteral(" and NumRazd = 0 and Met = 1");
}

QString sectionAnswers(const Value& numDis, const Value& numRazd)
{
    // No condition on NumZach, so the answers of different students and runs come mixed;
    // runAnswers is the narrow counterpart.
    return QStringLiteral("Select * from ResTst Where NumDis = ") + n(numDis) + QStringLiteral(" and NumRazd = ") +
           n(numRazd);
}
QString sectionTasks(const Value& numDis, const Value& numRazd)
{
    return QStringLiteral("Select * from Tasks Where NumDis = ") + n(numDis) + QStringLiteral(" and NumRazd = ") +
           n(numRazd) + QStringLiteral(" and Met = 1");
}

QString scenarios() { return QStringLiteral("Select * From Scena"); }

// A column name cannot be a placeholder, so k is written into the text: block(3) gives "Select B3
// From Blocks". The range of k is not checked here.
QString block(int k) { return QStringLiteral("Select B%1 From Blocks").arg(k); }

QString testRuns() { return QStringLiteral("Select * from StaTst"); }
QString testAnswers() { return QStringLiteral("Select * from ResTst"); }
QString allTasks() { return QStringLiteral("Select * from Tasks"); }
QString allStudents() { return QStringLiteral("Select * from Student"); }
// The star is a token of its own, so no blanks are needed around it.
QString psychStatements() { return QStringLiteral("Select*from Psy"); }
QString survey() { return QStringLiteral("Select * from Ank"); }

QString studentDisciplineResults() { return QStringLiteral("Select * from StaDis where NumZach = ? and NumDis = ?"); }
QString studentSectionResults()
{
    // The keys go in as NumZach, NumDis, NumRazd, while sectionResultOnExit takes NumZach last.
    return QStringLiteral("Select * from StaRaz where NumZach = ? and NumDis = ? and NumRazd = ?");
}
QString runAnswers()
{
    return QStringLiteral("Select * from ResTst where NumZach = ? and NumDis = ? and NumRazd = ? and NumPpRazd = ?");
}
// A null Met is not equal to 0, so such rows are left to oddlyMarkedRuns.
QString uncountedRuns() { return QStringLiteral("Select * from StaTst where Met = 0"); }
// One range of the index on Met each: a statement with all four joined by "or" is read by a
// walk of the whole table.
QStringList oddlyMarkedRuns()
{
    // The ranges do not overlap and leave out exactly 0 and 1: -1 falls in the second, 0.5 in the
    // third and 2 in the fourth.
    return {QStringLiteral("Select * from StaTst where Met is null order by Met"),
            QStringLiteral("Select * from StaTst where Met < 0 order by Met"),
            QStringLiteral("Select * from StaTst where Met > 0 and Met < 1 order by Met"),
            QStringLiteral("Select * from StaTst where Met > 1 order by Met")};
}
// A count gives one row even for an empty table, and the alias Runs gives its field a name to read
// it by.
QString testRunCount() { return QStringLiteral("Select count(*) as Runs from StaTst"); }
QString uncountedRunCount() { return QStringLiteral("Select count(*) as Runs from StaTst where Met = 0"); }

} // namespace tavix::sql

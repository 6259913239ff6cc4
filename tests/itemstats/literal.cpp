/*
 * Counts answers into the Tasks table by three nested walks: attempts with Met 0, then the answers
 * with the attempt's four key values, then the Tasks rows with the answer's discipline and task
 * number. Each matching Tasks row has its counters raised and its ratios worked out anew, and is
 * written before the next answer is looked at, so later answers build on the stored counters. Met
 * becomes 1 only after the attempt's answers, which keeps a later run from counting them twice.
 * Any failure ends the run with the recordset's error, and rows already written are not taken back
 * here.
 */
#include "literal.h"

#include "base/numbers.h"
#include "store/recordset.h"
#include "store/statements.h"

namespace tavix::test {

namespace {
double number(const Recordset& rs, const char* field) { return rs.field(QString::fromLatin1(field)).numberOr(0); }

// A zero divisor gives 0 instead of NaN or infinity, so a ratio can be stored from the first
// answer on. 1 of 3 gives 0.33.
double ratio(double numerator, double divisor) { return divisor == 0 ? 0 : RoundHalfEven(numerator / divisor, 2); }

bool fail(const Recordset& rs, QString* error)
{
    *error = rs.lastError();
    return false;
}
} // namespace

bool LiteralItemAnalysis(ConnectionPtr connection, QString* error)
{
    auto tasks = Recordset::open(connection, sql::allTasks(), error);
    auto staTst = Recordset::open(connection, sql::testRuns(), error);
    auto resTst = Recordset::open(connection, sql::testAnswers(), error);
    if (!tasks || !staTst || !resTst)
        return false;
    for (bool runs = staTst->moveFirst(); runs && !staTst->eof(); runs = staTst->moveNext()) {
        if (sameValue(staTst->field("Met"), Value(0))) {
            const Value zach = staTst->field("NumZach"), dis = staTst->field("NumDis"), razd = staTst->field("NumRazd"),
                        pp = staTst->field("NumPpRazd");
            const QString mark = staTst->field("Mark").toText().trimmed();
            // The mark is trimmed and compared whole: \" 2 \" is a failed attempt, while \"22\"
            // and an empty mark count as passed.
            const bool passed = !(mark == "2" || mark == "-" || mark == "=");
            for (bool answers = resTst->moveFirst(); answers && !resTst->eof(); answers = resTst->moveNext()) {
                if (!(sameValue(resTst->field("NumZach"), zach) && sameValue(resTst->field("NumPpRazd"), pp) &&
                      sameValue(resTst->field("NumDis"), dis) && sameValue(resTst->field("NumRazd"), razd)))
                    continue;
                const Value tz = resTst->field("NumTZ"), prav = resTst->field("Prav"), typ = resTst->field("TypZ");
                for (bool rows = tasks->moveFirst(); rows && !tasks->eof(); rows = tasks->moveNext()) {
                    if (!(sameValue(tasks->field("NumDis"), dis) && sameValue(tasks->field("NumTZ"), tz)))
                        continue;
                    bool set = true;
                    // setField stands before && so that it is called even after an earlier
                    // failure; set stays false once a field was refused and is checked before the
                    // row is written.
                    auto put = [&](const QString& name, const Value& v) { set = tasks->setField(name, v) && set; };
                    put("KolV", Value(number(*tasks, "KolV") + 1));
                    // Prav 1 goes to N1 in a passed attempt and to N3 in a failed one, Prav 0 to
                    // N2 or N4. Any other Prav raises KolV alone, so N1 to N4 may add up to less
                    // than KolV.
                    const char* cell = nullptr;
                    if (sameValue(prav, Value(1)))
                        cell = passed ? "N1" : "N3";
                    else if (sameValue(prav, Value(0)))
                        cell = passed ? "N2" : "N4";
                    if (cell)
                        put(cell, Value(number(*tasks, cell) + 1));
                    // Read after the counters were raised, so the ratios include this answer. If
                    // the row was empty and the answer has Prav 1 in a passed attempt, N1 and KolV
                    // are 1, Kre and Kds become 1, and Ktr (0 of 0) and Kin (0 of 1) become 0.
                    const double n1 = number(*tasks, "N1"), n2 = number(*tasks, "N2"), n3 = number(*tasks, "N3"),
                                 n4 = number(*tasks, "N4"), kolV = number(*tasks, "KolV");
                    put("Kre", Value(ratio(n1 + n3, kolV)));
                    put("Ktr", Value(ratio(n2, n2 + n4)));
                    put("Kin", Value(ratio(n3, n1 + n3)));
                    put("Kds", Value(ratio(n1 + n4, kolV)));
                    if (sameValue(typ, Value(1)) || sameValue(typ, Value(2))) {
                        for (int j = 1; j <= 5; ++j) {
                            const Value q = resTst->field(QStringLiteral("Q%1").arg(j));
                            // Any non-zero number adds exactly 1 to the matching S counter: a 3 in
                            // Q2 raises S2 by 1, not by 3.
                            if (!q.isNull() && q.toNumber() && *q.toNumber() != 0) {
                                const QString s = QStringLiteral("S%1").arg(j);
                                put(s, Value(tasks->field(s).numberOr(0) + 1));
                            }
                        }
                    }
                    if (!set || !tasks->update())
                        return fail(*tasks, error);
                }
                // A refused move is the store's failure, never a shorter walk.
                if (!tasks->lastError().isEmpty())
                    return fail(*tasks, error);
            }
            if (!resTst->lastError().isEmpty())
                return fail(*resTst, error);
        }
        // Reached for an attempt without answers too, so it is marked as counted although no Tasks
        // row changed.
        if (!staTst->setField("Met", Value(1)) || !staTst->update())
            return fail(*staTst, error);
    }
    if (!staTst->lastError().isEmpty())
        return fail(*staTst, error);
    return true;
}

} // namespace tavix::test

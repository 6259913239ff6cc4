/*
 * Computes two divergences in bits from each task's four counters and stores them in its row.
 * RunInformationMeasures walks the rows inside one transaction, readCounters supplies the
 * counters, and informationMeasures does the arithmetic without touching the store. A failure at
 * any step returns before the commit succeeds, so no row is changed alone.
 */
#include "itemstats/infomeasures.h"

#include "base/numbers.h"
#include "store/walk.h"
#include "store/statements.h"

#include <cmath>

namespace tavix::itemstats {

namespace {
double log2Of(double x) { return std::log(x) / std::log(2.0); }

// p·log2(s·a / (b·c)) with p = a / b: one term of a divergence.
double term(double a, double b, double c, double s) { return a / b * log2Of(s * a / (b * c)); }
} // namespace

InformationMeasures informationMeasures(double n1, double n2, double n3, double n4)
{
    // A zero counter would give 0 times minus infinity, which is NaN; the negated test also turns
    // away NaN input.
    if (!(n1 > 0 && n2 > 0 && n3 > 0 && n4 > 0))
        return {};
    const double s = n1 + n2 + n3 + n4;
    // For 30, 10, 10, 30, s is 80: 0.75·log2(1.5) + 0.25·log2(0.5) = 0.439 - 0.25, stored as
    // 0.189. Equal counters give 0.
    const double cod1 = term(n1, n1 + n2, n1 + n3, s) + term(n2, n1 + n2, n2 + n4, s);
    const double cod2 = term(n3, n3 + n4, n1 + n3, s) + term(n4, n3 + n4, n2 + n4, s);
    return {RoundHalfEven(cod1, 3), RoundHalfEven(cod2, 3)};
}

bool RunInformationMeasures(ConnectionPtr connection, const Progress& progress, qint64* rows, QString* error)
{
    const QString table = QStringLiteral("Tasks");
    QString why;
    Transaction transaction(connection);
    if (!transaction.begin(&why))
        return failWith(error, why);
    auto tasks = Recordset::open(connection, sql::allTasks(), &why);
    if (!tasks)
        return failWith(error, table + QStringLiteral(": ") + why);
    qint64 count = 0;
    if (!countRows(*tasks, &count, &why))
        return failWith(error, table + QStringLiteral(": ") + why);
    if (progress && count > 0)
        progress(0, count);
    qint64 done = 0;
    const bool ok = walkRows(*tasks, table, &why, [&] {
        const ItemCounters c = readCounters(*tasks);
        const InformationMeasures m =
            informationMeasures(double(c.N[1]), double(c.N[2]), double(c.N[3]), double(c.N[4]));
        // The chain stops at the first failure, so update() is not reached with only one value
        // set.
        if (!(tasks->setField(QStringLiteral("Cod1"), Value(m.Cod1)) &&
              tasks->setField(QStringLiteral("Cod2"), Value(m.Cod2)) && tasks->update())) {
            why = table + QStringLiteral(": ") + tasks->lastError();
            tasks->cancelUpdate();
            return false;
        }
        if (progress)
            progress(++done, count);
        return true;
    });
    tasks.reset();
    // After a failed walk the commit is skipped, and the transaction rolls back as it goes out of
    // scope.
    if (!ok || !transaction.commit(&why))
        return failWith(error, why);
    if (rows)
        *rows = done;
    return true;
}

} // namespace tavix::itemstats

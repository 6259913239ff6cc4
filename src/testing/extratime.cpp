#include "testing/extratime.h"

#include "store/recordset.h"
#include "store/statements.h"

#include <QtGlobal>
#include <cmath>

namespace tavix::testing {

bool isMissingTable(const QString& reason)
{
    // SQLite: "no such table: X"; PostgreSQL (SQLSTATE 42P01): relation "x" does not exist, in
    // English or in Russian.
    return reason.contains(QLatin1String("no such table"), Qt::CaseInsensitive) ||
           reason.contains(QLatin1String("42P01")) ||
           (reason.contains(QLatin1String("relation"), Qt::CaseInsensitive) &&
            reason.contains(QLatin1String("does not exist"), Qt::CaseInsensitive)) ||
           (reason.contains(QStringLiteral("отношение")) && reason.contains(QStringLiteral("не существует")));
}

bool readExtraTime(ConnectionPtr connection, const Value& numZach, ExtraTime* time, QString* error)
{
    *time = ExtraTime();
    if (!connection || numZach.isNull())
        return true;
    QString why;
    // A store made before the table existed has no extra time for anybody; any other refusal is
    // a store that fails, not a student without extra time.
    if (!Recordset::open(connection, QStringLiteral("Select * from StudentTime Where NumZach = 0"), &why)) {
        if (!isMissingTable(why)) {
            if (error)
                *error = QStringLiteral("StudentTime: ") + why;
            return false;
        }
        static bool told = false;
        if (!told)
            qWarning("The store has no StudentTime table (tavix-admin upgrade-store adds it): %s", qPrintable(why));
        told = true;
        return true;
    }
    auto rows = Recordset::open(
        connection, QStringLiteral("Select * from StudentTime Where NumZach = ") + sql::numberPiece(numZach), &why);
    if (!rows) {
        if (error)
            *error = QStringLiteral("StudentTime: ") + why;
        return false;
    }
    if (rows->eof())
        return true;
    const double factor = rows->field(QStringLiteral("Factor")).numberOr(1);
    const double days = rows->field(QStringLiteral("ExtraDays")).numberOr(0);
    // Values written by hand outside the tool's range count as the nearest sensible one.
    time->factor = std::isfinite(factor) ? qBound(1.0, factor, 10.0) : 1.0;
    time->extraDays = std::isfinite(days) ? int(qBound(0.0, days, 3650.0)) : 0;
    return true;
}

int taskSeconds(double seconds, const ExtraTime& time) { return int(std::lround(seconds * time.factor)); }

QDate deadlineDay(const QDate& today, const ExtraTime& time) { return today.addDays(-time.extraDays); }

} // namespace tavix::testing

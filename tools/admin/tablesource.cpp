/*
 * Gives the Russian name of a source column's kind for the report, and splits an Access day number
 * into a date and a time to the millisecond. Neither function keeps state, and dayNumberToDateTime
 * writes its outputs only when it returns true.
 */
#include "tablesource.h"

#include <cmath>

namespace tavix::admin {

QString sourceTypeName(SourceType type)
{
    switch (type) {
    case SourceType::Boolean: return QStringLiteral("логический");
    case SourceType::Byte: return QStringLiteral("байт");
    case SourceType::Integer: return QStringLiteral("целое");
    case SourceType::Long: return QStringLiteral("длинное целое");
    case SourceType::Money: return QStringLiteral("денежный");
    case SourceType::Single: return QStringLiteral("одинарное с плавающей точкой");
    case SourceType::Double: return QStringLiteral("двойное с плавающей точкой");
    case SourceType::DateTime: return QStringLiteral("дата/время");
    case SourceType::Text: return QStringLiteral("текстовый");
    case SourceType::Memo: return QStringLiteral("MEMO");
    case SourceType::Binary: return QStringLiteral("двоичный");
    case SourceType::Ole: return QStringLiteral("поле объекта OLE");
    case SourceType::Numeric: return QStringLiteral("действительное");
    case SourceType::Guid: return QStringLiteral("код репликации");
    case SourceType::Other: break;
    }
    return QStringLiteral("неизвестный");
}

bool dayNumberToDateTime(double dayNumber, QDate* date, QTime* time)
{
    // 100-01-01 and 9999-12-31 in day numbers, the range Access itself allows.
    constexpr double kFirst = -657434.0;
    constexpr double kLast = 2958465.0 + 1.0;
    // Below zero the fraction still runs forward within the day, so the first day reaches down to
    // kFirst - 1, that end excluded: -657434.75 is 18:00 on 100-01-01.
    if (!std::isfinite(dayNumber) || dayNumber <= kFirst - 1.0 || dayNumber >= kLast)
        return false;
    // The whole part counts days (toward zero), the fraction's size is the time of day: -1.25 is
    // 1899-12-29 06:00.
    double whole = std::trunc(dayNumber);
    qint64 ms = std::llround(std::fabs(dayNumber - whole) * 86400000.0);
    if (ms >= 86400000) { // rounds up to the next midnight
        ms = 0;
        whole += dayNumber < 0 ? -1.0 : 1.0;
    }
    const QDate d = QDate(1899, 12, 30).addDays(qint64(whole));
    // Tested again after rounding, which can carry the last half millisecond of 9999-12-31 into
    // the year 10000.
    if (!d.isValid() || d.year() < 100 || d.year() > 9999)
        return false;
    *date = d;
    *time = QTime::fromMSecsSinceStartOfDay(int(ms));
    return true;
}

} // namespace tavix::admin

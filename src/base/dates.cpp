/*
 * Reads a date from text by trying the ISO, dotted and slashed forms in turn, then a plain day
 * number, which goes through accessDay(). The separators keep the forms apart, so a text that fits
 * one form but names no real day ends as none instead of being tried as another.
 */
#include "base/dates.h"

#include <QRegularExpression>

#include <cmath>

namespace tavix {

std::optional<QDate> accessDay(double dayNumber)
{
    // NaN compares false with both limits below and would reach the integer cast, so it has to be
    // stopped here.
    if (!std::isfinite(dayNumber))
        return std::nullopt;
    const QDate zero(kAccessDayZeroYear, kAccessDayZeroMonth, kAccessDayZeroDay);
    const double days = std::floor(dayNumber);
    // Years 100 to 9999, the range Access keeps.
    if (days < -657434 || days > 2958465)
        return std::nullopt;
    return zero.addDays(qint64(days));
}

std::optional<QDate> readDateText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})([T ]\\d{1,2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?$"));
    static const QRegularExpression dotted(
        QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})( \\d{1,2}:\\d{2}(:\\d{2})?)?$"));
    static const QRegularExpression us(
        QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})( \\d{1,2}:\\d{2}(:\\d{2})?( ?[AaPp][Mm])?)?$"));
    static const QRegularExpression day(QStringLiteral("^-?\\d+([.,]\\d+)?$"));
    // The patterns check only the shape: 31.02.2026 matches the dotted one and is turned down
    // here.
    const auto valid = [](int y, int m, int d) -> std::optional<QDate> {
        const QDate date(y, m, d);
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    };
    if (const auto m = iso.match(t); m.hasMatch())
        return valid(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (const auto m = dotted.match(t); m.hasMatch())
        return valid(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (const auto m = us.match(t); m.hasMatch())
        return valid(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    if (day.match(t).hasMatch()) {
        QString number = t;
        number.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double n = number.toDouble(&ok);
        return ok ? accessDay(n) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace tavix

#pragma once
// Reading a date the way a store brought over from Access or written by hand may hold it.

#include <QDate>
#include <QString>

#include <optional>

namespace tavix {

// The day Access counts its day numbers from (day 0).
inline constexpr int kAccessDayZeroYear = 1899, kAccessDayZeroMonth = 12, kAccessDayZeroDay = 30;

// A date written as text: ISO ("2026-12-31", with or without a time after it, "T" or a blank
// between), dd.MM.yyyy ("31.12.2026", also d.M.yyyy), M/d/yyyy ("12/31/2026"), or an Access day
// number ("46387", a fraction being the time of day). None when the text is none of these.
std::optional<QDate> readDateText(const QString& text);
// An Access day number: days after 30 December 1899 (the fraction is the time of day). None
// outside years 100 to 9999.
std::optional<QDate> accessDay(double dayNumber);

} // namespace tavix

// Local calendar time, as the C library computes it.
#pragma once

#include <optional>

#include "platform/CalendarDate.h"

namespace quarnet {

// Whether year-month-day is a day of the Gregorian calendar, years 1 to 9999.
bool IsCalendarDate(int year, int month, int day);

// Today's date in local time: where a date picker starts.
CalendarDate LocalToday();

// The local calendar day of year-month-day 00:00:00, daylight saving decided
// by the calendar (mktime with tm_isdst = -1), so a day past the month's end
// rolls into the next month. nullopt when mktime cannot represent it.
std::optional<CalendarDate> LocalMidnight(int year, int month, int day);

}  // namespace quarnet

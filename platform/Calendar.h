// Calendar days: checks, today, and the day a year, month and day name.
#pragma once

#include <optional>
#include <string_view>

#include "platform/CalendarDate.h"

namespace quarnet {

// Whether year-month-day is a day of the Gregorian calendar, years 1 to 9999.
bool IsCalendarDate(int year, int month, int day);

// How the fields and the replay scripts write a day: YYYYMMDD or YYYY-MM-DD.
enum class DateSpelling { Digits, Dashed };

// The year, month and day that the whole text spells in ASCII digits, or
// nullopt when it has another shape (another length or separator, a sign, a
// blank). Whether that is a day at all is for IsCalendarDate (or
// IsPickableDate) to say.
std::optional<CalendarDate> SpelledDate(std::string_view text, DateSpelling spelling);

// SpelledDate, when it names a day of IsCalendarDate.
std::optional<CalendarDate> ParseCalendarDate(std::string_view text, DateSpelling spelling);

// Today's date in local time: where a date picker starts.
CalendarDate LocalToday();

// The day that year-month-day 00:00 local time falls on, rolled as mktime
// rolls it: a day past the month's end goes into the next month, a month past
// December into the next year. Pure calendar arithmetic, the same on every
// system: the Windows C library's mktime refuses every day before 1970 (and
// after 3000), where the others' do not. nullopt when the day is not one of
// years 1 to 9999.
std::optional<CalendarDate> LocalMidnight(int year, int month, int day);

}  // namespace quarnet

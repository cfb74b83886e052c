#include "platform/Calendar.h"

#include <ctime>

#include "text/CharClass.h"
#include "text/LeadingNumber.h"

namespace quarnet {
namespace {

// Days since 1970-01-01 of a day of the proleptic Gregorian calendar, and back
// (the era arithmetic of H. Hinnant's "chrono-compatible low-level date
// algorithms": 400-year eras of 146097 days, years starting in March so that
// the leap day ends them).
long long DaysFromCivil(long long year, int month, int day) {
    year -= month <= 2;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct Civil {
    long long year;
    int month;
    int day;
};

Civil CivilFromDays(long long days) {
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    return {yearOfEra + era * 400 + (month <= 2), month, day};
}

}  // namespace

bool IsCalendarDate(int year, int month, int day) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= (month == 2 && leap ? 29 : kDays[month - 1]);
}

std::optional<CalendarDate> SpelledDate(std::string_view text, DateSpelling spelling) {
    const bool dashed = spelling == DateSpelling::Dashed;
    const std::size_t month = dashed ? 5 : 4;
    const std::size_t day = dashed ? 8 : 6;
    if (text.size() != day + 2 || (dashed && (text[4] != '-' || text[7] != '-'))) {
        return std::nullopt;
    }
    const std::string_view parts[] = {text.substr(0, 4), text.substr(month, 2),
                                      text.substr(day, 2)};
    for (std::string_view part : parts) {
        if (!AllAsciiDigits(part)) return std::nullopt;
    }
    return CalendarDate{LeadingNumber(parts[0]), LeadingNumber(parts[1]), LeadingNumber(parts[2])};
}

std::optional<CalendarDate> ParseCalendarDate(std::string_view text, DateSpelling spelling) {
    const std::optional<CalendarDate> date = SpelledDate(text, spelling);
    if (!date || !IsCalendarDate(date->year, date->month, date->day)) return std::nullopt;
    return date;
}

CalendarDate LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &now);
#else
    localtime_r(&now, &tm);
#endif
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::optional<CalendarDate> LocalMidnight(int year, int month, int day) {
    // Months beyond December or before January move the year first, as
    // mktime does; the days then count from the first of that month.
    const long long monthIndex = static_cast<long long>(month) - 1;
    const long long yearShift = (monthIndex >= 0 ? monthIndex : monthIndex - 11) / 12;
    const long long civilYear = year + yearShift;
    const int civilMonth = static_cast<int>(monthIndex - yearShift * 12) + 1;
    if (civilYear < 0 || civilYear > 10000) return std::nullopt;
    const Civil rolled =
        CivilFromDays(DaysFromCivil(civilYear, civilMonth, 1) + static_cast<long long>(day) - 1);
    if (rolled.year < 1 || rolled.year > 9999) return std::nullopt;
    return CalendarDate{static_cast<int>(rolled.year), rolled.month, rolled.day};
}

}  // namespace quarnet

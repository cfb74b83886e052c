// Calendar days the same on every system: the days a stored registration date
// names, before 1970 and after 2038 and 3000 as well, where C libraries' own
// time functions differ.
#include "platform/Calendar.h"

#include <gtest/gtest.h>

#include <optional>

#include "regions/CDlg_ZJ_JH.h"

namespace quarnet {
namespace {

struct RollCase {
    int year, month, day;
    std::optional<CalendarDate> rolled;
};

const RollCase kRollCases[] = {
    {1969, 7, 20, CalendarDate{1969, 7, 20}},
    {1901, 1, 1, CalendarDate{1901, 1, 1}},
    {1969, 12, 31, CalendarDate{1969, 12, 31}},
    {1970, 1, 1, CalendarDate{1970, 1, 1}},
    {1960, 2, 30, CalendarDate{1960, 3, 1}},  // a leap year before 1970
    {1901, 2, 29, CalendarDate{1901, 3, 1}},
    {1900, 2, 29, CalendarDate{1900, 3, 1}},   // no leap day in a century year...
    {2000, 2, 29, CalendarDate{2000, 2, 29}},  // ...but in every fourth one
    {2100, 2, 29, CalendarDate{2100, 3, 1}},
    {2038, 1, 20, CalendarDate{2038, 1, 20}},  // past a 32-bit time_t
    {3001, 1, 1, CalendarDate{3001, 1, 1}},    // past the Windows C library's mktime
    {1968, 12, 32, CalendarDate{1969, 1, 1}},  // rolls into the next year
    {1969, 4, 31, CalendarDate{1969, 5, 1}},
    {1969, 13, 1, CalendarDate{1970, 1, 1}},
    {1970, 1, 0, CalendarDate{1969, 12, 31}},
    {1970, 0, 1, CalendarDate{1969, 12, 1}},
    {9999, 12, 31, CalendarDate{9999, 12, 31}},
    {9999, 12, 32, std::nullopt},
    {1, 1, 0, std::nullopt},
};

TEST(CalendarTest, RollsADayAsMktimeDoesWithoutItsLimits) {
    for (const RollCase& c : kRollCases) {
        EXPECT_EQ(LocalMidnight(c.year, c.month, c.day), c.rolled)
            << c.year << '-' << c.month << '-' << c.day;
    }
}

// Every day of the calendar is itself, and the day after a month's last day
// is the first of the next month: no day is lost or doubled anywhere.
TEST(CalendarTest, EveryDayFrom1601To9999IsItselfAndMonthsFollowEachOther) {
    for (int year = 1601; year <= 9999; ++year) {
        for (int month = 1; month <= 12; ++month) {
            int last = 28;
            while (IsCalendarDate(year, month, last + 1)) ++last;
            for (int day = 1; day <= last; ++day) {
                ASSERT_EQ(LocalMidnight(year, month, day), (CalendarDate{year, month, day}))
                    << year << '-' << month << '-' << day;
            }
            const CalendarDate next =
                month == 12 ? CalendarDate{year + 1, 1, 1} : CalendarDate{year, month + 1, 1};
            if (next.year <= 9999) {
                ASSERT_EQ(LocalMidnight(year, month, last + 1), next) << year << '-' << month;
            }
        }
    }
}

TEST(CalendarTest, AStoredRegistrationDateBefore1970IsItsOwnDay) {
    EXPECT_EQ(StoredRegisterDate("1969-07-20"), (CalendarDate{1969, 7, 20}));
    EXPECT_EQ(StoredRegisterDate("1901-1-1"), (CalendarDate{1901, 1, 1}));
    EXPECT_EQ(StoredRegisterDate("1969-02-29"), (CalendarDate{1969, 3, 1}));
    EXPECT_EQ(StoredRegisterDate("1900-12-31"), std::nullopt);
}

TEST(CalendarTest, ReadsADateOnlyInItsOwnSpellingAndOnlyARealDay) {
    struct Case {
        const char* text;
        DateSpelling spelling;
        std::optional<CalendarDate> spelled;
        bool real;
    };
    const Case cases[] = {
        {"20240229", DateSpelling::Digits, CalendarDate{2024, 2, 29}, true},
        {"2024-02-29", DateSpelling::Dashed, CalendarDate{2024, 2, 29}, true},
        {"20230229", DateSpelling::Digits, CalendarDate{2023, 2, 29}, false},
        {"0000-01-01", DateSpelling::Dashed, CalendarDate{0, 1, 1}, false},
        {"2024-13-01", DateSpelling::Dashed, CalendarDate{2024, 13, 1}, false},
        {"2024-02-29", DateSpelling::Digits, std::nullopt, false},
        {"20240229", DateSpelling::Dashed, std::nullopt, false},
        {"2024/02/29", DateSpelling::Dashed, std::nullopt, false},
        {"2024-+2-29", DateSpelling::Dashed, std::nullopt, false},
        {"2024- 2-29", DateSpelling::Dashed, std::nullopt, false},
        {"2024-2-29", DateSpelling::Dashed, std::nullopt, false},
        {"2024022", DateSpelling::Digits, std::nullopt, false},
        {"", DateSpelling::Digits, std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpelledDate(c.text, c.spelling), c.spelled) << c.text;
        EXPECT_EQ(ParseCalendarDate(c.text, c.spelling).has_value(), c.real) << c.text;
    }
}

}  // namespace
}  // namespace quarnet

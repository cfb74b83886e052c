// The stored registration date of the Jinhua dialog: how a stored text
// becomes the picker's day, and that a text naming no day leaves the picker at
// today without writing anything.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "platform/Calendar.h"
#include "regions/CDlg_ZJ_JH.h"
#include "tests/unit/FileBytes.h"
#include "tests/unit/HeadlessRun.h"
#include "tests/unit/TempFolder.h"

namespace quarnet {
namespace {

struct StoredCase {
    const char* stored;
    std::optional<CalendarDate> shown;
};

const StoredCase kStoredCases[] = {
    {"2021-3-9", CalendarDate{2021, 3, 9}},
    {"2021-02-31", CalendarDate{2021, 3, 3}},  // rolls into March
    {"2021-2-29", CalendarDate{2021, 3, 1}},
    {"2020-2-29", CalendarDate{2020, 2, 29}},
    {"1901-01-01", CalendarDate{1901, 1, 1}},
    {"2021- +3-  9", CalendarDate{2021, 3, 9}},      // blanks and a sign before a number
    {"2021-03-09T10:00", CalendarDate{2021, 3, 9}},  // only the leading number counts
    {"1900-05-06", std::nullopt},
    {"", std::nullopt},
    {"abcd-05-06", std::nullopt},
    {" 2021-03-09", std::nullopt},  // the year is the first four bytes
    {"20210309", std::nullopt},     // no dash: no month
    {"2021-03", std::nullopt},      // one dash: no month
    {"2021/03/09", std::nullopt},
    {"2021-13-01", std::nullopt},
    {"2021-00-01", std::nullopt},
    {"2021-12-32", std::nullopt},
    {"2021-12-0", std::nullopt},
    {"2021--3-9", std::nullopt},
    {"2021-1-4294967297", std::nullopt},  // 2^32 + 1 must not wrap to day 1
    {"2021-1-99999999999999999999", std::nullopt},
};

TEST(StoredRegisterDateTest, ReadsTheDayAsTheDialogSetsThePicker) {
    for (const StoredCase& c : kStoredCases) {
        EXPECT_EQ(StoredRegisterDate(c.stored), c.shown) << "stored: \"" << c.stored << '"';
    }
}

// Opens the dialog on `fileText` and returns the picker's day while it is open.
CalendarDate PickerDayAfterOpening(const std::string& fileText) {
    std::ofstream("Quarnet.ini", std::ios::binary) << fileText;
    CalendarDate shown;
    CDlg_ZJ_JH dialog;
    EXPECT_EQ(RunHeadless(dialog, [&](HeadlessWindow& window) { shown = window.GetDate(1021); }),
              "");
    return shown;
}

TEST(StoredRegisterDateTest, NoDayLeavesThePickerAtTodayAndTheFileAlone) {
    const char* const kNoDay[] = {"registerDate=1900-05-06\r\n", "registerDate=\r\n",
                                  "registerDate=abc\r\n", "registerDate=2021-13-01\r\n", ""};
    for (const char* line : kNoDay) {
        TempFolder folder;
        const CalendarDate before = LocalToday();
        const CalendarDate shown = PickerDayAfterOpening(std::string("[Config]\r\n") + line);
        EXPECT_TRUE(shown == before || shown == LocalToday()) << line;
        const std::string after = Slurp("Quarnet.ini");
        if (*line == '\0') {
            EXPECT_EQ(after.find("registerDate"), std::string::npos) << after;
        } else {
            EXPECT_NE(after.find(line), std::string::npos) << after;
        }
    }
}

}  // namespace
}  // namespace quarnet

/*
 * Checks two text rules case by case from tables. IsEstablishmentDate must accept only eight ASCII
 * digits that name a real Gregorian day. LeadingNumber must read a leading integer the way strtol
 * does, saturating at the 32-bit bounds. A failing row prints its own text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fields/StationFields.h"
#include "regions/CDlg_FS_SD.h"
#include "text/GbkLiteral.h"
#include "text/LeadingNumber.h"

namespace quarnet {
namespace {

// Leap days follow the Gregorian rule. 2000 and 1600 are divisible by 400, so their 29 February
// passes. 1900 is divisible by 100 but not by 400, so it fails. Year 0000 is rejected while 0001
// is accepted.
TEST(EstablishmentDate, AcceptsOnlyWholeEightDigitCalendarDays) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"20190101", true},          {"00010101", true},   {"99991231", true},
        {"20000229", true},          {"16000229", true},   {"20200229", true},
        {"20190228", true},          {"20190430", true},   {"20191231", true},
        {"20190229", false},         {"19000229", false},  {"00000101", false},
        {"20191301", false},         {"20190001", false},  {"20190100", false},
        {"20190431", false},         {"20190132", false},  {"", false},
        {"2019010", false},          {"201901011", false}, {"2019-1-1", false},
        {" 20190101", false},        {"20190101 ", false}, {"2019O101", false},
        {"２０１９0101"_gbk, false},
    };
    // All rows share one assertion, so the streamed text is what tells which row failed.
    for (const Case& c : cases) EXPECT_EQ(IsEstablishmentDate(c.text), c.valid) << c.text;
}

// "010" reads as 10 and "0011" as 11, so the base stays ten and a leading zero never means octal.
// A sign must be followed directly by a digit, as "- 5" gives 0.
TEST(LeadingNumber, ReadsAsStrtolClampedToThirtyTwoBits) {
    struct Case {
        const char* text;
        std::int32_t number;
    };
    // Out-of-range values saturate rather than wrap. The minimum is written -2147483647 - 1, which
    // keeps the expression an int.
    const Case cases[] = {
        {"", 0},
        {"abc", 0},
        {"+", 0},
        {"- 5", 0},
        {"10", 10},
        {"010", 10},
        {"0011", 11},
        {"12abc", 12},
        {" \t\n\v\f\r+7x", 7},
        {"-5", -5},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"99999999999999999999999999", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", -2147483647 - 1},
        {"-99999999999999999999999999", -2147483647 - 1},
        {"\xa1\xa1"
         "5",
         0},  // a GBK full-width blank is no white space
    };
    for (const Case& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.number) << c.text;
}

}  // namespace
}  // namespace quarnet

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "fields/ActionWrites.h"
#include "fields/StationFields.h"
#include "platform/headless/HeadlessBackend.h"
#include "regions/CDlgGDQY.h"
#include "regions/CDlg_FS_SD.h"
#include "tests/unit/TempFolder.h"
#include "text/GbkLiteral.h"
#include "text/LeadingNumber.h"

namespace quarnet {
namespace {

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
    for (const Case& c : cases) EXPECT_EQ(IsEstablishmentDate(c.text), c.valid) << c.text;
}

TEST(LeadingNumber, ReadsAsStrtolClampedToThirtyTwoBits) {
    struct Case {
        const char* text;
        std::int32_t number;
    };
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

// The establishment date while typing, through the dialog's own handler: a
// text is kept only as one to eight ASCII digits not beginning with 0; any
// other puts the last accepted text back.
TEST(EstDateTyping, KeepsOneToEightDigitsNotBeginningWithZeroAndElsePutsTheLastOneBack) {
    struct Case {
        std::string typed;
        bool kept;
    };
    const Case cases[] = {
        {"1", true},      {"20190101", true},      {"90000000", true},   {"0", false},
        {"01", false},    {"201901011", false},    {"20190101a", false}, {" 2019", false},
        {"-2019", false}, {"２０１９"_gbk, false},  // full-width digits are no digits
    };
    for (const Case& c : cases) {
        TempFolder folder;
        std::ostringstream out;
        Transcript transcript(out);
        HeadlessBackend backend(transcript);
        CDlgGDQY dialog;
        backend.SetDriver([&](HeadlessWindow& w) {
            dialog.m_strEstDate = "2018";
            BindField(dialog, 1032, c.typed, 0);
            const std::string shown = c.kept ? c.typed : "2018";
            EXPECT_EQ(GetItemString(dialog, 1032), shown) << c.typed;
            EXPECT_EQ(dialog.m_strEstDate, shown) << c.typed;
            w.EndDialog(IDCANCEL);
        });
        BackendScope scope(backend);
        ActionWrites writes;
        backend.RunModal(dialog, dialog.Layout());
    }
}

}  // namespace
}  // namespace quarnet

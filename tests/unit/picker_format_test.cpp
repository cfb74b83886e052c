#include <gtest/gtest.h>

#include "platform/Replay.h"

namespace quarnet {
namespace {

struct FormatCase {
    const char* format;
    const char* shown;
};

class PickerFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PickerFormatTest, ShowsTheDateAsTheFormatSays) {
    EXPECT_EQ(FormatPickerDate(GetParam().format, {2021, 3, 9}), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickerFormatTest,
    ::testing::Values(FormatCase{"''yyyy'-'MM'-'dd''", "2021-03-09"},  // empty quotes add nothing
                      FormatCase{"M/d/yyyy", "3/9/2021"},
                      FormatCase{"yy.MM.dd", "21.03.09"},
                      FormatCase{"'yyyy' yyyy", "yyyy 2021"},  // quoted letters are literal
                      FormatCase{"dd'日'", "09日"}));

// The format handed to the Windows picker: quotes only where a letter needs
// them, and the same text shown.
TEST(PlainPickerFormat, QuotesOnlyLettersAndShowsTheSameText) {
    const struct {
        const char* format;
        const char* plain;
    } cases[] = {
        {"''yyyy'-'MM'-'dd''", "yyyy-MM-dd"},
        {"M/d/yyyy", "M/d/yyyy"},
        {"'yyyy' yyyy", "'yyyy 'yyyy"},
        {"dd'日'", "dd日"},
        {"yyyy'年'M'月'd'日'", "yyyy年M月d日"},
        {"'at' d", "'at 'd"},
        {"yy''yy", "yy''yy"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlainPickerFormat(c.format), c.plain) << c.format;
        EXPECT_EQ(FormatPickerDate(PlainPickerFormat(c.format), {2021, 3, 9}),
                  FormatPickerDate(c.format, {2021, 3, 9}))
            << c.format;
    }
}

}  // namespace
}  // namespace quarnet

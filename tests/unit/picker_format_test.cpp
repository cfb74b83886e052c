/*
 * Checks FormatPickerDate on the date 9 March 2021 against several format strings: yyyy, yy, MM,
 * M, dd and d become the year and the zero-padded or plain month and day, while text in single
 * quotes, GBK included, is copied as written.
 */
#include <gtest/gtest.h>

#include "platform/PickerFormat.h"
#include "text/GbkLiteral.h"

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
                      FormatCase{"M/d/yyyy", "3/9/2021"}, FormatCase{"yy.MM.dd", "21.03.09"},
                      FormatCase{"'yyyy' yyyy", "yyyy 2021"},  // quoted letters are literal
                      FormatCase{"dd'日'"_gbk, "09日"_gbk}));

}  // namespace
}  // namespace quarnet

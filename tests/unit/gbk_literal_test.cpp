// The sources' Chinese texts reach the GBK world byte for byte, once, and
// stay constants that a layout table can hold.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/GbkLiteral.h"

namespace quarnet {
namespace {

// Built while compiling: the tables of the dialogs depend on this.
constexpr GbkLiteral kTable[] = {"退出"_gbk, "token:", ""};

struct BytesCase {
    const char* name;
    GbkLiteral text;
    std::string_view gbk;
};

class GbkLiteralBytesTest : public ::testing::TestWithParam<BytesCase> {};

TEST_P(GbkLiteralBytesTest, AreTheCodePageBytes) {
    EXPECT_EQ(std::string(GetParam().text.c_str()), GetParam().gbk);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, GbkLiteralBytesTest,
    ::testing::Values(BytesCase{"Chinese", "加油站"_gbk, "\xBC\xD3\xD3\xCD\xD5\xBE"},
                      BytesCase{"Mixed", "Quarnet配置"_gbk, "Quarnet\xC5\xE4\xD6\xC3"},
                      // Outside GB2312: 丂 and the full-width digit of GBK.
                      BytesCase{"Extension", "丂３"_gbk, "\x81\x40\xA3\xB3"},
                      BytesCase{"EuroOfCodePage936", "€"_gbk, "\x80"},
                      BytesCase{"Escapes", "C:\\VR目录\r\n"_gbk, "C:\\VR\xC4\xBF\xC2\xBC\r\n"},
                      BytesCase{"Ascii", "username:", "username:"}, BytesCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GbkLiteralTest, ConvertsOnceAndKeepsTheText) {
    const char* first = "触发上传"_gbk.c_str();
    EXPECT_EQ(first, "触发上传"_gbk.c_str());
    EXPECT_EQ(kTable[0].c_str(), kTable[0].c_str());
    EXPECT_STREQ(kTable[0], "\xCD\xCB\xB3\xF6");
    EXPECT_STREQ(kTable[1], "token:");
}

TEST(GbkLiteralTest, JoinsWithStrings) {
    std::string text = "失败："_gbk + std::string("x") + "。"_gbk;
    EXPECT_EQ(text,
              "\xCA\xA7\xB0\xDC\xA3\xBA"
              "x"
              "\xA1\xA3");
    text += "站"_gbk;
    EXPECT_EQ(std::string_view(text).substr(text.size() - 2), "\xD5\xBE");
    const std::string_view view = "站"_gbk;
    EXPECT_EQ(view, "\xD5\xBE");
}

#if GTEST_HAS_DEATH_TEST && !defined(_WIN32)
TEST(GbkLiteralDeathTest, ALiteralWithoutGbkFormStopsTheProgramNamingIt) {
    EXPECT_DEATH("한국"_gbk.c_str(), "has no GBK form");
}
#endif

}  // namespace
}  // namespace quarnet

// The conversions through code page 936. Narrow literals here are GBK at run
// time; u8"" literals are UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "text/GbkLiteral.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

std::string U8(std::u8string_view text) {
    return std::string(text.begin(), text.end());
}

struct RefusedCase {
    const char* name;
    std::u8string utf8;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedCharacterTest : public ::testing::TestWithParam<RefusedCase> {};

// Each of these has a "best fit" in code page 936 (a look-alike letter, a
// question mark) that would be stored silently; none may get through.
TEST_P(RefusedCharacterTest, IsDetectedNeverReplaced) {
    const std::string utf8 = U8(GetParam().utf8);
    EXPECT_EQ(Utf8ToGbk(utf8), std::nullopt);
    EXPECT_EQ(Utf8ToGbk("a" + utf8 + "b"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, RefusedCharacterTest,
    ::testing::Values(RefusedCase{"OrdinalIndicator", u8"ª"}, RefusedCase{"Superscript", u8"²"},
                      RefusedCase{"Fraction", u8"½"}, RefusedCase{"AccentedCapital", u8"À"},
                      RefusedCase{"Hangul", u8"한"}, RefusedCase{"HalfwidthKatakana", u8"ﾀ"},
                      RefusedCase{"Copyright", u8"©"}, RefusedCase{"Emoji", u8"😀"},
                      RefusedCase{"NotUtf8", u8"\xFF"}),
    [](const auto& info) { return std::string(info.param.name); });

// Code page 936 has the euro sign at 0x80, which plain GBK lacks.
TEST(CodecTest, ConvertsWhatGbkHoldsBothWays) {
    const std::string gbk = "加油站 A-1 é "_gbk + "\x80 " + "…"_gbk;
    const std::string utf8 = U8(u8"加油站 A-1 é € …");
    EXPECT_EQ(Utf8ToGbk(utf8), gbk);
    EXPECT_EQ(GbkToUtf8(gbk), utf8);
    EXPECT_EQ(Utf16ToGbk(u"加油站 A-1 é € …"), gbk);
    EXPECT_EQ(GbkToUtf16(gbk), u"加油站 A-1 é € …");
    EXPECT_EQ(Utf8ToGbk(""), "");
    EXPECT_EQ(GbkToUtf16(""), u"");
}

TEST(CodecTest, RefusesLoneSurrogates) {
    EXPECT_EQ(Utf16ToGbk(std::u16string(1, char16_t(0xD83D))), std::nullopt);
    EXPECT_EQ(Utf16ToGbk(u"a" + std::u16string(1, char16_t(0xDE00))), std::nullopt);
}

TEST(CodecTest, ShowsEachByteThatIsNoGbkCharacterAsOneReplacement) {
    const std::string replacement = U8(u8"\uFFFD");
    EXPECT_EQ(GbkToUtf8("\xFF"), replacement);
    EXPECT_EQ(GbkToUtf8("a\xD6"), "a" + replacement);
    EXPECT_EQ(GbkToUtf8(std::string("\x81\x20") + "中"_gbk), replacement + " " + U8(u8"中"));
    EXPECT_EQ(GbkToUtf16("中"_gbk + "\xFF"), u"中\uFFFD");
}

}  // namespace
}  // namespace quarnet

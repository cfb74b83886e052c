// Narrow literals here are GBK at run time.
#include <gtest/gtest.h>

#include <string>

#include "text/GbkLiteral.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

struct BoundaryCase {
    const char* name;
    std::string text;
    std::size_t maxBytes;
    std::size_t prefix;     // GbkPrefixLength(text, maxBytes)
    std::size_t lastStart;  // GbkLastCharStart(text)
};

void PrintTo(const BoundaryCase& c, std::ostream* os) {
    *os << c.name;
}

class GbkBoundaryTest : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(GbkBoundaryTest, NeverSplitsACharacter) {
    const BoundaryCase& c = GetParam();
    EXPECT_EQ(GbkPrefixLength(c.text, c.maxBytes), c.prefix);
    EXPECT_EQ(GbkLastCharStart(c.text), c.lastStart);
}

// "中" is D6 D0: its trail byte is itself a valid lead byte. "丂" is 81 40:
// its trail byte is '@'.
INSTANTIATE_TEST_SUITE_P(
    Cases, GbkBoundaryTest,
    ::testing::Values(BoundaryCase{"Empty", "", 5, 0, 0},
                      BoundaryCase{"AsciiCut", "abcdef", 4, 4, 5},
                      BoundaryCase{"LimitAboveSize", "ab", 10, 2, 1},
                      BoundaryCase{"CutWouldSplit", "中中"_gbk, 3, 2, 2},
                      BoundaryCase{"OddOffsetTrailLooksLikeLead", "a中中"_gbk, 3, 3, 3},
                      BoundaryCase{"TrailLooksLikeAscii", "丂丂"_gbk, 3, 2, 2},
                      BoundaryCase{"LeadWithoutTrailIsOneByte", "\x81\x7F\x81", 2, 2, 2},
                      BoundaryCase{"LeadAtEndIsOneByte", "a\xD6", 2, 2, 1},
                      BoundaryCase{"CrLfIsOneCharacter", "ab\r\n", 3, 3, 2},
                      BoundaryCase{"LoneCr", "a\r", 2, 2, 1},
                      BoundaryCase{"ZeroLimit", "中"_gbk, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarnet

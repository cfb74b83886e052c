// Outside text as the programs take it in and repeat it in messages. The
// UTF-8 here is spelt in bytes: it is outside text, not the program's own.
#include <gtest/gtest.h>

#include <string>

#include "app/QuarnetApp.h"
#include "platform/Replay.h"
#include "text/QuotedInput.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

TEST(QuotedInput, KeepsMessagesOneBoundedLine) {
    const struct {
        std::string input;
        std::string quoted;
    } cases[] = {
        {"frob", "'frob'"},
        {"", "''"},
        {"\xe5\x8a\xa0\xe6\xb2\xb9", "'\xe5\x8a\xa0\xe6\xb2\xb9'"},  // UTF-8 of two characters
        {"a\rb\nc\td", "'a\\rb\\nc\\td'"},
        {std::string("a\0b", 3), "'a\\0b'"},
        {"\x1b[2J\x7f", "'\\x1b[2J\\x7f'"},
        {"\xff\xfe ok \xe5\x8a", "'\\xff\\xfe ok \\xe5\\x8a'"},
        {std::string(80, 'x'), "'" + std::string(80, 'x') + "'"},
        {std::string(81, 'x'), "'" + std::string(80, 'x') + "...'"},
    };
    for (const auto& c : cases) EXPECT_EQ(QuotedInput(c.input), c.quoted) << c.input;
    // Characters, not bytes, are counted: a Chinese text is cut whole.
    std::string chinese;
    for (int i = 0; i < 100; ++i) chinese += "\xe7\xab\x99";  // UTF-8 of one character
    EXPECT_EQ(QuotedInput(chinese).size(), 2 + 80 * 3 + 3);
    EXPECT_LT(QuotedInput(std::string(10'000'000, 'x')).size(), 100u);
}

TEST(IsValidUtf8, RefusesWhatIsNotUtf8) {
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {"", true},
        {"ascii", true},
        {"\xe7\xab\x99 \xf0\x9f\x98\x80", true},
        {"\xff\xfe", false},
        {"\xe5\x8a", false},          // cut short
        {"\xc0\xaf", false},          // overlong '/'
        {"\xe0\x80\xaf", false},      // overlong, three bytes
        {"\xed\xa0\x80", false},      // a surrogate
        {"\xf4\x90\x80\x80", false},  // above U+10FFFF
        {"\x80", false},              // a stray continuation byte
        {"\xf0\x9f\x98\x80", true},   // U+1F600
        {"\xef\xbf\xbf", true},       // U+FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << QuotedInput(c.text);
}

TEST(ReplayScript, TakesAFileSavedWithAByteOrderMark) {
    ReplayScript script = ReplayScript::Parse("\xEF\xBB\xBFopen qingyuan\r\nclose\r\n", Regions());
    ASSERT_FALSE(script.AtEnd());
    EXPECT_EQ(script.Next().verb, Verb::Open);
    EXPECT_EQ(script.Next().verb, Verb::Close);
}

TEST(ReplayScript, QuotesBadInputBounded) {
    try {
        ParseReplayLine(3, std::string(5000, 'z') + "\r", Regions());
        FAIL() << "an unknown action was taken";
    } catch (const ReplayError& e) {
        EXPECT_EQ(std::string(e.what()), "unknown action '" + std::string(80, 'z') + "...'");
    }
}

}  // namespace
}  // namespace quarnet

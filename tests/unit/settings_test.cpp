// Narrow literals here are GBK at run time, as the stored data is.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>

#include "settings/Config.h"
#include "settings/Profile.h"
#include "tests/unit/FileBytes.h"
#include "tests/unit/TempFolder.h"
#include "text/GbkLiteral.h"

namespace quarnet {
namespace {

namespace fs = std::filesystem;

// Builds the long values that the cutting cases need; a times of zero or less gives an empty
// string.
std::string Repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Copies the UTF-8 code units of a u8 literal byte for byte into a std::string, so a file can hold
// UTF-8 while this file's narrow literals stay GBK.
std::string U8(std::u8string_view text) {
    return std::string(text.begin(), text.end());
}

// Builds a little-endian UTF-16 file: the FF FE byte order mark, then each 16-bit unit. A
// character beyond the BMP already stands as two surrogate units in a u16 literal, so U+1F600 adds
// four bytes.
std::string Utf16File(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        // Low byte first: 'A' (0x0041) becomes 41 then 00.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// The three-byte UTF-8 byte order mark; cases put it first in a file to have the file taken as
// UTF-8.
const std::string kUtf8Bom = "\xEF\xBB\xBF";

// ---------------------------------------------------------------- reading

struct ReadCase {
    // Case name, which PrintTo and the generated test name both use.
    const char* name;
    std::string file;
    std::string key;
    std::string expected;
    // Only GbkTrailByteNotCaseFolded looks in another section than Config.
    std::string section = "Config";
    // Passed to ProfileRead as its buffer size; NoBufferNoValue gives 0 and gets an empty value,
    // and with the default a value comes back at most 999 bytes long, as the long cases show.
    std::size_t bufferSize = kConfigBufferSize;
};

// Shows the case by its name instead of the bytes of its strings, which may be GBK or UTF-16.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class ProfileReadTest : public ::testing::TestWithParam<ReadCase> {};

// Each case hands ProfileRead the whole file as bytes, so no file on disk is involved.
TEST_P(ProfileReadTest, ReadsValueAsTheMonitoringSystemDoes) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(ProfileRead(c.file, c.section, c.key, c.bufferSize), c.expected);
}

// For the long GBK cases: 999 bytes hold 499 two-byte characters plus the lead byte of the 500th,
// which is dropped; with one ASCII byte first, 1 + 998 bytes end on a boundary; with two, 2 + 997
// would split the last character, so 2 + 996 bytes, 498 characters, stay.
const ReadCase kReadCases[] = {
    {"CrLf", "[Config]\r\nA=1\r\nB=2\r\n", "B", "2"},
    {"LfOnly", "[Config]\nA=1\nB=2\n", "A", "1"},
    {"LastLineWithoutEnding", "[Config]\r\nA=1", "A", "1"},
    {"LoneCrIsTextButTrailingBlanksGo", "[Config]\r\nA=x\ry \r\n", "A", "x\ry"},
    {"BlanksAroundKeyAndValue", "[Config]\r\n \t A \t=  v 1 \t\r\n", "A", "v 1"},
    {"EverythingAfterFirstEquals", "[Config]\r\nA==b=c\r\n", "A", "=b=c"},
    {"DoubleQuotesStripped", "[Config]\r\nA=\"x y\"\r\n", "A", "x y"},
    {"SingleQuotesInsideBlanksStripped", "[Config]\r\nA= ' x ' \r\n", "A", " x "},
    {"OnlyOnePairStripped", "[Config]\r\nA=\"\"x\"\"\r\n", "A", "\"x\""},
    {"MismatchedQuotesKept", "[Config]\r\nA=\"x'\r\n", "A", "\"x'"},
    {"LoneQuoteKept", "[Config]\r\nA=\"\r\n", "A", "\""},
    {"EmptyQuotes", "[Config]\r\nA=''\r\n", "A", ""},
    {"SectionAndKeyIgnoreCase", "[cONFIG]\r\njyzjc=1\r\n", "JYZJC", "1"},
    {"SectionHeaderAfterBlanks", "  \t[Config]\r\nA=1\r\n", "A", "1"},
    // Headers as the monitoring system's reader takes them: the name runs to
    // the line's last ']', blanks around it dropped, text after it ignored.
    {"HeaderBlanksInsideBrackets", "[ \tConfig\v ]\r\nA=1\r\n", "A", "1"},
    {"HeaderTextAfterBracketIgnored", "[Config] ; station\r\nA=1\r\n", "A", "1"},
    {"HeaderNameRunsToLastBracket", "[Config]x]\r\nA=1\r\n", "A", ""},
    {"HeaderWithoutBracketIsNoSection", "[Other]\r\n[Config\r\nA=1\r\n", "A", ""},
    {"HeaderBracketAsGbkTrailByteIsNoBracket", "[Config\x81]\r\nA=1\r\n", "A", ""},
    {"FirstOfDifferentlySpeltSections", "[config]\r\nB=1\r\n[ CONFIG ]\r\nA=1\r\n", "A", ""},
    {"KeyAfterVerticalTab", "[Config]\r\n\vA=1\r\n", "A", "1"},
    {"KeyInOtherSectionNotSeen", "[Other]\r\nA=1\r\n[Config]\r\nB=2\r\n", "A", ""},
    {"KeyBeforeAnySectionNotSeen", "A=1\r\n[Config]\r\n", "A", ""},
    {"FirstSectionWins", "[Config]\r\nA=1\r\n[config]\r\nA=2\r\n", "A", "1"},
    {"LaterDuplicateSectionNotRead", "[Config]\r\nA=1\r\n[Config]\r\nB=2\r\n", "B", ""},
    {"FirstKeyWins", "[Config]\r\na=1\r\nA=2\r\n", "A", "1"},
    {"CommentIsNoKey", "[Config]\r\n;A=1\r\n  ;A=2\r\nA=3\r\n", "A", "3"},
    {"LineWithoutEqualsIsAKeyWithoutValue", "[Config]\r\nA\r\nA=2\r\n", "A", ""},
    {"EmptyFile", "", "A", ""},
    {"MissingKey", "[Config]\r\nA=1\r\n", "AB", ""},
    {"GbkValue", "[Config]\r\n站名=加油站\r\n"_gbk, "站名"_gbk, "加油站"_gbk},
    // 0x81 0x41 and 0x81 0x61 are two different characters; folding the
    // trail byte as a letter would confuse them.
    {"GbkTrailByteNotCaseFolded", "[\x81\x41]\r\nA=1\r\n", "A", "", "\x81\x61"},
    {"Utf8BomBeforeFirstHeader", kUtf8Bom + "[Config]\r\nA=1\r\n", "A", "1"},
    {"Utf8BomValueComesBackAsGbk", kUtf8Bom + U8(u8"[Config]\r\nA=加油站\r\n"), "A", "加油站"_gbk},
    {"Utf8BomCharWithoutGbkFormIsQuestionMark", kUtf8Bom + U8(u8"[Config]\r\nA=a\U0001F600b\r\n"),
     "A", "a??b"},
    {"Utf16File", Utf16File(u"[Config]\r\nA = ' 加油站 '\r\n"), "A", " 加油站 "_gbk},
    {"Utf16FileGbkKey", Utf16File(u"[Config]\r\n站名=一号\r\n"), "站名"_gbk, "一号"_gbk},
    {"Utf16CharWithoutGbkFormIsQuestionMark", Utf16File(u"[Config]\r\nA=a\U0001F600b\n"), "A",
     "a??b"},
    {"NoBufferNoValue", "[Config]\r\nA=1\r\n", "A", "", "Config", 0},
    {"Value999BytesReadWhole", "[Config]\r\nA=" + Repeat("x", 999) + "\r\n", "A", Repeat("x", 999)},
    {"LongAsciiCutTo999", "[Config]\r\nA=" + Repeat("x", 1500) + "\r\n", "A", Repeat("x", 999)},
    // A cut at 999 bytes lands on a trail byte, on a lead byte, or between
    // characters, depending on the ASCII bytes before the run.
    {"LongGbkCutBeforeLeadByte", "[Config]\r\nA=" + Repeat("中"_gbk, 600) + "\r\n", "A",
     Repeat("中"_gbk, 499)},
    {"LongGbkOddOffsetEndsOnBoundary", "[Config]\r\nA=a" + Repeat("中"_gbk, 600) + "\r\n", "A",
     "a" + Repeat("中"_gbk, 499)},
    {"LongGbkEvenOffsetCutBeforeLeadByte", "[Config]\r\nA=ab" + Repeat("中"_gbk, 600) + "\r\n", "A",
     "ab" + Repeat("中"_gbk, 498)},
    {"LongGbkAsciiLikeTrailBytes", "[Config]\r\nA=" + Repeat("\x81\x40", 600) + "\r\n", "A",
     Repeat("\x81\x40", 499)},
};

// Names each generated test after its case, so a failure reads, for example,
// Cases/ProfileReadTest.ReadsValueAsTheMonitoringSystemDoes/CrLf.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileReadTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- writing

struct WriteCase {
    // Case name; the value is always written to the Config section, and expected is the whole file
    // that should come back.
    const char* name;
    std::string file;
    std::string key;
    std::string value;
    std::string expected;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class ProfileWriteTest : public ::testing::TestWithParam<WriteCase> {};

// ProfileWrite returns the whole new text of the file, so each case compares every byte, not just
// the key's line.
TEST_P(ProfileWriteTest, ChangesOnlyTheKeyLine) {
    const WriteCase& c = GetParam();
    EXPECT_EQ(ProfileWrite(c.file, "Config", c.key, c.value), c.expected);
}

// A replaced line keeps its own ending, but a new key or section line always ends in CR LF, even
// in an LF file, as NewKeyAfterCommentInSection and NewSectionAfterLfEnding show; a new key goes
// after the section's last non-blank line, ahead of any blank lines.
const WriteCase kWriteCases[] = {
    {"EmptyFileGetsSectionWithCrLf", "", "A", "1", "[Config]\r\nA=1\r\n"},
    {"ReplaceKeepsCrLfAndOtherLines", "; head\r\n[Config]\r\nA=old\r\nB=2\r\n", "A", "new",
     "; head\r\n[Config]\r\nA=new\r\nB=2\r\n"},
    {"ReplaceKeepsLf", "[Config]\nA=old\nB=2\n", "A", "new", "[Config]\nA=new\nB=2\n"},
    {"ReplaceKeepsMixedEndings", "[Config]\nA=1\r\nB=old\n", "B", "new",
     "[Config]\nA=1\r\nB=new\n"},
    {"ReplaceLastLineWithoutEnding", "[Config]\r\nA=old", "A", "new", "[Config]\r\nA=new"},
    {"ReplaceKeepsKeyAsItStood", "[config]\r\njyzjc=old\r\n", "JYZJC", "new",
     "[config]\r\njyzjc=new\r\n"},
    {"ReplaceDropsBlanksAroundKey", "[Config]\r\n \tA \t= old \r\n", "A", "new",
     "[Config]\r\nA=new\r\n"},
    {"ReplaceUnderIndentedHeader", "  [Config]\r\nA=old\r\n", "A", "new",
     "  [Config]\r\nA=new\r\n"},
    {"ReplaceUnderBlankedHeader", "[ Config ]\r\nA=old\r\n", "A", "new", "[ Config ]\r\nA=new\r\n"},
    {"NewKeyUnderHeaderWithTrailingText", "[Config] ; x\r\n", "B", "2", "[Config] ; x\r\nB=2\r\n"},
    {"NewSectionWhenHeaderNamesAnother", "[Config]x]\r\nA=1\r\n", "A", "2",
     "[Config]x]\r\nA=1\r\n[Config]\r\nA=2\r\n"},
    {"EmptyValue", "[Config]\r\nA=1\r\n", "A", "", "[Config]\r\nA=\r\n"},
    {"QuotesAndBlanksWrittenAsGiven", "[Config]\r\nA=1\r\n", "A", " 'x' ",
     "[Config]\r\nA= 'x' \r\n"},
    {"NewKeyAfterLastNonBlankLine", "[Config]\r\nA=1\r\n\r\n  \r\n[Other]\r\nX=1\r\n", "B", "2",
     "[Config]\r\nA=1\r\nB=2\r\n\r\n  \r\n[Other]\r\nX=1\r\n"},
    {"NewKeyAfterCommentInSection", "[Config]\nA=1\n; end\n\n[Other]\n", "B", "2",
     "[Config]\nA=1\n; end\nB=2\r\n\n[Other]\n"},
    {"NewKeyUnderBareHeader", "[Config]\r\n\r\n[Other]\r\n", "B", "2",
     "[Config]\r\nB=2\r\n\r\n[Other]\r\n"},
    {"NewKeyAtEndWithoutLineEnding", "[Config]\r\nA=1", "B", "2", "[Config]\r\nA=1\r\nB=2\r\n"},
    {"NewKeyUnderHeaderWithoutLineEnding", "[Config]", "B", "2", "[Config]\r\nB=2\r\n"},
    {"NewSectionAppended", "[Other]\r\nA=1\r\n", "A", "2", "[Other]\r\nA=1\r\n[Config]\r\nA=2\r\n"},
    {"NewSectionAfterLfEnding", "[Other]\nA=1\n", "A", "2", "[Other]\nA=1\n[Config]\r\nA=2\r\n"},
    {"NewSectionAfterMissingEnding", "[Other]\r\nA=1", "A", "2",
     "[Other]\r\nA=1\r\n[Config]\r\nA=2\r\n"},
    {"KeyBeforeAnySectionUntouched", "A=1\r\n", "A", "2", "A=1\r\n[Config]\r\nA=2\r\n"},
    {"FirstOfDuplicateSections", "[Config]\r\nA=1\r\n[CONFIG]\r\nA=2\r\n", "A", "3",
     "[Config]\r\nA=3\r\n[CONFIG]\r\nA=2\r\n"},
    {"NewKeyInFirstOfDuplicateSections", "[Config]\r\nA=1\r\n[Config]\r\nB=2\r\n", "B", "3",
     "[Config]\r\nA=1\r\nB=3\r\n[Config]\r\nB=2\r\n"},
    {"FirstOfDuplicateKeys", "[Config]\r\na=1\r\nA=2\r\n", "A", "3", "[Config]\r\na=3\r\nA=2\r\n"},
    {"LineWithoutEqualsGetsTheValue", "[Config]\r\nA\r\nA=2\r\n", "A", "3",
     "[Config]\r\nA=3\r\nA=2\r\n"},
    {"CommentedKeyUntouched", "[Config]\r\n;A=1\r\n", "A", "2", "[Config]\r\n;A=1\r\nA=2\r\n"},
    {"GbkValue", "[Config]\r\n", "A", "加油站"_gbk, "[Config]\r\nA=加油站\r\n"_gbk},
    {"Utf8BomKept", kUtf8Bom + "[Config]\r\nA=1\r\n", "A", "2", kUtf8Bom + "[Config]\r\nA=2\r\n"},
    {"Utf8BomValueStoredAsUtf8", kUtf8Bom + "[Config]\r\nA=1\r\n", "A", "加油站"_gbk,
     kUtf8Bom + U8(u8"[Config]\r\nA=加油站\r\n")},
    {"Utf8BomOnlyFile", kUtf8Bom, "A", "1", kUtf8Bom + "[Config]\r\nA=1\r\n"},
    {"Utf16ReplaceKeepsLf", Utf16File(u"; 注释\n[Config]\nA=1\n"), "A", "加油站"_gbk,
     Utf16File(u"; 注释\n[Config]\nA=加油站\n")},
    {"Utf16NewSection", Utf16File(u"[Other]\r\nA=1"), "A", "2",
     Utf16File(u"[Other]\r\nA=1\r\n[Config]\r\nA=2\r\n")},
};

// Names each generated test after its case, as for the reading cases.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileWriteTest, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Writes one GBK value with a blank inside into every write case's file and reads it back with the
// same key, so each layout the writer makes must be one the reader parses; the UTF-8 and UTF-16
// cases also run the conversion both ways.
TEST(ProfileWrite, ValueReadsBackForEveryLayout) {
    const std::string value = "加油站 1号"_gbk;
    for (const WriteCase& c : kWriteCases) {
        const std::string written = ProfileWrite(c.file, "Config", c.key, value);
        EXPECT_EQ(ProfileRead(written, "Config", c.key, kConfigBufferSize), value) << c.name;
    }
}

// ---------------------------------------------------------------- keys, values

struct KeyCase {
    // May hold NUL or GBK bytes, which is why PrintTo shows it quoted and escaped rather than raw.
    std::string key;
    bool valid;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.key);
}

class ProfileKeyTest : public ::testing::TestWithParam<KeyCase> {};

// '[' and ';' are allowed inside a key, as in a[b];c, but not first, where a leading ';' would
// make the line a comment; '=', blanks at either end, CR, LF, NUL, the empty key and the GBK key
// are all refused.
TEST_P(ProfileKeyTest, AcceptsOnlyKeysThatStayOnTheirLine) {
    EXPECT_EQ(IsValidProfileKey(GetParam().key), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileKeyTest,
                         ::testing::Values(KeyCase{"JYZJC", true}, KeyCase{"Trigger Upload", true},
                                           KeyCase{"a[b];c", true}, KeyCase{"", false},
                                           KeyCase{"a=b", false}, KeyCase{"=", false},
                                           KeyCase{"[a", false}, KeyCase{";a", false},
                                           KeyCase{" a", false}, KeyCase{"a\t", false},
                                           KeyCase{"a\rb", false}, KeyCase{"a\nb", false},
                                           KeyCase{std::string("a\0b", 3), false},
                                           KeyCase{"站名"_gbk, false}));

struct StorableCase {
    // Case name, shown by PrintTo and used as the test name.
    const char* name;
    std::string value;
    std::string expected;
};

void PrintTo(const StorableCase& c, std::ostream* os) {
    *os << c.name;
}

class StorableValueTest : public ::testing::TestWithParam<StorableCase> {};

// StorableValue removes every CR and LF, cuts at the first NUL, and keeps at most 999 bytes
// without splitting a GBK character; breaks go before the cut, so they use none of the limit.
// GbkCutOnBoundary: 500 characters are 1000 bytes, 999 would end on a lead byte, so 998 bytes, 499
// characters, stay.
TEST_P(StorableValueTest, KeepsValueOnOneLineAndReadableWhole) {
    EXPECT_EQ(StorableValue(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StorableValueTest,
    ::testing::Values(
        StorableCase{"CrLfRemoved", "a\r\nTriggerUploadFlag=1\r", "aTriggerUploadFlag=1"},
        StorableCase{"LoneCrAndLfRemoved", "\ra\nb\n", "ab"},
        StorableCase{"CutAtNul", std::string("ab\0c\nd", 6), "ab"},
        StorableCase{"Ascii999Kept", Repeat("x", 999), Repeat("x", 999)},
        StorableCase{"AsciiCutTo999", Repeat("x", 1000), Repeat("x", 999)},
        StorableCase{"GbkCutOnBoundary", Repeat("中"_gbk, 500), Repeat("中"_gbk, 499)},
        StorableCase{"GbkOddOffsetCutTo999", "a" + Repeat("中"_gbk, 500),
                     "a" + Repeat("中"_gbk, 499)},
        StorableCase{"RemovedBreaksCountNotTowardsLimit", "\r\n" + Repeat("x", 999),
                     Repeat("x", 999)}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the file

// Each test runs in a fresh folder of its own, which is the current folder,
// as ./Quarnet.ini is relative.
class SettingsFileTest : public ::testing::Test {
  protected:
    // Writes the bytes exactly as given, in binary so no line ending is changed, replacing any
    // file already at path.
    static void Put(const fs::path& path, std::string_view bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Keeps only the permission bits with setuid, setgid and sticky, dropping the file-type bits,
    // so results compare with octal modes such as 0640.
    static mode_t ModeOf(const char* path) {
        struct stat st {};
        EXPECT_EQ(::stat(path, &st), 0);
        return st.st_mode & 07777;
    }
    // The same inode after a save shows the file was written in place rather than replaced by a
    // renamed copy; when stat fails the zeroed struct gives 0.
    static ino_t InodeOf(const char* path) {
        struct stat st {};
        ::stat(path, &st);
        return st.st_ino;
    }

    // The folder's entries; a leftover temporary file shows up here.
    static std::set<std::string> Entries(const fs::path& folder = ".") {
        // directory_iterator leaves out . and .., so an empty folder gives an empty set.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    TempFolder folder_;
};

using Names = std::set<std::string>;

TEST_F(SettingsFileTest, CreatesFileAndReadsBack) {
    // Umask 027 takes write from the group and everything from others, and 0640 is expected, so
    // the new file's mode follows the umask; the old mask is put back before any assertion can end
    // the test.
    const mode_t oldMask = ::umask(027);
    const FileResult result = WriteConfig("JYZJC", "加油站一号"_gbk);
    ::umask(oldMask);
    ASSERT_TRUE(result) << result.systemError;
    // A new file gets the header and the line, each ending in CR LF, with the GBK value stored as
    // its own bytes.
    EXPECT_EQ(Slurp("Quarnet.ini"), "[Config]\r\nJYZJC=加油站一号\r\n"_gbk);
    // Looked up in lower case, the key still matches, as keys ignore case.
    EXPECT_EQ(ReadConfig("jyzjc"), "加油站一号"_gbk);
    EXPECT_EQ(ModeOf("Quarnet.ini"), 0640u);
    // Only the file is in the folder, so a successful save leaves no temporary file.
    EXPECT_EQ(Entries(), Names{"Quarnet.ini"});
}

TEST_F(SettingsFileTest, ReplacesInPlaceAndKeepsOtherBytes) {
    // A UTF-8 mark, LF endings, a comment before the section, a blank line after it, and no ending
    // on the last line.
    Put("Quarnet.ini", kUtf8Bom + "; station\n[Config]\nA=1\n\n[Other]\nB=2");
    ASSERT_TRUE(WriteConfig("B", "3"));
    ASSERT_TRUE(WriteConfig("A", "4"));
    // B is new, so it goes after A=1 as the section's last non-blank line and ends in CR LF; A is
    // then changed in place, and every other byte, the mark included, stays as it was.
    EXPECT_EQ(Slurp("Quarnet.ini"), kUtf8Bom + "; station\n[Config]\nA=4\nB=3\r\n\n[Other]\nB=2");
    EXPECT_EQ(ReadConfig("A"), "4");
}

// Written unchanged, the value would put TriggerUploadFlag=1 on a line of its own; with the breaks
// removed it stays inside Note's value.
TEST_F(SettingsFileTest, LineBreaksInValueCannotCreateAKey) {
    ASSERT_TRUE(WriteConfig("Note", "a\r\nTriggerUploadFlag=1"));
    EXPECT_EQ(ReadConfig("TriggerUploadFlag"), "");
    EXPECT_EQ(ReadConfig("Note"), "aTriggerUploadFlag=1");
}

TEST_F(SettingsFileTest, LongValuesCutOnCharacterBoundary) {
    // 1 + 1400 = 1401 bytes; read back, 999 bytes hold 'a' and exactly 499 characters.
    const std::string longValue = "a" + Repeat("中"_gbk, 700);
    Put("Quarnet.ini", "[Config]\r\nStored=" + longValue + "\r\n");
    EXPECT_EQ(ReadConfig("Stored"), "a" + Repeat("中"_gbk, 499));
    // With 'b' first there are two ASCII bytes, so 999 would end on a lead byte: 2 + 996 bytes,
    // "ba" and 498 characters, are kept.
    ASSERT_TRUE(WriteConfig("Written", "b" + longValue));
    EXPECT_EQ(ReadConfig("Written"), "ba" + Repeat("中"_gbk, 498));
}

TEST_F(SettingsFileTest, InvalidKeyWritesNothing) {
    // The key is refused before the file is touched, so not even an empty file is created.
    const FileResult result = WriteConfig("A=B", "1");
    EXPECT_EQ(result.error, FileError::InvalidKey);
    EXPECT_EQ(Entries(), Names{});
}

TEST_F(SettingsFileTest, KeepsPermissions) {
    Put("Quarnet.ini", "[Config]\r\nA=1\r\n");
    // chmod sets 0640 whatever the umask; the save must leave the file with that same mode.
    ASSERT_EQ(::chmod("Quarnet.ini", 0640), 0);
    ASSERT_TRUE(WriteConfig("A", "2"));
    EXPECT_EQ(ModeOf("Quarnet.ini"), 0640u);
}

TEST_F(SettingsFileTest, SymbolicLinkStaysALink) {
    // The link points into real/; the save writes through it to real/settings.ini, keeps the link
    // as a link with its target unchanged, and leaves no temporary file in either folder.
    fs::create_directory("real");
    Put("real/settings.ini", "[Config]\r\nA=1\r\n");
    fs::create_symlink("real/settings.ini", "Quarnet.ini");
    ASSERT_TRUE(WriteConfig("A", "2"));
    ASSERT_TRUE(fs::is_symlink("Quarnet.ini"));
    EXPECT_EQ(fs::read_symlink("Quarnet.ini"), "real/settings.ini");
    EXPECT_EQ(Slurp("real/settings.ini"), "[Config]\r\nA=2\r\n");
    EXPECT_EQ(Entries(), (Names{"Quarnet.ini", "real"}));
    EXPECT_EQ(Entries("real"), Names{"settings.ini"});
}

TEST_F(SettingsFileTest, ChainOfLinksToMissingFileCreatesTheTarget) {
    // Quarnet.ini links to a/hop.ini, which links to b/settings.ini; a relative target is taken
    // from the link's own folder, so the chain ends at a/b/settings.ini, which does not exist
    // until the save creates it.
    fs::create_directories("a/b");
    fs::create_symlink("a/hop.ini", "Quarnet.ini");
    fs::create_symlink("b/settings.ini", "a/hop.ini");  // relative to a/
    ASSERT_TRUE(WriteConfig("A", "1"));
    EXPECT_TRUE(fs::is_symlink("Quarnet.ini"));
    EXPECT_TRUE(fs::is_symlink("a/hop.ini"));
    EXPECT_EQ(Slurp("a/b/settings.ini"), "[Config]\r\nA=1\r\n");
    EXPECT_EQ(Entries("a/b"), Names{"settings.ini"});
}

TEST_F(SettingsFileTest, DirectoryInPlaceOfFileIsAReadError) {
    // Reading a folder as the file fails with EISDIR, reported as a read error; nothing is written
    // and no temporary file appears beside it.
    fs::create_directory("Quarnet.ini");
    const FileResult result = WriteConfig("A", "1");
    EXPECT_EQ(result.error, FileError::Read);
    EXPECT_EQ(result.systemError, EISDIR);
    EXPECT_EQ(ReadConfig("A"), "");
    EXPECT_EQ(Entries(), Names{"Quarnet.ini"});
}

TEST_F(SettingsFileTest, LinkLoopIsAReadError) {
    // A link to itself can never be resolved, so opening it fails with ELOOP, reported as a read
    // error.
    fs::create_symlink("Quarnet.ini", "Quarnet.ini");
    const FileResult result = WriteConfig("A", "1");
    EXPECT_EQ(result.error, FileError::Read);
    EXPECT_EQ(result.systemError, ELOOP);
}

// Root ignores folder permissions, so as root the write is made as "nobody".
class Unprivileged {
  public:
    // Only the effective user ID changes, to 65534, so the destructor can take root back; when the
    // switch fails, Ready is false.
    Unprivileged() : wasRoot_(::geteuid() == 0) {
        if (wasRoot_) switched_ = ::seteuid(65534) == 0;
    }
    // Runs as the test's inner block closes, so every later check runs as the original user again.
    ~Unprivileged() {
        if (switched_) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }
    // True when no switch was needed, or when it was made.
    bool Ready() const { return !wasRoot_ || switched_; }

  private:
    bool wasRoot_;
    bool switched_ = false;
};

// The platform writes a writable file in a folder we may not write: so do
// we, in place, as no temporary file can be made beside it. A file that does
// not exist yet cannot be created there.
TEST_F(SettingsFileTest, ReadOnlyFolderWritesAWritableFileInPlace) {
    // Anyone may write the file, but the folder may only be read and entered, so no new entry can
    // be made in it.
    Put("Quarnet.ini", "[Config]\r\nA=1\r\n");
    ASSERT_EQ(::chmod("Quarnet.ini", 0666), 0);
    ASSERT_EQ(::chmod(".", 0555), 0);
    // Taken before the save and compared after it: the same inode shows the file was written in
    // place.
    const ino_t inode = InodeOf("Quarnet.ini");
    FileResult written, created;
    {
        Unprivileged user;
        // Root writes anywhere, so without the switch nothing here would be shown.
        ASSERT_TRUE(user.Ready()) << "root could not act as user 65534";
        written = WriteConfig("A", "22");
        // A new file in the same folder needs a new entry, so it must fail with EACCES, reported
        // as a create error.
        created = WriteProfileString("./New.ini", "Config", "A", "1");
    }
    EXPECT_TRUE(written) << written.systemError;
    EXPECT_EQ(Slurp("Quarnet.ini"), "[Config]\r\nA=22\r\n");
    EXPECT_EQ(InodeOf("Quarnet.ini"), inode);
    EXPECT_EQ(created.error, FileError::Create);
    EXPECT_EQ(created.systemError, EACCES);
    // Neither a temporary file nor New.ini was left behind.
    EXPECT_EQ(Entries(), Names{"Quarnet.ini"});
}

// A folder that may be entered but neither listed nor written (0711), with
// a file we may write: served, in place, as a shell may append to the file.
TEST_F(SettingsFileTest, AFolderThatMayBeEnteredButNotListedIsServed) {
    // 0711 lets others enter the folder and open a file by its name, but not list it or add
    // entries.
    Put("Quarnet.ini", "[Config]\r\nA=1\r\n");
    ASSERT_EQ(::chmod("Quarnet.ini", 0666), 0);
    ASSERT_EQ(::chmod(".", 0711), 0);
    FileResult written;
    std::string read;
    {
        Unprivileged user;
        // Here a root that cannot switch user only skips the test.
        if (!user.Ready()) GTEST_SKIP() << "cannot drop root privileges";
        written = WriteConfig("A", "22");
        // Read back by the same user, through the same folder that cannot be listed.
        read = ReadConfig("A");
    }
    EXPECT_TRUE(written) << written.systemError;
    EXPECT_EQ(read, "22");
    EXPECT_EQ(Slurp("Quarnet.ini"), "[Config]\r\nA=22\r\n");
}

// A file size limit stands in for a full disk: the temporary file is created
// but cannot be filled.
TEST_F(SettingsFileTest, FailedWriteKeepsOldFileAndLeavesNoTemporaryFile) {
    const std::string old = "[Config]\r\nA=1\r\n";
    Put("Quarnet.ini", old);
    // Kept to put the old limit back; only the soft limit is lowered.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // 64 bytes is above the old file's 15 bytes but far below the new 500-byte value, so the new
    // text cannot be written.
    small.rlim_cur = 64;
    // Writing past the limit raises SIGXFSZ, which would end the process; with it ignored, the
    // write fails with EFBIG instead.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    // Set only after Put, so the old file could still be written; the limit and the handler are
    // restored before any check, as a failed assertion would otherwise leave them in force for
    // later tests.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const FileResult result = WriteConfig("A", Repeat("x", 500));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result.error, FileError::Write);
    EXPECT_EQ(result.systemError, EFBIG);
    // The old file keeps every byte, and no half-written temporary file stays beside it.
    EXPECT_EQ(Slurp("Quarnet.ini"), old);
    EXPECT_EQ(Entries(), Names{"Quarnet.ini"});
}

TEST_F(SettingsFileTest, MissingFolderIsACreateError) {
    // The folder does not exist, so the file cannot be created in it: ENOENT, reported as a create
    // error, and the current folder stays empty.
    const FileResult result = WriteProfileString("missing/Quarnet.ini", "Config", "A", "1");
    EXPECT_EQ(result.error, FileError::Create);
    EXPECT_EQ(result.systemError, ENOENT);
    EXPECT_EQ(Entries(), Names{});
}

}  // namespace
}  // namespace quarnet

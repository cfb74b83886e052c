// The advice rules: real-looking values that pass and those one character or
// one step off that do not, the edges of each range, and on an open dialog the
// marks that appear on opening and on focus loss and go when the value is fixed,
// with the file and the transcript as they are without advice.
#include "fields/Advice.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "regions/CDlg_FS_SD.h"
#include "tests/unit/HeadlessRun.h"
#include "tests/unit/TempFolder.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

// A fixed today makes the date rules independent of the clock: 20261215 passes, while 20261216 and
// 20270101 are future dates.
constexpr CalendarDate kToday{2026, 12, 15};

// One row of the parameterised table. The advice call is held in a std::function, so each row's
// call runs inside its own test instance rather than when the table is built.
struct RuleCase {
    const char* name;
    std::function<std::optional<Advice>()> advise;
    std::optional<AdviceRule> expected;  // nullopt: the value looks right
};

// gtest calls this to print a parameter in failure messages; printing only the name keeps the
// std::function out of the output.
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

class AdviceRuleTest : public ::testing::TestWithParam<RuleCase> {};

// A row without an expected rule fails on any advice at all. A row with an expected rule needs
// advice of exactly that rule, with some text for the operator.
TEST_P(AdviceRuleTest, AdvisesExactlyWhatLooksWrong) {
    const RuleCase& c = GetParam();
    const std::optional<Advice> advice = c.advise();
    if (!c.expected) {
        // gtest only evaluates the streamed message when the expectation fails, that is, when
        // advice holds a value, so the dereference is reached only then; converting the GBK text
        // makes the failure readable.
        EXPECT_EQ(advice, std::nullopt) << GbkToUtf8(advice->text);
        return;
    }
    // ASSERT ends the test here, so the dereferences below never see an empty optional.
    ASSERT_TRUE(advice.has_value());
    EXPECT_EQ(advice->rule, *c.expected);
    EXPECT_FALSE(advice->text.empty());
}

// The lambda captures the pointer, not a copy of the text; every call passes a string literal,
// which lives for the whole run.
RuleCase Credit(const char* name, const char* code, std::optional<AdviceRule> expected) {
    return {name, [code] { return AdviseCreditCode(code); }, expected};
}

RuleCase Organisation(const char* name, const char* code, std::optional<AdviceRule> expected) {
    // The true argument allows the hyphenated form; org_hyphen_not_allowed passes false and
    // expects the same 12345678-8 to be flagged.
    return {name, [code] { return AdviseOrganisationCode(code, true); }, expected};
}

RuleCase Mobile(const char* name, const char* number, std::optional<AdviceRule> expected) {
    return {name, [number] { return AdviseMobileNumber(number); }, expected};
}

// The city table is captured by reference, so the array passed must outlive the test run. The
// template keeps its length N in the type.
template <std::size_t N>
RuleCase Coordinate(const char* name, const City (&cities)[N], Axis axis, const char* value,
                    const char* other, std::optional<AdviceRule> expected) {
    return {name,
            [&cities, axis, value, other] { return AdviseCoordinate(axis, value, other, cities); },
            expected};
}

// The helper takes cities, level, code, parent, but AdviseDivisionCode takes code, cities, level,
// parent; keep the reordering when adding rows.
template <std::size_t N>
RuleCase Division(const char* name, const City (&cities)[N], DivisionLevel level, const char* code,
                  const char* parent, std::optional<AdviceRule> expected) {
    return {
        name,
        [&cities, level, code, parent] { return AdviseDivisionCode(code, cities, level, parent); },
        expected};
}

// The lambda captures by value. mustName defaults to false; only the kept_as_stored rows set it,
// and with it a stored value that is no real day, like 2023-02-29 or abc, is flagged, while
// 20190229 without it passes.
RuleCase Date(const char* name, const char* text, bool dashed, bool notBefore1949,
              std::optional<AdviceRule> expected, bool mustName = false) {
    return {name, [=] { return AdviseDate(text, dashed, notBefore1949, kToday, mustName); },
            expected};
}

// Short aliases keep each row of the table on one or two lines.
constexpr auto kCredit = AdviceRule::CreditCode;
constexpr auto kOrganisation = AdviceRule::OrganisationCode;
constexpr auto kMobile = AdviceRule::MobileNumber;
constexpr auto kRange = AdviceRule::CoordinateRange;
constexpr auto kSwapped = AdviceRule::CoordinatesSwapped;
constexpr auto kDivision = AdviceRule::DivisionCode;
constexpr auto kNesting = AdviceRule::DivisionNesting;
constexpr auto kCoarse = AdviceRule::CoordinateCoarse;
constexpr auto kUnknown = AdviceRule::DivisionUnknown;
constexpr auto kAbolished = AdviceRule::DivisionAbolished;
constexpr auto kTownForm = AdviceRule::TownCodeForm;
constexpr auto kVillage = AdviceRule::VillageCode;
constexpr auto kDateForm = AdviceRule::DateForm;
constexpr auto kFuture = AdviceRule::FutureDate;
constexpr auto kEarly = AdviceRule::EarlyDate;
constexpr auto kLon = Axis::Longitude;
constexpr auto kLat = Axis::Latitude;
// Typed as nullopt_t so it converts to the optional<AdviceRule> parameter of each helper.
const std::nullopt_t kNone = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Rules, AdviceRuleTest,
    ::testing::Values(
        Credit("credit_valid", "91110000101623741K", kNone),
        Credit("credit_valid_digit_check", "911101066976941872", kNone),
        Credit("credit_check_0_when_sum_is_a_multiple_of_31", "92441800L123456780", kNone),
        Credit("credit_check_Y", "91440600123456786Y", kNone),
        Credit("credit_check_one_off", "91110000101623741L", kCredit),
        Credit("credit_check_digit_one_off", "911101066976941873", kCredit),
        Credit("credit_body_one_off", "91110000101623742K", kCredit),
        Credit("credit_17_characters", "91110000101623741", kCredit),
        Credit("credit_19_characters", "91110000101623741KK", kCredit),
        Credit("credit_letter_it_never_uses", "91110000I01623741K", kCredit),
        Credit("credit_lower_case", "91110000101623741k", kCredit),
        RuleCase{"credit_full_width_letter",
                 [] { return AdviseCreditCode("911100001016237１K"_gbk); }, kCredit},
        Credit("credit_empty_is_the_triggers_business", "", kNone),
        Organisation("org_hyphenated", "12345678-8", kNone),
        Organisation("org_plain", "123456788", kNone),
        Organisation("org_check_X", "D2143569-X", kNone),
        Organisation("org_check_0_for_11", "00000000-0", kNone),
        Organisation("org_check_one_off", "12345678-9", kOrganisation),
        Organisation("org_X_one_off", "D2143569-0", kOrganisation),
        Organisation("org_eight_characters", "1234567-8", kOrganisation),
        Organisation("org_other_separator", "12345678/8", kOrganisation),
        Organisation("org_lower_case", "d2143569-X", kOrganisation),
        RuleCase{"org_hyphen_not_allowed",
                 [] { return AdviseOrganisationCode("12345678-8", false); }, kOrganisation},
        Mobile("mobile_valid", "13800138000", kNone),
        Mobile("mobile_10_digits", "1380013800", kMobile),
        Mobile("mobile_12_digits", "138001380001", kMobile),
        Mobile("mobile_not_starting_with_1", "23800138000", kMobile),
        Mobile("mobile_with_a_letter", "1380013800a", kMobile),
        Mobile("mobile_no_network_begins_10", "10000000000", kMobile),
        Mobile("mobile_no_network_begins_12", "12345678901", kMobile),
        Mobile("mobile_19_is_a_network", "19912345678", kNone),
        Coordinate("qingyuan_inside", kQingyuanCities, kLon, "113.050", "23.680", kNone),
        Coordinate("qingyuan_west_edge_with_margin", kQingyuanCities, kLon, "111.720", "23.680",
                   kNone),
        Coordinate("qingyuan_west_of_edge", kQingyuanCities, kLon, "111.710", "23.680", kRange),
        Coordinate("qingyuan_east_edge_with_margin", kQingyuanCities, kLon, "114.110", "", kNone),
        Coordinate("qingyuan_east_of_edge", kQingyuanCities, kLon, "114.120", "", kRange),
        Coordinate("qingyuan_south_edge", kQingyuanCities, kLat, "23.240", "113.050", kNone),
        Coordinate("qingyuan_south_of_edge", kQingyuanCities, kLat, "23.230", "113.050", kRange),
        Coordinate("qingyuan_swapped_lon", kQingyuanCities, kLon, "23.680", "113.050", kSwapped),
        Coordinate("qingyuan_swapped_lat", kQingyuanCities, kLat, "113.050", "23.680", kSwapped),
        Coordinate("two_points", kQingyuanCities, kLon, "113.0.5", "23.680", kRange),
        Coordinate("lone_point", kQingyuanCities, kLat, ".", "113.050", kRange),
        Coordinate("whole_degrees", kQingyuanCities, kLon, "113", "23.680", kCoarse),
        Coordinate("two_decimals", kQingyuanCities, kLat, "23.68", "113.050", kCoarse),
        Coordinate("three_decimals", kQingyuanCities, kLat, "23.682", "113.050", kNone),
        Coordinate("beijing_in_qingyuan", kQingyuanCities, kLon, "116.400", "39.900", kRange),
        Coordinate("maoming_in_foshan_dialog", kFoshanCities, kLon, "110.900", "21.650", kNone),
        Coordinate("heyuan_in_foshan_dialog", kFoshanCities, kLat, "24.500", "114.700", kNone),
        Coordinate("maoming_lon_heyuan_lat", kFoshanCities, kLon, "110.900", "24.500", kRange),
        Coordinate("zhangjiakou", kZhangjiakouCities, kLon, "114.880", "40.770", kNone),
        Coordinate("zhangjiakou_swapped", kZhangjiakouCities, kLat, "114.880", "40.770", kSwapped),
        Coordinate("jinhua", kJinhuaCities, kLat, "29.080", "119.650", kNone),
        Coordinate("jinhua_given_qingyuan", kJinhuaCities, kLon, "113.050", "23.680", kRange),
        Division("qingyuan_county", kQingyuanCities, DivisionLevel::Any, "441802", "", kNone),
        Division("qingyuan_city", kQingyuanCities, DivisionLevel::Any, "441800", "", kNone),
        Division("foshan_code_in_qingyuan", kQingyuanCities, DivisionLevel::Any, "440604", "",
                 kDivision),
        Division("letters_in_code", kQingyuanCities, DivisionLevel::Any, "4418a2", "", kDivision),
        Division("each_foshan_city", kFoshanCities, DivisionLevel::City, "441600", "", kNone),
        Division("county_in_city_field", kFoshanCities, DivisionLevel::City, "440604", "",
                 kDivision),
        Division("qingyuan_city_in_foshan", kFoshanCities, DivisionLevel::City, "441800", "",
                 kDivision),
        Division("county_under_its_city", kFoshanCities, DivisionLevel::County, "440604", "440600",
                 kNone),
        Division("county_of_another_city", kFoshanCities, DivisionLevel::County, "441302", "440600",
                 kNesting),
        Division("city_in_county_field", kFoshanCities, DivisionLevel::County, "440600", "440600",
                 kDivision),
        Division("town_under_its_county", kFoshanCities, DivisionLevel::Town, "440604100", "440604",
                 kNone),
        Division("town_of_another_county", kFoshanCities, DivisionLevel::Town, "440605100",
                 "440604", kNesting),
        Division("jinhua_county", kJinhuaCities, DivisionLevel::Any, "330702", "", kNone),
        Division("county_that_does_not_exist", kQingyuanCities, DivisionLevel::Any, "441899", "",
                 kUnknown),
        Division("city_placeholder_is_no_county", kFoshanCities, DivisionLevel::County, "440601",
                 "440600", kUnknown),
        Division("abolished_county", kQingyuanCities, DivisionLevel::Any, "441827", "", kAbolished),
        Division("statistics_only_county", kZhangjiakouCities, DivisionLevel::Any, "130771", "",
                 kNone),
        Division("town_that_does_not_exist", kFoshanCities, DivisionLevel::Town, "440604267",
                 "440604", kUnknown),
        Division("town_of_12_digits", kFoshanCities, DivisionLevel::Town, "440604100000", "440604",
                 kNone),
        Division("village_in_town_field", kFoshanCities, DivisionLevel::Town, "440604100001",
                 "440604", kVillage),
        Division("town_of_7_digits", kFoshanCities, DivisionLevel::Town, "4406041", "440604",
                 kTownForm),
        Division("town_of_10_digits", kFoshanCities, DivisionLevel::Town, "4406041000", "440604",
                 kTownForm),
        Division("hangzhou_in_jinhua", kJinhuaCities, DivisionLevel::Any, "330100", "", kDivision),
        Date("today", "20261215", false, true, kNone),
        Date("tomorrow", "20261216", false, true, kFuture),
        Date("next_year", "20270101", false, true, kFuture),
        Date("first_day_of_1949", "19490101", false, true, kNone),
        Date("last_day_of_1948", "19481231", false, true, kEarly),
        Date("no_such_day_is_the_dialogs_business", "20190229", false, true, kNone),
        Date("incomplete", "2019", false, true, kNone),
        Date("dashed_tomorrow", "2026-12-16", true, true, kFuture),
        Date("dashed_1948", "1948-05-01", true, true, kEarly),
        Date("renovation_may_be_old", "1948-05-01", true, false, kNone),
        Date("compact_in_a_dashed_field", "20261216", true, true, kNone),
        Date("kept_as_stored_no_day", "2023-02-29", true, true, kDateForm, true),
        Date("kept_as_stored_letters", "abc", true, false, kDateForm, true),
        Date("kept_as_stored_real_day", "2024-02-29", true, true, kNone, true)),
    [](const auto& info) { return std::string(info.param.name); });

// Pins the exact GBK wording of each message, so any change to a text shows here.
TEST(AdviceRule, TellsTheOperatorWhatLooksWrong) {
    // No advice becomes "(none)", so a missing message shows as a mismatch instead of a bad
    // dereference.
    const auto text = [](const std::optional<Advice>& advice) {
        return advice ? advice->text : std::string("(none)");
    };
    EXPECT_EQ(text(AdviseMobileNumber("1380013800")),
              std::string("手机号码应为以1开头的11位数字"_gbk));
    EXPECT_EQ(text(AdviseCoordinate(Axis::Longitude, "23.680", "113.050", kQingyuanCities)),
              std::string("经度和纬度似乎填反了"_gbk));
    EXPECT_EQ(text(AdviseCoordinate(Axis::Longitude, "116.400", "", kQingyuanCities)),
              std::string("经度不在清远的范围内（约111.7～114.1）"_gbk));
    EXPECT_EQ(text(AdviseDivisionCode("441302", kFoshanCities, DivisionLevel::County, "440600")),
              std::string("区县不在所属城市之下（应以4406开头）"_gbk));
    EXPECT_EQ(text(AdviseCreditCode("9111000010162374４"_gbk)),
              std::string("含有全角字符“４”，应改为半角（关闭输入法的全角）"_gbk));
    // A code of 18 full-width characters takes 36 bytes in GBK; the expected message names the
    // first full-width character rather than a length.
    EXPECT_EQ(text(AdviseCreditCode("９１１１００００１０１６２３７４１Ｋ"_gbk)),
              std::string("含有全角字符“９”，应改为半角（关闭输入法的全角）"_gbk))
        << "18 characters, never 36";
    EXPECT_EQ(text(AdviseCreditCode("91110000101623741k")),
              std::string("含有小写字母“k”，应为大写K"_gbk));
    // Two Chinese characters are four bytes in GBK, but the message must say two.
    EXPECT_EQ(text(AdviseCreditCode("中文"_gbk)),
              std::string("统一社会信用代码应为18位，这里是2位"_gbk))
        << "characters counted, not bytes";
    EXPECT_EQ(text(AdviseOrganisationCode("D2143569-x", true)),
              std::string("最后一位校验码是小写字母x，应为大写X"_gbk));
    EXPECT_EQ(text(AdviseMobileNumber("12345678901")),
              std::string("手机号码的第二位应为3～9，没有以12开头的手机号"_gbk));
    EXPECT_EQ(text(AdviseDivisionCode("441899", kQingyuanCities, DivisionLevel::Any, "")),
              std::string("清远市没有编码为441899的区县"_gbk));
    EXPECT_EQ(text(AdviseDivisionCode("440604267", kFoshanCities, DivisionLevel::Town, "440604")),
              std::string("禅城区没有编码为440604267的乡镇街道"_gbk));
    // An abolished code is answered with its replacement code and name, not just rejected.
    EXPECT_EQ(text(AdviseDivisionCode("440923", kFoshanCities, DivisionLevel::County, "440900")),
              std::string("440923（电白县）已撤销，现为440904 电白区"_gbk));
    // The suggested town code is the village code's first nine digits: 440604100001 gives
    // 440604100.
    EXPECT_EQ(
        text(AdviseDivisionCode("440604100001", kFoshanCities, DivisionLevel::Town, "440604")),
        std::string("这是村（居）委会的编码，应填乡镇街道的9位编码（440604100）"_gbk));
    EXPECT_EQ(text(AdviseCoordinate(Axis::Latitude, "23.68", "113.050", kQingyuanCities)),
              std::string("纬度只有2位小数，位置不够准确（应至少有3位小数）"_gbk));
    // The second argument is the day the picker shows. For abc it is today, and the message says
    // so in words rather than with a date.
    EXPECT_EQ(
        text(AdvisePickerDate("abc", "2026-12-15", kToday)),
        std::string(
            "文件中的日期“abc”无法在日期框中显示，日期框显示的是今天；选择日期后才会写入"_gbk));
    // 2021-02-31 rolls three days past February's 28 to 2021-03-03, and the message names that
    // shown day.
    EXPECT_EQ(
        text(AdvisePickerDate("2021-02-31", "2021-03-03", kToday)),
        std::string(
            "文件中的日期“2021-02-31”无法在日期框中显示，日期框显示的是2021-03-03；选择日期后才会写入"_gbk));
    EXPECT_EQ(
        text(AdviseCreditCode("91110000I01623741K")),
        std::string(
            "含有统一社会信用代码不用的字符“I”（只用数字和大写字母，不用I、O、S、V、Z）"_gbk));
}

// Beside the fields: marks on opening, on focus loss and going once fixed,
// never a box; the headless back end keeps them for tests.
TEST(AdviceMarks, AppearOnOpeningAndFocusLossAndGoWhenFixed) {
    // The settings file is written by relative name while the temporary folder is alive, and the
    // dialog opens it from there.
    TempFolder folder;
    // Binary mode keeps the \r\n line ends exactly as written. The file holds swapped coordinates
    // (Lon 23.000, Lat 113.050) and a ten-digit phone, so marks are due as soon as the dialog
    // opens.
    std::ofstream("Quarnet.ini", std::ios::binary)
        << "[Config]\r\nCityCode=440600\r\nAreaCode=440604\r\nTownCode=440604100\r\n"
           "StationName=a\r\nLon=23.000\r\nLat=113.050\r\nPhone=1380013800\r\n"
           "ESTDATE=20190101\r\nScale=1\r\nOwnerType=1\r\n";
    // These are the texts the rule test above pins, so both tests fail together if the wording
    // moves.
    const std::string swapped = "经度和纬度似乎填反了"_gbk;
    const std::string mobile = "手机号码应为以1开头的11位数字"_gbk;
    CDlg_FS_SD dialog;
    // RunHeadless returns the text of any message boxes shown while the lambda runs against the
    // open dialog.
    const std::string messages = RunHeadless(dialog, [&](HeadlessWindow& w) {
        // Marks come from the file's values before any input; 1000 and 1002 must stay blank.
        EXPECT_EQ(w.AdviceMark(1008), mobile) << "on opening";
        EXPECT_EQ(w.AdviceMark(1004), swapped);
        EXPECT_EQ(w.AdviceMark(1005), swapped);
        EXPECT_EQ(w.AdviceMark(1000), "");
        EXPECT_EQ(w.AdviceMark(1002), "") << "a field without a rule";

        // A typed 0 turns 1380013800 into 13800138000, which passes mobile_valid, so the mark
        // clears at once. Backspace restores the bad value, but the mark returns only when focus
        // leaves.
        w.TypeChar(1008, "0");
        EXPECT_EQ(w.AdviceMark(1008), "") << "fixed: the mark goes at once";
        w.Backspace(1008);
        EXPECT_EQ(w.AdviceMark(1008), "") << "no new mark while typing";
        w.Focus(1009);
        EXPECT_EQ(w.AdviceMark(1008), mobile) << "on losing the focus";

        // Once both coordinates read 113.050 they are no longer swapped, so the longitude mark
        // clears. The latitude still looks wrong, but its mark must now give a different reason.
        w.Paste(1004, "113.050", true);
        EXPECT_EQ(w.AdviceMark(1004), "");
        EXPECT_NE(w.AdviceMark(1005), swapped) << "the latitude's mark now says what is left";
        // With the latitude at 23.000 both values look right and the last mark goes; the check
        // that follows shows the text is left exactly as pasted.
        w.Paste(1005, "23.000", true);
        EXPECT_EQ(w.AdviceMark(1005), "");
        EXPECT_EQ(GetItemString(w.Dialog(), 1005), "23.000") << "advice changes no text";
    });
    // Advice shows only as marks beside the fields, so the run must produce no message box at all.
    EXPECT_EQ(messages, "") << "no box, ever";
}

}  // namespace
}  // namespace quarnet

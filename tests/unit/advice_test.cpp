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

constexpr CalendarDate kToday{2026, 12, 15};

struct RuleCase {
    const char* name;
    std::function<std::optional<Advice>()> advise;
    std::optional<AdviceRule> expected;  // nullopt: the value looks right
};

void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

class AdviceRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(AdviceRuleTest, AdvisesExactlyWhatLooksWrong) {
    const RuleCase& c = GetParam();
    const std::optional<Advice> advice = c.advise();
    if (!c.expected) {
        EXPECT_EQ(advice, std::nullopt) << GbkToUtf8(advice->text);
        return;
    }
    ASSERT_TRUE(advice.has_value());
    EXPECT_EQ(advice->rule, *c.expected);
    EXPECT_FALSE(advice->text.empty());
}

RuleCase Credit(const char* name, const char* code, std::optional<AdviceRule> expected) {
    return {name, [code] { return AdviseCreditCode(code); }, expected};
}

RuleCase Organisation(const char* name, const char* code, std::optional<AdviceRule> expected) {
    return {name, [code] { return AdviseOrganisationCode(code, true); }, expected};
}

RuleCase Mobile(const char* name, const char* number, std::optional<AdviceRule> expected) {
    return {name, [number] { return AdviseMobileNumber(number); }, expected};
}

template <std::size_t N>
RuleCase Coordinate(const char* name, const City (&cities)[N], Axis axis, const char* value,
                    const char* other, std::optional<AdviceRule> expected) {
    return {name,
            [&cities, axis, value, other] { return AdviseCoordinate(axis, value, other, cities); },
            expected};
}

template <std::size_t N>
RuleCase Division(const char* name, const City (&cities)[N], DivisionLevel level, const char* code,
                  const char* parent, std::optional<AdviceRule> expected) {
    return {
        name,
        [&cities, level, code, parent] { return AdviseDivisionCode(code, cities, level, parent); },
        expected};
}

RuleCase Date(const char* name, const char* text, bool dashed, bool notBefore1949,
              std::optional<AdviceRule> expected) {
    return {name, [=] { return AdviseDate(text, dashed, notBefore1949, kToday); }, expected};
}

constexpr auto kCredit = AdviceRule::CreditCode;
constexpr auto kOrganisation = AdviceRule::OrganisationCode;
constexpr auto kMobile = AdviceRule::MobileNumber;
constexpr auto kRange = AdviceRule::CoordinateRange;
constexpr auto kSwapped = AdviceRule::CoordinatesSwapped;
constexpr auto kDivision = AdviceRule::DivisionCode;
constexpr auto kNesting = AdviceRule::DivisionNesting;
constexpr auto kFuture = AdviceRule::FutureDate;
constexpr auto kEarly = AdviceRule::EarlyDate;
constexpr auto kLon = Axis::Longitude;
constexpr auto kLat = Axis::Latitude;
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
        Coordinate("qingyuan_inside", kQingyuanCities, kLon, "113.05", "23.68", kNone),
        Coordinate("qingyuan_west_edge_with_margin", kQingyuanCities, kLon, "111.72", "23.68",
                   kNone),
        Coordinate("qingyuan_west_of_edge", kQingyuanCities, kLon, "111.71", "23.68", kRange),
        Coordinate("qingyuan_east_edge_with_margin", kQingyuanCities, kLon, "114.11", "", kNone),
        Coordinate("qingyuan_east_of_edge", kQingyuanCities, kLon, "114.12", "", kRange),
        Coordinate("qingyuan_south_edge", kQingyuanCities, kLat, "23.24", "113.05", kNone),
        Coordinate("qingyuan_south_of_edge", kQingyuanCities, kLat, "23.23", "113.05", kRange),
        Coordinate("qingyuan_swapped_lon", kQingyuanCities, kLon, "23.68", "113.05", kSwapped),
        Coordinate("qingyuan_swapped_lat", kQingyuanCities, kLat, "113.05", "23.68", kSwapped),
        Coordinate("two_points", kQingyuanCities, kLon, "113.0.5", "23.68", kRange),
        Coordinate("lone_point", kQingyuanCities, kLat, ".", "113.05", kRange),
        Coordinate("beijing_in_qingyuan", kQingyuanCities, kLon, "116.40", "39.90", kRange),
        Coordinate("maoming_in_foshan_dialog", kFoshanCities, kLon, "110.90", "21.65", kNone),
        Coordinate("heyuan_in_foshan_dialog", kFoshanCities, kLat, "24.50", "114.70", kNone),
        Coordinate("maoming_lon_heyuan_lat", kFoshanCities, kLon, "110.90", "24.50", kRange),
        Coordinate("zhangjiakou", kZhangjiakouCities, kLon, "114.88", "40.77", kNone),
        Coordinate("zhangjiakou_swapped", kZhangjiakouCities, kLat, "114.88", "40.77", kSwapped),
        Coordinate("jinhua", kJinhuaCities, kLat, "29.08", "119.65", kNone),
        Coordinate("jinhua_given_qingyuan", kJinhuaCities, kLon, "113.05", "23.68", kRange),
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
        Date("compact_in_a_dashed_field", "20261216", true, true, kNone)),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdviceRule, TellsTheOperatorWhatLooksWrong) {
    const auto text = [](const std::optional<Advice>& advice) {
        return advice ? advice->text : std::string("(none)");
    };
    EXPECT_EQ(text(AdviseMobileNumber("1380013800")),
              std::string("手机号码应为以1开头的11位数字"_gbk));
    EXPECT_EQ(text(AdviseCoordinate(Axis::Longitude, "23.68", "113.05", kQingyuanCities)),
              std::string("经度和纬度似乎填反了"_gbk));
    EXPECT_EQ(text(AdviseCoordinate(Axis::Longitude, "116.4", "", kQingyuanCities)),
              std::string("经度不在清远的范围内（约111.7～114.1）"_gbk));
    EXPECT_EQ(text(AdviseDivisionCode("441302", kFoshanCities, DivisionLevel::County, "440600")),
              std::string("区县不在所属城市之下（应以4406开头）"_gbk));
    EXPECT_EQ(
        text(AdviseCreditCode("9111000010162374４"_gbk)),
        std::string(
            "含有统一社会信用代码不用的字符“４”（只用数字和大写字母，不用I、O、S、V、Z）"_gbk));
    EXPECT_EQ(
        text(AdviseCreditCode("91110000I01623741K")),
        std::string(
            "含有统一社会信用代码不用的字符“I”（只用数字和大写字母，不用I、O、S、V、Z）"_gbk));
}

// Beside the fields: marks on opening, on focus loss and going once fixed,
// never a box; the headless back end keeps them for tests.
TEST(AdviceMarks, AppearOnOpeningAndFocusLossAndGoWhenFixed) {
    TempFolder folder;
    std::ofstream("Quarnet.ini", std::ios::binary)
        << "[Config]\r\nCityCode=440600\r\nAreaCode=440604\r\nTownCode=440604100\r\n"
           "StationName=a\r\nLon=23.0\r\nLat=113.05\r\nPhone=1380013800\r\n"
           "ESTDATE=20190101\r\nScale=1\r\nOwnerType=1\r\n";
    const std::string swapped = "经度和纬度似乎填反了"_gbk;
    const std::string mobile = "手机号码应为以1开头的11位数字"_gbk;
    CDlg_FS_SD dialog;
    const std::string messages = RunHeadless(dialog, [&](HeadlessWindow& w) {
        EXPECT_EQ(w.AdviceMark(1008), mobile) << "on opening";
        EXPECT_EQ(w.AdviceMark(1004), swapped);
        EXPECT_EQ(w.AdviceMark(1005), swapped);
        EXPECT_EQ(w.AdviceMark(1000), "");
        EXPECT_EQ(w.AdviceMark(1002), "") << "a field without a rule";

        w.TypeChar(1008, "0");
        EXPECT_EQ(w.AdviceMark(1008), "") << "fixed: the mark goes at once";
        w.Backspace(1008);
        EXPECT_EQ(w.AdviceMark(1008), "") << "no new mark while typing";
        w.Focus(1009);
        EXPECT_EQ(w.AdviceMark(1008), mobile) << "on losing the focus";

        w.Paste(1004, "113.05", true);
        EXPECT_EQ(w.AdviceMark(1004), "");
        EXPECT_NE(w.AdviceMark(1005), swapped) << "the latitude's mark now says what is left";
        w.Paste(1005, "23.0", true);
        EXPECT_EQ(w.AdviceMark(1005), "");
        EXPECT_EQ(GetItemString(w.Dialog(), 1005), "23.0") << "advice changes no text";
    });
    EXPECT_EQ(messages, "") << "no box, ever";
}

}  // namespace
}  // namespace quarnet

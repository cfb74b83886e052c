// The installer's check runs a region's opening dry: what it reports against
// stored files, and that the file stays as it was, down to its time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/QuarnetApp.h"
#include "cli/OpeningAudit.h"
#include "tests/unit/TempFolder.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

const ReplayRegion& Region(std::string_view name) {
    for (const ReplayRegion& region : Regions()) {
        if (region.name == name) return region;
    }
    throw std::invalid_argument(std::string(name));
}

// The audit speaks UTF-8; the literals here are GBK, as the dialogs' are.
std::string U(const std::string& gbk) {
    return GbkToUtf8(gbk);
}

std::vector<std::string> Keys(const std::vector<AuditField>& fields) {
    std::vector<std::string> keys;
    for (const AuditField& field : fields) keys.push_back(field.key);
    return keys;
}

using Values = std::vector<std::pair<std::string, std::string>>;

// Every key the region asks for when there is no file, each with a value that
// its checks accept: what an installer fills in after a first check.
Values Complete(std::string_view region) {
    const std::map<std::string, std::string> accepted = {{"AreaCode", "441802"},
                                                         {"CityCode", "441800"},
                                                         {"TownCode", "441802100"},
                                                         {"ESTDATE", "20190101"}};
    Values values;
    for (const AuditField& field : AuditOpening(Region(region)).emptyFields) {
        const auto it = accepted.find(field.key);
        values.emplace_back(field.key, it == accepted.end() ? "1" : it->second);
    }
    return values;
}

std::string FileOf(const Values& values) {
    std::string file = "[Config]\r\n";
    for (const auto& [key, value] : values) file += key + "=" + value + "\r\n";
    return file;
}

std::string Slurp(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Change {
    std::string key, before, after;  // GBK
};

struct AuditCase {
    const char* name;
    const char* region;
    const char* filledFor;              // whose complete file is stored; nullptr: no file
    Values edits;                       // over that file; an empty key name drops the key
    std::vector<std::string> messages;  // GBK
    std::vector<Change> changes;
    std::vector<std::string> emptyKeys;
};

void PrintTo(const AuditCase& c, std::ostream* os) {
    *os << c.name;
}

class OpeningAuditTest : public ::testing::TestWithParam<AuditCase> {
  protected:
    TempFolder folder_;
};

std::optional<std::string> Stored(const AuditCase& c) {
    if (c.filledFor == nullptr) return std::nullopt;
    Values values = Complete(c.filledFor);
    for (const auto& edit : c.edits) {
        // Named copies: Clang 14 cannot capture structured bindings.
        const std::string& key = edit.first;
        const std::string& value = edit.second;
        if (key.empty()) {
            std::erase_if(values, [&](const auto& kv) { return kv.first == value; });
            continue;
        }
        auto it = std::find_if(values.begin(), values.end(),
                               [&](const auto& kv) { return kv.first == key; });
        if (it == values.end()) it = values.insert(it, {key, ""});
        it->second = value;
    }
    return FileOf(values);
}

TEST_P(OpeningAuditTest, ReportsTheOpeningAndLeavesTheFileAsItWas) {
    const AuditCase& c = GetParam();
    const std::optional<std::string> stored = Stored(c);
    std::filesystem::file_time_type modified;
    if (stored) {
        std::ofstream("Quarnet.ini", std::ios::binary) << *stored;
        // Far from now, so that a rewrite could not keep it by chance.
        modified = std::filesystem::last_write_time("Quarnet.ini") - std::chrono::hours(24 * 400);
        std::filesystem::last_write_time("Quarnet.ini", modified);
    }

    const OpeningAudit audit = AuditOpening(Region(c.region));

    std::vector<std::string> messages;
    for (const std::string& m : c.messages) messages.push_back(U(m));
    EXPECT_EQ(audit.messages, messages);
    std::vector<std::string> changes, expectedChanges;
    for (const AuditChange& a : audit.changes) {
        changes.push_back(a.field.key + ": " + a.before + " -> " + a.after);
    }
    for (const Change& e : c.changes) {
        expectedChanges.push_back(e.key + ": " + U(e.before) + " -> " + U(e.after));
    }
    EXPECT_EQ(changes, expectedChanges);
    EXPECT_EQ(Keys(audit.emptyFields), c.emptyKeys);
    EXPECT_EQ(audit.Ready(), c.changes.empty() && c.emptyKeys.empty());

    if (stored) {
        EXPECT_EQ(Slurp("Quarnet.ini"), *stored);
        EXPECT_EQ(std::filesystem::last_write_time("Quarnet.ini"), modified);
    }
    EXPECT_EQ(std::filesystem::exists("Quarnet.ini"), stored.has_value());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), stored ? 1 : 0)
        << "no file beside it either";
}

const std::string kName60(60, 'n');
const std::string kName101(101, 'n');

INSTANTIATE_TEST_SUITE_P(
    StoredFiles, OpeningAuditTest,
    ::testing::Values(
        AuditCase{"complete_qingyuan", "qingyuan", "qingyuan", {}, {}, {}, {}},
        AuditCase{"complete_foshan", "foshan", "foshan", {}, {}, {}, {}},
        AuditCase{"complete_zhangjiakou", "zhangjiakou", "zhangjiakou", {}, {}, {}, {}},
        AuditCase{"complete_jinhua", "jinhua", "jinhua", {}, {}, {}, {}},
        // The focus-loss checks of the two dates do not run at this opening.
        AuditCase{"zhangjiakou_date_unchecked",
                  "zhangjiakou",
                  "zhangjiakou",
                  {{"clsj", "2019/01/01"}},
                  {},
                  {},
                  {}},
        AuditCase{"no_file",
                  "qingyuan",
                  nullptr,
                  {},
                  {"成立日期输入有误"_gbk, "区划编码长度不对"_gbk},
                  {},
                  {"AreaCode", "StationName", "Lon", "Lat", "Address", "Contact", "Phone", "JYZJC",
                   "JYZTYPE", "CREDITCODE", "ESTDATE", "UNAME", "UCONTACT", "GASCAPACITY",
                   "DIESELCAPACITY", "GASSALES", "DIESELS"}},
        AuditCase{"no_file_jinhua",
                  "jinhua",
                  nullptr,
                  {},
                  {},
                  {},
                  {"AreaCode", "StationName", "Lon", "Lat", "Address", "Contact", "Phone", "legal",
                   "orgCode", "username", "appid", "token"}},
        // One bad value per kind of check.
        AuditCase{"long_station_name",
                  "qingyuan",
                  "qingyuan",
                  {{"StationName", kName101}},
                  {"油站名称长度超出"_gbk},
                  {{"StationName", kName101, ""}},
                  {"StationName"}},
        AuditCase{"long_short_name",
                  "qingyuan",
                  "qingyuan",
                  {{"JYZJC", "十一个汉字的油站简称x"_gbk}},
                  {"油站简称长度超出"_gbk},
                  {{"JYZJC", "十一个汉字的油站简称x"_gbk, ""}},
                  {"JYZJC"}},
        AuditCase{"coordinate_sign",
                  "qingyuan",
                  "qingyuan",
                  {{"Lon", "-113.05"}},
                  {"不能包含数字与小数点之外的字符"_gbk},
                  {{"Lon", "-113.05", ""}},
                  {"Lon"}},
        // Refused while typing, silently, then the empty field by the full check.
        AuditCase{"dashed_est_date",
                  "qingyuan",
                  "qingyuan",
                  {{"ESTDATE", "2019-01-01"}},
                  {"成立日期输入有误"_gbk},
                  {{"ESTDATE", "2019-01-01", ""}},
                  {"ESTDATE"}},
        // The full check empties the field but keeps the key: not ready, no change.
        AuditCase{"impossible_est_date",
                  "foshan",
                  "foshan",
                  {{"ESTDATE", "20190229"}},
                  {"成立日期输入有误"_gbk},
                  {},
                  {"ESTDATE"}},
        AuditCase{"area_code_length",
                  "qingyuan",
                  "qingyuan",
                  {{"AreaCode", "44180"}},
                  {"区划编码长度不对"_gbk},
                  {{"AreaCode", "44180", ""}},
                  {"AreaCode"}},
        AuditCase{"town_code_length",
                  "foshan",
                  "foshan",
                  {{"TownCode", "441802"}},
                  {"乡镇街区划编码长度不对"_gbk},
                  {{"TownCode", "441802", ""}},
                  {"TownCode"}},
        AuditCase{"scale_range",
                  "foshan",
                  "foshan",
                  {{"Scale", "11"}},
                  {"年经营规模超出数值范围"_gbk},
                  {{"Scale", "11", ""}},
                  {"Scale"}},
        AuditCase{"ownership_range",
                  "foshan",
                  "foshan",
                  {{"OwnerType", "31"}},
                  {"所有制情况超出数值范围"_gbk},
                  {{"OwnerType", "31", ""}},
                  {"OwnerType"}},
        AuditCase{"long_detailed_address",
                  "zhangjiakou",
                  "zhangjiakou",
                  {{"jyzdzxx", std::string(51, 'a')}},
                  {"油站地址长度超出"_gbk},
                  {{"jyzdzxx", std::string(51, 'a'), ""}},
                  {"jyzdzxx"}},
        AuditCase{"silent_coordinate",
                  "zhangjiakou",
                  "zhangjiakou",
                  {{"jd", "E114.88"}},
                  {},
                  {{"jd", "E114.88", ""}},
                  {"jd"}},
        AuditCase{"jinhua_coordinate",
                  "jinhua",
                  "jinhua",
                  {{"Lat", "23,68"}},
                  {"不能包含数字与小数点之外的字符"_gbk},
                  {{"Lat", "23,68", ""}},
                  {"Lat"}},
        // Missing keys are empty fields, not changes: the value read stays empty.
        AuditCase{"missing_keys",
                  "qingyuan",
                  "qingyuan",
                  {{"", "Phone"}, {"", "ESTDATE"}},
                  {"成立日期输入有误"_gbk},
                  {},
                  {"Phone", "ESTDATE"}},
        // A file filled for Qingyuan: its name fits there, and is too long for Foshan,
        // whose own ten fields are still empty.
        AuditCase{
            "filled_for_qingyuan", "qingyuan", "qingyuan", {{"StationName", kName60}}, {}, {}, {}},
        AuditCase{
            "filled_for_qingyuan_opened_in_foshan",
            "foshan",
            "qingyuan",
            {{"StationName", kName60}},
            {"油站名称长度超出"_gbk, "城市区划编码长度不对"_gbk, "乡镇街区划编码长度不对"_gbk},
            {{"StationName", kName60, ""}},
            {"CityCode", "StationName", "Company", "JYJNum", "JYQNum", "Scale", "OwnerType",
             "Manufacturer", "OperateStaff", "TownCode", "YWSJHM"}},
        AuditCase{"filled_for_qingyuan_opened_in_jinhua",
                  "jinhua",
                  "qingyuan",
                  {},
                  {},
                  {},
                  {"legal", "orgCode", "username", "appid", "token"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The label is the one the dialog shows beside the field, also where the
// layout lists it after the field or with other labels on the same row.
TEST(OpeningAudit, NamesEachFieldByTheLabelBesideIt) {
    TempFolder folder;
    const std::pair<const char*, std::map<std::string, std::string>> expected[] = {
        {"qingyuan",
         {{"AreaCode", "行政区划编码"_gbk},
          {"Contact", "加油站联系人"_gbk},
          {"JYZJC", "加油站简称"_gbk},
          {"GASCAPACITY", "汽油总罐容"_gbk}}},
        {"foshan",
         {{"YWSJHM", "运维负责人手机号码"_gbk},
          {"Manufacturer", "在线系统供应商"_gbk},
          {"TownCode", "所属乡镇街区划编码"_gbk}}},
        {"zhangjiakou",
         {{"jd", "经度"_gbk}, {"jyzdz", "加油站地址(行政区)"_gbk}, {"clsj", "成立时间"_gbk}}},
        {"jinhua", {{"appid", "appid"}, {"token", "token"}, {"legal", "法人"_gbk}}},
    };
    for (const auto& [region, labels] : expected) {
        std::map<std::string, std::string> seen;
        for (const AuditField& field : AuditOpening(Region(region)).emptyFields) {
            EXPECT_FALSE(field.label.empty()) << region << ' ' << field.key;
            EXPECT_TRUE(seen.emplace(field.label, field.key).second)
                << region << ": " << field.label << " names two fields";
            if (labels.count(field.key)) {
                EXPECT_EQ(field.label, U(labels.at(field.key)));
            }
        }
    }
}

TEST(OpeningAudit, AnUnreadableFileIsToldWithTheReason) {
    TempFolder folder;
    EXPECT_EQ(SettingsReadFailure(), std::nullopt) << "a missing file is no failure";
    std::ofstream("Quarnet.ini") << "[Config]\n";
    EXPECT_EQ(SettingsReadFailure(), std::nullopt);
    std::filesystem::remove("Quarnet.ini");
    std::filesystem::create_directory("Quarnet.ini");
    const auto folder_failure = SettingsReadFailure();
    ASSERT_TRUE(folder_failure.has_value());
    EXPECT_EQ(folder_failure->systemError, EISDIR);
    std::filesystem::remove("Quarnet.ini");
    ASSERT_EQ(mkfifo("Quarnet.ini", 0600), 0);
    const auto fifo_failure = SettingsReadFailure();
    ASSERT_TRUE(fifo_failure.has_value()) << "told without waiting for a writer";
    EXPECT_EQ(fifo_failure->error, FileError::NotRegular);
}

// A station whose stored values draw advice: listed by field with its label,
// in field order (the registration picker after the edits); ready all the same.
TEST(OpeningAudit, ListsTheAdviceBesideTheFields) {
    TempFolder folder;
    Values values = Complete("jinhua");
    const std::map<std::string, std::string> edits = {{"Phone", "13800138000"},
                                                      {"Lon", "119.65"},
                                                      {"Lat", "29.08"},
                                                      {"AreaCode", "330702"},
                                                      {"orgCode", "12345678-9"}};
    for (auto& [key, value] : values) {
        if (edits.count(key)) value = edits.at(key);
    }
    values.emplace_back("registerDate", "2099-01-01");
    std::ofstream("Quarnet.ini", std::ios::binary) << FileOf(values);

    const OpeningAudit audit = AuditOpening(Region("jinhua"));
    std::vector<std::string> advice;
    for (const AuditAdvice& a : audit.advice) {
        advice.push_back(a.field.key + " " + a.field.label + " " + a.rule);
    }
    EXPECT_EQ(advice,
              (std::vector<std::string>{"orgCode " + U("组织机构代码"_gbk) + " organisationCode",
                                        "registerDate " + U("注册时间"_gbk) + " futureDate"}));
    EXPECT_TRUE(audit.Ready());
    EXPECT_FALSE(audit.StrictlyReady());
}

}  // namespace
}  // namespace quarnet

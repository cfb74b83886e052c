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
#include "tests/unit/FileBytes.h"
#include "tests/unit/TempFolder.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

// Throws invalid_argument carrying the name when FindRegion returns null, so a misspelt region
// fails the test instead of being dereferenced.
const AppRegion& Region(std::string_view name) {
    const AppRegion* region = FindRegion(name);
    if (region == nullptr) throw std::invalid_argument(std::string(name));
    return *region;
}

// The audit speaks UTF-8; the literals here are GBK, as the dialogs' are.
std::string U(const std::string& gbk) {
    // Expected texts are written as GBK literals and are converted here before being compared with
    // the audit's UTF-8 output.
    return GbkToUtf8(gbk);
}

// Keeps the audit's order, so comparisons against expected key lists check order as well as
// content.
std::vector<std::string> Keys(const std::vector<AuditField>& fields) {
    std::vector<std::string> keys;
    for (const AuditField& field : fields) keys.push_back(field.key);
    return keys;
}

using Values = std::vector<std::pair<std::string, std::string>>;

// What an installer has filled in for each region, written out by hand: every
// field that region's dialog asks for, each with a value that its checks
// accept and that draws no advice. One `key=value` a line.
std::string_view CompleteFile(std::string_view region) {
    // Built once on first call. The lines are joined by "\n" alone; FileOf adds the "\r\n" endings
    // and the section header.
    static const std::map<std::string_view, std::string> kFiles = {
        {"qingyuan", R"(AreaCode=441802
StationName=清远市清城区城北加油站
JYZJC=城北加油站
JYZTYPE=1
CREDITCODE=91441802MA4W12345G
ESTDATE=20190101
UNAME=李明
UCONTACT=07633123456
Address=清远市清城区北江路1号
Lon=113.056
Lat=23.682
Contact=王芳
Phone=13800138000
GASCAPACITY=90
DIESELCAPACITY=30
GASSALES=3000
DIESELS=1000)"_gbk},
        {"foshan", R"(CityCode=440600
AreaCode=440604
TownCode=440604100
StationName=佛山市禅城区季华加油站
Company=广东石油
Lon=113.122
Lat=23.021
Address=佛山市禅城区季华路2号
Contact=陈静
Phone=13800138000
JYJNum=6
JYQNum=12
Scale=5
OwnerType=1
Manufacturer=恒达环保
OperateStaff=赵强
YWSJHM=13900139000
JYZJC=季华加油站
JYZTYPE=1
CREDITCODE=91441802MA4W12345G
ESTDATE=20180601
UNAME=林涛
UCONTACT=075783123456
GASCAPACITY=120
DIESELCAPACITY=60
GASSALES=5000
DIESELS=2000)"_gbk},
        {"zhangjiakou", R"(jyzmc=张家口市桥东区胜利加油站
jyzjc=胜利加油站
fddbr=刘伟
cpyzsh=冀油零售证书0123号
yqls=中国石化
frdh=03138012345
wzfl=城区
jjlx=国有
lxr=张敏
lxdh=03138012346
xsqy=河北石油分公司
clsj=2010-05-01
gzsj=2021-06-01
zcdq=张家口市桥东区
zcdz=胜利北路3号
jyzdz=张家口市桥东区
jyzdzxx=胜利北路3号
nttltrq=0
jzjl=50
jyzt=营业
nttlqy=4000
nttlzl=6000
nttlcy=2000
yzbm=075000
zczj=500
jyfs=零售
cyrs=12
zysjry=3
cz=03138012347
zzjgdm=MA0C1234-0
cygsl=4
ygcsl=0
jd=114.886
wd=40.768)"_gbk},
        {"jinhua", R"(StationName=金华市婺城区人民路加油站
legal=周杰
orgCode=73456789-0
AreaCode=330702
Address=金华市婺城区人民西路4号
Contact=吴丽
Phone=13800138000
Lon=119.647
Lat=29.079
username=station0579
appid=wx0579
token=5f2b8c1e9d)"_gbk},
    };
    // A region missing from kFiles makes at() throw std::out_of_range.
    return kFiles.at(region);
}

// Splits each line at its first '=', so a value may itself contain '=': "k=a=b" gives key "k" and
// value "a=b". The file's key order is kept.
Values Complete(std::string_view region) {
    Values values;
    std::istringstream lines{std::string(CompleteFile(region))};
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        values.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return values;
}

// Writes a single [Config] section with CRLF endings; empty Values still yield the header line.
std::string FileOf(const Values& values) {
    std::string file = "[Config]\r\n";
    for (const auto& [key, value] : values) file += key + "=" + value + "\r\n";
    return file;
}

// One expected rewrite of a field by the opening: its key, the stored value and the value left
// behind.
struct Change {
    std::string key, before, after;  // GBK
};

// One stored file and what opening a region over it must report. messages, changes and emptyKeys
// are each compared in order.
struct AuditCase {
    const char* name;
    const char* region;
    const char* filledFor;              // whose complete file is stored; nullptr: no file
    Values edits;                       // over that file; an empty key name drops the key
    std::vector<std::string> messages;  // GBK
    std::vector<Change> changes;
    std::vector<std::string> emptyKeys;
};

// gtest calls this to print a failing parameter, so a failure names the case instead of dumping
// its fields.
void PrintTo(const AuditCase& c, std::ostream* os) {
    *os << c.name;
}

// The final check counts entries of the current folder and expects nothing there but the stored
// file, if any.
class OpeningAuditTest : public ::testing::TestWithParam<AuditCase> {
  protected:
    TempFolder folder_;
};

// Returns nullopt when no file is to be stored. Otherwise it starts from the named region's
// complete file and applies the edits in turn. An empty key removes every entry whose key equals
// the value, so {"", "Phone"} drops Phone. An existing key has its value replaced in place. A new
// key is appended at the end.
std::optional<std::string> Stored(const AuditCase& c) {
    if (c.filledFor == nullptr) return std::nullopt;
    Values values = Complete(c.filledFor);
    for (const auto& edit : c.edits) {
        // Named copies: Clang 14 cannot capture structured bindings.
        const std::string& key = edit.first;
        const std::string& value = edit.second;
        if (key.empty()) {
            // Here the value names the key to drop.
            std::erase_if(values, [&](const auto& kv) { return kv.first == value; });
            continue;
        }
        auto it = std::find_if(values.begin(), values.end(),
                               [&](const auto& kv) { return kv.first == key; });
        // Inserting at end() appends, and the returned iterator points at the new entry, whose
        // value is set on the next line.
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

    // The audit reads the file that was just stored, or finds none.
    const OpeningAudit audit = AuditOpening(Region(c.region));

    std::vector<std::string> messages;
    for (const std::string& m : c.messages) messages.push_back(U(m));
    EXPECT_EQ(audit.messages, messages);
    std::vector<std::string> changes, expectedChanges;
    // Changes are flattened to "key: before -> after" so that a mismatch prints readably; expected
    // values go through U because they are GBK.
    for (const AuditChange& a : audit.changes) {
        changes.push_back(a.field.key + ": " + a.before + " -> " + a.after);
    }
    for (const Change& e : c.changes) {
        expectedChanges.push_back(e.key + ": " + U(e.before) + " -> " + U(e.after));
    }
    EXPECT_EQ(changes, expectedChanges);
    EXPECT_EQ(Keys(audit.emptyFields), c.emptyKeys);
    // Ready is expected exactly when the case lists no change and no empty field, whatever
    // messages it lists.
    EXPECT_EQ(audit.Ready(), c.changes.empty() && c.emptyKeys.empty());

    if (stored) {
        EXPECT_EQ(Slurp("Quarnet.ini"), *stored);
        EXPECT_EQ(std::filesystem::last_write_time("Quarnet.ini"), modified);
    }
    // With no stored file, nothing may be created; with one, nothing may appear beside it.
    EXPECT_EQ(std::filesystem::exists("Quarnet.ini"), stored.has_value());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), stored ? 1 : 0)
        << "no file beside it either";
}

// 60 bytes fits Qingyuan's name limit but is too long for Foshan; 101 bytes is too long for
// Qingyuan.
const std::string kName60(60, 'n');
const std::string kName101(101, 'n');

// The case names become gtest test names. With no file, every Qingyuan field is empty and the
// opening still shows two messages. impossible_est_date empties ESTDATE with no change entry,
// while dashed_est_date records its change to "".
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

// The files above are complete by hand, not by the audit's say: each is ready
// without advice, and each key left out is the one empty field reported.
TEST(OpeningAudit, EachKeyMissingFromACompleteFileIsTheOneEmptyField) {
    // For each region, the complete file must be strictly ready, with no advice. Then each key in
    // turn is left out, and it alone must be reported empty; Qingyuan's 17 keys give 17 such
    // openings.
    TempFolder folder;
    for (const AppRegion& region : Regions()) {
        SCOPED_TRACE(std::string(region.name));
        const Values complete = Complete(region.name);
        // std::ofstream truncates, so each write replaces the previous file completely.
        std::ofstream("Quarnet.ini", std::ios::binary) << FileOf(complete);
        const OpeningAudit audit = AuditOpening(region);
        EXPECT_TRUE(audit.StrictlyReady()) << audit.advice.size() << " advice";
        for (std::size_t missing = 0; missing < complete.size(); ++missing) {
            Values values = complete;
            // Erasing by index from a fresh copy keeps every other key, in its original order.
            values.erase(values.begin() + static_cast<std::ptrdiff_t>(missing));
            std::ofstream("Quarnet.ini", std::ios::binary) << FileOf(values);
            EXPECT_EQ(Keys(AuditOpening(region).emptyFields),
                      std::vector<std::string>{complete[missing].first});
        }
    }
}

// The label is the one the dialog shows beside the field, also where the
// layout lists it after the field or with other labels on the same row.
TEST(OpeningAudit, NamesEachFieldByTheLabelBesideIt) {
    // No settings file is written, so every field of each region is reported empty and must carry
    // a label. Each label must be non-empty and unique within its region, and the sampled ones
    // must equal the dialog's text once converted to UTF-8.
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
            // emplace fails when the label is already present, which means two fields share one
            // label.
            EXPECT_TRUE(seen.emplace(field.label, field.key).second)
                << region << ": " << field.label << " names two fields";
            if (labels.count(field.key)) {
                EXPECT_EQ(field.label, U(labels.at(field.key)));
            }
        }
    }
}

// Walks four states of the path: missing and readable both give nullopt, a folder of that name
// fails with EISDIR, and a FIFO is refused as not regular.
TEST(OpeningAudit, AnUnreadableFileIsToldWithTheReason) {
    TempFolder folder;
    EXPECT_EQ(SettingsReadFailure(), std::nullopt) << "a missing file is no failure";
    // Text mode with a bare '\n'; a header with no keys still reads without failure.
    std::ofstream("Quarnet.ini") << "[Config]\n";
    EXPECT_EQ(SettingsReadFailure(), std::nullopt);
    std::filesystem::remove("Quarnet.ini");
    std::filesystem::create_directory("Quarnet.ini");
    const auto folder_failure = SettingsReadFailure();
    ASSERT_TRUE(folder_failure.has_value());
    EXPECT_EQ(folder_failure->systemError, EISDIR);
    std::filesystem::remove("Quarnet.ini");
    // Opening a FIFO for reading blocks until a writer appears, so refusing it as not regular is
    // what keeps this check from hanging.
    ASSERT_EQ(mkfifo("Quarnet.ini", 0600), 0);
    const auto fifo_failure = SettingsReadFailure();
    ASSERT_TRUE(fifo_failure.has_value()) << "told without waiting for a writer";
    EXPECT_EQ(fifo_failure->error, FileError::NotRegular);
}

// A station whose stored values draw advice: listed by field with its label,
// in field order (the registration picker after the edits); ready all the same.
TEST(OpeningAudit, ListsTheAdviceBesideTheFields) {
    // Phone, Lon, Lat and AreaCode are set to the complete file's own values, and only orgCode
    // differs from it. A future registerDate is appended. The expected result is two advice
    // entries in field order, a file that is Ready but not StrictlyReady, and one place resolved
    // from AreaCode.
    TempFolder folder;
    Values values = Complete("jinhua");
    const std::map<std::string, std::string> edits = {{"Phone", "13800138000"},
                                                      {"Lon", "119.647"},
                                                      {"Lat", "29.079"},
                                                      {"AreaCode", "330702"},
                                                      {"orgCode", "12345678-9"}};
    // Values are replaced in place, so the complete file's key order is kept.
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
    // Only AreaCode is expected to yield a place; its name is compared after conversion to UTF-8.
    ASSERT_EQ(audit.places.size(), 1u);
    EXPECT_EQ(audit.places[0].key, "AreaCode");
    EXPECT_EQ(audit.places[0].code, "330702");
    EXPECT_EQ(audit.places[0].name, U("婺城区"_gbk));
}

}  // namespace
}  // namespace quarnet

// How quarnet-cli check prints an audit: the operator's text and the JSON for
// batch tools.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/AuditReport.h"
#include "cli/OpeningAudit.h"
#include "text/GbkLiteral.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

// The report speaks UTF-8; the literals here are GBK, as the dialogs' are.
std::string U(const std::string& gbk) {
    return GbkToUtf8(gbk);
}

OpeningAudit Printed() {
    OpeningAudit audit{"jinhua", {"a \"quoted\" C:\\VR"}, {}, {}, {}, {}};
    audit.changes.push_back({{"token", "token"}, "secret-before", "secret-after", true});
    audit.changes.push_back({{U("纬度"_gbk), "Lat"}, "2\x01", "", false});
    audit.emptyFields.push_back({"legal", "legal"});
    audit.places.push_back({"AreaCode", "330702", U("婺城区"_gbk), U("婺城区"_gbk)});
    audit.advice.push_back({{U("手机号码"_gbk), "Phone"}, "mobileNumber", "\"11\""});
    return audit;
}

TEST(AuditReport, TextNeverShowsAMaskedValueAndEscapesControls) {
    std::ostringstream text;
    PrintAudit(text, Printed(), false);
    EXPECT_EQ(text.str(), U("消息：a \"quoted\" C:\\VR\n"_gbk
                            "修改：token（token）（值不显示）\n"_gbk
                            "修改：纬度（Lat） '2\\x01' → ''\n"_gbk
                            "空字段：legal（legal）\n"_gbk
                            "区划：AreaCode 330702 婺城区\n"_gbk
                            "提醒：手机号码（Phone） \"11\"\n"_gbk
                            "结论：未就绪（2 个值会被修改，1 个必填字段为空；1 条提醒）\n"_gbk));
}

// A box's text keeps its line in the text, as in a replay's transcript, and
// is whole in the JSON.
TEST(AuditReport, AMessageWithALineBreakStaysOnItsLine) {
    const OpeningAudit audit{"qingyuan", {"first\r\nsecond"}, {}, {}, {}, {}};
    std::ostringstream text, json;
    PrintAudit(text, audit, false);
    PrintAuditJson(json, audit, "", false);
    EXPECT_EQ(text.str().substr(0, text.str().find('\n') + 1), U("消息：first\\r\\nsecond\n"_gbk));
    EXPECT_NE(json.str().find(R"("messages":["first\u000d\u000asecond"])"), std::string::npos)
        << json.str();
}

// Advice is counted beside the verdict, and under --strict it is a reason.
TEST(AuditReport, VerdictCountsAdviceAndStrictCountsItAgainst) {
    OpeningAudit audit{"qingyuan", {}, {}, {}, {}, {}};
    audit.advice.push_back({{"", "Phone"}, "mobileNumber", "x"});
    audit.advice.push_back({{"", "Lon"}, "coordinateRange", "y"});
    const auto verdict = [&](bool strict) {
        std::ostringstream out;
        PrintAuditSummary(out, audit, strict);
        return out.str();
    };
    EXPECT_EQ(verdict(false),
              U("qingyuan：就绪（打开时不修改任何值，可以触发上传；2 条提醒）\n"_gbk));
    EXPECT_EQ(verdict(true), U("qingyuan：未就绪（2 条提醒）\n"_gbk));
    audit.emptyFields.push_back({"", "Phone"});
    EXPECT_EQ(verdict(true), U("qingyuan：未就绪（1 个必填字段为空，2 条提醒）\n"_gbk));
}

TEST(AuditReport, JsonIsOneEscapedObjectWithoutMaskedValues) {
    std::ostringstream json;
    PrintAuditJson(json, Printed(), "/station/Quarnet.ini", false);
    EXPECT_EQ(json.str(),
              "{\"file\":\"/station/Quarnet.ini\",\"region\":\"jinhua\","
              "\"messages\":[\"a \\\"quoted\\\" C:\\\\VR\"],"
              "\"changes\":[{\"key\":\"token\",\"label\":\"token\",\"masked\":true},"
              "{\"key\":\"Lat\",\"label\":\"" +
                  U("纬度"_gbk) +
                  "\",\"masked\":false,\"before\":\"2\\u0001\",\"after\":\"\"}],"
                  "\"emptyFields\":[{\"key\":\"legal\",\"label\":\"legal\"}],"
                  "\"places\":[{\"key\":\"AreaCode\",\"code\":\"330702\",\"name\":\"" +
                  U("婺城区"_gbk) +
                  "\"}],"
                  "\"advice\":[{\"key\":\"Phone\",\"label\":\"" +
                  U("手机号码"_gbk) +
                  "\",\"rule\":\"mobileNumber\",\"text\":\"\\\"11\\\"\"}],\"ready\":false}\n");
}

// Every control character as \u00XX, as the check has always printed them,
// also those JSON could write as \t or \n; a backslash before a t stays one.
TEST(AuditReport, JsonEscapesEveryControlCharacterTheSameWay) {
    OpeningAudit audit{"qingyuan", {}, {}, {}, {}, {}};
    audit.changes.push_back({{"", "Address"}, "a\tb\b\f\n\r", "C:\\temp", false});
    std::ostringstream json;
    PrintAuditJson(json, audit, "", false);
    EXPECT_NE(json.str().find(R"("before":"a\u0009b\u0008\u000c\u000a\u000d","after":"C:\\temp")"),
              std::string::npos)
        << json.str();
}

}  // namespace
}  // namespace quarnet

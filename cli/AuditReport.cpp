#include "cli/AuditReport.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/QuotedInput.h"

namespace quarnet {
namespace {

// The tool's own words for the terminal, in UTF-8: u8 literals, as a plain
// Chinese literal is a GBK text of the system ("..."_gbk).
std::string Words(const char8_t* utf8) {
    return reinterpret_cast<const char*>(utf8);
}

std::string Named(const AuditField& field) {
    if (field.label.empty()) return field.key;
    return field.label + Words(u8"（") + field.key + Words(u8"）");
}

std::string Verdict(const OpeningAudit& audit) {
    if (audit.Ready()) return Words(u8"就绪（打开时不修改任何值，可以触发上传）");
    std::string reasons;
    if (!audit.changes.empty()) {
        reasons += std::to_string(audit.changes.size()) + Words(u8" 个值会被修改");
    }
    if (!audit.emptyFields.empty()) {
        if (!reasons.empty()) reasons += Words(u8"，");
        reasons += std::to_string(audit.emptyFields.size()) + Words(u8" 个必填字段为空");
    }
    return Words(u8"未就绪（") + reasons + Words(u8"）");
}

using Json = nlohmann::ordered_json;

// What nlohmann writes, with the five control characters it escapes by a
// letter (\b \f \n \r \t) escaped as \u00XX like the others, as the check
// has always printed them: fleet tools compare the output byte for byte. In
// JSON text a backslash only ever starts an escape, so the pairs are safe to
// rewrite one by one.
std::string Dumped(const Json& json) {
    static constexpr std::string_view kLetters = "bfnrt";
    static constexpr std::string_view kCodes[] = {"u0008", "u000c", "u000a", "u000d", "u0009"};
    const std::string text = json.dump(-1, ' ', false, Json::error_handler_t::replace);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] != '\\' || i + 1 == text.size()) continue;
        const char escaped = text[++i];
        const std::size_t letter = kLetters.find(escaped);
        out += letter == std::string_view::npos ? std::string_view(&escaped, 1) : kCodes[letter];
    }
    return out;
}

Json Field(const AuditField& field) {
    return {{"key", field.key}, {"label", field.label}};
}

Json Change(const AuditChange& change) {
    Json out = Field(change.field);
    out["masked"] = change.masked;
    if (!change.masked) {
        out["before"] = change.before;
        out["after"] = change.after;
    }
    return out;
}

Json Object(const OpeningAudit& audit) {
    Json changes = Json::array();
    for (const AuditChange& change : audit.changes) changes.push_back(Change(change));
    Json empty = Json::array();
    for (const AuditField& field : audit.emptyFields) empty.push_back(Field(field));
    return {{"region", audit.region},
            {"messages", audit.messages},
            {"changes", std::move(changes)},
            {"emptyFields", std::move(empty)},
            {"ready", audit.Ready()}};
}

}  // namespace

void PrintAudit(std::ostream& out, const OpeningAudit& audit) {
    for (const std::string& message : audit.messages) out << Words(u8"消息：") << message << '\n';
    for (const AuditChange& change : audit.changes) {
        out << Words(u8"修改：") << Named(change.field);
        if (change.masked) {
            out << Words(u8"（值不显示）") << '\n';
        } else {
            out << ' ' << QuotedInput(change.before) << Words(u8" → ") << QuotedInput(change.after)
                << '\n';
        }
    }
    for (const AuditField& field : audit.emptyFields) {
        out << Words(u8"空字段：") << Named(field) << '\n';
    }
    out << Words(u8"结论：") << Verdict(audit) << '\n';
}

void PrintAuditSummary(std::ostream& out, const OpeningAudit& audit) {
    out << audit.region << Words(u8"：") << Verdict(audit) << '\n';
}

void PrintAuditJson(std::ostream& out, const OpeningAudit& audit) {
    out << Dumped(Object(audit)) << '\n';
}

void PrintAuditsJson(std::ostream& out, std::span<const OpeningAudit> audits) {
    const bool ready =
        std::any_of(audits.begin(), audits.end(), [](const OpeningAudit& a) { return a.Ready(); });
    Json regions = Json::array();
    for (const OpeningAudit& audit : audits) regions.push_back(Object(audit));
    out << Dumped({{"ready", ready}, {"regions", std::move(regions)}}) << '\n';
}

}  // namespace quarnet

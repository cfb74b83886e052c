#include "cli/AuditReport.h"

#include <algorithm>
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

std::string Json(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += {'\\', c};
        } else if (byte < 0x20) {
            out += {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
        } else {
            out += c;
        }
    }
    return out + '"';
}

// Built by appending: GCC 12 warns falsely (-Wrestrict) on a literal joined
// to a temporary string.
std::string Json(const AuditField& field) {
    std::string out = "\"key\":";
    out += Json(field.key);
    out += ",\"label\":";
    out += Json(field.label);
    return out;
}

std::string Json(const AuditChange& change) {
    std::string out = "{";
    out += Json(change.field);
    out += change.masked ? ",\"masked\":true" : ",\"masked\":false";
    if (!change.masked) {
        out += ",\"before\":";
        out += Json(change.before);
        out += ",\"after\":";
        out += Json(change.after);
    }
    out += '}';
    return out;
}

std::string JsonObject(const AuditField& field) {
    std::string out = "{";
    out += Json(field);
    out += '}';
    return out;
}

template <class Items, class Render>
std::string JsonArray(const Items& items, Render render) {
    std::string out = "[";
    for (const auto& item : items) {
        if (out.size() > 1) out += ',';
        out += render(item);
    }
    out += ']';
    return out;
}

std::string Json(const OpeningAudit& audit) {
    std::string out = "{\"region\":";
    out += Json(audit.region);
    out += ",\"messages\":";
    out += JsonArray(audit.messages, [](const std::string& m) { return Json(m); });
    out += ",\"changes\":";
    out += JsonArray(audit.changes, [](const AuditChange& c) { return Json(c); });
    out += ",\"emptyFields\":";
    out += JsonArray(audit.emptyFields, JsonObject);
    out += audit.Ready() ? ",\"ready\":true}" : ",\"ready\":false}";
    return out;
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
    out << Json(audit) << '\n';
}

void PrintAuditsJson(std::ostream& out, std::span<const OpeningAudit> audits) {
    const bool ready =
        std::any_of(audits.begin(), audits.end(), [](const OpeningAudit& a) { return a.Ready(); });
    out << "{\"ready\":" << (ready ? "true" : "false")
        << ",\"regions\":" << JsonArray(audits, [](const OpeningAudit& a) { return Json(a); })
        << "}\n";
}

}  // namespace quarnet

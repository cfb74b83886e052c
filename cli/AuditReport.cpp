/*
 * Renders an OpeningAudit either as Chinese text lines for the installer or as one-line JSON for
 * fleet tools. The text path goes through Named, OneLine and Verdict. The JSON path builds
 * insertion-ordered objects with Object and its item renderers, then writes them through Dumped.
 * Both paths choose readiness the same way, StrictlyReady under strict and Ready otherwise, so the
 * verdict line and "ready" agree.
 */
#include "cli/AuditReport.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "text/QuotedInput.h"

namespace quarnet {
namespace {

// The tool's own words for the terminal, in UTF-8: u8 literals, as a plain
// Chinese literal is a GBK text of the system ("..."_gbk).
std::string Words(const char8_t* utf8) {
    // char8_t and char share size and representation, so the bytes are copied unchanged up to the
    // terminating zero.
    return reinterpret_cast<const char*>(utf8);
}

// A field with no label, such as a change to a key no field writes, is named by its key alone.
// Otherwise the name is the label, then the key in full-width parentheses.
std::string Named(const AuditField& field) {
    if (field.label.empty()) return field.key;
    return field.label + Words(u8"（") + field.key + Words(u8"）");
}

// A box's text on its one line, its line breaks written as a replay's
// transcript writes them.
std::string OneLine(const std::string& text) {
    std::string line;
    for (const char c : text) {
        if (c == '\r') {
            line += "\\r";
        } else if (c == '\n') {
            line += "\\n";
        } else {
            line += c;
        }
    }
    return line;
}

std::string Count(std::size_t count, const char8_t* what) {
    return std::to_string(count) + Words(what);
}

// Advice is counted beside the verdict; under --strict it is one of the
// reasons for it.
std::string Verdict(const OpeningAudit& audit, bool strict) {
    // The advice text is built first because both branches use it: beside the ready words, as a
    // reason under strict, or after a semicolon otherwise.
    std::string advice;
    if (!audit.advice.empty()) advice = Count(audit.advice.size(), u8" 条提醒");
    const bool ready = strict ? audit.StrictlyReady() : audit.Ready();
    if (ready) {
        return Words(u8"就绪（打开时不修改任何值，可以触发上传") +
               (advice.empty() ? "" : Words(u8"；") + advice) + Words(u8"）");
    }
    // Example, not strict, with 2 changes, 1 empty field and 3 pieces of advice: the two counts
    // are joined by a full-width comma, then a semicolon and the advice count follow, all inside
    // parentheses. Under strict the advice count becomes a third reason instead.
    std::vector<std::string> reasons;
    if (!audit.changes.empty()) reasons.push_back(Count(audit.changes.size(), u8" 个值会被修改"));
    if (!audit.emptyFields.empty()) {
        reasons.push_back(Count(audit.emptyFields.size(), u8" 个必填字段为空"));
    }
    if (strict && !advice.empty()) reasons.push_back(advice);
    std::string text = Words(u8"未就绪（");
    for (std::size_t i = 0; i < reasons.size(); ++i) {
        text += (i == 0 ? "" : Words(u8"，")) + reasons[i];
    }
    if (!strict && !advice.empty()) text += Words(u8"；") + advice;
    return text + Words(u8"）");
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
    // Indent -1 keeps the output on one line, ensure_ascii false leaves non-ASCII text as raw
    // UTF-8, and the replace handler writes U+FFFD for invalid UTF-8 instead of throwing.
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

// For a masked change, before and after are not added at all, not even as empty strings.
Json Change(const AuditChange& change) {
    Json out = Field(change.field);
    out["masked"] = change.masked;
    if (!change.masked) {
        out["before"] = change.before;
        out["after"] = change.after;
    }
    return out;
}

Json Place(const AuditPlace& place) {
    return {{"key", place.key}, {"code", place.code}, {"name", place.name}};
}

Json Advice(const AuditAdvice& advice) {
    Json out = Field(advice.field);
    out["rule"] = advice.rule;
    out["text"] = advice.text;
    return out;
}

template <class Items, class Render>
Json Array(const Items& items, Render render) {
    // Starting from an explicit array makes an empty list print as [] rather than null.
    Json out = Json::array();
    for (const auto& item : items) out.push_back(render(item));
    return out;
}

Json Object(const OpeningAudit& audit, bool strict) {
    return {{"region", audit.region},
            {"messages", audit.messages},
            {"changes", Array(audit.changes, Change)},
            {"emptyFields", Array(audit.emptyFields, Field)},
            {"places", Array(audit.places, Place)},
            {"advice", Array(audit.advice, Advice)},
            {"ready", strict ? audit.StrictlyReady() : audit.Ready()}};
}

}  // namespace

void PrintSettingsFile(std::ostream& out, const std::string& file) {
    out << Words(u8"设置文件：") << file << '\n';
}

void PrintAudit(std::ostream& out, const OpeningAudit& audit, bool strict) {
    for (const std::string& message : audit.messages)
        out << Words(u8"消息：") << OneLine(message) << '\n';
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
    for (const AuditPlace& place : audit.places) {
        // The text line shows the place's words, while the JSON carries its name.
        out << Words(u8"区划：") << place.key << ' ' << place.code << ' ' << place.words << '\n';
    }
    for (const AuditAdvice& advice : audit.advice) {
        out << Words(u8"提醒：") << Named(advice.field) << ' ' << advice.text << '\n';
    }
    out << Words(u8"结论：") << Verdict(audit, strict) << '\n';
}

void PrintAuditSummary(std::ostream& out, const OpeningAudit& audit, bool strict) {
    out << audit.region << Words(u8"：") << Verdict(audit, strict) << '\n';
}

void PrintAuditJson(std::ostream& out, const OpeningAudit& audit, const std::string& file,
                    bool strict) {
    // "file" is inserted before update adds the audit's keys, so ordered_json keeps it first.
    Json json = {{"file", file}};
    json.update(Object(audit, strict));
    out << Dumped(json) << '\n';
}

void PrintAuditsJson(std::ostream& out, std::span<const OpeningAudit> audits,
                     const std::string& file, bool strict) {
    // any_of is false over an empty span, so no audits means not ready.
    const bool ready = std::any_of(audits.begin(), audits.end(), [&](const OpeningAudit& a) {
        return strict ? a.StrictlyReady() : a.Ready();
    });
    Json regions = Json::array();
    for (const OpeningAudit& audit : audits) regions.push_back(Object(audit, strict));
    out << Dumped({{"file", file}, {"ready", ready}, {"regions", std::move(regions)}}) << '\n';
}

void PrintUnreadable(std::ostream& out, const std::string& file, const std::string& reason) {
    PrintSettingsFile(out, file);
    out << Words(u8"结论：无法读取（") << reason << Words(u8"）") << '\n';
}

void PrintUnreadableJson(std::ostream& out, const std::string& file, const std::string* region,
                         const std::string& reason) {
    Json json = {{"file", file}};
    // A null region leaves the key out entirely; ready is false whatever the reason.
    if (region != nullptr) json["region"] = *region;
    json["error"] = reason;
    json["ready"] = false;
    out << Dumped(json) << '\n';
}

}  // namespace quarnet

#include "fields/StationFields.h"

#include <algorithm>

#include "platform/Calendar.h"
#include "settings/Config.h"
#include "text/CharClass.h"

namespace quarnet {

const GbkLiteral kCoordinateRefusedMessage = "不能包含数字与小数点之外的字符"_gbk;
const GbkLiteral kShortNameTooLongMessage = "油站简称长度超出"_gbk;
const GbkLiteral kEstDateInvalidMessage = "成立日期输入有误"_gbk;

namespace {

constexpr int kEstDateId = kEstDateField.id;
constexpr const char* kEstDateTypingPattern = "^[1-9]\\d{0,7}$";

void WriteCoordinate(CFieldDialog& dialog, const FieldRow& field) {
    if (!IsCoordinateText(GetItemString(dialog, field.id))) {
        dialog.MessageBox(kCoordinateRefusedMessage);
        BindField(dialog, field.id, "", 0);
        return;
    }
    WriteItem(dialog, field.id, field.key);
}

}  // namespace

bool IsCoordinateText(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == '.' || IsAsciiDigit(c); });
}

void WriteItem(CFieldDialog& dialog, int id, const char* key) {
    WriteField(dialog, key, GetItemString(dialog, id));
}

void WriteItemUpTo(CFieldDialog& dialog, const FieldRow& field, const char* message) {
    if (GetItemString(dialog, field.id).size() > field.form.maxBytes) {
        dialog.MessageBox(message);
        BindField(dialog, field.id, "", 0);
    }
    WriteItem(dialog, field.id, field.key);
}

void ClearUnlessLengthIn(CFieldDialog& dialog, const FieldRow& field, const char* message) {
    const std::size_t length = GetItemString(dialog, field.id).size();
    if (length >= field.form.minBytes && length <= field.form.maxBytes) return;
    dialog.MessageBox(message);
    BindField(dialog, field.id, "", 0);
}

void OnEnChangeLon(CFieldDialog& dialog) {
    WriteCoordinate(dialog, kLonField);
}
void OnEnChangeLat(CFieldDialog& dialog) {
    WriteCoordinate(dialog, kLatField);
}

void OnEnChangeShortName(CFieldDialog& dialog) {
    WriteItemUpTo(dialog, kShortNameField, kShortNameTooLongMessage);
}

void OnEnChangeEstDate(CEstDateDialog& dialog) {
    const std::string typed = GetItemString(dialog, kEstDateId);
    if (typed.empty()) return;
    if (!MatchesPattern(typed, kEstDateTypingPattern)) {
        BindField(dialog, kEstDateId, dialog.m_strEstDate, 0);
    }
    std::string accepted = GetItemString(dialog, kEstDateId);
    WriteField(dialog, kEstDateField.key, accepted);
    dialog.m_strEstDate = std::move(accepted);
}

void OnEnKillfocusEstDate(CEstDateDialog& dialog) {
    if (IsEstablishmentDate(GetItemString(dialog, kEstDateId))) return;
    dialog.MessageBox(kEstDateInvalidMessage);
    BindField(dialog, kEstDateId, "", 0);
}

bool IsEstablishmentDate(const std::string& text) {
    return ParseCalendarDate(text, DateSpelling::Digits).has_value();
}

}  // namespace quarnet

#include "fields/StationFields.h"

#include "platform/Calendar.h"
#include "settings/Config.h"

namespace quarnet {
namespace {

constexpr int kEstDateId = kEstDateField.id;
constexpr const char* kEstDateTypingPattern = "^[1-9]\\d{0,7}$";

}  // namespace

void WriteItem(CFieldDialog& dialog, int id, const char* key) {
    WriteField(dialog, key, GetItemString(dialog, id));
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

bool IsEstablishmentDate(const std::string& text) {
    return ParseCalendarDate(text, DateSpelling::Digits).has_value();
}

}  // namespace quarnet

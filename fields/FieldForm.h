// What a field accepts, stated once in its field-table row: the dialogs'
// checks read their limits from it, and the format hints and the data
// dictionary (quarnet-cli fields) put it into the operator's words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/Layout.h"

namespace quarnet {

// The rule of a field's checks.
enum class FormRule {
    Text,        // any text up to maxBytes
    Coordinate,  // ASCII digits and points only
    DigitCount,  // minBytes to maxBytes digits, checked on leaving the field
    DigitsDate,  // YYYYMMDD, a real day
    DashedDate,  // YYYY-MM-DD, a real day
    NumberUpTo,  // a number not above numberLimit
};

// Whether the form's check runs while the operator types; else it runs when
// the field loses the focus, as a code or a date is typed a character at a
// time and is whole only at the end.
constexpr bool FormChecksWhileTyping(FormRule rule) {
    return rule == FormRule::Text || rule == FormRule::Coordinate || rule == FormRule::NumberUpTo;
}

// Whether every byte is an ASCII digit or a point (the empty text too): the
// characters a coordinate may hold.
bool IsCoordinateText(std::string_view text);

// No length check of the field's own; the store still cuts values to
// kConfigValueMaxBytes.
inline constexpr std::size_t kNoLengthLimit = std::numeric_limits<std::size_t>::max();

struct FieldForm {
    FormRule rule = FormRule::Text;
    std::size_t minBytes = 0;
    std::size_t maxBytes = kNoLengthLimit;
    std::int32_t numberLimit = 0;
};

constexpr FieldForm UpToBytes(std::size_t maxBytes) {
    return {FormRule::Text, 0, maxBytes};
}
constexpr FieldForm DigitCount(std::size_t minDigits, std::size_t maxDigits = kNoLengthLimit) {
    return {FormRule::DigitCount, minDigits, maxDigits};
}
constexpr FieldForm NumberUpTo(std::int32_t limit) {
    return {FormRule::NumberUpTo, 0, kNoLengthLimit, limit};
}
inline constexpr FieldForm kCoordinateForm{FormRule::Coordinate};
inline constexpr FieldForm kDigitsDateForm{FormRule::DigitsDate, 8, 8};
inline constexpr FieldForm kDashedDateForm{FormRule::DashedDate, 10, 10};

// How a field takes its text, from its control's style.
enum class FieldKind { Text, Digits, MultiLine, DatePicker, Masked };

FieldKind KindOf(const ControlDef& control);

// The kind as the data dictionary names it: "text", "digits", "multiline",
// "datePicker", "masked".
const char* KindName(FieldKind kind);
// The kind in the operator's words (GBK).
std::string KindWords(FieldKind kind);

// The most bytes a field's value keeps: the check's limit, or else what the
// store keeps.
std::size_t StoredLimit(const FieldForm& form);

// What the field accepts and how long it may be, in the operator's words
// (GBK), such as "只能填数字和小数点，最多999位" or "最多10个汉字或20个字母数字";
// never empty. The format hints and the data dictionary show these words.
std::string FormWords(const FieldForm& form, FieldKind kind);

}  // namespace quarnet

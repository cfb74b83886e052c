/*
 * Turns a field's form and its control's kind into the words the operator reads as a hint, and
 * sorts controls into field kinds. FormWords picks the words by the form's rule and falls back to
 * byte limits for plain text, capped by StoredLimit at what a settings value may hold.
 */
#include "fields/FieldForm.h"

#include <algorithm>

#include "settings/Config.h"
#include "text/CharClass.h"
#include "text/GbkLiteral.h"

namespace quarnet {
namespace {

std::string Number(std::size_t n) {
    return std::to_string(n);
}

// A byte limit as an operator counts: two bytes a Chinese character.
std::string TextLimitWords(std::size_t maxBytes) {
    // An odd limit rounds down in characters: 51 bytes reads as 25 characters or 51 letters and
    // digits.
    return "最多"_gbk + Number(maxBytes / 2) + "个汉字或"_gbk + Number(maxBytes) + "个字母数字"_gbk;
}

std::string DigitLimitWords(std::size_t maxBytes) {
    return "最多"_gbk + Number(maxBytes) + "位"_gbk;
}

std::string DigitCountWords(const FieldForm& form) {
    // With no upper limit only the minimum is named. minBytes 11 and maxBytes 11 read as 11位数字; 6
    // and 8 read as a range.
    if (form.maxBytes == kNoLengthLimit) return Number(form.minBytes) + "位及以上数字"_gbk;
    if (form.minBytes == form.maxBytes) return Number(form.minBytes) + "位数字"_gbk;
    return Number(form.minBytes) + "到"_gbk + Number(form.maxBytes) + "位数字"_gbk;
}

std::string TextWords(const FieldForm& form, FieldKind kind) {
    if (kind == FieldKind::Digits) return "只能填数字，"_gbk + DigitLimitWords(StoredLimit(form));
    return TextLimitWords(StoredLimit(form));
}

}  // namespace

FieldKind KindOf(const ControlDef& control) {
    // The order decides for controls with several styles: a masked control is Masked even if it is
    // multi-line, and a multi-line one is MultiLine even if it takes only digits.
    if (control.kind == ControlKind::DatePicker) return FieldKind::DatePicker;
    if (IsMasked(control)) return FieldKind::Masked;
    if (IsMultiLine(control)) return FieldKind::MultiLine;
    if (IsDigitsOnly(control)) return FieldKind::Digits;
    return FieldKind::Text;
}

const char* KindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Digits:
            return "digits";
        case FieldKind::MultiLine:
            return "multiline";
        case FieldKind::DatePicker:
            return "datePicker";
        case FieldKind::Masked:
            return "masked";
        case FieldKind::Text:
            // Text, and any value outside the enumeration, falls through to the return after the
            // switch.
            break;
    }
    return "text";
}

std::string KindWords(FieldKind kind) {
    switch (kind) {
        case FieldKind::Digits:
            return "只能输入数字"_gbk;
        case FieldKind::MultiLine:
            return "多行文本"_gbk;
        case FieldKind::DatePicker:
            return "日期选择"_gbk;
        case FieldKind::Masked:
            return "隐藏显示的多行文本"_gbk;
        case FieldKind::Text:
            break;
    }
    return "文本"_gbk;
}

bool IsCoordinateText(std::string_view text) {
    // Checks characters only, so the empty text and a text such as 1..2 both pass.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == '.' || IsAsciiDigit(c); });
}

std::size_t StoredLimit(const FieldForm& form) {
    // The limit shown never exceeds kConfigValueMaxBytes, whatever the form allows.
    return std::min(form.maxBytes, kConfigValueMaxBytes);
}

std::string FormWords(const FieldForm& form, FieldKind kind) {
    switch (form.rule) {
        case FormRule::Coordinate:
            return "只能填数字和小数点，"_gbk + DigitLimitWords(StoredLimit(form));
        case FormRule::DigitCount:
            // Digit counts use the form's own minimum and maximum, not StoredLimit.
            return DigitCountWords(form);
        case FormRule::DigitsDate:
            return "YYYYMMDD（8位数字）"_gbk;
        case FormRule::DashedDate:
            if (kind == FieldKind::DatePicker) return "在日历中选择，存为YYYY-MM-DD"_gbk;
            return "YYYY-MM-DD"_gbk;
        case FormRule::NumberUpTo:
            return "不大于"_gbk + std::to_string(form.numberLimit) + "的数字"_gbk;
        case FormRule::Text:
            break;
    }
    return TextWords(form, kind);
}

}  // namespace quarnet

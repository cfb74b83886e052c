/*
 * Shortens a UTF-16 hint so that a caller-supplied measure accepts it. FitHint tries the whole
 * hint first, then ever shorter starts with an ellipsis after them. MayCutAt decides which cut
 * points keep numbers whole.
 */
#include "platform/TextFit.h"

namespace quarnet {
namespace {

bool IsDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'\uFF10' && c <= u'\uFF19');
}

bool IsPoint(char16_t c) {
    return c == u'.' || c == u'\uFF0E';
}

// A cut before position `at` keeps every number whole: 9.5 is one number.
bool MayCutAt(std::u16string_view text, std::size_t at) {
    // A cut at either end splits nothing. Digits and points count in both ASCII and fullwidth
    // forms.
    if (at == 0 || at >= text.size()) return true;
    const char16_t before = text[at - 1];
    const char16_t next = text[at];
    // In "9.5", cutting after "9" is refused because "." follows. Cutting after "." is refused by
    // the next line because "5" follows.
    if (IsDigit(before)) return !IsDigit(next) && !IsPoint(next);
    return !(IsPoint(before) && IsDigit(next));
}

}  // namespace

std::u16string FitHint(std::u16string_view hint,
                       const std::function<bool(std::u16string_view)>& fits) {
    if (fits(hint)) return std::u16string(hint);
    // Cuts run from size-1 down to 0. The first start that fits is therefore the longest. At 0 the
    // candidate is the ellipsis alone.
    for (std::size_t length = hint.size(); length-- > 0;) {
        if (!MayCutAt(hint, length)) continue;
        // A surrogate pair stays whole.
        if (length > 0 && hint[length] >= 0xDC00 && hint[length] <= 0xDFFF) continue;
        std::u16string shortened(hint.substr(0, length));
        shortened += kEllipsis;
        if (fits(shortened)) return shortened;
    }
    // Reached only when even the lone ellipsis does not fit. It is returned anyway.
    return std::u16string(1, kEllipsis);
}

}  // namespace quarnet

// Character classes the text checks share. ASCII only where it says so: the
// C library's classes follow the locale, and GBK bytes are no ASCII.
#pragma once

#include <string_view>

namespace quarnet {

constexpr bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether the text is one or more ASCII digits and nothing else.
constexpr bool AllAsciiDigits(std::string_view text) {
    for (char c : text) {
        if (!IsAsciiDigit(c)) return false;
    }
    return !text.empty();
}

// One whole character, UTF-8, that is an ASCII digit.
constexpr bool IsAsciiDigit(std::string_view utf8Char) {
    return utf8Char.size() == 1 && IsAsciiDigit(utf8Char[0]);
}

// A C0 control or DEL, as a UTF-16 code unit or a code point: what keys such
// as Backspace, Enter and Ctrl+V give instead of text.
constexpr bool IsControlChar(char32_t unit) {
    return unit < 0x20 || unit == 0x7F;
}

// UTF-16 code units.
constexpr bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
constexpr bool IsSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

}  // namespace quarnet

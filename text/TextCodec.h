// The one place where text crosses between GBK (controls, settings file) and
// Unicode (replay files, terminal, toolkits). Code page 936 on Windows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quarnet {

// UTF-8 to GBK; nullopt when a character has no GBK form or the input is not
// UTF-8. Never substitutes "?".
std::optional<std::string> Utf8ToGbk(std::string_view utf8);

// GBK to UTF-8. Bytes that are no GBK character become U+FFFD, so stored
// garbage can still be shown.
std::string GbkToUtf8(std::string_view gbk);

// UTF-16 (native byte order) to and from GBK, with the same rules.
std::optional<std::string> Utf16ToGbk(std::u16string_view utf16);
std::u16string GbkToUtf16(std::string_view gbk);

// Length in bytes of the longest prefix of `gbk` of at most `maxBytes` bytes
// that does not end inside a two-byte character.
std::size_t GbkPrefixLength(std::string_view gbk, std::size_t maxBytes);

// Byte offset of the last character of `gbk` (0 for empty text). A CR LF pair
// counts as one character, as a line break in an edit control does.
std::size_t GbkLastCharStart(std::string_view gbk);

// Splits UTF-8 into its characters (each a UTF-8 sequence); an invalid byte is
// a character of its own.
std::size_t Utf8CharLength(std::string_view utf8, std::size_t at);

// Whether `text` is well-formed UTF-8: no stray or missing continuation byte,
// no overlong form, no surrogate, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

}  // namespace quarnet

// Bad input named in an error message: bounded, one line, readable.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quarnet {

// How much of bad input a message repeats: enough to recognise it.
inline constexpr std::size_t kQuotedInputMaxChars = 80;

// `utf8` between single quotes, for a message on a terminal: at most
// kQuotedInputMaxChars characters ("..." marks a cut), control characters and
// bytes that are not UTF-8 written as escapes (\r, \n, \t, \0, \xNN), so a
// message stays one line and never carries raw terminal controls.
std::string QuotedInput(std::string_view utf8);

}  // namespace quarnet

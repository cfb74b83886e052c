// UTF-16 as Windows hands it over (command lines, paths, window text), and
// its conversion to the UTF-8 of replays and terminals and to GBK.
#pragma once

#include <string>
#include <string_view>

namespace quarnet {

// The same UTF-16 units seen as the codec's and as Windows' string types.
inline std::wstring_view AsWide(std::u16string_view s) {
    return {reinterpret_cast<const wchar_t*>(s.data()), s.size()};
}
inline std::u16string_view AsUtf16(std::wstring_view s) {
    return {reinterpret_cast<const char16_t*>(s.data()), s.size()};
}

// UTF-16 to UTF-8. A lone surrogate becomes the byte 0xFF, which no UTF-8
// reader accepts, so that text containing one is refused downstream rather
// than silently altered.
std::string Utf8FromWide(std::wstring_view wide);

// UTF-8 to UTF-16; bytes that form no UTF-8 character become U+FFFD.
std::wstring WideFromUtf8(std::string_view utf8);

// The GBK form of `wide`, leaving out each character that GBK cannot hold:
// for text that ought to hold none, where showing the rest beats showing
// nothing.
std::string GbkDroppingOthers(std::wstring_view wide);

}  // namespace quarnet

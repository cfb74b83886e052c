/*
 * Converts between Windows UTF-16 and UTF-8 or GBK. Utf8FromWide uses CharUnits to find lone
 * surrogates, encodes each run between them with EncodeUtf8, and puts the byte 0xFF in place of
 * each one. GbkDroppingOthers tries the whole text first. If Utf16ToGbk refuses it, it converts
 * each character alone and keeps only those that succeed.
 */
#include <windows.h>

#include <algorithm>

#include "text/CharClass.h"
#include "text/TextCodec.h"
#include "text/WideText.h"

namespace quarnet {
namespace {

// The length of the character at `at` in UTF-16 units; 0 for a lone surrogate.
std::size_t CharUnits(std::wstring_view wide, std::size_t at) {
    const wchar_t c = wide[at];
    if (IsHighSurrogate(c)) return at + 1 < wide.size() && IsLowSurrogate(wide[at + 1]) ? 2 : 0;
    return IsLowSurrogate(c) ? 0 : 1;
}

std::string EncodeUtf8(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), length, nullptr, nullptr);
    return out;
}

}  // namespace

std::string Utf8FromWide(std::wstring_view wide) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t at = 0; at < wide.size();) {
        const std::size_t units = CharUnits(wide, at);
        if (units != 0) {
            at += units;
            continue;
        }
        // For L"a\xD800b": "a" is encoded, 0xFF is appended, start moves to 2, and the final run
        // adds "b", giving "a\xFFb".
        out += EncodeUtf8(wide.substr(start, at - start)) + '\xFF';
        start = ++at;
    }
    return out + EncodeUtf8(wide.substr(start));
}

std::wstring WideFromUtf8(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), length);
    return out;
}

std::string GbkDroppingOthers(std::wstring_view wide) {
    if (auto whole = Utf16ToGbk(AsUtf16(wide))) return *whole;
    std::string out;
    for (std::size_t at = 0; at < wide.size();) {
        // A lone surrogate counts as one unit here so the walk advances past it; Utf16ToGbk
        // refuses it, and it is dropped.
        const std::size_t units = std::max<std::size_t>(CharUnits(wide, at), 1);
        out += Utf16ToGbk(AsUtf16(wide.substr(at, units))).value_or(std::string());
        at += units;
    }
    return out;
}

}  // namespace quarnet

/*
 * Implements the codec with the Windows code-page API. ToUtf16 and FromUtf16 make each conversion
 * in two calls, the first sizing the result and the second filling it, and every GBK or UTF-8 path
 * goes through UTF-16. Encoding to GBK is strict: lone surrogates are rejected beforehand, and any
 * use of the default character fails the conversion. Decoding GBK tries the whole text strictly,
 * then falls back to decoding character by character with U+FFFD.
 */
#include <windows.h>

#include "text/CharClass.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

constexpr UINT kGbk = 936;
constexpr wchar_t kReplacement = 0xFFFD;

const wchar_t* Wide(std::u16string_view s) {
    return reinterpret_cast<const wchar_t*>(s.data());
}

std::optional<std::u16string> ToUtf16(UINT codePage, std::string_view bytes) {
    // A zero length is how the API reports failure, so empty input is answered before calling it.
    if (bytes.empty()) return std::u16string();
    const int size = static_cast<int>(bytes.size());
    const int length =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (length == 0) return std::nullopt;
    std::u16string out(static_cast<std::size_t>(length), u'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size,
                        reinterpret_cast<wchar_t*>(out.data()), length);
    return out;
}

// A lead byte 0x81-0xFE starts a two-byte character when one follows.
std::size_t GbkCandidateLength(std::string_view gbk, std::size_t at) {
    const auto lead = static_cast<unsigned char>(gbk[at]);
    // A lead in the last byte is tried alone.
    return lead >= 0x81 && lead <= 0xFE && at + 1 < gbk.size() ? 2 : 1;
}

// Decodes character by character so that each byte which is no GBK character
// becomes one U+FFFD and decoding goes on after it.
std::u16string GbkToUtf16Lossy(std::string_view gbk) {
    std::u16string out;
    for (std::size_t at = 0; at < gbk.size();) {
        const std::size_t length = GbkCandidateLength(gbk, at);
        // When a pair fails, only its lead is replaced; the following byte is then tried as a
        // character start of its own.
        if (auto piece = ToUtf16(kGbk, gbk.substr(at, length))) {
            out += *piece;
            at += length;
        } else {
            out += static_cast<char16_t>(kReplacement);
            at += 1;
        }
    }
    return out;
}

std::optional<std::string> FromUtf16(UINT codePage, std::u16string_view utf16) {
    if (utf16.empty()) return std::string();
    const bool gbk = codePage == kGbk;
    // WC_ERR_INVALID_CHARS and a null used-default pointer are what CP_UTF8 accepts. For GBK,
    // turning off best-fit mapping and checking the usedDefault flag catch characters without a
    // GBK form.
    const DWORD flags = gbk ? WC_NO_BEST_FIT_CHARS : WC_ERR_INVALID_CHARS;
    const int size = static_cast<int>(utf16.size());
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultOut = gbk ? &usedDefault : nullptr;
    const int length = WideCharToMultiByte(codePage, flags, Wide(utf16), size, nullptr, 0, nullptr,
                                           usedDefaultOut);
    if (length == 0 || usedDefault) return std::nullopt;
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, flags, Wide(utf16), size, out.data(), length, nullptr,
                        usedDefaultOut);
    if (usedDefault) return std::nullopt;
    return out;
}

// Code page 936 has no character of its own for a lone surrogate, yet the
// conversion would map it to the default character without saying so.
bool HasLoneSurrogate(std::u16string_view utf16) {
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t c = utf16[i];
        // A high surrogate followed by a low one is a valid pair, and both units are skipped.
        if (IsHighSurrogate(c) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
            ++i;
        } else if (IsSurrogate(c)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<std::string> Utf8ToGbk(std::string_view utf8) {
    auto utf16 = ToUtf16(CP_UTF8, utf8);
    if (!utf16) return std::nullopt;
    return Utf16ToGbk(*utf16);
}

std::string GbkToUtf8(std::string_view gbk) {
    // An empty string is returned if the UTF-8 encoding fails.
    return FromUtf16(CP_UTF8, GbkToUtf16(gbk)).value_or(std::string());
}

std::optional<std::string> Utf16ToGbk(std::u16string_view utf16) {
    if (HasLoneSurrogate(utf16)) return std::nullopt;
    return FromUtf16(kGbk, utf16);
}

std::u16string GbkToUtf16(std::string_view gbk) {
    if (auto whole = ToUtf16(kGbk, gbk)) return *whole;
    return GbkToUtf16Lossy(gbk);
}

}  // namespace quarnet

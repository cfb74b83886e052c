/*
 * Builds a quoted, length-capped rendering of UTF-8 input, stepping one character at a time with
 * Utf8CharLength and writing control characters and stray bytes as escapes.
 */
#include "text/QuotedInput.h"

#include "text/TextCodec.h"

namespace quarnet {
namespace {

void AppendEscape(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    switch (byte) {
        case '\r':
            out += "\\r";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\0':
            out += "\\0";
            return;
        default:
            out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
    }
}

}  // namespace

std::string QuotedInput(std::string_view utf8) {
    std::string out = "'";
    std::size_t chars = 0;
    std::size_t at = 0;
    while (at < utf8.size()) {
        // The cap is checked before the next character, so "..." appears only when input remains;
        // exactly 80 characters end without it.
        if (chars == kQuotedInputMaxChars) {
            out += "...";
            break;
        }
        const std::size_t length = Utf8CharLength(utf8, at);
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const bool control = lead < 0x20 || lead == 0x7F;
        // A one-byte length with a lead of 0x80 or above means Utf8CharLength found no sequence
        // there, so a lone 0xC3 becomes "\xc3".
        if (control || (length == 1 && lead >= 0x80)) {
            AppendEscape(out, lead);
        } else {
            out.append(utf8.substr(at, length));
        }
        at += length;
        ++chars;
    }
    return out + "'";
}

}  // namespace quarnet

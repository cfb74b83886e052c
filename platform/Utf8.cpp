/*
 * Gives the byte length of the UTF-8 character that starts at `at`, from its lead byte. `at` must
 * be inside the string.
 */
#include "platform/TextCodec.h"

namespace quarnet {

std::size_t Utf8CharLength(std::string_view utf8, std::size_t at) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // A stray continuation byte, a truncated sequence or a bad continuation byte counts as one
    // byte. Scanning therefore always moves forward.
    if (at + length > utf8.size()) return 1;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(utf8[at + i]) & 0xC0) != 0x80) return 1;
    }
    return length;
}

}  // namespace quarnet

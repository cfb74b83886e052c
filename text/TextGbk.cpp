/*
 * Measures GBK text without decoding it, walking from the first byte because a trail byte can look
 * like ASCII. A lead 0x81–0xFE followed by a trail 0x40–0xFE other than 0x7F is one character;
 * anything else is one byte.
 */
#include "text/TextCodec.h"

namespace quarnet {
namespace {

bool IsGbkLead(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}

bool IsGbkTrail(unsigned char b) {
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

// Trail bytes overlap ASCII, so character starts are only known by walking
// from the beginning.
std::size_t GbkCharLength(std::string_view gbk, std::size_t at) {
    if (at + 1 >= gbk.size()) return 1;
    const auto lead = static_cast<unsigned char>(gbk[at]);
    const auto next = static_cast<unsigned char>(gbk[at + 1]);
    return IsGbkLead(lead) && IsGbkTrail(next) ? 2 : 1;
}

std::size_t GbkEditCharLength(std::string_view gbk, std::size_t at) {
    if (gbk[at] == '\r' && at + 1 < gbk.size() && gbk[at + 1] == '\n') return 2;
    return GbkCharLength(gbk, at);
}

}  // namespace

std::size_t GbkPrefixLength(std::string_view gbk, std::size_t maxBytes) {
    std::size_t at = 0;
    while (at < gbk.size()) {
        const std::size_t next = at + GbkCharLength(gbk, at);
        // A character that would cross maxBytes stops the walk: for "a" plus a two-byte character
        // and maxBytes 2, the result is 1.
        if (next > maxBytes) break;
        at = next;
    }
    return at;
}

std::size_t GbkLastCharStart(std::string_view gbk) {
    std::size_t last = 0;
    for (std::size_t at = 0; at < gbk.size(); at += GbkEditCharLength(gbk, at)) last = at;
    return last;
}

}  // namespace quarnet

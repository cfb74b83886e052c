/*
 * Parses a leading base-10 integer the way strtol does, skipping C-locale white space and one
 * sign, and saturates instead of overflowing by accumulating in 64 bits.
 */
#include "text/LeadingNumber.h"

#include <algorithm>
#include <limits>

#include "text/CharClass.h"

namespace quarnet {
namespace {

bool IsCSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

std::int32_t LeadingNumber(std::string_view text) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    std::size_t at = 0;
    while (at < text.size() && IsCSpace(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    // Saturating one past the largest magnitude keeps every step in range.
    std::int64_t magnitude = 0;
    for (; at < text.size() && IsAsciiDigit(text[at]); ++at) {
        magnitude = std::min(magnitude * 10 + (text[at] - '0'), -kMin);
    }
    // The magnitude is capped at 2147483648, so "-2147483649" yields the minimum and "9999999999"
    // clamps to 2147483647.
    return static_cast<std::int32_t>(std::clamp(negative ? -magnitude : magnitude, kMin, kMax));
}

}  // namespace quarnet

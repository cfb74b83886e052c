// Numbers at the start of a field's text, as the C library reads them.
#pragma once

#include <cstdint>
#include <string_view>

namespace quarnet {

// The number at the start of `text` as strtol reads it in base 10: leading
// white space, an optional sign, then the decimal digits up to the first other
// byte. 0 when there are no such digits; a number beyond the signed 32-bit
// range gives the nearest bound instead of overflowing.
std::int32_t LeadingNumber(std::string_view text);

}  // namespace quarnet

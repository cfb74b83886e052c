// Shortening a hint that its field cannot show whole, the same on every back
// end; each back end measures the text in its own font.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quarnet {

// The ellipsis that ends a shortened hint.
inline constexpr char16_t kEllipsis = u'\u2026';

// `hint` as it is when `fits` says it fits; else its longest start that fits
// with kEllipsis after it, never cut inside a number (a limit read as "at
// most 99" where it says 999 would mislead). Only the ellipsis when no start
// fits.
std::u16string FitHint(std::u16string_view hint,
                       const std::function<bool(std::u16string_view)>& fits);

}  // namespace quarnet

// Joins the parts of a text (GBK literals, codes, names) in one allocation,
// without a temporary for each '+': the advice and place texts are many, and
// the 32-bit Windows program is held to its size.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace quarnet {

std::string Joined(std::initializer_list<std::string_view> parts);

}  // namespace quarnet

// A date picker's display format, which every back end renders alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CalendarDate.h"

namespace quarnet {

// One piece of a date picker's display format: a run of 'y', 'M' or 'd'
// (field), or literal text (field 0). Text in single quotes is literal.
struct PickerFormatPart {
    char field = 0;
    std::size_t width = 0;
    std::string literal;
};
std::vector<PickerFormatPart> ParsePickerFormat(std::string_view format);

// The text that a date picker with this display format shows for `date`:
// yyyy, yy, MM, M, dd, d; text in single quotes is literal.
std::string FormatPickerDate(std::string_view format, const CalendarDate& date);

// Whether the date is a day of the Gregorian calendar that every front end's
// picker can show (1601-01-01 to 9999-12-31).
bool IsPickableDate(const CalendarDate& date);

}  // namespace quarnet

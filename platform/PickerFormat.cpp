/*
 * Splits a date picker's display format into runs of y, M and d and literal text, and renders a
 * date through those runs. FormatPickerDate parses the format again on each call. IsPickableDate
 * sets the lower year bound itself and leaves the rest of the calendar check to IsCalendarDate.
 */
#include "platform/PickerFormat.h"

#include "platform/Calendar.h"

namespace quarnet {
namespace {

// Pads with zeros but never truncates: 7 at width 2 gives "07", 2024 at width 2 stays "2024".
std::string Padded(int value, int width) {
    std::string s = std::to_string(value);
    return s.size() < static_cast<std::size_t>(width) ? std::string(width - s.size(), '0') + s : s;
}

}  // namespace

// Outside quotes, repeats of one character form a run; each quote toggles quoting and is consumed
// alone, so "''" emits nothing and an unclosed quote makes the rest literal. "yyyy-MM-dd" gives
// y×4, "-", M×2, "-", d×2; other letters are literal.
std::vector<PickerFormatPart> ParsePickerFormat(std::string_view format) {
    std::vector<PickerFormatPart> parts;
    auto literal = [&](char c) {
        // A new literal part starts after a field run, so adjacent literal characters gather into
        // one part.
        if (parts.empty() || parts.back().field != 0) parts.push_back({});
        parts.back().literal += c;
    };
    bool quoted = false;
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        std::size_t run = 1;
        while (!quoted && i + run < format.size() && format[i + run] == c) ++run;
        if (c == '\'') {
            quoted = !quoted;
            run = 1;
        } else if (quoted || (c != 'y' && c != 'M' && c != 'd')) {
            for (std::size_t k = 0; k < run; ++k) literal(c);
        } else {
            parts.push_back({c, run, {}});
        }
        i += run;
    }
    return parts;
}

std::string FormatPickerDate(std::string_view format, const CalendarDate& date) {
    std::string out;
    for (const PickerFormatPart& part : ParsePickerFormat(format)) {
        // Widths of 3 or more give four digits and 1 or 2 give the year mod 100; "d/M/yy" renders
        // 2024-03-05 as "5/3/24", and "MMM" still gives "03".
        if (part.field == 'y')
            out += part.width >= 3 ? Padded(date.year, 4) : Padded(date.year % 100, 2);
        else if (part.field == 'M')
            out += Padded(date.month, part.width >= 2 ? 2 : 1);
        else if (part.field == 'd')
            out += Padded(date.day, part.width >= 2 ? 2 : 1);
        else
            out += part.literal;
    }
    return out;
}

bool IsPickableDate(const CalendarDate& d) {
    return d.year >= 1601 && IsCalendarDate(d.year, d.month, d.day);
}

}  // namespace quarnet

// A day as the dialogs and their date pickers hold it.
#pragma once

namespace quarnet {

struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

}  // namespace quarnet

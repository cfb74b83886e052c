// A date-time picker: a date field with a drop-down calendar, always holding
// a day, shown in the display format the dialog sets.
#pragma once

#include <QDateEdit>
#include <string>

#include "platform/Dialog.h"

namespace quarnet {

class PickerDateEdit : public QDateEdit {
    Q_OBJECT
  public:
    // Starts at the current day, in the platform's short date format.
    explicit PickerDateEdit(QWidget* parent);

    // `format` as date pickers take it (yyyy, yy, MM, M, dd, d; text in
    // single quotes literal), GBK. Emits nothing.
    void SetFormat(const std::string& format);
    const std::string& Format() const { return format_; }
    // Emits nothing; a day outside the picker's range is ignored.
    void SetDay(const CalendarDate& date);
    CalendarDate Day() const;
    // The displayed text, GBK, exactly as FormatPickerDate gives it.
    std::string Shown() const;

    // Picks the day as the operator does in the calendar: Picked() follows,
    // also when it is the day already shown.
    void Pick(const CalendarDate& date);

  signals:
    // The operator changed the day, by the calendar or the keyboard.
    void Picked();

  protected:
    // F4 and Alt+Down open the calendar, as in every date picker.
    void keyPressEvent(QKeyEvent* event) override;
    // Tab leaves the picker, as in every dialog, instead of stepping through
    // the year, month and day.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

  private:
    void OpenCalendar();

    std::string format_;
};

// The display format that Qt's date edits take for a picker format.
QString QtDisplayFormat(const std::string& pickerFormat);

}  // namespace quarnet

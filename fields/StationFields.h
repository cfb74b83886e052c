// The station fields that several regional dialogs share by control ID, as
// field-table rows, and their checks: one routine serves the ID in every
// dialog that routes it here, so the dialogs cannot drift apart on a shared
// key. A refused text is cleared or put back with BindField (flag 0), and a
// handler reads its control again after every BindField, because that call
// runs the control's edit-change handler nested, before it returns.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "fields/FieldDialog.h"

namespace quarnet {

// A dialog with the establishment-date field 1032.
class CEstDateDialog : public CFieldDialog {
  public:
    using CFieldDialog::CFieldDialog;

    // The last establishment-date text accepted while typing: empty, or one
    // to eight ASCII digits, the first 1 to 9.
    std::string m_strEstDate;
};

// The coordinates: a refused text is cleared, and this run writes nothing,
// since the nested run has already written the key empty.
void OnEnChangeLon(CFieldDialog& dialog);
void OnEnChangeLat(CFieldDialog& dialog);

// The short name: a refused text is cleared, and the run writes what the
// control then holds, empty after a refusal.
void OnEnChangeShortName(CFieldDialog& dialog);

// The establishment date while typing: a date is checked whole only on
// leaving the field, so typing keeps just what could still become one, and
// silently puts the last such text back. Emptying the field writes nothing,
// so the key keeps the last accepted text.
void OnEnChangeEstDate(CEstDateDialog& dialog);

// The establishment date on losing the focus: a text that names no day is
// cleared. Writes no key itself, so ESTDATE keeps the last text that the
// typing check accepted.
void OnEnKillfocusEstDate(CEstDateDialog& dialog);

// Whether the whole text is eight ASCII digits YYYYMMDD naming a day of the
// Gregorian calendar, years 0001 to 9999.
bool IsEstablishmentDate(const std::string& text);

// Whether every byte is an ASCII digit or a point (the empty text too): the
// characters a coordinate may hold.
bool IsCoordinateText(std::string_view text);

// Building blocks for the dialogs' own handlers.

// Writes the control's whole current text under `key`.
void WriteItem(CFieldDialog& dialog, int id, const char* key);

// A length-limited field: a text of more than field.form.maxBytes bytes
// shows `message` and clears the control; then the control's text is written
// under the field's key.
void WriteItemUpTo(CFieldDialog& dialog, const FieldRow& field, const char* message);

// A focus-loss length check: a text whose byte length lies outside
// [field.form.minBytes, field.form.maxBytes] shows `message` and clears the
// control (whose nested edit-change handler writes the key). Writes nothing
// itself.
void ClearUnlessLengthIn(CFieldDialog& dialog, const FieldRow& field, const char* message);

// The shared rows. Plain ones write the control's whole text, empty
// included, without a check.
inline constexpr FieldRow kAreaCodeField{1001, "AreaCode"};
inline constexpr FieldRow kLonField{1004, "Lon", Route<&OnEnChangeLon>, nullptr, kCoordinateForm};
inline constexpr FieldRow kLatField{1005, "Lat", Route<&OnEnChangeLat>, nullptr, kCoordinateForm};
inline constexpr FieldRow kAddressField{1006, "Address"};
inline constexpr FieldRow kContactField{1007, "Contact"};
inline constexpr FieldRow kPhoneField{1008, "Phone"};
inline constexpr FieldRow kShortNameField{1029, "JYZJC", Route<&OnEnChangeShortName>, nullptr,
                                          UpToBytes(20)};
inline constexpr FieldRow kStationTypeField{1030, "JYZTYPE"};
inline constexpr FieldRow kCreditCodeField{1031, "CREDITCODE"};
inline constexpr FieldRow kEstDateField{1032, "ESTDATE", Route<&OnEnChangeEstDate>,
                                        Route<&OnEnKillfocusEstDate>, kDigitsDateForm};
inline constexpr FieldRow kUNameField{1033, "UNAME"};
inline constexpr FieldRow kUContactField{1034, "UCONTACT"};
inline constexpr FieldRow kGasCapacityField{1035, "GASCAPACITY"};
inline constexpr FieldRow kDieselCapacityField{1036, "DIESELCAPACITY"};
inline constexpr FieldRow kGasSalesField{1037, "GASSALES"};
inline constexpr FieldRow kDieselSalesField{1038, "DIESELS"};

// A shared row with a dialog's own focus-loss check, which accepts `form`.
constexpr FieldRow WithFocusCheck(FieldRow row, Handler check, FieldForm form) {
    row.onKillFocus = check;
    row.form = form;
    return row;
}

extern const GbkLiteral kCoordinateRefusedMessage;
extern const GbkLiteral kShortNameTooLongMessage;
extern const GbkLiteral kEstDateInvalidMessage;

}  // namespace quarnet

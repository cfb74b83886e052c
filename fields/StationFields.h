// The station fields that several regional dialogs share by control ID, as
// field-table rows: one row states the field's rule for every dialog that
// lists it, so the dialogs cannot drift apart on a shared key. The
// establishment date keeps a handler of its own, as what it lets through
// while typing is no form's.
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

// The establishment date while typing: a date is checked whole only on
// leaving the field, so typing keeps just what could still become one, and
// silently puts the last such text back. Emptying the field writes nothing,
// so the key keeps the last accepted text.
void OnEnChangeEstDate(CEstDateDialog& dialog);

// Whether the whole text is eight ASCII digits YYYYMMDD naming a day of the
// Gregorian calendar, years 0001 to 9999.
bool IsEstablishmentDate(const std::string& text);

// Writes the control's whole current text under `key`.
void WriteItem(CFieldDialog& dialog, int id, const char* key);

// The shared rows. Plain ones write the control's whole text, empty
// included, without a check.
inline constexpr FieldRow kAreaCodeField{.id = 1001, .key = "AreaCode"};
inline constexpr FieldRow kLonField{.id = 1004,
                                    .key = "Lon",
                                    .form = kCoordinateForm,
                                    .refused = "不能包含数字与小数点之外的字符"_gbk};
inline constexpr FieldRow kLatField{.id = 1005,
                                    .key = "Lat",
                                    .form = kCoordinateForm,
                                    .refused = "不能包含数字与小数点之外的字符"_gbk};
inline constexpr FieldRow kAddressField{.id = 1006, .key = "Address"};
inline constexpr FieldRow kContactField{.id = 1007, .key = "Contact"};
inline constexpr FieldRow kPhoneField{.id = 1008, .key = "Phone"};
inline constexpr FieldRow kShortNameField{.id = 1029,
                                          .key = "JYZJC",
                                          .form = UpToBytes(20),
                                          .refused = "油站简称长度超出"_gbk,
                                          .opening = 2};
inline constexpr FieldRow kStationTypeField{.id = 1030, .key = "JYZTYPE"};
inline constexpr FieldRow kCreditCodeField{.id = 1031, .key = "CREDITCODE"};
inline constexpr FieldRow kEstDateField{.id = 1032,
                                        .key = "ESTDATE",
                                        .onChange = Route<&OnEnChangeEstDate>,
                                        .form = kDigitsDateForm,
                                        .refused = "成立日期输入有误"_gbk,
                                        .opening = 3};
inline constexpr FieldRow kUNameField{.id = 1033, .key = "UNAME"};
inline constexpr FieldRow kUContactField{.id = 1034, .key = "UCONTACT"};
inline constexpr FieldRow kGasCapacityField{.id = 1035, .key = "GASCAPACITY"};
inline constexpr FieldRow kDieselCapacityField{.id = 1036, .key = "DIESELCAPACITY"};
inline constexpr FieldRow kGasSalesField{.id = 1037, .key = "GASSALES"};
inline constexpr FieldRow kDieselSalesField{.id = 1038, .key = "DIESELS"};

// A shared row with a dialog's own rule: what it accepts, the message it
// refuses with, its place among the opening's checks.
constexpr FieldRow WithRule(FieldRow row, FieldForm form, GbkLiteral refused, int opening) {
    row.form = form;
    row.refused = refused;
    row.opening = opening;
    return row;
}

}  // namespace quarnet

// Handlers of the station fields that several regional dialogs share by
// control ID: one routine serves the ID in every dialog that routes it here.
// Each reads its control with GetItemString and writes its key with
// WriteField; a refused text is cleared or put back with BindField (flag 0).
// A handler reads its control again after every BindField, because that
// call runs the control's edit-change handler nested, before it returns.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "fields/FieldRegistry.h"

namespace quarnet {

// A dialog with the establishment-date field 1032.
class CEstDateDialog : public CFieldDialog {
  public:
    using CFieldDialog::CFieldDialog;

    // The last establishment-date text accepted while typing: empty, or one
    // to eight ASCII digits, the first 1 to 9.
    std::string m_strEstDate;
};

// Plain fields: write the control's whole text, empty included; no check.
void OnEnChangeAreaCode(CFieldDialog& dialog);        // 1001 AreaCode
void OnEnChangeAddress(CFieldDialog& dialog);         // 1006 Address
void OnEnChangeContact(CFieldDialog& dialog);         // 1007 Contact
void OnEnChangePhone(CFieldDialog& dialog);           // 1008 Phone
void OnEnChangeStationType(CFieldDialog& dialog);     // 1030 JYZTYPE
void OnEnChangeCreditCode(CFieldDialog& dialog);      // 1031 CREDITCODE
void OnEnChangeUName(CFieldDialog& dialog);           // 1033 UNAME
void OnEnChangeUContact(CFieldDialog& dialog);        // 1034 UCONTACT
void OnEnChangeGasCapacity(CFieldDialog& dialog);     // 1035 GASCAPACITY
void OnEnChangeDieselCapacity(CFieldDialog& dialog);  // 1036 DIESELCAPACITY
void OnEnChangeGasSales(CFieldDialog& dialog);        // 1037 GASSALES
void OnEnChangeDieselSales(CFieldDialog& dialog);     // 1038 DIESELS

// 1004 Lon, 1005 Lat: a text of anything but ASCII digits and '.' shows
// kCoordinateRefusedMessage and is cleared, and this run writes nothing (the
// nested run writes the key empty). Otherwise, the empty text included, the
// text is written.
void OnEnChangeLon(CFieldDialog& dialog);
void OnEnChangeLat(CFieldDialog& dialog);

// 1029 JYZJC: more than 20 bytes shows kShortNameTooLongMessage and clears the
// control; then the control's text (empty after a refusal) is written.
void OnEnChangeShortName(CFieldDialog& dialog);

// 1032 ESTDATE while typing. An empty text writes nothing and keeps
// m_strEstDate. A text that is not one to eight ASCII digits beginning with
// 1-9 is silently replaced by m_strEstDate. Then the control's text is
// written and becomes m_strEstDate.
void OnEnChangeEstDate(CEstDateDialog& dialog);

// 1032 on losing the focus: unless IsEstablishmentDate(text), shows
// kEstDateInvalidMessage and clears the control. Writes no key itself, so
// ESTDATE keeps the last text that the typing check accepted.
void OnEnKillfocusEstDate(CEstDateDialog& dialog);

// Whether the whole text is eight ASCII digits YYYYMMDD naming a day of the
// Gregorian calendar, years 0001 to 9999.
bool IsEstablishmentDate(const std::string& text);

// Whether every byte is an ASCII digit or a point (the empty text too): the
// characters a coordinate may hold.
bool IsCoordinateText(std::string_view text);

// Building blocks for the dialogs' own handlers.

// A field as a dialog loads it: its edit control and its settings key.
struct BoundField {
    int id;
    const char* key;
};

// For each field in order: BindField(id, ReadConfig(key), 0), which runs the
// control's edit-change handler on the stored value, so that the value is
// checked and written back (a missing key as empty) before the next loads.
void LoadFields(CFieldDialog& dialog, std::span<const BoundField> fields);

// Writes the control's whole current text under `key`.
void WriteItem(CFieldDialog& dialog, int id, const char* key);

// A length-limited field: a text of more than `maxBytes` bytes shows `message`
// and clears the control; then the control's text is written under `key`.
void WriteItemUpTo(CFieldDialog& dialog, int id, const char* key, std::size_t maxBytes,
                   const char* message);

// A focus-loss length check: a text whose byte length lies outside
// [minBytes, maxBytes] shows `message` and clears the control (whose nested
// edit-change handler writes the key). Writes nothing itself.
void ClearUnlessLengthIn(CFieldDialog& dialog, int id, std::size_t minBytes, std::size_t maxBytes,
                         const char* message);

extern const GbkLiteral kCoordinateRefusedMessage;
extern const GbkLiteral kShortNameTooLongMessage;
extern const GbkLiteral kEstDateInvalidMessage;

}  // namespace quarnet

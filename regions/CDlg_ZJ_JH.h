// The Jinhua settings dialog: twelve mandatory edit fields, six of them the
// shared station fields, the registration-date picker 1021 (not part of the
// trigger's test) and the platform credentials username, appid and token.
// The credentials go to the settings file in the clear, because the
// monitoring system reads them there; the dialog keeps or logs them nowhere
// else (the token box is masked).
#pragma once

#include <optional>
#include <string_view>

#include "fields/FieldDialog.h"

namespace quarnet {

class CDlg_ZJ_JH : public CFieldDialog {
  public:
    CDlg_ZJ_JH();

    // Opening loads the station fields through BindField (flag 0), each written back
    // by its edit-change handler; sets the picker to the stored registerDate
    // when StoredRegisterDate accepts it, else leaves it at today without a
    // message and without writing registerDate; then loads username, appid
    // and token. The multi-line token raises no edit change when set, so it is
    // not written back.

    // Its own fields (StationName with no length limit here, legal, orgCode,
    // username, appid, token) write the whole text under the key, unchecked:
    // rows of its field table without a handler.

    // 1021: writes the picker's shown text, yyyy-MM-dd, under registerDate.
    void OnDtnDatetimechangeRegisterDate();
    // 1027: empties the token control and writes token empty.
    void OnBnClickedClearToken();
    // 1018: the upload trigger, refusing with "请将所有字段填好再触发上传".
    void OnBnClickedTriggerUpload();

    // Sets the picker to the stored registerDate when StoredRegisterDate
    // accepts it; else it stays at today, and nothing is written.
    void LoadRegisterDate();
};

// The day a stored registerDate names, as the picker is set from it. The year
// is the number the first four bytes begin with; the month lies between the
// first and second '-', the day after the second (with fewer than two '-'
// there is no month, and the day follows the first '-' or is the whole text). Each is the decimal
// number its text begins with, after blanks and one optional sign, else 0. Accepted when the year
// is above 1900, the month 1 to 12 and the day 1 to 31; a day past the month's end rolls into the
// next month (2021-02-31 is 3 March). nullopt when not accepted or when local time cannot represent
// that midnight.
std::optional<CalendarDate> StoredRegisterDate(std::string_view stored);

}  // namespace quarnet

// The Foshan/Yunfu/Huizhou/Maoming/Heyuan settings dialog. Most of its keys
// are the Qingyuan dialog's, but its checks are stricter in places, so
// opening it may clear a value entered there; what each field accepts is its
// row's in the dialog's field table.
#pragma once

#include <cstdint>
#include <string_view>

#include "fields/StationFields.h"

namespace quarnet {

class CDlg_FS_SD : public CEstDateDialog {
  public:
    CDlg_FS_SD();

    // Opening binds every stored value through its own check; the opening
    // checks then report, each with its message, what the loading let
    // through, in the order the operator would meet them.

    // The station name's length check, with this dialog's limit and message.
    void OnEnChangeStationName();
    // Range checks on the leading number while typing: a text beginning with
    // anything else counts as 0, so there is no lower bound to meet.
    void OnEnChangeScale();
    void OnEnChangeOwnerType();

    // Length checks of the division codes on losing the focus, since a code
    // is typed one digit at a time; clearing the control writes the key empty
    // through its change handler.
    void OnEnKillfocusCityCode();
    void OnEnKillfocusAreaCode();
    void OnEnKillfocusTownCode();
};

}  // namespace quarnet

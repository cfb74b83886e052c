// The Qingyuan settings dialog. Its keys are shared with the
// Foshan/Yunfu/Huizhou/Maoming/Heyuan dialog, some also with the Jinhua one,
// so a station that moves between them keeps what was entered; what each
// field accepts is its row's in the dialog's field table.
#pragma once

#include "fields/StationFields.h"

namespace quarnet {

class CDlgGDQY : public CEstDateDialog {
  public:
    CDlgGDQY();

    // Opening binds every stored value through its own check, so a value
    // entered by another program or dialog is held to this dialog's rules
    // before the operator sees it; the opening checks then report what the
    // loading let through, a wrong date before a wrong area code.

    // The station name's length check, with this dialog's limit and message.
    void OnEnChangeStationName();
    // The area code's length check on losing the focus: clearing the control
    // writes the key empty through its change handler.
    void OnEnKillfocusAreaCode();
};

}  // namespace quarnet

// The Qingyuan settings dialog. Its keys are shared with the
// Foshan/Yunfu/Huizhou/Maoming/Heyuan dialog, some also with the Jinhua one,
// so a station that moves between them keeps what was entered; what each
// field accepts is its row's in the dialog's field table.
#pragma once

#include "fields/StationFields.h"

namespace quarnet {

class CDlgGDQY : public CEstDateDialog {
  public:
    // Opening binds every stored value through its row's check, so that a
    // value entered by another program or dialog is held to this dialog's
    // rules before the operator sees it.
    CDlgGDQY();
};

}  // namespace quarnet

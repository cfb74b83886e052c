// The Foshan/Yunfu/Huizhou/Maoming/Heyuan settings dialog. Most of its keys
// are the Qingyuan dialog's, but its checks are stricter in places, so
// opening it may clear a value entered there; what each field accepts is its
// row's in the dialog's field table.
#pragma once

#include "fields/StationFields.h"

namespace quarnet {

class CDlg_FS_SD : public CEstDateDialog {
  public:
    // Opening binds every stored value through its row's check, so that a
    // value entered in the Qingyuan dialog is held to this dialog's stricter
    // rules before the operator sees it.
    CDlg_FS_SD();
};

}  // namespace quarnet

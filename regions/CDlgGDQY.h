// The Qingyuan settings dialog: seventeen station fields, all mandatory for
// the upload trigger (button 1018). Its keys are shared with the
// Foshan/Yunfu/Huizhou/Maoming/Heyuan dialog, some also with the Jinhua one.
#pragma once

#include "fields/StationFields.h"

namespace quarnet {

class CDlgGDQY : public CEstDateDialog {
  public:
    CDlgGDQY();

    // Opening loads the seventeen fields in load order through BindField (flag 0), so
    // every stored value is checked and written back (a missing key as empty,
    // ESTDATE excepted). Then checks the station name and short name again and
    // runs the establishment-date and area-code focus-loss checks on the loaded
    // values, reporting a wrong date first, then a wrong area code.

    // 1002 StationName: a text over 100 bytes shows "油站名称长度超出" and is
    // cleared; then the control's text is written.
    void OnEnChangeStationName();
    // 1001 on losing the focus: unless the text is exactly 6 bytes, shows
    // "区划编码长度不对" and clears the control, which writes AreaCode empty.
    void OnEnKillfocusAreaCode();
};

}  // namespace quarnet

// The Foshan/Yunfu/Huizhou/Maoming/Heyuan settings dialog: 27 station
// fields, all mandatory for the upload trigger (button 1018). Seventeen of
// its keys are the Qingyuan dialog's; its checks are stricter in places, so
// opening it may clear a value entered there.
#pragma once

#include <cstdint>
#include <string_view>

#include "fields/StationFields.h"

namespace quarnet {

class CDlg_FS_SD : public CEstDateDialog {
  public:
    CDlg_FS_SD();

    // Opening loads the 27 fields in load order through BindField (flag 0), so every
    // stored value is checked and written back (a missing key as empty,
    // ESTDATE excepted). Then runs, in this order, the station-name and
    // short-name checks, the establishment-date check, the city, district and
    // town code length checks, and the scale and ownership range checks, each
    // reporting a wrong loaded value with its message.

    // Its own plain fields (CityCode, Company, JYJNum, JYQNum, Manufacturer,
    // OperateStaff, TownCode, YWSJHM) write the control's whole text, unchecked:
    // rows of its field table without a handler.

    // 1002 StationName: a text over 50 bytes shows "油站名称长度超出" and is
    // cleared; then the control's text is written.
    void OnEnChangeStationName();
    // 1011 Scale (at most 10, "年经营规模超出数值范围") and 1012 OwnerType
    // (at most 30, "所有制情况超出数值范围"): when LeadingNumber(text) exceeds
    // the limit, shows the message and clears the control; then the control's
    // text is written. There is no lower bound.
    void OnEnChangeScale();
    void OnEnChangeOwnerType();

    // On losing the focus: unless the text's byte length is accepted, shows
    // the message and clears the control, which writes its key empty.
    void OnEnKillfocusCityCode();  // 1000: exactly 6, "城市区划编码长度不对"
    void OnEnKillfocusAreaCode();  // 1001: exactly 6, "区县区划编码长度不对"
    void OnEnKillfocusTownCode();  // 1017: 7 or more, "乡镇街区划编码长度不对"
};

}  // namespace quarnet

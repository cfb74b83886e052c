// Jinhua settings dialog. The token edit neither scrolls nor has a text limit:
// its size is what bounds a typed token, so it must stay 284 x 63.
#pragma once

#include "res/Resource.h"

namespace quarnet {

// Each entry is kind, id, caption, then position and size in dialog units, as the token edit's 284
// x 63 shows. Most labels sit three units below their edit's top, centring 8-unit text in a
// 14-unit box: label y 119, edit y 116. Ids 1021 to 1026 match the Jinhua field table's picker,
// legal, orgCode, username, appid and token rows. 1027 and 1018 are the buttons its event list
// routes. Edits 1001 and 1008 take the digits-only style.
inline constexpr ControlDef kJinhuaControls[] = {
    {ControlKind::PushButton, 2, "退出"_gbk, 519, 288, 76, 24, style::kButton},
    {ControlKind::PushButton, 1018, "触发上传"_gbk, 519, 250, 76, 24, style::kButton},
    {ControlKind::Label, kNoId, "行政区编码："_gbk, 49, 119, 49, 8, style::kLabel},
    {ControlKind::Edit, 1001, "", 103, 116, 109, 14, style::kDigitsEdit},
    {ControlKind::Label, kNoId, "加油站名称："_gbk, 49, 31, 49, 8, style::kLabel},
    {ControlKind::Edit, 1002, "", 103, 28, 223, 14, style::kEdit},
    {ControlKind::Label, kNoId, "经度："_gbk, 403, 119, 25, 8, style::kLabel},
    {ControlKind::Edit, 1004, "", 433, 116, 109, 14, style::kEdit},
    {ControlKind::Label, kNoId, "纬度："_gbk, 403, 147, 25, 8, style::kLabel},
    {ControlKind::Edit, 1005, "", 433, 144, 109, 14, style::kEdit},
    {ControlKind::Label, kNoId, "加油站地址："_gbk, 49, 147, 49, 8, style::kLabel},
    {ControlKind::Label, kNoId, "加油站联系人："_gbk, 371, 59, 57, 8, style::kLabel},
    {ControlKind::Edit, 1006, "", 103, 144, 223, 14, style::kEdit},
    {ControlKind::Edit, 1007, "", 433, 56, 109, 14, style::kEdit},
    {ControlKind::Label, kNoId, "手机号码："_gbk, 387, 90, 41, 8, style::kLabel},
    {ControlKind::Edit, 1008, "", 433, 87, 109, 14, style::kDigitsEdit},
    {ControlKind::Label, kNoId, "法人："_gbk, 73, 58, 25, 9, style::kLabel},
    {ControlKind::Label, kNoId, "组织机构代码："_gbk, 41, 90, 57, 8, style::kLabel},
    {ControlKind::Label, kNoId, "注册时间："_gbk, 387, 31, 41, 8, style::kLabel},
    {ControlKind::DatePicker, 1021, "", 433, 28, 109, 14, style::kDatePicker},
    {ControlKind::Edit, 1022, "", 103, 56, 109, 14, style::kEdit},
    {ControlKind::Edit, 1023, "", 103, 87, 109, 14, style::kEdit},
    {ControlKind::Label, kNoId, "username:", 63, 226, 35, 8, style::kLabel},
    {ControlKind::Label, kNoId, "appid:", 241, 226, 21, 8, style::kLabel},
    {ControlKind::Label, kNoId, "token:", 76, 257, 22, 8, style::kLabel},
    {ControlKind::Edit, 1024, "", 103, 223, 109, 14, style::kEdit},
    {ControlKind::Edit, 1025, "", 267, 223, 109, 14, style::kEdit},
    {ControlKind::Edit, 1026, "", 103, 254, 284, 63, style::kMaskedMultiLineEdit},
    {ControlKind::PushButton, 1027, "清除"_gbk, 392, 254, 38, 14, style::kButton},
};

// The dialog is 635 wide and 340 high in the same units. The buttons at x 519 with width 76 end at
// 595, and the token edit ends at y 254 + 63 = 317, both inside. Unlike the main dialog, no icon
// resource is given.
inline constexpr DialogResource kDialog130{
    IDD_ZJ_JH,      "浙江金华设置"_gbk, 635, 340, "MS Shell Dlg", 8, style::kRegionDialog,
    kJinhuaControls};

}  // namespace quarnet

// Qingyuan settings dialog. The order of the table is the tab order, and the
// exit button leads it so that no focus-loss check runs before the user has
// entered a field.
#pragma once

#include "res/Resource.h"

namespace quarnet {

// Entries read kind, id, caption, position, size, style, as in the Jinhua table. Exit and upload
// share row y 236: upload spans x 449 to 525, leaving 13 units before exit at 538, and both end at
// y 260. Edits stand in two columns, at x 113 or 114 on the left and 457 or 458 on the right, each
// level with its label. The digits-only style is on 1001, 1008, 1030, 1034 and 1035 to 1038. It is
// also on edit 1032, whose format label at x 241 asks for eight digits. Label 1039 is the only
// label given its own id.
inline constexpr ControlDef kQingyuanControls[] = {
    {ControlKind::PushButton, 2, "退出"_gbk, 538, 236, 76, 24, style::kButton},
    {ControlKind::Label, kNoId, "行政区划编码："_gbk, 51, 33, 57, 8, style::kLabel},
    {ControlKind::Edit, 1001, "", 114, 30, 109, 14, style::kDigitsEdit},
    {ControlKind::Label, kNoId, "加油站名称："_gbk, 60, 53, 49, 8, style::kLabel},
    {ControlKind::Edit, 1002, "", 114, 50, 223, 14, style::kEdit},
    {ControlKind::Label, kNoId, "经度："_gbk, 83, 214, 25, 8, style::kLabel},
    {ControlKind::Edit, 1004, "", 113, 209, 109, 14, style::kEdit},
    {ControlKind::Label, kNoId, "纬度："_gbk, 83, 233, 25, 8, style::kLabel},
    {ControlKind::Edit, 1005, "", 113, 230, 109, 14, style::kEdit},
    {ControlKind::Label, kNoId, "加油站地址："_gbk, 59, 191, 49, 8, style::kLabel},
    {ControlKind::Label, kNoId, "加油站联系人："_gbk, 395, 39, 57, 8, style::kLabel},
    {ControlKind::Edit, 1006, "", 113, 188, 223, 14, style::kEdit},
    {ControlKind::Edit, 1007, "", 457, 36, 109, 14, style::kEdit},
    {ControlKind::Label, kNoId, "（6位数字，按国家标准）"_gbk, 229, 33, 93, 8, style::kLabel},
    {ControlKind::Label, kNoId, "手机号码："_gbk, 409, 60, 41, 8, style::kLabel},
    {ControlKind::Edit, 1008, "", 457, 56, 123, 14, style::kDigitsEdit},
    {ControlKind::Edit, 1029, "", 113, 71, 123, 14, style::kEdit},
    {ControlKind::Label, kNoId, "加油站简称："_gbk, 57, 73, 49, 8, style::kLabel},
    {ControlKind::Edit, 1030, "", 113, 92, 123, 14, style::kDigitsEdit},
    {ControlKind::Label, 1039, "加油站类型："_gbk, 57, 94, 49, 8, style::kLabel},
    {ControlKind::Edit, 1031, "", 113, 114, 123, 14, style::kEdit},
    {ControlKind::Label, kNoId, "统一社会信用代码："_gbk, 33, 117, 72, 8, style::kLabel},
    {ControlKind::Edit, 1032, "", 113, 132, 123, 14, style::kDigitsEdit},
    {ControlKind::Label, kNoId, "成立日期："_gbk, 65, 134, 41, 8, style::kLabel},
    {ControlKind::Edit, 1033, "", 113, 151, 123, 14, style::kEdit},
    {ControlKind::Label, kNoId, "负责人："_gbk, 73, 153, 33, 8, style::kLabel},
    {ControlKind::Edit, 1034, "", 113, 169, 123, 14, style::kDigitsEdit},
    {ControlKind::Label, kNoId, "负责人联系电话："_gbk, 43, 170, 65, 8, style::kLabel},
    {ControlKind::Edit, 1035, "", 458, 80, 123, 14, style::kDigitsEdit},
    {ControlKind::Label, kNoId, "汽油总罐容："_gbk, 402, 82, 49, 8, style::kLabel},
    {ControlKind::Edit, 1036, "", 458, 98, 123, 14, style::kDigitsEdit},
    {ControlKind::Label, kNoId, "柴油总罐容："_gbk, 402, 100, 49, 8, style::kLabel},
    {ControlKind::Edit, 1037, "", 458, 117, 123, 14, style::kDigitsEdit},
    {ControlKind::Label, kNoId, "汽油年销售量："_gbk, 395, 119, 57, 8, style::kLabel},
    {ControlKind::Edit, 1038, "", 458, 135, 123, 14, style::kDigitsEdit},
    {ControlKind::Label, kNoId, "柴油年销售量："_gbk, 395, 137, 58, 8, style::kLabel},
    {ControlKind::Label, kNoId, "(格式:YYYYMMDD)"_gbk, 241, 135, 61, 8, style::kLabel},
    {ControlKind::PushButton, 1018, "触发上传"_gbk, 449, 236, 76, 24, style::kButton},
};

// Same 635 width as the Jinhua dialog but 286 high, 54 less. The lowest controls, the two buttons,
// end at y 260, and the latitude edit at 230 + 14 = 244.
inline constexpr DialogResource kDialog133{
    IDD_GDQY,         "清远环保设置"_gbk, 635, 286, "MS Shell Dlg", 8, style::kRegionDialog,
    kQingyuanControls};

}  // namespace quarnet

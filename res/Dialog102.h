// Main dialog: four region buttons and the exit button, and under them the
// line that names the settings file. The exit button comes first in tab order
// so that Enter right after start ends the program. The line is as wide as
// the dialog and several lines high, as a deep folder's path wraps.
#pragma once

#include "platform/Dialog.h"
#include "res/Resource.h"

namespace quarnet {

inline constexpr ControlDef kMainControls[] = {
    {ControlKind::PushButton, IDCANCEL, "退出"_gbk, 269, 176, 76, 24, style::kButton},
    {ControlKind::PushButton, IDC_FOSHAN, "佛山/云浮/惠州/茂名/河源环保设置"_gbk, 32, 23, 145, 28,
     style::kButton},
    {ControlKind::PushButton, IDC_JINHUA, "浙江金华设置"_gbk, 32, 66, 82, 28, style::kButton},
    {ControlKind::PushButton, IDC_ZHANGJIAKOU, "张家口设置"_gbk, 33, 105, 82, 28, style::kButton},
    {ControlKind::PushButton, IDC_QINGYUAN, "清远环保设置"_gbk, 34, 144, 82, 28, style::kButton},
    {ControlKind::Label, IDC_SETTINGS_FILE, "设置文件："_gbk, 7, 208, 371, 36, style::kLabel},
};

inline constexpr DialogResource kDialog102{
    IDD_QUARNET_DIALOG, "Quarnet配置工具"_gbk, 385,          250, "MS Shell Dlg", 8,
    style::kMainDialog, kMainControls,         IDR_MAINFRAME};

}  // namespace quarnet

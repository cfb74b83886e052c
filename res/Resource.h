// Resource numbers, and the dialog resources that every back end renders.
#pragma once

#include "platform/Layout.h"

namespace quarnet {

inline constexpr int IDR_MAINFRAME = 128;  // application icon
inline constexpr int IDD_FS_SD = 129;
inline constexpr int IDD_ZJ_JH = 130;
inline constexpr int IDD_HB_ZJK = 132;
inline constexpr int IDD_GDQY = 133;
inline constexpr int IDD_QUARNET_DIALOG = 102;

// The main dialog's region buttons.
inline constexpr int IDC_FOSHAN = 1019;
inline constexpr int IDC_JINHUA = 1020;
inline constexpr int IDC_ZHANGJIAKOU = 1040;
inline constexpr int IDC_QINGYUAN = 1028;
// The line under them that names the settings file.
inline constexpr int IDC_SETTINGS_FILE = 1041;

// The resource with that number, or nullptr.
const DialogResource* FindDialogResource(int id);
// The resource IDD_* names; throws std::out_of_range for any other number.
const DialogResource& DialogResourceOf(int id);

}  // namespace quarnet

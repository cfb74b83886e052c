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

// The resource with that number, or nullptr.
const DialogResource* FindDialogResource(int id);
// The resource IDD_* names; throws std::out_of_range for any other number.
const DialogResource& DialogResourceOf(int id);

}  // namespace quarnet

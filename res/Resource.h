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

extern const DialogResource kDialog102;  // main dialog
extern const DialogResource kDialog129;  // Foshan/Yunfu/Huizhou/Maoming/Heyuan
extern const DialogResource kDialog130;  // Jinhua
extern const DialogResource kDialog132;  // Zhangjiakou
extern const DialogResource kDialog133;  // Qingyuan

// The resource with that number, or nullptr.
const DialogResource* FindDialogResource(int id);

}  // namespace quarnet

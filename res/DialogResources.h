// The dialog resources themselves, each defined in its own file; the rest of
// the program names them by number (res/Resource.h).
#pragma once

#include "platform/Layout.h"

namespace quarnet {

extern const DialogResource kDialog102;  // main dialog
extern const DialogResource kDialog129;  // Foshan/Yunfu/Huizhou/Maoming/Heyuan
extern const DialogResource kDialog130;  // Jinhua
extern const DialogResource kDialog132;  // Zhangjiakou
extern const DialogResource kDialog133;  // Qingyuan

}  // namespace quarnet

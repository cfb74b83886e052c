// <windows.h>, <commctrl.h>, <imm.h> and <shellapi.h> for the Windows
// sources. Their IDOK and IDCANCEL macros would hide the dialog layer's
// constants of the same values, and their A/W macros would rename the dialog
// layer's members MessageBox, GetWindowText and SetWindowText and the
// settings store's WriteProfileString; the sources call the W functions by
// name.
#pragma once

// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <imm.h>
#include <shellapi.h>
// clang-format on

#undef IDOK
#undef IDCANCEL
#undef MessageBox
#undef GetWindowText
#undef SetWindowText
#undef WriteProfileString

// Text as the system's windows hand it over.
#pragma once

#include <string>

#include "platform/win32/Win32.h"

namespace quarnet {

// The window's whole text (WM_GETTEXTLENGTH, then WM_GETTEXT).
std::wstring WindowText(HWND window);

// The clipboard's Unicode text, opened on behalf of `owner`: what a paste
// inserts. Empty when there is none or the clipboard cannot be opened.
std::wstring ClipboardText(HWND owner);

}  // namespace quarnet

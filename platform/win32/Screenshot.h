// Pictures of windows, for checking the dialogs' looks without a person.
#pragma once

#include <string>

#include "platform/win32/Win32.h"

namespace quarnet {

// Saves the window, frame included, as a 32-bit BMP file at `path`: what the
// screen shows where the window is, after it has been drawn afresh, so the
// window must be uncovered. False when the picture could not be taken or
// written.
bool SaveWindowPicture(HWND window, const std::wstring& path);

}  // namespace quarnet

// The application icon (resource 128): the picture of the Windows program's
// icon file, res/win32/Quarnet.ico, built into the program.
#pragma once

#include <QIcon>

namespace quarnet {

// Every size that the icon file holds (16, 24, 32, 48 and 256 pixels), each
// from its image with the most colours.
QIcon AppIcon();

}  // namespace quarnet

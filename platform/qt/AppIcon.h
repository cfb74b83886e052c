// The application icon (resource 128), drawn rather than loaded.
#pragma once

#include <QIcon>

namespace quarnet {

// A fuel pump on a blue tile with a green leaf, at 16, 24, 32, 48 and 256
// pixels.
QIcon AppIcon();

}  // namespace quarnet

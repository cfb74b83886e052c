// What the operator is told about a settings file that could not be read or
// written: the sentences, and the cause in them.
#pragma once

#include <string>

#include "settings/Profile.h"

namespace quarnet {

// The cause of a failure with a system error, in the system's terms
// (WriteFailure_posix.cpp, WriteFailure_win32.cpp); `reading` when nothing
// was to be written.
std::string SystemReason(const WriteResult& result, bool reading);

}  // namespace quarnet

// The standard streams of a GUI-subsystem program, which the C runtime may
// not have set up: every byte goes straight to the process's standard handle
// as it comes, unchanged (LF stays LF); without a handle it goes nowhere.
#pragma once

#include <ostream>

namespace quarnet {

// Standard output, as bytes.
std::ostream& StandardOutput();

// Standard output when the program has one, else the console of the process
// that started it; nullptr when there is neither (started from Explorer).
std::ostream* ConsoleOutput();

// Standard error, as bytes; when the program has none, the console of the
// process that started it, if there is one.
std::ostream& StandardError();

}  // namespace quarnet

// Waiting for a file that another writer is in the middle of writing: the
// part of reading the settings file that both systems share.
#pragma once

#include <functional>

#include "settings/ProfileFile.h"

namespace quarnet {

// What one read of the file found: which file and how it was, how many
// bytes it gave, and whether the file changed while it was read.
struct FileLook {
    FileState state;
    long long bytes = 0;
    bool moving = false;
};

// Given the first look of a read, waits (within the allowance) while the
// file looks like another writer's work in progress (ProfileWait::MustSettle),
// calling `look` to read it afresh each time, until a read finds it whole
// (not moving, not empty, not shorter than it was before) or it stays as it
// is for kProfileSettleMilliseconds. `trusted` is false when it had to be
// waited for: the write that follows goes into the file in place.
FileResult SettleFile(ProfileWait& wait, const FileLook& first,
                      const std::function<FileResult(FileLook&)>& look, bool& trusted);

// The system's side: a monotonic clock and a short pause between looks.
long long SettleClockMicroseconds();
void SettlePause();

}  // namespace quarnet

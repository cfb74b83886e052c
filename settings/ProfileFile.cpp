/*
 * Tracks how long one operator action may still wait for the settings file, and settles a file
 * that a read found empty, shrunk or changing by looking again until it holds still. SettleFile
 * asks ProfileWait::MustSettle whether to wait, repeats `look` with pauses, charges the time
 * waited to the allowance and records the final state through Note. The short overloads give each
 * call a fresh allowance of its own.
 */
#include "settings/ProfileFile.h"

#include <algorithm>

#include "settings/ProfileSettle.h"

namespace quarnet {

long long ProfileWait::Left() const {
    // The result is never negative: after 2500 ms spent, Left is 0, not -500.
    return std::max(0LL, kProfileLockMilliseconds - waited_);
}

void ProfileWait::Spend(long long milliseconds) {
    waited_ += milliseconds;
}

bool ProfileWait::MustSettle(const FileState& state, long long bytesRead, bool moving) const {
    if (!state.present) return false;
    if (state == seen_) return false;  // waited for already, or taken as it is
    // The file counts as shrunk only when it is the same file (same volume and id) and is now
    // shorter. A file replaced under a new id does not count.
    const bool shrunk = seen_.present && seen_.volume == state.volume && seen_.id == state.id &&
                        state.size < seen_.size;
    return moving || bytesRead == 0 || shrunk;
}

void ProfileWait::Note(const FileState& state, bool trusted) {
    seen_ = state;
    trusted_ = trusted;
}

long long ProfileWait::SeenSize(const FileState& state) const {
    const bool same = seen_.present && seen_.volume == state.volume && seen_.id == state.id;
    return same ? seen_.size : 0;
}

FileResult SettleFile(ProfileWait& wait, const FileLook& first,
                      const std::function<FileResult(FileLook&)>& look, bool& trusted) {
    // No wait is needed here. The state is taken as trusted unless this very state was noted
    // earlier as untrusted.
    if (!wait.MustSettle(first.state, first.bytes, first.moving)) {
        trusted = wait.Trusted(first.state);
        wait.Note(first.state, trusted);
        return {};
    }
    const long long start = SettleClockMicroseconds();
    // This is the size the file must reach again to count as whole. For example, a file seen at
    // 800 bytes and now empty is waited for until it is back at 800 bytes or more.
    long long whole = std::max(first.state.size, wait.SeenSize(first.state));
    FileLook last = first;
    long long still = start;
    for (long long now = start; now - start < wait.Left() * 1000; now = SettleClockMicroseconds()) {
        SettlePause();
        FileLook next;
        // A failed look ends the wait at once, and the time spent so far is not charged.
        if (FileResult read = look(next); !read) return read;
        now = SettleClockMicroseconds();
        // Any change restarts the still period. A file that vanished, or one that is steady with
        // bytes and back at full size, ends the wait.
        if (next.state != last.state || next.moving) {
            last = next;
            still = now;
            if (!next.state.present ||
                (!next.moving && next.bytes > 0 && next.state.size >= whole)) {
                break;
            }
            if (!next.moving) whole = std::max(whole, next.state.size);
        } else if (now - still >= kProfileSettleMilliseconds * 1000LL) {
            break;
        }
    }
    // The time is charged in whole milliseconds. The state is noted untrusted even after it
    // settles, so a later write goes in place.
    wait.Spend((SettleClockMicroseconds() - start) / 1000);
    trusted = false;
    wait.Note(last.state, false);
    return {};
}

std::string_view WithoutTornTail(std::string_view bytes) {
    // Only trailing NUL bytes are dropped, so a file of nothing but NULs becomes empty.
    const std::size_t end = bytes.find_last_not_of('\0');
    return bytes.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

FileResult ReadProfileFile(const std::string& path, std::string& bytes) {
    ProfileWait fresh;
    return ReadProfileFile(path, bytes, fresh);
}

FileResult EditProfileFile(const std::string& path,
                           const std::function<std::string(std::string_view)>& edit) {
    ProfileWait fresh;
    return EditProfileFile(path, edit, fresh);
}

FileResult WriteProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view value) {
    // The key is checked before the file is touched, so an invalid key writes nothing.
    if (!IsValidProfileKey(key)) return {FileError::InvalidKey, 0};
    return EditProfileFile(
        path, [&](std::string_view file) { return ProfileWrite(file, section, key, value); });
}

}  // namespace quarnet

#include "settings/ProfileFile.h"

#include <algorithm>

namespace quarnet {

long long ProfileWait::Left() const {
    return std::max(0LL, kProfileLockMilliseconds - waited_);
}

void ProfileWait::Spend(long long milliseconds) {
    waited_ += milliseconds;
}

bool ProfileWait::MustSettle(const FileState& state, long long bytesRead, bool moving) const {
    if (!state.present) return false;
    if (state == seen_) return false;  // waited for already, or taken as it is
    const bool shrunk = seen_.present && seen_.volume == state.volume && seen_.id == state.id &&
                        state.size < seen_.size;
    return moving || bytesRead == 0 || shrunk;
}

void ProfileWait::Note(const FileState& state, bool trusted) {
    seen_ = state;
    trusted_ = trusted;
}

std::string_view WithoutTornTail(std::string_view bytes) {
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
    if (!IsValidProfileKey(key)) return {FileError::InvalidKey, 0};
    return EditProfileFile(
        path, [&](std::string_view file) { return ProfileWrite(file, section, key, value); });
}

}  // namespace quarnet

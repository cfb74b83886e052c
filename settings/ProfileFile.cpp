#include "settings/ProfileFile.h"

#include <algorithm>

namespace quarnet {

long long ProfileWait::Left() const {
    return std::max(0LL, kProfileLockMilliseconds - waited_);
}

void ProfileWait::Spend(long long milliseconds) {
    waited_ += milliseconds;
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

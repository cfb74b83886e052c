#include "settings/ProfileFile.h"

#include <algorithm>
#include <utility>

namespace quarnet {

namespace {
FailedReadHandler failedReadHandler = nullptr;
int waitScopes = 0;
long long waited = 0;  // milliseconds, of the current allowance
}  // namespace

ProfileWaitScope::ProfileWaitScope() {
    if (waitScopes++ == 0) waited = 0;
}

ProfileWaitScope::~ProfileWaitScope() {
    --waitScopes;
}

void ProfileWaitScope::Renew() {
    waited = 0;
}

void BeginProfileAccess() {
    if (waitScopes == 0) waited = 0;
}

long long ProfileWaitLeft() {
    return std::max(0LL, kProfileLockMilliseconds - waited);
}

void SpendProfileWait(long long milliseconds) {
    waited += milliseconds;
}

FailedReadHandler SetFailedReadHandler(FailedReadHandler handler) {
    return std::exchange(failedReadHandler, handler);
}

std::string ReadProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::size_t bufferSize) {
    std::string bytes;
    const FileResult read = ReadProfileFile(path, bytes);
    if (!read && failedReadHandler != nullptr) failedReadHandler(read);
    return ProfileRead(bytes, section, key, bufferSize);
}

FileResult WriteProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view value) {
    if (!IsValidProfileKey(key)) return {FileError::InvalidKey, 0};
    return EditProfileFile(
        path, [&](std::string_view file) { return ProfileWrite(file, section, key, value); });
}

}  // namespace quarnet

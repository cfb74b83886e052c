#include <filesystem>
#include <string>

#include "settings/Config.h"
#include "settings/SettingsLocation.h"
#include "settings/Win32Errors.h"

namespace quarnet {
namespace {

std::wstring CurrentFolder() {
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0) return {};
    std::wstring folder(size, L'\0');
    const DWORD length = GetCurrentDirectoryW(size, folder.data());
    if (length == 0 || length >= size) return {};
    folder.resize(length);
    return folder;
}

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

std::wstring WithoutTrailingSeparator(std::wstring folder) {
    // "C:\" keeps its separator: "C:" alone names the drive's current folder.
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) {
        folder.pop_back();
    }
    return folder;
}

struct FolderIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    friend bool operator==(const FolderIdentity&, const FolderIdentity&) = default;
};

// Opening a folder needs backup semantics; no access right is asked, so a
// folder that may not be listed still tells who it is.
bool IdentityOf(const wchar_t* folder, FolderIdentity& identity) {
    const HANDLE handle =
        CreateFileW(folder, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!known) return false;
    identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return true;
}

}  // namespace

std::string SettingsFileAbsolutePath() {
    const std::wstring folder = CurrentFolder();
    if (folder.empty()) return {};
    std::wstring file = folder;
    if (file.back() != L'\\') file += L'\\';
    return Utf8(file + std::filesystem::path(kSettingsFile).filename().wstring());
}

bool MonitoringSystemReadsSettingsFile() {
    const std::wstring folder = WithoutTrailingSeparator(CurrentFolder());
    if (folder.empty()) return false;
    const std::wstring monitoredFolder =
        std::filesystem::path(kMonitoredSettingsFile).parent_path().wstring();
    if (CompareStringOrdinal(folder.c_str(), -1, monitoredFolder.c_str(), -1, TRUE) == CSTR_EQUAL) {
        return true;
    }
    FolderIdentity here;
    FolderIdentity monitored;
    return IdentityOf(folder.c_str(), here) && IdentityOf(monitoredFolder.c_str(), monitored) &&
           here == monitored;
}

}  // namespace quarnet

#include <cstdint>
#include <string>
#include <utility>

#include "platform/win32/Win32.h"
#include "platform/win32/Win32Errors.h"
#include "settings/Profile.h"

namespace quarnet {
namespace {

// How long a replace waits for the monitoring system to let go of the file.
constexpr ULONGLONG kReplaceRetryMilliseconds = 2000;
constexpr DWORD kReplaceRetryPauseMilliseconds = 50;
constexpr int kTempNameAttempts = 100;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The attributes that the replaced file hands on to its successor.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

WriteResult Failure(WriteError error, DWORD systemError = GetLastError()) {
    return {error, static_cast<int>(systemError)};
}

class Handle {
  public:
    explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }
    void Reset(HANDLE h) {
        Close();
        h_ = h;
    }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    bool Close() {
        const HANDLE h = std::exchange(h_, INVALID_HANDLE_VALUE);
        return h == INVALID_HANDLE_VALUE || CloseHandle(h);
    }

  private:
    HANDLE h_;
};

std::wstring WidePath(const std::string& utf8) {
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), length);
    return out;
}

std::wstring DirectoryOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

std::wstring BaseNameOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

Handle OpenForReading(const std::wstring& path) {
    return Handle(CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool ReadAll(HANDLE file, std::string& out) {
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &n, nullptr)) return false;
        if (n == 0) return true;
        out.append(buffer, n);
    }
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD n = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!WriteFile(file, bytes.data(), chunk, &n, nullptr)) return false;
        bytes.remove_prefix(n);
    }
    return true;
}

// The file that holds the bytes, links followed, so that it is the one replaced.
std::wstring FinalPath(HANDLE file, const std::wstring& fallback) {
    std::wstring out(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(file, out.data(), static_cast<DWORD>(out.size()), 0);
    if (n >= out.size()) {
        out.resize(n);
        n = GetFinalPathNameByHandleW(file, out.data(), static_cast<DWORD>(out.size()), 0);
    }
    if (n == 0 || n >= out.size()) return fallback;
    out.resize(n);
    return out;
}

struct Existing {
    std::wstring target;
    bool present = false;
    DWORD attributes = 0;
    std::string bytes;
};

WriteResult MissingOrUnreadable(const std::wstring& path, Existing& existing) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        existing.target = path;
        return {};
    }
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return Failure(WriteError::Read, kErrorDirectoryNotSupported);
    }
    return Failure(WriteError::Read, error);
}

WriteResult LoadExisting(const std::wstring& path, Existing& existing) {
    Handle file = OpenForReading(path);
    if (!file.valid()) return MissingOrUnreadable(path, existing);
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file.get(), &info)) return Failure(WriteError::Read);
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        return Failure(WriteError::Read, kErrorDirectoryNotSupported);
    }
    existing.present = true;
    existing.attributes = info.dwFileAttributes;
    existing.target = FinalPath(file.get(), path);
    if (!ReadAll(file.get(), existing.bytes)) return Failure(WriteError::Read);
    return {};
}

DWORD NewFileAttributes(const Existing& existing) {
    const DWORD kept = existing.attributes & kKeptAttributes;
    return kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL;
}

// A file beside the target, removed again unless it took the target's place.
class TempFile {
  public:
    TempFile(const std::wstring& target, DWORD attributes) {
        const std::wstring stem = DirectoryOf(target) + L"\\." + BaseNameOf(target) + L".";
        for (int attempt = 0; attempt < kTempNameAttempts && !file_.valid(); ++attempt) {
            path_ = stem + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(GetTickCount64() + attempt) + L".tmp";
            file_.Reset(CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    attributes, nullptr));
            if (!file_.valid() && GetLastError() != ERROR_FILE_EXISTS) break;
        }
        created_ = file_.valid();
    }
    ~TempFile() {
        file_.Close();
        if (created_ && !moved_) DeleteFileW(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool Created() const { return created_; }
    const std::wstring& Path() const { return path_; }

    bool Fill(std::string_view bytes) {
        return WriteAll(file_.get(), bytes) && FlushFileBuffers(file_.get()) && file_.Close();
    }

    void MarkMoved() { moved_ = true; }

  private:
    std::wstring path_;
    Handle file_;
    bool created_ = false;
    bool moved_ = false;
};

bool IsTransient(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_UNABLE_TO_REMOVE_REPLACED || error == ERROR_ACCESS_DENIED;
}

// Whether nobody holds the file open without sharing its deletion, which a
// replace needs. Asked first because a failed ReplaceFileW may leave a
// temporary file of its own behind (Wine does).
bool CanBeReplaced(const std::wstring& target) {
    return Handle(CreateFileW(target.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr))
        .valid();
}

bool ReplaceExisting(const std::wstring& temp, const std::wstring& target) {
    return CanBeReplaced(target) && ReplaceFileW(target.c_str(), temp.c_str(), nullptr,
                                                 REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
}

bool MoveInto(const std::wstring& temp, const std::wstring& target) {
    return MoveFileExW(temp.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

// One try. A replace that failed after the old file was already gone, or
// found it gone, leaves the target free for a plain move on the next try.
bool ReplaceOnce(TempFile& temp, const std::wstring& target, bool& present) {
    if (present ? ReplaceExisting(temp.Path(), target) : MoveInto(temp.Path(), target)) {
        temp.MarkMoved();
        return true;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT) present = false;
    SetLastError(error);
    return false;
}

WriteResult ReplaceWithRetry(TempFile& temp, const Existing& existing) {
    bool present = existing.present;
    const ULONGLONG deadline = GetTickCount64() + kReplaceRetryMilliseconds;
    for (;;) {
        if (ReplaceOnce(temp, existing.target, present)) return {};
        const DWORD error = GetLastError();
        const bool retry = IsTransient(error) || (error == ERROR_FILE_NOT_FOUND && !present) ||
                           error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
        if (!retry || GetTickCount64() >= deadline) return Failure(WriteError::Replace, error);
        Sleep(kReplaceRetryPauseMilliseconds);
    }
}

WriteResult Replace(const Existing& existing, std::string_view bytes) {
    if (existing.attributes & FILE_ATTRIBUTE_READONLY) {
        return Failure(WriteError::Replace, ERROR_ACCESS_DENIED);
    }
    TempFile temp(existing.target, NewFileAttributes(existing));
    if (!temp.Created()) return Failure(WriteError::Create);
    if (!temp.Fill(bytes)) return Failure(WriteError::Write);
    return ReplaceWithRetry(temp, existing);
}

// The path that names the file however it is reached: links followed (of the
// file when it exists, else of its folder), without the "\\?\" prefix, in
// upper case as the file system does not tell case apart.
std::wstring CanonicalPath(const std::wstring& path) {
    std::wstring canonical;
    if (Handle file = OpenForReading(path); file.valid()) {
        canonical = FinalPath(file.get(), path);
    } else {
        Handle folder(CreateFileW(DirectoryOf(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        canonical = folder.valid()
                        ? FinalPath(folder.get(), DirectoryOf(path)) + L"\\" + BaseNameOf(path)
                        : path;
    }
    if (canonical.starts_with(L"\\\\?\\")) canonical.erase(0, 4);
    CharUpperBuffW(canonical.data(), static_cast<DWORD>(canonical.size()));
    return canonical;
}

// Our writers exclude each other with a mutex named after the file: no file
// of its own, and the system hands it on when its holder dies (abandoned).
// Kernel object names allow no backslash, hence the hash.
class WritersLock {
  public:
    explicit WritersLock(const std::wstring& path) {
        std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
        for (const wchar_t c : CanonicalPath(path)) hash = (hash ^ c) * 1099511628211ull;
        std::wstring name = L"Local\\Quarnet.ini-writers-";
        for (int shift = 60; shift >= 0; shift -= 4)
            name += L"0123456789abcdef"[(hash >> shift) & 15];
        mutex_ = CreateMutexW(nullptr, FALSE, name.c_str());
    }
    ~WritersLock() {
        if (owned_) ReleaseMutex(mutex_);
        if (mutex_ != nullptr) CloseHandle(mutex_);
    }
    WritersLock(const WritersLock&) = delete;
    WritersLock& operator=(const WritersLock&) = delete;

    WriteResult Acquire() {
        if (mutex_ == nullptr) return Failure(WriteError::Create);
        const DWORD waited = WaitForSingleObject(mutex_, kProfileLockMilliseconds);
        owned_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
        if (owned_) return {};
        return Failure(WriteError::Locked, waited == WAIT_TIMEOUT ? ERROR_TIMEOUT : GetLastError());
    }

  private:
    HANDLE mutex_ = nullptr;
    bool owned_ = false;
};

}  // namespace

WriteResult EditProfileFile(const std::string& path,
                            const std::function<std::string(std::string_view)>& edit) {
    const std::wstring wide = WidePath(path);
    WritersLock lock(wide);
    if (WriteResult locked = lock.Acquire(); !locked) return locked;
    Existing existing;
    if (WriteResult loaded = LoadExisting(wide, existing); !loaded) return loaded;
    const std::string bytes = edit(existing.bytes);
    if (existing.present && bytes == existing.bytes) return {};
    return Replace(existing, bytes);
}

WriteResult WriteProfileString(const std::string& path, std::string_view section,
                               std::string_view key, std::string_view value) {
    if (!IsValidProfileKey(key)) return Failure(WriteError::InvalidKey, 0);
    return EditProfileFile(
        path, [&](std::string_view file) { return ProfileWrite(file, section, key, value); });
}

}  // namespace quarnet

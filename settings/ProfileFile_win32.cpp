#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "settings/ProfileFile.h"
#include "settings/ProfileSettle.h"
#include "settings/Win32Errors.h"
#include "text/WideText.h"

namespace quarnet {
namespace {

// Between tries while the monitoring system holds the file; the whole wait
// is bounded by the allowance (ProfileWait).
constexpr DWORD kRetryPauseMilliseconds = 50;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The attributes that the replaced file hands on to its successor.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

FileResult Failure(FileError error, DWORD systemError = GetLastError()) {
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
    void Release() { h_ = INVALID_HANDLE_VALUE; }
    bool Close() {
        const HANDLE h = std::exchange(h_, INVALID_HANDLE_VALUE);
        return h == INVALID_HANDLE_VALUE || CloseHandle(h);
    }

  private:
    HANDLE h_;
};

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

ULONGLONG Ticks(FILETIME time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Which file `file` is and how it is now: its volume and number, size, last
// write and, where the system tells it, last change of any kind.
bool StateOf(HANDLE file, FileState& state) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) return false;
    state.present = true;
    state.volume = info.dwVolumeSerialNumber;
    state.id = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    state.size = (static_cast<long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    state.written = static_cast<long long>(Ticks(info.ftLastWriteTime));
    FILE_BASIC_INFO basic;
    if (GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) {
        state.changed = basic.ChangeTime.QuadPart;
    }
    return true;
}

// Never beyond kMaxProfileFileBytes: the file may grow while we read.
FileResult ReadAll(HANDLE file, std::string& out) {
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &n, nullptr)) return Failure(FileError::Read);
        if (n == 0) return {};
        out.append(buffer, n);
        // A file on disk gives less than asked only at its end.
        if (n < sizeof buffer) return {};
        if (static_cast<long long>(out.size()) > kMaxProfileFileBytes) {
            return {FileError::TooLarge, 0, static_cast<long long>(out.size())};
        }
    }
}

// Another program holds the file for a moment: worth waiting for. Anything
// else (access denied, a read-only file, no space, no folder) will not pass.
bool IsTransient(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

// Waits for `object` (none: just the time) at most `milliseconds`, while this
// thread's windows keep painting. Only paint messages are handled, so that no
// input of the operator arrives in the middle of an action. The time spent is
// taken from the allowance.
DWORD WaitPainting(HANDLE object, DWORD milliseconds, ProfileWait& wait) {
    const ULONGLONG start = GetTickCount64();
    const ULONGLONG deadline = start + milliseconds;
    const DWORD count = object != nullptr ? 1 : 0;
    DWORD result;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        const DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        result = MsgWaitForMultipleObjects(count, count ? &object : nullptr, FALSE, left, QS_PAINT);
        if (result != WAIT_OBJECT_0 + count) break;
        MSG message;
        while (PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        if (left == 0) {
            result = WAIT_TIMEOUT;
            break;
        }
    }
    wait.Spend(static_cast<long long>(GetTickCount64() - start));
    return result;
}

// One pause before the next try; false when the allowance is spent.
bool PauseBeforeRetry(ProfileWait& wait) {
    const long long left = wait.Left();
    if (left <= 0) return false;
    WaitPainting(nullptr, static_cast<DWORD>(std::min<long long>(left, kRetryPauseMilliseconds)),
                 wait);
    return true;
}

// Opens for reading, waiting while another program holds the file without
// sharing it. Invalid with the last error set when that fails.
HANDLE OpenForReadingWaiting(const std::wstring& path, ProfileWait& wait) {
    for (;;) {
        Handle file = OpenForReading(path);
        if (file.valid()) {
            const HANDLE h = file.get();
            file.Release();
            return h;
        }
        const DWORD error = GetLastError();
        if (!IsTransient(error) || !PauseBeforeRetry(wait)) {
            SetLastError(error);
            return INVALID_HANDLE_VALUE;
        }
    }
}

// Opens the file at `path` for reading when it is a regular file on disk;
// `file` stays invalid, with success, when it is missing.
FileResult OpenRegular(const std::wstring& path, Handle& file, ProfileWait& wait) {
    file.Reset(OpenForReadingWaiting(path, wait));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return Failure(FileError::Read, kErrorDirectoryNotSupported);
        }
        return Failure(FileError::Read, error);
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK) return Failure(FileError::NotRegular, 0);
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file.get(), &info)) return Failure(FileError::Read);
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        return Failure(FileError::Read, kErrorDirectoryNotSupported);
    }
    const long long size = (static_cast<long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > kMaxProfileFileBytes) return {FileError::TooLarge, 0, size};
    return {};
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

// The file as one read found it.
struct Snapshot {
    std::wstring target;  // links followed
    FileState state;      // not present: a missing file
    DWORD attributes = 0;
    DWORD links = 0;
    std::string bytes;
    bool trusted = true;  // never seen in the middle of another writer's work
};

// One read of the file at `path`, and whether it changed while it was read;
// `resolve`: the file's own path found for the replacement (links followed),
// which takes the system a while.
FileResult ReadOnce(const std::wstring& path, Snapshot& snap, bool& moving, ProfileWait& wait,
                    bool resolve = true) {
    snap = {};
    snap.target = path;
    moving = false;
    Handle file;
    if (FileResult opened = OpenRegular(path, file, wait); !opened) return opened;
    if (!file.valid()) return {};
    FileState before;
    if (!StateOf(file.get(), before)) return Failure(FileError::Read);
    if (FileResult read = ReadAll(file.get(), snap.bytes); !read) return read;
    BY_HANDLE_FILE_INFORMATION info;
    if (!StateOf(file.get(), snap.state) || !GetFileInformationByHandle(file.get(), &info)) {
        return Failure(FileError::Read);
    }
    snap.attributes = info.dwFileAttributes;
    snap.links = info.nNumberOfLinks;
    if (resolve) snap.target = FinalPath(file.get(), path);
    moving = before != snap.state || static_cast<long long>(snap.bytes.size()) != snap.state.size;
    return {};
}

// Reads the file at `path`, waiting while it looks like another writer's
// work in progress (SettleFile).
FileResult ReadSettled(const std::wstring& path, Snapshot& snap, ProfileWait& wait) {
    const auto look = [&](FileLook& found) {
        bool moving = false;
        const FileResult read = ReadOnce(path, snap, moving, wait);
        found = {snap.state, static_cast<long long>(snap.bytes.size()), moving};
        return read;
    };
    FileLook first;
    if (FileResult read = look(first); !read) return read;
    return SettleFile(wait, first, look, snap.trusted);
}

// Whether the file is still the one `snap` read, with the same bytes: the
// last look before it is replaced or written, as short as it can be, since
// a change after it is lost.
bool StillAsRead(const Snapshot& snap, ProfileWait& wait) {
    Handle file;
    FileState state;
    std::string bytes;
    return OpenRegular(snap.target, file, wait) && file.valid() && StateOf(file.get(), state) &&
           state == snap.state && ReadAll(file.get(), bytes) && bytes == snap.bytes;
}

DWORD NewFileAttributes(const Snapshot& existing) {
    const DWORD kept = existing.attributes & kKeptAttributes;
    return kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL;
}

// Under the writers' lock one fixed name: a file found there was left by a
// writer that was killed, and is simply replaced. Without the lock, or where
// what stands there may not simply be removed (a folder, a link, a file that
// another program holds open), a name of this writer's own.
std::wstring TempPath(const std::wstring& target) {
    return DirectoryOf(target) + L"\\." + BaseNameOf(target) + L".tmp";
}

std::wstring UniqueTempPath(const std::wstring& target, unsigned attempt) {
    static unsigned serial = 0;
    return DirectoryOf(target) + L"\\." + BaseNameOf(target) + L"." +
           std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++serial + attempt) +
           L".tmp";
}

// The old file's access control list, to be handed on; empty when it has
// none we can read (then the new file's inherited one stands, as before).
std::vector<unsigned char> SecurityOf(const std::wstring& target) {
    DWORD needed = 0;
    GetFileSecurityW(target.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    std::vector<unsigned char> security(needed);
    if (needed == 0 || !GetFileSecurityW(target.c_str(), DACL_SECURITY_INFORMATION, security.data(),
                                         needed, &needed)) {
        security.clear();
    }
    return security;
}

// The newer rename by handle is looked up at run time: the program also runs
// where the system does not have it (then MoveFileExW replaces the file).
using SetInformationByHandle = BOOL(WINAPI*)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kRenameReplaceIfExists = 0x1;  // FILE_RENAME_FLAG_REPLACE_IF_EXISTS
constexpr DWORD kRenamePosixSemantics = 0x2;   // FILE_RENAME_FLAG_POSIX_SEMANTICS

SetInformationByHandle SetInformationFunction() {
    static const auto function = reinterpret_cast<SetInformationByHandle>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetFileInformationByHandle")));
    return function;
}

// The target as the system's own layer names it, which the rename by handle
// takes: "\??\C:\...", "\??\UNC\server\share\...".
std::wstring NtPath(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n >= full.size()) {
        full.resize(n);
        n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    full.resize(n < full.size() ? n : 0);
    if (full.starts_with(L"\\\\?\\")) return L"\\??\\" + full.substr(4);
    if (full.starts_with(L"\\\\")) return L"\\??\\UNC\\" + full.substr(2);
    return L"\\??\\" + full;
}

// Whether a failed rename by handle means only that this system or file
// system does not offer it.
bool NotOffered(DWORD error) {
    return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
           error == ERROR_INVALID_FUNCTION || error == ERROR_CALL_NOT_IMPLEMENTED;
}

bool RenameByHandle(HANDLE file, const std::wstring& target, FILE_INFO_BY_HANDLE_CLASS kind,
                    DWORD flags) {
    const SetInformationByHandle set = SetInformationFunction();
    if (set == nullptr) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return false;
    }
    const std::wstring name = NtPath(target);
    const std::size_t size =
        offsetof(FILE_RENAME_INFO, FileName) + (name.size() + 1) * sizeof(WCHAR);
    std::vector<std::uint64_t> buffer((size + 7) / 8, 0);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    // Flags (the Ex form) and ReplaceIfExists share the first bytes.
    std::memcpy(info, &flags, sizeof flags);
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(WCHAR));
    std::memcpy(info->FileName, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    return set(file, kind, info, static_cast<DWORD>(size));
}

// Removes the file at `path` when it is a plain file: a link is removed as
// the link it is (opened as such, never followed), a folder is left alone.
// True when nothing stands there any more.
bool RemoveLeftover(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    Handle file(CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                            OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid()) return false;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file.get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return false;
    }
    // Where the system follows a link even so (Wine, for a link of the host
    // system), the handle is the link's target: that is never removed.
    Handle folder(CreateFileW(DirectoryOf(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder.valid()) return false;
    std::wstring opened = FinalPath(file.get(), L"");
    std::wstring named = FinalPath(folder.get(), L"") + L"\\" + BaseNameOf(path);
    CharUpperBuffW(opened.data(), static_cast<DWORD>(opened.size()));
    CharUpperBuffW(named.data(), static_cast<DWORD>(named.size()));
    if (opened.empty() || opened != named) return false;
    FILE_DISPOSITION_INFO disposition{TRUE};
    const SetInformationByHandle set = SetInformationFunction();
    return set != nullptr &&
           set(file.get(), FileDispositionInfo, &disposition, sizeof disposition) && file.Close() &&
           GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

// A file beside the target, removed again unless it took the target's place.
class TempFile {
  public:
    TempFile(const std::wstring& target, DWORD attributes, bool locked) {
        if (locked && RemoveLeftover(TempPath(target))) {
            path_ = TempPath(target);
            Create(attributes);
            if (created_ || GetLastError() == ERROR_ACCESS_DENIED) return;
        }
        for (unsigned attempt = 0; attempt < 8 && !created_; ++attempt) {
            path_ = UniqueTempPath(target, attempt);
            Create(attributes);
            if (!created_ && GetLastError() != ERROR_FILE_EXISTS) return;
        }
    }
    ~TempFile() {
        file_.Close();
        if (created_ && !moved_) DeleteFileW(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool Created() const { return created_; }

    bool Fill(std::string_view bytes) {
        return WriteAll(file_.get(), bytes) && FlushFileBuffers(file_.get());
    }

    // The old file's access control list; false when it cannot be set.
    bool TakeSecurity(std::vector<unsigned char>& security) {
        return security.empty() ||
               SetKernelObjectSecurity(file_.get(), DACL_SECURITY_INFORMATION, security.data());
    }

    // One atomic step from the old file to the new: renamed over it by handle
    // (with POSIX semantics where the system has them, so a reader holding
    // the old file open does not stop it), else MoveFileExW. Never a delete
    // or a rename of the old file first, so the name always holds a file.
    bool RenameOver(const std::wstring& target) {
        if (file_.valid()) {
            if (RenameByHandle(file_.get(), target, kFileRenameInfoEx,
                               kRenameReplaceIfExists | kRenamePosixSemantics) ||
                (NotOffered(GetLastError()) &&
                 RenameByHandle(file_.get(), target, FileRenameInfo, TRUE))) {
                moved_ = true;
                return true;
            }
            const DWORD error = GetLastError();
            if (!NotOffered(error)) {
                SetLastError(error);
                return false;
            }
            file_.Close();
        }
        moved_ = MoveFileExW(path_.c_str(), target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        return moved_;
    }

  private:
    void Create(DWORD attributes) {
        file_.Reset(CreateFileW(path_.c_str(), GENERIC_WRITE | DELETE | WRITE_DAC, 0, nullptr,
                                CREATE_NEW, attributes, nullptr));
        created_ = file_.valid();
    }

    std::wstring path_;
    Handle file_;
    bool created_ = false;
    bool moved_ = false;
};

// Whether nobody holds the file open without sharing its deletion, which a
// replacement needs.
bool CanBeReplaced(const std::wstring& target) {
    return Handle(CreateFileW(target.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr))
        .valid();
}

// Where a replacement cannot keep the file as it is (another program holds
// it without sharing its deletion, a second hard link, a list of access we
// may not set), or where another writer was seen in the middle of its work,
// the file is written in place as the platform's profile functions write
// it, flushed. Only a crash in the middle can tear it. The file is grown
// first, so a full disk fails before a byte changes; a shorter text is
// written over the old one's length with NUL bytes before the file is cut,
// so that a write cut short leaves no text of the old one behind the new
// one, only NUL bytes, which the next write drops (WithoutTornTail).
FileResult WriteInPlace(const std::wstring& target, std::string_view bytes, ProfileWait& wait) {
    Handle file;
    for (;;) {
        file.Reset(CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.valid()) break;
        const DWORD error = GetLastError();
        if (!IsTransient(error) || !PauseBeforeRetry(wait))
            return Failure(FileError::Replace, error);
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size)) return Failure(FileError::Replace);
    LARGE_INTEGER wanted;
    wanted.QuadPart = static_cast<LONGLONG>(bytes.size());
    if (wanted.QuadPart > size.QuadPart &&
        (!SetFilePointerEx(file.get(), wanted, nullptr, FILE_BEGIN) || !SetEndOfFile(file.get()))) {
        return Failure(FileError::Write);
    }
    std::string text(bytes);
    if (size.QuadPart > wanted.QuadPart) {
        text.append(static_cast<std::size_t>(size.QuadPart - wanted.QuadPart), '\0');
    }
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN) || !WriteAll(file.get(), text) ||
        !SetFilePointerEx(file.get(), wanted, nullptr, FILE_BEGIN) || !SetEndOfFile(file.get())) {
        return Failure(FileError::Write);
    }
    if (!FlushFileBuffers(file.get()) || !file.Close()) return Failure(FileError::NotDurable);
    return {};
}

FileResult ReplaceWithRetry(TempFile& temp, const std::wstring& target, ProfileWait& wait) {
    for (;;) {
        if (temp.RenameOver(target)) return {};
        const DWORD error = GetLastError();
        if (!IsTransient(error) || !PauseBeforeRetry(wait))
            return Failure(FileError::Replace, error);
    }
}

// Replaces the file that `existing` read, or writes it in place. `changed`
// when the file is no longer what was read (looked at last when `recheck`):
// nothing is written then, the edit is to be made again.
FileResult Replace(const Snapshot& existing, std::string_view bytes, bool locked, bool recheck,
                   bool& changed, ProfileWait& wait) {
    if (existing.attributes & FILE_ATTRIBUTE_READONLY) {
        return Failure(FileError::Replace, ERROR_ACCESS_DENIED);
    }
    const std::wstring& target = existing.target;
    const auto stillAsRead = [&] {
        changed = recheck && existing.state.present && !StillAsRead(existing, wait);
        return !changed;
    };
    const auto inPlace = [&]() -> FileResult {
        if (!stillAsRead()) return {};
        return WriteInPlace(target, bytes, wait);
    };
    if (existing.state.present) {
        if (!existing.trusted || existing.links > 1) return inPlace();
        if (!CanBeReplaced(target)) {
            const DWORD error = GetLastError();
            if (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED) return inPlace();
        }
    }
    std::vector<unsigned char> security;
    if (existing.state.present) security = SecurityOf(target);
    TempFile temp(target, NewFileAttributes(existing), locked);
    if (!temp.Created()) {
        const DWORD error = GetLastError();
        if (existing.state.present && error == ERROR_ACCESS_DENIED) return inPlace();
        return Failure(FileError::Create, error);
    }
    if (!temp.Fill(bytes)) return Failure(FileError::Write);
    if (!temp.TakeSecurity(security)) return inPlace();
    if (!stillAsRead()) return {};
    const FileResult replaced = ReplaceWithRetry(temp, target, wait);
    // A file we may write but not replace (a list of access that allows
    // writing, not deleting): the platform writes it, so do we.
    if (!replaced && existing.state.present && replaced.systemError == ERROR_ACCESS_DENIED) {
        return WriteInPlace(target, bytes, wait);
    }
    return replaced;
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

    // Held() false, with success, where the mutex cannot be had at all: one
    // of the same name made by someone whose mutex we may not open must not
    // stop our saves (the last look before the replacement guards them then).
    FileResult Acquire(ProfileWait& wait) {
        if (mutex_ == nullptr) return {};
        const DWORD waited = WaitPainting(mutex_, static_cast<DWORD>(wait.Left()), wait);
        owned_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED_0;
        if (owned_) return {};
        return Failure(FileError::Locked, waited == WAIT_TIMEOUT ? ERROR_TIMEOUT : GetLastError());
    }

    bool Held() const { return owned_; }

  private:
    HANDLE mutex_ = nullptr;
    bool owned_ = false;
};

}  // namespace

long long SettleClockMicroseconds() {
    return static_cast<long long>(GetTickCount64()) * 1000;
}

void SettlePause() {
    Sleep(1);
}

FileResult ReadProfileFile(const std::string& path, std::string& bytes, ProfileWait& wait) {
    bytes.clear();
    // No lock that a writer would wait for: a file changing while it is read
    // is read again once it has settled.
    Snapshot snap;
    FileResult result = ReadSettled(WideFromUtf8(path), snap, wait);
    if (result) bytes = std::move(snap.bytes);
    return result;
}

FileResult EditProfileFile(const std::string& path,
                           const std::function<std::string(std::string_view)>& edit,
                           ProfileWait& wait) {
    const std::wstring wide = WideFromUtf8(path);
    WritersLock lock(wide);
    if (FileResult locked = lock.Acquire(wait); !locked) return locked;
    for (int tries = 1;; ++tries) {
        Snapshot existing;
        if (FileResult loaded = ReadSettled(wide, existing, wait); !loaded) return loaded;
        const std::string bytes = edit(WithoutTornTail(existing.bytes));
        if (existing.state.present && bytes == existing.bytes) return {};
        if (FileResult fits = CheckNewProfileSize(bytes); !fits) return fits;
        // After a few edits made again because the file changed under them,
        // it is written in place over whatever is there then.
        const bool recheck = tries < 5;
        if (!recheck) existing.trusted = false;
        bool changed = false;
        const FileResult replaced = Replace(existing, bytes, lock.Held(), recheck, changed, wait);
        if (!changed) return replaced;
    }
}

}  // namespace quarnet

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "settings/ProfileFile.h"

namespace quarnet {
namespace {

// As many hops as the kernel follows before it reports ELOOP.
constexpr int kMaxLinkHops = 40;

FileResult Failure(FileError error, int systemError = errno) {
    return {error, systemError};
}

class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void Reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

  private:
    int fd_;
};

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ReadLink(const std::string& path, std::string& target) {
    std::string buffer(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) return false;
    buffer.resize(static_cast<std::size_t>(n));
    target = buffer.starts_with('/') ? buffer : DirectoryOf(path) + "/" + buffer;
    return true;
}

// Follows symbolic links to the file that holds the bytes, so that it rather
// than the link gets replaced. A missing file or dangling link resolves to
// where it would be. False with errno set otherwise.
bool ResolveLinks(std::string& path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
        if (!S_ISLNK(st.st_mode)) return true;
        if (!ReadLink(path, path)) return false;
    }
    errno = ELOOP;
    return false;
}

FileResult CheckKind(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return Failure(FileError::Read, EISDIR);
    if (!S_ISREG(st.st_mode)) return Failure(FileError::NotRegular, 0);
    if (st.st_size > kMaxProfileFileBytes) return {FileError::TooLarge, 0, st.st_size};
    return {};
}

// Opens the regular file at `path` (links followed) with `flags`. Its type
// is asked before the open, so that a device is never opened, and the open
// does not wait, so that a FIFO put in its place meanwhile cannot hang us.
// `fd` stays closed, with success, for a missing file.
FileResult OpenRegular(const std::string& path, int flags, Fd& fd, struct stat& st) {
    if (::stat(path.c_str(), &st) != 0) {
        return errno == ENOENT ? FileResult{} : Failure(FileError::Read);
    }
    if (FileResult kind = CheckKind(st); !kind) return kind;
    fd.Reset(::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return errno == ENOENT ? FileResult{} : Failure(FileError::Read);
    if (::fstat(fd.get(), &st) != 0) return Failure(FileError::Read);
    return CheckKind(st);
}

// Reads to the end, but never beyond kMaxProfileFileBytes: the file may
// grow while we read.
FileResult ReadAll(int fd, std::string& out) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Failure(FileError::Read);
        if (n == 0) return {};
        out.append(buffer, static_cast<std::size_t>(n));
        if (static_cast<long long>(out.size()) > kMaxProfileFileBytes) {
            return {FileError::TooLarge, 0, static_cast<long long>(out.size())};
        }
    }
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

struct Existing {
    bool present = false;
    std::string bytes;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    nlink_t links = 0;
};

// A missing file reads as empty and gets the mode a newly created file would.
FileResult LoadExisting(const std::string& path, Existing& existing) {
    Fd fd;
    struct stat st;
    if (FileResult opened = OpenRegular(path, O_RDONLY, fd, st); !opened) return opened;
    if (fd.get() < 0) {
        existing.mode = NewFileMode();
        return {};
    }
    existing.present = true;
    existing.mode = st.st_mode & 07777;
    existing.owner = st.st_uid;
    existing.group = st.st_gid;
    existing.links = st.st_nlink;
    return ReadAll(fd.get(), existing.bytes);
}

// The extended attributes of `from` (a POSIX ACL among them) set on `to`.
// True when there are none or the file system has none.
bool CopyAttributes(const std::string& from, int to) {
    ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    std::string names(static_cast<std::size_t>(size), '\0');
    size = ::listxattr(from.c_str(), names.data(), names.size());
    if (size < 0) return false;
    names.resize(static_cast<std::size_t>(size));
    for (std::size_t at = 0; at < names.size();) {
        const char* name = names.c_str() + at;
        at += std::strlen(name) + 1;
        const ssize_t length = ::getxattr(from.c_str(), name, nullptr, 0);
        if (length < 0) return false;
        std::string value(static_cast<std::size_t>(length), '\0');
        const ssize_t got = ::getxattr(from.c_str(), name, value.data(), value.size());
        if (got < 0 || ::fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0) != 0) {
            return false;
        }
    }
    return true;
}

bool SyncDirectory(const std::string& directory) {
    Fd fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.get() >= 0 && ::fsync(fd.get()) == 0 && fd.Close();
}

// The signals that end a program whose temporary file would otherwise stay.
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The temporary file being written, for the signal handler: one at a time,
// as writers run on the one user-interface thread.
char pendingTemp[PATH_MAX + 1];
volatile sig_atomic_t tempPending = 0;
struct sigaction previousActions[std::size(kCleanupSignals)];
bool handled[std::size(kCleanupSignals)];

extern "C" void RemoveTempAndResignal(int signal) {
    if (tempPending) ::unlink(pendingTemp);
    for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) {
        if (kCleanupSignals[i] == signal) ::sigaction(signal, &previousActions[i], nullptr);
    }
    // Blocked until this handler returns, then handled as it was before.
    ::raise(signal);
}

// Keeps the cleanup signals out while the temporary file's bookkeeping
// changes, so that it is removed exactly when it exists.
class BlockedSignals {
  public:
    BlockedSignals() {
        sigset_t set;
        sigemptyset(&set);
        for (const int signal : kCleanupSignals) sigaddset(&set, signal);
        ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    ~BlockedSignals() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    BlockedSignals(const BlockedSignals&) = delete;
    BlockedSignals& operator=(const BlockedSignals&) = delete;

  private:
    sigset_t previous_;
};

// A signal that the program ignores (nohup) stays ignored.
void RemoveOnSignal(const std::string& path) {
    path.copy(pendingTemp, PATH_MAX);
    pendingTemp[std::min<std::size_t>(path.size(), PATH_MAX)] = '\0';
    tempPending = 1;
    struct sigaction action = {};
    action.sa_handler = RemoveTempAndResignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) {
        ::sigaction(kCleanupSignals[i], nullptr, &previousActions[i]);
        handled[i] = previousActions[i].sa_handler != SIG_IGN;
        if (handled[i]) ::sigaction(kCleanupSignals[i], &action, nullptr);
    }
}

void ForgetOnSignal() {
    for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) {
        if (handled[i]) ::sigaction(kCleanupSignals[i], &previousActions[i], nullptr);
    }
    tempPending = 0;
}

// While we hold the writers' lock, our temporary file has one fixed name:
// no other writer of ours can be using it, so one found there was left by a
// writer that was killed (SIGKILL, power cut) and is simply replaced. Without
// the lock (a file system without locks) each writer takes a name of its own.
std::string FixedTempPath(const std::string& target) {
    return DirectoryOf(target) + "/." + BaseNameOf(target) + ".tmp";
}

std::string UniqueTempPattern(const std::string& target) {
    return DirectoryOf(target) + "/." + BaseNameOf(target) + ".XXXXXX.tmp";
}

int CreateTemp(std::string& path, bool locked) {
    if (!locked) return ::mkostemps(path.data(), 4, O_CLOEXEC);
    // Unlinked first: a link planted there is removed, never followed.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// A hidden file beside the target, removed again unless it was renamed over
// the target, also when a signal ends the program meanwhile.
class TempFile {
  public:
    TempFile(const std::string& target, bool locked)
        : path_(locked ? FixedTempPath(target) : UniqueTempPattern(target)) {
        BlockedSignals blocked;
        fd_.Reset(CreateTemp(path_, locked));
        created_ = fd_.get() >= 0;
        if (created_) RemoveOnSignal(path_);
    }
    ~TempFile() {
        if (!created_) return;
        BlockedSignals blocked;
        if (!renamed_) ::unlink(path_.c_str());
        ForgetOnSignal();
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool Created() const { return created_; }

    bool Fill(std::string_view bytes) { return WriteAll(fd_.get(), bytes); }

    // Makes the new file what the old one is: owner and group, mode, then
    // the extended attributes (the ACL among them, which sets the mode's
    // group bits as the old file has them). False, errno set, when that
    // cannot be had (an owner we may not give away): the file is then to
    // be written in place. A new file only gets its mode.
    bool TakeOver(const Existing& existing, const std::string& target) {
        if (!existing.present) return ::fchmod(fd_.get(), existing.mode) == 0;
        if (::fchown(fd_.get(), existing.owner, existing.group) != 0) {
            [[maybe_unused]] const int ignored =
                ::fchown(fd_.get(), static_cast<uid_t>(-1), existing.group);
        }
        struct stat st;
        if (::fstat(fd_.get(), &st) != 0) return false;
        if (st.st_uid != existing.owner || st.st_gid != existing.group) {
            errno = EPERM;
            return false;
        }
        return ::fchmod(fd_.get(), existing.mode) == 0 && CopyAttributes(target, fd_.get());
    }

    bool Flush() { return ::fsync(fd_.get()) == 0 && fd_.Close(); }

    bool RenameOver(const std::string& target) {
        renamed_ = ::rename(path_.c_str(), target.c_str()) == 0;
        return renamed_;
    }

  private:
    std::string path_;
    Fd fd_;
    bool created_ = false;
    bool renamed_ = false;
};

// Where a replacement cannot keep the file as it is (a second hard link, an
// owner we may not give back, attributes we may not set, a folder we may not
// write), the file is written in place as the platform's profile functions
// write it: under our lock, flushed. Only a crash in the middle can tear it.
// The space is reserved first, so a full disk fails before a byte changes.
FileResult WriteInPlace(const std::string& target, std::string_view bytes) {
    Fd fd(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return Failure(FileError::Replace);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return Failure(FileError::Replace);
    if (!S_ISREG(st.st_mode)) return Failure(FileError::NotRegular, 0);
    const auto size = static_cast<off_t>(bytes.size());
    if (size > st.st_size) {
        const int reserved = ::posix_fallocate(fd.get(), 0, size);
        if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL) {
            return Failure(FileError::Write, reserved);
        }
    }
    if (::lseek(fd.get(), 0, SEEK_SET) != 0 || !WriteAll(fd.get(), bytes) ||
        ::ftruncate(fd.get(), size) != 0) {
        return Failure(FileError::Write);
    }
    if (::fsync(fd.get()) != 0 || !fd.Close()) return Failure(FileError::NotDurable);
    return {};
}

bool MayNotCreate(int error) {
    return error == EACCES || error == EPERM;
}

FileResult Replace(const std::string& target, std::string_view bytes, const Existing& existing,
                   bool locked) {
    if (existing.present && existing.links > 1) return WriteInPlace(target, bytes);
    TempFile temp(target, locked);
    if (!temp.Created()) {
        if (existing.present && MayNotCreate(errno)) return WriteInPlace(target, bytes);
        return Failure(FileError::Create);
    }
    if (!temp.Fill(bytes)) return Failure(FileError::Write);
    if (!temp.TakeOver(existing, target)) {
        if (existing.present) return WriteInPlace(target, bytes);
        return Failure(FileError::Write);
    }
    if (!temp.Flush()) return Failure(FileError::Write);
    if (!temp.RenameOver(target)) return Failure(FileError::Replace);
    if (!SyncDirectory(DirectoryOf(target))) return Failure(FileError::NotDurable);
    return {};
}

long long MonotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// Our writers exclude each other with a lock on the folder that holds the
// file: it leaves no file of its own beside it, and the system drops it when
// its holder dies. Polled, because flock cannot wait with a time limit.
// `held` tells whether the lock is ours (not on a file system without locks).
// Our readers take it shared (LOCK_SH), so that they never read a file that
// one of ours is writing in place.
FileResult LockFolder(const std::string& target, ProfileWait& wait, Fd& folder, bool& held,
                      int mode = LOCK_EX) {
    held = false;
    folder.Reset(::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) return Failure(FileError::Create);
    const long long start = MonotonicNs();
    const long long deadline = start + wait.Left() * 1'000'000LL;
    long pauseNs = 200'000;
    while (::flock(folder.get(), mode | LOCK_NB) != 0) {
        // A file system without locks (some network shares): written
        // unlocked rather than not at all.
        if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) return {};
        if (errno != EWOULDBLOCK && errno != EINTR) return Failure(FileError::Read);
        if (MonotonicNs() >= deadline) {
            wait.Spend((MonotonicNs() - start) / 1'000'000);
            return Failure(FileError::Locked, EWOULDBLOCK);
        }
        const timespec pause{0, pauseNs};
        ::nanosleep(&pause, nullptr);
        pauseNs = std::min(pauseNs * 2, 5'000'000L);
    }
    wait.Spend((MonotonicNs() - start) / 1'000'000);
    held = true;
    return {};
}

}  // namespace

FileResult ReadProfileFile(const std::string& path, std::string& bytes, ProfileWait& wait) {
    bytes.clear();
    // Without the lock (a folder we may not open, a writer of ours that
    // keeps it too long) the file is read all the same, rather than the
    // action failing for want of a lock.
    std::string target = path;
    Fd folder;
    bool held = false;
    if (ResolveLinks(target)) static_cast<void>(LockFolder(target, wait, folder, held, LOCK_SH));
    Fd fd;
    struct stat st;
    FileResult result = OpenRegular(path, O_RDONLY, fd, st);
    if (result && fd.get() >= 0) result = ReadAll(fd.get(), bytes);
    if (!result) bytes.clear();
    return result;
}

FileResult EditProfileFile(const std::string& path,
                           const std::function<std::string(std::string_view)>& edit,
                           ProfileWait& wait) {
    std::string target = path;
    if (!ResolveLinks(target)) return Failure(FileError::Read);
    Fd folder;
    bool held = false;
    if (FileResult locked = LockFolder(target, wait, folder, held); !locked) return locked;
    Existing existing;
    if (FileResult loaded = LoadExisting(target, existing); !loaded) return loaded;
    std::string bytes = edit(existing.bytes);
    if (existing.present && bytes == existing.bytes) return {};
    // A file that the system would not let us open for writing (a read-only
    // one) is refused as it refuses it, but only when there is something to
    // write, as on Windows: reading it changes nothing. Asked, not opened, as
    // closing a file opened for writing tells whoever watches it that it was
    // written.
    if (existing.present && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        return Failure(FileError::Replace);
    }
    if (FileResult fits = CheckNewProfileSize(bytes); !fits) return fits;
    return Replace(target, bytes, existing, held);
}

}  // namespace quarnet

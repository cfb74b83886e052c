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
#include "settings/ProfileSettle.h"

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
// grow while we read. A regular file gives less than asked only at its end.
FileResult ReadAll(int fd, std::string& out) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Failure(FileError::Read);
        if (n == 0) return {};
        out.append(buffer, static_cast<std::size_t>(n));
        if (static_cast<std::size_t>(n) < sizeof buffer) return {};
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

long long MonotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

void PauseNs(long nanoseconds) {
    const timespec pause{0, nanoseconds};
    ::nanosleep(&pause, nullptr);
}

// Byte ranges far beyond any settings file, so that no reader's lock on the
// text meets them: the writers' lock, and the mark of a write in place under
// way. Locks on the open file (not the process), which taking a write lock
// needs the file opened for writing for: only who may write the file can hold
// them. A read lock there is some reader's, never one of our writers'.
constexpr off_t kWritersRange = off_t{1} << 62;
constexpr off_t kInPlaceRange = kWritersRange + 1;

bool LockRange(int fd, off_t start, short type = F_WRLCK) {
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// The kind of lock that stands in the way of a write lock on the range, or F_UNLCK.
short LockIn(int fd, off_t start) {
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = 1;
    if (::fcntl(fd, F_OFD_GETLK, &lock) != 0) return F_UNLCK;
    return lock.l_type;
}

FileState StateOf(const struct stat& st) {
    return {true,
            static_cast<unsigned long long>(st.st_dev),
            static_cast<unsigned long long>(st.st_ino),
            static_cast<long long>(st.st_size),
            st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec,
            st.st_ctim.tv_sec * 1'000'000'000LL + st.st_ctim.tv_nsec};
}

// The file as one read found it.
struct Snapshot {
    FileState state;  // not present: a missing file
    std::string bytes;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    nlink_t links = 0;
    bool trusted = true;  // never seen in the middle of another writer's work
};

// One read of the file at `path`, and whether it changed meanwhile (or one
// of our writers is writing it in place). A missing file reads as empty and
// gets the mode a newly created file would.
FileResult ReadOnce(const std::string& path, Snapshot& snap, bool& moving) {
    snap = {};
    moving = false;
    Fd fd;
    struct stat before;
    if (FileResult opened = OpenRegular(path, O_RDONLY, fd, before); !opened) return opened;
    if (fd.get() < 0) {
        snap.mode = NewFileMode();
        return {};
    }
    if (FileResult read = ReadAll(fd.get(), snap.bytes); !read) return read;
    struct stat after;
    if (::fstat(fd.get(), &after) != 0) return Failure(FileError::Read);
    snap.state = StateOf(after);
    snap.mode = after.st_mode & 07777;
    snap.owner = after.st_uid;
    snap.group = after.st_gid;
    snap.links = after.st_nlink;
    moving = StateOf(before) != snap.state ||
             static_cast<long long>(snap.bytes.size()) != snap.state.size ||
             LockIn(fd.get(), kInPlaceRange) == F_WRLCK;
    return {};
}

// Reads the file at `path`, waiting while it looks like another writer's
// work in progress (SettleFile).
FileResult ReadSettled(const std::string& path, Snapshot& snap, ProfileWait& wait) {
    const auto look = [&](FileLook& found) {
        bool moving = false;
        const FileResult read = ReadOnce(path, snap, moving);
        found = {snap.state, static_cast<long long>(snap.bytes.size()), moving};
        return read;
    };
    FileLook first;
    if (FileResult read = look(first); !read) return read;
    return SettleFile(wait, first, look, snap.trusted);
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

bool MayNotCreate(int error) {
    return error == EACCES || error == EPERM;
}

// While we hold the writers' lock, our temporary file has one fixed name:
// no other writer of ours can be using it, so one found there was left by a
// writer that was killed (SIGKILL, power cut) and is simply replaced. Without
// the lock (a new file, a file system without locks) each writer takes a name
// of its own, and so does one that finds something at the fixed name that it
// may not simply remove (a folder, another user's file in a sticky folder).
std::string FixedTempPath(const std::string& target) {
    return DirectoryOf(target) + "/." + BaseNameOf(target) + ".tmp";
}

std::string UniqueTempPattern(const std::string& target) {
    return DirectoryOf(target) + "/." + BaseNameOf(target) + ".XXXXXX.tmp";
}

int CreateTemp(std::string& path, const std::string& target, bool locked) {
    if (locked) {
        path = FixedTempPath(target);
        // Unlinked first: a link planted there is removed, never followed.
        if (::unlink(path.c_str()) == 0 || errno == ENOENT) {
            const int fd =
                ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0 || MayNotCreate(errno)) return fd;
        } else if (MayNotCreate(errno) && errno != EPERM) {
            return -1;
        }
    }
    path = UniqueTempPattern(target);
    return ::mkostemps(path.data(), 4, O_CLOEXEC);
}

// A hidden file beside the target, removed again unless it was renamed over
// the target, also when a signal ends the program meanwhile.
class TempFile {
  public:
    TempFile(const std::string& target, bool locked) {
        BlockedSignals blocked;
        fd_.Reset(CreateTemp(path_, target, locked));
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
    bool TakeOver(const Snapshot& existing, const std::string& target) {
        if (!existing.state.present) return ::fchmod(fd_.get(), existing.mode) == 0;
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

    // Puts the file at `target` only where there is none: false with errno
    // EEXIST when another writer created one meanwhile.
    bool RenameToNew(const std::string& target) {
        if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            renamed_ = true;
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS) return false;
        // A file system without it: a second link is made only where there
        // is no file either; without links, the file is simply renamed.
        if (::link(path_.c_str(), target.c_str()) == 0) return true;
        if (errno == EEXIST) return false;
        return RenameOver(target);
    }

  private:
    std::string path_;
    Fd fd_;
    bool created_ = false;
    bool renamed_ = false;
};

// Our writers exclude each other with a write lock on a range of the file
// itself, which only who may write the file can take (a reader's lock of any
// kind on the folder or the file does not stop it), left by the system when
// its holder dies, and no file of its own. Polled, as a lock cannot be waited
// for with a time limit. Taken only by a writer that has something to write,
// as opening a file for writing tells whoever watches it that it was written.
class WritersLock {
  public:
    int Descriptor() const { return fd_.get(); }
    bool Held() const { return held_; }
    unsigned long long Id() const { return id_; }
    // Whether it had to wait for another writer, who may have changed the file.
    bool Waited() const { return waited_; }

    // Locks the file at `target` (present when read). Succeeds unlocked
    // (Held false) where no lock can be had: a file system without locks, or
    // a read lock in the way, which is some reader's, never one of ours. Locked
    // when another writer keeps it past the allowance; Replace when it may
    // not be opened for writing.
    FileResult Acquire(const std::string& target, ProfileWait& wait) {
        const long long start = MonotonicNs();
        const long long deadline = start + wait.Left() * 1'000'000LL;
        long pauseNs = 200'000;
        FileResult result;
        for (;;) {
            if (!Open(target, result)) break;
            if (LockRange(fd_.get(), kWritersRange)) {
                waited_ = MonotonicNs() > start + kNoWaitNs || pauseNs > 200'000;
                // The file we locked may have been replaced while we waited.
                struct stat now;
                if (::stat(target.c_str(), &now) == 0 && now.st_ino == id_) {
                    held_ = true;
                    break;
                }
                fd_.Reset(-1);
                pauseNs = std::max(pauseNs, 400'000L);
                continue;
            }
            if (errno != EAGAIN && errno != EACCES && errno != EINTR) break;  // no locks here
            if (LockIn(fd_.get(), kWritersRange) == F_RDLCK) break;
            if (MonotonicNs() >= deadline) {
                result = Failure(FileError::Locked, EWOULDBLOCK);
                break;
            }
            PauseNs(pauseNs);
            pauseNs = std::min(pauseNs * 2, 5'000'000L);
        }
        wait.Spend((MonotonicNs() - start) / 1'000'000);
        return result;
    }

  private:
    bool Open(const std::string& target, FileResult& result) {
        if (fd_.get() >= 0) return true;
        fd_.Reset(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st;
        if (fd_.get() < 0 || ::fstat(fd_.get(), &st) != 0) {
            result = Failure(FileError::Replace);
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            result = Failure(FileError::NotRegular, 0);
            return false;
        }
        id_ = st.st_ino;
        return true;
    }

    static constexpr long long kNoWaitNs = 1'000'000;

    Fd fd_;
    bool held_ = false;
    bool waited_ = false;
    unsigned long long id_ = 0;
};

// Whether the file at `target` is still the one `snap` read, with the same
// bytes: the last look before it is replaced or written.
bool StillAsRead(const std::string& target, const Snapshot& snap) {
    Snapshot now;
    bool moving = false;
    return ReadOnce(target, now, moving) && !moving && now.state == snap.state &&
           now.bytes == snap.bytes;
}

// Where a replacement cannot keep the file as it is (a second hard link, an
// owner we may not give back, attributes we may not set, a folder we may not
// write), or where another writer was seen in the middle of its work, the
// file is written in place as the platform's profile functions write it,
// flushed, and marked (kInPlaceRange) so that our readers read it again
// rather than take it half written. Space is reserved first without
// changing the file, so a full disk fails before a byte changes; a shorter
// text is written over the old one's length with NUL bytes before the file
// is cut, so that a write cut short leaves no text of the old one behind the
// new one, only NUL bytes, which the next write drops (WithoutTornTail).
FileResult WriteInPlace(int lockedFd, const std::string& target, std::string_view bytes) {
    Fd own;
    int fd = lockedFd;
    if (fd < 0) {
        own.Reset(
            ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        fd = own.get();
    }
    if (fd < 0) return Failure(FileError::Replace);
    struct stat st;
    if (::fstat(fd, &st) != 0) return Failure(FileError::Replace);
    if (!S_ISREG(st.st_mode)) return Failure(FileError::NotRegular, 0);
    LockRange(fd, kInPlaceRange);
    const auto size = static_cast<off_t>(bytes.size());
    if (size > st.st_size && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL) {
        return Failure(FileError::Write);
    }
    std::string text(bytes);
    if (st.st_size > size) text.append(static_cast<std::size_t>(st.st_size - size), '\0');
    const bool written =
        ::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, text) && ::ftruncate(fd, size) == 0;
    const int error = errno;
    const bool durable = written && ::fsync(fd) == 0;
    LockRange(fd, kInPlaceRange, F_UNLCK);
    if (!written) return Failure(FileError::Write, error);
    if (!durable || (own.get() >= 0 && !own.Close())) return Failure(FileError::NotDurable);
    return {};
}

// A new file, where there was none: never put over one that another writer
// created meanwhile (`exists` then, nothing written).
FileResult Create(const std::string& target, std::string_view bytes, const Snapshot& none,
                  bool& exists) {
    TempFile temp(target, false);
    if (!temp.Created()) return Failure(FileError::Create);
    if (!temp.Fill(bytes) || !temp.TakeOver(none, target) || !temp.Flush()) {
        return Failure(FileError::Write);
    }
    if (!temp.RenameToNew(target)) {
        exists = errno == EEXIST;
        return exists ? FileResult{} : Failure(FileError::Replace);
    }
    if (!SyncDirectory(DirectoryOf(target))) return Failure(FileError::NotDurable);
    return {};
}

// Replaces the file that `existing` read, or writes it in place. `changed`
// when the file is no longer what was read: nothing is written then, the
// edit is to be made again.
FileResult Replace(const std::string& target, std::string_view bytes, const Snapshot& existing,
                   const WritersLock& lock, bool recheck, bool& changed) {
    const auto inPlace = [&]() -> FileResult {
        if (recheck && !StillAsRead(target, existing)) {
            changed = true;
            return {};
        }
        return WriteInPlace(lock.Descriptor(), target, bytes);
    };
    if (!existing.trusted || existing.links > 1) return inPlace();
    // A folder we may enter and write but not read cannot be flushed.
    Fd folder(::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) return inPlace();
    TempFile temp(target, lock.Held());
    if (!temp.Created()) {
        if (MayNotCreate(errno)) return inPlace();
        return Failure(FileError::Create);
    }
    if (!temp.Fill(bytes)) return Failure(FileError::Write);
    if (!temp.TakeOver(existing, target)) return inPlace();
    if (!temp.Flush()) return Failure(FileError::Write);
    if (recheck && !StillAsRead(target, existing)) {
        changed = true;
        return {};
    }
    if (!temp.RenameOver(target)) return Failure(FileError::Replace);
    if (::fsync(folder.get()) != 0) return Failure(FileError::NotDurable);
    return {};
}

// How often an edit is made again because the file changed under it, before
// it is written in place over whatever is there then; and how often at most
// it is begun again because the file came or went or was replaced meanwhile.
constexpr int kEditTries = 5;
constexpr int kEditStarts = 20;

}  // namespace

long long SettleClockMicroseconds() {
    return MonotonicNs() / 1000;
}

void SettlePause() {
    PauseNs(500'000);
}

FileResult ReadProfileFile(const std::string& path, std::string& bytes, ProfileWait& wait) {
    bytes.clear();
    // No lock: a write of ours in place is seen (ReadOnce) and waited for.
    Snapshot snap;
    FileResult result = ReadSettled(path, snap, wait);
    if (result) bytes = std::move(snap.bytes);
    return result;
}

// The file is read without a lock first, so that an edit that changes
// nothing opens nothing for writing; one that changes something takes the
// writers' lock and reads the file afresh under it.
FileResult EditProfileFile(const std::string& path,
                           const std::function<std::string(std::string_view)>& edit,
                           ProfileWait& wait) {
    std::string target = path;
    if (!ResolveLinks(target)) return Failure(FileError::Read);
    for (int tries = 1;; ++tries) {
        if (tries > kEditStarts) return Failure(FileError::Locked, EWOULDBLOCK);
        Snapshot snap;
        if (FileResult read = ReadSettled(target, snap, wait); !read) return read;
        std::string bytes = edit(WithoutTornTail(snap.bytes));
        if (snap.state.present && bytes == snap.bytes) return {};
        // A file that the system would not let us open for writing (a
        // read-only one) is refused as it refuses it, but only when there is
        // something to write, as on Windows: reading it changes nothing.
        if (snap.state.present && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            return Failure(FileError::Replace);
        }
        if (FileResult fits = CheckNewProfileSize(bytes); !fits) return fits;
        if (!snap.state.present) {
            bool exists = false;
            const FileResult created = Create(target, bytes, snap, exists);
            if (exists) continue;
            return created;
        }
        WritersLock lock;
        if (FileResult locked = lock.Acquire(target, wait); !locked) return locked;
        // A writer of ours that held the lock may have changed the file:
        // read afresh. Else the last look before the replacement tells.
        if (lock.Waited()) {
            if (FileResult read = ReadSettled(target, snap, wait); !read) return read;
            if (!snap.state.present) continue;
        }
        if (snap.state.id != lock.Id()) continue;
        // Made again under the lock, so that what it writes is decided there.
        bytes = edit(WithoutTornTail(snap.bytes));
        if (bytes == snap.bytes) return {};
        if (FileResult fits = CheckNewProfileSize(bytes); !fits) return fits;
        const bool recheck = tries < kEditTries;
        if (!recheck) snap.trusted = false;
        bool changed = false;
        const FileResult replaced = Replace(target, bytes, snap, lock, recheck, changed);
        if (!changed) return replaced;
    }
}

}  // namespace quarnet

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <utility>

#include "settings/Profile.h"

namespace quarnet {
namespace {

// As many hops as the kernel follows before it reports ELOOP.
constexpr int kMaxLinkHops = 40;

WriteResult Failure(WriteError error, int systemError = errno) {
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

bool ReadAll(int fd, std::string& out) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buffer, static_cast<std::size_t>(n));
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
};

// A missing file reads as empty and gets the mode a newly created file would.
WriteResult LoadExisting(const std::string& path, Existing& existing) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0 && errno == ENOENT) {
        existing.mode = NewFileMode();
        return {};
    }
    struct stat st;
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) return Failure(WriteError::Read);
    existing.present = true;
    existing.mode = st.st_mode & 07777;
    if (!ReadAll(fd.get(), existing.bytes)) return Failure(WriteError::Read);
    return {};
}

bool SyncDirectory(const std::string& directory) {
    Fd fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.get() >= 0 && ::fsync(fd.get()) == 0 && fd.Close();
}

// A hidden file beside the target, removed again unless it was renamed over
// the target.
class TempFile {
  public:
    explicit TempFile(const std::string& target)
        : path_(DirectoryOf(target) + "/." + BaseNameOf(target) + ".XXXXXX"),
          fd_(::mkostemp(path_.data(), O_CLOEXEC)),
          created_(fd_.get() >= 0) {}
    ~TempFile() {
        if (created_ && !renamed_) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool Created() const { return created_; }

    bool Fill(std::string_view bytes, mode_t mode) {
        return WriteAll(fd_.get(), bytes) && ::fsync(fd_.get()) == 0 &&
               ::fchmod(fd_.get(), mode) == 0 && fd_.Close();
    }

    bool RenameOver(const std::string& target) {
        renamed_ = ::rename(path_.c_str(), target.c_str()) == 0;
        return renamed_;
    }

  private:
    std::string path_;
    Fd fd_;
    bool created_;
    bool renamed_ = false;
};

WriteResult Replace(const std::string& target, std::string_view bytes, mode_t mode) {
    TempFile temp(target);
    if (!temp.Created()) return Failure(WriteError::Create);
    if (!temp.Fill(bytes, mode)) return Failure(WriteError::Write);
    if (!temp.RenameOver(target)) return Failure(WriteError::Replace);
    if (!SyncDirectory(DirectoryOf(target))) return Failure(WriteError::NotDurable);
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
WriteResult LockFolder(const std::string& target, Fd& folder) {
    folder.Reset(::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) return Failure(WriteError::Create);
    const long long deadline = MonotonicNs() + kProfileLockMilliseconds * 1'000'000LL;
    long pauseNs = 200'000;
    while (::flock(folder.get(), LOCK_EX | LOCK_NB) != 0) {
        // A file system without locks (some network shares): written as
        // before there were any, rather than not at all.
        if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) return {};
        if (errno != EWOULDBLOCK && errno != EINTR) return Failure(WriteError::Read);
        if (MonotonicNs() >= deadline) return Failure(WriteError::Locked, EWOULDBLOCK);
        const timespec pause{0, pauseNs};
        ::nanosleep(&pause, nullptr);
        pauseNs = std::min(pauseNs * 2, 5'000'000L);
    }
    return {};
}

}  // namespace

std::optional<std::string> ReadProfileFile(const std::string& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    std::string bytes;
    if (fd.get() < 0 || !ReadAll(fd.get(), bytes)) return std::nullopt;
    return bytes;
}

WriteResult EditProfileFile(const std::string& path,
                            const std::function<std::string(std::string_view)>& edit) {
    std::string target = path;
    if (!ResolveLinks(target)) return Failure(WriteError::Read);
    Fd folder;
    if (WriteResult locked = LockFolder(target, folder); !locked) return locked;
    Existing existing;
    if (WriteResult loaded = LoadExisting(target, existing); !loaded) return loaded;
    std::string bytes = edit(existing.bytes);
    if (existing.present && bytes == existing.bytes) return {};
    return Replace(target, bytes, existing.mode);
}

std::string ReadProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::size_t bufferSize) {
    const std::optional<std::string> bytes = ReadProfileFile(path);
    return bytes ? ProfileRead(*bytes, section, key, bufferSize) : std::string();
}

WriteResult WriteProfileString(const std::string& path, std::string_view section,
                               std::string_view key, std::string_view value) {
    if (!IsValidProfileKey(key)) return Failure(WriteError::InvalidKey, 0);
    return EditProfileFile(
        path, [&](std::string_view file) { return ProfileWrite(file, section, key, value); });
}

}  // namespace quarnet

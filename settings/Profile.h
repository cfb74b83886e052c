// Profile files ("INI"): the dialect that the monitoring system reads.
// Section and key names match without regard to ASCII case; the first
// matching section is the one read and written, and in it the first matching
// key. Every byte not belonging to the written key's line stays as it was.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quarnet {

enum class FileError {
    None,
    InvalidKey,  // the key fails IsValidProfileKey
    Read,        // the existing file could not be read
    Create,      // the temporary file could not be created (folder not writable)
    Write,       // writing or flushing the new content failed (disk full)
    Replace,     // the new file could not replace the old one
    NotDurable,  // the new content is in place, but flushing its folder failed
    Locked,      // another writer held the writers' lock for too long
    NotRegular,  // the path names a FIFO, device or socket, not a settings file
    TooLarge,    // the file is larger than kMaxProfileFileBytes
};

// Why a read or write failed, in terms that are the same on every system:
// what the operator is told (settings/WriteFailure.h).
enum class FileCause {
    None,
    InvalidKey,
    NotRegular,
    TooLarge,
    NoPermission,
    DiskFull,
    IsFolder,
    InUse,   // another program holds the file
    Locked,  // another writer held the writers' lock for too long
    LinkLoop,
    NoFolder,
    PathTooLong,
    DiskError,
    TooManyFiles,
    Other,  // named by the system's number and words
};

// The outcome of reading or writing a settings file.
struct [[nodiscard]] FileResult {
    FileError error = FileError::None;
    int systemError = 0;  // errno (GetLastError on Windows) where one applies
    long long size = 0;   // TooLarge: the file's size in bytes
    explicit operator bool() const { return error == FileError::None; }
    // The cause, the system error classified by the store's file for this
    // system (FileCause_posix.cpp, FileCause_win32.cpp).
    FileCause Cause() const;
};

// The largest settings file read or written: the real one holds about 2 KB,
// and anything far beyond is not one (a link to a device, a log, a disk
// image) that would otherwise be read without bound.
inline constexpr long long kMaxProfileFileBytes = 4 << 20;

// TooLarge, with the size, for new content that our own write would take
// past kMaxProfileFileBytes: from then on no read would accept the file.
inline FileResult CheckNewProfileSize(std::string_view bytes) {
    const auto size = static_cast<long long>(bytes.size());
    return size > kMaxProfileFileBytes ? FileResult{FileError::TooLarge, 0, size} : FileResult{};
}

// The value of section/key in the file's bytes, as the profile functions read
// it into a buffer of `bufferSize` bytes: the text after the line's first '=',
// blanks around it removed, one pair of enclosing single or double quotes
// removed, cut to bufferSize - 1 bytes without splitting a GBK character.
// Empty when the section or key is absent or bufferSize is 0.
// A file starting with a UTF-8 or UTF-16 LE byte-order mark holds Unicode
// text; names are matched and the value returned in GBK, with '?' for a
// character that has no GBK form ("??" for one outside the BMP, as the
// platform converts UTF-16 unit by unit).
std::string ProfileRead(std::string_view file, std::string_view section, std::string_view key,
                        std::size_t bufferSize);

// The file's new bytes after writing section/key = value. A present key's
// line becomes `key=value` (the key as it stood, its blanks dropped; the
// line's own ending kept); an absent key is added after the section's last
// non-blank line, so blank lines before the next section stay there; an absent
// section is appended. New lines end with CR LF. Every other byte, a
// byte-order mark included, stays as it was. `value` is written as given: the
// caller keeps CR and LF out of it (see StorableValue). In a file with a
// byte-order mark the GBK arguments are stored as UTF-8 or UTF-16 LE.
std::string ProfileWrite(std::string_view file, std::string_view section, std::string_view key,
                         std::string_view value);

// Whether `key` can be written without changing any other line and read back
// as written: not empty, ASCII only, no '=', CR, LF or NUL, not starting with
// '[' or ';', no blank (space, tab) at either end.
bool IsValidProfileKey(std::string_view key);

// Whether two section or key names (GBK) name the same entry, as a lookup in
// the file matches them: ASCII letters without regard to case.
bool SameProfileName(std::string_view a, std::string_view b);

}  // namespace quarnet

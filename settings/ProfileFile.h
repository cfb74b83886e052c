// The settings file on disk: reading it, and replacing it atomically under
// the writers' lock, with the waits for other writers bounded.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "settings/Profile.h"

namespace quarnet {

// Reads section/key of the file at `path`; empty when the file is missing or
// cannot be read, and then the failure is told to the handler set by
// SetFailedReadHandler, so that nothing is derived from that empty value.
std::string ReadProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::size_t bufferSize);

// The bytes of the file at `path` into `bytes`: empty for a missing file.
// Only a regular file is read (a symbolic link to one is followed); a FIFO,
// device or socket is refused (NotRegular) without being opened for long
// enough to block or to have any effect, a directory is Read with EISDIR, a
// file above kMaxProfileFileBytes is TooLarge. Any other failure is Read
// with the system's error; `bytes` is then empty.
FileResult ReadProfileFile(const std::string& path, std::string& bytes);

// Called with every failure of ReadProfileString; returns the handler it replaces.
using FailedReadHandler = void (*)(const FileResult& failure);
FailedReadHandler SetFailedReadHandler(FailedReadHandler handler);

// How long a writer waits for another to finish before giving up (Locked),
// and what one operator action may wait in all (ProfileWaitScope).
inline constexpr int kProfileLockMilliseconds = 2000;

// Every wait for the file (another writer holding the writers' lock; on
// Windows also another program holding the file for a moment) draws on one
// allowance of kProfileLockMilliseconds. Without a scope each read or edit has an
// allowance of its own; while one lives they share one, so that an operator
// action waits that long at most in all, renewed by Renew when it ends.
class ProfileWaitScope {
  public:
    ProfileWaitScope();
    ~ProfileWaitScope();
    ProfileWaitScope(const ProfileWaitScope&) = delete;
    ProfileWaitScope& operator=(const ProfileWaitScope&) = delete;
    static void Renew();
};

// For the platform's file functions: starts a read or edit (a fresh
// allowance outside a scope), and what is left of the allowance, which a
// wait then spends.
void BeginProfileAccess();
long long ProfileWaitLeft();
void SpendProfileWait(long long milliseconds);

// Makes `edit` of the file at `path` as one atomic, durable replacement, with
// no update lost between writers that use this function: under a lock that
// they all take (held only for this call, released by the system if the
// holder dies, no file of its own), the file is read afresh, `edit` turns its
// bytes (empty for a missing file) into the new ones, and the file is
// replaced only when they differ. Nothing is written, and the modification
// time stays, when they are equal. Errors as WriteProfileString, and Locked
// when the lock cannot be had within kProfileLockMilliseconds.
FileResult EditProfileFile(const std::string& path,
                           const std::function<std::string(std::string_view)>& edit);

// Writes section/key = value into the file at `path` atomically and durably
// (EditProfileFile):
// new content in a temporary file beside it, flushed, given the old file's
// permissions, owner and group (as far as the system lets us; a new file
// gets what umask allows), renamed over it, the folder flushed. A symbolic
// link (or a chain of them) is followed and stays a link; a dangling one gets
// its target created. A missing file is created. Only a regular file is
// edited, as ReadProfileFile reads one; one that may not be opened for
// writing (a read-only file) is refused with Replace, as the platform's
// profile functions refuse it. Under the writers' lock the temporary file has
// one fixed name (".Quarnet.ini.tmp"), so one left by a writer that was
// killed is replaced by the next, with no listing of the folder; a writer
// interrupted by SIGINT, SIGTERM or SIGHUP removes its own.
// Errors, with errno in systemError: InvalidKey when !IsValidProfileKey(key),
// nothing touched; Read when the path cannot be resolved or the existing file
// cannot be read (a directory, say); NotRegular, TooLarge as for
// ReadProfileFile; Create, Write, Replace as their names say: after any of
// these the file is as before and no temporary file remains.
// NotDurable: the new content is in place, but the folder could not be flushed,
// so it may not survive a power cut.
FileResult WriteProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view value);

}  // namespace quarnet

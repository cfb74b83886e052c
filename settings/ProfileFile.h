// The settings file on disk: reading it, and replacing it atomically under
// the writers' lock, with the waits for other writers bounded.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "settings/Profile.h"

namespace quarnet {

// How long a writer waits for another to finish before giving up (Locked),
// and what one operator action may wait in all (ProfileWait).
inline constexpr int kProfileLockMilliseconds = 2000;

// How long a file that a read found empty, shorter than a moment ago or
// changing must stay as it is before it is taken as settled: another writer
// (a text editor, the platform's profile functions) empties the file and then
// writes it, and its text must not be taken for the file's.
inline constexpr int kProfileSettleMilliseconds = 20;

// Which file a read found and how it was then: enough to tell, later in the
// same operator action, whether it is still that file with those bytes.
// `written` and `changed` are the times of its last write and of its last
// change of any kind (a truncation, say), in the system's own units.
struct FileState {
    bool present = false;
    unsigned long long volume = 0;
    unsigned long long id = 0;
    long long size = 0;
    long long written = 0;
    long long changed = 0;
    friend bool operator==(const FileState&, const FileState&) = default;
};

// An allowance of kProfileLockMilliseconds for waiting for the file: another
// writer holding the writers' lock, another program in the middle of writing
// the file, on Windows also another program holding the file for a moment.
// Every wait of the reads and edits given the same allowance draws on it, so
// that an operator action waits that long at most in all; its owner renews
// it when the action ends. A read or edit given none has a fresh one of its
// own. It also keeps what the action's last read found the file to be.
class ProfileWait {
  public:
    long long Left() const;
    void Spend(long long milliseconds);
    void Renew() { *this = {}; }

    // Whether a read that found `state`, `bytesRead` bytes and `moving` (the
    // file changed while it was read) must wait for the file to settle: it is
    // empty, shorter than this action found it a moment ago, or moving, and
    // the action has not waited for this very state already.
    bool MustSettle(const FileState& state, long long bytesRead, bool moving) const;
    // The state a read took as the file's; `trusted` false when the file had
    // to be waited for, so that a write replaces it only where it was never
    // seen in the middle of another writer's work (else it is written in place).
    void Note(const FileState& state, bool trusted);
    bool Trusted(const FileState& state) const { return state != seen_ || trusted_; }
    // The size the action last found this very file at; 0 for another.
    long long SeenSize(const FileState& state) const;

  private:
    long long waited_ = 0;  // milliseconds
    FileState seen_;
    bool trusted_ = true;
};

// `bytes` without what a write in place that was cut short leaves at the end:
// the NUL bytes that stand for space reserved or cleared. No text of a
// profile file holds them (a value ends at a NUL), so the next write mends it.
std::string_view WithoutTornTail(std::string_view bytes);

// The bytes of the file at `path` into `bytes`: empty for a missing file.
// No lock is taken: a file that is empty, shorter than this action found it a
// moment ago, or changing while read (another writer's work in progress, a
// write of ours in place) is read again once it has settled, within the
// allowance. Only a regular file is read (a symbolic link to one is followed); a FIFO,
// device or socket is refused (NotRegular) without being opened for long
// enough to block or to have any effect, a directory is Read with EISDIR, a
// file above kMaxProfileFileBytes is TooLarge. Any other failure is Read
// with the system's error; `bytes` is then empty.
FileResult ReadProfileFile(const std::string& path, std::string& bytes);
FileResult ReadProfileFile(const std::string& path, std::string& bytes, ProfileWait& wait);

// Makes `edit` of the file at `path` as one atomic, durable replacement, with
// no update lost between writers that use this function: under a lock that
// they all take (held only for this call, released by the system if the
// holder dies, no file of its own, and one that only who may write the file
// can hold), `edit` turns the file's bytes (empty for a missing file, without
// a torn tail: WithoutTornTail) into the new ones, and the file is replaced
// only when they differ. Nothing is written, and the modification time stays,
// when they are equal. Other writers, who take no lock, lose nothing that
// they wrote before our last look at the file: right before the replacement
// the file must still be the one read, with the same bytes, else `edit` is
// made again (so it may be called more than once). A file found empty,
// shorter than a moment ago or changing is waited for (ReadProfileFile) and
// then written in place, so that the other writer's later text lands in it.
// Errors as WriteProfileString, and Locked when the lock cannot be had within
// the allowance.
FileResult EditProfileFile(const std::string& path,
                           const std::function<std::string(std::string_view)>& edit);
FileResult EditProfileFile(const std::string& path,
                           const std::function<std::string(std::string_view)>& edit,
                           ProfileWait& wait);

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
// killed is replaced by the next, with no listing of the folder; whatever
// stands there that may not be removed as a plain file or link (a folder, a
// file held open) makes the writer take a name of its own, as does a new
// file. A writer interrupted by SIGINT, SIGTERM or SIGHUP removes its own.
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

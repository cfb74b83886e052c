// The station data store: one key of section Config in ./Quarnet.ini.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "settings/ProfileFile.h"

namespace quarnet {

inline constexpr const char* kSettingsFile = "./Quarnet.ini";
inline constexpr const char* kSettingsSection = "Config";
// The buffer the monitoring system reads a value into, its NUL included.
inline constexpr std::size_t kConfigBufferSize = 1000;
// The most a stored value may hold, so that it reads back whole.
inline constexpr std::size_t kConfigValueMaxBytes = kConfigBufferSize - 1;

// The stored value of `key`, at most 999 bytes and never half a GBK character;
// empty when the file, the section or the key is missing, and when the file
// cannot be read. The file as it is now: an action's collected writes are
// read through its batch (ConfigBatch::Read).
std::string ReadConfig(std::string key);

// ReadConfig that tells a failed read (as ReadProfileFile) from an empty
// value: `value` is set only on success.
FileResult ReadConfigFile(const std::string& key, std::string& value);

// `value` as WriteConfig stores it: cut at a NUL byte (the profile functions
// end the text there), every CR and LF removed (they would start a line of
// their own, a key that nobody wrote), then cut to kConfigValueMaxBytes without
// splitting a GBK character.
std::string StorableValue(std::string value);

// Stores `value` under `key` (CR and LF removed, cut to at most 999 bytes on a
// character boundary). The file is replaced atomically; on failure it keeps
// its earlier content and the result says why: InvalidKey (see
// IsValidProfileKey) with nothing written, else as WriteProfileString.
// An action's writes are collected in its batch instead (ConfigBatch::Write).
FileResult WriteConfig(std::string key, std::string value);

// A key whose value, as ReadConfig gives it, a batch would change.
struct ConfigChange {
    std::string key;  // as the batch first wrote it
    std::string before;
    std::string after;
    friend bool operator==(const ConfigChange&, const ConfigChange&) = default;
};

// Key writes collected in order and applied together, as one replacement of
// the settings file: the writes of one operator action. Its reads and its
// replacement share one allowance of waiting for the file (ProfileWait),
// renewed by RenewWait when the action ends.
class ConfigBatch {
  public:
    // A dry run collects and lists its changes but never writes the file;
    // it reads the file once and tells of that state of it throughout, as
    // an audit of many files wants it, at one read of each.
    enum class Mode { Apply, DryRun };
    explicit ConfigBatch(Mode mode = Mode::Apply, std::string path = kSettingsFile);

    // Collects key = StorableValue(value); InvalidKey, nothing collected, for
    // a key that fails IsValidProfileKey.
    FileResult Write(std::string key, std::string value);
    // ReadConfig of the file as it is now with the collected writes made;
    // empty when the file cannot be read, which the batch keeps (ReadFailure).
    // The first value the action reads of a key from the file is kept until
    // ForgetReads: a later write of that very value is a write-back.
    std::string Read(const std::string& key);
    bool Empty() const { return writes_.empty(); }
    // The first read since ForgetReads that failed: whatever the action made
    // of the empty value it got is not to be written.
    const FileResult& ReadFailure() const { return readResult_; }
    // The action has ended: what it read (its failure, its values) no longer counts.
    void ForgetReads();
    // The next action may wait for the file afresh.
    void RenewWait() { wait_.Renew(); }
    // Whether a read or a replacement of the file by this batch has failed:
    // an unattended run tells by its exit status that not everything was saved.
    bool AccessFailed() const { return accessFailed_; }
    // `file`'s bytes with the collected writes made to them, in order. A
    // write-back (the value the action read of that key, an opening writing
    // what it loaded) is left out when the file no longer holds that value:
    // another writer changed it meanwhile, and that change stays.
    std::string EditedBytes(std::string_view file) const;
    // Against the file as it is now: every key the writes would change.
    std::vector<ConfigChange> Changes() const;
    // Makes the collected writes to the file as it is then, under the
    // writers' lock (EditProfileFile), and forgets them, whether or not that
    // succeeded: a failed batch leaves the file as it was. A dry run keeps
    // them, writes nothing and succeeds. While a read failure stands, the
    // writes are forgotten unmade and the result is that failure.
    FileResult Apply();

  private:
    struct KeyValue {
        std::string key;
        std::string value;
    };
    void NoteAccess(const FileResult& result);
    void NoteReadFailure(const FileResult& failure);
    std::string CurrentBytes() const;
    FileResult ReadFile(std::string& bytes);
    // EditedBytes of `writes`, telling for each whether it was made.
    std::string Edit(const std::vector<KeyValue>& writes, std::string_view file,
                     std::vector<bool>* made) const;
    bool Overtaken(const KeyValue& write, std::string_view file) const;
    template <class Entries>
    static auto* Find(Entries& in, std::string_view key);

    Mode mode_;
    std::string path_;
    std::vector<KeyValue> writes_;
    std::vector<KeyValue> reads_;  // the first value read of each key
    // Success while no read since ForgetReads has failed, else the first failure.
    FileResult readResult_;
    // A dry run's one read of the file and its outcome.
    std::optional<std::pair<std::string, FileResult>> dryRead_;
    ProfileWait wait_;
    bool accessFailed_ = false;
};

}  // namespace quarnet

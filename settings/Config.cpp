#include "settings/Config.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "text/TextCodec.h"

namespace quarnet {

std::string StorableValue(std::string value) {
    value.resize(std::min(value.find('\0'), value.size()));
    std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
    value.resize(GbkPrefixLength(value, kConfigValueMaxBytes));
    return value;
}

namespace {

std::string ReadValue(std::string_view file, std::string_view key) {
    return ProfileRead(file, kSettingsSection, key, kConfigBufferSize);
}

}  // namespace

std::string ReadConfig(std::string key) {
    std::string value;
    static_cast<void>(ReadConfigFile(key, value));
    return value;
}

FileResult ReadConfigFile(const std::string& key, std::string& value) {
    std::string bytes;
    const FileResult read = ReadProfileFile(kSettingsFile, bytes);
    if (read) value = ReadValue(bytes, key);
    return read;
}

FileResult WriteConfig(std::string key, std::string value) {
    ConfigBatch single;
    if (FileResult collected = single.Write(std::move(key), std::move(value)); !collected) {
        return collected;
    }
    return single.Apply();
}

ConfigBatch::ConfigBatch(Mode mode, std::string path) : mode_(mode), path_(std::move(path)) {}

template <class Entries>
auto* ConfigBatch::Find(Entries& in, std::string_view key) {
    const auto it = std::find_if(in.begin(), in.end(), [&](const KeyValue& entry) {
        return SameProfileName(entry.key, key);
    });
    return it == in.end() ? nullptr : &*it;
}

// A later write of a key only replaces the value that its first write put
// in its line, so the first write keeps its place and takes the later value:
// the bytes come out as if every write were made in turn.
FileResult ConfigBatch::Write(std::string key, std::string value) {
    if (!IsValidProfileKey(key)) return {FileError::InvalidKey, 0};
    value = StorableValue(std::move(value));
    if (KeyValue* earlier = Find(writes_, key)) {
        earlier->value = std::move(value);
    } else {
        writes_.push_back({std::move(key), std::move(value)});
    }
    return {};
}

std::string ConfigBatch::CurrentBytes() const {
    if (dryRead_) return dryRead_->first;
    std::string bytes;
    // Unreadable, it shows as empty: the reads of the action noted the failure
    // already, and it spoils the batch (ReadFailure).
    static_cast<void>(ReadProfileFile(path_, bytes));
    return bytes;
}

FileResult ConfigBatch::ReadFile(std::string& bytes) {
    if (dryRead_) {
        bytes = dryRead_->first;
        return dryRead_->second;
    }
    const FileResult read = ReadProfileFile(path_, bytes, wait_);
    if (mode_ == Mode::DryRun) dryRead_.emplace(bytes, read);
    return read;
}

void ConfigBatch::NoteAccess(const FileResult& result) {
    if (!result) accessFailed_ = true;
}

void ConfigBatch::NoteReadFailure(const FileResult& failure) {
    NoteAccess(failure);
    if (readResult_) readResult_ = failure;
}

void ConfigBatch::ForgetReads() {
    readResult_ = {};
    reads_.clear();
}

// A write-back whose key another writer changed since the action read it.
bool ConfigBatch::Overtaken(const KeyValue& write, std::string_view file) const {
    const KeyValue* read = Find(reads_, write.key);
    return read != nullptr && write.value == read->value &&
           ReadValue(file, write.key) != read->value;
}

std::string ConfigBatch::Edit(const std::vector<KeyValue>& writes, std::string_view file,
                              std::vector<bool>* made) const {
    std::string bytes(file);
    for (const KeyValue& write : writes) {
        const bool make = !Overtaken(write, bytes);
        if (make) bytes = ProfileWrite(bytes, kSettingsSection, write.key, write.value);
        if (made != nullptr) made->push_back(make);
    }
    return bytes;
}

std::string ConfigBatch::EditedBytes(std::string_view file) const {
    return Edit(writes_, file, nullptr);
}

// A value holds no line break, so writing one key never changes how another
// reads: only this key's write needs making.
std::string ConfigBatch::Read(const std::string& key) {
    std::string file;
    if (const FileResult read = ReadFile(file); !read) NoteReadFailure(read);
    const KeyValue* write = Find(writes_, key);
    if (write != nullptr) {
        return ReadValue(ProfileWrite(file, kSettingsSection, write->key, write->value), key);
    }
    std::string value = ReadValue(file, key);
    if (Find(reads_, key) == nullptr) reads_.push_back({key, value});
    return value;
}

std::vector<ConfigChange> ConfigBatch::Changes() const {
    const std::string file = CurrentBytes();
    const std::string edited = EditedBytes(file);
    std::vector<ConfigChange> changes;
    for (const KeyValue& write : writes_) {
        ConfigChange change{write.key, ReadValue(file, write.key), ReadValue(edited, write.key)};
        if (change.before != change.after) changes.push_back(std::move(change));
    }
    return changes;
}

// What the batch wrote is, from then on, the value the action knows of its
// key: writing it again later in the action is a write-back of it.
FileResult ConfigBatch::Apply() {
    if (!readResult_) {
        if (mode_ == Mode::Apply) writes_.clear();
        return readResult_;
    }
    if (mode_ == Mode::DryRun || writes_.empty()) return {};
    const std::vector<KeyValue> taken = std::exchange(writes_, {});
    std::vector<bool> made;
    std::string written;
    const FileResult result = EditProfileFile(
        path_,
        [&](std::string_view file) {
            made.clear();
            written = Edit(taken, file, &made);
            return written;
        },
        wait_);
    NoteAccess(result);
    if (!result && result.error != FileError::NotDurable) return result;
    for (std::size_t i = 0; i < taken.size() && i < made.size(); ++i) {
        if (!made[i]) continue;
        std::string value = ReadValue(written, taken[i].key);
        if (KeyValue* read = Find(reads_, taken[i].key)) {
            read->value = std::move(value);
        } else {
            reads_.push_back({taken[i].key, std::move(value)});
        }
    }
    return result;
}

}  // namespace quarnet

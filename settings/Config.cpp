#include "settings/Config.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/TextCodec.h"

namespace quarnet {

std::string StorableValue(std::string value) {
    value.resize(std::min(value.find('\0'), value.size()));
    std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
    value.resize(GbkPrefixLength(value, kConfigValueMaxBytes));
    return value;
}

namespace {

ConfigBatch* activeBatch = nullptr;

std::string ReadValue(std::string_view file, std::string_view key) {
    return ProfileRead(file, kSettingsSection, key, kConfigBufferSize);
}

}  // namespace

std::string ReadConfig(std::string key) {
    if (activeBatch != nullptr) return activeBatch->Read(key);
    return ReadProfileString(kSettingsFile, kSettingsSection, key, kConfigBufferSize);
}

WriteResult ReadConfig(const std::string& key, std::string& value) {
    std::string bytes;
    const WriteResult read = ReadProfileFile(kSettingsFile, bytes);
    if (read) value = ReadValue(bytes, key);
    return read;
}

WriteResult WriteConfig(std::string key, std::string value) {
    if (activeBatch != nullptr) return activeBatch->Write(std::move(key), std::move(value));
    ConfigBatch single;
    if (WriteResult collected = single.Write(std::move(key), std::move(value)); !collected) {
        return collected;
    }
    return single.Apply();
}

ConfigBatch::ConfigBatch(Mode mode, std::string path) : mode_(mode), path_(std::move(path)) {}

// A later write of a key only replaces the value that its first write put
// in its line, so the first write keeps its place and takes the later value:
// the bytes come out as if every write were made in turn.
WriteResult ConfigBatch::Write(std::string key, std::string value) {
    if (!IsValidProfileKey(key)) return {WriteError::InvalidKey, 0};
    value = StorableValue(std::move(value));
    if (KeyWrite* earlier = Find(key)) {
        earlier->value = std::move(value);
    } else {
        writes_.push_back({std::move(key), std::move(value)});
    }
    return {};
}

ConfigBatch::KeyWrite* ConfigBatch::Find(std::string_view key) {
    const auto it = std::find_if(writes_.begin(), writes_.end(), [&](const KeyWrite& write) {
        return SameProfileName(write.key, key);
    });
    return it == writes_.end() ? nullptr : &*it;
}

std::string ConfigBatch::CurrentBytes() const {
    std::string bytes;
    // Unreadable, it shows as empty: the reads of the action noted the failure
    // already, and it spoils the batch (ReadFailure).
    static_cast<void>(ReadProfileFile(path_, bytes));
    return bytes;
}

void ConfigBatch::NoteReadFailure(const WriteResult& failure) {
    if (readFailure_) readFailure_ = failure;
}

std::string ConfigBatch::EditedBytes(std::string_view file) const {
    std::string bytes(file);
    for (const KeyWrite& write : writes_) {
        bytes = ProfileWrite(bytes, kSettingsSection, write.key, write.value);
    }
    return bytes;
}

// A value holds no line break, so writing one key never changes how another
// reads: only this key's write needs making.
std::string ConfigBatch::Read(const std::string& key) {
    std::string file;
    if (const WriteResult read = ReadProfileFile(path_, file); !read) NoteReadFailure(read);
    const KeyWrite* write = Find(key);
    if (write == nullptr) return ReadValue(file, key);
    return ReadValue(ProfileWrite(file, kSettingsSection, write->key, write->value), key);
}

std::vector<ConfigChange> ConfigBatch::Changes() const {
    const std::string file = CurrentBytes();
    const std::string edited = EditedBytes(file);
    std::vector<ConfigChange> changes;
    for (const KeyWrite& write : writes_) {
        ConfigChange change{write.key, ReadValue(file, write.key), ReadValue(edited, write.key)};
        if (change.before != change.after) changes.push_back(std::move(change));
    }
    return changes;
}

WriteResult ConfigBatch::Apply() {
    if (!readFailure_) {
        if (mode_ == Mode::Apply) writes_.clear();
        return readFailure_;
    }
    if (mode_ == Mode::DryRun || writes_.empty()) return {};
    ConfigBatch taken(mode_, path_);
    taken.writes_ = std::exchange(writes_, {});
    return EditProfileFile(path_, [&](std::string_view file) { return taken.EditedBytes(file); });
}

ConfigBatchScope::ConfigBatchScope(ConfigBatch& batch)
    : previous_(activeBatch), previousHandler_(SetFailedReadHandler([](const WriteResult& failure) {
          activeBatch->NoteReadFailure(failure);
      })) {
    activeBatch = &batch;
}

ConfigBatchScope::~ConfigBatchScope() {
    activeBatch = previous_;
    SetFailedReadHandler(previousHandler_);
}

bool CollectingConfigWrites() {
    return activeBatch != nullptr;
}

bool PendingConfigWrites() {
    return activeBatch != nullptr && !activeBatch->Empty();
}

WriteResult ApplyConfigWrites() {
    return activeBatch ? activeBatch->Apply() : WriteResult{};
}

WriteResult ConfigReadFailure() {
    return activeBatch ? activeBatch->ReadFailure() : WriteResult{};
}

void ForgetConfigReadFailure() {
    if (activeBatch != nullptr) activeBatch->ForgetReadFailure();
}

}  // namespace quarnet

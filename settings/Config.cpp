#include "settings/Config.h"

#include <algorithm>
#include <utility>

#include "platform/TextCodec.h"

namespace quarnet {

std::string StorableValue(std::string value) {
    value.resize(std::min(value.find('\0'), value.size()));
    std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
    value.resize(GbkPrefixLength(value, kConfigValueMaxBytes));
    return value;
}

std::string ReadConfig(std::string key) {
    return ReadProfileString(kSettingsFile, kSettingsSection, key, kConfigBufferSize);
}

WriteResult WriteConfig(std::string key, std::string value) {
    if (!IsValidProfileKey(key)) return {WriteError::InvalidKey, 0};
    return WriteProfileString(kSettingsFile, kSettingsSection, key,
                              StorableValue(std::move(value)));
}

}  // namespace quarnet

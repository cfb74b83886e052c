// The station data store: one key of section Config in ./Quarnet.ini.
#pragma once

#include <string>

#include "settings/Profile.h"

namespace quarnet {

inline constexpr const char* kSettingsFile = "./Quarnet.ini";
inline constexpr const char* kSettingsSection = "Config";
// The buffer the monitoring system reads a value into, its NUL included.
inline constexpr std::size_t kConfigBufferSize = 1000;
// The most a stored value may hold, so that it reads back whole.
inline constexpr std::size_t kConfigValueMaxBytes = kConfigBufferSize - 1;

// The stored value of `key`, at most 999 bytes and never half a GBK character;
// empty when the file, the section or the key is missing.
std::string ReadConfig(std::string key);

// `value` as WriteConfig stores it: cut at a NUL byte (the profile functions
// end the text there), every CR and LF removed (they would start a line of
// their own, a key that nobody wrote), then cut to kConfigValueMaxBytes without
// splitting a GBK character.
std::string StorableValue(std::string value);

// Stores `value` under `key` (CR and LF removed, cut to at most 999 bytes on a
// character boundary). The file is replaced atomically; on failure it keeps
// its earlier content and the result says why: InvalidKey (see
// IsValidProfileKey) with nothing written, else as WriteProfileString.
WriteResult WriteConfig(std::string key, std::string value);

}  // namespace quarnet

#include <filesystem>
#include <system_error>

#include "settings/Config.h"
#include "settings/SettingsLocation.h"

namespace quarnet {

std::string SettingsFileAbsolutePath() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) return {};
    return (folder / std::filesystem::path(kSettingsFile).filename()).string();
}

bool MonitoringSystemReadsSettingsFile() {
    return true;
}

}  // namespace quarnet

// A fresh folder under the user's temporary folder that the test works in:
// the current directory while the object lives, removed afterwards.
#pragma once

#include <filesystem>
#include <string>

#include "platform/win32/Win32.h"

namespace quarnet {

class TempDir {
  public:
    TempDir() : previous_(std::filesystem::current_path()) {
        static int counter = 0;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        do {
            path_ = base / ("quarnet-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                            std::to_string(++counter));
        } while (!std::filesystem::create_directory(path_));
        std::filesystem::current_path(path_);
    }
    ~TempDir() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

}  // namespace quarnet

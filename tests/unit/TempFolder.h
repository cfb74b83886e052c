// A fresh folder that the test works in: the current directory while the
// object lives, removed afterwards.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace quarnet {

class TempFolder {
  public:
    TempFolder() : previous_(std::filesystem::current_path()) {
        // mkdtemp replaces the six X's in the buffer in place and creates the folder, so pattern
        // then holds the real path.
        std::string pattern = (std::filesystem::temp_directory_path() / "quarnet-test.XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
        std::filesystem::current_path(path_);
    }
    ~TempFolder() {
        // The old directory comes back before removal, so later relative paths do not point into a
        // deleted folder.
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        // Owner rights are added back so remove_all can enter the folder if a test took them away;
        // the error_code overloads keep the destructor from throwing.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

}  // namespace quarnet

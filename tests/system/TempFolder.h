/*
 * Makes a uniquely named folder under the system's temporary one and deletes it with its contents
 * on destruction.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testing_support {

// A real folder for one test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "nc-XXXXXX").string();
    // mkdtemp replaces the six X in place, so path_ is taken only afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    // Gives the owner access back first, or a folder left unwritable could not be emptied.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support

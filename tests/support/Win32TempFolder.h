#pragma once

#include <windows.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/win32/Encoding.h"

namespace testing_support {

// A fresh folder under the user's temporary folder, removed afterwards with everything in it
// (also what lies past the old path limit); its code page 932 path ends with a backslash.
class Win32TempFolder {
 public:
  Win32TempFolder() {
    wchar_t temp[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, temp) == 0) throw std::runtime_error("GetTempPathW failed");
    wchar_t name[MAX_PATH + 1];
    if (GetTempFileNameW(temp, L"nc", 0, name) == 0)
      throw std::runtime_error("GetTempFileNameW failed");
    // The name is unique as a file: it becomes the folder.
    DeleteFileW(name);
    if (!CreateDirectoryW(name, nullptr))
      throw std::runtime_error("cannot make " + platform::win32::FromWide(name));
    wide_ = name;
    path_ = platform::win32::FromWide(wide_) + "\\";
  }
  ~Win32TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(L"\\\\?\\" + wide_, ignored);
  }
  Win32TempFolder(const Win32TempFolder&) = delete;
  Win32TempFolder& operator=(const Win32TempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::wstring wide_;
  std::string path_;
};

}  // namespace testing_support

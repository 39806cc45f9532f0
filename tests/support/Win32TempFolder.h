#pragma once

#ifdef _WIN32

#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/win32/Encoding.h"

namespace testing_support {

// A fresh folder under the user's temporary folder, removed afterwards; its code page 932 path
// ends with a backslash.
class Win32TempFolder {
 public:
  Win32TempFolder() {
    wchar_t buffer[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, buffer);
    wchar_t name[MAX_PATH + 1];
    GetTempFileNameW(buffer, L"nc", 0, name);
    DeleteFileW(name);
    CreateDirectoryW(name, nullptr);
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

#endif

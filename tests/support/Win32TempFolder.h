#pragma once

#include <windows.h>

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
    // Under Wine the command interpreter's children let go of its output file and its current
    // folder a few tenths of a second after it has ended.
    for (int attempt = 0; attempt < 20 && !RemoveTree(L"\\\\?\\" + wide_); ++attempt) Sleep(100);
  }
  Win32TempFolder(const Win32TempFolder&) = delete;
  Win32TempFolder& operator=(const Win32TempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  // Removes `folder` (an extended-length path, so depth is no limit) and what it holds; links
  // are removed, not followed. False when anything stays.
  static bool RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        const DWORD attributes = entry.dwFileAttributes;
        if (attributes & FILE_ATTRIBUTE_READONLY)
          SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
          DeleteFileW(path.c_str());
        else if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
          RemoveDirectoryW(path.c_str());
        else
          RemoveTree(path);
      } while (FindNextFileW(search, &entry));
      FindClose(search);
    }
    return RemoveDirectoryW(folder.c_str()) != 0;
  }

  std::wstring wide_;
  std::string path_;
};

}  // namespace testing_support

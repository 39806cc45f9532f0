/*
 * Turns a path into its full form and adds the prefix that lifts the usual length limit, leaving
 * prefixed paths as they are.
 */
#include "platform/win32/ExtendedPath.h"

#include <windows.h>

#include "platform/Error.h"
#include "platform/win32/Encoding.h"

namespace platform::win32 {

std::wstring FullWidePath(const std::wstring& wide, const std::string& path) {
  DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) throw Error(SystemMessage(GetLastError()), path);
  std::wstring full(size, L'\0');
  DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  // The first size counts the terminator, the second length does not: 5 and 4 for "C:\a". A length
  // not below size means the result no longer fitted.
  if (length == 0 || length >= size) throw Error(SystemMessage(GetLastError()), path);
  full.resize(length);
  return full;
}

// The prefix turns off the system's own clean-up, which GetFullPathNameW has already done.
std::wstring ExtendedPath(const std::string& path) {
  std::wstring wide = ToWide(path);
  if (wide.empty()) return wide;
  if (wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  const std::wstring full = FullWidePath(wide, path);
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace platform::win32

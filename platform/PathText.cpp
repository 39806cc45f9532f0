/*
 * Cuts and compares path texts without asking the file system. Scans step from the start over
 * whole characters, because a 0x5C byte can be the second half of one. FolderOf and NameOf split
 * where LastSeparator points, and SameFolder compares identities built on FolderKey.
 */
#include "platform/PathText.h"

#include "platform/Cp932.h"

namespace platform::path {

bool IsSeparatorAt(std::string_view path, std::size_t i) {
  return i < path.size() && (path[i] == '\\' || path[i] == '/');
}

std::size_t LastSeparator(std::string_view path) {
  std::size_t last = std::string_view::npos;
  for (std::size_t i = 0; i < path.size(); i += cp932::CharLength(path, i))
    if (IsSeparatorAt(path, i)) last = i;
  return last;
}

bool EndsWithBackslash(std::string_view text) {
  // For an empty text this stays 0, so the length test below compares 1 with 0 and text[last] is
  // not read.
  std::size_t last = text.size();
  for (std::size_t i = 0; i < text.size(); i += cp932::CharLength(text, i)) last = i;
  return last + 1 == text.size() && text[last] == '\\';
}

std::string WithTrailingBackslash(std::string_view text) {
  std::string result(text);
  if (!EndsWithBackslash(text)) result += '\\';
  return result;
}

std::string FolderOf(std::string_view path) {
  const std::size_t last = LastSeparator(path);
  return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

std::string NameOf(std::string_view path) {
  const std::size_t last = LastSeparator(path);
  return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

// A dot can be the second byte of no code page 932 character, so the byte test is exact.
std::string StemOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

// The first byte always stays, so "\" does not become empty, while "D:\" becomes "D:".
std::string FolderKey(std::string_view path) {
  std::string key(path);
  while (key.size() > 1 && (EndsWithBackslash(key) || key.back() == '/')) key.pop_back();
  return key;
}

std::string FolderIdentity(std::string_view path) {
  std::string identity = FolderKey(path);
  for (std::size_t i = 0; i < identity.size();) {
    const std::size_t length = cp932::CharLength(identity, i);
    // The second byte of a two-byte character can lie in A to Z, and lowering it would turn the
    // character into another one.
    if (length == 1) {
      char& c = identity[i];
      if (c == '/') c = '\\';
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    i += length;
  }
  return identity;
}

bool SameFolder(std::string_view a, std::string_view b) {
  return FolderIdentity(a) == FolderIdentity(b);
}

bool IsAbsolute(std::string_view path) {
  return IsSeparatorAt(path, 0) || (path.size() > 1 && path[1] == ':');
}

std::string Resolved(std::string_view folder, std::string_view path) {
  if (IsAbsolute(path) || folder.empty()) return std::string(path);
  // No separator is added here: "D:\idx\" and "a" give "D:\idx\a".
  return std::string(folder) + std::string(path);
}

}  // namespace platform::path

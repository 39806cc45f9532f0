#include "runner/PathText.h"

#include "common/Cp932.h"

namespace runner {

namespace {

// Position of the last separator: a whole backslash, or a slash, which Windows takes too (and
// which is the second byte of no character). npos when there is none.
std::size_t LastSeparator(std::string_view path) {
  std::size_t last = std::string_view::npos;
  for (std::size_t i = 0; i < path.size(); i += common::cp932::CharLength(path, i))
    if (path[i] == '\\' || path[i] == '/') last = i;
  return last;
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

}  // namespace

std::string FolderOf(std::string_view path) {
  const std::size_t last = LastSeparator(path);
  return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

std::string NameOf(std::string_view path) {
  const std::size_t last = LastSeparator(path);
  return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::string FolderKey(std::string_view path) {
  std::string key(path);
  while (key.size() > 1 && common::cp932::EndsWithBackslash(key)) key.pop_back();
  return key;
}

std::string Resolved(std::string_view folder, std::string_view path) {
  const bool absolute = (!path.empty() && path[0] == '\\') || (path.size() > 1 && path[1] == ':');
  if (absolute || folder.empty()) return std::string(path);
  return std::string(folder) + std::string(path);
}

bool NamesProgram(std::string_view word, std::string_view program) {
  const std::string name = NameOf(word);
  return SameLetters(name, program) || SameLetters(name, std::string(program) + ".exe");
}

std::string AsideName(std::string_view path, int number) {
  const std::string folder = FolderOf(path);
  const std::string name = NameOf(path);
  const std::string mark = ".old" + std::to_string(number);
  const std::size_t dot = name.rfind('.');
  // A dot can be the second byte of no code page 932 character, so the byte test is exact.
  if (dot == std::string::npos || dot == 0) return folder + name + mark;
  return folder + name.substr(0, dot) + mark + name.substr(dot);
}

}  // namespace runner

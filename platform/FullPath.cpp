/*
 * Makes a path absolute by working on its text, without asking the disk. SplitRoot takes the root
 * off both texts, then Fold lays the names of the current folder, where they count, and those of
 * the path on one list. The result is the root and that list joined again. The names are views
 * into the two arguments, so both must live until the join is done.
 */
#include "platform/FullPath.h"

#include <vector>

#include "platform/Cp932.h"
#include "platform/PathText.h"

namespace platform {

namespace {

using cp932::CharLength;
using path::IsSeparatorAt;

struct Piece {
  std::string_view text;
  bool separator;
};

// The path cut into names and single separators, on whole characters.
std::vector<Piece> Cut(std::string_view path) {
  std::vector<Piece> pieces;
  std::size_t nameStart = 0;
  for (std::size_t i = 0; i < path.size();) {
    if (IsSeparatorAt(path, i)) {
      if (i > nameStart) pieces.push_back({path.substr(nameStart, i - nameStart), false});
      pieces.push_back({path.substr(i, 1), true});
      nameStart = ++i;
      continue;
    }
    i += CharLength(path, i);
  }
  if (path.size() > nameStart) pieces.push_back({path.substr(nameStart), false});
  return pieces;
}

bool IsDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Bit 0x20 is the only difference between the cases of an ASCII letter: 'D' (0x44) and 'd' (0x64)
// both give 0x64. This holds for letters only, which the caller has made sure of.
bool SameDrive(char a, char b) {
  return (a | 0x20) == (b | 0x20);
}

struct Folded {
  std::string root;  // ends with a separator
  std::vector<std::string_view> names;
};

// Adds to what earlier calls left, so a ".." in the path can take away a name of the current
// folder. On an empty list ".." does nothing, which keeps the root.
void Fold(Folded& folded, std::string_view rest) {
  for (const Piece& piece : Cut(rest)) {
    if (piece.separator || piece.text == ".") continue;
    if (piece.text == "..") {
      if (!folded.names.empty()) folded.names.pop_back();
      continue;
    }
    folded.names.push_back(piece.text);
  }
}

// Splits an absolute path into its root and the rest; the rest of a relative path is itself.
bool SplitRoot(std::string_view path, bool drives, std::string& root, std::string_view& rest) {
  // IsSeparatorAt answers false past the end, so the tests below need no length check of their
  // own.
  auto separator = [&](std::size_t i) { return IsSeparatorAt(path, i); };
  if (drives && separator(0) && separator(1)) {
    // \\server\share\: the first two names after the two separators belong to the root.
    std::size_t i = 2;
    root = "\\\\";
    for (int name = 0; name < 2; ++name) {
      const std::size_t start = i;
      while (i < path.size() && !separator(i)) i += CharLength(path, i);
      root.append(path.substr(start, i - start));
      root += '\\';
      while (separator(i)) ++i;
    }
    rest = path.substr(i);
    return true;
  }
  if (drives && path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':' && separator(2)) {
    root = std::string(path.substr(0, 2)) + "\\";
    rest = path.substr(3);
    return true;
  }
  if (separator(0)) {
    root = "\\";
    rest = path.substr(1);
    return true;
  }
  rest = path;
  return false;
}

}  // namespace

std::string FoldFullPath(std::string_view current, std::string_view path, bool drives) {
  Folded folded;
  std::string_view rest;
  std::string_view currentRest;
  std::string currentRoot;
  // The answer is not looked at: `current` has to be absolute, or `currentRoot` stays empty.
  SplitRoot(current, drives, currentRoot, currentRest);
  if (SplitRoot(path, drives, folded.root, rest)) {
    // "\x" lies on the current folder's drive or share.
    if (folded.root == "\\") folded.root = currentRoot;
  } else if (drives && path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':') {
    rest = path.substr(2);
    // Only a drive root has three characters with ':' as the second: "\" has one, a share root at
    // least four. From "D:\a", "D:x" gives "D:\a\x"; from "C:\a" it gives "D:\x".
    if (currentRoot.size() == 3 && currentRoot[1] == ':' && SameDrive(currentRoot[0], path[0])) {
      folded.root = currentRoot;
      Fold(folded, currentRest);
    } else {
      folded.root = std::string(path.substr(0, 2)) + "\\";
    }
  } else {
    folded.root = currentRoot;
    Fold(folded, currentRest);
  }
  // From "D:\a\b" the path "..\c\" drops b and adds c, which ends as "D:\a\c\".
  Fold(folded, rest);

  std::string full = folded.root;
  for (std::size_t i = 0; i < folded.names.size(); ++i) {
    if (i > 0) full += '\\';
    full.append(folded.names[i]);
  }
  const std::vector<Piece> pieces = Cut(path);
  const bool trailing = !pieces.empty() && pieces.back().separator;
  // With no names left the full path is the root, which already ends with a separator.
  if (trailing && !folded.names.empty()) full += '\\';
  return full;
}

}  // namespace platform

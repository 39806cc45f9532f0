/*
 * Renames those of the given paths that exist, settling one number free for all of them before the
 * first move, so names kept together share it.
 */
#include "runner/MoveAside.h"

#include "runner/PathText.h"

namespace runner {

namespace {

bool Exists(platform::FileSystem& fs, const std::string& path) {
  return fs.FileExists(path) || fs.FolderExists(path);
}

}  // namespace

std::vector<Moved> MoveAside(platform::FileSystem& fs, const std::vector<std::string>& paths) {
  std::vector<std::string> present;
  // Without FolderKey, a path ending in a backslash would have an empty last name, and its new
  // name would lie inside the folder itself.
  for (const std::string& path : paths)
    if (!path.empty() && Exists(fs, FolderKey(path))) present.push_back(FolderKey(path));
  if (present.empty()) return {};
  int number = 1;
  auto taken = [&] {
    for (const std::string& path : present)
      if (Exists(fs, AsideName(path, number))) return true;
    return false;
  };
  while (taken()) ++number;
  std::vector<Moved> moved;
  for (const std::string& path : present) {
    moved.push_back({path, AsideName(path, number)});
    fs.Move(moved.back().from, moved.back().to);
  }
  return moved;
}

}  // namespace runner

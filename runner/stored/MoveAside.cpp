/*
 * Renames files and folders that are in the way, so that their names become free. MoveAside first
 * gathers the paths that exist, then looks for one number that is free for all of them, and only
 * then moves anything.
 */
#include "runner/stored/MoveAside.h"

#include "platform/PathText.h"

namespace runner {

namespace {

namespace path = platform::path;

bool Exists(platform::FileSystem& fs, const std::string& p) {
  return fs.FileExists(p) || fs.FolderExists(p);
}

}  // namespace

std::string AsideName(std::string_view p, int number) {
  const std::string folder = path::FolderOf(p);
  const std::string name = path::NameOf(p);
  const std::string stem = path::StemOf(name);
  // What follows the stem is the extension with its dot, or nothing.
  return folder + stem + ".old" + std::to_string(number) + name.substr(stem.size());
}

std::vector<Moved> MoveAside(platform::FileSystem& fs, const std::vector<std::string>& paths) {
  std::vector<std::string> present;
  for (const std::string& p : paths)
    if (!p.empty() && Exists(fs, path::FolderKey(p))) present.push_back(path::FolderKey(p));
  if (present.empty()) return {};
  int number = 1;
  auto taken = [&] {
    // One taken name rules the number out for all: if only a.old1 exists, both a and b get number
    // 2.
    for (const std::string& p : present)
      if (Exists(fs, AsideName(p, number))) return true;
    return false;
  };
  while (taken()) ++number;
  std::vector<Moved> moved;
  for (const std::string& p : present) {
    moved.push_back({p, AsideName(p, number)});
    fs.Move(moved.back().from, moved.back().to);
  }
  return moved;
}

void KeepAside(platform::FileSystem& fs, const std::vector<std::string>& paths,
               Observer& observer) {
  for (const Moved& moved : MoveAside(fs, paths))
    observer.Say(said::KeptAside{moved.from, moved.to});
}

}  // namespace runner

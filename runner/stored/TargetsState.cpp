#include "runner/stored/TargetsState.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/Error.h"
#include "platform/PathText.h"

namespace runner {

namespace path = platform::path;

std::optional<FolderState> TakeTargetsState(platform::FileSystem& fs,
                                            const std::vector<std::string>& targets) {
  FolderState state;
  bool found = false;
  // Listed files by their folder: each folder is searched once, however many it holds.
  std::map<std::string, std::set<std::string>> files;
  for (const std::string& target : targets) {
    if (!path::EndsWithBackslash(target) && !fs.FolderExists(target)) {
      files[path::FolderOf(target)].insert(path::NameOf(target));
      continue;
    }
    const std::string folder = path::WithTrailingBackslash(target);
    const std::optional<FolderState> below = TakeState(fs, folder);
    if (!below) continue;
    found = true;
    state.entries.push_back({folder, 0, 0});
    for (const FolderState::Entry& entry : below->entries)
      state.entries.push_back({folder + entry.path, entry.size, entry.writeTime});
    state.files += below->files;
    state.bytes += below->bytes;
  }
  for (const auto& [folder, names] : files) {
    std::unique_ptr<platform::FolderSearch> search;
    try {
      search = fs.ListFolder(folder);
    } catch (const platform::Error&) {
      // Gone with its files, or not read (no access, a share offline): TakeState tells which,
      // and throws for the latter, as for a listed folder.
      if (TakeState(fs, folder)) throw;
      continue;
    }
    platform::SearchEntry entry;
    while (search && search->Next(entry)) {
      if ((entry.attributes & platform::kDirectory) != 0 || names.count(entry.name) == 0) continue;
      found = true;
      state.entries.push_back({folder + entry.name, entry.size, entry.writeTime});
      ++state.files;
      state.bytes += entry.size;
    }
  }
  if (!found) return std::nullopt;
  std::sort(
      state.entries.begin(), state.entries.end(),
      [](const FolderState::Entry& a, const FolderState::Entry& b) { return a.path < b.path; });
  return state;
}

}  // namespace runner

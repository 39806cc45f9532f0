/*
 * Keeps a walk's current path and pending folders in step: Enter fills a level's row, and Returned
 * copies that row into a pending entry.
 */
#include "planner/WalkState.h"

namespace planner {

std::string WalkState::PathTo(std::int32_t level) const {
  std::string path = sourceFolder;
  for (std::int32_t l = 2; l <= level; ++l) {
    path += curpath[static_cast<std::size_t>(l)].name;
    path += '\\';
  }
  return path;
}

void WalkState::Enter(std::int32_t level, const std::string& name) {
  const std::size_t row = static_cast<std::size_t>(level);
  if (curpath.size() <= row) curpath.resize(row + 1);
  curpath[row].name = name;
  // A row is reused by the next folder at its level; entries left here would get that folder's
  // counts in Returned.
  curpath[row].planned.clear();
}

void WalkState::Returned(std::int32_t level, std::int64_t files, std::int64_t bytes) {
  while (!pending.empty() && pending.back().level > level) pending.pop_back();
  PathFolder& folder = curpath[static_cast<std::size_t>(level)];
  pending.push_back({level, folder.name, files, bytes});
  for (std::size_t entry : folder.planned) {
    planlist[entry].files = files;
    planlist[entry].bytes = bytes;
  }
}

}  // namespace planner

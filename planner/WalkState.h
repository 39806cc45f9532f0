#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "planner/Plan.h"

namespace planner {

// What a folder walk still needs of the folders it has entered: the path being walked, the
// folders judged since the last decision (the pending ones), the folder that holds the last
// marked one, the last sibling line, and the plan list. A folder whose walk returned before the
// last decision is never looked at again and is not kept, so memory grows with the depth, the
// pending folders and the plan, not with the tree. A path is the source folder followed by the
// names from level 2 down, each with a backslash.
struct WalkState {
  static constexpr std::int32_t kLevelLimit = 50;  // a subfolder at this level stops the run

  // A folder on the current path.
  struct PathFolder {
    std::string name;
    // Its plan entries made while it is walked (a sibling line), whose file count is known
    // once its walk returns.
    std::vector<std::size_t> planned;
  };

  // A folder whose walk has returned and that no decision has taken yet. Its parent is on the
  // current path. The pending folders inside it are merged into it when its walk returns:
  // whatever a later mark flushes, it flushes the subtree beside the current path as a whole.
  struct Pending {
    std::int32_t level;
    std::string name;
    std::int64_t files;
    std::int64_t bytes;
  };

  std::string sourceFolder;
  std::vector<PathFolder> curpath;  // by level, from 2; rows past the current level are stale
  std::int32_t curlevel = 0;
  std::vector<Pending> pending;  // in the order their walks returned; levels never decrease
  std::string markParent;        // the folder holding the last marked folder; empty when none
  std::int32_t marklevel = 0;
  std::string lastsibling;
  std::vector<PlanEntry> planlist;  // folders and their file counts, in the order decided

  // The folder at `level` on the current path (the source folder at level 1).
  std::string PathTo(std::int32_t level) const;
  // Makes `name` the folder at `level` on the current path.
  void Enter(std::int32_t level, const std::string& name);
  // The walk of the folder at `level` on the current path returned with `files` in it: it is
  // pending now, with everything pending inside it merged into it, and its plan entries get
  // their counts.
  void Returned(std::int32_t level, std::int64_t files, std::int64_t bytes);
};

// Thrown when a subfolder lies at the level limit; the run stops.
struct FolderTooDeep {
  std::string folder;
};

}  // namespace planner

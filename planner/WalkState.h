#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace planner {

// The state of one folder walk: a tree of the folders entered, each with its name, its level
// and its parent; the entries (folders whose walk has returned, numbered in that order) as
// references into the tree; the current path by level; the pending range, the last marked
// folder and the last sibling line; and the plan list, in the order of the decisions. A path
// is the source folder followed by the names from level 2 down, each with a backslash.
struct WalkState {
  static constexpr std::int32_t kLevelLimit = 50;     // a subfolder at this level stops the run
  static constexpr std::int32_t kEntryLimit = 80000;  // an entry number this high stops the run
  static constexpr std::size_t kPlanLimit = 5000;     // plan entries

  struct Folder {
    std::int32_t parent;  // index in `folders`; -1 below the source folder
    std::int32_t level;
    std::string name;
  };

  std::string sourceRow;                  // the source folder, level 1 of every path
  std::vector<Folder> folders;            // every folder entered in this run
  std::vector<std::int32_t> entryFolder;  // entry number - 1 -> folder index
  std::vector<std::int32_t> curpath;      // level -> folder index on the current path (level >= 2)
  std::int32_t curlevel = 0;
  std::int32_t entrycount = 0;
  std::int32_t pendingfrom = 1;
  std::int32_t markentry = 0;
  std::int32_t marklevel = 0;
  std::string lastsibling;
  std::vector<std::string> planlist;

  std::int32_t EntryLevel(std::int32_t entry) const;
  // The name at `level` on an entry's path (the source folder at level 1); empty beyond its
  // level or for numbers past entrycount.
  std::string_view Row(std::int32_t entry, std::int32_t level) const;
  // The path of an entry's folder or of its ancestor at level `levels`, with a trailing
  // backslash.
  std::string PathOf(std::int32_t entry, std::int32_t levels) const;
};

// Thrown when a table of the walk is full; the program stops.
struct WalkLimitReached {};

// How many leading levels entry `a` shares with the current path (0 to curlevel + 1).
std::int32_t MatchLevel(const WalkState& state, std::int32_t a);

// True when the paths of entries `a` and `b` agree on levels 1 to `n`; true for n <= 0.
bool SamePrefix(const WalkState& state, std::int32_t a, std::int32_t b, std::int32_t n);

// Stops the run when `entry` lies beyond the entries a run may number.
void CheckEntryNumber(std::int32_t entry);

}  // namespace planner

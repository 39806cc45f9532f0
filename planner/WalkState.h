#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace planner {

// The state of one folder walk. Conceptually a table of entries by level: each entry's column
// holds the source folder text in row 1 and one folder name per deeper level. The columns are
// kept as a tree of the folders entered, so memory grows with the tree, not with the limits.
struct WalkState {
  static constexpr std::int32_t kLevelLimit = 50;     // a subfolder at this level stops the run
  static constexpr std::int32_t kEntryLimit = 80000;  // an entry number this high stops the run
  static constexpr std::size_t kPlanLimit = 5000;     // plan entries

  struct Folder {
    std::int32_t parent;  // index in `folders`; -1 below the source folder
    std::int32_t level;
    std::string name;
  };

  std::string sourceRow;                  // row 1 of every column and of curpath
  std::vector<Folder> folders;            // every folder entered in this run
  std::vector<std::int32_t> entryFolder;  // entry number - 1 -> folder index
  std::vector<std::int32_t> curpath;      // level -> folder index on the current path (level >= 2)
  std::int32_t curlevel = 0;
  std::int32_t entrycount = 0;
  std::int32_t pendingfrom = 1;
  std::int32_t markentry = 0;
  std::int32_t marklevel = 0;
  std::string lastsibling;
  std::vector<std::string> planlist;  // plancount is its size

  std::int32_t plancount() const { return static_cast<std::int32_t>(planlist.size()); }
  std::int32_t EntryLevel(std::int32_t entry) const;
  // Row `row` of an entry's column; empty beyond its level or for numbers past entrycount.
  std::string_view Row(std::int32_t entry, std::int32_t row) const;
  std::string_view CurpathRow(std::int32_t row) const;
  // Rows 1 to `rows` of an entry's column as a folder path with a trailing backslash.
  std::string PathOf(std::int32_t entry, std::int32_t rows) const;
};

// Thrown when a table of the walk is full; the program stops.
struct WalkLimitReached {};

// How many leading rows entry `a` shares with the current path (0 to curlevel + 1).
std::int32_t MatchLevel(const WalkState& state, std::int32_t a);

// True when entries `a` and `b` agree on rows 1 to `n`; true for n <= 0.
bool SamePrefix(const WalkState& state, std::int32_t a, std::int32_t b, std::int32_t n);

// Stops the run when `entry` lies beyond the entry table.
void CheckEntryNumber(std::int32_t entry);

}  // namespace planner

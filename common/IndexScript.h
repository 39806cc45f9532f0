#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The index script ci.bat: for each group, the line that makes its folder, the indexer's line
// and the checker's line. The planner writes it; runplan reads it back into the same model,
// also after a user edited it (lines deleted, a checker line removed, group numbers with gaps,
// "/" as a separator, options added).
namespace common {

// The checker's call after a group's indexer run, its words as the checker receives them: the
// log file goes as it stands into the summary line.
struct CheckerCall {
  std::string program;
  std::string logFile;
  std::string errorFile;
  std::string summaryLog;

  bool operator==(const CheckerCall&) const = default;
};

struct IndexGroup {
  std::string groupFolder;   // the group folder in the index folder: "D:\idx\1_0001"
  std::string sourceFolder;  // the folder it indexes; empty for a group of listed targets
  std::string targetList;    // the list of the targets it indexes (mknmz -F); empty when none
  std::string logFile;       // the indexer's standard output; empty when not redirected
  std::string errorFile;     // its standard error
  bool update = false;       // mknmz -s: an update of an index already there
  bool makesFolder = true;   // a mkdir line makes the group folder first
  std::optional<CheckerCall> checker;

  bool operator==(const IndexGroup&) const = default;
};

// Group `number` of a plan into `indexFolder` (with its trailing backslash), indexing
// `sourceFolder`, judged by the checker in `programDirectory`: the form the planner writes.
IndexGroup PlannedGroup(std::string_view indexFolder, std::int64_t number,
                        std::string_view sourceFolder, std::string_view programDirectory);

// The same group of a packed plan, indexing the targets its list names: the list lies beside the
// group's log.
IndexGroup ListedGroup(std::string_view indexFolder, std::int64_t number,
                       std::string_view programDirectory);

// The script's lines for the groups, in order, without line ends. Throws platform::Error for a
// path that no script line can carry.
std::vector<std::string> IndexScriptLines(const std::vector<IndexGroup>& groups);

// A script read back: its groups and the lines of no group, in the script's order.
struct IndexScript {
  struct Part {
    std::size_t firstLine = 0;        // the number of its first line, from 1
    std::vector<std::string> lines;   // the script's own bytes, without line ends
    std::optional<IndexGroup> group;  // none: lines of no group
  };
  std::vector<Part> parts;

  std::size_t GroupCount() const;
};

// Reads a script whose paths start from `indexFolder` (absolute, with its trailing backslash):
// where the script lies and runs. A group is the indexer's line with -O into a group folder of
// the index folder (1_0001, 1_10000, ...), whatever its options, with the mkdir line of that
// folder right before it and the checker's line right after it, where they are. Paths in the
// model are absolute: relative ones are read from the index folder, or from the folder that a
// cd line before the first group changed to; the checker's words stay as they are. Blank lines and
// remarks belong to no part.
IndexScript ReadIndexScript(std::string_view bytes, std::string_view indexFolder);

// The lines of a script: split at line feeds, carriage returns dropped.
std::vector<std::string> ScriptLines(std::string_view bytes);

}  // namespace common

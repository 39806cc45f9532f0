#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The merge script cm.bat: rounds of merges and copies into result folders of the index folder,
// the copy of the last result into the index folder itself, the change into it and the final
// index run over the source folder. The merge planner writes it; runplan reads it back into the
// same model, also after a user edited it.
namespace common {

// One merge (two inputs) or copy (one input) into a result folder of the index folder.
struct MergeStep {
  std::string result;               // "D:\idx\2_0001"
  std::vector<std::string> inputs;  // two: a merge; one: a copy
  bool makesFolder = true;          // a mkdir line makes the result folder first

  bool operator==(const MergeStep&) const = default;
};

struct MergeRound {
  std::int64_t inputsTried = 0;  // the names the round tried, said in its head line
  std::vector<MergeStep> steps;
};

// One part of a set of final indexes (common/IndexSet.h): the last result of its groups'
// merges copied into its part folder, and its final run over its target list.
struct SetPart {
  std::int64_t number = 0;           // 1 for part01
  std::string folder;                // "D:\idx\part01\", with its trailing backslash
  std::string copied;                // the result (or group) folder copied into it
  std::string targetList;            // "D:\idx\part01.targets"
  std::vector<std::int64_t> groups;  // the planner's group numbers it holds, ascending
  std::uint64_t largest = 0;         // the estimated bytes of its largest file Namazu reaches
  std::string largestName;           // that file's name

  bool operator==(const SetPart&) const = default;
};

// What the merge planner decided, in the order the script runs it.
struct MergePlan {
  std::string indexFolder;   // with its trailing backslash
  std::string sourceFolder;  // the final index run's source folder
  std::vector<MergeRound> rounds;
  std::int64_t resultCount = 0;  // result folders of the last round, said around the final copy
  std::string lastResult;        // copied into the index folder; empty when there is none
  // Empty: one index in the index folder. Otherwise the set that the merges leave, each part
  // under the ceiling as estimated; the rounds then end with one result per part.
  std::vector<SetPart> parts;
  std::int64_t ceiling = 0;  // the bytes no file of a final index may pass
};

// The script's lines, without line ends. Throws platform::Error for a path that no script line
// can carry.
std::vector<std::string> MergeScriptLines(const MergePlan& plan);

// A script read back.
struct MergeScript {
  struct Step {
    std::size_t firstLine = 0;  // from 1
    std::vector<std::string> lines;
    int round = 0;  // the round of its result folder: 2 for 2_0001
    MergeStep step;
  };
  // The final index run: mknmz -O into the index folder.
  struct FinalRun {
    std::string sourceFolder;
    std::string logFile;  // empty when not redirected
    std::string errorFile;
  };
  // Lines that are no step, in their order: they run after the last round, together.
  struct Rest {
    std::size_t firstLine = 0;
    std::vector<std::string> lines;
    std::size_t leading = 0;  // how many of them come before the first step
    std::string folder;       // where its copy and index run write: the index folder, or a part's
    std::string copied;       // the folder copied into `folder`; empty when none is
    std::optional<std::size_t> copyLine;  // which of `lines` copies it
    std::optional<FinalRun> run;
    std::string targetList;  // the run's -F list; empty when it indexes a folder
    int part = 0;            // the part's number; 0 for the index folder
  };
  std::string indexFolder;
  std::vector<Step> steps;  // in the script's order
  Rest rest;                // every other line but the parts' own
  // A set's parts: each the lines that name its folder (mkdir, the copy into it, cd into it, the
  // index run into it), in the order of their first lines.
  std::vector<Rest> parts;
};

// Reads a script that lies and runs in `indexFolder` (absolute, with its trailing backslash).
// A step writes into a result folder of the index folder, named by round and number from round
// 2 on, with its mkdir line right before it where there is one; the copy into the index folder
// itself is the final copy, whatever the index folder is named; the lines that name a part folder
// of the index folder (part01, ...) are that part's. Paths in the model are absolute.
MergeScript ReadMergeScript(std::string_view bytes, std::string_view indexFolder);

}  // namespace common

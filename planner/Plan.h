#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/RunRecord.h"
#include "planner/PackGroups.h"

namespace planner {

// What a planning run is asked: the four texts of the window or the command line as typed,
// and the folder of the running program, where the checker lies and the run record goes.
struct PlanRequest {
  common::PlannerTexts texts;
  std::string programDirectory;
  // The texts the run record stores, read when it is written: a window's edits as they stand
  // then, so that a text changed during the walk is stored as changed. Unset: `texts`.
  std::function<common::PlannerTexts()> textsToRecord;
};

// One decision of the walk, classified by its neighbours in the plan list.
struct PlanEntry {
  enum class Kind {
    kGroup,              // indexed on its own, as group `group`
    kCoveredByPrevious,  // the entry before it is this folder or lies inside it
    kCoveredByNext,      // the entry after it is this folder or lies inside it
    kLeftOut,            // a group that no script line can carry: not written
  };
  std::string folder;  // a subfolder of the source folder, with its trailing backslash
  Kind kind = Kind::kGroup;
  std::int32_t group = 0;  // 1, 2, ... for groups; 0 otherwise
  std::int64_t files = 0;  // the files in the folder and below it, as the walk counted them
  std::int64_t bytes = 0;  // their bytes
};

// A folder that the plan leaves out, and why.
struct LeftOutFolder {
  enum class Reason {
    kNameNotHeld,    // code page 932 cannot hold its name: not walked, its content counts for
                     // nothing
    kNotScriptable,  // a group whose path no script line can carry: its files are left to the
                     // final index run of the merge script, which walks the whole tree
  };
  Reason reason;
  std::string folder;      // with its trailing backslash; '?' for each character not held
  std::string utf8Folder;  // the folder as the disk names it, in UTF-8

  bool operator==(const LeftOutFolder&) const = default;
};

// The outcome of a planning run.
struct Plan {
  enum class Stop {
    kNone,
    kTooDeep,  // a subfolder lies at the level limit: nothing was written
  };

  std::string sourceFolder;  // with its trailing backslash
  std::string indexFolder;   // with its trailing backslash
  std::string programDirectory;
  std::int32_t fileLimit = 0;
  std::int32_t sizeLimit = 0;
  std::int64_t totalFiles = 0;            // every file of the tree
  bool packed = false;                    // groups packed to the limits, each a list of targets
  std::vector<PlanEntry> entries;         // in the walk's order of decisions; none when packed
  std::vector<PackedGroup> packedGroups;  // packed: the groups, 1_0001 first
  std::int32_t groupCount = 0;            // the groups written
  std::int64_t filesInGroups = 0;         // the files the groups hold; the rest is left to cm.bat
  std::vector<LeftOutFolder> leftOut;     // in the order they were met
  Stop stop = Stop::kNone;
};

}  // namespace planner

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace planner {

// What a planning run is asked: the four texts of the window or the command line as typed,
// and the folder of the running program, where the checker lies.
struct PlanRequest {
  std::string sourceFolder;
  std::string indexFolder;
  std::string fileLimit;
  std::string sizeLimit;
  std::string programDirectory;
};

// One decision of the walk, classified by its neighbours in the plan list.
struct PlanEntry {
  enum class Kind {
    kGroup,              // indexed on its own, as group `group`
    kCoveredByPrevious,  // the entry before it is this folder or lies inside it
    kCoveredByNext,      // the entry after it is this folder or lies inside it
  };
  std::string folder;  // a subfolder of the source folder, with its trailing backslash
  Kind kind = Kind::kGroup;
  std::int32_t group = 0;  // 1, 2, ... for groups; 0 otherwise
};

// The outcome of a planning run.
struct Plan {
  enum class Stop {
    kNone,
    kTableFull,  // a walk table ran full: nothing may be written
  };

  std::string sourceFolder;  // with its trailing backslash
  std::string indexFolder;   // with its trailing backslash
  std::string programDirectory;
  std::int32_t fileLimit = 0;
  std::int32_t sizeLimit = 0;
  std::int32_t totalFiles = 0;     // every file of the tree
  std::vector<PlanEntry> entries;  // in the walk's order of decisions
  std::int32_t groupCount = 0;
  Stop stop = Stop::kNone;
};

}  // namespace planner

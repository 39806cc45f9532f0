#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "runner/reports/Words.h"

namespace runner {

struct Options {
  // How a run treats the jobs that ran before into the same index folder.
  enum class Start {
    kFirst,    // none may have run: a group that ran before is refused
    kResume,   // ci.bat: the groups done are kept, the others run again
    kRestart,  // ci.bat: every group runs again, its earlier attempt kept aside
    kRefresh,  // the finished index updated in place; where there is none, as kRebuild
    kRebuild,  // only what changed since it was last done runs again: groups, merges, final run
  };
  std::string script;
  unsigned jobs = 0;  // 0: as many as the machine has logical processors
  Start start = Start::kFirst;
  bool check = false;  // cm.bat: prove the finished index, run nothing
  // cm.bat: the finished index compacted now, after the refresh or alone, whatever its share of
  // marked entries.
  bool compact = false;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// runplan SCRIPT [-j N] [--resume | --restart | --refresh | --rebuild | --check] [--compact];
// -jN is read as -j N. Throws UsageError.
Options ReadOptions(const std::vector<std::string>& arguments, const Words& words);

inline constexpr unsigned kMostJobs = 1024;

}  // namespace runner

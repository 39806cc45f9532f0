#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace runner {

struct Options {
  std::string script;
  unsigned jobs = 0;  // 0: as many as the machine has logical processors
  bool resume = false;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// runplan SCRIPT [-j N] [--resume]; -jN is read as -j N. Throws UsageError.
Options ReadOptions(const std::vector<std::string>& arguments);

inline constexpr unsigned kMostJobs = 1024;

inline constexpr const char* kUsage =
    "usage: runplan SCRIPT [-j N] [--resume]\r\n"
    "  SCRIPT    a ci.bat written by Parcelor or a cm.bat written by Fuselor\r\n"
    "  -j N      run N jobs at once (default: one per logical processor; each mknmz\r\n"
    "            holds its own memory)\r\n"
    "  --resume  ci.bat only: skip the groups already done, run the others again\r\n"
    "exit code: 0 when every job is done, 1 when one failed or was stopped, 2 for bad input\r\n";

}  // namespace runner

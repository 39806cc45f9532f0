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

}  // namespace runner

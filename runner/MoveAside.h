#pragma once

#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace runner {

struct Moved {
  std::string from;
  std::string to;
};

// Keeps what a run is about to write anew: each of `paths` that exists (file or folder) gets
// a new name beside it with the same number for all, the first number under which none of
// them exists (see AsideName). Nothing is deleted or replaced.
std::vector<Moved> MoveAside(platform::FileSystem& fs, const std::vector<std::string>& paths);

}  // namespace runner

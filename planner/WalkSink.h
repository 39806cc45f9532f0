#pragma once

#include <cstdint>
#include <string>

#include "platform/FileSystem.h"

namespace planner {

// What the folder walk meets, in its order, for a second way of cutting the tree: a folder
// entered (its path with the trailing backslash), each file counted in it, the folder left. A
// folder that is not walked is not told.
class WalkSink {
 public:
  virtual ~WalkSink() = default;
  virtual void EnterFolder(const std::string& path) = 0;
  virtual void File(const platform::SearchEntry& entry) = 0;
  virtual void LeaveFolder() = 0;
};

}  // namespace planner

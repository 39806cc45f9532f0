#pragma once

#include <string>

#include "planner/Plan.h"
#include "platform/FileSystem.h"

namespace planner {

// The index batch script's path: ci.bat in the plan's index folder.
std::string IndexBatchPath(const Plan& plan);

// Writes ci.bat anew from the plan: for each group, in order, the line that makes its group
// folder, the indexer's line and the checker's line. Every creation, write and the close
// throw platform::Error on failure.
void WriteIndexBatch(platform::FileSystem& fs, const Plan& plan);

}  // namespace planner

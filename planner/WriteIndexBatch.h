#pragma once

#include <string>

#include "planner/Plan.h"
#include "platform/FileSystem.h"

namespace planner {

// The index batch script's path: ci.bat in the plan's index folder.
std::string IndexBatchPath(const Plan& plan);

// Writes ci.bat anew from the plan: for each group, in order, the line that makes its group
// folder, the indexer's line and the checker's line. A packed group's indexer line takes its
// targets from the group's list (1_0001.targets beside 1_0001.log), written first. Every creation,
// write and the close throw platform::Error on failure.
void WriteIndexBatch(platform::FileSystem& fs, const Plan& plan);

}  // namespace planner

#pragma once

#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace runner {

// The files of a whole index that `folder` lacks; empty when it holds them all.
std::vector<std::string> MissingIndexFiles(platform::FileSystem& fs, const std::string& folder);

// True when the indexer's log `logFile` ends saying there were no files to index: such a run
// is done and leaves no index.
bool FoundNothingToIndex(platform::FileSystem& fs, const std::string& logFile);

}  // namespace runner

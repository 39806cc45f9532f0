#pragma once

#include "platform/FileSystem.h"
#include "platform/System.h"

namespace checker {

// Judges one indexer run from its log file and error file and appends the summary line:
// the whole of verdictor. Returns the exit code: 0 at the end of the run, whatever the verdict;
// 1 after a failure, which is reported on standard error.
int RunVerdictor(platform::FileSystem& fs, platform::System& system);

}  // namespace checker

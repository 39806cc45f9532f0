#pragma once

#include "platform/FileSystem.h"
#include "platform/Processes.h"
#include "platform/System.h"

namespace runner {

// The whole of runplan: reads the command line, splits the script into jobs and runs them in
// lanes. Returns the exit code: 0 when every job is done, 1 when one failed or was stopped
// (a report says which), 2 for bad input, with nothing run.
int RunPlan(platform::FileSystem& fs, platform::System& system, platform::Processes& processes);

}  // namespace runner

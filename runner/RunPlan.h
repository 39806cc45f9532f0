#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Processes.h"
#include "platform/System.h"
#include "runner/JobRunner.h"

namespace runner {

// Makes the runner of a script's jobs, given the command interpreter and the script's path.
using MakeJobRunner = std::function<std::unique_ptr<JobRunner>(const std::string& interpreter,
                                                               const std::string& scriptPath)>;

// The whole of runplan: reads the command line and the script, and runs the script's jobs in
// lanes. Returns the exit code: 0 when every job is done, 1 when one failed or was stopped (a
// report says which), 2 for bad input, with nothing run. The jobs run with the command
// interpreter, unless `makeRunner` makes another runner.
int RunPlan(platform::FileSystem& fs, platform::System& system, platform::Processes& processes,
            const MakeJobRunner& makeRunner = {});

}  // namespace runner

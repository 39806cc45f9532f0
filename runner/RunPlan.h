#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Processes.h"
#include "platform/System.h"
#include "runner/jobs/JobRunner.h"
#include "runner/reports/Observer.h"

namespace runner {

// Makes the runner of a script's jobs, given the command interpreter and the script's path.
using MakeJobRunner = std::function<std::unique_ptr<JobRunner>(const std::string& interpreter,
                                                               const std::string& scriptPath)>;

// The whole of runplan: reads the command line and the script, and runs the script's jobs in
// lanes. Returns the exit code (policies/ExitCodes.h). The jobs run with the command
// interpreter, unless `makeRunner` makes another runner; `watcher`, when given, is told what the
// console is.
int RunPlan(platform::FileSystem& fs, platform::System& system, platform::Processes& processes,
            const MakeJobRunner& makeRunner = {}, Observer* watcher = nullptr);

}  // namespace runner

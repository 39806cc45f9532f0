#pragma once

#include <vector>

#include "runner/jobs/Verdict.h"

namespace runner {

// runplan's exit codes.
inline constexpr int kAllDone = 0;
inline constexpr int kFailed = 1;   // a job failed or was stopped
inline constexpr int kRefused = 2;  // bad input, or a state that forbids the run: nothing ran
inline constexpr int kDoneWithMessages = 3;  // every job done; some groups' error files hold
                                             // messages

// The exit code that the verdicts of a run's jobs give.
int ExitCode(const std::vector<Verdict>& verdicts);

}  // namespace runner

#pragma once

#include "runner/jobs/Job.h"
#include "runner/policies/ScriptRun.h"

// The policy of a cm.bat: each merge checked for a whole index with its inputs' documents, the
// final run for the documents it keeps, and a refresh that runs only what changed.
namespace runner {

// Runs a cm.bat's jobs and returns runplan's exit code.
int RunMergeBatch(const ScriptRun& run, const JobList& jobs);

}  // namespace runner

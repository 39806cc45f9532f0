#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "runner/jobs/Job.h"
#include "runner/policies/ScriptRun.h"

// The policy of a ci.bat: which groups run, how each is judged, what the record and the states
// keep of it.
namespace runner {

// Runs a ci.bat's jobs and returns runplan's exit code. The groups learn their bytes, and the
// stages are put largest first.
int RunIndexBatch(const ScriptRun& run, JobList& jobs);

// The groups of a ci.bat that ran before into their folders: a run that is no resume or
// restart must not let the indexer write into them.
std::vector<std::size_t> GroupsThatRanBefore(platform::FileSystem& fs, const JobList& jobs);

// The summary logs that the checkers of the groups will append to, resolved.
std::vector<std::string> SummaryLogs(const JobList& jobs);

}  // namespace runner

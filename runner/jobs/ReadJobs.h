#pragma once

#include <string>
#include <string_view>

#include "common/IndexScript.h"
#include "common/MergeScript.h"
#include "runner/jobs/Job.h"

namespace runner {

// A script that is neither a ci.bat nor a cm.bat as our programs write them.
struct ScriptError {
  enum class Is { kBothKinds, kNoKind };
  Is is;
};

// Reads the bytes of the script `scriptName` lying in `indexFolder` (absolute, with its trailing
// backslash) and tells its kind: a ci.bat has groups or checker lines; a cm.bat has merge steps,
// a copy into the index folder or an index run into it. Lines a user removed leave the others as
// they are. A script with no line that does anything (an empty plan's ci.bat) has no job.
// Throws ScriptError for a script that has the lines of both kinds, or lines of neither.
JobList ReadJobs(std::string_view bytes, const std::string& indexFolder,
                 const std::string& scriptName);

// A ci.bat as jobs: each group is a job; the lines of no group run alone in their place,
// consecutive ones together, except those before the first group, which every job runs first.
JobList IndexJobs(const common::IndexScript& script, const std::string& indexFolder);

// A cm.bat as jobs: the steps of each round form a stage, rounds in the order of their numbers;
// every other line runs after the last round, in its order, in one interpreter (the folder
// change there holds for the final mknmz); those before the first step run first in every step.
// A set's parts are final jobs side by side, each with its own lines, after the leading ones.
JobList MergeJobs(const common::MergeScript& script);

}  // namespace runner

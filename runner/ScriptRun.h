#pragma once

#include <string>

#include "platform/FileSystem.h"
#include "runner/Job.h"
#include "runner/JobRunner.h"
#include "runner/Observer.h"

namespace runner {

// One run of a script: the services, and how to run it.
struct ScriptRun {
  platform::FileSystem& fs;
  JobRunner& runner;
  Observer& observer;
  std::string indexFolder;  // the script's folder, with its trailing backslash
  unsigned width = 1;       // jobs at once
  bool resume = false;
  double scriptStamp = 0;  // when the script was last written, as a summary line's stamp
};

// Runs a ci.bat's jobs or a cm.bat's; each returns runplan's exit code.
int RunIndexBatch(const ScriptRun& run, const JobList& jobs);
int RunMergeBatch(const ScriptRun& run, const JobList& jobs);

}  // namespace runner

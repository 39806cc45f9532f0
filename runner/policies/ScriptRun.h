#pragma once

#include <string>

#include "common/IndexSet.h"
#include "platform/FileSystem.h"
#include "platform/Processes.h"
#include "runner/Options.h"
#include "runner/jobs/JobRunner.h"
#include "runner/reports/Observer.h"
#include "runner/stored/DoneRecord.h"

namespace runner {

// One run of a script: the services, and how to run it.
struct ScriptRun {
  platform::FileSystem& fs;
  platform::Processes& processes;  // whether an indexer that left its lock still runs
  JobRunner& runner;
  Observer& observer;
  DoneRecord& record;
  std::string indexFolder;  // the script's folder, with its trailing backslash
  unsigned width = 1;       // jobs at once
  Options::Start start = Options::Start::kFirst;
  char separator = '.';  // the locale's decimal separator, as the checker reads rates with it
  // From the run record beside runplan: no file of a finished index may pass the ceiling, and a
  // set's part runs over its list, in the planned source folder.
  std::int64_t ceiling = common::set::kDefaultIndexFileCeiling;
  std::string sourceFolder;
};

// Removes what a stopped indexer or merger left in `folder` and says what it removed.
void RemoveLeftoversOf(const ScriptRun& run, const std::string& folder);

// Before a job writes into `folder`: this run holds the index folder, so Namazu's lock and
// temporary files there are a stopped run's, and would mix with the new one's; they are removed
// and named. Only an indexer whose lock names a process that still runs keeps them: it is said.
void RemoveLeftoversBefore(const ScriptRun& run, const std::string& folder);

// Compacts the record after the run's report. A failure there loses nothing (the record stays
// as it was, the temporary file goes) and changes no verdict: it is said.
void CompactRecord(const ScriptRun& run);

}  // namespace runner

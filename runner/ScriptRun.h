#pragma once

#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Processes.h"
#include "runner/DoneRecord.h"
#include "runner/Job.h"
#include "runner/JobRunner.h"
#include "runner/Observer.h"
#include "runner/Options.h"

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
};

// Runs a ci.bat's jobs or a cm.bat's; each returns runplan's exit code. A ci.bat's groups learn
// their bytes, and its stages are put largest first.
int RunIndexBatch(const ScriptRun& run, JobList& jobs);
int RunMergeBatch(const ScriptRun& run, const JobList& jobs);

// The groups of a ci.bat that ran before into their folders: a run that is no resume or
// restart must not let the indexer write into them.
std::vector<std::size_t> GroupsThatRanBefore(platform::FileSystem& fs, const JobList& jobs);

// The summary logs that the checkers of the groups will append to, resolved.
std::vector<std::string> SummaryLogs(const JobList& jobs);

// An indexer run judged by the checker's rules from its log and error file: failed, with the
// status the rules give, or with why the log could not be read. The caller then looks at what
// the run left.
Verdict JudgeIndexerRun(const ScriptRun& run, const std::string& logFile,
                        const std::string& errorFile);

// Whether `folder` lacks a whole index; the verdict then names the files it lacks, and why.
bool LacksWholeIndex(platform::FileSystem& fs, const std::string& folder, Verdict& verdict);

// Removes what a stopped indexer or merger left in `folder` and says what it removed.
void RemoveLeftoversOf(const ScriptRun& run, const std::string& folder);

// runplan's exit codes.
inline constexpr int kAllDone = 0;
inline constexpr int kFailed = 1;   // a job failed or was stopped
inline constexpr int kRefused = 2;  // bad input, or a state that forbids the run: nothing ran
inline constexpr int kDoneWithMessages = 3;  // every job done; some groups' error files hold
                                             // messages

// The exit code that the verdicts of a run's jobs give.
int ExitCode(const std::vector<Verdict>& verdicts);

}  // namespace runner

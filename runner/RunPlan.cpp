#include "runner/RunPlan.h"

#include "common/ErrorText.h"
#include "common/IndexSet.h"
#include "common/RunRecord.h"
#include "common/ScriptKind.h"
#include "platform/Error.h"
#include "platform/PathText.h"
#include "platform/System.h"
#include "runner/Options.h"
#include "runner/jobs/ProcessJobRunner.h"
#include "runner/jobs/ReadJobs.h"
#include "runner/policies/ExitCodes.h"
#include "runner/policies/IndexPolicy.h"
#include "runner/policies/MergePolicy.h"
#include "runner/policies/ProveIndex.h"
#include "runner/policies/ScriptRun.h"
#include "runner/policies/UpdatePolicy.h"
#include "runner/reports/ConsolePrinter.h"
#include "runner/reports/Texts.h"
#include "runner/reports/TraceWriter.h"
#include "runner/stored/DoneRecord.h"
#include "runner/stored/RunLock.h"

namespace runner {

namespace {

namespace t = texts;
namespace path = platform::path;

int Refuse(platform::System& system, std::string_view message) {
  system.WriteErr(std::string(message) + "\r\n");
  return kRefused;
}

// The command interpreter cannot start in a folder of a network share named by its server
// (\\server\share\...): every job would fail with 9009.
bool OnAShareWithoutDrive(const std::string& folder) {
  // The size test guards folder[2]. "\\server\share\x" matches; "C:\x" does not, nor do the
  // prefixes "\\?\" and "\\.\", which name no server.
  return folder.size() > 2 && path::IsSeparatorAt(folder, 0) && path::IsSeparatorAt(folder, 1) &&
         folder[2] != '?' && folder[2] != '.';
}

std::string Names(const JobList& jobs, const std::vector<std::size_t>& which, const Words& words) {
  std::string names;
  for (std::size_t i = 0; i < which.size(); ++i) {
    // Names at most five jobs: seven give five names and then ", ...".
    if (i == 5) {
      names += ", ...";
      break;
    }
    names += (i == 0 ? "" : ", ") + JobName(jobs.jobs[which[i]], words);
  }
  return names;
}

// What must hold before a ci.bat's first job: no group may have run before unless the run is
// told what to do with it, and the checkers' summary logs must take their lines. Returns the
// refusal, or nothing.
std::optional<std::string> CheckIndexRun(platform::FileSystem& fs, const Options& options,
                                         const JobList& jobs, const Words& words) {
  // Any other start has already said what to do with earlier groups, so only a first run is
  // refused for them.
  if (options.start == Options::Start::kFirst) {
    const std::vector<std::size_t> ran = GroupsThatRanBefore(fs, jobs);
    if (!ran.empty())
      return words(t::kRanBefore, {std::to_string(ran.size()), Names(jobs, ran, words),
                                   path::NameOf(options.script)});
  }
  for (const std::string& log : SummaryLogs(jobs)) {
    try {
      // Opened for appending and closed at once, purely as a test: a log that takes no lines
      // refuses the run now, not after hours of jobs whose verdicts depend on it.
      fs.Append(log)->Close();
    } catch (const platform::Error& error) {
      return words(t::kSummaryLogNotWritable, {common::ErrorText(error, words.language())});
    }
  }
  return std::nullopt;
}

// Takes the lock of the index folder into `lock`: one run at a time works there. The exit code
// of the refusal when another run holds it or it cannot be made.
std::optional<int> TakeLock(platform::FileSystem& fs, platform::System& system,
                            platform::Processes& processes, const std::string& folder,
                            const Words& words, std::optional<RunLock>& lock) {
  try {
    lock = RunLock::Take(fs, folder, processes.CurrentId(), system.Now());
  } catch (const RunLock::Held& held) {
    return Refuse(system, words(t::kLockHeld, {held.holder, held.path}));
  } catch (const platform::Error& error) {
    return Refuse(system, words(t::kError, {common::ErrorText(error, words.language())}));
  }
  return std::nullopt;
}

// Lets go of the lock at the end; a failure to is said and changes no outcome.
void ReleaseLock(RunLock& lock, platform::System& system, const Words& words) {
  try {
    lock.Release();
  } catch (const platform::Error& error) {
    system.WriteErr(words(t::kError, {common::ErrorText(error, words.language())}) + "\r\n");
  }
}

// runplan cm.bat --check: the finished index proven as after a final run, under the run's lock
// so that no run writes it meanwhile; nothing is written but the lock.
int CheckIndex(platform::FileSystem& fs, platform::System& system, platform::Processes& processes,
               const JobList& jobs, Observer& console, const Words& words) {
  if (jobs.kind != BatchKind::kMerge || jobs.jobs.empty())
    return Refuse(system, words(t::kCheckIsForMerge));
  std::optional<RunLock> lock;
  if (const std::optional<int> refused =
          TakeLock(fs, system, processes, jobs.indexFolder, words, lock))
    return *refused;
  DoneRecord record(fs, jobs.indexFolder);
  try {
    record.Read();
  } catch (const platform::Error&) {
    // without the record the index is proven against its groups
  }
  // One index, or each part of a set; one updated in place is proven by its own rules.
  bool holds = true;
  for (IndexToProve what : IndexesOfMergeJobs(jobs)) {
    const DoneRecord::Entry* update = record.Find("update", path::FolderKey(what.index));
    what.groupsTell = update == nullptr || update->Field(0) != "done";
    const auto proof = std::make_shared<const IndexProof>(ProveIndex(fs, what));
    console.Say(said::Proven{what.index, proof});
    holds = holds && proof->Holds();
  }
  ReleaseLock(*lock, system, words);
  return holds ? kAllDone : kFailed;
}

// The parts of a set that a cm.bat's final jobs make; 0 for one index.
std::size_t SetParts(const JobList& jobs) {
  std::size_t parts = 0;
  for (const Job& job : jobs.jobs)
    if (job.rest && job.rest->part > 0) ++parts;
  return parts;
}

// The cm.bat whose final run updates the index: the script itself, or the one beside a ci.bat.
std::optional<JobList> MergeJobsOf(platform::FileSystem& fs, const JobList& jobs) {
  if (jobs.kind == BatchKind::kMerge) return jobs;
  const std::string script = jobs.indexFolder + "cm.bat";
  if (!fs.FileExists(script)) return std::nullopt;
  try {
    JobList merge = ReadJobs(fs.ReadAll(script), jobs.indexFolder, "cm.bat");
    if (merge.kind == BatchKind::kMerge) return merge;
  } catch (const ScriptError&) {
    // no cm.bat as Fuselor writes one: nothing to update with
  }
  return std::nullopt;
}

// The share of marked entries from which a refresh compacts, from the run record beside runplan;
// the default when it cannot be read.
std::int32_t CompactionShare(platform::FileSystem& fs, platform::System& system) {
  try {
    return common::ReadCompactionShare(fs, system.ProgramDirectory());
  } catch (const platform::Error&) {
    return common::kDefaultCompactionShare;
  }
}

}  // namespace

int RunPlan(platform::FileSystem& fs, platform::System& system, platform::Processes& processes,
            const MakeJobRunner& makeRunner, Observer* watcher) {
  const Words words(system.UserLanguage());
  std::vector<std::string> arguments;
  try {
    arguments = system.Arguments();
  } catch (const platform::Error& error) {  // one that code page 932 cannot hold
    system.WriteErr(words(t::kError, {common::ErrorText(error, words.language())}) + "\r\n");
    return kRefused;
  }
  if (platform::AsksForUsage(arguments)) {
    system.WriteOut(words(t::kUsage));
    return 0;
  }
  Options options;
  try {
    options = ReadOptions(arguments, words);
  } catch (const UsageError& error) {
    system.WriteErr(words(t::kError, {common::ErrorText(error, words.language())}) + "\r\n" +
                    std::string(words(t::kUsage)));
    return kRefused;
  }
  JobList jobs;
  const std::string scriptName = path::NameOf(options.script);
  try {
    // The script's folder is where its jobs run and where its relative paths start.
    const std::string scriptPath = fs.FullPath(options.script);
    const std::string bytes = fs.ReadAll(options.script);
    const std::string folder = path::FolderOf(scriptPath);
    // A copy elsewhere would run its groups with all.log, the record and the lock in the wrong
    // folder, or be taken for a script of nothing.
    if (const std::string home = common::FolderScriptBelongsIn(bytes, folder); !home.empty())
      return Refuse(
          system, words(t::kScriptElsewhere, {scriptPath, home, folder, path::NameOf(scriptPath)}));
    jobs = ReadJobs(bytes, folder, scriptName);
  } catch (const platform::Error& error) {
    return Refuse(system,
                  words(t::kCannotReadScript, {common::ErrorText(error, words.language())}));
  } catch (const ScriptError& error) {
    return Refuse(
        system,
        words(t::kNeitherScript,
              {options.script,
               words(error.is == ScriptError::Is::kBothKinds ? t::kBothKinds : t::kNoKind)}));
  }
  ConsolePrinter console(system, processes, scriptName, words);
  if (options.check) return CheckIndex(fs, system, processes, jobs, console, words);
  if (jobs.jobs.empty()) {
    console.Say(said::NothingToRun{});
    return kAllDone;
  }
  if ((options.start == Options::Start::kResume || options.start == Options::Start::kRestart) &&
      jobs.kind == BatchKind::kMerge)
    return Refuse(system, words(t::kResumeIsForIndex));
  if (OnAShareWithoutDrive(jobs.indexFolder))
    return Refuse(system, words(t::kShareWithoutDrive, {jobs.indexFolder}));
  // A set that one search cannot take is refused before its first merge: hours of merging would
  // leave indexes that cannot be searched together.
  if (const std::size_t parts = SetParts(jobs); parts > common::set::kIndexMax)
    return Refuse(system, words(t::kTooManyParts, {scriptName, std::to_string(parts)}));
  const std::string interpreter = processes.CommandInterpreter();
  if (interpreter.empty()) return Refuse(system, words(t::kNoInterpreter));

  TraceWriter trace(fs, jobs.indexFolder + path::StemOf(scriptName) + ".trace.json", scriptName,
                    words, console);
  Observers printer({&console, &trace, watcher});
  std::optional<RunLock> lock;
  if (const std::optional<int> refused =
          TakeLock(fs, system, processes, jobs.indexFolder, words, lock))
    return *refused;
  int code = kFailed;
  try {
    if (lock->TakenOver()) printer.Say(said::TookOverLock{*lock->TakenOver()});
    if (jobs.kind == BatchKind::kIndex)
      if (const std::optional<std::string> refusal = CheckIndexRun(fs, options, jobs, words)) {
        lock->Release();
        return Refuse(system, *refusal);
      }
    const std::unique_ptr<JobRunner> runner =
        makeRunner ? makeRunner(interpreter, options.script)
                   : std::make_unique<ProcessJobRunner>(fs, processes, interpreter, options.script);
    runner->RemoveLeftovers();
    // The ceiling and the planned tree from the run record beside the programs, as Fuselor read
    // them.
    const common::RunRecord record = common::ReadRunRecord(fs, system.ProgramDirectory());
    DoneRecord done(fs, jobs.indexFolder);
    done.Read();
    const ScriptRun run{fs,
                        processes,
                        *runner,
                        printer,
                        done,
                        jobs.indexFolder,
                        options.jobs > 0 ? options.jobs : processes.LogicalProcessors(),
                        options.start,
                        system.DecimalSeparator(),
                        record.indexFileCeiling,
                        record.sourceFolder};
    processes.CatchInterrupt();
    // A refresh updates the finished index in place; only where there is none do the groups and
    // merges build it.
    ScriptRun rebuild = run;
    std::optional<said::NoFinishedIndex> none;
    std::optional<JobList> merge;
    const bool refresh = options.start == Options::Start::kRefresh;
    if (refresh || options.compact) {
      merge = MergeJobsOf(fs, jobs);
      none = merge ? WhyNoFinishedIndex(run, *merge)
                   : said::NoFinishedIndex{said::NoFinishedIndex::Why::kNoMergeScript,
                                           jobs.indexFolder};
      if (none && refresh) {
        printer.Say(*none);
        rebuild.start = Options::Start::kRebuild;
      }
    }
    if ((refresh || options.compact) && !none) {
      code = RunUpdate(run, *merge, {refresh, options.compact, CompactionShare(fs, system)});
    } else if (none && !refresh) {
      system.WriteErr(words(t::kNoIndexToCompact, {jobs.indexFolder}) + "\r\n");
      code = kRefused;
    } else {
      code = jobs.kind == BatchKind::kIndex ? RunIndexBatch(rebuild, jobs)
                                            : RunMergeBatch(rebuild, jobs);
    }
  } catch (const platform::Error& error) {
    system.WriteErr(words(t::kError, {common::ErrorText(error, words.language())}) + "\r\n");
    code = kFailed;
  }
  ReleaseLock(*lock, system, words);
  return code;
}

}  // namespace runner

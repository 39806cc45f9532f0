#include "runner/RunPlan.h"

#include "common/DayCount.h"
#include "common/Format.h"
#include "common/Texts.h"
#include "platform/Error.h"
#include "platform/PathText.h"
#include "platform/System.h"
#include "runner/ConsolePrinter.h"
#include "runner/Options.h"
#include "runner/ProcessJobRunner.h"
#include "runner/ScriptRun.h"

namespace runner {

namespace {

namespace t = common::texts::runplan;
using common::Format;

constexpr int kBadInput = 2;

int Refuse(platform::System& system, const std::string& message) {
  system.WriteErr(message + "\r\n");
  return kBadInput;
}

}  // namespace

int RunPlan(platform::FileSystem& fs, platform::System& system, platform::Processes& processes,
            const MakeJobRunner& makeRunner) {
  if (platform::AsksForUsage(system.Arguments())) {
    system.WriteOut(t::kUsage);
    return 0;
  }
  Options options;
  try {
    options = ReadOptions(system.Arguments());
  } catch (const UsageError& error) {
    system.WriteErr(Format(t::kError, {error.what()}) + "\r\n" + std::string(t::kUsage));
    return kBadInput;
  }
  JobList jobs;
  double scriptStamp = 0;
  std::string scriptPath;
  try {
    // The script's folder is where its jobs run and where its relative paths start.
    scriptPath = fs.FullPath(options.script);
    jobs = ReadJobs(fs.ReadAll(options.script), platform::path::FolderOf(scriptPath));
    scriptStamp = common::DayCount(fs.LastWriteTime(options.script));
  } catch (const platform::Error& error) {
    return Refuse(system, Format(t::kCannotReadScript, {error.what()}));
  } catch (const ScriptError& error) {
    return Refuse(system, Format(t::kNeitherScript, {options.script, error.what()}));
  }
  if (options.resume && jobs.kind == ScriptKind::kMerge)
    return Refuse(system, std::string(t::kResumeIsForIndex));
  const std::string interpreter = processes.CommandInterpreter();
  if (interpreter.empty()) return Refuse(system, std::string(t::kNoInterpreter));

  ConsolePrinter printer(system, processes, platform::path::NameOf(options.script));
  const std::unique_ptr<JobRunner> runner =
      makeRunner ? makeRunner(interpreter, options.script)
                 : std::make_unique<ProcessJobRunner>(fs, processes, interpreter, options.script);
  const ScriptRun run{fs,
                      *runner,
                      printer,
                      jobs.indexFolder,
                      options.jobs > 0 ? options.jobs : processes.LogicalProcessors(),
                      options.resume,
                      scriptStamp};
  try {
    processes.CatchInterrupt();
    return jobs.kind == ScriptKind::kIndex ? RunIndexBatch(run, jobs) : RunMergeBatch(run, jobs);
  } catch (const platform::Error& error) {
    system.WriteErr(Format(t::kError, {error.what()}) + "\r\n");
    return 1;
  }
}

}  // namespace runner

#include "runner/RunPlan.h"

#include "common/DayCount.h"
#include "platform/Error.h"
#include "platform/System.h"
#include "runner/Options.h"
#include "runner/ScriptRun.h"

namespace runner {

namespace {

constexpr int kBadInput = 2;

int Refuse(platform::System& system, const std::string& message) {
  system.WriteErr("runplan: " + message + "\r\n");
  return kBadInput;
}

}  // namespace

int RunPlan(platform::FileSystem& fs, platform::System& system, platform::Processes& processes) {
  if (platform::AsksForUsage(system.Arguments())) {
    system.WriteOut(kUsage);
    return 0;
  }
  Options options;
  try {
    options = ReadOptions(system.Arguments());
  } catch (const UsageError& error) {
    system.WriteErr("runplan: " + std::string(error.what()) + "\r\n" + kUsage);
    return kBadInput;
  }
  Script script;
  double scriptStamp = 0;
  try {
    script = SplitScript(fs.ReadAll(options.script));
    scriptStamp = common::DayCount(fs.LastWriteTime(options.script));
  } catch (const platform::Error& error) {
    return Refuse(system, "cannot read the script: " + std::string(error.what()));
  } catch (const ScriptError& error) {
    return Refuse(system, options.script + " is neither a ci.bat nor a cm.bat: " + error.what());
  }
  if (options.resume && script.kind == ScriptKind::kMerge)
    return Refuse(system, "--resume goes with a ci.bat; a cm.bat runs all its merges again");
  const std::string interpreter = processes.CommandInterpreter();
  if (interpreter.empty())
    return Refuse(system,
                  "this system has no command interpreter for batch files: ci.bat and "
                  "cm.bat run with runplan.exe on Windows");

  ScriptRun run{fs,
                system,
                processes,
                options.script,
                interpreter,
                options.jobs > 0 ? options.jobs : processes.LogicalProcessors(),
                options.resume,
                scriptStamp};
  try {
    processes.CatchInterrupt();
    return script.kind == ScriptKind::kIndex ? RunIndexBatch(run, script)
                                             : RunMergeBatch(run, script);
  } catch (const platform::Error& error) {
    system.WriteErr("runplan: " + std::string(error.what()) + "\r\n");
    return 1;
  }
}

}  // namespace runner

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Processes.h"
#include "platform/System.h"
#include "runner/JobFiles.h"
#include "runner/Script.h"

namespace runner {

// One run of a script: the services, the script and how to run it.
struct ScriptRun {
  platform::FileSystem& fs;
  platform::System& system;
  platform::Processes& processes;
  std::string scriptPath;
  std::string interpreter;  // the command interpreter that runs each job's batch file
  unsigned width = 1;       // jobs at once
  bool resume = false;
  double scriptStamp = 0;  // when the script was last written, as a summary line's stamp

  std::string Folder() const;                         // where the script's jobs run
  std::string Path(std::string_view pathText) const;  // a path of the script, from that folder
  void Say(std::string_view line) const;              // a line of our own on standard output
  // Moves aside those of `paths` (paths of the script) that exist, and says where each went.
  void KeepAside(const std::vector<std::string_view>& paths) const;
  // What job `number` wrote on its console, as one block; its files go. A failure to read or
  // remove them is said and ends nothing.
  void ShowOutput(JobFiles& files, std::size_t number) const;
};

// Runs a ci.bat (`script.kind` kIndex) or a cm.bat; returns runplan's exit code.
int RunIndexBatch(const ScriptRun& run, const Script& script);
int RunMergeBatch(const ScriptRun& run, const Script& script);

}  // namespace runner

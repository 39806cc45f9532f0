#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Processes.h"

namespace runner {

// Each job runs as a small batch file of its own, beside the script and in the script's
// folder, so that every line means there exactly what it means in the script: the batch file
// reads %% as %, keeps a leading quote, and %~dp0 is still the script's folder. The files are
// ours and are removed once the job has ended.
class JobFiles {
 public:
  // `scriptPath` names the script; `interpreter` is the command interpreter to run the jobs.
  JobFiles(platform::FileSystem& fs, platform::Processes& processes, std::string interpreter,
           const std::string& scriptPath);

  // Writes job `number`'s lines and starts them. Throws platform::Error when that fails; what
  // was written is then removed.
  platform::Processes::Id Start(std::size_t number, const std::vector<std::string>& lines);

  // What job `number` wrote on its console; its files are removed. Throws platform::Error
  // when they cannot be read or removed.
  std::string Finish(std::size_t number);

  std::string BatchFile(std::size_t number) const;
  std::string OutputFile(std::size_t number) const;

 private:
  std::string JobFile(std::size_t number, std::string_view extension) const;

  platform::FileSystem& fs_;
  platform::Processes& processes_;
  std::string interpreter_;
  std::string folder_;
  std::string stem_;
};

}  // namespace runner

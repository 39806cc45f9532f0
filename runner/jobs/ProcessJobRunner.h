#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Processes.h"
#include "runner/jobs/JobRunner.h"

namespace runner {

// Runs each job as a small batch file of its own, beside the script and in the script's folder,
// with the command interpreter, so that every line means there exactly what it means in the
// script: the batch file reads %% as %, keeps a leading quote, and %~dp0 is still the script's
// folder. The batch file is ours and removed once the job has ended; what the job writes on its
// console stays in its output file.
class ProcessJobRunner : public JobRunner {
 public:
  // `scriptPath` names the script; `interpreter` is the command interpreter to run the jobs.
  ProcessJobRunner(platform::FileSystem& fs, platform::Processes& processes,
                   std::string interpreter, const std::string& scriptPath);

  void RemoveLeftovers() override;
  void Start(std::size_t number, const Job& job) override;
  std::optional<Ended> Wait(std::chrono::milliseconds limit) override;
  void StopAll() override;
  std::vector<Ended> Abandon() override;
  std::size_t Running() const override { return running_.size(); }
  bool Interrupted() override { return processes_.Interrupted(); }
  std::chrono::milliseconds Now() override { return processes_.SteadyTime(); }

  std::string BatchFile(std::size_t number) const;
  std::string OutputFile(std::size_t number) const;

 private:
  std::string JobFile(std::size_t number, std::string_view extension) const;
  // The job's end, with the last lines of what it wrote on its console; its batch file goes.
  Ended Finish(std::size_t number, std::uint32_t code);

  platform::FileSystem& fs_;
  platform::Processes& processes_;
  std::string interpreter_;
  std::string folder_;
  std::string stem_;
  static constexpr std::uint64_t kTailBytes = 4096;
  static constexpr std::size_t kTailLines = 8;

  std::map<platform::Processes::Id, std::size_t> running_;
  std::map<std::size_t, std::string> outputs_;  // each running job's output file
  bool stopping_ = false;
};

}  // namespace runner

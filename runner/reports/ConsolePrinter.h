#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <string>

#include "platform/Processes.h"
#include "platform/System.h"
#include "runner/reports/Observer.h"
#include "runner/reports/Words.h"

namespace runner {

// A duration as H:MM:SS, or M:SS under an hour.
std::string Duration(std::chrono::milliseconds time);

// The run on the console: runplan's own lines only (each job's output is in its file), a line
// per finished job with the time left, the last lines of a failed job's output, the messages,
// the closing report; and the console title while it runs:
//   [3/12] 1_0003 indexed (status 0) in 0:42, 2:31 so far, about 7:10 left
class ConsolePrinter : public Observer {
 public:
  ConsolePrinter(platform::System& system, platform::Processes& processes, std::string scriptName,
                 Words words);

  void RunStarted(const JobList& jobs, std::size_t total, std::chrono::milliseconds at) override;
  void JobStarted(std::size_t job, unsigned lane, std::chrono::milliseconds at) override;
  void JobEnded(std::size_t job, const Verdict& verdict, const std::string& output,
                std::chrono::milliseconds at) override;
  void Say(const Message& message) override;
  void RunEnded(const std::vector<Verdict>& verdicts) override;

 private:
  void Line(const std::string& text);
  void ShowTitle();
  void IndexReport(const std::vector<Verdict>& verdicts);
  void MergeReport(const std::vector<Verdict>& verdicts);
  std::string Failure(const Job& job, const Verdict& verdict) const;

  platform::System& system_;
  platform::Processes& processes_;
  std::string scriptName_;
  Words words_;
  const JobList* jobs_ = nullptr;
  std::size_t total_ = 0;
  std::size_t finished_ = 0;
  std::chrono::milliseconds begun_{0};
  std::map<std::size_t, std::chrono::milliseconds> started_;
};

}  // namespace runner

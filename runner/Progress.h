#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "platform/Processes.h"
#include "platform/System.h"

namespace runner {

// A duration as H:MM:SS, or M:SS under an hour.
std::string Duration(std::chrono::milliseconds time);

// A line per finished job and the console title while a script runs:
//   [3/12] 1_0003 done (status 0) in 0:42, 2:31 so far, about 7:10 left
class Progress {
 public:
  Progress(platform::System& system, platform::Processes& processes, std::string scriptName,
           std::size_t total);

  void Started(std::size_t job);
  // `what` names the job, `verdict` says how it went.
  void Ended(std::size_t job, std::string_view what, std::string_view verdict);

 private:
  void ShowTitle();

  platform::System& system_;
  platform::Processes& processes_;
  std::string scriptName_;
  std::size_t total_;
  std::size_t finished_ = 0;
  std::chrono::milliseconds begun_;
  std::map<std::size_t, std::chrono::milliseconds> started_;
};

}  // namespace runner

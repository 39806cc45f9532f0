#include "runner/Progress.h"

#include <cstdio>

namespace runner {

std::string Duration(std::chrono::milliseconds time) {
  const long long seconds = time.count() / 1000;
  char text[32];
  if (seconds >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
  return text;
}

Progress::Progress(platform::System& system, platform::Processes& processes, std::string scriptName,
                   std::size_t total)
    : system_(system),
      processes_(processes),
      scriptName_(std::move(scriptName)),
      total_(total),
      begun_(processes.SteadyTime()) {
  ShowTitle();
}

void Progress::Started(std::size_t job) {
  started_[job] = processes_.SteadyTime();
}

void Progress::Ended(std::size_t job, std::string_view what, std::string_view verdict) {
  const std::chrono::milliseconds now = processes_.SteadyTime();
  ++finished_;
  auto it = started_.find(job);
  const std::chrono::milliseconds took = it == started_.end() ? now - now : now - it->second;
  if (it != started_.end()) started_.erase(it);
  const std::chrono::milliseconds elapsed = now - begun_;
  // Appended piece by piece: GCC 12 at -O3 takes "[" + a moved string for an overlapping copy.
  std::string line = "[";
  line += std::to_string(finished_) + "/" + std::to_string(total_) + "] ";
  line.append(what).append(" ").append(verdict);
  line += " in " + Duration(took) + ", " + Duration(elapsed) + " so far";
  // Jobs end at the pace of all lanes together, so the time so far per finished job gives
  // the pace for the rest.
  if (finished_ < total_) {
    const auto left =
        elapsed * static_cast<long long>(total_ - finished_) / static_cast<long long>(finished_);
    line += ", about " + Duration(left) + " left";
  }
  system_.WriteOut(line + "\r\n");
  ShowTitle();
}

void Progress::ShowTitle() {
  processes_.SetTitle("runplan " + scriptName_ + " " + std::to_string(finished_) + "/" +
                      std::to_string(total_));
}

}  // namespace runner

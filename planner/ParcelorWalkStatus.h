#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/RunObserver.h"
#include "ui/Ui.h"

namespace planner {

// The status line of a walk: the folders and files counted so far, the time so far and the
// folder being read; without a folder, the walk is over.
std::string WalkStatusText(std::int64_t folders, std::int64_t files,
                           std::chrono::steady_clock::duration elapsed, std::string_view folder);

// The status line under the plan list while the walk runs, which on a network share can take
// minutes between two list lines. The walk reports every folder it enters; the line shows one
// at most once per interval, so that the walk pays a clock reading per folder and little else,
// and the last state once the walk is over.
class WalkStatus {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  explicit WalkStatus(ui::Control& line,
                      std::chrono::milliseconds interval = std::chrono::milliseconds(250),
                      Clock clock = std::chrono::steady_clock::now);

  // A new walk: the line is emptied and the time counts from now.
  void Start();
  // Shows where the walk is, when due.
  void Walking(const common::WalkProgress& progress);
  // Shows the folders the walk entered, its `files` and the time it took.
  void Finish(std::int64_t files);

 private:
  using TimePoint = std::chrono::steady_clock::time_point;

  ui::Control& line_;
  std::chrono::milliseconds interval_;
  Clock clock_;
  TimePoint start_;
  TimePoint next_;
  std::int64_t folders_ = 0;
};

}  // namespace planner

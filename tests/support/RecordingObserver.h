#pragma once

#include <string>
#include <vector>

#include "common/RunObserver.h"

namespace testing_support {

// Keeps what a run reports: the list as a window would show it, and how often the run offered
// to keep a window responsive.
struct RecordingObserver : common::RunObserver {
  std::vector<std::string> lines;
  int clears = 0;
  int offers = 0;

  void ClearList() override {
    lines.clear();
    ++clears;
  }
  void ListLine(const std::string& line) override { lines.push_back(line); }
  void KeepResponsive() override { ++offers; }
};

}  // namespace testing_support

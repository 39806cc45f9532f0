#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace common {

// Where a walk has got to. A walk of a network share can take minutes between two list lines,
// so the window shows this while it runs.
struct WalkProgress {
  std::int64_t folders = 0;  // folders entered so far, the source folder included
  std::int64_t files = 0;    // files counted so far
  std::string_view folder;   // the folder being read now
};

// What a planning or merge run reports as it goes, in the manner of ninja's Status: the lines
// of the window's list in their order, and chances to keep a window responsive. The run never
// waits for it and never asks it anything.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // The lines reported before belong to an earlier run.
  virtual void ClearList() {}
  virtual void ListLine(const std::string& line) = 0;
  // Offered often during a long walk; a window handles its pending messages when it is due.
  virtual void KeepResponsive() {}
  // Offered as the walk enters each folder; cheap to ignore.
  virtual void Walking(const WalkProgress& /*progress*/) {}
};

}  // namespace common

#pragma once

#include <string>

namespace common {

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
};

}  // namespace common

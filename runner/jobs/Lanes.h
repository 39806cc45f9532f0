#pragma once

#include <cstddef>
#include <vector>

#include "runner/jobs/JobRunner.h"

namespace runner {

// What the lanes ask of the run whose jobs they start.
class LaneEvents {
 public:
  virtual ~LaneEvents() = default;
  // Starts job `job` in lane `lane` (from 0): false when it could not start (the run has then
  // reported it, and the job is over).
  virtual bool Start(std::size_t job, unsigned lane) = 0;
  virtual void Ended(const JobRunner::Ended& end) = 0;
  // Asked before each stage after the first: false starts no further stage.
  virtual bool MayGoOn() { return true; }
};

enum class LanesEnd { kAll, kHalted, kInterrupted };

// Runs `stages` one after another. The jobs of a stage start in their order, at most `width`
// at a time, each as soon as a lane is free; a stage starts when every job before it has
// ended. After an interrupt no job starts, and the running ones are stopped with everything
// they started.
LanesEnd RunLanes(JobRunner& runner, const std::vector<std::vector<std::size_t>>& stages,
                  unsigned width, LaneEvents& events);

}  // namespace runner

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Processes.h"

namespace runner {

// What the lanes ask of the run whose jobs they start.
class LaneEvents {
 public:
  virtual ~LaneEvents() = default;
  // Starts job `job`: the process to wait for, or nothing when it could not start (the run
  // has then reported it, and the job is over).
  virtual std::optional<platform::Processes::Id> Start(std::size_t job) = 0;
  // The job's process has ended with `code`; `stopped` when the lanes stopped it.
  virtual void Ended(std::size_t job, std::uint32_t code, bool stopped) = 0;
  // Asked before each stage after the first: false starts no further stage.
  virtual bool MayGoOn() { return true; }
};

enum class LanesEnd { kAll, kHalted, kInterrupted };

// Runs `stages` one after another. The jobs of a stage start in their order, at most `width`
// at a time, each as soon as a lane is free; a stage starts when every job before it has
// ended. After an interrupt no job starts, and the running ones are stopped with everything
// they started.
LanesEnd RunLanes(platform::Processes& processes,
                  const std::vector<std::vector<std::size_t>>& stages, unsigned width,
                  LaneEvents& events);

}  // namespace runner

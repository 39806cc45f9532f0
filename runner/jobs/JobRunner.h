#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runner/jobs/Job.h"

namespace runner {

// Starts jobs and reports their ends, in the manner of ninja's CommandRunner: the run loop
// hands it typed jobs; the real one runs each job's lines in the command interpreter, the
// tests' fake acts on what the job is.
class JobRunner {
 public:
  struct Ended {
    std::size_t job = 0;      // the number given to Start
    std::uint32_t code = 0;   // the job's exit code
    bool stopped = false;     // StopAll ended it
    std::string output;       // what it wrote on its console
    std::string outputError;  // why its output could not be read, when it could not
  };

  virtual ~JobRunner() = default;

  // Removes what a run that was killed left of its own behind (its job files). Throws
  // platform::Error when that fails.
  virtual void RemoveLeftovers() {}

  // Starts `job` under the number `number`. Throws platform::Error when it cannot start; nothing
  // of it is left then.
  virtual void Start(std::size_t number, const Job& job) = 0;

  // Waits until a job has ended, at most `limit`. Nothing after the limit, nor when an
  // interrupt arrives.
  virtual std::optional<Ended> Wait(std::chrono::milliseconds limit) = 0;

  // Stops every running job with everything it started; Wait reports their ends, each as
  // stopped.
  virtual void StopAll() = 0;

  // Gives up the jobs still running after StopAll: each is reported stopped, with what it wrote.
  virtual std::vector<Ended> Abandon() = 0;

  virtual std::size_t Running() const = 0;

  // Ctrl+C or the console's close has arrived.
  virtual bool Interrupted() = 0;

  // A clock that only goes forward.
  virtual std::chrono::milliseconds Now() = 0;
};

}  // namespace runner

#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "runner/Job.h"
#include "runner/Verdict.h"

// What a run of runplan reports, in the manner of ninja's Status: every event and message goes
// through this one interface. The console printer is one implementation; the tests record.
namespace runner {

// Something said besides the jobs' own progress.
namespace said {
// An earlier attempt's file or folder got a new name before a job writes anew.
struct KeptAside {
  std::string from;
  std::string to;
};
// A job could not start.
struct NotStarted {
  std::size_t job = 0;
  std::string error;
};
// What a job wrote on its console could not be read, or its files not removed.
struct OutputNotRead {
  std::string error;
};
// Ctrl+C or the console's close: no job started after it, the running ones were stopped.
struct Interrupted {
  bool resumable = false;  // --resume goes on from here
};
// A merge failed, so no later round started.
struct MergesHalted {};
}  // namespace said

using Message = std::variant<said::KeptAside, said::NotStarted, said::OutputNotRead,
                             said::Interrupted, said::MergesHalted>;

class Observer {
 public:
  virtual ~Observer() = default;
  // The run begins with `total` jobs to run, of `jobs`.
  virtual void RunStarted(const JobList& jobs, std::size_t total, std::chrono::milliseconds at) = 0;
  virtual void JobStarted(std::size_t job, unsigned lane, std::chrono::milliseconds at) = 0;
  // `output` is what the job wrote on its console.
  virtual void JobEnded(std::size_t job, const Verdict& verdict, const std::string& output,
                        std::chrono::milliseconds at) = 0;
  virtual void Say(const Message& message) = 0;
  // Every job's verdict, in the script's order; those not run have Verdict::Is::kNotRun.
  virtual void RunEnded(const std::vector<Verdict>& verdicts) = 0;
};

}  // namespace runner

#pragma once

#include <optional>
#include <vector>

#include "runner/jobs/Job.h"
#include "runner/jobs/JobRunner.h"
#include "runner/jobs/Lanes.h"
#include "runner/jobs/Verdict.h"
#include "runner/reports/Observer.h"

namespace runner {

// What a kind of script adds to the run loop: which jobs need not run, what is made ready
// before a job starts, how its end is judged, and whether the next stage may start.
// Each is told the job's number in the script's list of jobs beside the job.
class Policy {
 public:
  virtual ~Policy() = default;
  // A verdict for a job that need not run; nothing for one that runs. Asked once per job,
  // before the run.
  virtual std::optional<Verdict> Skip(std::size_t /*number*/, const Job& /*job*/) {
    return std::nullopt;
  }
  // Before the job starts. Throws platform::Error when it cannot be made ready: the job then
  // does not start.
  virtual void Prepare(std::size_t /*number*/, const Job& /*job*/) {}
  // The job has ended by itself (not stopped).
  virtual Verdict Judge(std::size_t number, const Job& job, const JobRunner::Ended& end) = 0;
  // The job was stopped.
  virtual void Stopped(std::size_t /*number*/, const Job& /*job*/) {}
  // Before each stage after the first, with every job's verdict so far: false starts no
  // further stage.
  virtual bool MayGoOn(const JobList& /*jobs*/, const std::vector<Verdict>& /*verdicts*/) {
    return true;
  }
};

struct RunResult {
  LanesEnd end = LanesEnd::kAll;
  std::vector<Verdict> verdicts;  // by job
};

// The one run loop: the stages of `jobs` in `width` lanes, each job prepared, started, judged
// and reported to `observer` as it goes.
RunResult RunJobs(const JobList& jobs, unsigned width, JobRunner& runner, Policy& policy,
                  Observer& observer);

}  // namespace runner

/*
 * Asks the policy about each staged job first, then hands the jobs left to RunLanes, which calls
 * back into Loop as jobs start and end. Loop writes each verdict into the result's own vector, so
 * MayGoOn sees the skipped and the ended jobs alike. A job never reached keeps kNotRun.
 */
#include "runner/jobs/RunJobs.h"

#include "platform/Error.h"

namespace runner {

namespace {

class Loop : public LaneEvents {
 public:
  Loop(const JobList& jobs, JobRunner& runner, Policy& policy, Observer& observer,
       std::vector<Verdict>& verdicts)
      : jobs_(jobs), runner_(runner), policy_(policy), observer_(observer), verdicts_(verdicts) {}

  bool Start(std::size_t job, unsigned lane) override {
    // Prepare comes first because it may move an earlier attempt's files out of the job's way. An
    // error from either call ends the job here: the observer gets JobEnded without JobStarted, and
    // Judge is not asked.
    try {
      policy_.Prepare(job, jobs_.jobs[job]);
      runner_.Start(job, jobs_.jobs[job]);
    } catch (const platform::Error& error) {
      observer_.Say(said::NotStarted{job, error.what()});
      Verdict& verdict = verdicts_[job];
      verdict = Verdict(Verdict::Is::kFailed, Verdict::Why::kNotStarted);
      verdict.detail = error.what();
      observer_.JobEnded(job, verdict, {}, runner_.Now());
      return false;
    }
    observer_.JobStarted(job, lane, runner_.Now());
    return true;
  }

  void Ended(const JobRunner::Ended& end) override {
    if (!end.outputError.empty()) observer_.Say(said::OutputNotRead{end.outputError});
    Verdict& verdict = verdicts_[end.job];
    if (end.stopped) {
      verdict = Verdict(Verdict::Is::kStopped);
      policy_.Stopped(end.job, jobs_.jobs[end.job]);
    } else {
      verdict = policy_.Judge(end.job, jobs_.jobs[end.job], end);
    }
    observer_.JobEnded(end.job, verdict, end.output, runner_.Now());
  }

  bool MayGoOn() override { return policy_.MayGoOn(jobs_, verdicts_); }

 private:
  const JobList& jobs_;
  JobRunner& runner_;
  Policy& policy_;
  Observer& observer_;
  std::vector<Verdict>& verdicts_;
};

}  // namespace

RunResult RunJobs(const JobList& jobs, unsigned width, JobRunner& runner, Policy& policy,
                  Observer& observer) {
  RunResult result;
  result.verdicts.resize(jobs.jobs.size());
  std::vector<std::vector<std::size_t>> stages;
  std::size_t total = 0;
  for (const std::vector<std::size_t>& stage : jobs.stages) {
    stages.emplace_back();
    for (std::size_t job : stage) {
      if (std::optional<Verdict> skipped = policy.Skip(job, jobs.jobs[job])) {
        result.verdicts[job] = *std::move(skipped);
        continue;
      }
      stages.back().push_back(job);
      ++total;
    }
    // Stages {0, 1} and {2} with jobs 0 and 1 skipped become just {2}, with a total of 1.
    if (stages.back().empty()) stages.pop_back();
  }
  observer.RunStarted(jobs, total, runner.Now());
  Loop loop(jobs, runner, policy, observer, result.verdicts);
  result.end = RunLanes(runner, stages, width, loop);
  return result;
}

}  // namespace runner

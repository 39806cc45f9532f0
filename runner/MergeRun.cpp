#include "platform/Error.h"
#include "runner/IndexFiles.h"
#include "runner/MoveAside.h"
#include "runner/RunJobs.h"
#include "runner/ScriptRun.h"

namespace runner {

namespace {

using Is = Verdict::Is;
using Why = Verdict::Why;

// The rounds of a cm.bat: a merge or copy must leave a whole index in its result folder, or
// no further round starts; the final lines are judged by their exit code.
class MergePolicy : public Policy {
 public:
  explicit MergePolicy(const ScriptRun& run) : run_(run) {}

  void Prepare(const Job& job) override {
    // A result folder of an earlier attempt would mix its files with the new merge's.
    if (job.step) KeepAside(run_.fs, {job.step->result}, run_.observer);
  }

  Verdict Judge(const Job& job, const JobRunner::Ended& end) override {
    Verdict verdict;
    verdict.exitCode = end.code;
    if (!job.step) {
      verdict.is = end.code == 0 ? Is::kDone : Is::kFailed;
      verdict.why = Why::kExitCode;
      return verdict;
    }
    // nmzmerge ends without an error when an input lacks a file: only the result tells.
    try {
      verdict.missing = MissingIndexFiles(run_.fs, job.step->result);
    } catch (const platform::Error& error) {
      verdict.missing = {error.what()};
    }
    if (verdict.missing.empty()) {
      verdict.is = Is::kDone;
      return verdict;
    }
    verdict.is = Is::kFailed;
    verdict.why = Why::kNoWholeIndex;
    for (const std::string& input : job.step->inputs) {
      std::vector<std::string> lacking = MissingIndexFiles(run_.fs, input);
      if (!lacking.empty()) verdict.lackingInputs.emplace_back(input, std::move(lacking));
    }
    return verdict;
  }

  // A round whose merge failed, or did not start, is the last.
  bool MayGoOn(const JobList& jobs, const std::vector<Verdict>& verdicts) override {
    for (std::size_t job = 0; job < jobs.jobs.size(); ++job)
      if (jobs.jobs[job].step && verdicts[job].is == Is::kFailed) return false;
    return true;
  }

 private:
  const ScriptRun& run_;
};

}  // namespace

int RunMergeBatch(const ScriptRun& run, const JobList& jobs) {
  MergePolicy policy(run);
  const RunResult result = RunJobs(jobs, run.width, run.runner, policy, run.observer);
  if (result.end == LanesEnd::kInterrupted) run.observer.Say(said::Interrupted{false});
  if (result.end == LanesEnd::kHalted) run.observer.Say(said::MergesHalted{});
  run.observer.RunEnded(result.verdicts);
  for (const Verdict& verdict : result.verdicts)
    if (verdict.is != Is::kDone) return 1;
  return 0;
}

}  // namespace runner

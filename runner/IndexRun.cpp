#include "platform/Error.h"
#include "platform/PathText.h"
#include "runner/IndexFiles.h"
#include "runner/MoveAside.h"
#include "runner/RunJobs.h"
#include "runner/ScriptRun.h"
#include "runner/SummaryLog.h"

namespace runner {

namespace {

using Is = Verdict::Is;
using Why = Verdict::Why;

// The groups of a ci.bat: judged by the summary lines their checkers append; on a resume, the
// groups done before are skipped and the others' earlier attempts kept aside.
class IndexPolicy : public Policy {
 public:
  explicit IndexPolicy(const ScriptRun& run) : run_(run), logs_(run.fs, run.scriptStamp) {}

  // A group is done when its latest counting summary line says so and its folder holds a whole
  // index, or its log says there was nothing to index.
  std::optional<Verdict> Skip(const Job& job) override {
    if (!run_.resume || !job.group || !job.group->checker) return std::nullopt;
    const common::IndexGroup& group = *job.group;
    const common::CheckerCall& checker = *group.checker;
    if (checker.logFile.empty() || checker.summaryLog.empty()) return std::nullopt;
    const std::optional<int> status = logs_.Latest(Path(checker.summaryLog), checker.logFile);
    if (!status || !IsDone(*status)) return std::nullopt;
    if (!MissingIndexFiles(run_.fs, group.groupFolder).empty() &&
        !FoundNothingToIndex(run_.fs, LogFile(group)))
      return std::nullopt;
    return Verdict{Is::kSkipped, Why::kDoneBefore};
  }

  void Prepare(const Job& job) override {
    if (!job.group) return;
    const common::IndexGroup& group = *job.group;
    // mknmz must start from an empty folder; the earlier attempt is kept.
    if (run_.resume)
      KeepAside(run_.fs, {group.groupFolder, group.logFile, group.errorFile}, run_.observer);
    if (group.checker && !group.checker->summaryLog.empty())
      logs_.Expect(Path(group.checker->summaryLog), group.checker->logFile);
  }

  // Lines of no group have no verdict; a group's summary line decides, one appended while its
  // job ran.
  Verdict Judge(const Job& job, const JobRunner::Ended& end) override {
    Verdict verdict;
    verdict.exitCode = end.code;
    if (!job.group) {
      verdict.is = Is::kDone;
      verdict.why = Why::kExitCode;
      return verdict;
    }
    verdict.is = Is::kFailed;
    const std::optional<common::CheckerCall>& checker = job.group->checker;
    if (!checker || checker->summaryLog.empty()) {
      verdict.why = Why::kNoCheckerLine;
      return verdict;
    }
    std::optional<int> status;
    try {
      status = logs_.Appended(Path(checker->summaryLog), checker->logFile);
    } catch (const platform::Error& error) {
      verdict.why = Why::kSummaryLogNotRead;
      verdict.detail = error.what();
      return verdict;
    }
    if (!status) {
      verdict.why = Why::kNoSummaryLine;
      return verdict;
    }
    verdict.why = Why::kStatus;
    verdict.status = common::RunStatus::FromNumber(*status);
    if (IsDone(*status)) verdict.is = Is::kDone;
    return verdict;
  }

 private:
  // The checker's words are as it received them: paths from the script's folder.
  std::string Path(const std::string& checkerPath) const {
    return platform::path::Resolved(run_.indexFolder, checkerPath);
  }
  std::string LogFile(const common::IndexGroup& group) const {
    return group.checker && !group.checker->logFile.empty() ? Path(group.checker->logFile)
                                                            : group.logFile;
  }

  const ScriptRun& run_;
  SummaryLogs logs_;
};

}  // namespace

int RunIndexBatch(const ScriptRun& run, const JobList& jobs) {
  IndexPolicy policy(run);
  const RunResult result = RunJobs(jobs, run.width, run.runner, policy, run.observer);
  if (result.end == LanesEnd::kInterrupted) run.observer.Say(said::Interrupted{true});
  run.observer.RunEnded(result.verdicts);
  bool allDone = true;
  for (std::size_t job = 0; job < jobs.jobs.size(); ++job) {
    const Verdict& verdict = result.verdicts[job];
    if (verdict.is == Is::kNotRun || verdict.is == Is::kStopped) allDone = false;
    if (jobs.jobs[job].group && !verdict.Done()) allDone = false;
  }
  return allDone ? 0 : 1;
}

}  // namespace runner

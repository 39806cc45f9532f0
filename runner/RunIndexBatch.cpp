/*
 * Runs the jobs of an index script in lanes and turns the summary line of each group into an
 * outcome. Run leaves out the groups a resumed run need not repeat and hands the other stages to
 * RunLanes, which calls back Start and Ended on the same IndexRun. Start tells the summary logs
 * what to expect before the job is launched, and Judge asks them afterwards what was appended, so
 * that order must stay. Outcomes are kept by job number in one vector, from which Report builds
 * the table and the exit code.
 */
#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

#include "platform/Error.h"
#include "runner/IndexFiles.h"
#include "runner/JobFiles.h"
#include "runner/Lanes.h"
#include "runner/PathText.h"
#include "runner/Progress.h"
#include "runner/ScriptRun.h"
#include "runner/SummaryLog.h"

namespace runner {

namespace {

using Id = platform::Processes::Id;

// kNotRun is the default, which is how Report recognises a job that no lane ever reached.
struct Outcome {
  enum class Is { kNotRun, kSkipped, kDone, kFailed, kStopped };
  Is is = Is::kNotRun;
  int status = -1;     // the run status of the summary line, when there is one
  std::string reason;  // otherwise why there is none: "no summary line", "stopped", ...
  std::string detail;  // more for the list of failed groups

  // Zero is a real status: {kDone, 0} gives "status 0", while {kStopped, -1, "stopped"} gives
  // "stopped".
  std::string Row() const { return status >= 0 ? "status " + std::to_string(status) : reason; }
};

// Rows of the table: the run statuses in their order, then the other reasons.
std::tuple<bool, int, std::string> RowOrder(const Outcome& outcome) {
  // false sorts before true, so rows with a status come first and by number, status 2 before
  // status 10. The others share -1 and fall into the order of their text.
  return {outcome.status < 0, outcome.status, outcome.Row()};
}

class IndexRun : public LaneEvents {
 public:
  IndexRun(const ScriptRun& run, const Script& script)
      : run_(run),
        script_(script),
        files_(run.fs, run.processes, run.interpreter, run.scriptPath),
        logs_(run.fs, run.scriptStamp),
        outcomes_(script.jobs.size()) {}

  int Run() {
    std::vector<std::vector<std::size_t>> stages;
    std::size_t total = 0;
    for (const std::vector<std::size_t>& stage : script_.stages) {
      stages.emplace_back();
      for (std::size_t job : stage) {
        // AlreadyDone also records the skip in outcomes_, so Report still counts the job as done
        // though no lane sees it.
        if (run_.resume && AlreadyDone(job)) continue;
        stages.back().push_back(job);
        ++total;
      }
      // A stage with nothing left is dropped: stages {0, 1} and {2} with jobs 0 and 1 done before
      // become {2} alone.
      if (stages.back().empty()) stages.pop_back();
    }
    progress_.emplace(run_.system, run_.processes, NameOf(run_.scriptPath), total);
    const LanesEnd end = RunLanes(run_.processes, stages, run_.width, *this);
    if (end == LanesEnd::kInterrupted)
      run_.Say(
          "runplan: interrupted: no further job started, the running ones were stopped; "
          "--resume goes on from here");
    return Report();
  }

 private:
  const Job& JobAt(std::size_t job) const { return script_.jobs[job]; }
  bool IsGroup(std::size_t job) const { return JobAt(job).kind == Job::Kind::kGroup; }

  std::string Name(std::size_t job) const {
    const Job& j = JobAt(job);
    return IsGroup(job) ? NameOf(FolderKey(j.folder)) : "line " + std::to_string(j.firstLine);
  }
  std::string LogFile(const Job& j) const {
    return run_.Path(j.checkedLog.empty() ? j.logRedirect : j.checkedLog);
  }
  std::string ErrorFile(const Job& j) const {
    return run_.Path(j.checkedErrors.empty() ? j.errorRedirect : j.checkedErrors);
  }

  // A group is done when its latest counting summary line says so and its folder holds a whole
  // index, or its log says there was nothing to index.
  bool AlreadyDone(std::size_t job) {
    // Other lines have no summary line to go by, so a resumed run runs them again.
    if (!IsGroup(job)) return false;
    const Job& j = JobAt(job);
    if (j.checkedLog.empty() || j.summaryLog.empty()) return false;
    const std::optional<int> status = logs_.Latest(run_.Path(j.summaryLog), j.checkedLog);
    if (!status || !IsDone(*status)) return false;
    // The log is read only when index files are missing; a done status with a whole index is
    // enough.
    if (!MissingIndexFiles(run_.fs, run_.Path(j.folder)).empty() &&
        !FoundNothingToIndex(run_.fs, LogFile(j)))
      return false;
    // The status stays -1, so the table lists the group under "done before" and not under its old
    // status.
    outcomes_[job] = {Outcome::Is::kSkipped, -1, "done before", ""};
    return true;
  }

  std::optional<Id> Start(std::size_t job) override {
    const Job& j = JobAt(job);
    try {
      if (IsGroup(job)) {
        // mknmz must start from an empty folder; the earlier attempt is kept.
        if (run_.resume) run_.KeepAside({j.folder, j.logRedirect, j.errorRedirect});
        // Comes before the job is launched, so that the line Judge finds is one this job wrote and
        // not an older one.
        if (!j.summaryLog.empty()) logs_.Expect(run_.Path(j.summaryLog), j.checkedLog);
      }
      // files_ numbers jobs from 1; Ended must pass the same job + 1 to show this job's output.
      const Id id = files_.Start(job + 1, j.lines);
      progress_->Started(job);
      return id;
    } catch (const platform::Error& error) {
      run_.Say("runplan: " + Name(job) + " did not start: " + error.what());
      // The error stays with this job. Here progress_ hears Ended without a Started before it.
      outcomes_[job] = {Outcome::Is::kFailed, -1, "not started", error.what()};
      progress_->Ended(job, Name(job), "FAILED (not started)");
      return std::nullopt;
    }
  }

  void Ended(std::size_t job, std::uint32_t code, bool stopped) override {
    run_.ShowOutput(files_, job + 1);
    Outcome& outcome = outcomes_[job];
    // Tested first: a stopped group is not judged, whatever its exit code or log says.
    if (stopped) {
      outcome = {Outcome::Is::kStopped, -1, "stopped", ""};
      progress_->Ended(job, Name(job), "stopped");
    } else if (!IsGroup(job)) {
      // Lines of no group have no verdict; their exit code is shown.
      outcome = {Outcome::Is::kDone, -1, "", ""};
      progress_->Ended(job, Name(job), "ran (exit code " + std::to_string(code) + ")");
    } else {
      outcome = Judge(JobAt(job), code);
      // Gives, for example, "no summary line, exit code 3", shown as "FAILED (no summary line,
      // exit code 3)".
      const std::string said =
          outcome.detail.empty() ? outcome.Row() : outcome.Row() + ", " + outcome.detail;
      progress_->Ended(job, Name(job),
                       (outcome.is == Outcome::Is::kDone ? "done (" : "FAILED (") + said + ")");
    }
  }

  // The group's summary line decides: one appended while its job ran.
  Outcome Judge(const Job& j, std::uint32_t code) {
    // Must precede Appended, because Start called Expect only for jobs with a summary log.
    if (j.summaryLog.empty()) return {Outcome::Is::kFailed, -1, "no checker line", ""};
    std::optional<int> status;
    try {
      status = logs_.Appended(run_.Path(j.summaryLog), j.checkedLog);
    } catch (const platform::Error& error) {
      // An unreadable log fails this one group instead of throwing out of the lane callback.
      return {Outcome::Is::kFailed, -1, "summary log not read", error.what()};
    }
    if (!status)
      return {Outcome::Is::kFailed, -1, "no summary line", "exit code " + std::to_string(code)};
    return {IsDone(*status) ? Outcome::Is::kDone : Outcome::Is::kFailed, *status, "", ""};
  }

  // The groups by status, then the failed ones with their files; the exit code.
  int Report() const {
    // Equal keys are counted together, and the key order is the order in which the rows are
    // printed.
    std::map<std::tuple<bool, int, std::string>, int> rows;
    std::size_t groups = 0;
    std::size_t done = 0;
    std::vector<std::size_t> failed;
    bool allRan = true;
    for (std::size_t job = 0; job < script_.jobs.size(); ++job) {
      const Outcome& outcome = outcomes_[job];
      // Stands before the continue because it covers all jobs: a plain line that was stopped makes
      // the exit code 1 even when every group is done.
      allRan = allRan && outcome.is != Outcome::Is::kNotRun && outcome.is != Outcome::Is::kStopped;
      if (!IsGroup(job)) continue;
      ++groups;
      // An untouched outcome has an empty reason, so it is given the label "not run" here.
      ++rows[RowOrder(outcome.is == Outcome::Is::kNotRun ? Outcome{{}, -1, "not run", ""}
                                                         : outcome)];
      if (outcome.is == Outcome::Is::kDone || outcome.is == Outcome::Is::kSkipped) ++done;
      if (outcome.is == Outcome::Is::kFailed) failed.push_back(job);
    }
    // The last number is what remains: 10 groups with 6 done, skipped ones included, and 1 failed
    // leave 3.
    run_.Say("runplan: " + std::to_string(groups) + " groups: " + std::to_string(done) + " done, " +
             std::to_string(failed.size()) + " failed, " +
             std::to_string(groups - done - failed.size()) + " stopped or not run");
    for (const auto& [row, count] : rows) {
      std::string line = "  " + std::get<2>(row);
      // Pads to 24 columns, or two past a longer label: "  status 0" has 10 characters and gets 14
      // spaces.
      line.resize(std::max<std::size_t>(line.size() + 2, 24), ' ');
      run_.Say(line + std::to_string(count));
    }
    if (!failed.empty()) run_.Say("failed groups, with their log and error files:");
    for (std::size_t job : failed) {
      const Job& j = JobAt(job);
      run_.Say("  " + Name(job) + "  " + outcomes_[job].Row() + "  " + LogFile(j) + "  " +
               ErrorFile(j));
    }
    return done == groups && allRan ? 0 : 1;
  }

  // Both references must outlive this object; RunIndexBatch uses it only within one call.
  const ScriptRun& run_;
  const Script& script_;
  JobFiles files_;
  SummaryLogs logs_;
  std::vector<Outcome> outcomes_;
  // Empty until Run knows how many jobs remain. Start and Ended use it unchecked, so it must be
  // set before RunLanes.
  std::optional<Progress> progress_;
};

}  // namespace

int RunIndexBatch(const ScriptRun& run, const Script& script) {
  return IndexRun(run, script).Run();
}

}  // namespace runner

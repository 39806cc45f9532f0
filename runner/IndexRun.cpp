/*
 * Runs the jobs of an index script, turns their ends into verdicts and the verdicts into an exit
 * code. RunIndexBatch hands the jobs to RunJobs with an IndexPolicy, which can skip a group, move
 * its old output aside, judge its logs and folder, or clean up after a stop. The run's record
 * links one run to the next: Judge and Stopped add a group's entry, and Skip reads it back on a
 * resume. Two further functions only inspect a job list, for groups with earlier output and for
 * summary logs.
 */
#include <algorithm>

#include "checker/RunRules.h"
#include "platform/Error.h"
#include "platform/PathText.h"
#include "runner/IndexFiles.h"
#include "runner/MoveAside.h"
#include "runner/RunJobs.h"
#include "runner/ScriptRun.h"

namespace runner {

namespace {

namespace path = platform::path;
using Is = Verdict::Is;
using Why = Verdict::Why;
using Outcome = common::RunStatus::Outcome;

// Every line gets a line feed, the last one too. Skip compares this text with the recorded one, so
// another form would make groups already done run again.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A group's entry in runplan's record: how it ended, and the lines it ran.
DoneRecord::Entry GroupEntry(const Job& job, const Verdict& verdict) {
  const char* outcome = verdict.is == Is::kDone      ? "done"
                        : verdict.is == Is::kStopped ? "stopped"
                                                     : "failed";
  // Skip reads these fields by position: 0 the outcome, 1 the status number or empty, 2 the
  // nothing-to-index flag, 3 the lines. A new order here needs the same change there.
  return {"group",
          path::FolderKey(job.group->groupFolder),
          {outcome, verdict.status ? std::to_string(verdict.status->Number()) : std::string(),
           verdict.nothingToIndex ? "1" : "0", Joined(job.lines), job.group->sourceFolder}};
}

// The groups of a ci.bat. Each is judged from its log and error file by the checker's rules,
// without the summary log: it is done when it ended normally and its folder holds a whole index
// (or it found nothing to index). Its end goes into runplan's record, which a resume trusts.
class IndexPolicy : public Policy {
 public:
  explicit IndexPolicy(const ScriptRun& run) : run_(run) {}

  // Done before: the record says so for the same lines, and the folder holds its index.
  std::optional<Verdict> Skip(const Job& job) override {
    if (run_.start != Options::Start::kResume || !job.group) return std::nullopt;
    const DoneRecord::Entry* entry =
        run_.record.Find("group", path::FolderKey(job.group->groupFolder));
    // The entry counts only when the group ended as done with exactly the same lines; an edited
    // group runs again.
    if (entry == nullptr || entry->Field(0) != "done" || entry->Field(3) != Joined(job.lines))
      return std::nullopt;
    Verdict verdict(Is::kSkipped, Why::kDoneBefore);
    verdict.nothingToIndex = entry->Field(2) == "1";
    // A run that found nothing to index leaves no index, so looking for its files would repeat it
    // on every resume.
    if (!verdict.nothingToIndex && !MissingIndexFiles(run_.fs, job.group->groupFolder).empty())
      return std::nullopt;
    // std::stoi throws on empty text, which GroupEntry writes for a verdict without a status.
    if (!entry->Field(1).empty())
      verdict.status = common::RunStatus::FromNumber(std::stoi(entry->Field(1)));
    return verdict;
  }

  // The indexer never writes into the folder of an earlier attempt: that one is kept aside.
  void Prepare(const Job& job) override {
    if (!job.group || run_.start == Options::Start::kFirst) return;
    const common::IndexGroup& group = *job.group;
    KeepAside(run_.fs, {group.groupFolder, group.logFile, group.errorFile}, run_.observer);
  }

  Verdict Judge(const Job& job, const JobRunner::Ended& end) override {
    Verdict verdict;
    verdict.exitCode = end.code;
    if (!job.group) {
      verdict.why = Why::kExitCode;
      verdict.is = end.code == 0 ? Is::kDone : Is::kFailed;
      return verdict;
    }
    verdict = JudgeGroup(*job.group);
    // JudgeGroup returns a fresh verdict, so the exit code has to be set again.
    verdict.exitCode = end.code;
    run_.record.Add(GroupEntry(job, verdict));
    return verdict;
  }

  // The entry says stopped, which Skip does not accept, so a resume runs the group again.
  void Stopped(const Job& job) override {
    if (!job.group) return;
    const std::vector<std::string> removed =
        RemoveIndexerLeftovers(run_.fs, job.group->groupFolder);
    if (!removed.empty())
      run_.observer.Say(said::RemovedLeftovers{job.group->groupFolder, removed});
    run_.record.Add(GroupEntry(job, Verdict(Is::kStopped)));
  }

 private:
  Verdict JudgeGroup(const common::IndexGroup& group) {
    // The verdict starts as a failure, and each early return leaves the reason reached so far;
    // only the last step makes it done.
    Verdict verdict(Is::kFailed, Why::kLogNotRead);
    // Without its own redirection the group's log is the one its checker was given.
    std::string log = group.logFile;
    if (log.empty() && group.checker && !group.checker->logFile.empty())
      log = path::Resolved(run_.indexFolder, group.checker->logFile);
    std::string errors = group.errorFile;
    if (errors.empty() && group.checker && !group.checker->errorFile.empty())
      errors = path::Resolved(run_.indexFolder, group.checker->errorFile);
    if (log.empty()) return verdict;
    checker::RunJudgement judged;
    try {
      judged = checker::JudgeRun(run_.fs, log, errors, run_.separator);
    } catch (const platform::Error& error) {
      verdict.detail = error.what();
      return verdict;
    }
    verdict.why = Why::kStatus;
    verdict.status = judged.status;
    verdict.nothingToIndex = judged.nothingToIndex;
    if (judged.status.outcome == Outcome::kNotEnded) return verdict;
    if (!judged.nothingToIndex) {
      verdict.missing = MissingIndexFiles(run_.fs, group.groupFolder);
      if (!verdict.missing.empty()) {
        verdict.why = Why::kNoWholeIndex;
        return verdict;
      }
    }
    verdict.is = Is::kDone;
    return verdict;
  }

  const ScriptRun& run_;
};

bool HoldsAnything(platform::FileSystem& fs, const std::string& folder) {
  if (!fs.FolderExists(folder)) return false;
  auto search = fs.ListFolder(folder);
  platform::SearchEntry entry;
  while (search && search->Next(entry))
    if (entry.name != "." && entry.name != "..") return true;
  return false;
}

}  // namespace

std::vector<std::size_t> GroupsThatRanBefore(platform::FileSystem& fs, const JobList& jobs) {
  std::vector<std::size_t> ran;
  for (std::size_t job = 0; job < jobs.jobs.size(); ++job) {
    const std::optional<common::IndexGroup>& group = jobs.jobs[job].group;
    if (!group) continue;
    // A log alone is enough, since a run that found nothing to index leaves no index.
    if (HoldsAnything(fs, group->groupFolder) ||
        (!group->logFile.empty() && fs.FileExists(group->logFile)))
      ran.push_back(job);
  }
  return ran;
}

std::vector<std::string> SummaryLogs(const JobList& jobs) {
  std::vector<std::string> logs;
  for (const Job& job : jobs.jobs) {
    if (!job.group || !job.group->checker || job.group->checker->summaryLog.empty()) continue;
    const std::string log = path::Resolved(jobs.indexFolder, job.group->checker->summaryLog);
    // Several groups may name the same log; it is listed once, where it first appears.
    if (std::find(logs.begin(), logs.end(), log) == logs.end()) logs.push_back(log);
  }
  return logs;
}

int RunIndexBatch(const ScriptRun& run, const JobList& jobs) {
  IndexPolicy policy(run);
  const RunResult result = RunJobs(jobs, run.width, run.runner, policy, run.observer);
  if (result.end == LanesEnd::kInterrupted) run.observer.Say(said::Interrupted{true});
  run.observer.RunEnded(result.verdicts);
  // Judge and Stopped add entries during the run, so this waits until RunJobs has returned.
  run.record.Compact();
  return ExitCode(result.verdicts);
}

// One verdict that is not done outweighs the others: done, done with messages, failed gives
// kFailed; without the third it is kDoneWithMessages. An empty list gives kAllDone.
int ExitCode(const std::vector<Verdict>& verdicts) {
  bool messages = false;
  for (const Verdict& verdict : verdicts) {
    if (!verdict.Done()) return kFailed;
    messages = messages || verdict.WithMessages();
  }
  return messages ? kDoneWithMessages : kAllDone;
}

}  // namespace runner

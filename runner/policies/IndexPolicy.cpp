#include "runner/policies/IndexPolicy.h"

#include <algorithm>

#include "common/NamazuIndex.h"
#include "common/RunRecord.h"
#include "common/TargetList.h"
#include "platform/Error.h"
#include "platform/PathText.h"
#include "runner/jobs/RunJobs.h"
#include "runner/policies/ExitCodes.h"
#include "runner/policies/JudgeIndex.h"
#include "runner/stored/MoveAside.h"
#include "runner/stored/StateStore.h"
#include "runner/stored/TargetsState.h"

namespace runner {

namespace {

namespace namazu = common::namazu;
namespace path = platform::path;
using Is = Verdict::Is;
using Why = Verdict::Why;
using Outcome = common::RunStatus::Outcome;
using Start = Options::Start;

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string NameOf(const common::IndexGroup& group) {
  return path::NameOf(path::FolderKey(group.groupFolder));
}

// What the walk before the run found of a group's folder.
struct Survey {
  bool gone = false;
  std::string notRead;      // why the folder could not be listed: the group fails, its index stays
  bool doneBefore = false;  // the record said so before this run
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
  bool changed = true;  // since the state kept when it was last done; true without one
  // A group of listed targets: its list as it stands, which is as much what it is as its lines.
  std::optional<std::string> list;
};

// The groups of a ci.bat. Before the run, every group's folder is walked (in lanes): its state
// is what the group is built from, and its bytes put the largest groups first. Each group is
// judged from its log and error file by the checker's rules: it is done when it ended normally
// and its folder holds a whole index (or it found nothing to index). Its end goes into runplan's
// record, which a resume and a refresh trust, and its state is kept once it is done.
class IndexPolicy : public Policy {
 public:
  IndexPolicy(const ScriptRun& run, const JobList& jobs)
      : run_(run), store_(run.fs, run.indexFolder), surveys_(jobs.jobs.size()) {}

  // Walks the groups' folders, a lane's worth at a time side by side, so that memory holds no
  // more than those states. Returns false when a refresh finds every group's folder gone (a
  // share offline), which must not empty the index.
  bool SurveyGroups(const JobList& jobs) {
    std::vector<std::size_t> groups;
    for (std::size_t job = 0; job < jobs.jobs.size(); ++job)
      if (jobs.jobs[job].group) groups.push_back(job);
    const std::size_t batch = std::max<std::size_t>(run_.width, 1) * 4;
    std::size_t gone = 0;
    for (std::size_t first = 0; first < groups.size(); first += batch) {
      const std::size_t count = std::min(groups.size(), first + batch) - first;
      for (std::size_t i = 0; i < count; ++i)
        ReadList(*jobs.jobs[groups[first + i]].group, surveys_[groups[first + i]]);
      std::vector<TakenState> states = TakeStatesBy(
          count,
          [&](std::size_t i) {
            const common::IndexGroup& group = *jobs.jobs[groups[first + i]].group;
            const Survey& survey = surveys_[groups[first + i]];
            if (group.targetList.empty()) return TakeState(run_.fs, group.sourceFolder);
            if (!survey.list) return std::optional<FolderState>();
            return TakeTargetsState(run_.fs, common::ReadTargetList(*survey.list));
          },
          run_.width);
      for (std::size_t i = 0; i < states.size(); ++i) {
        const Job& job = jobs.jobs[groups[first + i]];
        Survey& survey = surveys_[groups[first + i]];
        if (!states[i].error.empty()) {
          survey.notRead = states[i].error;
          continue;
        }
        if (!states[i].state) {
          survey.gone = true;
          ++gone;
          continue;
        }
        const FolderState& state = *states[i].state;
        survey.doneBefore = DoneBefore(job, survey).has_value();
        survey.files = state.files;
        survey.bytes = state.bytes;
        const std::string name = NameOf(*job.group);
        if (const std::optional<FolderState> kept = store_.Kept(name))
          survey.changed = Compare(*kept, state).Any();
        if (!Unchanged(job, survey)) store_.Wait(name, state);
      }
    }
    return run_.start != Start::kRebuild || groups.empty() || gone < groups.size();
  }

  const Survey& SurveyOf(std::size_t job) const { return surveys_[job]; }

  std::optional<Verdict> Skip(std::size_t number, const Job& job) override {
    if (!job.group) return std::nullopt;
    const Survey& survey = surveys_[number];
    if (!survey.notRead.empty()) {
      // Not gone: it may be back tomorrow, and its documents stay in the index until then.
      run_.observer.Say(said::FolderNotRead{JobName(job), survey.notRead});
      Verdict verdict(Is::kFailed, Why::kFolderNotRead);
      verdict.detail = survey.notRead;
      return verdict;
    }
    if (run_.start == Start::kRebuild && survey.gone) {
      // Its index leaves the merge: Fuselor takes only group folders that hold one.
      KeepAside(run_.fs,
                {job.group->groupFolder, job.group->logFile, job.group->errorFile, job.outputFile},
                run_.observer);
      run_.record.Add({"group", path::FolderKey(job.group->groupFolder), {"gone"}});
      return Verdict(Is::kSkipped, Why::kGone);
    }
    if (run_.start != Start::kResume && run_.start != Start::kRebuild) return std::nullopt;
    std::optional<Verdict> done = DoneBefore(job, survey);
    if (done && run_.start == Start::kRebuild) {
      if (survey.changed) return std::nullopt;
      done->why = Why::kUnchanged;
    }
    return done;
  }

  // The indexer never writes into the folder of an earlier attempt: that one is kept aside.
  void Prepare(std::size_t number, const Job& job) override {
    if (!job.group) return;
    const common::IndexGroup& group = *job.group;
    if (run_.start != Start::kFirst) {
      aside_[number] =
          MoveAside(run_.fs, {group.groupFolder, group.logFile, group.errorFile, job.outputFile});
      for (const Moved& moved : aside_[number])
        run_.observer.Say(said::KeptAside{moved.from, moved.to});
    }
    RemoveLeftoversBefore(run_, group.groupFolder);
  }

  Verdict Judge(std::size_t number, const Job& job, const JobRunner::Ended& end) override {
    if (!job.group) {
      Verdict verdict(end.code == 0 ? Is::kDone : Is::kFailed, Why::kExitCode);
      verdict.exitCode = end.code;
      return verdict;
    }
    Verdict verdict = JudgeGroup(*job.group);
    verdict.exitCode = end.code;
    TellProgramNotFound(run_.fs, end.output, job.group->errorFile, verdict);
    Ended(number, job, verdict);
    return verdict;
  }

  void Stopped(std::size_t number, const Job& job) override {
    if (!job.group) return;
    RemoveLeftoversOf(run_, job.group->groupFolder);
    Ended(number, job, Verdict(Is::kStopped));
  }

 private:
  // A listed group's list, read once before the run: what the group indexes.
  void ReadList(const common::IndexGroup& group, Survey& survey) {
    if (group.targetList.empty()) return;
    try {
      survey.list = run_.fs.ReadAll(group.targetList);
    } catch (const platform::Error&) {
      survey.list.reset();  // the run says what is missing
    }
  }

  // What the record keeps of a group's run to know it again: its lines, and a listed group's
  // list, since a new plan writes the same lines for other targets.
  static std::string RunText(const Job& job, const Survey& survey) {
    std::string text = Joined(job.lines);
    if (survey.list) text += "targets\n" + *survey.list;
    return text;
  }

  // Done before: the record says so for the same lines, and the folder holds its index (or the
  // run registered no document there).
  std::optional<Verdict> DoneBefore(const Job& job, const Survey& survey) {
    const DoneRecord::Entry* entry =
        run_.record.Find("group", path::FolderKey(job.group->groupFolder));
    if (entry == nullptr || entry->Field(0) != "done" || entry->Field(3) != RunText(job, survey))
      return std::nullopt;
    Verdict verdict(Is::kSkipped, Why::kDoneBefore);
    verdict.nothingToIndex = entry->Field(2) == "1";
    verdict.noDocuments = entry->Field(2) == "2";
    if (verdict.noDocuments && !namazu::RegisteredNoDocument(run_.fs, job.group->groupFolder))
      return std::nullopt;
    if (!verdict.nothingToIndex && !verdict.noDocuments &&
        !namazu::HoldsWholeIndex(run_.fs, job.group->groupFolder))
      return std::nullopt;
    if (!entry->Field(1).empty())
      verdict.status = common::RunStatus::FromNumber(std::atoi(entry->Field(1).c_str()));
    return verdict;
  }

  bool Unchanged(const Job& job, const Survey& survey) {
    return run_.start == Start::kRebuild && !survey.changed && DoneBefore(job, survey).has_value();
  }

  // Its end goes into the record; a state is kept only for a group done. A refresh lets go of
  // the earlier attempt once the new one is done: nightly runs must not pile them up.
  void Ended(std::size_t number, const Job& job, const Verdict& verdict) {
    const std::string name = NameOf(*job.group);
    const Survey& survey = surveys_[number];
    const char* outcome = verdict.is == Is::kDone      ? "done"
                          : verdict.is == Is::kStopped ? "stopped"
                                                       : "failed";
    run_.record.Add(
        {"group",
         path::FolderKey(job.group->groupFolder),
         {outcome, verdict.status ? std::to_string(verdict.status->Number()) : "",
          verdict.nothingToIndex ? "1"
          : verdict.noDocuments  ? "2"
                                 : "0",
          RunText(job, survey),
          job.group->targetList.empty() ? job.group->sourceFolder : job.group->targetList,
          std::to_string(survey.bytes), std::to_string(survey.files)}});
    if (verdict.is != Is::kDone) {
      store_.Drop(name);
      return;
    }
    store_.Keep(name);
    if (run_.start != Start::kRebuild) return;
    for (const Moved& moved : aside_[number]) run_.fs.DeleteTree(moved.to);
  }

  Verdict JudgeGroup(const common::IndexGroup& group) {
    Verdict verdict(Is::kFailed, Why::kLogNotRead);
    // Without its own redirection the group's log is the one its checker was given.
    std::string log = group.logFile;
    if (log.empty() && group.checker && !group.checker->logFile.empty())
      log = path::Resolved(run_.indexFolder, group.checker->logFile);
    std::string errors = group.errorFile;
    if (errors.empty() && group.checker && !group.checker->errorFile.empty())
      errors = path::Resolved(run_.indexFolder, group.checker->errorFile);
    if (log.empty()) return verdict;
    verdict = JudgeIndexerRun(run_, log, errors);
    if (verdict.why != Why::kStatus || verdict.status->outcome == Outcome::kNotEnded)
      return verdict;
    if (!verdict.nothingToIndex && LacksWholeIndex(run_.fs, group.groupFolder, verdict)) {
      // Ended normally with nothing registered: done, and Fuselor leaves it out of the merge.
      if (!namazu::RegisteredNoDocument(run_.fs, group.groupFolder)) return verdict;
      verdict.why = Why::kStatus;
      verdict.missing.clear();
      verdict.noDocuments = true;
    }
    verdict.is = Is::kDone;
    return verdict;
  }

  const ScriptRun& run_;
  StateStore store_;
  std::vector<Survey> surveys_;
  std::map<std::size_t, std::vector<Moved>> aside_;
};

bool HoldsAnything(platform::FileSystem& fs, const std::string& folder) {
  if (!fs.FolderExists(folder)) return false;
  auto search = fs.ListFolder(folder);
  platform::SearchEntry entry;
  while (search && search->Next(entry))
    if (entry.name != "." && entry.name != "..") return true;
  return false;
}

// The groups over twice their limits now: the plan no longer fits the tree.
std::vector<said::Grown::Group> GrownGroups(platform::FileSystem& fs, const JobList& jobs,
                                            const IndexPolicy& policy) {
  std::vector<said::Grown::Group> grown;
  std::optional<std::pair<std::int64_t, std::int64_t>> limits;
  for (std::size_t job = 0; job < jobs.jobs.size(); ++job) {
    const std::optional<common::IndexGroup>& group = jobs.jobs[job].group;
    if (!group || !group->checker) continue;
    if (!limits) {
      // The limits of the plan, from the settings beside the checker, where Parcelor lies.
      const std::string programs = path::FolderOf(group->checker->program);
      if (programs.empty()) return grown;
      try {
        const common::PlannerTexts texts = common::ReadPlannerTexts(fs, programs);
        limits = {common::FileLimitOf(texts), common::SizeLimitOf(texts)};
      } catch (const platform::Error&) {
        return grown;
      }
    }
    const Survey& survey = policy.SurveyOf(job);
    if (survey.gone || !survey.notRead.empty()) continue;
    if (static_cast<std::int64_t>(survey.files) > 2 * limits->first ||
        static_cast<std::int64_t>(survey.bytes) > 2 * limits->second)
      grown.push_back({JobName(jobs.jobs[job]), survey.files, survey.bytes});
  }
  return grown;
}

}  // namespace

std::vector<std::size_t> GroupsThatRanBefore(platform::FileSystem& fs, const JobList& jobs) {
  std::vector<std::size_t> ran;
  for (std::size_t job = 0; job < jobs.jobs.size(); ++job) {
    const std::optional<common::IndexGroup>& group = jobs.jobs[job].group;
    if (!group) continue;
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
    if (std::find(logs.begin(), logs.end(), log) == logs.end()) logs.push_back(log);
  }
  return logs;
}

int RunIndexBatch(const ScriptRun& run, JobList& jobs) {
  IndexPolicy policy(run, jobs);
  if (!policy.SurveyGroups(jobs)) {
    run.observer.Say(said::AllGone{});
    return kFailed;
  }
  // The largest groups first, so that no lane runs alone at the end.
  for (std::size_t job = 0; job < jobs.jobs.size(); ++job)
    jobs.jobs[job].bytes = policy.SurveyOf(job).bytes;
  for (std::vector<std::size_t>& stage : jobs.stages)
    std::stable_sort(stage.begin(), stage.end(), [&](std::size_t a, std::size_t b) {
      return policy.SurveyOf(a).bytes > policy.SurveyOf(b).bytes;
    });
  const RunResult result = RunJobs(jobs, run.width, run.runner, policy, run.observer);
  if (result.end == LanesEnd::kInterrupted) run.observer.Say(said::Interrupted{true});
  run.observer.RunEnded(result.verdicts);
  if (run.start == Start::kRebuild) {
    said::Refreshed refreshed;
    for (std::size_t job = 0; job < jobs.jobs.size(); ++job) {
      if (!jobs.jobs[job].group) continue;
      const Verdict& verdict = result.verdicts[job];
      if (verdict.why == Why::kFolderNotRead) continue;  // said on its own, with why
      if (verdict.why == Why::kGone)
        ++refreshed.gone;
      else if (verdict.why == Why::kUnchanged)
        ++refreshed.unchanged;
      else if (policy.SurveyOf(job).doneBefore)
        ++refreshed.again;
      else
        ++refreshed.neverDone;
    }
    run.observer.Say(refreshed);
  }
  if (const auto grown = GrownGroups(run.fs, jobs, policy); !grown.empty())
    run.observer.Say(said::Grown{grown});
  CompactRecord(run);
  return ExitCode(result.verdicts);
}

}  // namespace runner

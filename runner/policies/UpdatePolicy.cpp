#include "runner/policies/UpdatePolicy.h"

#include <utility>
#include <vector>

#include "common/NamazuIndex.h"
#include "platform/Error.h"
#include "platform/PathText.h"
#include "runner/jobs/RunJobs.h"
#include "runner/policies/ExitCodes.h"
#include "runner/policies/IndexCeiling.h"
#include "runner/policies/JudgeIndex.h"
#include "runner/policies/ProveIndex.h"
#include "runner/stored/StateStore.h"

namespace runner {

namespace {

namespace namazu = common::namazu;
namespace path = platform::path;
using Is = Verdict::Is;
using Why = Verdict::Why;
using Then = said::Compaction::Then;

const Job* FinalRunOf(const JobList& jobs) {
  for (const Job& job : jobs.jobs)
    if (job.rest && job.rest->run) return &job;
  return nullptr;
}

// The final runs an update repeats: one index's, or each part's of a set, in the script's order.
std::vector<const Job*> FinalRunsOf(const JobList& jobs) {
  std::vector<const Job*> finals;
  for (const Job& job : jobs.jobs)
    if (job.rest && job.rest->run && job.rest->part > 0) finals.push_back(&job);
  if (finals.empty())
    if (const Job* final = FinalRunOf(jobs)) finals.push_back(final);
  return finals;
}

// The folder a final run writes: the index folder, or a set's part.
std::string FolderOf(const ScriptRun& run, const Job& final) {
  return final.rest->part > 0 ? final.rest->folder : run.indexFolder;
}

// The final lines without the copy of the last merge result into the index folder: the update
// starts from the index the folder holds.
Job UpdateJob(const Job& final) {
  Job job = final;
  if (const std::optional<std::size_t> copy = job.rest->copyLine) {
    job.lines.erase(job.lines.begin() + static_cast<std::ptrdiff_t>(*copy));
    job.rest->lines = job.lines;
    if (*copy < job.rest->leading) --job.rest->leading;
  }
  job.rest->copied.clear();
  job.rest->copyLine.reset();
  return job;
}

// gcnmz over the index folder, after the lines that make the script's environment (a PATH
// line, say). Quiet, it writes to its error file only what went wrong; without backups, since
// they would double the index on disk and the index can be built anew from the groups.
Job CompactJob(const Job& final, const std::string& indexFolder) {
  Job job;
  job.kind = Job::Kind::kCompact;
  job.firstLine = final.firstLine;
  const common::MergeScript::Rest& rest = *final.rest;
  job.prelude.assign(rest.lines.begin(),
                     rest.lines.begin() + static_cast<std::ptrdiff_t>(rest.leading));
  std::string folder = path::FolderKey(indexFolder);
  if (!folder.empty() && folder.back() == ':') folder += "\\.";  // a drive's root
  job.lines = {"cmd /c gcnmz -b -q \"" + folder + "\" 1>" + std::string(kCompactLog) + " 2>" +
               std::string(kCompactErrors)};
  job.outputFile = indexFolder + "compact.out";
  return job;
}

// A copy of the index's NMZ.r as the update starts, in runplan's own folder: what the update's
// index is proven against, since the groups an update leaves alone no longer tell.
std::string KeepNamesBefore(platform::FileSystem& fs, const std::string& indexFolder,
                            const std::string& updated) {
  const std::string folder = indexFolder + std::string(StateStore::kFolder) + "\\before";
  fs.MakeFolders(folder);
  auto from = fs.OpenRead(path::FolderKey(updated) + "\\NMZ.r");
  auto to = fs.Create(folder + "\\NMZ.r");
  char buffer[65536];
  for (std::size_t n; (n = from->Read(buffer, sizeof buffer)) > 0;) to->Write({buffer, n});
  from->Close();
  to->Close();
  return folder;
}

// The update is judged as the final run is: by the checker's rules from its log, a whole index
// that keeps the documents it started from but for those its log deleted, proven against the
// index it started from; gcnmz must leave a whole index with the documents it found and none
// marked deleted. Each end goes into the record. A set's parts are updated one after the other,
// each judged in its own folder; nothing runs after a job that did not end done.
class UpdatePolicy : public Policy {
 public:
  // For each job, the folder it writes and whether it runs (a compaction only when it is due).
  struct Planned {
    std::string folder;
    bool runs = true;
  };
  UpdatePolicy(const ScriptRun& run, std::vector<Planned> planned)
      : run_(run), planned_(std::move(planned)) {}

  std::optional<Verdict> Skip(std::size_t number, const Job& /*job*/) override {
    if (!planned_[number].runs) return Verdict(Is::kSkipped, Why::kNone);
    return std::nullopt;
  }

  void Prepare(std::size_t number, const Job& job) override {
    folder_ = planned_[number].folder;
    if (job.kind == Job::Kind::kCompact) {
      const std::optional<namazu::Documents> before = namazu::CountDocuments(run_.fs, folder_);
      documentsBefore_ = before ? before->dated : 0;
      return;
    }
    RemoveLeftoversBefore(run_, folder_);
    const std::optional<namazu::Documents> before = namazu::CountDocuments(run_.fs, folder_);
    documentsBefore_ = before ? before->dated : 0;
    namesBefore_ = KeepNamesBefore(run_.fs, run_.indexFolder, folder_);
  }

  Verdict Judge(std::size_t /*number*/, const Job& job, const JobRunner::Ended& end) override {
    Verdict verdict =
        job.kind == Job::Kind::kCompact ? JudgeCompaction(end) : JudgeUpdate(job, end);
    TellProgramNotFound(run_.fs, end.output,
                        job.rest && job.rest->run ? job.rest->run->errorFile : "", verdict);
    Record(job, verdict.is == Is::kDone ? "done" : "failed");
    wentWrong_ = wentWrong_ || !verdict.Done();
    return verdict;
  }

  // Each updated index and its proof, in the order of the updates.
  const std::vector<std::pair<std::string, std::shared_ptr<const IndexProof>>>& Proofs() const {
    return proofs_;
  }

  void Stopped(std::size_t /*number*/, const Job& job) override {
    RemoveLeftoversOf(run_, folder_);
    Record(job, "stopped");
    wentWrong_ = true;
  }

  // No compaction after an update that failed, and no part after one that went wrong.
  bool MayGoOn(const JobList& /*jobs*/, const std::vector<Verdict>& /*verdicts*/) override {
    return !wentWrong_;
  }

 private:
  static Verdict ByExitCode(const JobRunner::Ended& end) {
    Verdict verdict(end.code == 0 ? Is::kDone : Is::kFailed, Why::kExitCode);
    verdict.exitCode = end.code;
    return verdict;
  }

  Verdict JudgeUpdate(const Job& job, const JobRunner::Ended& end) {
    const common::MergeScript::FinalRun& update = *job.rest->run;
    const std::string log = update.logFile.empty() ? job.outputFile : update.logFile;
    Verdict verdict = ByExitCode(end);
    if (!update.logFile.empty()) {
      verdict = JudgeIndexerRun(run_, update.logFile, update.errorFile);
      verdict.exitCode = end.code;
      if (verdict.why != Why::kStatus ||
          verdict.status->outcome == common::RunStatus::Outcome::kNotEnded)
        return verdict;
    } else if (end.code != 0) {
      return verdict;
    }
    verdict.is = Is::kFailed;
    try {
      if (run_.fs.FileExists(log))
        verdict.documentsDeleted = namazu::FiguresOfRun(run_.fs, log).deleted;
    } catch (const platform::Error& error) {
      verdict.why = Why::kLogNotRead;
      verdict.detail = error.what();
      return verdict;
    }
    if (LacksWholeIndex(run_.fs, folder_, verdict)) return verdict;
    if (!KeepsDocuments(run_, folder_, documentsBefore_, verdict)) return verdict;
    const auto proof = std::make_shared<const IndexProof>(
        ProveIndex(run_.fs, IndexToProve{folder_, {namesBefore_}, log}));
    proofs_.emplace_back(folder_, proof);
    run_.fs.DeleteTree(namesBefore_);
    if (!proof->Holds()) {
      verdict.why = Why::kNotProven;
      verdict.proof = proof;
      return verdict;
    }
    verdict.is = Is::kDone;
    // A part grown past the ceiling by its updates: its next build from the groups splits it.
    if (job.rest->part > 0) PastIndexCeiling(run_.fs, folder_, run_.ceiling, verdict);
    return verdict;
  }

  Verdict JudgeCompaction(const JobRunner::Ended& end) {
    Verdict verdict = ByExitCode(end);
    if (verdict.is != Is::kDone) return verdict;
    verdict.why = Why::kNone;
    if (LacksWholeIndex(run_.fs, folder_, verdict)) {
      verdict.is = Is::kFailed;
      return verdict;
    }
    const std::optional<namazu::Documents> after = namazu::CountDocuments(run_.fs, folder_);
    verdict.documentsBefore = documentsBefore_;
    verdict.documentsAfter = after ? after->dated : 0;
    verdict.documentsDeleted = after ? after->marked : 0;
    if (!after || !after->Agree() || after->marked > 0 || after->dated != documentsBefore_) {
      verdict.is = Is::kFailed;
      verdict.why = Why::kNotCompacted;
    }
    return verdict;
  }

  void Record(const Job& job, const char* outcome) {
    run_.record.Add({job.kind == Job::Kind::kCompact ? "compact" : "update",
                     path::FolderKey(folder_),
                     {outcome}});
  }

  const ScriptRun& run_;
  std::vector<Planned> planned_;
  std::string folder_;  // the folder of the job that runs
  std::uint64_t documentsBefore_ = 0;
  std::string namesBefore_;  // the folder of the copy of NMZ.r as the update started
  std::vector<std::pair<std::string, std::shared_ptr<const IndexProof>>> proofs_;
  bool wentWrong_ = false;
};

// Whether gcnmz runs, by the entries marked deleted when the refresh starts: the update's own
// marks wait for the next one, so the rule needs no second look at the index.
// What an update of `final` would read and cannot reach: the folder it indexes, or a part's list
// and the planned tree its lines lie in.
std::optional<std::string> SourceOutOfReach(const ScriptRun& run, const Job& final) {
  const common::MergeScript::Rest& rest = *final.rest;
  if (rest.part == 0 || rest.targetList.empty()) {
    if (!run.fs.FolderExists(rest.run->sourceFolder)) return rest.run->sourceFolder;
    return std::nullopt;
  }
  if (!run.sourceFolder.empty() && !run.fs.FolderExists(run.sourceFolder)) return run.sourceFolder;
  if (!run.fs.FileExists(rest.targetList)) return rest.targetList;
  return std::nullopt;
}

Then CompactionThen(const UpdateAsked& asked, const namazu::Documents& documents) {
  if (asked.compact) return Then::kAsked;
  if (asked.compactFrom <= 0 || asked.compactFrom > 100) return Then::kOff;
  return documents.marked > 0 &&
                 documents.MarkedPercent() >= static_cast<std::uint64_t>(asked.compactFrom)
             ? Then::kRuns
             : Then::kWaits;
}

}  // namespace

std::uint64_t UpdatePeak(std::uint64_t entries) {
  // Debian's mknmz on the corpus: 24.8 MiB and 1,291 bytes an entry.
  constexpr std::uint64_t kBase = 26004685;
  constexpr std::uint64_t kPerEntry = 1291;
  return kBase + kPerEntry * entries;
}

std::optional<said::NoFinishedIndex> WhyNoFinishedIndex(const ScriptRun& run,
                                                        const JobList& mergeJobs) {
  using No = said::NoFinishedIndex;
  const std::vector<const Job*> finals = FinalRunsOf(mergeJobs);
  if (finals.empty()) return No{No::Why::kNoFinalRun, run.indexFolder + "cm.bat"};
  // A set is updated in place only when every part is a finished index.
  for (const Job* final : finals) {
    const std::string index = FolderOf(run, *final);
    const DoneRecord::Entry* entry = run.record.Find("final", path::FolderKey(index));
    if (entry == nullptr || entry->Field(0) != "done") return No{No::Why::kNeverFinished, index};
    const std::optional<namazu::Documents> documents = namazu::CountDocuments(run.fs, index);
    if (!namazu::HoldsWholeIndex(run.fs, index) || !documents || !documents->Agree())
      return No{No::Why::kNotWhole, index};
  }
  return std::nullopt;
}

int RunUpdate(const ScriptRun& run, const JobList& mergeJobs, const UpdateAsked& asked) {
  const std::vector<const Job*> finals = FinalRunsOf(mergeJobs);
  // mknmz over a source it cannot reach deletes every document (a share offline): nothing runs.
  if (asked.update)
    for (const Job* final : finals)
      if (const std::optional<std::string> gone = SourceOutOfReach(run, *final)) {
        run.observer.Say(said::SourceGone{*gone});
        return kFailed;
      }
  JobList jobs;
  jobs.kind = BatchKind::kMerge;
  jobs.indexFolder = mergeJobs.indexFolder;
  std::vector<UpdatePolicy::Planned> planned;
  for (const Job* final : finals) {
    const std::string folder = FolderOf(run, *final);
    const std::optional<namazu::Documents> documents = namazu::CountDocuments(run.fs, folder);
    const namazu::Documents now = documents.value_or(namazu::Documents{});
    if (asked.update) {
      run.observer.Say(said::Updating{now.dated});
      const std::uint64_t entries = now.dated + now.marked;
      const std::uint64_t physical = run.processes.PhysicalMemory();
      if (physical > 0 && UpdatePeak(entries) > physical / 2)
        run.observer.Say(said::UpdateMemory{entries, UpdatePeak(entries), physical});
      jobs.jobs.push_back(UpdateJob(*final));
      jobs.stages.push_back({jobs.jobs.size() - 1});
      planned.push_back({folder, true});
    }
    const Then then = CompactionThen(asked, now);
    run.observer.Say(said::Compaction{now.marked, now.dated + now.marked, now.MarkedPercent(),
                                      asked.compactFrom, then});
    jobs.jobs.push_back(CompactJob(*final, folder));
    jobs.stages.push_back({jobs.jobs.size() - 1});
    planned.push_back({folder, then == Then::kRuns || then == Then::kAsked});
  }
  UpdatePolicy policy(run, std::move(planned));
  const RunResult result = RunJobs(jobs, 1, run.runner, policy, run.observer);
  if (result.end == LanesEnd::kInterrupted) run.observer.Say(said::Interrupted{false});
  run.observer.RunEnded(result.verdicts);
  for (const auto& [folder, proof] : policy.Proofs()) run.observer.Say(said::Proven{folder, proof});
  CompactRecord(run);
  return ExitCode(result.verdicts);
}

}  // namespace runner

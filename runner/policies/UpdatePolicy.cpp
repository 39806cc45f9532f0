#include "runner/policies/UpdatePolicy.h"

#include "common/NamazuIndex.h"
#include "platform/Error.h"
#include "platform/PathText.h"
#include "runner/jobs/RunJobs.h"
#include "runner/policies/ExitCodes.h"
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
std::string KeepNamesBefore(platform::FileSystem& fs, const std::string& indexFolder) {
  const std::string folder = indexFolder + std::string(StateStore::kFolder) + "\\before";
  fs.MakeFolders(folder);
  auto from = fs.OpenRead(path::FolderKey(indexFolder) + "\\NMZ.r");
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
// marked deleted. Each end goes into the record.
class UpdatePolicy : public Policy {
 public:
  UpdatePolicy(const ScriptRun& run, bool compacts) : run_(run), compacts_(compacts) {}

  std::optional<Verdict> Skip(std::size_t /*number*/, const Job& job) override {
    if (job.kind == Job::Kind::kCompact && !compacts_) return Verdict(Is::kSkipped, Why::kNone);
    return std::nullopt;
  }

  void Prepare(std::size_t /*number*/, const Job& job) override {
    if (job.kind == Job::Kind::kCompact) {
      const std::optional<namazu::Documents> before =
          namazu::CountDocuments(run_.fs, run_.indexFolder);
      documentsBefore_ = before ? before->dated : 0;
      return;
    }
    RemoveLeftoversBefore(run_, run_.indexFolder);
    const std::optional<namazu::Documents> before =
        namazu::CountDocuments(run_.fs, run_.indexFolder);
    documentsBefore_ = before ? before->dated : 0;
    namesBefore_ = KeepNamesBefore(run_.fs, run_.indexFolder);
  }

  Verdict Judge(std::size_t /*number*/, const Job& job, const JobRunner::Ended& end) override {
    Verdict verdict =
        job.kind == Job::Kind::kCompact ? JudgeCompaction(end) : JudgeUpdate(job, end);
    TellProgramNotFound(run_.fs, end.output,
                        job.rest && job.rest->run ? job.rest->run->errorFile : "", verdict);
    Record(job, verdict.is == Is::kDone ? "done" : "failed");
    return verdict;
  }

  const std::shared_ptr<const IndexProof>& Proof() const { return proof_; }

  void Stopped(std::size_t /*number*/, const Job& job) override {
    RemoveLeftoversOf(run_, run_.indexFolder);
    Record(job, "stopped");
  }

  // No compaction after an update that failed.
  bool MayGoOn(const JobList& /*jobs*/, const std::vector<Verdict>& verdicts) override {
    return verdicts.front().Done();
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
    if (LacksWholeIndex(run_.fs, run_.indexFolder, verdict)) return verdict;
    if (!KeepsDocuments(run_, run_.indexFolder, documentsBefore_, verdict)) return verdict;
    proof_ = std::make_shared<const IndexProof>(
        ProveIndex(run_.fs, IndexToProve{run_.indexFolder, {namesBefore_}, log}));
    run_.fs.DeleteTree(namesBefore_);
    if (!proof_->Holds()) {
      verdict.why = Why::kNotProven;
      verdict.proof = proof_;
      return verdict;
    }
    verdict.is = Is::kDone;
    return verdict;
  }

  Verdict JudgeCompaction(const JobRunner::Ended& end) {
    Verdict verdict = ByExitCode(end);
    if (verdict.is != Is::kDone) return verdict;
    verdict.why = Why::kNone;
    if (LacksWholeIndex(run_.fs, run_.indexFolder, verdict)) {
      verdict.is = Is::kFailed;
      return verdict;
    }
    const std::optional<namazu::Documents> after =
        namazu::CountDocuments(run_.fs, run_.indexFolder);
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
                     path::FolderKey(run_.indexFolder),
                     {outcome}});
  }

  const ScriptRun& run_;
  bool compacts_;
  std::uint64_t documentsBefore_ = 0;
  std::string namesBefore_;  // the folder of the copy of NMZ.r as the update started
  std::shared_ptr<const IndexProof> proof_;
};

// Whether gcnmz runs, by the entries marked deleted when the refresh starts: the update's own
// marks wait for the next one, so the rule needs no second look at the index.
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
  const std::string& index = run.indexFolder;
  // A set's parts have no update in place of their own yet: their groups and merges refresh them.
  for (const Job& job : mergeJobs.jobs)
    if (job.rest && job.rest->part > 0) return No{No::Why::kSet, index};
  if (FinalRunOf(mergeJobs) == nullptr) return No{No::Why::kNoFinalRun, index + "cm.bat"};
  const DoneRecord::Entry* entry = run.record.Find("final", path::FolderKey(index));
  if (entry == nullptr || entry->Field(0) != "done") return No{No::Why::kNeverFinished, index};
  const std::optional<namazu::Documents> documents = namazu::CountDocuments(run.fs, index);
  if (!namazu::HoldsWholeIndex(run.fs, index) || !documents || !documents->Agree())
    return No{No::Why::kNotWhole, index};
  return std::nullopt;
}

int RunUpdate(const ScriptRun& run, const JobList& mergeJobs, const UpdateAsked& asked) {
  const Job& final = *FinalRunOf(mergeJobs);
  const std::optional<namazu::Documents> documents =
      namazu::CountDocuments(run.fs, run.indexFolder);
  const namazu::Documents now = documents.value_or(namazu::Documents{});
  JobList jobs;
  jobs.kind = BatchKind::kMerge;
  jobs.indexFolder = mergeJobs.indexFolder;
  if (asked.update) {
    // mknmz over a source folder it cannot reach deletes every document (a share offline).
    const std::string& source = final.rest->run->sourceFolder;
    if (!run.fs.FolderExists(source)) {
      run.observer.Say(said::SourceGone{source});
      return kFailed;
    }
    run.observer.Say(said::Updating{now.dated});
    const std::uint64_t entries = now.dated + now.marked;
    const std::uint64_t physical = run.processes.PhysicalMemory();
    if (physical > 0 && UpdatePeak(entries) > physical / 2)
      run.observer.Say(said::UpdateMemory{entries, UpdatePeak(entries), physical});
    jobs.jobs.push_back(UpdateJob(final));
    jobs.stages.push_back({0});
  }
  const Then then = CompactionThen(asked, now);
  run.observer.Say(said::Compaction{now.marked, now.dated + now.marked, now.MarkedPercent(),
                                    asked.compactFrom, then});
  jobs.jobs.push_back(CompactJob(final, run.indexFolder));
  jobs.stages.push_back({jobs.jobs.size() - 1});
  UpdatePolicy policy(run, then == Then::kRuns || then == Then::kAsked);
  const RunResult result = RunJobs(jobs, 1, run.runner, policy, run.observer);
  if (result.end == LanesEnd::kInterrupted) run.observer.Say(said::Interrupted{false});
  run.observer.RunEnded(result.verdicts);
  if (policy.Proof()) run.observer.Say(said::Proven{run.indexFolder, policy.Proof()});
  CompactRecord(run);
  return ExitCode(result.verdicts);
}

}  // namespace runner

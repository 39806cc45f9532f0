#include "runner/policies/MergePolicy.h"

#include <algorithm>
#include <set>

#include "common/IndexScript.h"
#include "common/NamazuIndex.h"
#include "common/TargetList.h"
#include "platform/Error.h"
#include "platform/PathText.h"
#include "runner/jobs/RunJobs.h"
#include "runner/policies/ExitCodes.h"
#include "runner/policies/IndexCeiling.h"
#include "runner/policies/JudgeIndex.h"
#include "runner/policies/ProveIndex.h"
#include "runner/stored/MoveAside.h"
#include "runner/stored/StateStore.h"

namespace runner {

namespace {

namespace namazu = common::namazu;
namespace path = platform::path;
using Is = Verdict::Is;
using Why = Verdict::Why;
using Start = Options::Start;

constexpr std::string_view kOutside = "outside";

// The index files of a folder as they stand: each NMZ file's name, size and write time.
std::string Signature(platform::FileSystem& fs, const std::string& folder) {
  std::vector<std::string> files;
  try {
    if (auto search = fs.ListFolder(folder)) {
      platform::SearchEntry entry;
      while (search->Next(entry))
        if (entry.name.rfind("NMZ.", 0) == 0 && (entry.attributes & platform::kDirectory) == 0)
          files.push_back(entry.name + " " + std::to_string(entry.size) + " " +
                          std::to_string(entry.writeTime));
    }
  } catch (const platform::Error&) {
    return {};  // gone: like no other
  }
  std::sort(files.begin(), files.end());
  std::string signature;
  for (const std::string& file : files) signature += file + "\n";
  return signature;
}

std::string InputsSignature(platform::FileSystem& fs, const common::MergeStep& step) {
  std::string signature;
  for (const std::string& input : step.inputs)
    signature += path::FolderKey(input) + "\n" + Signature(fs, input) + "\n";
  return signature;
}

// The rounds of a cm.bat: a merge or copy must leave a whole index in its result folder holding
// its inputs' documents together, or no further round starts. The final run is judged from its
// log and error file by the checker's rules, and must keep the documents it started from, but
// for those its log says it deleted. A refresh runs only the merges whose inputs changed since
// they were last done, and the final lines only when something changed at all.
// What a group indexes: its folder, or the folders and files its list names.
void AddGroupTargets(platform::FileSystem& fs, const common::IndexGroup& group,
                     std::vector<std::string>& folders, std::set<std::string>& files) {
  if (group.targetList.empty()) {
    folders.push_back(group.sourceFolder);
    return;
  }
  if (!fs.FileExists(group.targetList)) return;
  for (const std::string& target : common::ReadTargetList(fs.ReadAll(group.targetList))) {
    if (path::EndsWithBackslash(target))
      folders.push_back(target);
    else
      files.insert(target);
  }
}

// Leaves the files that groups list out of the state of `top`.
void LeaveOutListed(const std::string& top, const std::set<std::string>& files,
                    FolderState& state) {
  if (files.empty()) return;
  const std::string folder = path::WithTrailingBackslash(top);
  std::erase_if(state.entries, [&](const FolderState::Entry& entry) {
    if (files.count(folder + entry.path) == 0) return false;
    --state.files;
    state.bytes -= entry.size;
    return true;
  });
}

class MergePolicy : public Policy {
 public:
  MergePolicy(const ScriptRun& run, const JobList& jobs)
      : run_(run), store_(run.fs, run.indexFolder) {
    // One index, or each part of a set, holds what its own merges went into.
    for (const IndexToProve& index : IndexesOfMergeJobs(jobs))
      toProve_[path::FolderIdentity(index.index)] = index;
    for (const Job& job : jobs.jobs)
      if (job.rest) ++finals_;
  }

  // The state of the files outside every group, which only the final run indexes: taken before
  // it, kept once it is done. The groups are those of the ci.bat beside, else of the record.
  void SurveyOutside(const JobList& jobs) {
    const Job* final = nullptr;
    for (const Job& job : jobs.jobs)
      if (job.rest && job.rest->part > 0 && (outsidePart_ == 0 || job.rest->part < outsidePart_))
        outsidePart_ = job.rest->part;
    for (const Job& job : jobs.jobs)
      if (job.rest && job.rest->run && job.rest->part == outsidePart_) final = &job;
    if (final == nullptr) return;
    // A part's run takes a list; the tree it lies in is the planned one.
    const std::string source =
        outsidePart_ > 0 ? run_.sourceFolder : final->rest->run->sourceFolder;
    if (source.empty()) return;
    std::vector<std::string> groups;
    std::set<std::string> listedFiles;
    const std::string ciBat = run_.indexFolder + "ci.bat";
    try {
      if (run_.fs.FileExists(ciBat))
        for (const auto& part :
             common::ReadIndexScript(run_.fs.ReadAll(ciBat), run_.indexFolder).parts)
          if (part.group) AddGroupTargets(run_.fs, *part.group, groups, listedFiles);
    } catch (const platform::Error&) {
      // without ci.bat every file counts as outside; the comparison only grows more careful
    }
    std::optional<FolderState> now;
    try {
      now = TakeState(run_.fs, source, groups);
    } catch (const platform::Error&) {
      // not listed now: the final run runs, and says what it finds
    }
    if (!now) return;
    LeaveOutListed(source, listedFiles, *now);
    outside_ = said::Outside{now->files, now->bytes};
    const std::optional<FolderState> kept = store_.Kept(std::string(kOutside));
    outsideChanged_ = !kept || Compare(*kept, *now).Any();
    store_.Wait(std::string(kOutside), *now);
  }

  std::optional<Verdict> Skip(std::size_t /*number*/, const Job& job) override {
    if (run_.start != Start::kRebuild) return std::nullopt;
    if (job.step) {
      // A merge of a result that a merge before it makes anew runs too: its path changed.
      bool onChangedPath = false;
      for (const std::string& input : job.step->inputs)
        onChangedPath = onChangedPath || remade_.count(path::FolderIdentity(input)) > 0;
      const DoneRecord::Entry* entry = run_.record.Find("step", path::FolderKey(job.step->result));
      if (!onChangedPath && entry != nullptr && entry->Field(0) == "done" &&
          entry->Field(1) == InputsSignature(run_.fs, *job.step) &&
          entry->Field(2) == Signature(run_.fs, job.step->result) &&
          namazu::HoldsWholeIndex(run_.fs, job.step->result)) {
        ++skipped_;
        return Verdict(Is::kSkipped, Why::kUnchanged);
      }
      ++merges_;
      remade_.insert(path::FolderIdentity(job.step->result));
      return std::nullopt;
    }
    if (!job.rest) return std::nullopt;
    const common::MergeScript::Rest& rest = *job.rest;
    // One index takes every merge; a part only those on its own path.
    const bool merged =
        rest.part == 0 ? merges_ > 0 : remade_.count(path::FolderIdentity(rest.copied)) > 0;
    if (merged || (rest.part == outsidePart_ && outsideChanged_)) return std::nullopt;
    const DoneRecord::Entry* entry = run_.record.Find("final", path::FolderKey(rest.folder));
    if (entry == nullptr || entry->Field(0) != "done" ||
        entry->Field(1) != Signature(run_.fs, rest.copied) ||
        !namazu::HoldsWholeIndex(run_.fs, rest.folder))
      return std::nullopt;
    ++finalsSkipped_;
    return Verdict(Is::kSkipped, Why::kUnchanged);
  }

  void Prepare(std::size_t number, const Job& job) override {
    // A result folder of an earlier attempt would mix its files with the new merge's.
    if (job.step) {
      aside_[number] = MoveAside(run_.fs, {job.step->result, job.outputFile});
      for (const Moved& moved : aside_[number])
        run_.observer.Say(said::KeptAside{moved.from, moved.to});
      RemoveLeftoversBefore(run_, job.step->result);
    }
    if (job.rest) PrepareFinalRun(*job.rest);
  }

  Verdict Judge(std::size_t number, const Job& job, const JobRunner::Ended& end) override {
    if (job.step) {
      Verdict verdict = JudgeStep(*job.step);
      TellProgramNotFound(run_.fs, end.output, {}, verdict);
      if (verdict.is == Is::kDone) {
        run_.record.Add(
            {"step",
             path::FolderKey(job.step->result),
             {"done", InputsSignature(run_.fs, *job.step), Signature(run_.fs, job.step->result)}});
        LetGoOfEarlier(number);
      } else {
        run_.record.Add({"step", path::FolderKey(job.step->result), {"failed"}});
      }
      return verdict;
    }
    Verdict verdict(end.code == 0 ? Is::kDone : Is::kFailed, Why::kExitCode);
    verdict.exitCode = end.code;
    if (job.rest) {
      verdict = JudgeFinalLines(job, end);
      TellProgramNotFound(run_.fs, end.output, job.rest->run ? job.rest->run->errorFile : "",
                          verdict);
      FinalEnded(*job.rest, verdict.is == Is::kDone);
    }
    return verdict;
  }

  // What a stopped indexer or merger leaves behind would make every later run into the folder
  // fail.
  void Stopped(std::size_t /*number*/, const Job& job) override {
    const std::string folder = job.step ? job.step->result : job.rest ? job.rest->folder : "";
    if (folder.empty()) return;
    RemoveLeftoversOf(run_, folder);
    if (job.step) run_.record.Add({"step", path::FolderKey(job.step->result), {"stopped"}});
    if (job.rest) FinalEnded(*job.rest, false);
  }

  // A round whose merge failed, or did not start, is the last.
  bool MayGoOn(const JobList& jobs, const std::vector<Verdict>& verdicts) override {
    for (std::size_t job = 0; job < jobs.jobs.size(); ++job)
      if (jobs.jobs[job].step && verdicts[job].is == Is::kFailed) return false;
    return true;
  }

  said::MergesRefreshed Refreshed() const { return {merges_, skipped_, finalsSkipped_ < finals_}; }
  // What proving each finished index found, by its folder, when its final lines ran to their end.
  const std::map<std::string, std::shared_ptr<const IndexProof>>& Proofs() const { return proofs_; }
  const std::optional<said::Outside>& Outside() const { return outside_; }

 private:
  void LetGoOfEarlier(std::size_t number) {
    if (run_.start != Start::kRebuild) return;
    for (const Moved& moved : aside_[number]) run_.fs.DeleteTree(moved.to);
  }

  void FinalEnded(const common::MergeScript::Rest& rest, bool done) {
    const std::string key = path::FolderKey(rest.folder);
    // The files of no group are the outside part's alone.
    const bool outside = rest.part == outsidePart_;
    if (!done) {
      run_.record.Add({"final", key, {"failed"}});
      if (outside) store_.Drop(std::string(kOutside));
      return;
    }
    run_.record.Add({"final", key, {"done", Signature(run_.fs, rest.copied)}});
    // The index is the groups' again: no update in place since.
    if (const DoneRecord::Entry* update = run_.record.Find("update", key);
        update != nullptr && update->Field(0) == "done")
      run_.record.Add({"update", key, {"rebuilt"}});
    if (outside) store_.Keep(std::string(kOutside));
  }

  void PrepareFinalRun(const common::MergeScript::Rest& rest) {
    const std::string& index = rest.folder;
    // No job of ours writes into the index folder now.
    RemoveLeftoversBefore(run_, index);
    // The final run starts from the merged result that the rest copies in, or else from the
    // index the folder holds; one that cannot be counted leaves nothing to hold the run to.
    const std::string start = rest.copied.empty() ? index : rest.copied;
    documentsBefore_[index] = namazu::CountDocuments(run_.fs, start);
    if (!documentsBefore_[index] &&
        (!rest.copied.empty() || namazu::HoldsWholeIndex(run_.fs, index)))
      uncounted_[index] = start;
  }

  Verdict JudgeStep(const common::MergeStep& step) {
    Verdict verdict(Is::kFailed, Why::kNoWholeIndex);
    // nmzmerge ends without an error when an input lacks a file: only the result tells.
    try {
      verdict.missing = namazu::MissingIndexFiles(run_.fs, step.result);
    } catch (const platform::Error& error) {
      verdict.missing = {error.what()};
    }
    if (!verdict.missing.empty()) {
      for (const std::string& input : step.inputs) {
        if (!run_.fs.FolderExists(input)) {
          verdict.missingInputs.push_back(input);
          continue;
        }
        std::vector<std::string> lacking = namazu::MissingIndexFiles(run_.fs, input);
        if (!lacking.empty()) verdict.lackingInputs.emplace_back(input, std::move(lacking));
      }
      return verdict;
    }
    // Every document of both inputs, and no other, in a sound index.
    const std::optional<namazu::Documents> result = namazu::CountDocuments(run_.fs, step.result);
    std::uint64_t inputs = 0;
    for (const std::string& input : step.inputs)
      if (const std::optional<namazu::Documents> documents = namazu::CountDocuments(run_.fs, input))
        inputs += documents->dated;
    verdict.documentsBefore = inputs;
    verdict.documentsAfter = result ? result->dated : 0;
    if (!result || !result->Agree() || result->dated != inputs) {
      verdict.why = Why::kNotAdding;
      return verdict;
    }
    verdict.is = Is::kDone;
    verdict.why = Why::kNone;
    PastIndexCeiling(run_.fs, step.result, run_.ceiling, verdict);
    return verdict;
  }

  // The final lines: by the checker's rules from the final run's log, or by their exit code
  // where its output is not redirected; then the index they leave, which must be whole, hold the
  // documents it started from but for those its run deleted, and prove to be what went into it.
  Verdict JudgeFinalLines(const Job& job, const JobRunner::Ended& end) {
    const common::MergeScript::Rest& rest = *job.rest;
    const std::string& index = rest.folder;
    Verdict verdict(end.code == 0 ? Is::kDone : Is::kFailed, Why::kExitCode);
    verdict.exitCode = end.code;
    if (rest.run && !rest.run->logFile.empty()) {
      verdict = JudgeIndexerRun(run_, rest.run->logFile, rest.run->errorFile);
      verdict.exitCode = end.code;
      if (verdict.why != Why::kStatus) return verdict;
      if (verdict.status->outcome == common::RunStatus::Outcome::kNotEnded) return verdict;
    } else if (end.code != 0 || (!rest.run && rest.copied.empty())) {
      return verdict;  // lines that leave no index of theirs
    }
    verdict.is = Is::kFailed;
    const std::string log = !rest.run                   ? std::string()
                            : rest.run->logFile.empty() ? job.outputFile
                                                        : rest.run->logFile;
    try {
      if (!log.empty() && run_.fs.FileExists(log))
        verdict.documentsDeleted = namazu::FiguresOfRun(run_.fs, log).deleted;
    } catch (const platform::Error& error) {
      verdict.why = Why::kLogNotRead;
      verdict.detail = error.what();
      return verdict;
    }
    // The final run updates the merged index: a whole index is there even when nothing was new.
    if (LacksWholeIndex(run_.fs, index, verdict)) return verdict;
    if (uncounted_.count(index)) {
      verdict.why = Why::kNotCounted;
      verdict.detail = uncounted_[index];
      return verdict;
    }
    const std::optional<namazu::Documents>& started = documentsBefore_[index];
    if (!KeepsDocuments(run_, index, started ? started->dated : 0, verdict)) return verdict;
    IndexToProve what = toProve_[path::FolderIdentity(index)];
    what.index = index;
    what.log = log;
    const auto proof = std::make_shared<const IndexProof>(ProveIndex(run_.fs, what));
    proofs_[index] = proof;
    if (!proof->Holds()) {
      verdict.why = Why::kNotProven;
      verdict.proof = proof;
      return verdict;
    }
    verdict.is = Is::kDone;
    PastIndexCeiling(run_.fs, index, run_.ceiling, verdict);
    return verdict;
  }

  const ScriptRun& run_;
  StateStore store_;
  // Each by the folder a final run writes: the index folder, or a part of a set, which run side
  // by side.
  std::map<std::string, IndexToProve> toProve_;  // by FolderIdentity
  std::map<std::string, std::optional<namazu::Documents>> documentsBefore_;
  std::map<std::string, std::string> uncounted_;  // the index a final run starts from, uncounted
  std::map<std::string, std::shared_ptr<const IndexProof>> proofs_;
  std::map<std::size_t, std::vector<Moved>> aside_;
  std::set<std::string> remade_;  // the result folders that merges of this run make anew
  std::size_t merges_ = 0;
  std::size_t skipped_ = 0;
  std::size_t finals_ = 0;
  std::size_t finalsSkipped_ = 0;
  int outsidePart_ = 0;  // the part that takes the files of no group; 0: the index folder
  bool outsideChanged_ = true;
  std::optional<said::Outside> outside_;
};

}  // namespace

int RunMergeBatch(const ScriptRun& run, const JobList& jobs) {
  MergePolicy policy(run, jobs);
  policy.SurveyOutside(jobs);
  const RunResult result = RunJobs(jobs, run.width, run.runner, policy, run.observer);
  if (result.end == LanesEnd::kInterrupted) run.observer.Say(said::Interrupted{false});
  if (result.end == LanesEnd::kHalted) run.observer.Say(said::MergesHalted{});
  run.observer.RunEnded(result.verdicts);
  for (const auto& [index, proof] : policy.Proofs()) run.observer.Say(said::Proven{index, proof});
  if (run.start == Start::kRebuild) run.observer.Say(policy.Refreshed());
  if (policy.Outside()) run.observer.Say(*policy.Outside());
  CompactRecord(run);
  return ExitCode(result.verdicts);
}

}  // namespace runner

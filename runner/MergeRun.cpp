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

// The rounds of a cm.bat: a merge or copy must leave a whole index in its result folder holding
// its inputs' documents together, or no further round starts. The final run is judged from its
// log and error file by the checker's rules, and must keep the documents it started from, but
// for those its log says it deleted.
class MergePolicy : public Policy {
 public:
  explicit MergePolicy(const ScriptRun& run) : run_(run) {}

  void Prepare(const Job& job) override {
    // A result folder of an earlier attempt would mix its files with the new merge's.
    if (job.step) KeepAside(run_.fs, {job.step->result}, run_.observer);
    if (job.rest && job.rest->run) PrepareFinalRun(*job.rest);
  }

  Verdict Judge(const Job& job, const JobRunner::Ended& end) override {
    if (job.step) return JudgeStep(*job.step);
    if (job.rest && job.rest->run && !job.rest->run->logFile.empty())
      return JudgeFinalRun(*job.rest->run);
    Verdict verdict(end.code == 0 ? Is::kDone : Is::kFailed, Why::kExitCode);
    verdict.exitCode = end.code;
    return verdict;
  }

  // What a stopped indexer or merger leaves behind would make every later run into the folder
  // fail.
  void Stopped(const Job& job) override {
    const std::string folder = job.step ? job.step->result : job.rest ? run_.indexFolder : "";
    if (folder.empty()) return;
    const std::vector<std::string> removed = RemoveIndexerLeftovers(run_.fs, folder);
    if (!removed.empty()) run_.observer.Say(said::RemovedLeftovers{folder, removed});
  }

  // A round whose merge failed, or did not start, is the last.
  bool MayGoOn(const JobList& jobs, const std::vector<Verdict>& verdicts) override {
    for (std::size_t job = 0; job < jobs.jobs.size(); ++job)
      if (jobs.jobs[job].step && verdicts[job].is == Is::kFailed) return false;
    return true;
  }

 private:
  void PrepareFinalRun(const common::MergeScript::Rest& rest) {
    const std::string& index = run_.indexFolder;
    // No job of ours writes into the index folder now; a lock there was left by an indexer that
    // was stopped, unless its process still runs.
    if (const std::optional<std::uint64_t> holder = IndexerLockHolder(run_.fs, index)) {
      if (run_.processes.IsRunning(*holder)) {
        run_.observer.Say(said::IndexerRuns{index, *holder});
      } else {
        const std::vector<std::string> removed = RemoveIndexerLeftovers(run_.fs, index);
        if (!removed.empty()) run_.observer.Say(said::RemovedLeftovers{index, removed});
      }
    }
    // The final run starts from the merged result that the rest copies in, or else from the
    // index the folder holds.
    const std::optional<Documents> before =
        CountDocuments(run_.fs, rest.copied.empty() ? index : rest.copied);
    documentsBefore_ = before ? before->dated : 0;
  }

  Verdict JudgeStep(const common::MergeStep& step) {
    Verdict verdict(Is::kFailed, Why::kNoWholeIndex);
    // nmzmerge ends without an error when an input lacks a file: only the result tells.
    try {
      verdict.missing = MissingIndexFiles(run_.fs, step.result);
    } catch (const platform::Error& error) {
      verdict.missing = {error.what()};
    }
    if (!verdict.missing.empty()) {
      for (const std::string& input : step.inputs) {
        if (!run_.fs.FolderExists(input)) {
          verdict.missingInputs.push_back(input);
          continue;
        }
        std::vector<std::string> lacking = MissingIndexFiles(run_.fs, input);
        if (!lacking.empty()) verdict.lackingInputs.emplace_back(input, std::move(lacking));
      }
      return verdict;
    }
    // Every document of both inputs, and no other, in a sound index.
    const std::optional<Documents> result = CountDocuments(run_.fs, step.result);
    std::uint64_t inputs = 0;
    for (const std::string& input : step.inputs)
      if (const std::optional<Documents> documents = CountDocuments(run_.fs, input))
        inputs += documents->dated;
    verdict.documentsBefore = inputs;
    verdict.documentsAfter = result ? result->dated : 0;
    if (!result || !result->Agree() || result->dated != inputs) {
      verdict.why = Why::kNotAdding;
      return verdict;
    }
    verdict.is = Is::kDone;
    verdict.why = Why::kNone;
    return verdict;
  }

  Verdict JudgeFinalRun(const common::MergeScript::FinalRun& run) {
    Verdict verdict(Is::kFailed, Why::kLogNotRead);
    checker::RunJudgement judged;
    try {
      judged = checker::JudgeRun(run_.fs, run.logFile, run.errorFile, run_.separator);
      verdict.documentsDeleted = DocumentsDeletedByRun(run_.fs, run.logFile);
    } catch (const platform::Error& error) {
      verdict.detail = error.what();
      return verdict;
    }
    verdict.why = Why::kStatus;
    verdict.status = judged.status;
    verdict.nothingToIndex = judged.nothingToIndex;
    if (judged.status.outcome == common::RunStatus::Outcome::kNotEnded) return verdict;
    verdict.missing = MissingIndexFiles(run_.fs, run_.indexFolder);
    if (!verdict.missing.empty()) {
      verdict.why = Why::kNoWholeIndex;
      return verdict;
    }
    const std::optional<Documents> after = CountDocuments(run_.fs, run_.indexFolder);
    verdict.documentsBefore = documentsBefore_;
    verdict.documentsAfter = after ? after->dated : 0;
    if (documentsBefore_ > 0 && verdict.documentsAfter == 0) {
      verdict.why = Why::kEmptied;
      return verdict;
    }
    if (documentsBefore_ > verdict.documentsAfter + verdict.documentsDeleted) {
      verdict.why = Why::kLostDocuments;
      return verdict;
    }
    verdict.is = Is::kDone;
    return verdict;
  }

  const ScriptRun& run_;
  std::uint64_t documentsBefore_ = 0;
};

}  // namespace

int RunMergeBatch(const ScriptRun& run, const JobList& jobs) {
  MergePolicy policy(run);
  const RunResult result = RunJobs(jobs, run.width, run.runner, policy, run.observer);
  if (result.end == LanesEnd::kInterrupted) run.observer.Say(said::Interrupted{false});
  if (result.end == LanesEnd::kHalted) run.observer.Say(said::MergesHalted{});
  run.observer.RunEnded(result.verdicts);
  return ExitCode(result.verdicts);
}

}  // namespace runner

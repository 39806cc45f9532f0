/*
 * Turns what an indexer run left on disk into a verdict, and a run's verdicts into one exit code.
 * JudgeIndexerRun always hands back a failed verdict with its reason filled in, and
 * LacksWholeIndex may then overwrite that reason; nothing here sets a verdict to done, so the
 * caller has to.
 */
#include "runner/ScriptRun.h"

#include "checker/RunRules.h"
#include "platform/Error.h"
#include "runner/IndexFiles.h"

namespace runner {

using Is = Verdict::Is;
using Why = Verdict::Why;

Verdict JudgeIndexerRun(const ScriptRun& run, const std::string& logFile,
                        const std::string& errorFile) {
  Verdict verdict(Is::kFailed, Why::kLogNotRead);
  checker::RunJudgement judged;
  try {
    judged = checker::JudgeRun(run.fs, logFile, errorFile, run.separator);
  } catch (const platform::Error& error) {
    verdict.detail = error.what();
    return verdict;
  }
  verdict.why = Why::kStatus;
  verdict.status = judged.status;
  verdict.nothingToIndex = judged.nothingToIndex;
  return verdict;
}

bool LacksWholeIndex(platform::FileSystem& fs, const std::string& folder, Verdict& verdict) {
  verdict.missing = MissingIndexFiles(fs, folder);
  if (verdict.missing.empty()) return false;
  verdict.why = Why::kNoWholeIndex;
  return true;
}

void RemoveLeftoversOf(const ScriptRun& run, const std::string& folder) {
  const std::vector<std::string> removed = RemoveIndexerLeftovers(run.fs, folder);
  if (!removed.empty()) run.observer.Say(said::RemovedLeftovers{folder, removed});
}

// The first verdict that is not done gives 1 at once, even after others with messages. An empty
// list gives 0.
int ExitCode(const std::vector<Verdict>& verdicts) {
  bool messages = false;
  for (const Verdict& verdict : verdicts) {
    if (!verdict.Done()) return kFailed;
    messages = messages || verdict.WithMessages();
  }
  return messages ? kDoneWithMessages : kAllDone;
}

}  // namespace runner

#include "runner/policies/JudgeIndex.h"

#include "checker/RunRules.h"
#include "common/NamazuIndex.h"
#include "platform/Error.h"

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
  verdict.missing = common::namazu::MissingIndexFiles(fs, folder);
  if (verdict.missing.empty()) return false;
  verdict.why = Why::kNoWholeIndex;
  return true;
}

}  // namespace runner

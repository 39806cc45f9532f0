/*
 * Fills in a Verdict step by step from what an indexer run left behind: its log, its console
 * words, its index files and its document counts. None of these functions sets `is` to done; a run
 * starts out failed, and the caller raises it once the checks it needs have passed. Each check
 * that fails overwrites `why`, so the order of calls decides which reason is kept. The count check
 * also reads `documentsDeleted`, which the caller must have filled in first.
 */
#include "runner/policies/JudgeIndex.h"

#include "checker/RunRules.h"
#include "common/NamazuIndex.h"
#include "platform/Error.h"

namespace runner {

using Is = Verdict::Is;
using Why = Verdict::Why;

Verdict JudgeIndexerRun(const ScriptRun& run, const std::string& logFile,
                        const std::string& errorFile) {
  // Holds the reason for an unreadable log from the start, so the catch below only adds the
  // detail.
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

namespace {

// cmd's words for a name that is no command, no program on the path and no batch file: Wine's
// Japanese ("... を内部または外部コマンド、バッチ スクリプトとして認識できません。"), Windows'
// Japanese ("... は、内部コマンドまたは外部コマンド、...") and both in English.
constexpr std::string_view kNotRecognised[] = {
    "\x93\xE0\x95\x94\x82\xDC\x82\xBD\x82\xCD\x8A\x4F\x95\x94\x83\x52\x83\x7D\x83\x93\x83\x68",
    "\x93\xE0\x95\x94\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xDC\x82\xBD\x82\xCD\x8A\x4F\x95\x94\x83"
    "\x52\x83"
    "\x7D\x83\x93\x83\x68",
    "internal or external command",
};

// The line of `text` that holds cmd's words; empty when none does.
std::string NotRecognisedLine(std::string_view text) {
  for (std::string_view words : kNotRecognised) {
    const std::size_t at = text.find(words);
    if (at == std::string_view::npos) continue;
    const std::size_t start = text.rfind('\n', at);
    const std::size_t from = start == std::string_view::npos ? 0 : start + 1;
    // With no newline after the words, npos minus `from` is still a huge count, which substr cuts
    // at the end of the text.
    std::string line(text.substr(from, text.find('\n', at) - from));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
  }
  return {};
}

}  // namespace

void TellProgramNotFound(platform::FileSystem& fs, const std::string& output,
                         const std::string& errorFile, Verdict& verdict) {
  if (verdict.is != Is::kFailed) return;
  std::string line = NotRecognisedLine(output);
  try {
    // The console output wins; only the last 4096 bytes of the error file are searched.
    if (line.empty() && !errorFile.empty() && fs.FileExists(errorFile))
      line = NotRecognisedLine(fs.ReadTail(errorFile, 4096));
  } catch (const platform::Error&) {
    return;  // the verdict as it stands says what is known
  }
  if (line.empty()) return;
  verdict.why = Why::kProgramNotFound;
  verdict.detail = line;
}

bool LacksWholeIndex(platform::FileSystem& fs, const std::string& folder, Verdict& verdict) {
  verdict.missing = common::namazu::MissingIndexFiles(fs, folder);
  if (verdict.missing.empty()) return false;
  verdict.why = Why::kNoWholeIndex;
  return true;
}

bool KeepsDocuments(const ScriptRun& run, const std::string& folder, std::uint64_t before,
                    Verdict& verdict) {
  const std::optional<common::namazu::Documents> after =
      common::namazu::CountDocuments(run.fs, folder);
  if (!after) {
    verdict.why = Why::kNotCounted;
    verdict.detail = folder;
    return false;
  }
  verdict.documentsBefore = before;
  verdict.documentsAfter = after->dated;
  // Comes before the deletions are weighed: an index emptied from 5 to 0 fails even if the log
  // accounts for all 5.
  if (before > 0 && after->dated == 0) {
    verdict.why = Why::kEmptied;
    return false;
  }
  // From 100 documents with 3 deleted, 97 left passes and 96 fails; added documents can hide a
  // loss here, since only totals are compared.
  if (before > after->dated + verdict.documentsDeleted) {
    verdict.why = Why::kLostDocuments;
    return false;
  }
  return true;
}

}  // namespace runner

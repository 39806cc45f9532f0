/*
 * Puts a verdict into words of the user's language, in two forms. RowOf gives the reason alone,
 * and SaidOf builds on it to tell the whole outcome of a job. RowOf returns an empty text when it
 * has no words for a reason, and SaidOf relies on that to fall back to a plain done or failed.
 */
#include "runner/reports/VerdictWords.h"

#include "runner/reports/Texts.h"

namespace runner {

namespace {

namespace t = texts;
using Is = Verdict::Is;
using Why = Verdict::Why;
using Outcome = common::RunStatus::Outcome;

// Joins names with a comma and a space: "a" and "b" give "a, b", and an empty list gives an empty
// text.
std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

// A run status in words, its number beside it.
std::string RowOf(const Verdict& verdict, const Words& words_) {
  // These two come first, so a status or reason that the verdict also carries is not shown.
  if (verdict.is == Is::kNotRun) return std::string(words_(t::kNotRun));
  if (verdict.is == Is::kStopped) return std::string(words_(t::kStopped));
  // A job can fail for another reason although its run status is good. Such a verdict goes on to
  // the switch, so that it does not read as "indexed (status 0)".
  if (verdict.status && (verdict.why == Why::kStatus || verdict.Done())) {
    const common::RunStatus& status = *verdict.status;
    // The first match wins: a run that did not end outranks the rest, and nothing to index
    // outranks no documents. The fast variants exist for the last two outcomes only.
    const t::Said& said = status.outcome == Outcome::kNotEnded ? t::kNotEnded
                          : verdict.nothingToIndex             ? t::kNothingToIndex
                          : verdict.noDocuments                ? t::kNoDocuments
                          : status.outcome == Outcome::kMessages
                              ? (status.fast ? t::kIndexedMessagesFast : t::kIndexedMessages)
                              : (status.fast ? t::kIndexedFast : t::kIndexed);
    std::string row =
        words_(t::kWithReason,
               {words_(said), words_(t::kStatusNumber, {std::to_string(status.Number())})});
    // A skipped job shows the reason for the skip in front of its status. The joining pattern is
    // the one SaidOf uses for failures, so changing that text changes these rows too.
    if (verdict.is == Is::kSkipped)
      row = words_(t::kWhyFailed,
                   {words_(verdict.why == Why::kUnchanged ? t::kUnchanged : t::kDoneBefore), row});
    return row;
  }
  switch (verdict.why) {
    case Why::kExitCode:
      return words_(t::kExitCode, {std::to_string(verdict.exitCode)});
    case Why::kLogNotRead:
      return words_(t::kWithReason, {words_(t::kLogNotRead), verdict.detail});
    case Why::kNotStarted:
      return std::string(words_(t::kNotStarted));
    case Why::kNoWholeIndex:
      return verdict.missing.empty()
                 ? std::string(words_(t::kNoWholeIndex))
                 : words_(t::kWithReason, {words_(t::kNoWholeIndex), Listed(verdict.missing)});
    case Why::kNotAdding:
      return std::string(words_(t::kNotAdding));
    case Why::kEmptied:
      return std::string(words_(t::kEmptied));
    case Why::kLostDocuments:
      return std::string(words_(t::kLostDocuments));
    // The names shown here also come from `missing`, as for an index that is not whole.
    case Why::kPastCeiling:
      return words_(t::kWithReason, {words_(t::kPastCeiling), Listed(verdict.missing)});
    case Why::kDoneBefore:
      return std::string(words_(t::kDoneBefore));
    case Why::kUnchanged:
      return std::string(words_(t::kUnchanged));
    case Why::kGone:
      return std::string(words_(t::kGone));
    case Why::kFolderNotRead:
      return words_(t::kWithReason, {words_(t::kFolderNotRead), verdict.detail});
    case Why::kNotCounted:
      return words_(t::kWithReason, {words_(t::kNotCounted), verdict.detail});
    case Why::kNotProven:
      return std::string(words_(t::kNotProven));
    case Why::kProgramNotFound:
      return words_(t::kWithReason, {words_(t::kProgramNotFound), verdict.detail});
    case Why::kNotCompacted:
      return std::string(words_(t::kNotCompacted));
    // Also reached for kStatus when the verdict holds no status.
    default:
      return {};
  }
}

std::string SaidOf(const Job& job, const Verdict& verdict, const Words& words_) {
  if (verdict.is == Is::kStopped) return std::string(words_(t::kStopped));
  if (verdict.is == Is::kNotRun) return std::string(words_(t::kNotRun));
  if (verdict.Done()) {
    // The test is on the step, not on the kind: any finished job that has one is told as copied (a
    // single input) or merged, without its run status.
    if (job.step)
      return std::string(words_(job.step->inputs.size() == 1 ? t::kCopied : t::kMerged));
    if (job.kind == Job::Kind::kLines)
      return words_(t::kWithReason, {words_(t::kRan), RowOf(verdict, words_)});
    const std::string row = RowOf(verdict, words_);
    return row.empty() ? std::string(words_(t::kDone)) : row;
  }
  // With a reason this gives "FAILED: no whole index", without one the word for failed alone.
  const std::string row = RowOf(verdict, words_);
  return row.empty() ? std::string(words_(t::kFailed))
                     : words_(t::kWhyFailed, {words_(t::kFailed), row});
}

}  // namespace runner

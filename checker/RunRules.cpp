/*
 * Judges an indexer run from its log's last line and last rate line, and from whether its error
 * file has content. JudgeRun reads the log once, then passes one line to OutcomeOf and the other
 * to IsFastRun. Outcome and speed are independent, so a run that did not end normally can still
 * count as fast.
 */
#include "checker/RunRules.h"

#include <new>

#include "checker/LogReader.h"
#include "checker/RateNumber.h"
#include "common/Texts.h"
#include "platform/Error.h"

namespace checker {

namespace {

// The indexer pads its rate line so that the figure starts after this many bytes.
constexpr std::size_t kRateFigureOffset = 21;

using Outcome = common::RunStatus::Outcome;

}  // namespace

Outcome OutcomeOf(std::string_view lastLine, bool errorsPresent) {
  // A log without any line arrives as " ", not as empty, and so falls through to kNotEnded.
  if (lastLine.empty() || FoundNothingToIndex(lastLine))
    return errorsPresent ? Outcome::kMessages : Outcome::kIndexed;
  return Outcome::kNotEnded;
}

bool FoundNothingToIndex(std::string_view lastLine) {
  return lastLine == common::texts::kNoFilesToIndex;
}

std::string_view RateFigure(std::string_view rateLine) {
  return rateLine.size() > kRateFigureOffset ? rateLine.substr(kRateFigureOffset)
                                             : std::string_view();
}

std::optional<bool> IsFastRun(std::string_view rateLine, char separator) {
  const std::optional<DecimalFigure> rate = ParseRateNumber(RateFigure(rateLine), separator);
  if (!rate) return std::nullopt;
  // 0.1 x 10^2; a rate of exactly 10 compares equal and is not fast, 10.01 is.
  static const DecimalFigure kFastRate{false, "1", 2};  // 10
  return Compare(*rate, kFastRate) > 0;
}

RunJudgement JudgeRun(platform::FileSystem& fs, const std::string& logFile,
                      const std::string& errorFile, char separator) {
  LogLines lines;
  auto log = fs.OpenRead(logFile);
  try {
    lines = ReadLogLines(*log, common::texts::kRateMarker);
  } catch (const std::bad_alloc&) {
    throw platform::Error("Not enough memory for a line", logFile);
  }
  log->Close();
  RunJudgement judgement;
  judgement.nothingToIndex = FoundNothingToIndex(lines.lastLine);
  // The order matters: Size is asked only of a named file that exists.
  const bool errors = !errorFile.empty() && fs.FileExists(errorFile) && fs.Size(errorFile) > 0;
  judgement.status.outcome = OutcomeOf(lines.lastLine, errors);
  judgement.status.fast =
      !lines.rateLine.empty() && IsFastRun(lines.rateLine, separator).value_or(false);
  return judgement;
}

}  // namespace checker

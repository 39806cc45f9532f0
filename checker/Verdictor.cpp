#include "checker/Verdictor.h"

#include <chrono>
#include <new>
#include <string>
#include <vector>

#include "checker/LogReader.h"
#include "checker/RateNumber.h"
#include "checker/RunRules.h"
#include "common/DayCount.h"
#include "common/ErrorText.h"
#include "common/SummaryLine.h"
#include "common/Texts.h"
#include "platform/Error.h"

namespace checker {

namespace {

namespace texts = common::texts;

using Outcome = common::RunStatus::Outcome;

void WriteLine(platform::System& system, std::string_view text, std::string_view name = {}) {
  std::string line(text);
  line.append(name);
  line.append("\r\n");
  system.WriteOut(line);
}

// Measures the error file: an empty one is deleted, one that holds something stays. A start
// without an error file name (one argument, or an empty second one) judges the log alone: there
// is nothing to measure or delete. Failing there instead would turn a plain look at one log into
// an error about a file the user never named.
bool KeepsErrors(platform::FileSystem& fs, const std::string& errorFile) {
  if (errorFile.empty()) return false;
  if (fs.SizeForUpdate(errorFile) > 0) return true;
  fs.Remove(errorFile);
  return false;
}

// An empty log line means the run ended normally; the error file tells whether it said
// something. A run that found nothing to index may have said why (a folder gone since the plan),
// so its error file is measured too and kept when it holds anything.
Outcome JudgeRun(platform::FileSystem& fs, platform::System& system, const std::string& logFile,
                 const std::string& errorFile, const std::string& lastLine) {
  if (OutcomeOf(lastLine, false) == Outcome::kNotEnded) {
    WriteLine(system, texts::kNotEndedNormally, logFile);
    return Outcome::kNotEnded;
  }
  const bool errors = KeepsErrors(fs, errorFile);
  if (FoundNothingToIndex(lastLine)) WriteLine(system, texts::kNoData);
  if (errors) WriteLine(system, texts::kErrorMessagesPresent, errorFile);
  return OutcomeOf(lastLine, errors);
}

// The figure after the rate line's first bytes; above 10 files a second marks a fast run.
bool IsFast(const std::string& rateLine, char separator, const std::string& logFile) {
  const std::optional<bool> fast = IsFastRun(rateLine, separator);
  if (!fast) {
    throw platform::Error(
        "'" + std::string(RateFigure(rateLine)) + "' is not a valid number of files per second",
        logFile);
  }
  return *fast;
}

// runplan's lanes run several checks at once on one summary log. On Windows a check that finds
// the log held by another gets a sharing violation: it waits its turn, up to 10 seconds.
constexpr auto kSummaryPause = std::chrono::milliseconds(25);
constexpr int kSummaryTries = 400;

std::unique_ptr<platform::OutputFile> AppendWhenFree(platform::FileSystem& fs,
                                                     platform::System& system,
                                                     const std::string& path) {
  for (int tries = 1;; ++tries) {
    try {
      return fs.Append(path);
    } catch (const platform::Error& error) {
      if (error.kind() != platform::Error::Kind::kInUse || tries == kSummaryTries) throw;
    }
    system.Pause(kSummaryPause);
  }
}

void Judge(platform::FileSystem& fs, platform::System& system,
           const std::vector<std::string>& args) {
  const std::string& logFile = args[0];
  const std::string errorFile = args.size() > 1 ? args[1] : std::string();

  LogLines lines;
  auto log = fs.OpenRead(logFile);
  try {
    lines = ReadLogLines(*log, texts::kRateMarker);
  } catch (const std::bad_alloc&) {
    throw platform::Error("Not enough memory for a line", logFile);
  }
  log->Close();

  common::RunStatus status{JudgeRun(fs, system, logFile, errorFile, lines.lastLine)};
  if (args.size() < 3) return;

  status.fast =
      !lines.rateLine.empty() && IsFast(lines.rateLine, system.DecimalSeparator(), logFile);

  // Append creates a missing summary log but never empties one it cannot open: earlier
  // lines outlive a locked or read-only file, which fails like any other file operation.
  auto summary = AppendWhenFree(fs, system, args[2]);
  summary->Write(common::SummaryLineText({logFile, status, common::DayCount(system.Now())}));
  summary->Close();
}

}  // namespace

int RunVerdictor(platform::FileSystem& fs, platform::System& system) {
  try {
    const std::vector<std::string> args = system.Arguments();
    if (platform::AsksForUsage(args)) {
      WriteLine(system, texts::kVerdictorUsage);
      return 0;
    }
    if (args.empty()) {
      WriteLine(system, texts::kUsageLine1);
      WriteLine(system, texts::kUsageLine2);
      return 0;
    }
    Judge(fs, system, args);
    return 0;
  } catch (const platform::Error& error) {
    system.WriteErr("verdictor: " + common::ErrorText(error) + "\r\n");
    return 1;
  }
}

}  // namespace checker

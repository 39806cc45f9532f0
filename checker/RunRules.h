#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/SummaryLine.h"
#include "platform/FileSystem.h"

// The checker's rules for one indexer run, for the checker itself and for runplan, which judges
// each group by them without the summary log.
namespace checker {

// From the log's last line, and whether the error file holds anything (asked only when the
// last line needs it): ended normally (the last line empty), found nothing to index (the last
// line says so), or did not end normally (any other last line, also no line at all).
common::RunStatus::Outcome OutcomeOf(std::string_view lastLine, bool errorsPresent);

// True when the last line says there was nothing to index.
bool FoundNothingToIndex(std::string_view lastLine);

// The files-per-second figure of a rate line: what follows the bytes the indexer pads it with.
std::string_view RateFigure(std::string_view rateLine);

// More than 10 files a second is a fast run. Nothing when the rate line's figure is no number.
std::optional<bool> IsFastRun(std::string_view rateLine, char separator);

// How a run went, read from its files without touching them.
struct RunJudgement {
  common::RunStatus status;
  bool nothingToIndex = false;
};

// Judges a run from its log file and error file as the checker would, without deleting or
// writing anything; a missing error file holds nothing (the checker deletes an empty one). A rate
// figure that is no number counts as no fast run. Throws platform::Error when the log cannot be
// read.
RunJudgement JudgeRun(platform::FileSystem& fs, const std::string& logFile,
                      const std::string& errorFile, char separator);

}  // namespace checker

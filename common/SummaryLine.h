#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/LocalTime.h"

// The summary line that the checker appends to all.log for each indexer run it judges:
// "LOG,STATUS,STAMP". Written by the checker; read by the user and by runplan.
namespace common {

// How the checker judged a run: its run status.
struct RunStatus {
  enum class Outcome {
    kIndexed = 0,   // ended normally, nothing on its error output, or nothing to index
    kMessages = 2,  // ended normally with messages on its error output
    kNotEnded = 3,  // did not end normally
  };
  Outcome outcome = Outcome::kIndexed;
  bool fast = false;  // more than ten files a second, which adds 10 to the number

  // 0, 2, 3, 10, 12 or 13.
  int Number() const;
  // Nothing for any other number.
  static std::optional<RunStatus> FromNumber(int number);

  bool operator==(const RunStatus&) const = default;
};

struct SummaryLine {
  std::string logFile;  // the log as the checker received it; it may hold commas
  RunStatus status;
  double stamp = 0;  // local time in days since 30 December 1899
};

// The line with its CR LF. The stamp is always 23 characters: the sign's place (a space or "-"),
// 15 significant digits with the point after the first, "E", the exponent's sign and four
// digits: " 4.63711831380208E+0004".
std::string SummaryLineText(const SummaryLine& line);

// A line without its line end, split at its last two commas. Nothing for a line that is not a
// summary line.
std::optional<SummaryLine> ReadSummaryLine(std::string_view line);

// The stamp's 23 characters for `days`.
std::string FormatTimeStamp(double days);

// The stamp of a local time.
std::string TimeStamp(const platform::LocalTime& time);

}  // namespace common

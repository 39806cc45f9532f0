/*
 * Converts an indexer run's result to one comma-separated line and parses such a line back.
 * Writing folds outcome and speed flag into one number; reading yields nothing unless number and
 * stamp both parse to their last character. The stamp keeps 15 significant digits, so a double
 * read back can differ slightly from the one written.
 */
#include "common/SummaryLine.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "common/DayCount.h"

namespace common {

int RunStatus::Number() const {
  return static_cast<int>(outcome) + (fast ? 10 : 0);
}

std::optional<RunStatus> RunStatus::FromNumber(int number) {
  // 13 becomes outcome 3 with fast set; 1, 11 and 20 (which leaves 10) match no case.
  const bool fast = number >= 10;
  switch (fast ? number - 10 : number) {
    case 0:
      return RunStatus{Outcome::kIndexed, fast};
    case 2:
      return RunStatus{Outcome::kMessages, fast};
    case 3:
      return RunStatus{Outcome::kNotEnded, fast};
    default:
      return std::nullopt;
  }
}

std::string SummaryLineText(const SummaryLine& line) {
  return line.logFile + "," + std::to_string(line.status.Number()) + "," +
         FormatTimeStamp(line.stamp) + "\r\n";
}

std::optional<SummaryLine> ReadSummaryLine(std::string_view line) {
  const std::size_t second = line.rfind(',');
  // A comma at position 0 leaves no room for another before it, and second - 1 would wrap round to
  // npos, making the next search cover the whole line.
  if (second == std::string_view::npos || second == 0) return std::nullopt;
  const std::size_t first = line.rfind(',', second - 1);
  if (first == std::string_view::npos) return std::nullopt;
  SummaryLine read;
  read.logFile = std::string(line.substr(0, first));
  const std::string_view status = line.substr(first + 1, second - first - 1);
  int number = 0;
  auto [statusEnd, statusError] =
      std::from_chars(status.data(), status.data() + status.size(), number);
  // An empty field fails in from_chars; "2x" parses as 2 but stops early, so the end is compared
  // too.
  if (statusError != std::errc() || statusEnd != status.data() + status.size()) return std::nullopt;
  const std::optional<RunStatus> known = RunStatus::FromNumber(number);
  if (!known) return std::nullopt;
  read.status = *known;
  // from_chars skips no blanks, so the space in the sign's place must go first.
  std::string_view stamp = line.substr(second + 1);
  while (!stamp.empty() && stamp.front() == ' ') stamp.remove_prefix(1);
  auto [stampEnd, stampError] =
      std::from_chars(stamp.data(), stamp.data() + stamp.size(), read.stamp);
  if (stampError != std::errc() || stampEnd != stamp.data() + stamp.size()) return std::nullopt;
  return read;
}

std::string FormatTimeStamp(double days) {
  // printf rounds correctly to 15 significant digits; only its exponent width differs by
  // runtime ("E+04" or "E+004"), so the exponent is written anew.
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.14E", days);
  const std::string_view text(digits);
  const std::size_t e = text.find('E');
  // atoi takes the sign and any leading zeros: "+04" and "+004" both give 4, written below as
  // "E+0004".
  const int exponent = std::atoi(digits + e + 1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
  std::string stamp;
  if (text.front() != '-') stamp += ' ';
  stamp.append(text.substr(0, e));
  stamp.append(tail);
  return stamp;
}

std::string TimeStamp(const platform::LocalTime& time) {
  return FormatTimeStamp(DayCount(time));
}

}  // namespace common

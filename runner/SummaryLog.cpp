#include "runner/SummaryLog.h"

#include <charconv>

namespace runner {

namespace {

std::optional<int> Found(const std::map<std::string, int>& map, const std::string& key) {
  auto it = map.find(key);
  return it == map.end() ? std::nullopt : std::optional<int>(it->second);
}

}  // namespace

std::optional<SummaryLine> ParseSummaryLine(std::string_view line) {
  const std::size_t second = line.rfind(',');
  if (second == std::string_view::npos || second == 0) return std::nullopt;
  const std::size_t first = line.rfind(',', second - 1);
  if (first == std::string_view::npos) return std::nullopt;
  SummaryLine parsed;
  parsed.log = std::string(line.substr(0, first));
  const std::string_view status = line.substr(first + 1, second - first - 1);
  auto [statusEnd, statusError] =
      std::from_chars(status.data(), status.data() + status.size(), parsed.status);
  if (statusError != std::errc() || statusEnd != status.data() + status.size()) return std::nullopt;
  std::string_view stamp = line.substr(second + 1);
  while (!stamp.empty() && stamp.front() == ' ') stamp.remove_prefix(1);
  auto [stampEnd, stampError] =
      std::from_chars(stamp.data(), stamp.data() + stamp.size(), parsed.stamp);
  if (stampError != std::errc() || stampEnd != stamp.data() + stamp.size()) return std::nullopt;
  return parsed;
}

std::optional<int> SummaryLogs::Latest(const std::string& path, const std::string& log) {
  return Found(ReadOn(path).latest, log);
}

void SummaryLogs::Expect(const std::string& path, const std::string& log) {
  ReadOn(path).appended.erase(log);
}

std::optional<int> SummaryLogs::Appended(const std::string& path, const std::string& log) {
  return Found(ReadOn(path).appended, log);
}

// Takes in the whole lines appended since the last look. A line still being written has no
// line feed yet and waits for the next look.
SummaryLogs::Log& SummaryLogs::ReadOn(const std::string& path) {
  Log& log = logs_[path];
  if (!fs_.FileExists(path)) {
    log.offset = 0;  // a summary log made anew starts from its beginning
    return log;
  }
  auto file = fs_.OpenRead(path);
  if (!file->SeekTo(log.offset)) {
    log.offset = 0;
    file->SeekTo(0);
  }
  std::string bytes;
  char buffer[65536];
  for (std::size_t n; (n = file->Read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  file->Close();
  const std::size_t end = bytes.rfind('\n');
  if (end == std::string::npos) return log;
  log.offset += end + 1;
  std::string_view lines(bytes.data(), end + 1);
  while (!lines.empty()) {
    const std::size_t feed = lines.find('\n');
    std::string_view line = lines.substr(0, feed);
    lines.remove_prefix(feed + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::optional<SummaryLine> parsed = ParseSummaryLine(line);
    if (!parsed) continue;
    log.appended[parsed->log] = parsed->status;
    if (parsed->stamp > scriptStamp_) log.latest[parsed->log] = parsed->status;
  }
  return log;
}

}  // namespace runner

#include "runner/SummaryLog.h"

#include "common/SummaryLine.h"

namespace runner {

namespace {

std::optional<int> Found(const std::map<std::string, int>& map, const std::string& key) {
  auto it = map.find(key);
  return it == map.end() ? std::nullopt : std::optional<int>(it->second);
}

}  // namespace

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
    const std::optional<common::SummaryLine> parsed = common::ReadSummaryLine(line);
    if (!parsed) continue;
    const int status = parsed->status.Number();
    log.appended[parsed->logFile] = status;
    if (parsed->stamp > scriptStamp_) log.latest[parsed->logFile] = status;
  }
  return log;
}

}  // namespace runner

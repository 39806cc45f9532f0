/*
 * Shows the progress of a folder walk on one status line, rewritten at most once per interval
 * while the walk runs. Start must come first, since it sets the time that Walking and Finish
 * measure from.
 */
#include "planner/ParcelorWalkStatus.h"

#include <cstdio>

#include "common/Texts.h"
#include "platform/PathText.h"

namespace planner {

namespace {

// 1234567 as 1,234,567.
std::string Grouped(std::int64_t value) {
  std::string digits = std::to_string(value);
  const std::size_t first = digits[0] == '-' ? 1 : 0;
  // Works from the right, so an insertion never shifts the places still to come: 1234567 gets a
  // comma at 4, then at 1. The sign is not counted as a digit, so -123 stays as it is.
  for (std::size_t at = digits.size(); at > first + 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string Clock(std::chrono::steady_clock::duration elapsed) {
  // Whole seconds, rounded down: 3725 gives 1:02:05. Hours are not wrapped into days.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

}  // namespace

std::string WalkStatusText(std::int64_t folders, std::int64_t files,
                           std::chrono::steady_clock::duration elapsed, std::string_view folder) {
  namespace t = common::texts;
  std::string text = std::string(t::kFolderCount) + " " + Grouped(folders) + "  " +
                     std::string(t::kFileCount) + " " + Grouped(files) + "  " +
                     std::string(t::kElapsed) + " " + Clock(elapsed) + "  ";
  // An empty folder name marks the end of the walk, as Finish passes it.
  if (folder.empty()) return text + std::string(t::kReadingDone);
  // Without its closing backslash, the folder's own name is what stays when the line shortens
  // a long path in the middle. A drive's root keeps it.
  if (folder.size() > 3 && platform::path::EndsWithBackslash(folder)) folder.remove_suffix(1);
  return text + std::string(t::kReading) + " " + std::string(folder);
}

WalkStatus::WalkStatus(ui::Control& line, std::chrono::milliseconds interval, Clock clock)
    : line_(line), interval_(interval), clock_(std::move(clock)) {}

void WalkStatus::Start() {
  // With the next time equal to the start, the first Walking call writes at once.
  start_ = next_ = clock_();
  folders_ = 0;
  line_.SetText("");
}

void WalkStatus::Walking(const common::WalkProgress& progress) {
  // Stored before the interval check, because Finish is given only the file count and needs the
  // latest folder count even from a call that wrote nothing.
  folders_ = progress.folders;
  const TimePoint now = clock_();
  if (now < next_) return;
  line_.SetText(WalkStatusText(progress.folders, progress.files, now - start_, progress.folder));
  next_ = now + interval_;
}

void WalkStatus::Finish(std::int64_t files) {
  line_.SetText(WalkStatusText(folders_, files, clock_() - start_, ""));
}

}  // namespace planner

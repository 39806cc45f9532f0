#include "ui/ListFeed.h"

#include <algorithm>

namespace ui {

namespace {

// After an update, the list waits this many times as long as the update took: a twentieth of
// the time for the list at most.
constexpr int kWaitPerUpdateTime = 19;
// New lines show at least this often, however slow the list.
constexpr std::chrono::steady_clock::duration kLongestWait = std::chrono::seconds(1);

}  // namespace

ListFeed::ListFeed(Application& app, ListBox& list, std::chrono::milliseconds interval, Clock clock)
    : app_(app),
      list_(list),
      interval_(interval),
      clock_(std::move(clock)),
      lastPump_(clock_()),
      nextBurst_(lastPump_) {}

void ListFeed::Clear() {
  waiting_.clear();
  list_.Clear();
}

void ListFeed::Add(const std::string& line) {
  waiting_.push_back(line);
}

void ListFeed::KeepResponsive() {
  const TimePoint now = clock_();
  if (now - lastPump_ < interval_) return;
  if (now >= nextBurst_) Flush();
  app_.ProcessMessages();
  lastPump_ = clock_();
}

void ListFeed::Flush() {
  if (waiting_.empty()) return;
  const TimePoint start = clock_();
  // Taken first: a burst that fails on its way is not handed over a second time.
  const std::vector<std::string> burst = std::move(waiting_);
  waiting_.clear();
  list_.AddLines(burst);
  const TimePoint end = clock_();
  const std::chrono::steady_clock::duration wait = (end - start) * kWaitPerUpdateTime;
  nextBurst_ = end + std::clamp<std::chrono::steady_clock::duration>(wait, interval_, kLongestWait);
}

}  // namespace ui

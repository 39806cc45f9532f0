#include "ui/ListFeed.h"

namespace ui {

ListFeed::ListFeed(Application& app, ListBox& list, std::chrono::milliseconds interval, Clock clock)
    : app_(app), list_(list), interval_(interval), clock_(std::move(clock)), last_(clock_()) {}

void ListFeed::Clear() {
  waiting_.clear();
  list_.Clear();
}

void ListFeed::Add(const std::string& line) {
  waiting_.push_back(line);
}

void ListFeed::KeepResponsive() {
  if (!Due()) return;
  Flush();
  app_.ProcessMessages();
  last_ = clock_();
}

void ListFeed::Flush() {
  if (waiting_.empty()) return;
  list_.AddLines(waiting_);
  waiting_.clear();
}

bool ListFeed::Due() {
  return clock_() - last_ >= interval_;
}

}  // namespace ui

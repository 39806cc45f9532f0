#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "ui/Ui.h"

namespace ui {

// Lines for a list box, handed over in bursts. A walk may report thousands of lines a second;
// one by one, each would redraw the list and the window could not keep pace. Lines wait here
// and reach the list at most once per interval, all in one update, and window messages are
// handled once per interval. An update costs about the same for one line as for many (under
// Wine tens of milliseconds, mostly the scroll bar drawn again), so after an update the next
// waits nineteen times as long as it took, at least the interval and at most a second: the
// list takes a twentieth of the time at most, and still shows new lines every second. Once
// Flush has run, the list holds every line in order.
class ListFeed {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  ListFeed(Application& app, ListBox& list,
           std::chrono::milliseconds interval = std::chrono::milliseconds(50),
           Clock clock = std::chrono::steady_clock::now);
  ListFeed(const ListFeed&) = delete;
  ListFeed& operator=(const ListFeed&) = delete;

  // Empties the list, and drops the lines still waiting.
  void Clear();
  // Queues a line for the next burst.
  void Add(const std::string& line);
  // Handles window messages, and first hands over the waiting lines, when each is due.
  void KeepResponsive();
  // Hands over every waiting line now.
  void Flush();

 private:
  using TimePoint = std::chrono::steady_clock::time_point;

  Application& app_;
  ListBox& list_;
  std::chrono::milliseconds interval_;
  Clock clock_;
  TimePoint lastPump_;
  TimePoint nextBurst_;
  std::vector<std::string> waiting_;
};

}  // namespace ui

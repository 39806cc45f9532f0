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
// Wine mostly the scroll bar's redraw, tens of milliseconds), so after a slow update the next
// one waits until the list has had at most a tenth of the time, and at most a second. Once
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

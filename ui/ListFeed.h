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
// handled at the same moments. Once Flush has run, the list holds every line in order.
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
  // Hands over the waiting lines and handles window messages, when it is due.
  void KeepResponsive();
  // Hands over every waiting line now.
  void Flush();

 private:
  bool Due();

  Application& app_;
  ListBox& list_;
  std::chrono::milliseconds interval_;
  Clock clock_;
  std::chrono::steady_clock::time_point last_;
  std::vector<std::string> waiting_;
};

}  // namespace ui

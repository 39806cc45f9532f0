/*
 * Runs processes that exist only as entries in running_, on a clock, now_, that moves only inside
 * WaitAny. Start records the command, asks behaviour for the outcome and stores it with an end
 * time. WaitAny picks the listed process that ends first, moves the clock there and only then
 * applies effects and output. Stop just marks an entry, so WaitAny must still be called to collect
 * it.
 */
#include "tests/support/FakeProcesses.h"

#include <algorithm>

#include "platform/Error.h"

namespace testing_support {

namespace {

std::vector<std::string> BatchLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  if (!lines.empty() && lines.front() == "@echo off") lines.erase(lines.begin());
  return lines;
}

}  // namespace

void FakeProcesses::FailNthStart(int n, const std::string& message) {
  startsToFail_ = n;
  failMessage_ = message;
}

platform::Processes::Id FakeProcesses::Start(const std::vector<std::string>& arguments,
                                             const std::string& folder,
                                             const std::string& outputFile) {
  // FailNthStart(2) lets one start through (2 to 1) and throws at the next (1 to 0); at 0 later
  // starts work again. A failed start leaves no record, output file or id.
  if (startsToFail_ > 0 && --startsToFail_ == 0)
    throw platform::Error(failMessage_, arguments.empty() ? folder : arguments[0]);
  Started started{arguments, folder, outputFile, {}, now_};
  // The interpreter's last argument is the batch file, named from the folder it runs in.
  if (arguments.size() == 4 && arguments[3].rfind(".\\", 0) == 0)
    started.lines = BatchLines(fs_.Content(folder + arguments[3].substr(2)));
  fs_.AddFile(outputFile, "");
  starts.push_back(started);
  const Run run = behaviour ? behaviour(started) : Run{};
  const Id id = next_++;
  running_[id] = Process{starts.size() - 1, now_ + run.duration, run};
  mostAtOnce = std::max(mostAtOnce, running_.size());
  if (interruptAtStart > 0 && static_cast<int>(starts.size()) == interruptAtStart) {
    interrupted_ = true;
    interruptPending_ = true;
  }
  return id;
}

std::optional<platform::Processes::Exit> FakeProcesses::WaitAny(const std::vector<Id>& running,
                                                                std::chrono::milliseconds limit) {
  if (interruptPending_) {
    interruptPending_ = false;
    return std::nullopt;
  }
  Id first = 0;
  for (Id id : running) {
    auto it = running_.find(id);
    if (it != running_.end() && (first == 0 || it->second.end < running_.at(first).end)) first = id;
  }
  // An end exactly at the limit counts: for a process of 1000 ms and a limit of 500, the first
  // wait gives nullopt and the second the exit.
  if (first == 0 || running_.at(first).end > now_ + limit) {
    now_ += limit;
    return std::nullopt;
  }
  Process process = running_.at(first);
  running_.erase(first);
  // The process may have ended while another was waited for; the clock must not go back to that
  // end.
  now_ = std::max(now_, process.end);
  // Neither effects nor output: the output file stays as Start made it, empty.
  if (process.stopped) return Exit{first, kStoppedCode};
  if (process.run.effects) process.run.effects();
  fs_.AddFile(starts[process.start].outputFile, process.run.output);
  return Exit{first, process.run.code};
}

void FakeProcesses::Stop(Id id) {
  auto it = running_.find(id);
  if (it == running_.end()) return;
  stops.push_back(it->second.start);
  it->second.stopped = true;
  it->second.end = now_;
}

}  // namespace testing_support

#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Processes.h"
#include "tests/support/MemoryFileSystem.h"

namespace testing_support {

// Processes in memory, in the manner of MemoryFileSystem: each start is recorded with the
// batch file it runs, the test decides what the process does and how long it takes, and a
// clock of its own moves on to the next end whenever the program waits. Starts can be made to
// fail, and a start can come with a Ctrl+C.
class FakeProcesses : public platform::Processes {
 public:
  struct Started {
    std::vector<std::string> arguments;
    std::string folder;
    std::string outputFile;
    std::vector<std::string> lines;  // of the batch file it runs, "@echo off" left out
    std::chrono::milliseconds at{0};
  };
  // What a started process does: it runs for `duration`, then `effects` act on the disk, its
  // `output` lands in its output file and it ends with `code`.
  struct Run {
    std::chrono::milliseconds duration{1000};
    std::uint32_t code = 0;
    std::string output;
    std::function<void()> effects;
  };

  explicit FakeProcesses(MemoryFileSystem& fs) : fs_(fs) {}

  std::function<Run(const Started&)> behaviour;  // none: every process runs 1 s and ends with 0
  std::string interpreter = "C:\\Windows\\system32\\cmd.exe";
  unsigned processors = 4;
  std::uint64_t memory = std::uint64_t{8} << 30;  // the machine's physical memory
  int interruptAtStart = 0;  // the n-th start (1: the first) comes with a Ctrl+C
  std::uint64_t currentId = 4242;
  std::set<std::uint64_t> alive;  // other processes that run

  std::vector<Started> starts;
  std::vector<std::size_t> stops;  // indexes into `starts`
  std::vector<std::string> titles;
  std::size_t mostAtOnce = 0;
  bool caught = false;  // CatchInterrupt was called

  // The n-th start from now on (1: the next) throws platform::Error with `message`.
  void FailNthStart(int n, const std::string& message = "The system cannot find the file");
  std::size_t Running() const { return running_.size(); }

  std::string CommandInterpreter() override { return interpreter; }
  Id Start(const std::vector<std::string>& arguments, const std::string& folder,
           const std::string& outputFile) override;
  std::optional<Exit> WaitAny(const std::vector<Id>& running,
                              std::chrono::milliseconds limit) override;
  void Stop(Id id) override;
  unsigned LogicalProcessors() override { return processors; }
  std::uint64_t PhysicalMemory() override { return memory; }
  std::uint64_t CurrentId() override { return currentId; }
  bool IsRunning(std::uint64_t id) override { return alive.count(id) > 0; }
  void CatchInterrupt() override { caught = true; }
  bool Interrupted() override { return interrupted_; }
  void SetTitle(std::string_view title) override { titles.emplace_back(title); }
  std::chrono::milliseconds SteadyTime() override { return now_; }

 private:
  struct Process {
    std::size_t start;
    std::chrono::milliseconds end;
    Run run;
    bool stopped = false;
  };

  MemoryFileSystem& fs_;
  std::map<Id, Process> running_;
  std::chrono::milliseconds now_{0};
  Id next_ = 1;
  int startsToFail_ = 0;
  std::string failMessage_;
  bool interrupted_ = false;
  bool interruptPending_ = false;
};

}  // namespace testing_support

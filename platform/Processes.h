#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Starting other programs and waiting for them: what runplan asks of the system besides files.
namespace platform {

class Processes {
 public:
  using Id = std::uint64_t;

  struct Exit {
    Id id = 0;
    std::uint32_t code = 0;  // a process ended by Stop reports kStoppedCode
  };

  // The exit code of a stopped process (Windows' own code for a console Ctrl+C).
  static constexpr std::uint32_t kStoppedCode = 0xC000013Au;

  virtual ~Processes() = default;

  // The full path of the system's command interpreter for batch files; empty where the system
  // has none.
  virtual std::string CommandInterpreter() = 0;

  // Starts `arguments` (the program first, then its arguments, code page 932) in `folder`
  // (empty: the current folder), standard input empty, standard output and error into
  // `outputFile`, which is created anew. Everything the process starts belongs to it: Stop ends
  // them together, and what is left when the process ends is ended with it. Throws
  // platform::Error when it cannot start.
  virtual Id Start(const std::vector<std::string>& arguments, const std::string& folder,
                   const std::string& outputFile) = 0;

  // Waits until one of `running` has ended, at most `limit`, and returns it with its exit code;
  // it is then gone and not reported again. Nothing after the limit, nor when an interrupt
  // arrives (each interrupt wakes one wait).
  virtual std::optional<Exit> WaitAny(const std::vector<Id>& running,
                                      std::chrono::milliseconds limit) = 0;

  // Ends a running process with everything it started; WaitAny reports its end.
  virtual void Stop(Id id) = 0;

  virtual unsigned LogicalProcessors() = 0;
  // The machine's physical memory in bytes; 0 when the system does not say.
  virtual std::uint64_t PhysicalMemory() = 0;

  // This program's own process number.
  virtual std::uint64_t CurrentId() = 0;

  // True while a process with that number runs, on this computer.
  virtual bool IsRunning(std::uint64_t id) = 0;

  // From now on Ctrl+C, and closing the console or terminal, are caught: they set Interrupted
  // and wake WaitAny instead of ending this program; the processes started here do not get
  // them.
  virtual void CatchInterrupt() = 0;
  virtual bool Interrupted() = 0;

  // The console's title, where there is a console to show one.
  virtual void SetTitle(std::string_view title) = 0;

  // A clock that only goes forward, for measuring durations.
  virtual std::chrono::milliseconds SteadyTime() = 0;
};

// The backend of this build.
Processes& RealProcesses();

}  // namespace platform

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/FileSystem.h"
#include "platform/LocalTime.h"

namespace runner {

// One run per index folder: the lock file there names the process that runs and when it
// started. The system lets go of it when that process ends in any way, so a lock left behind
// by a run that was killed is taken over.
class RunLock {
 public:
  static constexpr std::string_view kName = "runplan.lock";

  // Another run holds the index folder: `holder` is what its lock file says.
  struct Held {
    std::string path;
    std::string holder;
  };

  // Takes the lock of `indexFolder` for process `id`, started at `now`. Throws Held when another
  // run has it; platform::Error when the lock file cannot be made or written.
  static RunLock Take(platform::FileSystem& fs, const std::string& indexFolder, std::uint64_t id,
                      const platform::LocalTime& now);

  // What the lock of a run that is gone said, when this run took it over from one.
  const std::optional<std::string>& TakenOver() const { return takenOver_; }

  // Lets go at the end of the run, removing the lock file.
  void Release();

 private:
  std::unique_ptr<platform::HeldFile> file_;
  std::optional<std::string> takenOver_;
};

}  // namespace runner

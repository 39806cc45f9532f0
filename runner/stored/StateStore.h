#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "runner/stored/FolderState.h"

namespace runner {

// The states that runplan keeps in the index folder, a file each in runplan.state: what each
// group was built from, and what the files outside every group were at the last final run. A
// state taken before a job starts waits beside its kept one until the job is done.
class StateStore {
 public:
  static constexpr std::string_view kFolder = "runplan.state";

  StateStore(platform::FileSystem& fs, std::string indexFolder);

  // The state kept under `name`; nothing when there is none, or it cannot be read.
  std::optional<FolderState> Kept(const std::string& name);
  // Writes `state` as waiting under `name`. Throws platform::Error.
  void Wait(const std::string& name, const FolderState& state);
  // The waiting state becomes the kept one. Throws platform::Error.
  void Keep(const std::string& name);
  // The waiting state goes; the kept one stays. Throws platform::Error.
  void Drop(const std::string& name);

 private:
  std::string Path(const std::string& name) const;

  platform::FileSystem& fs_;
  std::string folder_;
};

// The states of `folders`, `width` walks at a time side by side; nothing for a folder that
// cannot be searched. The file services must allow walks on several threads.
std::vector<std::optional<FolderState>> TakeStates(platform::FileSystem& fs,
                                                   const std::vector<std::string>& folders,
                                                   unsigned width);

}  // namespace runner

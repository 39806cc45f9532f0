#pragma once

#include <functional>
#include <optional>
#include <set>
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
  // The state that waits since this run's Wait becomes the kept one; without one, none is kept
  // (an earlier run's waiting state is no state of this job). Throws platform::Error.
  void Keep(const std::string& name);
  // The waiting state goes; the kept one stays. Throws platform::Error.
  void Drop(const std::string& name);

 private:
  std::string Path(const std::string& name) const;

  platform::FileSystem& fs_;
  std::string folder_;
  std::set<std::string> waiting_;  // the names this run wrote a waiting state for
};

// A folder's state as TakeState took it: the state; nothing for a folder gone; or, in `error`,
// why the folder could not be listed.
struct TakenState {
  std::optional<FolderState> state;
  std::string error;
};

// The states of `folders`, `width` walks at a time side by side. The file services must allow
// walks on several threads.
std::vector<TakenState> TakeStates(platform::FileSystem& fs,
                                   const std::vector<std::string>& folders, unsigned width);

// The same for `count` states of any kind, `take(i)` giving the i-th or throwing platform::Error.
std::vector<TakenState> TakeStatesBy(
    std::size_t count, const std::function<std::optional<FolderState>(std::size_t)>& take,
    unsigned width);

}  // namespace runner

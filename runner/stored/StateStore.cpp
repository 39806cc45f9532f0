#include "runner/stored/StateStore.h"

#include <atomic>
#include <thread>

#include "platform/Error.h"

namespace runner {

StateStore::StateStore(platform::FileSystem& fs, std::string indexFolder)
    : fs_(fs), folder_(std::move(indexFolder) + std::string(kFolder) + "\\") {}

std::string StateStore::Path(const std::string& name) const {
  return folder_ + name;
}

std::optional<FolderState> StateStore::Kept(const std::string& name) {
  try {
    if (!fs_.FileExists(Path(name))) return std::nullopt;
    return ReadStateText(fs_.ReadAll(Path(name)));
  } catch (const platform::Error&) {
    return std::nullopt;  // a state that cannot be read counts as none: the job runs again
  }
}

void StateStore::Wait(const std::string& name, const FolderState& state) {
  fs_.MakeFolders(folder_);
  waiting_.erase(name);
  auto file = fs_.Create(Path(name) + ".new");
  file->Write(StateText(state));
  file->Flush();
  file->Close();
  waiting_.insert(name);
}

void StateStore::Keep(const std::string& name) {
  if (waiting_.erase(name) > 0) {
    fs_.Replace(Path(name) + ".new", Path(name));
    return;
  }
  // No state of this run waits: a .new there is an earlier run's and tells nothing of what the
  // job was built from, nor does the kept one now. Without either, the next refresh runs it.
  fs_.RemoveIfThere(Path(name) + ".new");
  fs_.RemoveIfThere(Path(name));
}

void StateStore::Drop(const std::string& name) {
  waiting_.erase(name);
  fs_.RemoveIfThere(Path(name) + ".new");
}

std::vector<TakenState> TakeStates(platform::FileSystem& fs,
                                   const std::vector<std::string>& folders, unsigned width) {
  return TakeStatesBy(
      folders.size(), [&](std::size_t i) { return TakeState(fs, folders[i]); }, width);
}

std::vector<TakenState> TakeStatesBy(
    std::size_t count, const std::function<std::optional<FolderState>(std::size_t)>& take,
    unsigned width) {
  std::vector<TakenState> states(count);
  std::atomic<std::size_t> next{0};
  auto walk = [&] {
    for (std::size_t i; (i = next++) < count;) {
      try {
        states[i].state = take(i);
      } catch (const platform::Error& error) {
        states[i].error = error.what();
      }
    }
  };
  const unsigned threads =
      static_cast<unsigned>(std::min<std::size_t>(width < 1 ? 1 : width, count));
  std::vector<std::thread> lanes;
  for (unsigned lane = 1; lane < threads; ++lane) lanes.emplace_back(walk);
  walk();
  for (std::thread& lane : lanes) lane.join();
  return states;
}

}  // namespace runner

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
  auto file = fs_.Create(Path(name) + ".new");
  file->Write(StateText(state));
  file->Close();
}

void StateStore::Keep(const std::string& name) {
  if (fs_.FileExists(Path(name) + ".new")) fs_.Replace(Path(name) + ".new", Path(name));
}

void StateStore::Drop(const std::string& name) {
  if (fs_.FileExists(Path(name) + ".new")) fs_.Remove(Path(name) + ".new");
}

std::vector<std::optional<FolderState>> TakeStates(platform::FileSystem& fs,
                                                   const std::vector<std::string>& folders,
                                                   unsigned width) {
  std::vector<std::optional<FolderState>> states(folders.size());
  std::atomic<std::size_t> next{0};
  auto walk = [&] {
    for (std::size_t i; (i = next++) < folders.size();) states[i] = TakeState(fs, folders[i]);
  };
  const unsigned threads =
      static_cast<unsigned>(std::min<std::size_t>(width < 1 ? 1 : width, folders.size()));
  std::vector<std::thread> lanes;
  for (unsigned lane = 1; lane < threads; ++lane) lanes.emplace_back(walk);
  walk();
  for (std::thread& lane : lanes) lane.join();
  return states;
}

}  // namespace runner

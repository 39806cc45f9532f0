#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

namespace runner {

// What a folder tree was when an index was built from it: every file below it with its path
// from the folder, its size and when it was last written, and every folder below it, read with
// the folder search alone (no file opened). Two states differ when a file was added, removed,
// resized or written, or a folder added or removed.
struct FolderState {
  struct Entry {
    std::string path;  // from the folder, "\" between names; a folder's ends with "\"
    std::uint64_t size = 0;
    std::uint64_t writeTime = 0;
    bool operator==(const Entry&) const = default;
  };
  std::vector<Entry> entries;  // sorted by path, byte by byte
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;

  bool operator==(const FolderState& other) const { return entries == other.entries; }
};

// The state of `folder` (ending with a backslash), leaving out the folders in `skipped` (full
// paths, each with its trailing backslash) with everything below them. Folders are walked as the
// planner walks them: a link or junction is a file, never followed. Nothing when the folder is
// gone: not found, where its parent folder can be listed. Throws platform::Error, with the
// platform's message, when it cannot be listed for any other reason (access denied, a share
// offline): that is no folder gone.
std::optional<FolderState> TakeState(platform::FileSystem& fs, const std::string& folder,
                                     const std::vector<std::string>& skipped = {});

// How two states differ.
struct StateChanges {
  std::uint64_t added = 0;
  std::uint64_t removed = 0;
  std::uint64_t changed = 0;  // resized or written
  bool Any() const { return added + removed + changed > 0; }
};
StateChanges Compare(const FolderState& before, const FolderState& now);

// A state as text, one entry a line ("size<TAB>time<TAB>path"), and back. Nothing for a text that
// is no state.
std::string StateText(const FolderState& state);
std::optional<FolderState> ReadStateText(std::string_view text);

}  // namespace runner

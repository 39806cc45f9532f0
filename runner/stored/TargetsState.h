#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "runner/stored/FolderState.h"

namespace runner {

// What the targets of a packed group's list were when its index was built: every file below each
// listed folder and every listed file, each under its full path, with its size and when it was
// last written, and each folder. A target that is gone leaves nothing; nothing at all when every
// target is gone. Throws platform::Error, as TakeState does, for a folder that cannot be listed
// for any other reason. A file added to a listed folder changes the state; one added beside listed
// files belongs to no group (the final run takes it).
std::optional<FolderState> TakeTargetsState(platform::FileSystem& fs,
                                            const std::vector<std::string>& targets);

}  // namespace runner

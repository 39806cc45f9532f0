#pragma once

#include <string>

#include "common/RunObserver.h"
#include "platform/FileSystem.h"

namespace merger {

// Lists every direct sub-folder of `folder` (ending in a backslash) as a line of its own: the
// folder, the name and a backslash, in the order the system delivers them. A folder that
// cannot be searched lists nothing.
void ListSubFolders(platform::FileSystem& fs, const std::string& folder,
                    common::RunObserver& observer);

}  // namespace merger

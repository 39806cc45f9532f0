#pragma once

#include <cstdint>
#include <string>

#include "platform/FileSystem.h"
#include "runner/jobs/Verdict.h"

namespace runner {

// Whether an index in `folder` that was judged done holds a file that Namazu's searcher reaches
// through an offset (common/IndexSet.h) past `ceiling`: the verdict is then failed, naming the
// files and their sizes, the ceiling in its detail. A folder that cannot be listed passes no
// check. The one check of every finished index, a set's part, and every merge's result.
bool PastIndexCeiling(platform::FileSystem& fs, const std::string& folder, std::int64_t ceiling,
                      Verdict& verdict);

}  // namespace runner

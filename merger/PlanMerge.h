#pragma once

#include <string>

#include "common/MergeScript.h"
#include "common/RunRecord.h"
#include "merger/PlanSet.h"
#include "platform/FileSystem.h"

namespace merger {

// The merge rounds for the recorded run into `indexFolder` (absolute, with its trailing
// backslash). Round 1 takes, in ascending number, the group folders that hold a whole index now
// (common/NamazuIndex.h; nmzmerge fails silently on a folder with less); each round pairs its
// inputs into result folders named from the next round, carrying a last odd one over by a copy;
// rounds go on while a round formed more than one result. The last result is copied into the
// index folder; a single group needs no merge, its own folder is the result when it holds a
// whole index. When one index would pass the record's ceiling, or `kept` names a set made before,
// the plan is a set of final indexes instead (PlanSet).
common::MergePlan PlanMerge(platform::FileSystem& fs, const std::string& indexFolder,
                            const common::RunRecord& record, const KeptParts& kept = {});

}  // namespace merger

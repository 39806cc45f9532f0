#pragma once

#include <string>

#include "common/MergeScript.h"
#include "common/RunObserver.h"
#include "common/RunRecord.h"
#include "platform/FileSystem.h"

namespace merger {

// Writes cm.bat into the index folder (made absolute) for the recorded run: the merge rounds
// over the group folders that hold a whole index now (PlanMerge), the copy of the last result into
// the index folder and the last index run over the recorded source folder; returns that plan.
// Lists the index folder's sub-folders first. When the plan is a set of final indexes, the list
// says so and each part's target list is written beside it before cm.bat.
// An empty folder text, or a path that no script line can carry, is refused with
// platform::Error before cm.bat is touched; every creation, write and the close throw
// platform::Error on failure.
common::MergePlan WriteMergeBatch(platform::FileSystem& fs, const std::string& indexFolderText,
                                  const common::RunRecord& record, common::RunObserver& observer);

}  // namespace merger

#pragma once

#include "common/MergeScript.h"
#include "common/RunObserver.h"

namespace merger {

// Tells the list what a set's plan leaves: the part count and the ceiling, each part's groups
// and the largest file it is estimated to hold, a group past the ceiling on its own and a set
// larger than one search takes, with what to do. Says nothing of a plan that makes one index.
void SaySet(const common::MergePlan& plan, common::RunObserver& observer);

}  // namespace merger

#pragma once

#include "common/RunObserver.h"
#include "planner/Plan.h"
#include "platform/FileSystem.h"

namespace planner {

// The planning run: makes the two folders absolute, each with its trailing backslash, parses
// the limits, makes the index folder,
// walks the source tree and classifies the plan list, reporting every list line to `observer`.
// A limit text that is not an integer takes its fallback, and the list says so before the walk.
// Writes no file; the index batch script and the run record are written from the plan.
// Refuses with platform::Error, before anything is listed or made, an empty folder text, a
// source folder that cannot be searched, and a source, index or program folder that no script
// line can carry. Folders of the tree that cannot be planned are left out, each with its list
// line, and a last line counts them when there are any.
Plan RunPlanner(platform::FileSystem& fs, const PlanRequest& request,
                common::RunObserver& observer);

}  // namespace planner

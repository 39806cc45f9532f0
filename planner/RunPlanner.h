#pragma once

#include "common/RunObserver.h"
#include "planner/Plan.h"
#include "platform/FileSystem.h"

namespace planner {

// The planning run: normalises the two folders, parses the limits, makes the index folder,
// walks the source tree and classifies the plan list, reporting every list line to `observer`.
// A limit text that is not an integer takes its fallback, and the list says so before the walk.
// Writes no file; the index batch script and the run record are written from the plan.
// Refuses with platform::Error an empty folder text and a source folder that cannot be
// searched, before anything is listed, and a plan with a path that no script line can carry,
// once the walk has listed its lines.
Plan RunPlanner(platform::FileSystem& fs, const PlanRequest& request,
                common::RunObserver& observer);

}  // namespace planner

#pragma once

#include "common/RunObserver.h"
#include "planner/Plan.h"
#include "platform/FileSystem.h"

namespace planner {

// The planning run, one call for the window, the unattended start and the tests: makes the two
// folders absolute, each with its trailing backslash, parses the limits, makes the index
// folder, walks the source tree and classifies the plan list, reporting every list line to
// `observer`; then writes ci.bat, the list of folders left out beside it, and the run record
// (the request's texts, then the group count and the two folders) into the settings file of
// the program directory, in this order.
// A limit text that is not an integer takes its fallback, and the list says so before the walk.
// Refuses with platform::Error, before anything is listed or made, an empty folder text, a
// source folder that cannot be searched, and a source, index or program folder that no script
// line can carry. Folders of the tree that cannot be planned are left out, each with its list
// line, and a line counts them when there are any. An empty plan says that no folder exceeds
// the limits. The last line tells how many of the tree's files the groups hold and how many are
// left to the final index run of cm.bat, and for a plan by folders badly shaped, so in numbers,
// with the packed plan's group count. A subfolder at the level limit stops the walk
// (Plan::stop): the list names it, and nothing is written. A file that cannot be written ends
// the run with platform::Error, and what follows it is not written.
Plan RunPlanner(platform::FileSystem& fs, const PlanRequest& request,
                common::RunObserver& observer);

}  // namespace planner

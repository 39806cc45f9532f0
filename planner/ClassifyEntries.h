#pragma once

#include "common/RunObserver.h"
#include "planner/Plan.h"

namespace planner {

// Each entry of the plan's entries (the walk's plan list) against its neighbours: an entry that
// begins the entry before it (the same folder or one of its ancestors) is covered by the
// previous one, else one that begins the entry after it and is not the same folder is covered
// by the next one; the others are the groups, numbered from 1 in order, except those whose path
// no script line can carry, which are left out. So of equal neighbours the first is the group.
// Sets each entry's class and group number, the group count and the files the groups hold, adds
// to the folders left out, and lists each entry with its number and its class's marker or the
// warning.
void ClassifyEntries(Plan& plan, common::RunObserver& observer);

}  // namespace planner

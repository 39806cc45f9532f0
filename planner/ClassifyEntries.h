#pragma once

#include <string>
#include <vector>

#include "common/RunObserver.h"
#include "planner/Plan.h"

namespace planner {

// Each entry of the plan list against its neighbours: an entry whose bytes occur in the entry
// before it (this folder or one inside it) is covered by the previous one, else one that
// occurs in the entry after it is covered by the next one; the others are the groups,
// numbered from 1 in order. Fills the plan's entries and group count, and lists each entry
// with its number and its class's marker.
void ClassifyEntries(const std::vector<std::string>& planlist, Plan& plan,
                     common::RunObserver& observer);

}  // namespace planner

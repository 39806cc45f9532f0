#pragma once

#include <cstdint>
#include <string>

#include "planner/Plan.h"

namespace planner {

// How the groups of a plan by folders came out against the limits: a user must see at once
// when most groups are a small part of the limits (many mknmz runs and merges for little) or some
// are far above them (the memory the limits were meant to bound).
struct PlanShape {
  std::int32_t groups = 0;
  std::int64_t medianFiles = 0, medianBytes = 0;    // the group in the middle by its share
  std::int64_t largestFiles = 0, largestBytes = 0;  // the group of the largest share
  bool badly = false;
};

// A group's share is the larger of its files against the file limit and its bytes against the
// byte limit. Badly shaped: of 8 groups or more, the middle one under a quarter of the limits;
// or any group over twice a limit.
PlanShape ShapeOf(const Plan& plan);

// What the list's closing line adds for a plan badly shaped, with the groups that packing would
// make: the figures, and the packed plan named with its group count. Empty for a plan in good
// shape, whose closing line stays as it was.
std::string BadShapeClause(const Plan& plan, std::size_t packedGroups);

}  // namespace planner

/*
 * Judges a plan by folders against its limits and words the result for the list. ShapeOf reduces
 * the group entries to a median and a largest group, both ranked by Share; BadShapeClause turns
 * these figures into text when the shape is bad.
 */
#include "planner/PlanShape.h"

#include <algorithm>
#include <vector>

#include "common/Texts.h"

namespace planner {

namespace {

struct Size {
  std::int64_t files = 0;
  std::int64_t bytes = 0;
};

// The share as a fraction of the limits; a limit below 1 counts as 1.
double Share(const Size& size, const Plan& plan) {
  // With limits of 1000 files and 100000000 bytes, 500 files of 80000000 bytes give max(0.5, 0.8)
  // = 0.8.
  return std::max(static_cast<double>(size.files) / std::max(plan.fileLimit, 1),
                  static_cast<double>(size.bytes) / std::max(plan.sizeLimit, 1));
}

std::string FilesAndBytes(std::int64_t files, std::int64_t bytes) {
  namespace t = common::texts;
  return std::to_string(files) + " " + std::string(t::kFilesUnit) + " " + std::to_string(bytes) +
         " " + std::string(t::kBytesUnit);
}

}  // namespace

PlanShape ShapeOf(const Plan& plan) {
  std::vector<Size> groups;
  // A new PlanEntry starts as kGroup, so the entries must be classified before this, or covered
  // folders would count as groups.
  for (const PlanEntry& entry : plan.entries)
    if (entry.kind == PlanEntry::Kind::kGroup) groups.push_back({entry.files, entry.bytes});
  PlanShape shape;
  shape.groups = static_cast<std::int32_t>(groups.size());
  if (groups.empty()) return shape;
  std::sort(groups.begin(), groups.end(),
            [&](const Size& a, const Size& b) { return Share(a, plan) < Share(b, plan); });
  // An even count takes the upper middle: of 8 groups, index 4, the fifth smallest.
  const Size& median = groups[groups.size() / 2];
  const Size& largest = groups.back();
  shape.medianFiles = median.files;
  shape.medianBytes = median.bytes;
  shape.largestFiles = largest.files;
  shape.largestBytes = largest.bytes;
  // Both bounds are strict: by files alone, at a limit of 1000, a largest group of 2000 still
  // passes and 2001 does not.
  shape.badly = (groups.size() >= 8 && Share(median, plan) < 0.25) || Share(largest, plan) > 2.0;
  return shape;
}

std::string BadShapeClause(const Plan& plan, std::size_t packedGroups) {
  const PlanShape shape = ShapeOf(plan);
  if (!shape.badly) return {};
  namespace t = common::texts;
  return std::string(t::kBadlyShaped) + std::to_string(shape.groups) +
         std::string(t::kMedianGroup) + FilesAndBytes(shape.medianFiles, shape.medianBytes) +
         std::string(t::kLargestGroup) + FilesAndBytes(shape.largestFiles, shape.largestBytes) +
         std::string(t::kAgainstLimit) + FilesAndBytes(plan.fileLimit, plan.sizeLimit) +
         std::string(t::kPackedWouldMake) + std::to_string(packedGroups) +
         std::string(t::kGroupsUnit);
}

}  // namespace planner

/*
 * Reports how a planned set is divided: a line with the number of parts and the ceiling, then a
 * line for each part, with extra lines for what passes a limit. A plan without parts, meaning a
 * single index, reports nothing.
 */
#include "merger/SaySet.h"

#include "common/IndexFolder.h"
#include "common/IndexSet.h"
#include "common/Texts.h"
#include "platform/PathText.h"

namespace merger {

void SaySet(const common::MergePlan& plan, common::RunObserver& observer) {
  namespace t = common::texts;
  if (plan.parts.empty()) return;
  observer.ListLine(std::string(t::kSetWillForm) + std::to_string(plan.parts.size()) +
                    std::string(t::kSetCeiling) + std::to_string(plan.ceiling));
  for (const common::SetPart& part : plan.parts) {
    // A part's groups are in ascending order but may have gaps: groups 1, 2 and 4 show as 1_0001 -
    // 1_0004 (3).
    const std::string first = common::GroupFolderName(1, part.groups.front());
    const std::string last = common::GroupFolderName(1, part.groups.back());
    observer.ListLine(platform::path::NameOf(platform::path::FolderKey(part.folder)) + ": " +
                      std::string(t::kPartGroups) + first +
                      (part.groups.size() > 1 ? " - " + last : "") + " (" +
                      std::to_string(part.groups.size()) + ")" + std::string(t::kPartLargest) +
                      part.largestName + " " + std::to_string(part.largest));
    // Only a part of one group can get here: PlanSet refuses a merge whose estimate passes the
    // ceiling, but a single group cannot be split further.
    if (part.largest > static_cast<std::uint64_t>(plan.ceiling))
      observer.ListLine(std::string(t::kGroupPastCeiling) + first + " " + part.largestName + " " +
                        std::to_string(part.largest));
  }
  if (plan.parts.size() > common::set::kIndexMax) observer.ListLine(std::string(t::kTooManyParts));
}

}  // namespace merger

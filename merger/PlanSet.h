#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/MergeScript.h"
#include "common/RunRecord.h"
#include "platform/FileSystem.h"

namespace merger {

// The part each group was in, from the set's target lists: group number, part number.
using KeptParts = std::map<std::int64_t, std::int64_t>;

// Namazu's files grow about as the sum of their inputs' when merged (NMZ.w and NMZ.p less, the
// field files exactly; NMZ.i up to 1.07 % more on the corpus of the README): a merge's files are
// estimated as the sum of its groups' files and 2 % more.
inline constexpr std::uint64_t kMarginPercent = 2;
std::uint64_t Estimated(std::uint64_t sumOfGroups);

// The merge rounds when one index would pass the record's ceiling in a file Namazu reaches
// through an offset, or when the groups were in a set before: the rounds as PlanMerge makes
// them, but a merge whose estimated files pass the ceiling is not made. The earlier input then
// is the last result of a part, and the inputs after it go on as another part. A group stays in
// the part `kept` names (a group it does not name joins the part of the group before it), and
// inputs of different parts are never merged; a part that would pass the ceiling is split, the
// later piece taking a new number. The plan's rounds end with one result per part, in the order
// of their groups, and `parts` names them. Nothing when the groups make one index under the
// ceiling and no set was kept.
std::optional<common::MergePlan> PlanSet(platform::FileSystem& fs, const std::string& indexFolder,
                                         const common::RunRecord& record, const KeptParts& kept);

}  // namespace merger

#include "planner/GroupShare.h"

#include <cstdint>
#include <string_view>

#include "common/Texts.h"
#include "platform/System.h"

namespace planner {

namespace {

// A count and its share of the total in percent with one decimal, rounded: "4000 (5.0%)". An
// empty tree has no share to give: 0.0%.
std::string CountAndShare(std::int64_t count, std::int64_t total) {
  const std::int64_t tenths = total > 0 ? (count * 1000 + total / 2) / total : 0;
  return std::to_string(count) + " (" + std::to_string(tenths / 10) + "." +
         std::to_string(tenths % 10) + "%)";
}

std::string ShareLine(const Plan& plan, std::string_view inGroups, std::string_view left) {
  return std::string(inGroups) + CountAndShare(plan.filesInGroups, plan.totalFiles) +
         std::string(left) + CountAndShare(plan.totalFiles - plan.filesInGroups, plan.totalFiles);
}

}  // namespace

std::string GroupShareLine(const Plan& plan) {
  return ShareLine(plan, common::texts::kFilesInGroups, common::texts::kFilesLeftToFinalRun);
}

std::string GroupShareLineUtf8(const Plan& plan) {
  return platform::Utf8Text(GroupShareLine(plan)) + " / " +
         ShareLine(plan, common::texts::kFilesInGroupsEnglish,
                   common::texts::kFilesLeftToFinalRunEnglish);
}

}  // namespace planner

#include "planner/WriteIndexBatch.h"

#include "common/IndexScript.h"
#include "common/TargetList.h"

namespace planner {

std::string IndexBatchPath(const Plan& plan) {
  return plan.indexFolder + "ci.bat";
}

void WriteIndexBatch(platform::FileSystem& fs, const Plan& plan) {
  std::vector<common::IndexGroup> groups;
  for (const PlanEntry& entry : plan.entries)
    if (entry.kind == PlanEntry::Kind::kGroup)
      groups.push_back(
          common::PlannedGroup(plan.indexFolder, entry.group, entry.folder, plan.programDirectory));
  for (std::size_t i = 0; i < plan.packedGroups.size(); ++i)
    groups.push_back(common::ListedGroup(plan.indexFolder, static_cast<std::int64_t>(i + 1),
                                         plan.programDirectory));
  // Every line is made before the file: a path no line can carry leaves the earlier ci.bat.
  const std::vector<std::string> lines = common::IndexScriptLines(groups);
  // The lists before the script that names them.
  for (std::size_t i = 0; i < plan.packedGroups.size(); ++i) {
    auto list = fs.Create(groups[i].targetList);
    list->Write(common::TargetListText(plan.packedGroups[i].targets));
    list->Close();
  }
  auto script = fs.Create(IndexBatchPath(plan));
  for (const std::string& line : lines) script->Write(line + "\r\n");
  script->Close();
}

}  // namespace planner

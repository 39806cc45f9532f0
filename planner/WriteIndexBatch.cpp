#include "planner/WriteIndexBatch.h"

#include "common/IndexScript.h"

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
  // Every line is made before the file: a path no line can carry leaves the earlier ci.bat.
  const std::vector<std::string> lines = common::IndexScriptLines(groups);
  auto script = fs.Create(IndexBatchPath(plan));
  for (const std::string& line : lines) script->Write(line + "\r\n");
  script->Close();
}

}  // namespace planner

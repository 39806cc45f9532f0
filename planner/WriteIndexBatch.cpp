#include "planner/WriteIndexBatch.h"

#include "common/IndexFolder.h"
#include "common/NamazuCommands.h"
#include "common/ScriptText.h"

namespace planner {

std::string IndexBatchPath(const Plan& plan) {
  return plan.indexFolder + "ci.bat";
}

void WriteIndexBatch(platform::FileSystem& fs, const Plan& plan) {
  auto script = fs.Create(IndexBatchPath(plan));
  auto line = [&](const std::string& text) { script->Write(text + "\r\n"); };
  for (const PlanEntry& entry : plan.entries) {
    if (entry.kind != PlanEntry::Kind::kGroup) continue;
    const std::string group = plan.indexFolder + common::GroupFolderName(1, entry.group);
    line("mkdir " + common::ScriptArgument(group));
    line(common::namazu::IndexGroupCommand(group, entry.folder));
    line(common::namazu::CheckGroupCommand(plan.programDirectory, group));
  }
  script->Close();
}

}  // namespace planner

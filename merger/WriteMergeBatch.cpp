#include "merger/WriteMergeBatch.h"

#include <map>
#include <string>

#include "common/Texts.h"
#include "merger/ListSubFolders.h"
#include "merger/PlanMerge.h"
#include "merger/SaySet.h"
#include "merger/TargetLists.h"
#include "platform/Error.h"
#include "platform/PathText.h"

namespace merger {

common::MergePlan WriteMergeBatch(platform::FileSystem& fs, const std::string& indexFolderText,
                                  const common::RunRecord& record, common::RunObserver& observer) {
  namespace t = common::texts;
  if (indexFolderText.empty())
    throw platform::Error(std::string(t::kFolderNotGiven), std::string(t::kIndexFolder));
  // Absolute and with whole characters, as the planner makes it, so both scripts name the same
  // group folders and cm.bat does not depend on the folder it is run in.
  const std::string d = platform::path::WithTrailingBackslash(fs.FullPath(indexFolderText));
  // Tried first: a path that cannot go into a script ends the run before cm.bat is touched.
  common::MergeScriptLines({d, record.sourceFolder, {}, 0, {}, {}, 0});

  ListSubFolders(fs, d, observer);
  const GroupTargets targets = ReadGroupTargets(fs, d);
  common::MergePlan plan = PlanMerge(fs, d, record, ReadKeptParts(fs, d, targets));
  SaySet(plan, observer);
  // The lists first: a part's final run reads its own.
  if (!plan.parts.empty()) WriteTargetLists(fs, plan, targets);
  const std::vector<std::string> lines = common::MergeScriptLines(plan);
  auto script = fs.Create(d + "cm.bat");
  for (const std::string& line : lines) script->Write(line + "\r\n");
  script->Close();
  return plan;
}

}  // namespace merger

#include "planner/RunPlanner.h"

#include <optional>
#include <string>

#include "common/IndexFolder.h"
#include "common/IntegerRule.h"
#include "common/RunRecord.h"
#include "common/ScriptText.h"
#include "common/Texts.h"
#include "planner/ClassifyEntries.h"
#include "planner/GroupShare.h"
#include "planner/PackGroups.h"
#include "planner/PlanShape.h"
#include "planner/WalkFolder.h"
#include "planner/WriteIndexBatch.h"
#include "planner/WriteLeftOutList.h"
#include "platform/Error.h"
#include "platform/PathText.h"

namespace planner {

namespace {

void RefuseEmpty(const std::string& text, std::string_view field) {
  if (text.empty())
    throw platform::Error(std::string(common::texts::kFolderNotGiven), std::string(field));
}

// The list line of a limit text that is not an integer: the value that stands in for it.
std::string FallbackLine(std::string_view name, std::string_view text, std::int32_t value) {
  return std::string(name) + " \"" + std::string(text) + "\"" +
         std::string(common::texts::kNotAnIntegerUsing) + std::to_string(value);
}

// The walk's own lines tell the decisions of the plan by folders: a packed plan lists its
// groups instead.
class WalkLinesDropped : public common::RunObserver {
 public:
  explicit WalkLinesDropped(common::RunObserver& observer) : observer_(observer) {}
  void ListLine(const std::string& /*line*/) override {}
  void KeepResponsive() override { observer_.KeepResponsive(); }
  void Walking(const common::WalkProgress& progress) override { observer_.Walking(progress); }

 private:
  common::RunObserver& observer_;
};

// Each packed group with its number, its group folder, what it holds and its first target.
void ListPackedGroups(Plan& plan, common::RunObserver& observer) {
  namespace t = common::texts;
  plan.groupCount = 0;
  plan.filesInGroups = 0;
  for (const PackedGroup& group : plan.packedGroups) {
    const std::int32_t number = ++plan.groupCount;
    plan.filesInGroups += group.files;
    std::string line = std::to_string(number) + ":" + common::GroupFolderName(1, number) + " " +
                       std::to_string(group.files) + " " + std::string(t::kFilesUnit) + " " +
                       std::to_string(group.bytes) + " " + std::string(t::kBytesUnit) + " " +
                       std::to_string(group.targets.size()) + " " + std::string(t::kTargetsUnit);
    if (!group.targets.empty()) line += " " + group.targets.front();
    observer.ListLine(line);
  }
}

// The plan from the request's texts and the tree as it stands; writes no file.
Plan MakePlan(platform::FileSystem& fs, const PlanRequest& request, common::RunObserver& observer) {
  const common::PlannerTexts& texts = request.texts;
  RefuseEmpty(texts.sourceFolder, common::texts::kTargetSourceFolder);
  RefuseEmpty(texts.indexFolder, common::texts::kIndexFolder);
  Plan plan;
  plan.programDirectory = request.programDirectory;
  // Absolute before anything else: the walk's prefix rule compares whole paths, and the scripts
  // must not depend on the folder they are run in.
  plan.sourceFolder = platform::path::WithTrailingBackslash(fs.FullPath(texts.sourceFolder));
  plan.indexFolder = platform::path::WithTrailingBackslash(fs.FullPath(texts.indexFolder));
  // A folder of the run itself that no script line can carry ends the run before anything is
  // listed or made; one odd folder of the tree only leaves the plan.
  common::ScriptArgument(plan.sourceFolder);
  common::ScriptArgument(plan.indexFolder + common::GroupFolderName(1, 1));
  common::ScriptArgument(plan.programDirectory);

  // A source that cannot be searched at all is refused, not planned as an empty tree.
  fs.ListFolder(plan.sourceFolder);
  fs.MakeFolders(plan.indexFolder);  // a folder not made shows when ci.bat is created

  const std::optional<std::int32_t> fileLimit = common::ParseInteger(texts.fileLimit);
  const std::optional<std::int32_t> sizeLimit = common::ParseInteger(texts.sizeLimit);
  plan.fileLimit = fileLimit.value_or(common::kFallbackFileLimit);
  plan.sizeLimit = sizeLimit.value_or(common::kFallbackSizeLimit);

  observer.ClearList();
  namespace t = common::texts;
  if (!fileLimit)
    observer.ListLine(FallbackLine(t::kLimitFileCount, texts.fileLimit, plan.fileLimit));
  if (!sizeLimit)
    observer.ListLine(FallbackLine(t::kLimitFolderSize, texts.sizeLimit, plan.sizeLimit));
  plan.packed = texts.pack;
  // The plan by folders counts the packed groups too, to name them when it comes out badly.
  GroupPacker packer(plan.fileLimit, plan.sizeLimit, plan.packed);
  WalkLinesDropped walkLinesDropped(observer);
  FolderWalk walk(fs, plan.fileLimit, plan.sizeLimit, plan.packed ? walkLinesDropped : observer);
  walk.SetSink(&packer);
  std::int64_t filenum = 0;
  std::int64_t filesiz = 0;
  try {
    walk.WalkFolder(plan.sourceFolder, filenum, filesiz);
  } catch (const FolderTooDeep& stop) {
    observer.ListLine(std::string(t::kFolderTooDeep) + stop.folder);
    plan.stop = Plan::Stop::kTooDeep;
    return plan;
  }
  packer.Finish();
  plan.totalFiles = walk.totalfilenum();
  observer.ListLine(std::to_string(plan.totalFiles));

  plan.leftOut = walk.leftOut();
  if (plan.packed) {
    for (const LeftOutFolder& folder : plan.leftOut)
      observer.ListLine(std::string(t::kLeftOutNameNotHeld) + ": " + folder.folder);
    plan.packedGroups = std::move(packer.groups());
    ListPackedGroups(plan, observer);
  } else {
    plan.entries = std::move(walk.planlist());
    ClassifyEntries(plan, observer);
  }
  if (!plan.leftOut.empty())
    observer.ListLine(std::string(t::kLeftOutCount) + std::to_string(plan.leftOut.size()));
  if (!plan.packed && plan.entries.empty()) observer.ListLine(std::string(t::kNoFolderExceeds));
  std::string closing = GroupShareLine(plan);
  if (!plan.packed) closing += BadShapeClause(plan, packer.groups().size());
  observer.ListLine(closing);
  return plan;
}

}  // namespace

Plan RunPlanner(platform::FileSystem& fs, const PlanRequest& request,
                common::RunObserver& observer) {
  Plan plan = MakePlan(fs, request, observer);
  if (plan.stop != Plan::Stop::kNone) return plan;
  WriteIndexBatch(fs, plan);
  WriteLeftOutList(fs, plan);
  common::WriteRunRecord(fs, plan.programDirectory,
                         request.textsToRecord ? request.textsToRecord() : request.texts,
                         {.groupCount = plan.groupCount,
                          .sourceFolder = plan.sourceFolder,
                          .indexFolder = plan.indexFolder,
                          .packed = plan.packed});
  return plan;
}

}  // namespace planner

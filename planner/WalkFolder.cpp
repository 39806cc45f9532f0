#include <string>

#include "common/Texts.h"
#include "planner/WalkFolder.h"
#include "platform/Error.h"
#include "platform/PathText.h"
#include "platform/System.h"

namespace planner {

namespace {

std::string Decimal(std::int64_t value) {
  return std::to_string(value);
}

// A folder that cannot be searched (missing, no access, removed meanwhile) is an empty folder.
std::unique_ptr<platform::FolderSearch> SearchOrEmpty(platform::FileSystem& fs,
                                                      const std::string& folder) {
  try {
    return fs.ListFolder(folder);
  } catch (const platform::Error&) {
    return nullptr;
  }
}

}  // namespace

void FolderWalk::WalkFolder(const std::string& path, std::int64_t& filenum, std::int64_t& filesiz) {
  WalkState& walk = walk_;
  ++walk.curlevel;
  if (walk.curlevel == 1) walk.sourceFolder = path;
  observer_.Walking({++foldersEntered_, totalfilenum_, path});
  if (sink_ != nullptr) sink_->EnterFolder(path);

  if (auto search = SearchOrEmpty(fs_, path)) {
    platform::SearchEntry entry;
    while (search->Next(entry)) {
      if (entry.name == "." || entry.name == "..") continue;
      // Every folder is walked, also a read-only, hidden or system one. A junction or a link
      // is not followed, so the walk neither loops nor counts a subtree twice: it counts as a
      // file with the size the search reports.
      const bool folder = (entry.attributes & platform::kDirectory) != 0 &&
                          (entry.attributes & platform::kReparsePoint) == 0;
      if (!folder) {
        ++totalfilenum_;
        ++filenum;
        filesiz += static_cast<std::int64_t>(entry.size);
        if (sink_ != nullptr) sink_->File(entry);
        continue;
      }
      // Any path built from such a name would name another folder, or none.
      if (!entry.nameExact) {
        LeaveOut(path, entry);
        continue;
      }

      const std::int32_t subfolderLevel = walk.curlevel + 1;
      const std::string subfolderPath = platform::path::WithTrailingBackslash(path + entry.name);
      if (subfolderLevel >= WalkState::kLevelLimit) throw FolderTooDeep{subfolderPath};

      walk.Enter(subfolderLevel, entry.name);
      std::int64_t subfolderFiles = 0;
      std::int64_t subfolderBytes = 0;
      WalkFolder(subfolderPath, subfolderFiles, subfolderBytes);
      walk.Returned(subfolderLevel, subfolderFiles, subfolderBytes);

      filenum += subfolderFiles;
      filesiz += subfolderBytes;

      if (subfolderFiles > fileLimit_ || subfolderBytes > std::int64_t{sizeLimit_}) {
        FlushScan();
        Mark(path, subfolderPath, subfolderLevel, subfolderFiles, subfolderBytes, filenum);
      } else {
        SiblingTest(subfolderPath, subfolderLevel, subfolderFiles, subfolderBytes);
      }
      observer_.KeepResponsive();
    }
  }

  if (sink_ != nullptr) sink_->LeaveFolder();
  --walk.curlevel;
}

// The subtrees still pending beside the marked folder become groups of their own. Each pending
// folder but the marked one, the last, lies beside the current path and holds no other.
void FolderWalk::FlushScan() {
  WalkState& walk = walk_;
  for (std::size_t i = 0; i + 1 < walk.pending.size(); ++i) {
    const WalkState::Pending& branch = walk.pending[i];
    const std::string path = walk.PathTo(branch.level - 1) + branch.name + "\\";
    observer_.ListLine(path + "----");
    AppendPlan(path, branch.files, branch.bytes);
  }
}

// The number after the subfolder's file count is the level of its parent, the folder being read.
void FolderWalk::Mark(const std::string& parentPath, const std::string& subfolderPath,
                      std::int32_t subfolderLevel, std::int64_t subfolderFiles,
                      std::int64_t subfolderBytes, std::int64_t filenum) {
  WalkState& walk = walk_;
  walk.markParent = parentPath;
  walk.marklevel = subfolderLevel;
  walk.lastsibling.clear();
  AppendPlan(subfolderPath, subfolderFiles, subfolderBytes);
  observer_.ListLine(subfolderPath + ":" + Decimal(subfolderFiles) + ":" + Decimal(walk.curlevel) +
                     ":" + Decimal(filenum) + "**********" + Decimal(subfolderFiles) + ":" +
                     Decimal(subfolderBytes));
  walk.pending.clear();
}

// Later siblings of the last marked folder become groups as they come.
void FolderWalk::SiblingTest(const std::string& subfolderPath, std::int32_t subfolderLevel,
                             std::int64_t subfolderFiles, std::int64_t subfolderBytes) {
  WalkState& walk = walk_;
  if (walk.markParent.empty()) return;
  // Paths end with a whole backslash, so a prefix of bytes is a prefix of whole folder names.
  // A folder that holds the marked one exceeds as well and never gets here.
  if (subfolderLevel < walk.marklevel || !subfolderPath.starts_with(walk.markParent)) {
    walk.markParent.clear();
    return;
  }
  std::string sibling = walk.PathTo(walk.marklevel);
  if (sibling == walk.lastsibling) return;
  observer_.ListLine(sibling + "====");
  // What is pending inside a sibling still being walked stays pending: should a mark inside it
  // split it after all, those folders become groups of their own instead of no group at all.
  std::erase_if(walk.pending,
                [&](const WalkState::Pending& branch) { return branch.level <= walk.marklevel; });
  if (subfolderLevel == walk.marklevel) {
    AppendPlan(sibling, subfolderFiles, subfolderBytes);
  } else {  // still being walked: its count comes when its walk returns
    walk.curpath[static_cast<std::size_t>(walk.marklevel)].planned.push_back(walk.planlist.size());
    AppendPlan(sibling, 0, 0);
  }
  walk.lastsibling = std::move(sibling);
}

void FolderWalk::LeaveOut(const std::string& path, const platform::SearchEntry& entry) {
  const std::string folder = platform::path::WithTrailingBackslash(path + entry.name);
  observer_.ListLine(std::string(common::texts::kLeftOutNameNotHeld) + ": " + folder);
  leftOut_.push_back({LeftOutFolder::Reason::kNameNotHeld, folder,
                      platform::Utf8Text(path) + entry.utf8Name + "\\"});
}

void FolderWalk::AppendPlan(const std::string& path, std::int64_t files, std::int64_t bytes) {
  PlanEntry entry;
  entry.folder = path;
  entry.files = files;
  entry.bytes = bytes;
  walk_.planlist.push_back(std::move(entry));
}

}  // namespace planner

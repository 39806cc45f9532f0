#include <string>

#include "common/Cp932.h"
#include "common/Texts.h"
#include "planner/WalkFolder.h"
#include "platform/Error.h"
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

void FolderWalk::WalkFolder(const std::string& path, std::int32_t& filenum, std::int64_t& filesiz) {
  WalkState& walk = walk_;
  ++walk.curlevel;
  if (walk.curlevel == 1) walk.sourceRow = path;
  observer_.Walking({++foldersEntered_, totalfilenum_, path});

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
        continue;
      }
      // Any path built from such a name would name another folder, or none.
      if (!entry.nameExact) {
        LeaveOut(path, entry);
        continue;
      }

      const std::int32_t subfolderLevel = walk.curlevel + 1;
      if (subfolderLevel >= WalkState::kLevelLimit) throw WalkLimitReached{};
      const std::string subfolderPath = common::cp932::WithTrailingBackslash(path + entry.name);

      const std::int32_t parent =
          walk.curlevel >= 2 ? walk.curpath[static_cast<std::size_t>(walk.curlevel)] : -1;
      walk.folders.push_back({parent, subfolderLevel, entry.name});
      if (walk.curpath.size() <= static_cast<std::size_t>(subfolderLevel))
        walk.curpath.resize(static_cast<std::size_t>(subfolderLevel) + 1, -1);
      walk.curpath[static_cast<std::size_t>(subfolderLevel)] =
          static_cast<std::int32_t>(walk.folders.size() - 1);

      std::int32_t subfolderFiles = 0;
      std::int64_t subfolderBytes = 0;
      WalkFolder(subfolderPath, subfolderFiles, subfolderBytes);

      CheckEntryNumber(walk.entrycount + 1);
      ++walk.entrycount;
      walk.entryFolder.push_back(walk.curpath[static_cast<std::size_t>(subfolderLevel)]);

      filenum += subfolderFiles;
      filesiz += subfolderBytes;

      if (subfolderFiles > fileLimit_ || subfolderBytes > std::int64_t{sizeLimit_}) {
        FlushScan(subfolderLevel);
        Mark(subfolderPath, subfolderLevel, subfolderFiles, subfolderBytes, filenum);
      } else {
        SiblingTest();
      }
      observer_.KeepResponsive();
    }
  }

  --walk.curlevel;
}

// The subtrees still pending beside the marked folder become groups of their own.
void FolderWalk::FlushScan(std::int32_t subfolderLevel) {
  const WalkState& walk = walk_;
  std::int32_t i = walk.pendingfrom;
  while (CheckEntryNumber(i), i <= walk.entrycount) {
    const std::int32_t m = MatchLevel(walk, i);
    if (walk.EntryLevel(i) > m && subfolderLevel > m) {
      const std::string branch = walk.PathOf(i, m + 1);
      observer_.ListLine(branch + "----");
      AppendPlan(branch);
      const std::int32_t flushed = i;
      do {
        ++i;
      } while (SamePrefix(walk, i, flushed, m + 1));
    } else {
      ++i;
    }
  }
}

// The number after the subfolder's file count is the level of its parent, the folder being read.
void FolderWalk::Mark(const std::string& subfolderPath, std::int32_t subfolderLevel,
                      std::int32_t subfolderFiles, std::int64_t subfolderBytes,
                      std::int32_t filenum) {
  WalkState& walk = walk_;
  walk.markentry = walk.entrycount;
  walk.marklevel = subfolderLevel;
  walk.lastsibling.clear();
  AppendPlan(subfolderPath);
  observer_.ListLine(subfolderPath + ":" + Decimal(subfolderFiles) + ":" + Decimal(walk.curlevel) +
                     ":" + Decimal(filenum) + "**********" + Decimal(subfolderFiles) + ":" +
                     Decimal(subfolderBytes));
  walk.pendingfrom = walk.entrycount + 1;
}

// Later siblings of the last marked folder become groups as they come.
void FolderWalk::SiblingTest() {
  WalkState& walk = walk_;
  if (walk.markentry == 0) return;
  if (!SamePrefix(walk, walk.entrycount, walk.markentry, walk.marklevel - 1)) {
    walk.markentry = 0;
    return;
  }
  std::string sibling = walk.PathOf(walk.entrycount, walk.marklevel);
  if (sibling == walk.lastsibling) return;
  observer_.ListLine(sibling + "====");
  walk.pendingfrom = walk.entrycount + 1;
  AppendPlan(sibling);
  walk.lastsibling = std::move(sibling);
}

void FolderWalk::LeaveOut(const std::string& path, const platform::SearchEntry& entry) {
  const std::string folder = common::cp932::WithTrailingBackslash(path + entry.name);
  observer_.ListLine(std::string(common::texts::kLeftOutNameNotHeld) + ": " + folder);
  leftOut_.push_back({LeftOutFolder::Reason::kNameNotHeld, folder,
                      platform::Utf8Text(path) + entry.utf8Name + "\\"});
}

void FolderWalk::AppendPlan(const std::string& path) {
  WalkState& walk = walk_;
  if (walk.planlist.size() >= WalkState::kPlanLimit) throw WalkLimitReached{};
  walk.planlist.push_back(path);
}

}  // namespace planner

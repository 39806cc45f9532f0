#include <string>

#include "common/Cp932.h"
#include "planner/TForm1.h"
#include "platform/Error.h"

namespace planner {

namespace {

std::string Decimal(std::int64_t value) {
  return std::to_string(value);
}

// A folder that cannot be searched (missing, no access, removed meanwhile) is an empty folder.
std::unique_ptr<platform::FolderSearch> SearchOrEmpty(platform::FileSystem& fs,
                                                      const std::string& pattern) {
  try {
    return fs.FindFirst(pattern);
  } catch (const platform::Error&) {
    return nullptr;
  }
}

}  // namespace

void TForm1::WalkFolder(const std::string& path, std::int32_t& filenum, std::int64_t& filesiz,
                        std::int32_t& level) {
  ++level;
  ++walk.curlevel;
  if (walk.curlevel == 1) walk.sourceRow = path;

  if (auto search = SearchOrEmpty(fs_, path + "*.*")) {
    platform::SearchEntry entry;
    while (search->Next(entry)) {
      if (entry.name == "." || entry.name == "..") continue;
      // Exactly the folder bit: a folder with any further attribute counts as a file.
      if (entry.attributes != platform::kDirectory) {
        ++totalfilenum;
        ++filenum;
        filesiz += static_cast<std::int64_t>(entry.size);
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
      WalkFolder(subfolderPath, subfolderFiles, subfolderBytes, level);

      CheckEntryNumber(walk.entrycount + 1);
      ++walk.entrycount;
      walk.entryFolder.push_back(walk.curpath[static_cast<std::size_t>(subfolderLevel)]);

      filenum += subfolderFiles;
      filesiz += subfolderBytes;

      if (subfolderFiles > limitfilenum || subfolderBytes > std::int64_t{limitfilesiz}) {
        FlushScan(subfolderLevel);
        Mark(subfolderPath, subfolderLevel, subfolderFiles, subfolderBytes, filenum, level);
      } else {
        SiblingTest();
      }
    }
  }

  --level;
  --walk.curlevel;
}

// The subtrees still pending beside the marked folder become groups of their own.
void TForm1::FlushScan(std::int32_t subfolderLevel) {
  std::int32_t i = walk.pendingfrom;
  while (CheckEntryNumber(i), i <= walk.entrycount) {
    const std::int32_t m = MatchLevel(walk, i);
    if (walk.EntryLevel(i) > m && subfolderLevel > m) {
      const std::string branch = walk.PathOf(i, m + 1);
      ListBox1.Add(branch + "----");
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

void TForm1::Mark(const std::string& subfolderPath, std::int32_t subfolderLevel,
                  std::int32_t subfolderFiles, std::int64_t subfolderBytes, std::int32_t filenum,
                  std::int32_t level) {
  walk.markentry = walk.entrycount;
  walk.marklevel = subfolderLevel;
  walk.lastsibling.clear();
  AppendPlan(subfolderPath);
  ListBox1.Add(subfolderPath + ":" + Decimal(subfolderFiles) + ":" + Decimal(level) + ":" +
               Decimal(filenum) + "**********" + Decimal(subfolderFiles) + ":" +
               Decimal(subfolderBytes));
  app_.ProcessMessages();
  walk.pendingfrom = walk.entrycount + 1;
}

// Later siblings of the last marked folder become groups as they come.
void TForm1::SiblingTest() {
  if (walk.markentry == 0) return;
  if (!SamePrefix(walk, walk.entrycount, walk.markentry, walk.marklevel - 1)) {
    walk.markentry = 0;
    return;
  }
  std::string sibling = walk.PathOf(walk.entrycount, walk.marklevel);
  if (sibling == walk.lastsibling) return;
  ListBox1.Add(sibling + "====");
  walk.pendingfrom = walk.entrycount + 1;
  AppendPlan(sibling);
  walk.lastsibling = std::move(sibling);
}

void TForm1::AppendPlan(const std::string& path) {
  if (walk.planlist.size() >= WalkState::kPlanLimit) throw WalkLimitReached{};
  walk.planlist.push_back(path);
}

}  // namespace planner

/*
 * Works out what each part of a set has to index, so that each target goes to one part.
 * ReadGroupTargets must run first: its map of targets by group feeds both ReadKeptParts, which
 * finds the part that already names a group, and WriteTargetLists, which writes the lists.
 * WriteTargetLists also calls OutsideTargets to collect the rest of the source folder. Paths are
 * compared through path::FolderIdentity, while the lists carry the spelling that was read.
 */
#include "merger/TargetLists.h"

#include <set>

#include "common/IndexFolder.h"
#include "common/IndexScript.h"
#include "common/IndexSet.h"
#include "common/TargetList.h"
#include "common/Texts.h"
#include "platform/Error.h"
#include "platform/PathText.h"

namespace merger {

namespace {

namespace path = platform::path;

// Builds the number from the characters after the first underscore: "12" there gives 1, then 1 *
// 10 + 2 = 12. They are not checked to be digits here, so the caller tests the folder with
// IsGroupFolder first.
std::int64_t GroupNumber(const std::string& groupFolder) {
  const std::string name = path::NameOf(path::FolderKey(groupFolder));
  std::int64_t number = 0;
  for (std::size_t i = name.find('_') + 1; i < name.size(); ++i)
    number = number * 10 + (name[i] - '0');
  return number;
}

class Outside {
 public:
  Outside(platform::FileSystem& fs, const std::vector<std::string>& groupTargets) : fs_(fs) {
    for (const std::string& target : groupTargets) inGroups_.insert(path::FolderIdentity(target));
  }

  void Walk(const std::string& folder, std::vector<std::string>& targets) {
    const std::string identity = path::FolderIdentity(folder);
    if (inGroups_.count(identity)) return;
    if (!HoldsAGroupTarget(identity)) {
      targets.push_back(folder);
      return;
    }
    std::vector<std::string> folders;
    // A folder that gives no listing adds nothing. It is known to hold a group target by now, so
    // naming it whole would index that group's documents twice.
    if (auto search = fs_.ListFolder(folder)) {
      platform::SearchEntry entry;
      while (search->Next(entry)) {
        // Following "." or ".." would lead the walk back into this folder or its parent.
        if (!entry.nameExact || entry.name == "." || entry.name == "..") continue;
        if (entry.attributes & platform::kDirectory)
          folders.push_back(folder + entry.name + "\\");
        else if (!inGroups_.count(path::FolderIdentity(folder + entry.name)))
          targets.push_back(folder + entry.name);
      }
    }
    // The subfolders wait until the search is out of scope, so none stays open during the
    // recursion, and a folder's own files come before anything below it.
    for (const std::string& sub : folders) Walk(sub, targets);
  }

 private:
  bool HoldsAGroupTarget(const std::string& identity) const {
    // The backslash keeps C:\ab from counting as lying below C:\a. In the sorted set, names that
    // begin with this text stand together from the lower bound on, so looking at one element is
    // enough.
    const std::string below = identity + "\\";
    const auto next = inGroups_.lower_bound(below);
    return next != inGroups_.end() && next->compare(0, below.size(), below) == 0;
  }

  platform::FileSystem& fs_;
  // The folders and files groups index, as Windows compares names: a packed group's file is
  // found beside files of no group.
  std::set<std::string> inGroups_;
};

}  // namespace

GroupTargets ReadGroupTargets(platform::FileSystem& fs, const std::string& indexFolder) {
  GroupTargets targets;
  const std::string ciBat = indexFolder + "ci.bat";
  if (!fs.FileExists(ciBat)) return targets;
  // Parts are taken in script order, and if two carry the same group number the later one replaces
  // the earlier.
  for (const common::IndexScript::Part& part :
       common::ReadIndexScript(fs.ReadAll(ciBat), indexFolder).parts) {
    if (!part.group || !common::IsGroupFolder(part.group->groupFolder, indexFolder)) continue;
    std::vector<std::string> own;
    if (!part.group->sourceFolder.empty()) own.push_back(part.group->sourceFolder);
    if (!part.group->targetList.empty())
      for (std::string& line : common::ReadTargetList(fs.ReadAll(part.group->targetList)))
        own.push_back(std::move(line));
    // A group that indexes nothing is left out, so that its part is refused rather than listed
    // without it: an update over a list deletes the documents the list does not reach.
    if (!own.empty()) targets[GroupNumber(part.group->groupFolder)] = std::move(own);
  }
  return targets;
}

KeptParts ReadKeptParts(platform::FileSystem& fs, const std::string& indexFolder,
                        const GroupTargets& targets) {
  // Turns the map round, from target to group, so that a list line leads to its group in one
  // lookup.
  std::map<std::string, std::int64_t> groupOf;
  for (const auto& [group, own] : targets)
    for (const std::string& target : own) groupOf[path::FolderIdentity(target)] = group;
  KeptParts kept;
  // Probed by name rather than found by a search of the index folder, whose listing may be
  // denied where its files are not; a split numbers its new part after the highest, so a gap is
  // a part that lost every group.
  std::vector<std::pair<std::int64_t, std::string>> lists;
  // The probing stops only after kIndexMax numbers in a row without a list. With lists 1 and 3,
  // number 2 raises the count to 1 and number 3 sets it back to 0.
  for (std::int64_t part = 1, missed = 0;
       missed < static_cast<std::int64_t>(common::set::kIndexMax); ++part) {
    std::string list = common::set::TargetListPath(indexFolder, part);
    if (fs.FileExists(list)) {
      lists.emplace_back(part, std::move(list));
      missed = 0;
    } else {
      ++missed;
    }
  }
  for (const auto& [part, list] : lists)
    for (const std::string& line : common::ScriptLines(fs.ReadAll(list))) {
      const auto found = groupOf.find(path::FolderIdentity(line));
      // The lists are in ascending part order, so a group named in several keeps the lowest part.
      // Lines that belong to no group, such as the outside targets, are passed over.
      if (found != groupOf.end() && !kept.count(found->second)) kept[found->second] = part;
    }
  return kept;
}

std::vector<std::string> OutsideTargets(platform::FileSystem& fs, const std::string& sourceFolder,
                                        const std::vector<std::string>& groupTargets) {
  std::vector<std::string> targets;
  // Walk appends entry names straight to the folder text, so the source folder needs its closing
  // backslash.
  Outside(fs, groupTargets).Walk(path::WithTrailingBackslash(sourceFolder), targets);
  return targets;
}

void WriteTargetLists(platform::FileSystem& fs, const common::MergePlan& plan,
                      const GroupTargets& targets) {
  // Taken from all known groups, not just those the plan places, so that a group in no part is not
  // mistaken for an outside target.
  std::vector<std::string> everyGroup;
  for (const auto& [group, own] : targets)
    everyGroup.insert(everyGroup.end(), own.begin(), own.end());
  // Zero stands for no part seen yet. The parts may come in any order: 3, 1, 2 gives 3, then 1,
  // and stays at 1.
  std::int64_t lowest = 0;
  for (const common::SetPart& part : plan.parts)
    if (lowest == 0 || part.number < lowest) lowest = part.number;
  for (const common::SetPart& part : plan.parts) {
    // The lines are complete before the list is created, so a missing group ends the run with this
    // part's list still untouched.
    std::vector<std::string> lines;
    for (std::int64_t group : part.groups) {
      const auto found = targets.find(group);
      if (found == targets.end())
        throw platform::Error(std::string(common::texts::kGroupNotInIndexScript),
                              plan.indexFolder + common::GroupFolderName(1, group));
      lines.insert(lines.end(), found->second.begin(), found->second.end());
    }
    if (part.number == lowest) {
      const std::vector<std::string> outside = OutsideTargets(fs, plan.sourceFolder, everyGroup);
      lines.insert(lines.end(), outside.begin(), outside.end());
    }
    auto list = fs.Create(part.targetList);
    for (const std::string& line : lines) list->Write(line + "\r\n");
    list->Close();
  }
}

}  // namespace merger

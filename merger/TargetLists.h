#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/MergeScript.h"
#include "merger/PlanSet.h"
#include "platform/FileSystem.h"

// The target lists of a set's parts (common/IndexSet.h): what each part's final run and every
// update of it index, so that no document lands in two parts.
namespace merger {

// What each group indexes, by group number: the folders and files its run was given.
using GroupTargets = std::map<std::int64_t, std::vector<std::string>>;

// The targets of each group of the ci.bat in `indexFolder`: its source folder, or for a packed
// group the lines of its list as they stand, spelled as its run spelled them (mknmz tells
// documents apart by their names' bytes); empty when there is no ci.bat; a group that indexes
// nothing is left out. Throws platform::Error when ci.bat or a group's list cannot be read.
GroupTargets ReadGroupTargets(platform::FileSystem& fs, const std::string& indexFolder);

// The part of each group that a target list in `indexFolder` names: the set as it was made.
KeptParts ReadKeptParts(platform::FileSystem& fs, const std::string& indexFolder,
                        const GroupTargets& targets);

// The folders and files of `sourceFolder` in no group: a folder with no group target in it as
// the folder itself, else its files that no group names one by one and its subfolders the same
// way. Names that code page 932 cannot hold are left out: no list can name them.
std::vector<std::string> OutsideTargets(platform::FileSystem& fs, const std::string& sourceFolder,
                                        const std::vector<std::string>& groupTargets);

// Writes each part's list: its groups' targets, and for the part of the lowest number (the one
// that holds the first group) the targets of no group after them. Throws platform::Error when a
// group of a part indexes nothing that ci.bat names, or a list cannot be written.
void WriteTargetLists(platform::FileSystem& fs, const common::MergePlan& plan,
                      const GroupTargets& targets);

}  // namespace merger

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

// The source folder of each group of the ci.bat in `indexFolder`, by group number; empty when
// there is no ci.bat; a group that indexes no folder of its own is left out. Throws
// platform::Error when it cannot be read.
std::map<std::int64_t, std::string> GroupSources(platform::FileSystem& fs,
                                                 const std::string& indexFolder);

// The part of each group that a target list in `indexFolder` names: the set as it was made.
KeptParts ReadKeptParts(platform::FileSystem& fs, const std::string& indexFolder,
                        const std::map<std::int64_t, std::string>& sources);

// The folders and files of `sourceFolder` in no group: a folder with no group in it as the
// folder itself, else its files one by one and its subfolders the same way. Names that code
// page 932 cannot hold are left out: no list can name them.
std::vector<std::string> OutsideTargets(platform::FileSystem& fs, const std::string& sourceFolder,
                                        const std::vector<std::string>& groupFolders);

// Writes each part's list: its groups' source folders, and for the part of the lowest number
// (the one that holds the first group) the targets of no group after them. Throws
// platform::Error when a group of a part has no source folder in ci.bat, or a list cannot be
// written.
void WriteTargetLists(platform::FileSystem& fs, const common::MergePlan& plan,
                      const std::map<std::int64_t, std::string>& sources);

}  // namespace merger

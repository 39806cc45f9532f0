#pragma once

#include <string>
#include <utility>
#include <vector>

#include "planner/Plan.h"
#include "planner/RunPlanner.h"
#include "tests/support/MemoryFileSystem.h"
#include "tests/support/RecordingObserver.h"

namespace testing_support {

// Folders (relative to `root`) with the number of 1-byte files directly in each, in the order
// the search delivers them; a name listed with -1 files is made as a 1-byte file.
inline void AddTree(MemoryFileSystem& fs, const std::string& root,
                    const std::vector<std::pair<std::string, int>>& folders) {
  fs.AddFolder(root);
  for (const auto& [folder, files] : folders) {
    const std::string path = root + "\\" + folder;
    if (files < 0) {
      fs.AddFile(path, "x");
      continue;
    }
    fs.AddFolder(path);
    for (int i = 0; i < files; ++i) fs.AddFile(path + "\\f" + std::to_string(i), "x");
  }
}

// The planning core over an in-memory disk, with the program folder C:\tools\.
struct PlannerFixture {
  MemoryFileSystem fs;
  RecordingObserver observer;
  std::string programDirectory = "C:\\tools\\";

  // The program directory exists, as it does for a running program: the settings file goes there.
  PlannerFixture() { fs.AddFolder(programDirectory); }

  void AddTree(const std::string& root, const std::vector<std::pair<std::string, int>>& folders) {
    testing_support::AddTree(fs, root, folders);
  }

  // The planning run as the window starts it: the plan, ci.bat, the list of folders left out
  // and the run record.
  // `pack`: the groups packed to the limits.
  planner::Plan Run(const std::string& source, const std::string& index,
                    const std::string& fileLimit, const std::string& sizeLimit, bool pack = false) {
    planner::PlanRequest request;
    request.texts.sourceFolder = source;
    request.texts.indexFolder = index;
    request.texts.fileLimit = fileLimit;
    request.texts.sizeLimit = sizeLimit;
    request.texts.pack = pack;
    request.programDirectory = programDirectory;
    return planner::RunPlanner(fs, request, observer);
  }

  const std::vector<std::string>& ListLines() const { return observer.lines; }

  // The plan list: every entry's folder, in order.
  static std::vector<std::string> Folders(const planner::Plan& plan) {
    std::vector<std::string> folders;
    for (const planner::PlanEntry& entry : plan.entries) folders.push_back(entry.folder);
    return folders;
  }
};

}  // namespace testing_support

#pragma once

#include <string>
#include <utility>
#include <vector>

#include "planner/TForm1.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/MemoryFileSystem.h"
#include "ui/headless/Headless.h"

namespace testing_support {

// A planner window on the headless backend over an in-memory disk.
struct PlannerFixture {
  MemoryFileSystem fs;
  FakeSystem system;
  ui::headless::HeadlessApplication app;
  std::unique_ptr<planner::TForm1> form;

  // The program directory exists, as it does for a running program: the settings file goes there.
  PlannerFixture() { fs.AddFolder(system.programDirectory); }

  planner::TForm1& Form() {
    if (!form) form = std::make_unique<planner::TForm1>(app, fs, system);
    return *form;
  }

  // Folders (relative to `root`) with the number of 1-byte files directly in each, in the
  // order the search delivers them; a folder listed with -1 files is only made.
  void AddTree(const std::string& root, const std::vector<std::pair<std::string, int>>& folders) {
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

  std::vector<std::string> ListLines() {
    return static_cast<ui::headless::HeadlessForm&>(Form().form()).ListNamed("ListBox1").Lines();
  }
};

}  // namespace testing_support

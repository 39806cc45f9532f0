#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "merger/TForm1.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/MemoryFileSystem.h"
#include "ui/headless/Headless.h"

namespace testing_support {

// A merge window on the headless backend over an in-memory disk.
struct MergerFixture {
  MemoryFileSystem fs;
  FakeSystem system;
  ui::headless::HeadlessApplication app;
  std::unique_ptr<merger::TForm1> form;

  MergerFixture() { fs.AddFolder(system.programDirectory); }

  merger::TForm1& Form() {
    if (!form) form = std::make_unique<merger::TForm1>(app, fs, system);
    return *form;
  }
  ui::headless::HeadlessForm& Window() {
    return static_cast<ui::headless::HeadlessForm&>(Form().form());
  }
  std::vector<std::string> ListLines() { return Window().ListNamed("ListBox1").Lines(); }

  // Group folders 1_0001 .. 1_<count> under `indexFolder`, each with its index file unless
  // its number is in `missing`.
  void AddGroups(const std::string& indexFolder, int count, const std::vector<int>& missing = {}) {
    fs.AddFolder(indexFolder);
    for (int k = 1; k <= count; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "\\1_%4.4d", k);
      fs.AddFolder(indexFolder + name);
      bool skip = false;
      for (int m : missing) skip = skip || m == k;
      if (!skip) fs.AddFile(indexFolder + name + "\\NMZ.r", "r");
    }
  }
};

}  // namespace testing_support

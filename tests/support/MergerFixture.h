#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/NamazuIndex.h"
#include "common/RunRecord.h"
#include "merger/WriteMergeBatch.h"
#include "tests/support/MemoryFileSystem.h"
#include "tests/support/RecordingObserver.h"

namespace testing_support {

// Group folders 1_0001 .. 1_<count> under `indexFolder`, each with the files of a whole index
// unless its number is in `missing`.
inline void AddGroups(MemoryFileSystem& fs, const std::string& indexFolder, int count,
                      const std::vector<int>& missing = {}) {
  fs.AddFolder(indexFolder);
  for (int k = 1; k <= count; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "1_%04d", k);
    const std::string group = indexFolder + "\\" + name;
    fs.AddFolder(group);
    bool skip = false;
    for (int m : missing) skip = skip || m == k;
    if (skip) continue;
    for (std::string_view file : common::namazu::kWholeIndexFiles)
      fs.AddFile(group + "\\" + std::string(file), "r");
  }
}

// The merge core over an in-memory disk.
struct MergerFixture {
  MemoryFileSystem fs;
  RecordingObserver observer;
  common::RunRecord record;

  void Write(const std::string& indexFolderText) {
    merger::WriteMergeBatch(fs, indexFolderText, record, observer);
  }
  const std::vector<std::string>& ListLines() const { return observer.lines; }

  void AddGroups(const std::string& indexFolder, int count, const std::vector<int>& missing = {}) {
    testing_support::AddGroups(fs, indexFolder, count, missing);
  }
};

}  // namespace testing_support

#pragma once

#include <string>
#include <vector>

#include "platform/PathText.h"
#include "runner/RunPlan.h"
#include "tests/support/FakeJobRunner.h"
#include "tests/support/FakeProcesses.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/MemoryFileSystem.h"
#include "tests/support/RunRecorder.h"

namespace testing_support {

// runplan over an in-memory disk, whose jobs the fake job runner runs by what they are (see
// FakeJobs). Scripts are written at 04:00, the checkers stamp their lines at 05:00.
struct RunplanFixture : FakeJobs {
  // The drives of the tests' scripts: a source folder on one of them that is not there is gone.
  RunplanFixture() {
    fs.AddFolder("C:\\");
    fs.AddFolder("D:\\");
  }
  MemoryFileSystem fs;
  FakeSystem system;
  FakeProcesses processes{fs};  // the console's title, the processors, Ctrl+C caught
  RunRecorder recorder;

  void WriteScript(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    fs.AddFile(path, text);
    fs.SetLastWriteTime(path, {2026, 12, 15, 4, 0, 0, 0});
  }

  int Run(const std::vector<std::string>& arguments) {
    system.arguments = arguments;
    system.out.clear();
    system.err.clear();
    recorder.Clear();
    return runner::RunPlan(
        fs, system, processes,
        [this](const std::string&, const std::string& scriptPath) {
          return std::make_unique<FakeJobRunner>(*this, fs,
                                                 platform::path::FolderOf(fs.FullPath(scriptPath)));
        },
        &recorder);
  }
  runner::Verdict VerdictOf(const std::string& name) const { return recorder.VerdictOf(name); }

  void AddIndex(const std::string& folder, int documents = 10) {
    FakeJobRunner::AddIndex(fs, folder, documents);
  }
  bool HasIndex(const std::string& folder) const { return FakeJobRunner::HasIndex(fs, folder); }
  int Documents(const std::string& folder) const { return FakeJobRunner::Documents(fs, folder); }

  // The group or result folder names of the jobs started, in their order.
  std::vector<std::string> Started() const {
    std::vector<std::string> names;
    for (const auto& started : starts) names.push_back(started.name);
    return names;
  }
};

}  // namespace testing_support

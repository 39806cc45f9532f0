#pragma once

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "checker/TimeStamp.h"
#include "common/NamazuCommands.h"
#include "runner/LineShape.h"
#include "runner/PathText.h"
#include "runner/RunPlan.h"
#include "tests/support/FakeProcesses.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/MemoryFileSystem.h"

namespace testing_support {

// runplan over an in-memory disk, whose jobs a small stand-in for the command interpreter
// runs: mkdir makes the folder, mknmz writes a whole index and its log, the checker appends
// its summary line, nmzmerge writes a whole index only from two whole ones (as the real one,
// it fails silently), xcopy copies a folder's files. Scripts are written at 04:00, the
// checkers stamp their lines at 05:00.
struct RunplanFixture {
  MemoryFileSystem fs;
  FakeSystem system;
  FakeProcesses processes{fs};
  std::map<std::string, int> statusOf;   // by group folder name; 0 when not given
  std::set<std::string> silentCheckers;  // group folder names whose checker writes no line
  std::map<std::string, std::chrono::milliseconds> durationOf;  // by group or result folder name
  platform::LocalTime checkTime{2026, 12, 15, 5, 0, 0, 0};

  RunplanFixture() {
    processes.behaviour = [this](const FakeProcesses::Started& started) {
      return Interpret(started);
    };
  }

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
    return runner::RunPlan(fs, system, processes);
  }

  void AddIndex(const std::string& folder) {
    fs.AddFolder(folder);
    for (std::string_view name : common::namazu::kWholeIndexFiles)
      fs.AddFile(folder + "\\" + std::string(name), "index");
  }
  bool HasIndex(const std::string& folder) const {
    for (std::string_view name : common::namazu::kWholeIndexFiles)
      if (!fs.Exists(folder + "\\" + std::string(name))) return false;
    return true;
  }

  // The group or result folder names of the jobs started, in their order.
  std::vector<std::string> Started() const {
    std::vector<std::string> names;
    for (const auto& started : processes.starts) names.push_back(JobName(started.lines));
    return names;
  }

  static std::string JobName(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      const runner::LineShape shape = runner::ShapeOf(line);
      if (!shape.folder.empty()) return runner::NameOf(runner::FolderKey(shape.folder));
    }
    return lines.empty() ? "" : lines.front();
  }

 private:
  FakeProcesses::Run Interpret(const FakeProcesses::Started& started) {
    FakeProcesses::Run run;
    const std::string name = JobName(started.lines);
    if (durationOf.count(name)) run.duration = durationOf.at(name);
    run.effects = [this, lines = started.lines, folder = started.folder] {
      for (const std::string& line : lines) Act(runner::ShapeOf(line), folder);
    };
    return run;
  }

  static std::string Input(const runner::LineShape& shape, std::size_t i,
                           const std::string& folder) {
    return runner::FolderKey(runner::Resolved(folder, shape.inputs[i]));
  }

  void Act(const runner::LineShape& shape, const std::string& folder) {
    using What = runner::LineShape::What;
    const std::string target = runner::FolderKey(runner::Resolved(folder, shape.folder));
    const std::string name = runner::NameOf(target);
    switch (shape.what) {
      case What::kMakeFolder:
        if (!fs.Exists(target)) fs.AddFolder(target);
        break;
      case What::kGroupIndex:
      case What::kFinalIndex:
        if (fs.IsFolder(target)) AddIndex(target);
        if (!shape.output.empty())
          fs.AddFile(runner::Resolved(folder, shape.output), "1/1 - file\r\n\r\n");
        break;
      case What::kChecker:
        if (shape.arguments.size() > 2) {
          const std::string summary = runner::Resolved(folder, shape.arguments[2]);
          const std::string group = runner::NameOf(shape.arguments[0]);
          const std::string key = group.substr(0, group.rfind('.'));
          if (silentCheckers.count(key)) break;
          const int status = statusOf.count(key) ? statusOf.at(key) : 0;
          if (!fs.Exists(summary)) fs.AddFile(summary, "");
          fs.FileNode(summary).content += shape.arguments[0] + "," + std::to_string(status) + "," +
                                          checker::TimeStamp(checkTime) + "\r\n";
        }
        break;
      case What::kMerge:
        if (fs.IsFolder(target) && HasIndex(Input(shape, 0, folder)) &&
            HasIndex(Input(shape, 1, folder)))
          AddIndex(target);
        break;
      case What::kCopy:
        if (fs.IsFolder(target))
          for (const std::string& child : fs.Children(Input(shape, 0, folder)))
            fs.AddFile(target + "\\" + child, fs.Content(Input(shape, 0, folder) + "\\" + child));
        break;
      default:
        break;
    }
  }
};

}  // namespace testing_support

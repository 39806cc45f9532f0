// Trees shaped as teams file their work on a file server, and trees of any size: every folder in
// one group, no file in two, and the plan's counts as the disk holds them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/NamazuIndex.h"
#include "common/RunRecord.h"
#include "common/Texts.h"
#include "merger/WriteMergeBatch.h"
#include "tests/support/PlannerFixture.h"

namespace {

using testing_support::MemoryFileSystem;
using testing_support::PlannerFixture;
using testing_support::RecordingObserver;
using Lines = std::vector<std::string>;
namespace t = common::texts;

// Folders under D:\src, each with `subfolders` subfolders of `files` empty files, or with
// `files` files of its own when it has no subfolders.
struct Department {
  std::string name;
  int subfolders;
  int files;
};

void AddDepartments(MemoryFileSystem& fs, const std::vector<Department>& departments) {
  fs.AddFolder("D:\\src");
  for (const Department& d : departments) {
    const std::string folder = "D:\\src\\" + d.name;
    fs.AddFolder(folder);
    for (int s = 0; s < d.subfolders; ++s) {
      const std::string sub = folder + "\\s" + std::to_string(s);
      fs.AddFolder(sub);
      for (int i = 0; i < d.files; ++i) fs.AddFile(sub + "\\f" + std::to_string(i));
    }
    if (d.subfolders == 0)
      for (int i = 0; i < d.files; ++i) fs.AddFile(folder + "\\f" + std::to_string(i));
  }
}

// Files in `folder` and below, as the disk holds them.
std::int64_t FilesUnder(const MemoryFileSystem& fs, const std::string& folder) {
  std::int64_t files = 0;
  for (const std::string& name : fs.Children(folder)) {
    const std::string path = folder + "\\" + name;
    files += fs.IsFolder(path) ? FilesUnder(fs, path) : 1;
  }
  return files;
}

// The folder of each group of ci.bat, from its mknmz line.
Lines GroupFolders(const std::string& script) {
  Lines folders;
  const std::string marker = "cmd /c mknmz -U -O ";
  for (std::size_t at = 0; (at = script.find(marker, at)) != std::string::npos;) {
    const std::size_t from = script.find(' ', at + marker.size()) + 1;
    folders.push_back(script.substr(from, script.find(' ', from) - from));
    at = from;
  }
  return folders;
}

std::string Closing(const std::string& inGroups, const std::string& left) {
  return std::string(t::kFilesInGroups) + inGroups + std::string(t::kFilesLeftToFinalRun) + left;
}

// A department whose first subfolder does not exceed, after a department that did, reaches the
// plan list twice in a row (a sibling line, then its mark): it is one group all the same.
TEST(RealTrees, EveryDepartmentIsOneGroupAndNoFileIsInTwo) {
  struct Case {
    const char* title;
    std::vector<Department> departments;
    const char* limit;
    std::string closing;
  };
  std::vector<Department> twenty;
  for (int d = 0; d < 20; ++d) twenty.push_back({"dept" + std::to_string(10 + d), 10, 400});
  const Case cases[] = {
      {"two flat departments, then three of three subfolders",
       {{"D", 0, 60}, {"E", 0, 60}, {"A", 3, 20}, {"B", 3, 20}, {"C", 3, 20}},
       "50",
       Closing("300 (100.0%)", "0 (0.0%)")},
      {"twenty departments of 4,000 files in subfolders of 400", twenty, "2000",
       Closing("80000 (100.0%)", "0 (0.0%)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    PlannerFixture f;
    AddDepartments(f.fs, c.departments);
    const planner::Plan plan = f.Run("D:\\src", "D:\\idx", c.limit, "2000000000");
    Lines departments;
    for (const Department& d : c.departments) departments.push_back("D:\\src\\" + d.name + "\\");
    const Lines groups = GroupFolders(f.fs.Content("D:\\idx\\ci.bat"));
    EXPECT_EQ(groups, departments);
    std::int64_t inGroups = 0;
    for (std::size_t a = 0; a < groups.size(); ++a) {
      inGroups += FilesUnder(f.fs, groups[a].substr(0, groups[a].size() - 1));
      for (std::size_t b = 0; b < groups.size(); ++b)
        EXPECT_TRUE(a == b || !groups[b].starts_with(groups[a])) << groups[a] << " holds " << b;
    }
    EXPECT_EQ(plan.filesInGroups, inGroups);
    EXPECT_EQ(f.ListLines().back(), c.closing);
  }
}

// After a marked folder, a folder whose first subfolder fits is listed as a sibling; when a later
// subfolder exceeds and splits it after all, that first subfolder is a group of its own too.
TEST(RealTrees, AFolderSplitAfterItsSiblingLineKeepsItsFirstSubfolders) {
  PlannerFixture f;
  f.fs.AddFolder("D:\\src\\X");
  for (int i = 0; i < 60; ++i) f.fs.AddFile("D:\\src\\X\\f" + std::to_string(i));
  for (const auto& [name, files] : {std::pair{"y1", 10}, {"y2", 10}, {"y3", 60}}) {
    const std::string folder = std::string("D:\\src\\Y\\") + name;
    f.fs.AddFolder(folder);
    for (int i = 0; i < files; ++i) f.fs.AddFile(folder + "\\f" + std::to_string(i));
  }
  const planner::Plan plan = f.Run("D:\\src", "D:\\idx", "50", "2000000000");
  EXPECT_EQ(GroupFolders(f.fs.Content("D:\\idx\\ci.bat")),
            (Lines{"D:\\src\\X\\", "D:\\src\\Y\\y1\\", "D:\\src\\Y\\y2\\", "D:\\src\\Y\\y3\\"}));
  EXPECT_EQ(plan.filesInGroups, 140);
  EXPECT_EQ(f.ListLines().back(), Closing("140 (100.0%)", "0 (0.0%)"));
}

// Past the old tables (80,000 entries, 5,000 plan entries) and past four-digit group folders:
// 10,001 departments of eight subfolders, 90,009 folders. Fuselor's script merges every group
// that ci.bat makes.
TEST(RealTrees, AGreatTreeIsPlannedWholeAndItsGroupsAreMerged) {
  PlannerFixture f;
  std::vector<Department> departments;
  for (int d = 0; d <= 10000; ++d) departments.push_back({std::to_string(10000 + d), 8, 1});
  AddDepartments(f.fs, departments);
  f.fs.AddFile("D:\\src\\top1.txt");
  f.fs.AddFile("D:\\src\\top2.txt");
  const planner::Plan plan = f.Run("D:\\src", "D:\\idx", "7", "2000000000");
  ASSERT_EQ(plan.stop, planner::Plan::Stop::kNone);
  EXPECT_EQ(plan.totalFiles, 80010);
  EXPECT_EQ(plan.groupCount, 10001);
  EXPECT_EQ(f.ListLines().back(), Closing("80008 (100.0%)", "2 (0.0%)"));

  const std::string script = f.fs.Content("D:\\idx\\ci.bat");
  const Lines groups = GroupFolders(script);
  ASSERT_EQ(groups.size(), 10001u);
  EXPECT_EQ(groups.front(), "D:\\src\\10000\\");
  EXPECT_EQ(groups.back(), "D:\\src\\20000\\");
  EXPECT_TRUE(script.starts_with("mkdir D:\\idx\\1_0001\r\n"));
  EXPECT_NE(script.find("\r\nmkdir D:\\idx\\1_10001\r\n"), std::string::npos);

  // ci.bat has run: each group folder it makes holds a whole index.
  for (std::size_t at = 0; (at = script.find("mkdir ", at)) != std::string::npos; ++at) {
    const std::string group = script.substr(at + 6, script.find('\r', at) - at - 6);
    for (std::string_view file : common::namazu::kWholeIndexFiles)
      f.fs.AddFile(group + "\\" + std::string(file), "r");
  }
  RecordingObserver observer;
  merger::WriteMergeBatch(f.fs, "D:\\idx", common::ReadRunRecord(f.fs, f.programDirectory),
                          observer);
  const std::string merge = f.fs.Content("D:\\idx\\cm.bat");
  EXPECT_TRUE(
      merge.starts_with("rem\r\nrem 10001\r\nmkdir D:\\idx\\2_0001\r\n"
                        "cmd /c nmzmerge D:\\idx\\2_0001 D:\\idx\\1_0001 D:\\idx\\1_0002\r\n"));
  EXPECT_NE(merge.find("\r\ncmd /c nmzmerge D:\\idx\\2_5000 D:\\idx\\1_9999 D:\\idx\\1_10000\r\n"
                       "mkdir D:\\idx\\2_5001\r\n"
                       "xcopy /Y /C D:\\idx\\1_10001 D:\\idx\\2_5001\r\nrem 5001\r\n"),
            std::string::npos);
  EXPECT_NE(merge.find("\r\nxcopy /Y /C D:\\idx\\15_0001 D:\\idx\\\r\n"), std::string::npos);
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/IndexFolder.h"
#include "common/IndexScript.h"
#include "common/RunRecord.h"
#include "common/TargetList.h"
#include "common/Texts.h"
#include "merger/WriteMergeBatch.h"
#include "tests/support/MergerFixture.h"
#include "tests/support/PlannerFixture.h"

namespace {

using testing_support::PlannerFixture;
using Lines = std::vector<std::string>;

const std::string kSource = "D:\\src\\";
const std::string kIndex = "D:\\idx\\";

// Every file below `folder` (with its trailing backslash), in any order.
void FilesBelow(const testing_support::MemoryFileSystem& fs, const std::string& folder,
                Lines& files) {
  for (const std::string& child : fs.Children(folder)) {
    const std::string path = folder + child;
    if (fs.IsFolder(path))
      FilesBelow(fs, path + "\\", files);
    else
      files.push_back(path);
  }
}

// What a list's targets index: a folder's every file, a file itself.
Lines Indexed(const testing_support::MemoryFileSystem& fs, const Lines& targets) {
  Lines files;
  for (const std::string& target : targets) {
    if (target.back() == '\\')
      FilesBelow(fs, target, files);
    else
      files.push_back(target);
  }
  return files;
}

// The packed plan's rules on the tree as it lies in `f`: each group within both limits (a file
// past the byte limit alone), each but the last at least half full, every file of the tree in
// exactly one group; each group's list written as it is read back, and its line in ci.bat.
void ExpectPackedRules(PlannerFixture& f, const planner::Plan& plan) {
  ASSERT_TRUE(plan.packed);
  const std::int64_t F = plan.fileLimit;
  const std::int64_t S = plan.sizeLimit;
  Lines inGroups;
  const std::string script = f.fs.Content(kIndex + "ci.bat");
  for (std::size_t i = 0; i < plan.packedGroups.size(); ++i) {
    const planner::PackedGroup& group = plan.packedGroups[i];
    SCOPED_TRACE("group " + std::to_string(i + 1));
    const bool aloneOverBytes = group.files == 1 && group.bytes > S;
    EXPECT_TRUE(aloneOverBytes || (group.files <= F && group.bytes <= S))
        << group.files << " files, " << group.bytes << " bytes";
    if (i + 1 < plan.packedGroups.size()) {
      EXPECT_TRUE(group.files * 2 >= F || group.bytes * 2 >= S)
          << "under half full: " << group.files << " files, " << group.bytes << " bytes";
    }
    const Lines files = Indexed(f.fs, group.targets);
    EXPECT_EQ(static_cast<std::int64_t>(files.size()), group.files);
    inGroups.insert(inGroups.end(), files.begin(), files.end());

    const std::string g = kIndex + common::GroupFolderName(1, static_cast<std::int64_t>(i + 1));
    const std::string list = f.fs.Content(g + ".targets");
    EXPECT_EQ(list, common::TargetListText(group.targets));
    EXPECT_EQ(common::ReadTargetList(list), group.targets);
    EXPECT_NE(script.find("mkdir " + g + "\r\ncmd /c mknmz -U -O " + g + " -F " + g +
                          ".targets 1>" + g + ".log 2>" + g + ".err\r\nC:\\tools\\verdictor " + g +
                          ".log " + g + ".err all.log\r\n"),
              std::string::npos);
  }
  Lines tree;
  FilesBelow(f.fs, kSource, tree);
  std::sort(tree.begin(), tree.end());
  std::sort(inGroups.begin(), inGroups.end());
  EXPECT_EQ(inGroups, tree) << "every file in exactly one group";
  EXPECT_EQ(plan.filesInGroups, plan.totalFiles);
  EXPECT_EQ(plan.groupCount, static_cast<std::int32_t>(plan.packedGroups.size()));
}

std::string Numbered(const std::string& stem, int i) {
  return stem + (i < 10 ? "0" : "") + std::to_string(i);
}

struct Shape {
  const char* title;
  std::vector<std::pair<std::string, int>> folders;  // as AddTree takes them
  std::size_t groups;
};

// The shapes of real trees that the plan by folders cuts badly, at 100 files a group.
TEST(PackGroups, HoldsTheLimitsHalfFullAndEveryFileOnceOnEachShape) {
  std::vector<Shape> shapes;
  {
    Shape many{"many small folders beside each other", {}, 5};
    for (int i = 1; i <= 60; ++i) many.folders.push_back({"docs\\" + Numbered("p", i), 7});
    shapes.push_back(many);
  }
  shapes.push_back({"one flat folder larger than the limit, between two small ones",
                    {{"a", 10}, {"flat", 350}, {"z", 20}},
                    4});
  {
    Shape sub{"a folder of small subfolders larger than the limit, with files of its own", {}, 4};
    for (int i = 1; i <= 30; ++i) sub.folders.push_back({"big\\" + Numbered("s", i), 12});
    for (int i = 0; i < 5; ++i) sub.folders.push_back({"big\\own" + std::to_string(i), -1});
    shapes.push_back(sub);
  }
  {
    Shape deep{"cut folders inside cut folders, and empty folders", {}, 0};
    for (int i = 1; i <= 4; ++i) {
      deep.folders.push_back({"top\\" + Numbered("m", i) + "\\flat", 130});
      deep.folders.push_back({"top\\" + Numbered("m", i) + "\\empty", 0});
      deep.folders.push_back({"top\\" + Numbered("m", i) + "\\small", 30});
    }
    shapes.push_back(deep);
  }
  shapes.push_back(
      {"small and large folders in turn: the small ones fill a group of their own",
       {{"mix\\a", 30}, {"mix\\b", 80}, {"mix\\c", 30}, {"mix\\d", 80}, {"mix\\e", 30}},
       4});
  shapes.push_back({"a tree within the limits: one group, the source folder itself",
                    {{"a", 10}, {"b\\c", 20}, {"top.txt", -1}},
                    1});
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.title);
    PlannerFixture f;
    f.AddTree("D:\\src", shape.folders);
    const planner::Plan plan = f.Run("D:\\src", "D:\\idx", "100", "1000000", true);
    ExpectPackedRules(f, plan);
    if (shape.groups > 0) {
      EXPECT_EQ(plan.packedGroups.size(), shape.groups);
    }
  }
}

TEST(PackGroups, FoldersThatFitAreListedWholeAndOnlyCutFoldersFileByFile) {
  PlannerFixture f;
  std::vector<std::pair<std::string, int>> tree = {{"a", 10}, {"flat", 150}};
  for (int i = 1; i <= 12; ++i) tree.push_back({"sub\\" + Numbered("s", i), 12});
  f.AddTree("D:\\src", tree);
  const planner::Plan plan = f.Run("D:\\src", "D:\\idx", "100", "1000000", true);
  ExpectPackedRules(f, plan);
  Lines targets;
  for (const planner::PackedGroup& group : plan.packedGroups)
    targets.insert(targets.end(), group.targets.begin(), group.targets.end());
  EXPECT_EQ(std::count(targets.begin(), targets.end(), "D:\\src\\a\\"), 1);
  EXPECT_EQ(std::count(targets.begin(), targets.end(), "D:\\src\\sub\\s07\\"), 1);
  EXPECT_EQ(std::count(targets.begin(), targets.end(), "D:\\src\\flat\\f0"), 1)
      << "a folder past the limit is cut between its files";
  EXPECT_EQ(std::count(targets.begin(), targets.end(), "D:\\src\\sub\\"), 0);
  EXPECT_EQ(std::count(targets.begin(), targets.end(), "D:\\src\\flat\\"), 0);
  // The list names each group with its first target; the record says the plan was packed.
  EXPECT_EQ(f.ListLines().back().rfind(common::texts::kFilesInGroups, 0), 0u);
  EXPECT_TRUE(common::ReadRunRecord(f.fs, f.programDirectory).packed);
}

// A file larger than the byte limit is a group alone; the pieces beside it still fill theirs.
TEST(PackGroups, AFileLargerThanTheByteLimitIsAGroupAlone) {
  PlannerFixture f;
  f.AddTree("D:\\src", {{"m\\a", 40}, {"m\\b", 40}});
  f.fs.AddSizedFile("D:\\src\\m\\huge.bin", 5000000);
  f.fs.AddSizedFile("D:\\src\\m\\large.bin", 700000);
  const planner::Plan plan = f.Run("D:\\src", "D:\\idx", "100", "1000000", true);
  ExpectPackedRules(f, plan);
  ASSERT_EQ(plan.packedGroups.size(), 3u);
  EXPECT_EQ(plan.packedGroups[0].targets, Lines({"D:\\src\\m\\a\\", "D:\\src\\m\\b\\"}));
  EXPECT_EQ(plan.packedGroups[1].targets, Lines({"D:\\src\\m\\huge.bin"}));
  EXPECT_EQ(plan.packedGroups[2].targets, Lines({"D:\\src\\m\\large.bin"}));
}

// Names whose second byte is 0x5C go into the list as they are: a Windows mknmz reads the list
// double-byte aware, and runplan reads it back to the same targets.
TEST(PackGroups, NamesWithA5CSecondByteInTheList) {
  const std::string hyou = "\x95\x5C";  // 表
  const std::string so = "\x83\x5C";    // ソ
  PlannerFixture f;
  std::vector<std::pair<std::string, int>> tree = {{hyou + "\\" + so, 20}};
  for (int i = 0; i < 120; ++i) tree.push_back({so + std::to_string(i) + ".txt", -1});
  f.AddTree("D:\\src\\" + hyou, tree);
  const planner::Plan plan = f.Run("D:\\src", "D:\\idx", "100", "1000000", true);
  ExpectPackedRules(f, plan);
  const std::string lists =
      f.fs.Content("D:\\idx\\1_0001.targets") + f.fs.Content("D:\\idx\\1_0002.targets");
  EXPECT_NE(lists.find("D:\\src\\" + hyou + "\\" + hyou + "\\\r\n"), std::string::npos);
  EXPECT_NE(lists.find("D:\\src\\" + hyou + "\\" + so + "7.txt\r\n"), std::string::npos);
  const common::IndexScript script =
      common::ReadIndexScript(f.fs.Content("D:\\idx\\ci.bat"), "D:\\idx\\");
  ASSERT_EQ(script.GroupCount(), plan.packedGroups.size());
  EXPECT_EQ(script.parts[0].group->targetList, "D:\\idx\\1_0001.targets");
  EXPECT_EQ(script.parts[0].group->sourceFolder, "");
}

// The plan by folders stays as it was, with its record; a record without the key reads as it.
// A packed plan writes the key, and a plan by folders after it writes 0 over it.
TEST(PackGroups, TheRunRecordKeepsTheWayOfPlanning) {
  PlannerFixture f;
  f.AddTree("D:\\src", {{"a", 150}, {"b", 10}});
  f.Run("D:\\src", "D:\\idx", "100", "1000000");
  const std::string byFolders = f.fs.Content("C:\\tools\\namazu.ini");
  EXPECT_EQ(byFolders.find(common::texts::kPackedKey), std::string::npos);
  EXPECT_FALSE(common::ReadRunRecord(f.fs, f.programDirectory).packed);
  EXPECT_FALSE(common::ReadPlannerTexts(f.fs, f.programDirectory).pack);

  f.Run("D:\\src", "D:\\idx", "100", "1000000", true);
  EXPECT_TRUE(common::ReadRunRecord(f.fs, f.programDirectory).packed);
  EXPECT_TRUE(common::ReadPlannerTexts(f.fs, f.programDirectory).pack) << "the window's choice";
  f.Run("D:\\src", "D:\\idx", "100", "1000000");
  EXPECT_FALSE(common::ReadRunRecord(f.fs, f.programDirectory).packed);
  EXPECT_NE(
      f.fs.Content("C:\\tools\\namazu.ini").find(std::string(common::texts::kPackedKey) + "=0"),
      std::string::npos);
}

// A plan by folders of many small groups, or of a group far past the limits, says so at the end
// of its closing line, with the groups that packing makes; one in good shape does not.
TEST(PackGroups, ABadlyShapedPlanByFoldersNamesThePackedPlan) {
  struct Case {
    const char* title;
    std::vector<std::pair<std::string, int>> folders;
    std::string clause;  // after the files in groups; empty: none
  };
  namespace t = common::texts;
  const std::string f = " " + std::string(t::kFilesUnit) + " ";
  const std::string b = " " + std::string(t::kBytesUnit);
  std::vector<std::pair<std::string, int>> small = {{"big", 150}};
  for (int i = 1; i <= 9; ++i) small.push_back({Numbered("s", i), 3});
  const Case cases[] = {
      {"nine small siblings after a marked folder", small,
       std::string(t::kBadlyShaped) + "10" + std::string(t::kMedianGroup) + "3" + f + "3" + b +
           std::string(t::kLargestGroup) + "150" + f + "150" + b + std::string(t::kAgainstLimit) +
           "100" + f + "1000000" + b + std::string(t::kPackedWouldMake) + "2" +
           std::string(t::kGroupsUnit)},
      {"a marked folder of small subfolders, over twice the limit",
       {{"x\\1", 90}, {"x\\2", 90}, {"x\\3", 90}, {"y", 120}},
       std::string(t::kBadlyShaped) + "2" + std::string(t::kMedianGroup) + "270" + f + "270" + b +
           std::string(t::kLargestGroup) + "270" + f + "270" + b + std::string(t::kAgainstLimit) +
           "100" + f + "1000000" + b + std::string(t::kPackedWouldMake) + "5" +
           std::string(t::kGroupsUnit)},
      {"groups of fair sizes", {{"a", 150}, {"b", 60}, {"c", 70}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    PlannerFixture fixture;
    fixture.AddTree("D:\\src", c.folders);
    fixture.Run("D:\\src", "D:\\idx", "100", "1000000");
    const std::string& closing = fixture.ListLines().back();
    EXPECT_EQ(closing.rfind(t::kFilesInGroups, 0), 0u) << closing;
    const std::size_t at = closing.find(t::kBadlyShaped);
    EXPECT_EQ(at == std::string::npos ? std::string() : closing.substr(at), c.clause);
  }
}

// A packed plan whose index would pass the ceiling becomes a set: each part lists its groups'
// targets as their runs spelled them, and the first part the files that came after the plan;
// together the lists name every file of the tree once, and a refresh reads the same set back.
TEST(PackGroups, ASetOfPackedGroupsListsEveryFileOnce) {
  const std::string hyou = "\x95\x5C";  // 表
  PlannerFixture f;
  f.AddTree("D:\\src", {{"a", 10}, {"flat", 350}, {hyou, 20}});
  const planner::Plan plan = f.Run("D:\\src", "D:\\idx", "100", "1000000", true);
  ASSERT_EQ(plan.packedGroups.size(), 4u);
  testing_support::AddGroups(f.fs, "D:\\idx", 4);
  for (int k = 1; k <= 4; ++k)
    f.fs.AddSizedFile(kIndex + common::GroupFolderName(1, k) + "\\NMZ.w", 400);
  // Added after the plan: in a folder cut across groups, and a folder of its own.
  f.fs.AddFile("D:\\src\\flat\\new.txt", "x");
  f.fs.AddFolder("D:\\src\\later");
  f.fs.AddFile("D:\\src\\later\\b.txt", "x");
  common::RunRecord record = common::ReadRunRecord(f.fs, f.programDirectory);
  record.indexFileCeiling = 1000;

  const common::MergePlan set = merger::WriteMergeBatch(f.fs, "D:\\idx", record, f.observer);
  ASSERT_EQ(set.parts.size(), 2u);
  Lines lists[2];
  Lines listed;
  for (std::size_t part = 0; part < 2; ++part) {
    lists[part] = common::ReadTargetList(f.fs.Content(set.parts[part].targetList));
    listed.insert(listed.end(), lists[part].begin(), lists[part].end());
  }
  Lines groupTargets;
  for (const planner::PackedGroup& group : plan.packedGroups)
    groupTargets.insert(groupTargets.end(), group.targets.begin(), group.targets.end());
  Lines outside = {"D:\\src\\flat\\new.txt", "D:\\src\\later\\"};
  Lines expected = groupTargets;
  expected.insert(
      expected.begin() + static_cast<std::ptrdiff_t>(plan.packedGroups[0].targets.size() +
                                                     plan.packedGroups[1].targets.size()),
      outside.begin(), outside.end());
  EXPECT_EQ(listed, expected) << "the groups' lines as they stand, then what lies in no group";

  Lines tree;
  FilesBelow(f.fs, kSource, tree);
  Lines indexed = Indexed(f.fs, listed);
  std::sort(tree.begin(), tree.end());
  std::sort(indexed.begin(), indexed.end());
  EXPECT_EQ(indexed, tree) << "every file in exactly one part";

  merger::WriteMergeBatch(f.fs, "D:\\idx", record, f.observer);
  for (std::size_t part = 0; part < 2; ++part)
    EXPECT_EQ(common::ReadTargetList(f.fs.Content(set.parts[part].targetList)), lists[part]);
}

}  // namespace

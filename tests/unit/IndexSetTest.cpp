// The set of final indexes: the merge plan against the ceiling of Namazu's offsets, the parts'
// target lists, cm.bat's lines for a set and their reading back.
#include <gtest/gtest.h>

#include <cstdio>

#include "common/IndexScript.h"
#include "common/IndexSet.h"
#include "common/MergeScript.h"
#include "common/Settings.h"
#include "common/Texts.h"
#include "merger/PlanMerge.h"
#include "merger/TargetLists.h"
#include "platform/Error.h"
#include "runner/jobs/ReadJobs.h"
#include "tests/support/MergerFixture.h"

namespace {

using testing_support::MergerFixture;
using Groups = std::vector<std::vector<std::int64_t>>;
namespace t = common::texts;

const std::string kIndex = "C:\\idx\\";

std::string Group(int k) {
  char name[16];
  std::snprintf(name, sizeof name, "1_%04d", k);
  return kIndex + name;
}

// Groups under C:\idx whose NMZ.w holds the bytes given, each indexing D:\docs\gK\, with the
// ci.bat that names them; the record's ceiling as given.
struct SetFixture : MergerFixture {
  SetFixture(const std::vector<std::uint64_t>& sizes, std::int64_t ceiling,
             const std::string& file = "NMZ.w") {
    AddGroups("C:\\idx", static_cast<int>(sizes.size()));
    std::vector<common::IndexGroup> groups;
    for (std::size_t k = 1; k <= sizes.size(); ++k) {
      fs.AddSizedFile(Group(static_cast<int>(k)) + "\\" + file, sizes[k - 1]);
      const std::string source = "D:\\docs\\g" + std::to_string(k) + "\\";
      fs.AddFolder(source);
      groups.push_back(
          common::PlannedGroup(kIndex, static_cast<std::int64_t>(k), source, "C:\\prog\\"));
    }
    std::string ciBat;
    for (const std::string& line : common::IndexScriptLines(groups)) ciBat += line + "\r\n";
    fs.AddFile(kIndex + "ci.bat", ciBat);
    record.groupCount = static_cast<std::int32_t>(sizes.size());
    record.sourceFolder = "D:\\docs\\";
    record.indexFileCeiling = ceiling;
  }
  void Resize(int group, std::uint64_t size) { fs.AddSizedFile(Group(group) + "\\NMZ.w", size); }
  common::MergePlan Plan() {
    return merger::PlanMerge(
        fs, kIndex, record,
        merger::ReadKeptParts(fs, kIndex, merger::ReadGroupTargets(fs, kIndex)));
  }
  Groups PartGroups() {
    Groups parts;
    for (const common::SetPart& part : Plan().parts) parts.push_back(part.groups);
    return parts;
  }
  std::vector<std::string> Script() {
    Write("C:\\idx");
    return common::ScriptLines(fs.Content(kIndex + "cm.bat"));
  }
};

// The estimate is the sum and 2 %: 980 bytes of two inputs make 999, 982 make 1001.
TEST(PlanSet, AMergePastTheCeilingIsNotMadeAndEachPartStaysUnderIt) {
  const struct {
    const char* what;
    std::vector<std::uint64_t> sizes;
    std::int64_t ceiling;
    Groups parts;  // empty: one index
  } cases[] = {
      {"everything fits", {100, 100, 100, 100, 100}, 1000, {}},
      {"two of 490 fit exactly", {490, 490}, 1000, {}},
      {"two of 491 pass by the margin", {491, 491}, 1000, {{1}, {2}}},
      {"pairs fit, the next round does not", {400, 400, 400, 400}, 1000, {{1, 2}, {3, 4}}},
      {"a left-over carried on joins the next merge", {300, 300, 300}, 1000, {}},
      {"a large group stops its neighbour", {100, 900, 100, 100}, 1000, {{1}, {2}, {3, 4}}},
      {"a group alone past the ceiling", {1200, 100, 100}, 1000, {{1}, {2, 3}}},
      {"sizes past 4 GiB under the default ceiling",
       {5000000000, 700000000, 700000000},
       common::set::kDefaultIndexFileCeiling,
       {{1}, {2, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetFixture f(c.sizes, c.ceiling);
    const Groups parts = f.PartGroups();
    if (c.parts.empty()) {
      EXPECT_TRUE(parts.empty());
    } else {
      EXPECT_EQ(parts, c.parts);
    }
    for (const common::SetPart& part : f.Plan().parts) {
      if (part.groups.size() > 1) {
        EXPECT_LE(part.largest, static_cast<std::uint64_t>(c.ceiling)) << part.folder;
      }
    }
  }
}

TEST(PlanSet, FilesNamazuReachesByOffsetCountAndOthersDoNot) {
  EXPECT_EQ(SetFixture({600, 600}, 1000, "NMZ.field.summary").PartGroups(), (Groups{{1}, {2}}));
  EXPECT_EQ(SetFixture({600, 600}, 1000, "NMZ.i").PartGroups(), (Groups{{1}, {2}}));
  EXPECT_EQ(SetFixture({600, 600}, 1000, "NMZ.p").PartGroups(), (Groups{{1}, {2}}));
  // NMZ.ii and NMZ.wi hold the offsets themselves; gcnmz's backups are no part of the index.
  EXPECT_TRUE(SetFixture({600, 600}, 1000, "NMZ.ii").PartGroups().empty());
  EXPECT_TRUE(SetFixture({600, 600}, 1000, "NMZ.w.BAK").PartGroups().empty());
  EXPECT_TRUE(SetFixture({600, 600}, 1000, "NMZ.field.summary.BAK").PartGroups().empty());
}

// When everything fits, cm.bat is the one of a single index, byte for byte.
TEST(PlanSet, OneIndexUnderTheCeilingWritesTheScriptOfOneIndex) {
  SetFixture small({100, 100, 100}, 1000);
  SetFixture plain({100, 100, 100}, common::set::kDefaultIndexFileCeiling);
  EXPECT_EQ(small.Script(), plain.Script());
  EXPECT_EQ(small.Script().back(),
            "cmd /c mknmz -U -s -O C:\\idx\\ D:\\docs\\ 1>99mknmz.log 2>99mknmz.err");
  EXPECT_FALSE(small.fs.FileExists(kIndex + "part01.targets"));
}

TEST(PlanSet, ASetOfTwoPartsInTheScriptListsAndList) {
  SetFixture f({400, 400, 300, 300, 300}, 1000);
  f.fs.AddFile("D:\\docs\\top.txt", "x");
  f.fs.AddFolder("D:\\docs\\loose\\");
  f.fs.AddFile("D:\\docs\\loose\\a.txt", "x");
  EXPECT_EQ(f.Script(), (std::vector<std::string>{
                            "rem",
                            "rem 5",
                            "mkdir C:\\idx\\2_0001",
                            "cmd /c nmzmerge C:\\idx\\2_0001 C:\\idx\\1_0001 C:\\idx\\1_0002",
                            "mkdir C:\\idx\\2_0002",
                            "cmd /c nmzmerge C:\\idx\\2_0002 C:\\idx\\1_0003 C:\\idx\\1_0004",
                            "mkdir C:\\idx\\2_0003",
                            "xcopy /Y /C C:\\idx\\1_0005 C:\\idx\\2_0003",
                            "rem 3",
                            "mkdir C:\\idx\\3_0001",
                            "cmd /c nmzmerge C:\\idx\\3_0001 C:\\idx\\2_0002 C:\\idx\\2_0003",
                            "rem 2",
                            "mkdir C:\\idx\\part01",
                            "xcopy /Y /C C:\\idx\\2_0001 C:\\idx\\part01\\",
                            "cd /d C:\\idx\\part01\\",
                            "cmd /c mknmz -U -s -O C:\\idx\\part01\\ -F C:\\idx\\part01.targets "
                            "1>99mknmz.log 2>99mknmz.err",
                            "mkdir C:\\idx\\part02",
                            "xcopy /Y /C C:\\idx\\3_0001 C:\\idx\\part02\\",
                            "cd /d C:\\idx\\part02\\",
                            "cmd /c mknmz -U -s -O C:\\idx\\part02\\ -F C:\\idx\\part02.targets "
                            "1>99mknmz.log 2>99mknmz.err",
                            "rem 2",
                        }));
  // The first part takes what lies in no group; no target is in two lists.
  EXPECT_EQ(f.fs.Content(kIndex + "part01.targets"),
            "D:\\docs\\g1\\\r\nD:\\docs\\g2\\\r\nD:\\docs\\top.txt\r\nD:\\docs\\loose\\\r\n");
  EXPECT_EQ(f.fs.Content(kIndex + "part02.targets"),
            "D:\\docs\\g3\\\r\nD:\\docs\\g4\\\r\nD:\\docs\\g5\\\r\n");
  const std::vector<std::string>& said = f.ListLines();
  ASSERT_GE(said.size(), 3u);
  EXPECT_EQ(said[said.size() - 3],
            std::string(t::kSetWillForm) + "2" + std::string(t::kSetCeiling) + "1000");
  EXPECT_EQ(said[said.size() - 2], "part01: " + std::string(t::kPartGroups) +
                                       "1_0001 - 1_0002 (2)" + std::string(t::kPartLargest) +
                                       "NMZ.w 816");
  EXPECT_EQ(said.back(), "part02: " + std::string(t::kPartGroups) + "1_0003 - 1_0005 (3)" +
                             std::string(t::kPartLargest) + "NMZ.w 918");
}

TEST(PlanSet, ManyPartsAndAGroupPastTheCeilingAreSaid) {
  SetFixture many(std::vector<std::uint64_t>(65, 600), 1000);
  many.Write("C:\\idx");
  EXPECT_EQ(many.Plan().parts.size(), 65u);
  EXPECT_EQ(many.ListLines().back(), std::string(t::kTooManyParts));
  SetFixture large({1200, 100}, 1000);
  large.Write("C:\\idx");
  const std::vector<std::string>& said = large.ListLines();
  EXPECT_NE(
      std::find(said.begin(), said.end(), std::string(t::kGroupPastCeiling) + "1_0001 NMZ.w 1200"),
      said.end());
}

TEST(PlanSet, ARefreshKeepsEachGroupInItsPartAndSplitsOneThatGrew) {
  SetFixture f({400, 400, 400, 400}, 1000);
  f.Write("C:\\idx");
  ASSERT_EQ(f.PartGroups(), (Groups{{1, 2}, {3, 4}}));
  const std::string firstList = f.fs.Content(kIndex + "part01.targets");

  // Smaller groups do not move: a set stays a set, and its parts keep their groups.
  f.Resize(3, 100);
  f.Resize(2, 100);
  EXPECT_EQ(f.PartGroups(), (Groups{{1, 2}, {3, 4}}));
  // A part that grows past the ceiling is split; the piece split off takes a new number, and
  // the other part is planned and listed as before.
  f.Resize(3, 700);
  f.Write("C:\\idx");
  const common::MergePlan plan = f.Plan();
  ASSERT_EQ(plan.parts.size(), 3u);
  EXPECT_EQ(plan.parts[0].number, 1);
  EXPECT_EQ(plan.parts[0].groups, (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(plan.parts[1].number, 2);
  EXPECT_EQ(plan.parts[1].groups, (std::vector<std::int64_t>{3}));
  EXPECT_EQ(plan.parts[2].number, 3);
  EXPECT_EQ(plan.parts[2].groups, (std::vector<std::int64_t>{4}));
  EXPECT_EQ(f.fs.Content(kIndex + "part01.targets"), firstList);
  EXPECT_EQ(f.fs.Content(kIndex + "part02.targets"), "D:\\docs\\g3\\\r\n");
  EXPECT_EQ(f.fs.Content(kIndex + "part03.targets"), "D:\\docs\\g4\\\r\n");
  // And stays so at the next refresh.
  EXPECT_EQ(f.PartGroups(), (Groups{{1, 2}, {3}, {4}}));
}

// A part's merges are the same whether the set is planned anew or kept: a refresh that changes
// nothing writes the same cm.bat, so no part is merged or copied again.
TEST(PlanSet, AKeptSetIsMergedAsItWasPlanned) {
  SetFixture f({400, 400, 200, 200, 200, 200, 400, 400}, 1000);
  const std::vector<std::string> planned = f.Script();
  ASSERT_EQ(f.PartGroups(), (Groups{{1, 2}, {3, 4, 5, 6}, {7, 8}}));
  EXPECT_EQ(f.Script(), planned);
  EXPECT_NE(
      std::find(planned.begin(), planned.end(), "xcopy /Y /C C:\\idx\\2_0004 C:\\idx\\part03\\"),
      planned.end());
}

TEST(PlanSet, ASetIsReadBackIntoOneFinalJobPerPart) {
  SetFixture f({400, 400, 400, 400}, 1000);
  f.Write("C:\\idx");
  const std::string bytes = f.fs.Content(kIndex + "cm.bat");
  const common::MergeScript read = common::ReadMergeScript(bytes, kIndex);
  ASSERT_EQ(read.parts.size(), 2u);
  EXPECT_EQ(read.parts[1].part, 2);
  EXPECT_EQ(read.parts[1].folder, "C:\\idx\\part02\\");
  EXPECT_EQ(read.parts[1].copied, "C:\\idx\\2_0002");
  EXPECT_EQ(read.parts[1].targetList, "C:\\idx\\part02.targets");
  ASSERT_TRUE(read.parts[1].run);
  EXPECT_EQ(read.parts[1].run->logFile, "C:\\idx\\part02\\99mknmz.log");
  EXPECT_TRUE(read.rest.copied.empty());
  EXPECT_FALSE(read.rest.run);

  const runner::JobList jobs = runner::ReadJobs(bytes, kIndex, "cm.bat");
  ASSERT_EQ(jobs.stages.size(), 2u);  // the round, then both parts side by side
  ASSERT_EQ(jobs.stages[1].size(), 2u);
  for (std::size_t i : jobs.stages[1]) {
    EXPECT_EQ(jobs.jobs[i].kind, runner::Job::Kind::kFinal);
    EXPECT_EQ(jobs.jobs[i].lines.size(), 4u);
  }
  EXPECT_EQ(jobs.jobs[jobs.stages[1][0]].outputFile, "C:\\idx\\part01.out");
}

// A part's list must reach every document of the part: an update over a list deletes the
// others. A group that ci.bat does not name refuses the set before cm.bat is written.
TEST(TargetLists, AGroupWithoutItsFolderInCiBatRefusesTheSet) {
  SetFixture f({400, 400, 400, 400}, 1000);
  f.fs.AddFile(kIndex + "ci.bat", "cmd /c mknmz -U -O C:\\idx\\1_0001 D:\\docs\\g1\\\r\n");
  try {
    f.Write("C:\\idx");
    ADD_FAILURE() << "the set was written";
  } catch (const platform::Error& error) {
    EXPECT_NE(std::string(error.what()).find(std::string(t::kGroupNotInIndexScript)),
              std::string::npos);
    EXPECT_NE(error.path().find("1_0002"), std::string::npos) << error.path();
  }
  EXPECT_FALSE(f.fs.FileExists(kIndex + "cm.bat"));
}

// What lies in no group, as short as a list can say it: a folder with no group in it as the
// folder, else its files and its subfolders the same way; names no list can carry left out.
TEST(TargetLists, TheTargetsOfNoGroup) {
  testing_support::MemoryFileSystem fs;
  for (const char* folder :
       {"D:\\t\\g1", "D:\\t\\b\\g2\\deep", "D:\\t\\b\\loose\\sub", "D:\\t\\\x95\x5C"})
    fs.AddFolder(folder);
  for (const char* file : {"D:\\t\\top.txt", "D:\\t\\g1\\in.txt", "D:\\t\\b\\beside.txt",
                           "D:\\t\\b\\odd.txt", "D:\\t\\b\\g2\\in.txt", "D:\\t\\\x95\x5C\\x.txt"})
    fs.AddFile(file, "x");
  fs.SetNameNotHeld("D:\\t\\b\\odd.txt", "odd\u00e9.txt");
  EXPECT_EQ(merger::OutsideTargets(fs, "D:\\t", {"D:\\t\\g1\\", "d:\\T\\b\\G2"}),
            (std::vector<std::string>{"D:\\t\\top.txt", "D:\\t\\b\\beside.txt", "D:\\t\\b\\loose\\",
                                      "D:\\t\\\x95\x5C\\"}));
  EXPECT_TRUE(merger::OutsideTargets(fs, "D:\\t\\", {"D:\\t\\"}).empty());
}

TEST(RunRecord, TheCeilingIsAWholeNumberOfBytesUpToWhatAnOffsetReaches) {
  const struct {
    const char* text;
    std::int64_t read;
  } cases[] = {
      {"1000", 1000},
      {" 2147483647 ", 2147483647},
      {"2147483648", common::set::kDefaultIndexFileCeiling},
      {"0", common::set::kDefaultIndexFileCeiling},
      {"-5", common::set::kDefaultIndexFileCeiling},
      {"1e9", common::set::kDefaultIndexFileCeiling},
      {"", common::set::kDefaultIndexFileCeiling},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    testing_support::MemoryFileSystem fs;
    fs.AddFolder("C:\\prog");
    fs.AddFile("C:\\prog\\namazu.ini", "[" + std::string(t::kSectionLimits) + "]\r\n" +
                                           std::string(t::kIndexFileCeiling) + "=" + c.text +
                                           "\r\n");
    EXPECT_EQ(common::ReadRunRecord(fs, "C:\\prog\\").indexFileCeiling, c.read);
  }
}

}  // namespace

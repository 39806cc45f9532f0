#include <gtest/gtest.h>

#include "platform/Error.h"
#include "tests/support/PlannerFixture.h"

namespace {

using testing_support::MemoryFileSystem;
using testing_support::PlannerFixture;
using Lines = std::vector<std::string>;

std::string Script(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Runs the batch writer alone over a given plan list.
struct BatchFixture : PlannerFixture {
  std::string Write(const Lines& plan) {
    Form().destfolder = "D:\\idx\\";
    Form().walk.planlist = plan;
    fs.AddFolder("D:\\idx");
    auto script = fs.Create("D:\\idx\\ci.bat");
    groups = Form().WriteIndexBatch(*script);
    script->Close();
    return fs.Content("D:\\idx\\ci.bat");
  }
  int groups = 0;
};

TEST(BatchWriter, WritesTheWorkedExample) {
  BatchFixture f;
  const std::string script = f.Write({"C:\\docs\\a\\x\\", "C:\\docs\\a\\y\\", "C:\\docs\\a\\",
                                      "C:\\docs\\b\\", "C:\\docs\\b\\q\\", "C:\\docs\\b\\"});
  EXPECT_EQ(f.ListLines(),
            (Lines{"1:C:\\docs\\a\\x\\", "2:C:\\docs\\a\\y\\", "3:C:\\docs\\a\\*******",
                   "4:C:\\docs\\b\\======", "5:C:\\docs\\b\\q\\", "6:C:\\docs\\b\\*******"}));
  EXPECT_EQ(script, Script({
                        "mkdir D:\\idx\\1_0001",
                        "cmd /c mknmz -U -O D:\\idx\\1_0001 C:\\docs\\a\\x\\ 1>D:\\idx\\1_0001.log "
                        "2>D:\\idx\\1_0001.err",
                        "C:\\tools\\verdictor D:\\idx\\1_0001.log D:\\idx\\1_0001.err all.log",
                        "mkdir D:\\idx\\1_0002",
                        "cmd /c mknmz -U -O D:\\idx\\1_0002 C:\\docs\\a\\y\\ 1>D:\\idx\\1_0002.log "
                        "2>D:\\idx\\1_0002.err",
                        "C:\\tools\\verdictor D:\\idx\\1_0002.log D:\\idx\\1_0002.err all.log",
                        "mkdir D:\\idx\\1_0003",
                        "cmd /c mknmz -U -O D:\\idx\\1_0003 C:\\docs\\b\\q\\ 1>D:\\idx\\1_0003.log "
                        "2>D:\\idx\\1_0003.err",
                        "C:\\tools\\verdictor D:\\idx\\1_0003.log D:\\idx\\1_0003.err all.log",
                    }));
  EXPECT_EQ(f.groups, 3);
}

TEST(BatchWriter, ClassifiesByNeighbours) {
  struct Case {
    const char* title;
    Lines plan;
    Lines list;
    int groups;
  };
  const Case cases[] = {
      {"empty plan", {}, {}, 0},
      {"one entry is a group", {"C:\\a\\"}, {"1:C:\\a\\"}, 1},
      {"equal neighbours are both left out",
       {"C:\\a\\", "C:\\a\\"},
       {"1:C:\\a\\======", "2:C:\\a\\*******"},
       0},
      {"found in both: the previous entry wins",
       {"C:\\a\\b\\", "C:\\a\\", "C:\\a\\c\\"},
       {"1:C:\\a\\b\\", "2:C:\\a\\*******", "3:C:\\a\\c\\"},
       2},
      {"the last entry is never covered by a next one",
       {"C:\\x\\", "C:\\a\\"},
       {"1:C:\\x\\", "2:C:\\a\\"},
       2},
  };
  for (const Case& c : cases) {
    BatchFixture f;
    const std::string script = f.Write(c.plan);
    EXPECT_EQ(f.ListLines(), c.list) << c.title;
    EXPECT_EQ(f.groups, c.groups) << c.title;
    EXPECT_EQ(std::count(script.begin(), script.end(), '\n'), 3 * c.groups) << c.title;
  }
}

TEST(BatchWriter, GroupNumbersKeepAllTheirDigits) {
  BatchFixture f;
  Lines plan;
  for (int i = 0; i < 10000; ++i) plan.push_back("C:\\s\\" + std::to_string(100000 + i) + "\\");
  const std::string script = f.Write(plan);
  EXPECT_NE(script.find("mkdir D:\\idx\\1_9999\r\n"), std::string::npos);
  EXPECT_NE(script.find("mkdir D:\\idx\\1_10000\r\n"), std::string::npos);
}

TEST(RunPlanner, PlansATreeAndWritesTheScript) {
  PlannerFixture f;
  f.AddTree("D:\\src", {{"A", 3}, {"B", 1}, {"C", 3}, {"top.txt", -1}});
  f.Form().RunPlanner("D:\\src", "D:\\idx", "2", "100000000");
  EXPECT_EQ(f.ListLines(), (Lines{"D:\\src\\A\\:3:1:3**********3:3",
                                  "D:\\src\\B\\====", "D:\\src\\C\\:3:1:7**********3:3", "8",
                                  "1:D:\\src\\A\\", "2:D:\\src\\B\\", "3:D:\\src\\C\\"}));
  const std::string script = f.fs.Content("D:\\idx\\ci.bat");
  EXPECT_EQ(std::count(script.begin(), script.end(), '\n'), 9);
  EXPECT_EQ(script.substr(0, 23), "mkdir D:\\idx\\1_0001\r\ncm");
  EXPECT_EQ(f.Form().destfolder, "D:\\idx\\");
}

TEST(RunPlanner, IndexFolderWithOrWithoutBackslashGivesTheSameScript) {
  std::string scripts[2];
  const char* texts[2] = {"D:\\idx", "D:\\idx\\"};
  for (int i = 0; i < 2; ++i) {
    PlannerFixture f;
    f.AddTree("D:\\src", {{"A", 3}});
    f.Form().RunPlanner("D:\\src\\", texts[i], "2", "100");
    scripts[i] = f.fs.Content("D:\\idx\\ci.bat");
  }
  EXPECT_FALSE(scripts[0].empty());
  EXPECT_EQ(scripts[0], scripts[1]);
}

TEST(RunPlanner, LimitTextsThatAreNotIntegersTakeTheFallbacks) {
  const std::tuple<const char*, const char*, std::int32_t, std::int32_t> cases[] = {
      {"abc", "", 3000, 50000000},
      {"12 ", "9999999999", 3000, 50000000},
      {"  12", "0x100", 12, 256},
      {"$100", "1000", 256, 1000},
  };
  for (const auto& [num, siz, expectedNum, expectedSiz] : cases) {
    PlannerFixture f;
    f.fs.AddFolder("D:\\src");
    f.Form().RunPlanner("D:\\src", "D:\\idx", num, siz);
    EXPECT_EQ(f.Form().limitfilenum, expectedNum) << num;
    EXPECT_EQ(f.Form().limitfilesiz, expectedSiz) << siz;
  }
}

TEST(RunPlanner, AnEmptyPlanGivesAnEmptyScriptAndTheTotalLine) {
  PlannerFixture f;
  f.AddTree("D:\\src", {{"A", 2}, {"top.txt", -1}});
  f.Form().RunPlanner("D:\\src", "D:\\idx", "1000", "100000000");
  EXPECT_EQ(f.ListLines(), Lines{"3"});
  EXPECT_TRUE(f.fs.Exists("D:\\idx\\ci.bat"));
  EXPECT_EQ(f.fs.Content("D:\\idx\\ci.bat"), "");
}

TEST(RunPlanner, RefusesMissingFoldersBeforeWritingAnything) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "D:\\idx"}, {"D:\\src", ""}, {"D:\\missing", "D:\\idx"}};
  for (const auto& [src, dest] : cases) {
    PlannerFixture f;
    f.fs.AddFolder("D:\\src");
    EXPECT_THROW(f.Form().RunPlanner(src, dest, "1", "1"), platform::Error) << src << "|" << dest;
    EXPECT_FALSE(f.fs.Exists("D:\\idx")) << src << "|" << dest;
  }
}

TEST(RunPlanner, EachScriptFileOperationFailingEndsTheRunWithThePlatformError) {
  using Op = MemoryFileSystem::Op;
  // The script's close is the last close of a run: the settings file is written before it.
  int scriptClose = 0;
  {
    PlannerFixture clean;
    clean.AddTree("D:\\src", {{"A", 3}, {"B", 3}});
    clean.Form().RunPlanner("D:\\src", "D:\\idx", "2", "100000000");
    scriptClose = clean.fs.Uses(Op::kClose);
  }
  const std::pair<Op, int> cases[] = {
      {Op::kCreate, 1}, {Op::kWrite, 1}, {Op::kWrite, 5}, {Op::kClose, scriptClose}};
  for (const auto& [op, n] : cases) {
    PlannerFixture f;
    f.AddTree("D:\\src", {{"A", 3}, {"B", 3}});
    f.Form();
    f.fs.FailNth(op, n, "Disk full");
    try {
      f.Form().RunPlanner("D:\\src", "D:\\idx", "2", "100000000");
      ADD_FAILURE() << "no error for operation " << static_cast<int>(op) << " #" << n;
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.message(), "Disk full");
      EXPECT_EQ(e.path(), "D:\\idx\\ci.bat");
    }
    // The lines listed so far stay.
    EXPECT_FALSE(f.ListLines().empty());
  }
}

TEST(RunPlanner, AFolderNameThatAScriptCannotCarryStopsTheRunBeforeCiBat) {
  PlannerFixture f;
  f.AddTree("D:\\src", {{"a%PATH%b", 3}});
  f.fs.AddFolder("D:\\idx");
  f.fs.AddFile("D:\\idx\\ci.bat", "previous");
  EXPECT_THROW(f.Form().RunPlanner("D:\\src", "D:\\idx", "2", "100"), platform::Error);
  EXPECT_EQ(f.fs.Content("D:\\idx\\ci.bat"), "previous");
}

TEST(RunPlanner, AnIndexFolderThatCannotBeMadeFailsAtTheScript) {
  PlannerFixture f;
  f.AddTree("D:\\src", {{"A", 3}});
  f.Form();
  f.fs.FailNth(MemoryFileSystem::Op::kMakeFolders, 1);
  EXPECT_THROW(f.Form().RunPlanner("D:\\src", "D:\\idx", "2", "100"), platform::Error);
}

}  // namespace

#include <gtest/gtest.h>

#include "common/Texts.h"
#include "tests/support/WindowFixture.h"

namespace {

using testing_support::MemoryFileSystem;
using testing_support::ParcelorFixture;
using Lines = std::vector<std::string>;
namespace t = common::texts;

// D:\src with A (3 files) and B (3 files): two groups at a limit of 2 files.
void AddTree(MemoryFileSystem& fs) {
  for (const char* folder : {"D:\\src\\A\\", "D:\\src\\B\\"})
    for (int i = 0; i < 3; ++i) fs.AddFile(folder + std::string("f") + std::to_string(i), "x");
}

void Type(ParcelorFixture& f, const std::string& src) {
  f.Type("sourceFolderEdit", src);
  f.Type("indexFolderEdit", "D:\\idx");
  f.Type("fileLimitEdit", "2");
  f.Type("sizeLimitEdit", "100000000");
}

std::string Closing(const std::string& inGroups, const std::string& left) {
  return std::string(t::kFilesInGroups) + inGroups + std::string(t::kFilesLeftToFinalRun) + left;
}

const Lines kPlanLines = {"D:\\src\\A\\:3:1:3**********3:3",
                          "D:\\src\\B\\:3:1:6**********3:3",
                          "6",
                          "1:D:\\src\\A\\",
                          "2:D:\\src\\B\\",
                          Closing("6 (100.0%)", "0 (0.0%)")};

TEST(ParcelorWindow, AClickListsThePlanWritesItAndSaysSo) {
  ParcelorFixture f;
  AddTree(f.fs);
  Type(f, "D:\\src");
  f.Form().Click("runButton");
  EXPECT_EQ(f.ListLines("planList"), kPlanLines);
  EXPECT_NE(f.fs.Content("D:\\idx\\ci.bat").find("1_0002 D:\\src\\B\\"), std::string::npos);
  ASSERT_EQ(f.app.Boxes().size(), 1u);
  EXPECT_EQ(f.app.Boxes()[0].text, t::kFinished);
  EXPECT_FALSE(f.app.Boxes()[0].error);
  EXPECT_TRUE(f.Form().ControlNamed("runButton").Enabled());

  // A second click plans again from the start: the list shows the last run only.
  f.fs.AddFile("D:\\src\\C\\f0", "x");
  f.fs.AddFile("D:\\src\\C\\f1", "x");
  f.fs.AddFile("D:\\src\\C\\f2", "x");
  f.Form().Click("runButton");
  EXPECT_EQ(f.ListLines("planList"),
            (Lines{"D:\\src\\A\\:3:1:3**********3:3", "D:\\src\\B\\:3:1:6**********3:3",
                   "D:\\src\\C\\:3:1:9**********3:3", "9", "1:D:\\src\\A\\", "2:D:\\src\\B\\",
                   "3:D:\\src\\C\\", Closing("9 (100.0%)", "0 (0.0%)")}));
  EXPECT_NE(f.fs.Content("D:\\idx\\ci.bat").find("1_0003 D:\\src\\C\\"), std::string::npos);
  EXPECT_EQ(f.app.Boxes().size(), 2u);
}

// The texts are stored as typed, the record with the folders that the run used.
TEST(ParcelorWindow, TheRecordHoldsAbsoluteFolders) {
  ParcelorFixture f;
  AddTree(f.fs);
  f.fs.currentFolder = "D:\\";
  f.system.arguments = {"src", "idx", "2", "100000000"};
  EXPECT_EQ(f.app.Run(f.Form()), 0);
  const common::PlannerTexts texts = common::ReadPlannerTexts(f.fs, f.system.programDirectory);
  EXPECT_EQ(texts.sourceFolder, "src");
  EXPECT_EQ(texts.indexFolder, "idx");
  const common::RunRecord record = common::ReadRunRecord(f.fs, f.system.programDirectory);
  EXPECT_EQ(record.sourceFolder, "D:\\src\\");
  EXPECT_EQ(record.indexFolder, "D:\\idx\\");
  EXPECT_EQ(record.groupCount, 2);
}

// The plan takes the texts as they stood at the click; the record stores them as they stand
// when it is written.
TEST(ParcelorWindow, ATextChangedDuringTheWalkIsRecordedAsChanged) {
  ParcelorFixture f;
  AddTree(f.fs);
  Type(f, "D:\\src");
  f.fs.onUse = [&](MemoryFileSystem::Op op, const std::string& path) {
    if (op == MemoryFileSystem::Op::kListFolder && path == "D:\\src\\B\\")
      f.Type("fileLimitEdit", "7");
  };
  f.Form().Click("runButton");
  EXPECT_EQ(f.ListLines("planList"), kPlanLines);
  EXPECT_EQ(common::ReadPlannerTexts(f.fs, f.system.programDirectory).fileLimit, "7");
  EXPECT_EQ(common::ReadRunRecord(f.fs, f.system.programDirectory).groupCount, 2);
}

TEST(ParcelorWindow, FourArgumentsRunThePlanOnceAndClose) {
  ParcelorFixture f;
  AddTree(f.fs);
  f.system.arguments = {"D:\\src", "D:\\idx", "2", "100000000", "ignored"};
  EXPECT_EQ(f.Text("sourceFolderEdit"), "D:\\src");
  EXPECT_EQ(f.app.Run(f.Form()), 0);
  EXPECT_EQ(f.ListLines("planList"), kPlanLines);
  EXPECT_TRUE(f.fs.Exists("D:\\idx\\ci.bat"));
  EXPECT_TRUE(f.Form().Closed());
  EXPECT_TRUE(f.app.Boxes().empty());
}

TEST(ParcelorWindow, ThreeArgumentsAreIgnored) {
  ParcelorFixture f;
  AddTree(f.fs);
  f.system.arguments = {"D:\\src", "D:\\idx", "2"};
  EXPECT_EQ(f.app.Run(f.Form()), 0);
  EXPECT_EQ(f.Text("sourceFolderEdit"), "");
  EXPECT_FALSE(f.fs.Exists("D:\\idx\\ci.bat"));
  EXPECT_FALSE(f.Form().Closed());
}

TEST(ParcelorWindow, AFailedUnattendedRunReportsStaysOpenAndDoesNotRestart) {
  ParcelorFixture f;
  f.system.arguments = {"D:\\missing", "D:\\idx", "2", "100000000"};
  EXPECT_EQ(f.app.Run(f.Form()), 1);
  ASSERT_EQ(f.app.Boxes().size(), 1u);
  EXPECT_TRUE(f.app.Boxes()[0].error);
  EXPECT_NE(f.app.Boxes()[0].text.find("D:\\missing\\"), std::string::npos);
  EXPECT_FALSE(f.Form().Closed());
  // The error box is dismissed and the window becomes active again.
  const int listings = f.fs.Uses(MemoryFileSystem::Op::kListFolder);
  f.Form().Activate();
  EXPECT_EQ(f.fs.Uses(MemoryFileSystem::Op::kListFolder), listings);
  EXPECT_EQ(f.app.Boxes().size(), 1u);
}

TEST(ParcelorWindow, AFolderTooDeepSaysBufferOverflowAndEndsWithOneWithoutWriting) {
  ParcelorFixture f;
  std::string deep = "D:\\src";
  for (int level = 2; level <= 50; ++level) deep += "\\d";
  f.fs.AddFile(deep + "\\f", "x");
  Type(f, "D:\\src");
  EXPECT_THROW(f.Form().Click("runButton"), ui::Halt);
  ASSERT_EQ(f.app.Boxes().size(), 1u);
  EXPECT_EQ(f.app.Boxes()[0].text, t::kBufferOverflow);
  EXPECT_FALSE(f.fs.Exists("D:\\idx\\ci.bat"));
  EXPECT_FALSE(f.fs.Exists("C:\\tools\\namazu.ini"));
}

}  // namespace

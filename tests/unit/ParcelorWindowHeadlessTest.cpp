/*
 * Drives the planner window without a screen: the fixture holds a disk in memory, the application
 * and the system's arguments and output streams, and the tests compare the list, the written
 * files, the boxes and the exit code. A run starts either by a click on runButton, which reports
 * in a box, or through app.Run with at least four arguments, which reports on the standard streams
 * and closes the window. To look inside a run, or to change something during it, a test hangs a
 * callback on the disk that is called as a folder is listed.
 */
#include <gtest/gtest.h>

#include <functional>

#include "common/Texts.h"
#include "tests/support/WindowFixture.h"

namespace {

using testing_support::MemoryFileSystem;
using testing_support::ParcelorFixture;
using Lines = std::vector<std::string>;
namespace t = common::texts;

std::string S(std::string_view text) {
  return std::string(text);
}

// D:\src with A (3 files) and B (3 files): two groups at a limit of 2 files.
void AddTree(MemoryFileSystem& fs) {
  for (const char* folder : {"D:\\src\\A\\", "D:\\src\\B\\"})
    for (int i = 0; i < 3; ++i) fs.AddFile(folder + std::string("f") + std::to_string(i), "x");
}

// Fills the fields for the tree of AddTree. Its files hold one byte each and never come near the
// size limit, so the limit of 2 files alone decides how the groups are cut.
void Type(ParcelorFixture& f, const std::string& src) {
  f.Type("sourceFolderEdit", src);
  f.Type("indexFolderEdit", "D:\\idx");
  f.Type("fileLimitEdit", "2");
  f.Type("sizeLimitEdit", "100000000");
}

std::string Closing(const std::string& inGroups, const std::string& left) {
  return std::string(t::kFilesInGroups) + inGroups + std::string(t::kFilesLeftToFinalRun) + left;
}

// The number before the stars is the running total of files: 3 after A, 6 after B. The bare 6 is
// the whole tree, then come the groups by number and the closing line. Tests that click and tests
// that pass arguments share these lines, so both ways must give the same plan.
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
  // C has three files, over the limit of 2 like A and B, so it adds a third group and takes the
  // running total to 9. Lines left from the first click would make the list longer than this.
  EXPECT_EQ(f.ListLines("planList"),
            (Lines{"D:\\src\\A\\:3:1:3**********3:3", "D:\\src\\B\\:3:1:6**********3:3",
                   "D:\\src\\C\\:3:1:9**********3:3", "9", "1:D:\\src\\A\\", "2:D:\\src\\B\\",
                   "3:D:\\src\\C\\", Closing("9 (100.0%)", "0 (0.0%)")}));
  EXPECT_NE(f.fs.Content("D:\\idx\\ci.bat").find("1_0003 D:\\src\\C\\"), std::string::npos);
  // The fixture keeps each box it was shown, so the second click makes two.
  EXPECT_EQ(f.app.Boxes().size(), 2u);
}

// During the walk the status line says where it is and the buttons that would start something
// else are off; at its end the line says what it counted.
TEST(ParcelorWindow, TheStatusLineFollowsTheWalkWhileTheButtonsWait) {
  ParcelorFixture f;
  AddTree(f.fs);
  Type(f, "D:\\src");
  std::string during;
  std::vector<bool> enabled;
  // The hook runs inside the click, when B is about to be listed, the one moment at which the test
  // can see the window in the middle of a walk.
  f.fs.onUse = [&](MemoryFileSystem::Op op, const std::string& path) {
    if (op != MemoryFileSystem::Op::kListFolder || path != "D:\\src\\B\\") return;
    during = f.Text("statusLine");
    for (const char* button : {"runButton", "sourceFolderBrowse", "indexFolderBrowse"})
      enabled.push_back(f.Form().ControlNamed(button).Enabled());
  };
  f.Form().Click("runButton");
  // The first folder shows at once; the walk is over long before the next is due.
  EXPECT_EQ(during.rfind(S(t::kFolderCount) + " 1  " + S(t::kFileCount) + " 0  ", 0), 0u);
  const std::string reading = S(t::kReading) + " D:\\src";
  // Must stop the test before the subtraction below: sizes are unsigned, and a text shorter than
  // `reading` would wrap to a huge start and make substr throw.
  ASSERT_GE(during.size(), reading.size()) << during;
  EXPECT_EQ(during.substr(during.size() - reading.size()), reading) << during;
  // Exactly three entries also prove that the hook met B once; had it never run, the vector would
  // be empty and differ.
  EXPECT_EQ(enabled, (std::vector<bool>{false, false, false}));
  const std::string after = f.Text("statusLine");
  // The three folders are D:\src itself, A and B. Comparing only the beginning and the end leaves
  // the elapsed time open.
  EXPECT_EQ(after.rfind(S(t::kFolderCount) + " 3  " + S(t::kFileCount) + " 6  ", 0), 0u) << after;
  EXPECT_EQ(after.substr(after.size() - t::kReadingDone.size()), t::kReadingDone);
  for (const char* button : {"runButton", "sourceFolderBrowse", "indexFolderBrowse"})
    EXPECT_TRUE(f.Form().ControlNamed(button).Enabled()) << button;
}

TEST(ParcelorWindow, EachFolderButtonPutsThePickedFolderIntoItsField) {
  struct Case {
    const char* button;
    const char* field;
    std::string_view title;
  };
  for (const Case& c : {Case{"sourceFolderBrowse", "sourceFolderEdit", t::kTargetSourceFolder},
                        Case{"indexFolderBrowse", "indexFolderEdit", t::kIndexFolder}}) {
    // A new fixture for each button, so the picker calls counted below are this button's two: the
    // cancelled one and the one that picks.
    ParcelorFixture f;
    f.Type(c.field, "D:\\typed");
    f.app.folderToPick = std::nullopt;  // cancelled: the field keeps its text
    f.Form().Click(c.button);
    EXPECT_EQ(f.Text(c.field), "D:\\typed");
    // The last byte of this name equals a backslash but belongs to a double-byte character, so the
    // field must receive the path uncut.
    f.app.folderToPick = "E:\\\x95\x5C";
    f.Form().Click(c.button);
    EXPECT_EQ(f.Text(c.field), "E:\\\x95\x5C") << c.button;
    ASSERT_EQ(f.app.pickerCalls.size(), 2u);
    EXPECT_EQ(f.app.pickerCalls[1].title, c.title);
    EXPECT_EQ(f.app.pickerCalls[0].start, "D:\\typed") << "opened where the field points";
    EXPECT_TRUE(f.app.Boxes().empty());
  }
}

// The texts are stored as typed, the record with the folders that the run used.
TEST(ParcelorWindow, TheRecordHoldsAbsoluteFolders) {
  ParcelorFixture f;
  AddTree(f.fs);
  // Relative arguments are resolved against this folder: "src" becomes D:\src\, with the closing
  // backslash that the record keeps and the stored text lacks.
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
  // Changes the limit after A was listed but before the plan is complete. All six files are within
  // 7, so the two groups expected below show that the plan still used 2.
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
  // Arguments after the fourth that mean nothing to the window neither stop the run nor count as
  // an error.
  f.system.arguments = {"D:\\src", "D:\\idx", "2", "100000000", "ignored"};
  // The field holds the argument before Run is called, so filling the fields is not part of the
  // run.
  EXPECT_EQ(f.Text("sourceFolderEdit"), "D:\\src");
  EXPECT_EQ(f.app.Run(f.Form()), 0);
  EXPECT_EQ(f.ListLines("planList"), kPlanLines);
  EXPECT_TRUE(f.fs.Exists("D:\\idx\\ci.bat"));
  EXPECT_TRUE(f.Form().Closed());
  EXPECT_TRUE(f.app.Boxes().empty());
  // The plan goes to standard output too, for the log of a scheduled task.
  std::string listed;
  // Standard output carries the lines of the list in the same order, each closed by CR LF, the
  // last one too.
  for (const std::string& line : kPlanLines) listed += line + "\r\n";
  EXPECT_EQ(f.system.out, listed);
  EXPECT_EQ(f.system.err, "");
  EXPECT_FALSE(f.fs.Exists("C:\\tools\\Parcelor-error.log"));
}

// "--pack" after the four arguments, or the check box, packs the groups: each a list of targets.
TEST(ParcelorWindow, PackAfterTheFourArgumentsOrTheCheckBoxPacksTheGroups) {
  ParcelorFixture f;
  AddTree(f.fs);
  f.system.arguments = {"D:\\src", "D:\\idx", "2", "100000000", "--pack"};
  // The argument only sets the check box, as a user would, and this is already visible before Run.
  EXPECT_TRUE(f.Form().ControlNamed("packCheck").Checked());
  EXPECT_EQ(f.app.Run(f.Form()), 0);
  EXPECT_NE(f.fs.Content("D:\\idx\\ci.bat").find(" -F D:\\idx\\1_0001.targets 1>"),
            std::string::npos);
  EXPECT_TRUE(common::ReadRunRecord(f.fs, f.system.programDirectory).packed);

  ParcelorFixture clicked;
  AddTree(clicked.fs);
  Type(clicked, "D:\\src");
  clicked.Form().ControlNamed("packCheck").SetChecked(true);
  clicked.Form().Click("runButton");
  EXPECT_NE(clicked.fs.Content("D:\\idx\\ci.bat").find(" -F "), std::string::npos);
  // The next click must write ci.bat anew: a single " -F " kept from the packed run would fail the
  // last check.
  clicked.Form().ControlNamed("packCheck").SetChecked(false);
  clicked.Form().Click("runButton");
  EXPECT_EQ(clicked.fs.Content("D:\\idx\\ci.bat").find(" -F "), std::string::npos);
}

TEST(ParcelorWindow, ThreeArgumentsAreIgnored) {
  // One argument short of a run: the fields stay empty, nothing is planned, and the window stays
  // open for a user, with exit code 0.
  ParcelorFixture f;
  AddTree(f.fs);
  f.system.arguments = {"D:\\src", "D:\\idx", "2"};
  EXPECT_EQ(f.app.Run(f.Form()), 0);
  EXPECT_EQ(f.Text("sourceFolderEdit"), "");
  EXPECT_FALSE(f.fs.Exists("D:\\idx\\ci.bat"));
  EXPECT_FALSE(f.Form().Closed());
}

// Without a user nothing may wait for a click: whatever fails goes to standard error and to the
// log beside the program, and the program ends with exit code 1, its window closed.
TEST(ParcelorWindow, AFailedUnattendedRunShowsNoBoxReportsOnStandardErrorAndInTheLogAndEnds) {
  struct Case {
    const char* title;
    std::function<void(MemoryFileSystem&)> disk;
    // Only a part of the message, looked for anywhere in it, since the words around it differ from
    // case to case.
    std::string said;
  };
  const Case cases[] = {
      {"a source folder that does not exist", [](MemoryFileSystem&) {}, "D:\\src\\"},
      {"ci.bat that cannot be made",
       [](MemoryFileSystem& fs) {
         AddTree(fs);
         // The first file the run tries to create is refused; the message expected below names
         // ci.bat, so nothing else is created before it.
         fs.FailNth(MemoryFileSystem::Op::kCreate, 1, "disk full");
       },
       "disk full: D:\\idx\\ci.bat"},
      {"a walk table that runs full",
       [](MemoryFileSystem& fs) {
         // D:\src is the first level and the loop adds 49 more, so the file lies 50 folders deep,
         // which the walk table cannot hold.
         std::string deep = "D:\\src";
         for (int level = 2; level <= 50; ++level) deep += "\\d";
         fs.AddFile(deep + "\\f", "x");
       },
       std::string(t::kBufferOverflow)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ParcelorFixture f;
    f.app.SetTitle(std::string(t::kParcelorTitle));
    c.disk(f.fs);
    f.system.arguments = {"D:\\src", "D:\\idx", "2", "100000000"};
    EXPECT_EQ(f.app.Run(f.Form()), 1);
    EXPECT_TRUE(f.app.Boxes().empty());
    EXPECT_TRUE(f.Form().Closed());
    // Standard error opens with the title and a colon, the log with time, title and arguments.
    // Once each loses its own opening, the rest must be equal to the last byte.
    const std::string report = std::string(t::kParcelorTitle) + ": ";
    EXPECT_EQ(f.system.err.rfind(report, 0), 0u) << f.system.err;
    EXPECT_NE(f.system.err.find(c.said), std::string::npos) << f.system.err;
    const std::string log = f.fs.Content("C:\\tools\\Parcelor-error.log");
    const std::string stamp = "2026/12/15 04:23:43 " + std::string(t::kParcelorTitle) +
                              " D:\\src D:\\idx 2 100000000\r\n";
    EXPECT_EQ(log.rfind(stamp, 0), 0u) << log;
    EXPECT_EQ(log.substr(stamp.size()), f.system.err.substr(report.size())) << "the same words";
    EXPECT_FALSE(f.fs.Exists("D:\\idx\\ci.bat"));
  }
}

TEST(ParcelorWindow, AFolderTooDeepSaysBufferOverflowAndEndsWithOneWithoutWriting) {
  ParcelorFixture f;
  std::string deep = "D:\\src";
  for (int level = 2; level <= 50; ++level) deep += "\\d";
  f.fs.AddFile(deep + "\\f", "x");
  Type(f, "D:\\src");
  // With a user present the same overflow is told in one box, and the click then ends in ui::Halt
  // instead of returning to the window.
  EXPECT_THROW(f.Form().Click("runButton"), ui::Halt);
  ASSERT_EQ(f.app.Boxes().size(), 1u);
  EXPECT_EQ(f.app.Boxes()[0].text, t::kBufferOverflow);
  EXPECT_FALSE(f.fs.Exists("D:\\idx\\ci.bat"));
  // The run record is not written either, so a failed walk leaves no trace of a plan that never
  // came about.
  EXPECT_FALSE(f.fs.Exists("C:\\tools\\namazu.ini"));
}

}  // namespace

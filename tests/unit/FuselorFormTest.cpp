/*
 * Drives the merger's form through a fixture with an in-memory disk, a fake application and fake
 * program arguments. A settings file left by an earlier planning run supplies the group count, the
 * source folder and the index folder; the form then writes cm.bat, either at a click or by itself
 * when it is activated with an argument. The settings file and the arguments must be in place
 * before the form is first used or run, because creation and activation read them.
 */
#include <gtest/gtest.h>

#include "common/Texts.h"
#include "tests/support/MergerFixture.h"

namespace {

using testing_support::MemoryFileSystem;
using testing_support::MergerFixture;
namespace t = common::texts;

std::string S(std::string_view text) {
  return std::string(text);
}

// Builds the settings text that the form reads at creation: one section with three keys, in CR LF
// lines. The count is passed as text so that a test can also give a hexadecimal or an unreadable
// one.
std::string RunRecord(const std::string& count, const std::string& target,
                      const std::string& index) {
  return "[" + S(t::kSectionResult) + "]\r\n" + S(t::kFolderCount) + "=" + count + "\r\n" +
         S(t::kTargetSourceFolder) + "=" + target + "\r\n" + S(t::kIndexFolder) + "=" + index +
         "\r\n";
}

TEST(FuselorForm, IsLaidOutAsDesigned) {
  MergerFixture f;
  const ui::FormDesc& desc = f.Window().Desc();
  EXPECT_EQ(desc.caption, t::kFuselorCaption);
  // Comparing the four numbers as one vector makes a failure print the whole rectangle.
  EXPECT_EQ((std::vector<int>{desc.left, desc.top, desc.width, desc.height}),
            (std::vector<int>{323, 138, 868, 640}));
  EXPECT_EQ(desc.fontName, t::kFormFont);
  EXPECT_EQ(desc.fontHeight, 12);
  struct Expected {
    const char* name;
    ui::ControlKind kind;
    int left, top, width, height;
    std::string text;
    int tabOrder;
  };
  // The edit field ends at 256 + 585 = 841, the same right edge as the list at 8 + 833. Its text
  // here is the design-time one, which creation replaces.
  const Expected controls[] = {
      {"ListBox1", ui::ControlKind::kListBox, 8, 48, 833, 545, "", 0},
      {"Button1", ui::ControlKind::kButton, 16, 16, 75, 25, S(t::kCreateButton), 1},
      {"edestfolder", ui::ControlKind::kEdit, 256, 16, 585, 20, "edestfolder", 2},
      {"Label1", ui::ControlKind::kLabel, 104, 16, 141, 12, S(t::kIndexFolder), -1},
  };
  // This must stop the test on a mismatch, since the loop indexes both arrays by the same number.
  ASSERT_EQ(desc.controls.size(), std::size(controls));
  for (std::size_t i = 0; i < desc.controls.size(); ++i) {
    const ui::ControlDesc& c = desc.controls[i];
    const Expected& e = controls[i];
    EXPECT_EQ(c.name, e.name);
    EXPECT_EQ(c.kind, e.kind) << e.name;
    EXPECT_EQ((std::vector<int>{c.left, c.top, c.width, c.height}),
              (std::vector<int>{e.left, e.top, e.width, e.height}))
        << e.name;
    EXPECT_EQ(c.text, e.text) << e.name;
    EXPECT_EQ(c.tabOrder, e.tabOrder) << e.name;
  }
  EXPECT_EQ(desc.controls[0].itemHeight, 12);
}

TEST(FuselorForm, CreationReadsTheRunRecord) {
  MergerFixture f;
  f.fs.AddFile("C:\\tools\\namazu.ini", RunRecord("0x1F", "D:\\docs\\", "C:\\idx\\"));
  // The count may be hexadecimal: 0x1F is 1 * 16 + 15 = 31. A count that is no number, such as
  // "three" further down, gives 0 and not an error.
  EXPECT_EQ(f.Form().foldernum, 31);
  EXPECT_EQ(f.Form().targetfolder, "D:\\docs\\");
  EXPECT_EQ(f.Form().edestfolder.Text(), "C:\\idx\\");
  EXPECT_EQ(f.Form().programdirectory, "C:\\tools\\");

  // Without a record: the defaults, and the design-time text is gone.
  MergerFixture g;
  EXPECT_EQ(g.Form().foldernum, 0);
  EXPECT_EQ(g.Form().targetfolder, "");
  EXPECT_EQ(g.Form().edestfolder.Text(), "");

  MergerFixture h;
  h.fs.AddFile("C:\\tools\\namazu.ini", RunRecord("three", "D:\\docs\\", "C:\\idx\\"));
  EXPECT_EQ(h.Form().foldernum, 0);
}

TEST(FuselorForm, TheButtonWritesIntoTheEditedFolderWithTheRecordedRun) {
  MergerFixture f;
  f.fs.AddFile("C:\\tools\\namazu.ini", RunRecord("2", "D:\\docs\\", "C:\\idx\\"));
  // Two groups, 1_0001 and 1_0002, are enough for a single merge, whose result opens the second
  // round as 2_0001.
  f.AddGroups("E:\\other", 2);
  f.Form().edestfolder.SetText("E:\\other");
  f.Window().Click("Button1");
  const std::string script = f.fs.Content("E:\\other\\cm.bat");
  EXPECT_NE(script.find("cmd /c nmzmerge E:\\other\\2_0001 E:\\other\\1_0001 E:\\other\\1_0002"),
            std::string::npos)
      << script;
  // The folder was typed without a final backslash, yet the script carries one. The source folder
  // still comes from the record, as only the index folder can be edited here.
  EXPECT_NE(script.find("-O E:\\other\\ D:\\docs\\ 1>"), std::string::npos) << script;
  EXPECT_TRUE(f.app.Boxes().empty());
  EXPECT_FALSE(f.Window().Closed());
}

TEST(FuselorForm, ActivationWithAnArgumentWritesTheScriptAndCloses) {
  MergerFixture f;
  f.fs.AddFile("C:\\tools\\namazu.ini", RunRecord("2", "D:\\docs\\", "C:\\recorded\\"));
  f.AddGroups("C:\\idx", 2);
  // The first argument replaces the recorded index folder and the second has no effect. The record
  // names another folder so that the two can be told apart by where cm.bat appears.
  f.system.arguments = {"C:\\idx", "ignored"};
  EXPECT_EQ(f.app.Run(f.Form().form()), 0);
  EXPECT_EQ(f.Form().edestfolder.Text(), "C:\\idx");
  EXPECT_GE(f.app.Pumped(), 1);
  EXPECT_TRUE(f.fs.Exists("C:\\idx\\cm.bat"));
  EXPECT_FALSE(f.fs.Exists("C:\\recorded\\cm.bat"));
  EXPECT_TRUE(f.Window().Closed());
  EXPECT_TRUE(f.app.Boxes().empty());
}

TEST(FuselorForm, ActivationWithoutArgumentsWaitsForTheUser) {
  MergerFixture f;
  f.fs.AddFile("C:\\tools\\namazu.ini", RunRecord("2", "D:\\docs\\", "C:\\idx\\"));
  f.AddGroups("C:\\idx", 2);
  EXPECT_EQ(f.app.Run(f.Form().form()), 0);
  EXPECT_FALSE(f.fs.Exists("C:\\idx\\cm.bat"));
  EXPECT_FALSE(f.Window().Closed());
}

TEST(FuselorForm, AFailedUnattendedRunReportsStaysOpenAndDoesNotRestart) {
  MergerFixture f;
  f.system.arguments = {"C:\\missing"};
  // No groups and no such folder exist, so creating cm.bat fails; the run returns 1 and the window
  // stays open behind the error box.
  EXPECT_EQ(f.app.Run(f.Form().form()), 1);
  ASSERT_EQ(f.app.Boxes().size(), 1u);
  EXPECT_TRUE(f.app.Boxes()[0].error);
  EXPECT_NE(f.app.Boxes()[0].text.find("C:\\missing\\cm.bat"), std::string::npos);
  EXPECT_FALSE(f.Window().Closed());
  // The error box is dismissed and the window becomes active again.
  f.Window().Activate();
  // A single attempt to create a file in total shows that the second activation did not start the
  // run again. Without that guard, closing the box would bring up the next one.
  EXPECT_EQ(f.fs.Uses(MemoryFileSystem::Op::kCreate), 1);
  EXPECT_EQ(f.app.Boxes().size(), 1u);
}

}  // namespace

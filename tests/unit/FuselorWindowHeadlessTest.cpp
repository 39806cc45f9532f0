/*
 * Drives the window through its fixture, over a memory file system with the settings in
 * C:\tools\namazu.ini. A test puts in the settings and group folders, then clicks a button or runs
 * the application with arguments, and looks at the script, message boxes, standard streams and log
 * that result. The settings go in before the form is first used, since its creation reads the run
 * record from them. An argument makes the run unattended: it reports without boxes and closes the
 * form, while a click leaves it open.
 */
#include <gtest/gtest.h>

#include "common/Texts.h"
#include "tests/support/MergerFixture.h"
#include "tests/support/WindowFixture.h"

namespace {

using testing_support::AddGroups;
using testing_support::FuselorFixture;
using testing_support::MemoryFileSystem;
namespace t = common::texts;

// The texts are joined with + below, which takes a std::string but no string_view.
std::string S(std::string_view text) {
  return std::string(text);
}

// The values go in as they are given, so a caller can record a count that is no number or an empty
// source folder.
std::string RunRecord(const std::string& count, const std::string& target,
                      const std::string& index) {
  return "[" + S(t::kSectionResult) + "]\r\n" + S(t::kFolderCount) + "=" + count + "\r\n" +
         S(t::kTargetSourceFolder) + "=" + target + "\r\n" + S(t::kIndexFolder) + "=" + index +
         "\r\n";
}

TEST(FuselorWindow, HasItsCaptionPlaceFontAndControls) {
  FuselorFixture f;
  const ui::FormDesc& desc = f.Form().Desc();
  EXPECT_EQ(desc.caption, t::kFuselorCaption);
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
  const Expected controls[] = {
      {"folderList", ui::ControlKind::kListBox, 8, 48, 833, 545, "", 0},
      {"runButton", ui::ControlKind::kButton, 16, 16, 75, 25, S(t::kCreateButton), 1},
      {"indexFolderEdit", ui::ControlKind::kEdit, 256, 16, 502, 20, "edestfolder", 2},
      {"indexFolderLabel", ui::ControlKind::kLabel, 104, 16, 141, 12, S(t::kIndexFolder), -1},
      {"indexFolderBrowse", ui::ControlKind::kButton, 766, 16, 75, 20, S(t::kBrowseButton), 3},
  };
  // Stops the test on a different count, as the loop indexes both lists with the same i. The order
  // of the controls is therefore checked too.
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

TEST(FuselorWindow, TheFolderButtonPutsThePickedFolderIntoTheField) {
  FuselorFixture f;
  f.fs.AddFile("C:\\tools\\namazu.ini", RunRecord("2", "D:\\docs\\", "C:\\idx\\"));
  // No folder to pick is set yet, so the picker returns as if cancelled and the field must keep
  // the recorded folder.
  f.Form().Click("indexFolderBrowse");
  EXPECT_EQ(f.Text("indexFolderEdit"), "C:\\idx\\") << "cancelled";
  f.app.folderToPick = "E:\\other";
  f.Form().Click("indexFolderBrowse");
  EXPECT_EQ(f.Text("indexFolderEdit"), "E:\\other");
  ASSERT_EQ(f.app.pickerCalls.size(), 2u);
  EXPECT_EQ(f.app.pickerCalls[0].title, t::kIndexFolder);
  // The picker starts at what the field held when the button was clicked.
  EXPECT_EQ(f.app.pickerCalls[0].start, "C:\\idx\\");
}

TEST(FuselorWindow, CreationReadsTheRunRecord) {
  FuselorFixture f;
  // The count may be hexadecimal: 0x1F is 16 + 15 = 31.
  f.fs.AddFile("C:\\tools\\namazu.ini", RunRecord("0x1F", "D:\\docs\\", "C:\\idx\\"));
  EXPECT_EQ(f.Get().record().groupCount, 31);
  EXPECT_EQ(f.Get().record().sourceFolder, "D:\\docs\\");
  EXPECT_EQ(f.Text("indexFolderEdit"), "C:\\idx\\");

  // Without a record: the defaults, and the design-time text is gone.
  FuselorFixture g;
  EXPECT_EQ(g.Get().record().groupCount, 0);
  EXPECT_EQ(g.Get().record().sourceFolder, "");
  EXPECT_EQ(g.Text("indexFolderEdit"), "");

  // A count that is no number reads as 0 and does not stop the form from being created.
  FuselorFixture h;
  h.fs.AddFile("C:\\tools\\namazu.ini", RunRecord("three", "D:\\docs\\", "C:\\idx\\"));
  EXPECT_EQ(h.Get().record().groupCount, 0);
}

TEST(FuselorWindow, TheButtonWritesIntoTheEditedFolderWithTheRecordedRun) {
  FuselorFixture f;
  f.fs.AddFile("C:\\tools\\namazu.ini", RunRecord("2", "D:\\docs\\", "C:\\idx\\"));
  AddGroups(f.fs, "E:\\other", 2);
  // The field wins over the recorded C:\idx\, while the group count and the source folder still
  // come from the record.
  f.Type("indexFolderEdit", "E:\\other");
  f.Form().Click("runButton");
  const std::string script = f.fs.Content("E:\\other\\cm.bat");
  // Two groups need one merge: 1_0001 and 1_0002 go into 2_0001, the first folder of the second
  // round.
  EXPECT_NE(script.find("cmd /c nmzmerge E:\\other\\2_0001 E:\\other\\1_0001 E:\\other\\1_0002"),
            std::string::npos)
      << script;
  // The final mknmz line carries the folder with a closing backslash, though it was typed without
  // one.
  EXPECT_NE(script.find("-O E:\\other\\ D:\\docs\\ 1>"), std::string::npos) << script;
  ASSERT_EQ(f.app.Boxes().size(), 1u);
  EXPECT_EQ(f.app.Boxes()[0].text, t::kFinished);
  EXPECT_FALSE(f.app.Boxes()[0].error);
  EXPECT_FALSE(f.Form().Closed());
}

TEST(FuselorWindow, ASetIsSaidWhereTheRunEnds) {
  FuselorFixture f;
  f.fs.AddFile("C:\\tools\\namazu.ini", RunRecord("2", "D:\\docs\\", "C:\\idx\\") + "[" +
                                            S(t::kSectionLimits) + "]\r\n" +
                                            S(t::kIndexFileCeiling) + "=1000\r\n");
  f.Restart();
  AddGroups(f.fs, "C:\\idx", 2);
  // The target lists of a set are made from the folders that ci.bat names for each group, so both
  // groups need their line here.
  f.fs.AddFile("C:\\idx\\ci.bat",
               "cmd /c mknmz -U -O C:\\idx\\1_0001 D:\\docs\\a\\\r\n"
               "cmd /c mknmz -U -O C:\\idx\\1_0002 D:\\docs\\b\\\r\n");
  // Each file fits under the ceiling of 1000 by itself, but merged they would hold at least 600 +
  // 600 = 1200 bytes, so each group becomes a part of its own.
  for (const char* group : {"C:\\idx\\1_0001\\NMZ.w", "C:\\idx\\1_0002\\NMZ.w"})
    f.fs.AddSizedFile(group, 600);
  f.fs.AddFolder("D:\\docs\\a");
  f.fs.AddFolder("D:\\docs\\b");
  f.Form().Click("runButton");
  ASSERT_EQ(f.app.Boxes().size(), 1u);
  EXPECT_EQ(f.app.Boxes()[0].text, S(t::kFinished) + "\r\n" + S(t::kSetWillForm) + "2");
  EXPECT_TRUE(f.fs.FileExists("C:\\idx\\part02.targets"));
}

TEST(FuselorWindow, WithoutARunRecordItSaysToPlanFirstAndWritesNothing) {
  // No settings file; and one whose record lacks the source folder.
  for (const bool settings : {false, true}) {
    // Both ways of starting are tried with both kinds of settings, four runs in all, and the
    // checks after the branch hold for each of them.
    for (const bool unattended : {false, true}) {
      FuselorFixture f;
      if (settings) f.fs.AddFile("C:\\tools\\namazu.ini", RunRecord("2", "", "C:\\idx\\"));
      AddGroups(f.fs, "C:\\idx", 2);
      const std::string said = S(t::kNoRunRecord) + "\r\nC:\\tools\\namazu.ini";
      if (unattended) {
        // Nobody to close a box: standard error and the log say it.
        f.system.arguments = {"C:\\idx"};
        EXPECT_EQ(f.app.Run(f.Form()), 1);
        EXPECT_TRUE(f.app.Boxes().empty());
        // No title is set in this test, so the message begins with the bare separator that would
        // follow it.
        EXPECT_EQ(f.system.err, ": " + said + "\r\n");
        EXPECT_NE(f.fs.Content("C:\\tools\\Fuselor-error.log").find(said), std::string::npos);
        EXPECT_TRUE(f.Form().Closed());
      } else {
        // Typed in both cases, so that an empty field cannot be the reason for the refusal.
        f.Type("indexFolderEdit", "C:\\idx");
        f.Form().Click("runButton");
        ASSERT_EQ(f.app.Boxes().size(), 1u);
        EXPECT_EQ(f.app.Boxes()[0].text, said);
      }
      // The refusal comes before the index folder is even listed, although two groups lie ready in
      // it.
      EXPECT_EQ(f.fs.Uses(MemoryFileSystem::Op::kListFolder), 0);
      EXPECT_FALSE(f.fs.Exists("C:\\idx\\cm.bat"));
      EXPECT_TRUE(f.ListLines("folderList").empty());
    }
  }
}

TEST(FuselorWindow, ActivationWithAnArgumentWritesTheScriptAndCloses) {
  FuselorFixture f;
  f.fs.AddFile("C:\\tools\\namazu.ini", RunRecord("2", "D:\\docs\\", "C:\\recorded\\"));
  AddGroups(f.fs, "C:\\idx", 2);
  // The first argument replaces the recorded index folder; a second one changes nothing.
  f.system.arguments = {"C:\\idx", "ignored"};
  EXPECT_EQ(f.app.Run(f.Form()), 0);
  EXPECT_EQ(f.Text("indexFolderEdit"), "C:\\idx");
  EXPECT_GE(f.app.Pumped(), 1);
  EXPECT_TRUE(f.fs.Exists("C:\\idx\\cm.bat"));
  // The recorded folder must stay untouched when an argument names another.
  EXPECT_FALSE(f.fs.Exists("C:\\recorded\\cm.bat"));
  EXPECT_TRUE(f.Form().Closed());
  EXPECT_TRUE(f.app.Boxes().empty());
  // The listing goes to standard output too, for the log of a scheduled task.
  EXPECT_EQ(f.system.out, "C:\\idx\\1_0001\\\r\nC:\\idx\\1_0002\\\r\n");
}

TEST(FuselorWindow, ActivationWithoutArgumentsWaitsForTheUser) {
  FuselorFixture f;
  f.fs.AddFile("C:\\tools\\namazu.ini", RunRecord("2", "D:\\docs\\", "C:\\idx\\"));
  // Record and groups would be enough for a script, so its absence below shows that the run waits
  // for a click.
  AddGroups(f.fs, "C:\\idx", 2);
  EXPECT_EQ(f.app.Run(f.Form()), 0);
  EXPECT_FALSE(f.fs.Exists("C:\\idx\\cm.bat"));
  EXPECT_FALSE(f.Form().Closed());
}

TEST(FuselorWindow, AFailedUnattendedRunShowsNoBoxReportsOnStandardErrorAndInTheLogAndEnds) {
  FuselorFixture f;
  f.app.SetTitle(S(t::kFuselorTitle));
  f.fs.AddFile("C:\\tools\\namazu.ini", RunRecord("2", "D:\\docs\\", "C:\\idx\\"));
  // This folder does not exist, so the run fails and the error names the cm.bat it could not
  // write. The space in the name shows how the log quotes an argument.
  f.system.arguments = {"C:\\my missing"};
  EXPECT_EQ(f.app.Run(f.Form()), 1);
  EXPECT_TRUE(f.app.Boxes().empty());
  EXPECT_TRUE(f.Form().Closed());
  // Searching backwards from position 0 can match at the very start alone, so this checks that the
  // output begins with the title.
  EXPECT_EQ(f.system.err.rfind(S(t::kFuselorTitle) + ": ", 0), 0u) << f.system.err;
  EXPECT_NE(f.system.err.find("C:\\my missing\\cm.bat"), std::string::npos) << f.system.err;
  const std::string log = f.fs.Content("C:\\tools\\Fuselor-error.log");
  // A log entry opens with a line of time, title and quoted arguments, which tells the run it
  // belongs to; the error text follows.
  EXPECT_EQ(log.rfind("2026/12/15 04:23:43 " + S(t::kFuselorTitle) + " \"C:\\my missing\"\r\n", 0),
            0u)
      << log;
  EXPECT_NE(log.find("C:\\my missing\\cm.bat"), std::string::npos) << log;
}

}  // namespace

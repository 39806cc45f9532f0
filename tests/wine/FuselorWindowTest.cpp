// Fuselor.exe driven from outside through its real window, and the cm.bat it writes run by
// the command interpreter with recording stand-ins.
#include <gtest/gtest.h>

#include "common/NamazuIndex.h"
#include "common/Texts.h"
#include "tests/wine/ProgramFolder.h"

namespace {

using namespace std::chrono_literals;
using namespace wine_driver;
namespace texts = common::texts;
using Lines = std::vector<std::string>;

// Fuselor.exe in a folder of its own, so it reads the namazu.ini placed there; the stand-ins
// nmzmerge.exe and mknmz.exe in the tools folder.
ProgramFolder FuselorFolder() {
  return ProgramFolder({FUSELOR_EXE}, {.beside = {}, .tools = {"nmzmerge", "mknmz"}});
}

// Group index folders 1_0001 ... as ci.bat leaves them, each with a whole index, its NMZ.r holding
// the group's name.
void Groups(const std::string& index, int count) {
  for (int i = 1; i <= count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "1_%04d", i);
    MakeFolder(index + name);
    for (std::string_view file : common::namazu::kWholeIndexFiles)
      WriteFile(index + name + "\\" + std::string(file), file == "NMZ.r" ? name : "");
  }
}

enum { kFolderList, kRunButton, kIndexFolderEdit, kIndexFolderBrowse };

// The controls in the order of creation; the edit shows `folder`. The edit is narrower than
// designed by the room of its picker button.
std::vector<ControlSpec> Layout(const std::string& folder) {
  return {
      {"folderList", "ListBox", 8, 48, 833, 545, "", true},
      {"runButton", "Button", 16, 16, 75, 25, std::string(texts::kCreateButton), true},
      {"indexFolderEdit", "Edit", 256, 16, 502, 20, folder, true},
      {"indexFolderBrowse", "Button", 766, 16, 75, 20, std::string(texts::kBrowseButton), true},
      {"indexFolderLabel", "Static", 104, 16, 141, 12, std::string(texts::kIndexFolder), false},
  };
}

TEST(FuselorWindow, OpensWithItsControlsInPlaceAndTheFolderOfTheRunRecord) {
  for (const bool record : {false, true}) {
    ProgramFolder s = FuselorFolder();
    if (record) Record(s, 3, "C:\\docs\\", "D:\\idx\\");
    ProgramWindow w(s.exe, "");
    ASSERT_NE(w.form, nullptr);
    ExpectFrame(w.form, std::string(texts::kFuselorCaption), {323, 138, 323 + 868, 138 + 640},
                std::string(texts::kFuselorTitle));
    // Without a record the edit is empty: the design-time text never shows.
    ExpectControls(w.form, Layout(record ? "D:\\idx\\" : ""));
    ExpectTabOrder(w.form,
                   {w[kFolderList], w[kRunButton], w[kIndexFolderEdit], w[kIndexFolderBrowse]});
    EXPECT_EQ(w.CloseAndWait(), 0);
  }
}

TEST(FuselorWindow, TheFolderButtonOpensTheSystemsFolderPickerAndFillsTheField) {
  ProgramFolder s = FuselorFolder();
  const std::string picked = s.temp.path() + "idx";
  MakeFolder(picked);
  ProgramWindow w(s.exe, "");
  ASSERT_NE(w.form, nullptr);
  EXPECT_EQ(w.PickFolder(kIndexFolderBrowse, picked), texts::kIndexFolder);
  EXPECT_EQ(TextOf(w[kIndexFolderEdit]), picked);
  EXPECT_EQ(w.CloseAndWait(), 0);
}

TEST(FuselorWindow, EachClickWritesCmBatAndListsTheSubFoldersAgain) {
  ProgramFolder s = FuselorFolder();
  const std::string idx = s.temp.path() + "idx\\";
  Groups(idx, 3);
  MakeFolder(idx + "by hand");
  WriteFile(idx + "file", "x");
  Record(s, 3, "C:\\docs\\", "D:\\elsewhere\\");
  ProgramWindow w(s.exe, "");
  ASSERT_NE(w.form, nullptr);
  SetText(w[kIndexFolderEdit], s.temp.path() + "idx");  // typed without the trailing backslash
  const Lines listing = {idx + "1_0001\\", idx + "1_0002\\", idx + "1_0003\\", idx + "by hand\\"};
  const std::string expected =
      "rem\r\nrem 3\r\nmkdir " + idx + "2_0001\r\ncmd /c nmzmerge " + idx + "2_0001 " + idx +
      "1_0001 " + idx + "1_0002\r\nmkdir " + idx + "2_0002\r\nxcopy /Y /C " + idx + "1_0003 " +
      idx + "2_0002\r\nrem 2\r\nmkdir " + idx + "3_0001\r\ncmd /c nmzmerge " + idx + "3_0001 " +
      idx + "2_0001 " + idx + "2_0002\r\nrem 1\r\nxcopy /Y /C " + idx + "3_0001 " + idx +
      "\r\nrem 1\r\ncd /d " + idx + "\r\ncmd /c mknmz -U -s -O " + idx +
      " C:\\docs\\ 1>99mknmz.log 2>99mknmz.err\r\n";
  for (std::size_t run = 1; run <= 2; ++run) {
    DeleteFileW(Wide(idx + "cm.bat").c_str());
    w.Click(kRunButton);
    // The box comes once the script is written.
    HWND box = w.WaitBox(20s);
    ASSERT_NE(box, nullptr) << run;
    const Box finished = ReadBox(box);
    EXPECT_EQ(finished.title, texts::kFuselorTitle);
    EXPECT_EQ(finished.text, texts::kFinished);
    EXPECT_EQ(ReadFile(idx + "cm.bat"), expected);
    Lines lines = ListLines(w[kFolderList]);
    ASSERT_EQ(lines.size(), 4 * run);
    EXPECT_EQ(Lines(lines.end() - 4, lines.end()), listing) << run;
    if (run == 1) Screenshot(ShotPath("fuselor-window"));
    CloseBox(box);
  }
  EXPECT_EQ(w.CloseAndWait(), 0);
}

TEST(FuselorWindow, WithoutARunRecordItSaysToPlanFirstAndWritesNothing) {
  ProgramFolder s = FuselorFolder();
  const std::string idx = s.temp.path() + "idx\\";
  Groups(idx, 2);
  const std::string said = std::string(texts::kNoRunRecord) + "\r\n" + s.prog + "namazu.ini";
  {
    // From the window: the box, and the window stays for the user. (Without a user, see
    // UnattendedTest.cpp.)
    ProgramWindow w(s.exe, "");
    ASSERT_NE(w.form, nullptr);
    SetText(w[kIndexFolderEdit], idx);
    w.Click(kRunButton);
    HWND box = w.WaitBox(20s);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ReadBox(box).text, said);
    CloseBox(box);
    EXPECT_TRUE(IsWindowVisible(w.form));
    EXPECT_EQ(w.CloseAndWait(), 0);
  }
  EXPECT_FALSE(Exists(idx + "cm.bat"));
}

TEST(FuselorWindow, AMissingIndexFolderShowsTheErrorAndTheWindowStays) {
  ProgramFolder s = FuselorFolder();
  Record(s, 2, "C:\\docs\\", s.temp.path() + "missing\\");
  ProgramWindow w(s.exe, "");
  ASSERT_NE(w.form, nullptr);
  w.Click(kRunButton);
  HWND box = w.WaitBox(20s);
  ASSERT_NE(box, nullptr);
  const Box error = ReadBox(box);
  EXPECT_EQ(error.title, texts::kFuselorTitle);
  EXPECT_NE(error.text.find(s.temp.path() + "missing\\cm.bat"), std::string::npos) << error.text;
  EXPECT_TRUE(error.icon);
  CloseBox(box);
  EXPECT_TRUE(IsWindowVisible(w.form));
  EXPECT_EQ(ListLines(w[kFolderList]), Lines{});
  EXPECT_EQ(w.CloseAndWait(), 0);
}

TEST(FuselorWindow, UnattendedRunsWriteCmBatForTheFirstArgument) {
  for (const char* extra : {"", " ignored"}) {
    ProgramFolder s = FuselorFolder();
    const std::string idx = s.temp.path() + "idx\\";
    Groups(idx, 2);
    Record(s, 2, "C:\\docs\\", "D:\\elsewhere\\");
    Process run(s.exe, s.temp.path() + "idx" + extra);
    EXPECT_EQ(run.Wait(30s), 0) << extra;
    const std::string script = ReadFile(idx + "cm.bat");
    EXPECT_NE(
        script.find("cmd /c nmzmerge " + idx + "2_0001 " + idx + "1_0001 " + idx + "1_0002\r\n"),
        std::string::npos)
        << script;
  }
}

TEST(FuselorWindow, CmBatMergesEveryRoundCopiesAndIndexesUnderTheInterpreter) {
  ProgramFolder s = FuselorFolder();
  // Blanks in both folders: every path must still reach the tools as one argument.
  const std::string idx = s.temp.path() + "my idx\\";
  const std::string target = s.temp.path() + "my docs\\";
  MakeFolder(target);
  Groups(idx, 5);
  Record(s, 5, target, idx);
  {
    Process run(s.exe, "\"" + idx + "\"");
    ASSERT_EQ(run.Wait(30s), 0);
  }
  s.PutToolsOnPath();
  const std::string work = s.temp.path() + "work\\";
  MakeFolder(work);
  RunBatch(idx + "cm.bat", work, s.temp.path() + "cmd.out");

  using CallList = std::vector<Lines>;
  EXPECT_EQ(Calls(s.bin + "nmzmerge.args"),
            (CallList{{idx + "2_0001", idx + "1_0001", idx + "1_0002"},
                      {idx + "2_0002", idx + "1_0003", idx + "1_0004"},
                      {idx + "3_0001", idx + "2_0001", idx + "2_0002"},
                      {idx + "4_0001", idx + "3_0001", idx + "3_0002"}}))
      << ReadFile(s.temp.path() + "cmd.out");
  EXPECT_EQ(Calls(s.bin + "mknmz.args"), (CallList{{"-U", "-s", "-O", idx, target}}));
  // The left-over copies and the final copy carried the index files along.
  for (const char* copied : {"2_0003\\NMZ.r", "3_0002\\NMZ.r", "NMZ.r"})
    EXPECT_TRUE(Exists(idx + copied)) << copied << "\n" << ReadFile(s.temp.path() + "cmd.out");
  EXPECT_EQ(ReadFile(idx + "2_0003\\NMZ.r"), "1_0005");
  // The last run happened inside the index folder.
  EXPECT_TRUE(Exists(idx + "99mknmz.log"));
  EXPECT_TRUE(Exists(idx + "99mknmz.err"));
  EXPECT_EQ(Names(work), Lines{});
}

}  // namespace

// Parcelor.exe driven from outside through its real window under Wine (or Windows).
#include <gtest/gtest.h>

#include "common/Texts.h"
#include "tests/wine/ProgramFolder.h"

namespace {

using namespace std::chrono_literals;
using namespace wine_driver;
namespace texts = common::texts;
using Lines = std::vector<std::string>;

// In code page 932 a folder with this name ends in the same byte as a path separator, so code that
// looks at single bytes would take the path as already closed or cut the name in two.
const std::string kHyou = "\x95\x5C";  // 表, whose second byte is a backslash byte

// Parcelor.exe in a folder of its own with the stand-in verdictor.exe beside it, so namazu.ini
// lands there, and the stand-in mknmz.exe in the tools folder.
ProgramFolder ParcelorFolder() {
  // The object is built directly in the caller's variable, so the temporary folder and the
  // constant paths are not copied or moved on the way out. Since exe is the copy of the first
  // program, it names Parcelor.exe here.
  return ProgramFolder({PARCELOR_EXE}, {.beside = {"verdictor"}, .tools = {"mknmz"}});
}

// The controls in the order of creation: tab stops by tab order first.
// The list is shorter than designed by the room of the status line below it; each folder field
// has its picker button after it.
const std::vector<ControlSpec> kControls = {
    {"runButton", "Button", 16, 16, 75, 25, std::string(texts::kCreateButton), true},
    {"planList", "ListBox", 8, 96, 1049, 477, "", true},
    {"sourceFolderEdit", "Edit", 256, 16, 593, 20, "", true},
    {"sourceFolderBrowse", "Button", 857, 16, 75, 20, std::string(texts::kBrowseButton), true},
    {"indexFolderEdit", "Edit", 256, 40, 593, 20, "", true},
    {"indexFolderBrowse", "Button", 857, 40, 75, 20, std::string(texts::kBrowseButton), true},
    {"fileLimitEdit", "Edit", 208, 64, 121, 20, "1000", true},
    {"sizeLimitEdit", "Edit", 560, 64, 121, 20, "100000000", true},
    {"packCheck", "Button", 704, 64, 200, 20, std::string(texts::kPackCheckBox), true},
    {"sourceFolderLabel", "Static", 104, 16, 138, 12, std::string(texts::kTargetSourceFolder),
     false},
    {"indexFolderLabel", "Static", 104, 40, 141, 12, std::string(texts::kIndexFolder), false},
    {"fileLimitLabel", "Static", 104, 64, 87, 12, std::string(texts::kLimitFileCount), false},
    {"sizeLimitLabel", "Static", 384, 64, 161, 12, std::string(texts::kLimitFolderSizeLabel),
     false},
    {"statusLine", "Static", 8, 577, 1049, 14, "", false},
};
// Positions in the window's list of controls, in the same order as kControls. The status line is
// set by hand to 13 because the four labels at 9 to 12 have no name here. A control added or moved
// in kControls must be moved here too.
enum {
  kRunButton,
  kPlanList,
  kSourceFolderEdit,
  kSourceFolderBrowse,
  kIndexFolderEdit,
  kIndexFolderBrowse,
  kFileLimitEdit,
  kSizeLimitEdit,
  kPackCheck,
  kStatusLine = 13,
};

// The list's last line: the files in groups and the files left to cm.bat's final run.
std::string Closing(const std::string& inGroups, const std::string& left) {
  return std::string(texts::kFilesInGroups) + inGroups + std::string(texts::kFilesLeftToFinalRun) +
         left;
}

// Call Type and Click only after form has been asserted non-null, since they work on the controls
// of a window that did open.
struct Window : ProgramWindow {
  using ProgramWindow::ProgramWindow;

  // Fills the four edits as a user would.
  void Type(const std::string& source, const std::string& index, const std::string& fileLimit,
            const std::string& sizeLimit) {
    SetText(controls[kSourceFolderEdit], source);
    SetText(controls[kIndexFolderEdit], index);
    SetText(controls[kFileLimitEdit], fileLimit);
    SetText(controls[kSizeLimitEdit], sizeLimit);
  }
  // This overload hides the base's Click(int), so the call has to be qualified; unqualified, it
  // would find only this function, which takes no argument.
  void Click() const { ProgramWindow::Click(kRunButton); }
};

TEST(ParcelorWindow, OpensWithItsControlsInPlaceAndRunsNothingWithThreeArgumentsOrFewer) {
  ProgramFolder s = ParcelorFolder();
  // An empty command line and one with three arguments, the longest that still opens the window
  // for the user; a fourth argument starts an unattended run, as the tests further down show.
  for (const std::string arguments : {"", "C:\\a D:\\b 5"}) {
    Window w(s.exe, arguments);
    ASSERT_NE(w.form, nullptr) << arguments;
    // The frame is given by its edges, the right and bottom ones as position plus size: 194 + 1084
    // = 1278 and 148 + 640 = 788.
    ExpectFrame(w.form, std::string(texts::kParcelorCaption), {194, 148, 194 + 1084, 148 + 640},
                std::string(texts::kParcelorTitle));
    ExpectControls(w.form, kControls);
    ExpectTabOrder(w.form, {w[kRunButton], w[kPlanList], w[kSourceFolderEdit],
                            w[kSourceFolderBrowse], w[kIndexFolderEdit], w[kIndexFolderBrowse],
                            w[kFileLimitEdit], w[kSizeLimitEdit], w[kPackCheck]});
    Sleep(500);  // an unattended run would have started by now
    EXPECT_TRUE(ListLines(w[kPlanList]).empty());
    EXPECT_EQ(MessageBoxOf(w.process.id()), nullptr);
    EXPECT_EQ(w.CloseAndWait(), 0);
  }
}

TEST(ParcelorWindow, EachFolderButtonOpensTheSystemsFolderPickerAndFillsItsField) {
  ProgramFolder s = ParcelorFolder();
  // The picked folder ends in the backslash byte, so a field that had its last separator trimmed
  // would show half a character and fail the comparison.
  const std::string start = s.temp.path() + "start", picked = s.temp.path() + kHyou;
  MakeFolder(start);
  MakeFolder(picked);
  Window w(s.exe, "");
  ASSERT_NE(w.form, nullptr);
  struct Case {
    int button, field;
    std::string_view title;
  };
  for (const Case& c : {Case{kSourceFolderBrowse, kSourceFolderEdit, texts::kTargetSourceFolder},
                        Case{kIndexFolderBrowse, kIndexFolderEdit, texts::kIndexFolder}}) {
    // Starting from a known text gives the cancelled picker something to preserve, and the text
    // differs from the folder picked afterwards, so both outcomes can be told apart.
    SetText(w[c.field], start);
    EXPECT_EQ(w.PickFolder(c.button, ""), c.title) << "titled with the field's name";
    EXPECT_EQ(TextOf(w[c.field]), start) << "cancelled: the field keeps its text";
    EXPECT_EQ(w.PickFolder(c.button, picked), c.title);
    EXPECT_EQ(TextOf(w[c.field]), picked);
  }
  EXPECT_EQ(w.CloseAndWait(), 0);
}

TEST(ParcelorWindow, TheButtonRunsThePlanListsItWritesCiBatAndSaysFinished) {
  ProgramFolder s = ParcelorFolder();
  const std::string src = s.temp.path() + "src\\";
  // The subfolders hold 3 + 1 + 3 = 7 files and top.txt lies directly in the source folder, which
  // makes 8 files. The source folder and its three subfolders make the 4 folders that the status
  // line counts.
  MakeTree(src, {{"A", 3}, {"B", 1}, {kHyou, 3}, {"top.txt", -1}});
  Window w(s.exe, "");
  ASSERT_NE(w.form, nullptr);
  w.Type(s.temp.path() + "src", s.temp.path() + "idx", "2", "100000000");
  // A second click while the first run is going is shut out by the disabled button.
  w.Click();
  w.Click();
  HWND box = w.WaitBox();
  ASSERT_NE(box, nullptr);
  const Box finished = ReadBox(box);
  EXPECT_EQ(finished.title, texts::kParcelorTitle);
  EXPECT_EQ(finished.text, texts::kFinished);
  EXPECT_FALSE(finished.icon);
  EXPECT_FALSE(IsWindowEnabled(w[kRunButton])) << "disabled until the run is over";
  // The three subfolders become groups 1 to 3, B too although its single file is under the limit
  // of 2. Their 7 files are 7 / 8 = 87.5%; top.txt belongs to no group and is the 1 file, 12.5%,
  // left to the final run.
  EXPECT_EQ(
      ListLines(w[kPlanList]),
      (Lines{src + "A\\:3:1:3**********3:3", src + "B\\====", src + kHyou + "\\:3:1:8**********3:3",
             "8", "1:" + src + "A\\", "2:" + src + "B\\", "3:" + src + kHyou + "\\",
             Closing("7 (87.5%)", "1 (12.5%)")}));
  // The status line: what the walk counted, and that it is over.
  const std::string status = TextOf(w[kStatusLine]);
  const std::string counted = std::string(texts::kFolderCount) + " 4  " +
                              std::string(texts::kFileCount) + " 8  " +
                              std::string(texts::kElapsed) + " ";
  // The elapsed time differs from run to run, so only the text before it and the closing words
  // after it are compared. A search from the end limited to position 0 matches at the very start
  // or not at all.
  EXPECT_EQ(status.rfind(counted, 0), 0u) << status;
  EXPECT_EQ(status.substr(status.size() - texts::kReadingDone.size()), texts::kReadingDone);
  Screenshot(ShotPath("parcelor-window"));
  CloseBox(box);
  // The button comes back only after the box is closed, because the run lasts until then.
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(w[kRunButton]) != FALSE; }, 5s));
  // A second click that had been queued instead of dropped would start its run now; the pause
  // gives that run time to show its box.
  Sleep(1000);
  EXPECT_EQ(MessageBoxOf(w.process.id()), nullptr) << "the second click ran again";

  const std::string idx = s.temp.path() + "idx\\";
  const std::string script = ReadFile(idx + "ci.bat");
  std::string expected;
  // Group folders are numbered with four digits in the order of the plan: A gets 1_0001, B 1_0002
  // and the third folder 1_0003.
  for (const auto& [group, folder] : std::vector<std::pair<std::string, std::string>>{
           {"1_0001", "A"}, {"1_0002", "B"}, {"1_0003", kHyou}}) {
    const std::string g = idx + group;
    expected += "mkdir " + g + "\r\n";
    // With cmd /c, mknmz runs in an interpreter of its own, so the script goes on to the verdictor
    // line even where mknmz is itself a batch file. mknmz is found on the search path, while
    // verdictor is called by its full path in the program folder.
    expected +=
        "cmd /c mknmz -U -O " + g + " " + src + folder + "\\ 1>" + g + ".log 2>" + g + ".err\r\n";
    expected += s.prog + "verdictor " + g + ".log " + g + ".err all.log\r\n";
  }
  // The whole file is compared byte by byte, so an extra line, another order or a bare line feed
  // fails too.
  EXPECT_EQ(script, expected);
  EXPECT_EQ(w.CloseAndWait(), 0);
}

TEST(ParcelorWindow, AFailedButtonRunShowsTheErrorAndTheWindowStays) {
  ProgramFolder s = ParcelorFolder();
  MakeTree(s.temp.path() + "src\\", {{"A", 1}});
  WriteFile(s.temp.path() + "file", "x");
  Window w(s.exe, "");
  ASSERT_NE(w.form, nullptr);
  // The index folder cannot be made under a file, so ci.bat cannot be created.
  const std::string dest = s.temp.path() + "file\\idx";
  w.Type(s.temp.path() + "src", dest, "1000", "100000000");
  w.Click();
  HWND box = w.WaitBox();
  ASSERT_NE(box, nullptr);
  const Box error = ReadBox(box);
  EXPECT_EQ(error.title, texts::kParcelorTitle);
  // The message must name the file that could not be made; the words around the path are left
  // open.
  EXPECT_NE(error.text.find(dest + "\\ci.bat"), std::string::npos) << error.text;
  EXPECT_TRUE(error.icon);
  CloseBox(box);
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(w[kRunButton]) != FALSE; }, 5s));
  EXPECT_TRUE(IsWindowVisible(w.form));
  EXPECT_EQ(MessageBoxOf(w.process.id()), nullptr) << "no finished message after an error";
  EXPECT_EQ(w.CloseAndWait(), 0);
}

TEST(ParcelorWindow, AFolderTooDeepIsNamedAndEndsTheProgramWithExitCodeOne) {
  ProgramFolder s = ParcelorFolder();
  // A subfolder at level 50 is one level too deep for the walk's table.
  std::string deep = s.temp.path() + "src\\";
  // The source folder is level 1, so the loop adds 49 nested folders, for levels 2 to 50.
  for (int level = 2; level <= 50; ++level) deep += "d\\";
  MakeFolder(deep);
  WriteFile(deep + "f", "x");
  Window w(s.exe, "");
  ASSERT_NE(w.form, nullptr);
  w.Type(s.temp.path() + "src", s.temp.path() + "idx", "0", "100000000");
  w.Click();
  HWND box = w.WaitBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(ReadBox(box).text, texts::kBufferOverflow);
  // The list has to be read while the box is still open: closing the box ends the program and its
  // window with it.
  const Lines list = ListLines(w[kPlanList]);
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.back(), std::string(texts::kFolderTooDeep) + deep);
  CloseBox(box);
  // The program ends by itself here, unlike after a failed ci.bat, where the window stays. The
  // test therefore waits for the process and does not close the window.
  EXPECT_EQ(w.process.Wait(20s), 1);
  EXPECT_FALSE(Exists(s.temp.path() + "idx\\ci.bat"));
}

std::string ProfileRead(const std::string& ini, std::string_view section, std::string_view key) {
  char value[1024] = {};
  GetPrivateProfileStringA(std::string(section).c_str(), std::string(key).c_str(), "<none>", value,
                           sizeof value, ini.c_str());
  return value;
}

TEST(ParcelorWindow, TheEditsComeFromTheSettingsFileAndAnUnattendedRunRecordsItself) {
  ProgramFolder s = ParcelorFolder();
  const std::string ini = s.prog + "namazu.ini";
  // Written by the Windows functions, as by an earlier version or by hand.
  const std::pair<std::string_view, std::string_view> keys[] = {
      {texts::kSectionFileNames, texts::kTargetSourceFolder},
      {texts::kSectionFileNames, texts::kIndexFolder},
      {texts::kSectionLimits, texts::kLimitFileCount},
      {texts::kSectionLimits, texts::kLimitFolderSize}};
  // Same order as keys. The values include a name with the backslash byte, a path with a blank and
  // a limit that is no number; the edits must show them as they are stored.
  const Lines stored = {"C:\\" + kHyou + "\\docs", "D:\\my idx", "abc", "5"};
  for (std::size_t i = 0; i < 4; ++i)
    WritePrivateProfileStringA(std::string(keys[i].first).c_str(),
                               std::string(keys[i].second).c_str(), stored[i].c_str(), ini.c_str());
  // Returns the texts in the order of keys, so they can be compared whole with stored and typed.
  auto edits = [](const Window& w) {
    return Lines{TextOf(w[kSourceFolderEdit]), TextOf(w[kIndexFolderEdit]),
                 TextOf(w[kFileLimitEdit]), TextOf(w[kSizeLimitEdit])};
  };
  {
    Window w(s.exe, "");
    ASSERT_NE(w.form, nullptr);
    EXPECT_EQ(edits(w), stored);
    EXPECT_EQ(w.CloseAndWait(), 0);
  }
  MakeTree(s.temp.path() + "src\\", {{"A", 2}, {"B", 2}});
  // The last limit is written in hexadecimal to show that the file and the edits keep the text as
  // typed, not a number converted from it.
  const Lines typed = {s.temp.path() + "src", s.temp.path() + "idx", "1", "0x100"};
  {
    // Four arguments make the run unattended, so the test waits for the exit code and not for a
    // form. The arguments are joined without quotes, which relies on a temporary path without
    // blanks.
    Window w(s.exe, typed[0] + " " + typed[1] + " " + typed[2] + " " + typed[3]);
    EXPECT_EQ(w.process.Wait(30s), 0);
  }
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_EQ(ProfileRead(ini, keys[i].first, keys[i].second), typed[i]) << i;
  // The record counts A and B, the two folders that become groups; the source folder itself is not
  // included, otherwise it would be 3.
  EXPECT_EQ(ProfileRead(ini, texts::kSectionResult, texts::kFolderCount), "2");
  // The result section holds the folders with a closing backslash, while the section of file names
  // keeps them as typed, without one.
  EXPECT_EQ(ProfileRead(ini, texts::kSectionResult, texts::kTargetSourceFolder),
            s.temp.path() + "src\\");
  EXPECT_EQ(ProfileRead(ini, texts::kSectionResult, texts::kIndexFolder), s.temp.path() + "idx\\");
  {
    Window w(s.exe, "");
    ASSERT_NE(w.form, nullptr);
    EXPECT_EQ(edits(w), typed);
    EXPECT_EQ(w.CloseAndWait(), 0);
  }
}

// Names that a script must pass through unchanged: blanks, command separators, brackets,
// a percent sign and a name whose second byte is a backslash byte.
const std::vector<std::string> kAwkwardNames = {
    "my notes", "R&D", "(paren)", "100%", kHyou, "x & echo INJECTED",
};

TEST(ParcelorWindow, UnattendedRunsWriteCiBatAndEndWithExitCodeZero) {
  // Four arguments first, then five: a surplus argument must not change the exit code or keep
  // ci.bat from being written.
  for (const bool fifth : {false, true}) {
    ProgramFolder s = ParcelorFolder();
    const std::string src = s.temp.path() + "my src\\";
    std::vector<std::pair<std::string, int>> tree;
    for (const std::string& name : kAwkwardNames) tree.push_back({name, 2});
    MakeTree(src, tree);
    const std::string idx = s.temp.path() + "idx\\";
    // Only the source path holds a blank and needs quotes. It is passed without a closing
    // backslash, because a backslash before a quote escapes the quote under the usual Windows
    // argument rules.
    std::string arguments = "\"" + s.temp.path() + "my src\" " + idx + " 1 100000000";
    if (fifth) arguments += " ignored";
    Window w(s.exe, arguments);
    bool boxSeen = false;
    long code = -1;
    WaitFor(
        [&] {
          // Once seen, a box stays recorded, even if it is gone at the next poll.
          boxSeen = boxSeen || MessageBoxOf(w.process.id()) != nullptr;
          // Exit code -1 stands for a program still running, so a run that outlasts the 60 seconds
          // leaves -1 and fails the check below.
          return (code = w.process.Wait(0ms)) != -1;
        },
        60s);
    EXPECT_EQ(code, 0) << fifth;
    EXPECT_FALSE(boxSeen) << "an unattended run shows nothing";
    ASSERT_TRUE(Exists(idx + "ci.bat"));
    if (fifth) continue;

    // ci.bat under the command interpreter: every group reaches mknmz and verdictor with its
    // exact path, and nothing else runs.
    s.PutToolsOnPath();
    // A folder apart from the index folder serves as the current one, so a file written by a
    // relative path shows up there.
    const std::string work = s.temp.path() + "work\\";
    MakeFolder(work);
    RunBatch(idx + "ci.bat", work, s.temp.path() + "cmd.out");
    const auto indexed = Calls(s.bin + "mknmz.args");
    const auto checked = Calls(s.prog + "verdictor.args");
    ASSERT_EQ(indexed.size(), kAwkwardNames.size());
    ASSERT_EQ(checked.size(), kAwkwardNames.size());
    Lines folders;
    // Calls come in group order, so the group's number follows from the position: i = 0 gives
    // 1_0001 and i = 5 gives 1_0006. Which source folder falls to which group depends on the order
    // of the walk, so the folders are collected and compared sorted afterwards.
    for (std::size_t i = 0; i < indexed.size(); ++i) {
      char group[16];
      std::snprintf(group, sizeof group, "1_%04zu", i + 1);
      const std::string g = idx + group;
      // This must stop the test, since the next lines read the first four arguments by position.
      ASSERT_EQ(indexed[i].size(), 4u) << i;
      EXPECT_EQ(Lines(indexed[i].begin(), indexed[i].begin() + 3), (Lines{"-U", "-O", g}));
      folders.push_back(indexed[i][3]);
      EXPECT_EQ(checked[i], (Lines{g + ".log", g + ".err", "all.log"}));
      EXPECT_TRUE(Exists(g + "\\NMZ.r")) << g;
      EXPECT_EQ(ReadFile(g + ".log"), "") << g << " holds what a smuggled command printed";
    }
    Lines expected;
    for (const std::string& name : kAwkwardNames) expected.push_back(src + name + "\\");
    std::sort(folders.begin(), folders.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folders, expected);
    const std::string output = ReadFile(s.temp.path() + "cmd.out");
    EXPECT_EQ(output.find("INJECTED"), std::string::npos) << output;
    Lines made = Names(idx);
    // For the six names that is 2 + 3 * 6 = 20 entries; one more would be a stray file, for
    // example from a name cut at a blank.
    EXPECT_EQ(made.size(), 2 + 3 * kAwkwardNames.size())
        << "ci.bat, ci-excluded.txt and a folder, .log, .err each";
    EXPECT_EQ(Names(work), Lines{}) << "nothing lands in the current folder";
  }
}

}  // namespace

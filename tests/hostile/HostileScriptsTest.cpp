// ci.bat and cm.bat under the real command interpreter, over folder names that mean something
// to it. Recording stand-ins take the place of mknmz, nmzmerge and verdictor: every call must
// get exactly the paths of the tree, and nothing that a name holds may run.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/wine/ProgramFolder.h"

namespace {

using namespace std::chrono_literals;
using namespace wine_driver;
using Lines = std::vector<std::string>;

// Names a Windows folder may have; each would change a command line if it went in as it stands.
// A smuggled "echo INJ^ECTED" prints INJECTED, a text that no name and no script holds.
const Lines kHostileNames = {
    "a b",
    "R&D",
    "(paren)",
    "a)b",
    "x^y",
    "100%",
    "%~dp0",
    "bang!",
    "!PATH!",
    "a;b",
    "a,b",
    "a=b",
    "\x95\x5C",                  // 表: second byte 0x5C
    "\x83\x5C\x83\x74\x83\x67",  // ソフト
    "x & echo INJ^ECTED",
    "^& echo INJ^ECTED",
    "a\" & echo INJ^ECTED & \"",  // not a legal name: the test leaves it out when it cannot be made
    "x' & echo INJ^ECTED & '",
    "`echo INJ^ECTED`",
    "$(echo INJ^ECTED)",
    "a[1]{2}",
    "a+b~c",
    " lead",
};
// A folder with two % in its path is left out of ci.bat (ExactNamesTest shows it): the
// interpreter that "cmd /c" starts would expand them again.

std::string Group(const std::string& idx, std::size_t number) {
  char name[16];
  std::snprintf(name, sizeof name, "1_%04zu", number);
  return idx + name;
}

bool MadeFolder(const std::string& path) {
  return CreateDirectoryW(Wide(path).c_str(), nullptr) != 0;
}

// Every file below `folder`, so a command that a name smuggled in shows by what it printed.
std::string AllText(const std::string& folder) {
  std::string text;
  for (const std::string& name : Names(folder)) {
    const std::string path = folder + name;
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
      text += AllText(path + "\\");
    else
      text += ReadFile(path);
  }
  return text;
}

TEST(HostileScripts, CiBatAndCmBatRunNothingThatTheNamesHold) {
  const ProgramFolder programs({PARCELOR_EXE, FUSELOR_EXE},
                               {.beside = {"verdictor"}, .tools = {"mknmz", "nmzmerge"}},
                               "prog (x86) & echo INJ^ECTED");
  const auto& temp = programs.temp;
  const std::string& prog = programs.prog;
  const std::string& bin = programs.bin;

  // The folders typed by the user are awkward too: they reach every line of both scripts.
  const std::string src = temp.path() + "src & echo INJ^ECTED (x) !OS!\\";
  const std::string idx = temp.path() + "idx ^& echo INJ^ECTED !OS! 50%\\";
  MakeFolder(src);
  Lines made;
  for (const std::string& name : kHostileNames) {
    if (!MadeFolder(src + name)) continue;
    for (int i = 0; i < 2; ++i) WriteFile(src + name + "\\f" + std::to_string(i), "x");
    made.push_back(name);
  }
  ASSERT_GE(made.size(), kHostileNames.size() - 3) << "most names are legal on Windows";
  RecordProperty("hostile_names", static_cast<int>(made.size()));

  // Limit 1: every folder of two files is a group of its own.
  const auto without = [](const std::string& folder) {
    return folder.substr(0, folder.size() - 1);
  };
  Process planner(prog + "Parcelor.exe",
                  "\"" + without(src) + "\" \"" + without(idx) + "\" 1 100000000");
  ASSERT_EQ(planner.Wait(120s), 0);
  ASSERT_TRUE(Exists(idx + "ci.bat"));

  programs.PutToolsOnPath();
  const std::string work = temp.path() + "work\\";
  MakeFolder(work);
  // The test's own command line could not name the script in that folder: run a copy.
  Copy(idx + "ci.bat", work + "ci.bat");
  RunBatch(work + "ci.bat", work, temp.path() + "ci.out");
  const auto indexed = Calls(bin + "mknmz.args");
  const auto checked = Calls(prog + "verdictor.args");
  ASSERT_EQ(indexed.size(), made.size()) << ReadFile(temp.path() + "ci.out");
  ASSERT_EQ(checked.size(), made.size());
  std::set<std::string> folders;
  for (std::size_t i = 0; i < indexed.size(); ++i) {
    const std::string g = Group(idx, i + 1);
    ASSERT_EQ(indexed[i].size(), 4u) << i;
    EXPECT_EQ(Lines(indexed[i].begin(), indexed[i].begin() + 3), (Lines{"-U", "-O", g}));
    folders.insert(indexed[i][3]);
    EXPECT_EQ(checked[i], (Lines{g + ".log", g + ".err", "all.log"}));
  }
  std::set<std::string> expected;
  for (const std::string& name : made) expected.insert(src + name + "\\");
  EXPECT_EQ(folders, expected);
  // cm.bat merges only the groups that hold an index; a stand-in that could not make one says
  // why in the group's error file.
  for (std::size_t i = 1; i <= made.size(); ++i)
    ASSERT_TRUE(Exists(Group(idx, i) + "\\NMZ.r")) << ReadFile(Group(idx, i) + ".err");

  // cm.bat from the run record beside the planner: the merges, the final copy and the final run.
  Process merger(prog + "Fuselor.exe", "\"" + without(idx) + "\"");
  ASSERT_EQ(merger.Wait(60s), 0);
  ASSERT_TRUE(Exists(idx + "cm.bat"));
  Copy(idx + "cm.bat", work + "cm.bat");
  RunBatch(work + "cm.bat", work, temp.path() + "cm.out");
  const auto merged = Calls(bin + "nmzmerge.args");
  EXPECT_EQ(merged.size(), made.size() - 1)
      << "pairs of pairs down to one index\n"
      << ReadFile(work + "cm.bat") << ReadFile(temp.path() + "cm.out");
  for (const Lines& call : merged) {
    ASSERT_EQ(call.size(), 3u);
    for (const std::string& path : call) EXPECT_EQ(path.rfind(idx, 0), 0u) << path;
  }
  const auto all = Calls(bin + "mknmz.args");
  ASSERT_EQ(all.size(), made.size() + 1);
  EXPECT_EQ(all.back(), (Lines{"-U", "-s", "-O", idx, src}));
  EXPECT_TRUE(Exists(idx + "NMZ.r")) << "the final copy reached the index folder";

  const std::string output = ReadFile(temp.path() + "ci.out") + ReadFile(temp.path() + "cm.out");
  EXPECT_EQ(output.find("INJECTED"), std::string::npos) << output;
  EXPECT_EQ(AllText(idx).find("INJECTED"), std::string::npos);
  EXPECT_EQ(AllText(work).find("INJECTED"), std::string::npos);
  EXPECT_EQ(Names(work), (Lines{"ci.bat", "cm.bat"})) << "nothing else lands in the current folder";
}

}  // namespace

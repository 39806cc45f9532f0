// A tree past the walk's old table of 80,000 folders, where a plan used to stop with
// "バッファオーバー", planned by Parcelor.exe under Wine. Folders cost: a third of a millisecond
// each made from a Windows program, and more removed, and a disk takes minutes to remove
// 80,000 of them. So the Linux shell, started from here, makes the tree in memory (/dev/shm)
// and removes it.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/wine/ProgramFolder.h"

namespace {

using namespace std::chrono_literals;
using namespace wine_driver;

// Runs a shell command line and waits until `done` holds.
template <typename Done>
bool Shell(const std::string& command, Done done) {
  return StartLinux(L"Z:\\bin\\sh -c \"" + Wide(command) + L"\"") && WaitFor(done, 120s);
}

// A folder in memory on the Linux side, removed with all it holds at the end.
struct MemoryFolder {
  // Wine's process numbers start again with every server, so a number alone can meet the folder
  // of another prefix's run, or of a run that was killed before it removed its own.
  const std::string linuxPath = "/dev/shm/nc-great-tree-" + std::to_string(GetCurrentProcessId()) +
                                "-" + std::to_string(GetTickCount64());
  const std::string windowsPath = FromLinux(linuxPath) + "\\";
  ~MemoryFolder() {
    Shell("rm -rf " + linuxPath, [&] { return !Exists(windowsPath); });
  }
};

TEST(GreatTree, PastEightyThousandFoldersParcelorPlansTheWholeTree) {
  const ProgramFolder programs({PARCELOR_EXE});
  if (LinuxPath(Wide(programs.temp.path())).empty()) GTEST_SKIP() << "not under Wine";
  // P: two files and 80,400 empty folders below it; z: two files.
  const MemoryFolder tree;
  ASSERT_TRUE(Shell("mkdir -p " + tree.linuxPath + "/src/P " + tree.linuxPath + "/src/z && cd " +
                        tree.linuxPath + "/src && touch P/f0 P/f1 z/f0 z/f1 && cd P && " +
                        "for i in $(seq 1000 1399); do mkdir $i && cd $i && " +
                        "mkdir $(seq 1000 1199) && cd .. || exit 1; done && touch ../../made",
                    [&] { return Exists(tree.windowsPath + "made"); }));

  const std::string src = tree.windowsPath + "src\\";
  const std::string idx = programs.temp.path() + "idx\\";
  Process planner(programs.exe, src + " " + idx + " 1 100000000");
  EXPECT_EQ(planner.Wait(300s), 0);
  const std::string script = ReadFile(idx + "ci.bat");
  EXPECT_NE(script.find(" " + src + "P\\ 1>"), std::string::npos) << script;
  EXPECT_NE(script.find(" " + src + "z\\ 1>"), std::string::npos) << script;
  EXPECT_EQ(std::count(script.begin(), script.end(), '\n'), 6) << script;
  // The list beside ci.bat ends with the files in groups and those left to cm.bat's final run.
  const std::string excluded = ReadFile(idx + "ci-excluded.txt");
  EXPECT_NE(excluded.find(" / files in groups: 4 (100.0%), left to the last mknmz run of cm.bat: "
                          "0 (0.0%)\r\n"),
            std::string::npos)
      << excluded;
}

}  // namespace

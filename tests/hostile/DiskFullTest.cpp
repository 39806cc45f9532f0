// A full disk under the index folder: the planning run fails at ci.bat and records nothing.
// The stage mounts a small file system, fills it and names it in NC_FULL_DISK.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/wine/ProgramFolder.h"

namespace {

using namespace std::chrono_literals;
using namespace wine_driver;

TEST(DiskFull, CiBatOnAFullDiskFailsBeforeTheRunIsRecorded) {
  const char* full = std::getenv("NC_FULL_DISK");
  if (full == nullptr) GTEST_SKIP() << "NC_FULL_DISK names no full disk (the stage needs root)";
  const ProgramFolder programs({PARCELOR_EXE});
  const std::string& prog = programs.prog;
  const std::string ini = "[other]\r\nkeep=1\r\n";
  WriteFile(prog + "namazu.ini", ini);
  const std::string src = programs.temp.path() + "src\\";
  MakeTree(src, {{"A", 3}, {"B", 3}});
  const std::string idx = FromLinux(full);
  // Without a user the run says why it failed and ends by itself.
  const Process::Output output{programs.temp.path() + "out.txt", programs.temp.path() + "err.txt"};
  {
    Process planner(programs.exe, src + " " + idx + " 2 100000000", output);
    EXPECT_EQ(planner.Wait(60s), 1);
  }
  const std::string said = ReadFile(output.err);
  EXPECT_NE(said.find("ci.bat"), std::string::npos) << said;
  EXPECT_EQ(ReadFile(prog + "namazu.ini"), ini) << "no record of groups that ci.bat lacks";
}

}  // namespace

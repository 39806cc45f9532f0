// A full disk under the index folder: the planning run fails at ci.bat and records nothing.
// The stage mounts a small file system, fills it and names it in NC_FULL_DISK.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/wine/WineDriver.h"

namespace {

using namespace std::chrono_literals;
using namespace wine_driver;

TEST(DiskFull, CiBatOnAFullDiskFailsBeforeTheRunIsRecorded) {
  const char* full = std::getenv("NC_FULL_DISK");
  if (full == nullptr) GTEST_SKIP() << "NC_FULL_DISK names no full disk (the stage needs root)";
  TempFolder temp;
  const std::string prog = temp.path() + "prog\\";
  MakeFolder(prog);
  Copy(FromLinux(PARCELOR_EXE), prog + "Parcelor.exe");
  const std::string ini = "[other]\r\nkeep=1\r\n";
  WriteFile(prog + "namazu.ini", ini);
  const std::string src = temp.path() + "src\\";
  for (const char* name : {"A", "B"}) {
    MakeFolder(src + name);
    for (int i = 0; i < 3; ++i) WriteFile(src + name + "\\f" + std::to_string(i), "x");
  }
  const std::string idx = FromLinux(full);
  // A failed unattended run shows its error and keeps the window: close both.
  Process planner(prog + "Parcelor.exe", src + " " + idx + " 2 100000000");
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = MessageBoxOf(planner.id())) != nullptr; }, 60s));
  const Box report = ReadBox(box);
  EXPECT_NE(report.text.find("ci.bat"), std::string::npos) << report.text;
  CloseBox(box);
  HWND form = WaitWindow(planner.id(), L"NcForm", 10s);
  ASSERT_NE(form, nullptr);
  PostMessageW(form, WM_CLOSE, 0, 0);
  EXPECT_EQ(planner.Wait(20s), 1);
  EXPECT_EQ(ReadFile(prog + "namazu.ini"), ini) << "no record of groups that ci.bat lacks";
}

}  // namespace

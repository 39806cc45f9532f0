#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/system/SystemTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

TEST(ParcelorProgram, PlansARealTreeUnattended) {
  testing_support::TempFolder temp;
  const fs::path src = temp.path() / "src";
  MakeFiles(src / "A", 3);
  MakeFiles(src / "B", 1);
  const fs::path idx = temp.path() / "idx";
  ASSERT_EQ(RunCommand(std::string(PARCELOR_EXE) + " '" + src.string() + "' '" + idx.string() +
                       "' 2 100000000 2>/dev/null"),
            0);
  const std::string script = Read(idx / "ci.bat");
  // A exceeds and becomes a group; B is flushed or follows as a sibling, by disk order.
  EXPECT_NE(script.find("mkdir " + ProgramPath(idx) + "\\1_0001\r\n"), std::string::npos) << script;
  EXPECT_NE(script.find("\\A\\ 1>"), std::string::npos) << script;
  EXPECT_NE(script.find("verdictor "), std::string::npos) << script;
}

TEST(ParcelorProgram, WithoutFourArgumentsSaysTheWindowComesWithWindows) {
  EXPECT_NE(RunCommand(std::string(PARCELOR_EXE) + " a b c 2>/dev/null"), 0);
}

TEST(ParcelorProgram, AMissingSourceFolderIsRefused) {
  testing_support::TempFolder temp;
  EXPECT_EQ(RunCommand(std::string(PARCELOR_EXE) + " '" + (temp.path() / "missing").string() +
                       "' '" + (temp.path() / "idx").string() + "' 2 100 2>/dev/null"),
            1);
  EXPECT_FALSE(fs::exists(temp.path() / "idx" / "ci.bat"));
}

}  // namespace

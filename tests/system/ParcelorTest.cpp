#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/system/TempFolder.h"

namespace {

namespace fs = std::filesystem;

int RunCommand(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

void MakeFiles(const fs::path& folder, int count) {
  fs::create_directories(folder);
  for (int i = 0; i < count; ++i) std::ofstream(folder / ("f" + std::to_string(i) + ".txt")) << "x";
}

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
  EXPECT_NE(script.find("mkdir " + idx.string() + "\\1_0001\r\n"), std::string::npos) << script;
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

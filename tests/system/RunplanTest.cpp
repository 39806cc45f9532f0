#include <gtest/gtest.h>

#include "tests/system/SystemTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// Natively there is no command interpreter for batch files: runplan checks what it is given
// and says where scripts run, with nothing run and nothing left behind.
TEST(RunplanProgram, ChecksItsInputAndRunsNoScriptWithoutTheWindowsInterpreter) {
  TempFolder temp;
  const fs::path script = temp.path() / "ci.bat";
  Write(script,
        "mkdir 1_0001\r\ncmd /c mknmz -U -O 1_0001 D:\\src\\ 1>1_0001.log 2>1_0001.err\r\n");
  const std::string runplan = RUNPLAN_EXE;
  const fs::path err = temp.path() / "err.txt";
  auto run = [&](const std::string& arguments) {
    return RunCommand(runplan + " " + arguments + " 2>" + Quoted(err));
  };
  EXPECT_EQ(run(""), 2);
  EXPECT_NE(
      Read(err).find("usage: runplan SCRIPT [-j N] [--resume | --restart | --refresh | --rebuild | "
                     "--check]"),
      std::string::npos);
  EXPECT_EQ(run(Quoted(script) + " -j 0"), 2);
  EXPECT_EQ(run(Quoted(temp.path() / "none.bat")), 2);
  EXPECT_NE(Read(err).find("cannot read the script"), std::string::npos) << Read(err);
  EXPECT_EQ(run(Quoted(script) + " -j 2"), 2);
  EXPECT_NE(Read(err).find("no command interpreter for batch files"), std::string::npos);
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(temp.path())) ++entries;
  EXPECT_EQ(entries, 2u) << "the script and the captured error only";
}

}  // namespace

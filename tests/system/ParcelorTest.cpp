#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/Texts.h"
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

// Without a user: the plan on standard output; a failure on standard error and in the log
// beside the program (a copy here, so the log is the test's), with exit code 1.
TEST(ParcelorProgram, WithoutAUserThePlanGoesToStandardOutputAndAFailureToTheLogBesideIt) {
  testing_support::TempFolder temp;
  const fs::path bin = temp.path() / "bin";
  fs::create_directories(bin);
  fs::copy_file(PARCELOR_EXE, bin / "Parcelor");
  const fs::path out = temp.path() / "out", err = temp.path() / "err";
  auto run = [&](const fs::path& src) {
    return RunCommand(Quoted(bin / "Parcelor") + " " + Quoted(src) + " " +
                      Quoted(temp.path() / "idx") + " 2 100000000 >" + Quoted(out) + " 2>" +
                      Quoted(err));
  };
  const fs::path src = temp.path() / "src";
  MakeFiles(src / "A", 3);
  ASSERT_EQ(run(src), 0);
  const std::string a = ProgramPath(src / "A") + "\\";
  EXPECT_EQ(Read(out), a + ":3:1:3**********3:3\r\n3\r\n1:" + a + "\r\n" +
                           std::string(common::texts::kFilesInGroups) + "3 (100.0%)" +
                           std::string(common::texts::kFilesLeftToFinalRun) + "0 (0.0%)\r\n");
  EXPECT_EQ(Read(err), "");
  EXPECT_FALSE(fs::exists(bin / "Parcelor-error.log"));

  const fs::path missing = temp.path() / "missing";
  EXPECT_EQ(run(missing), 1);
  EXPECT_NE(Read(err).find(ProgramPath(missing) + "\\"), std::string::npos) << Read(err);
  const std::string log = Read(bin / "Parcelor-error.log");
  EXPECT_NE(log.find(ProgramPath(missing) + "\\"), std::string::npos) << log;
  EXPECT_NE(log.find(" " + missing.string() + " "), std::string::npos) << "the command line";
}

}  // namespace

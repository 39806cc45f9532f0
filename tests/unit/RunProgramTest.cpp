/*
 * Starts the two windowed programs through ui::RunProgram on the headless backend, with a fake
 * system and an in-memory file system, and checks how a start without a window ends. The exit code
 * tells the outcomes apart: 0 when the usage was asked for, 2 when the program would wait for a
 * user, 1 when its arguments cannot be read. Standard output, standard error and the counted file
 * operations show how far the start got.
 */
#include <gtest/gtest.h>

#include "common/Texts.h"
#include "merger/FuselorWindow.h"
#include "planner/ParcelorWindow.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/MemoryFileSystem.h"
#include "ui/RunProgram.h"
#include "ui/headless/Headless.h"

namespace {

using testing_support::FakeSystem;
using testing_support::MemoryFileSystem;
namespace t = common::texts;

// Belongs to the caller, so that output and file use can be examined after the application is
// gone. The exit code has no value until Start returns.
struct Started {
  int exitCode;
  FakeSystem system;
  MemoryFileSystem fs;
};

// A windowed program's start as its main makes it, on the headless backend.
template <class Window>
void Start(Started& s, std::string_view usage, std::vector<std::string> arguments) {
  s.system.arguments = std::move(arguments);
  s.fs.AddFolder(s.system.programDirectory);
  ui::headless::HeadlessApplication app(&s.system);
  // Set before RunProgram, which has to answer with this text.
  app.SetUsage(std::string(usage));
  s.exitCode = ui::RunProgram<Window>(app, s.fs, s.system);
}

TEST(RunProgram, AnswersTheUsageOnStandardOutputWithoutOpeningTheWindow) {
  for (const char* ask : {"--help", "/?"}) {
    Started parcelor;
    // With four arguments the plan would run unattended: the usage wins.
    Start<planner::ParcelorWindow>(parcelor, t::kParcelorUsage, {ask, "D:\\idx", "1", "2"});
    EXPECT_EQ(parcelor.exitCode, 0) << ask;
    EXPECT_EQ(parcelor.system.out, std::string(t::kParcelorUsage) + "\n") << ask;
    EXPECT_EQ(parcelor.system.err, "") << ask;
    // Looking for the settings file would count as a use of this operation, so zero means that the
    // start ended before it.
    EXPECT_EQ(parcelor.fs.Uses(MemoryFileSystem::Op::kExists), 0) << "no settings read";
    EXPECT_EQ(parcelor.fs.Uses(MemoryFileSystem::Op::kMakeFolders), 0) << "nothing planned";

    Started fuselor;
    Start<merger::FuselorWindow>(fuselor, t::kFuselorUsage, {ask});
    EXPECT_EQ(fuselor.exitCode, 0) << ask;
    EXPECT_EQ(fuselor.system.out, std::string(t::kFuselorUsage) + "\n") << ask;
    EXPECT_EQ(fuselor.fs.Uses(MemoryFileSystem::Op::kExists), 0) << "no settings read";
  }
}

TEST(RunProgram, AStartThatWouldWaitInTheWindowSaysSoWithTheUsage) {
  Started s;
  // Three arguments are one short of an unattended plan, so the program would open its window and
  // wait.
  Start<planner::ParcelorWindow>(s, t::kParcelorUsage, {"a", "b", "c"});
  EXPECT_EQ(s.exitCode, 2);
  EXPECT_EQ(s.system.out, "");
  EXPECT_NE(s.system.err.find("Windows build"), std::string::npos) << s.system.err;
  EXPECT_NE(s.system.err.find(t::kParcelorUsage), std::string::npos) << s.system.err;
}

// Counted before they are read: even arguments that cannot be read make a start without a user,
// which shows no box.
TEST(RunProgram, ArgumentsThatCannotBeReadFailAStartWithoutAUserWithoutABox) {
  struct Case {
    const char* title;
    std::vector<std::string> arguments;
    // True when the arguments are enough to run without a user: then no box is expected, and an
    // error log beside the program instead.
    bool unattended;
  };
  const Case cases[] = {
      {"Parcelor, four arguments", {"D:\\caf?", "D:\\idx", "1", "2"}, true},
      {"Parcelor, three", {"D:\\caf?", "D:\\idx", "1"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    FakeSystem system;
    MemoryFileSystem fs;
    fs.AddFolder(system.programDirectory);
    system.arguments = c.arguments;
    system.argumentsNotHeld = true;
    // Built here instead of through Start, because the boxes are read from the application after
    // the run.
    ui::headless::HeadlessApplication app(&system);
    app.SetTitle(std::string(t::kParcelorTitle));
    EXPECT_EQ(ui::RunProgram<planner::ParcelorWindow>(app, fs, system), 1);
    EXPECT_EQ(app.Boxes().empty(), c.unattended);
    // The unreadable argument is named on standard error in both cases, with or without a box.
    EXPECT_NE(system.err.find("D:\\caf?"), std::string::npos) << system.err;
    EXPECT_EQ(fs.Exists("C:\\tools\\Parcelor-error.log"), c.unattended);
  }
}

}  // namespace

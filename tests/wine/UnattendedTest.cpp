// The windowed programs run from their command line, without a user: whatever fails, no box
// waits for a click. The message goes to standard error and to the log beside the program, and
// the program ends with exit code 1, leaving no window.
#include <gtest/gtest.h>

#include <functional>

#include "common/Texts.h"
#include "tests/wine/ProgramFolder.h"

namespace {

using namespace std::chrono_literals;
using namespace wine_driver;
namespace texts = common::texts;

struct Ended {
  long exitCode = -1;
  bool boxSeen = false;
  std::string out, err;
};

// Runs the program with its standard output and error in files, watching for message boxes
// until it ends.
Ended RunWithoutUser(const ProgramFolder& s, const std::string& arguments) {
  const Process::Output files{s.temp.path() + "out.txt", s.temp.path() + "err.txt"};
  Ended ended;
  {
    Process run(s.exe, arguments, files);
    WaitFor(
        [&] {
          ended.boxSeen = ended.boxSeen || MessageBoxOf(run.id()) != nullptr;
          return (ended.exitCode = run.Wait(0ms)) != -1;
        },
        60s);
  }
  ended.out = ReadFile(files.out);
  ended.err = ReadFile(files.err);
  return ended;
}

TEST(UnattendedRun, AFailureShowsNoBoxGoesToStandardErrorAndTheLogAndEndsWithOne) {
  struct Case {
    const char* title;
    const char* program;
    std::string_view appTitle;
    const char* log;
    // Lays out the disk in the test's folder; returns the arguments and what the report says.
    std::function<std::pair<std::string, std::string>(const ProgramFolder&)> prepare;
  };
  const Case cases[] = {
      {"Parcelor: a source folder that does not exist", PARCELOR_EXE, texts::kParcelorTitle,
       "Parcelor-error.log",
       [](const ProgramFolder& s) {
         const std::string t = s.temp.path();
         return std::pair{t + "missing " + t + "idx 1000 100000000", t + "missing\\"};
       }},
      {"Parcelor: a ci.bat that cannot be made", PARCELOR_EXE, texts::kParcelorTitle,
       "Parcelor-error.log",
       [](const ProgramFolder& s) {
         const std::string t = s.temp.path();
         MakeTree(t + "src\\", {{"A", 1}});
         WriteFile(t + "file", "x");
         return std::pair{t + "src " + t + "file\\idx 1000 100000000", t + "file\\idx\\ci.bat"};
       }},
      {"Parcelor: a walk table that runs full", PARCELOR_EXE, texts::kParcelorTitle,
       "Parcelor-error.log",
       [](const ProgramFolder& s) {
         const std::string t = s.temp.path();
         std::string deep = t + "src\\";
         for (int level = 2; level <= 50; ++level) deep += "d\\";
         MakeFolder(deep);
         WriteFile(deep + "f", "x");
         return std::pair{t + "src " + t + "idx 0 100000000", std::string(texts::kBufferOverflow)};
       }},
      {"Fuselor: no run record", FUSELOR_EXE, texts::kFuselorTitle, "Fuselor-error.log",
       [](const ProgramFolder& s) {
         MakeFolder(s.temp.path() + "idx");
         return std::pair{s.temp.path() + "idx", std::string(texts::kNoRunRecord)};
       }},
      {"Fuselor: a cm.bat that cannot be made", FUSELOR_EXE, texts::kFuselorTitle,
       "Fuselor-error.log",
       [](const ProgramFolder& s) {
         Record(s, 1, "C:\\docs\\", "");
         return std::pair{s.temp.path() + "missing", s.temp.path() + "missing\\cm.bat"};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ProgramFolder s({c.program});
    const auto [arguments, said] = c.prepare(s);
    const Ended ended = RunWithoutUser(s, arguments);
    EXPECT_EQ(ended.exitCode, 1) << "ended by itself, within the time";
    EXPECT_FALSE(ended.boxSeen);
    const std::string report = std::string(c.appTitle) + ": ";
    EXPECT_EQ(ended.err.rfind(report, 0), 0u) << ended.err;
    EXPECT_NE(ended.err.find(said), std::string::npos) << ended.err;
    // The log beside the program: a stamped line with the command line, then the same words.
    const std::string log = ReadFile(s.prog + c.log);
    const std::size_t lineEnd = log.find("\r\n");
    ASSERT_NE(lineEnd, std::string::npos) << log;
    EXPECT_EQ(log.substr(19, lineEnd - 19), " " + std::string(c.appTitle) + " " + arguments);
    EXPECT_EQ(log.substr(lineEnd + 2), ended.err.substr(report.size()));
  }
}

TEST(UnattendedRun, ThePlanGoesToStandardOutputAsTheListShowsIt) {
  ProgramFolder s({PARCELOR_EXE}, {.beside = {"verdictor"}, .tools = {}});
  const std::string src = s.temp.path() + "src\\";
  MakeTree(src, {{"A", 3}, {"B", 1}});
  const Ended ended = RunWithoutUser(s, s.temp.path() + "src " + s.temp.path() + "idx 2 100000000");
  EXPECT_EQ(ended.exitCode, 0);
  EXPECT_EQ(ended.out, src + "A\\:3:1:3**********3:3\r\n" + src + "B\\====\r\n4\r\n1:" + src +
                           "A\\\r\n2:" + src + "B\\\r\n" + std::string(texts::kFilesInGroups) +
                           "4 (100.0%)" + std::string(texts::kFilesLeftToFinalRun) +
                           "0 (0.0%)\r\n");
  EXPECT_EQ(ended.err, "");
  EXPECT_FALSE(Exists(s.prog + "Parcelor-error.log"));
}

// Started from a console, as at a command prompt, with nothing handed down: the program finds
// the console of the program that started it.
TEST(UnattendedRun, StartedFromAConsoleItWritesThere) {
  ProgramFolder s({PARCELOR_EXE});
  const std::string console = s.temp.path() + "console.txt";
  const std::string t = s.temp.path();
  MakeTree(t + "src\\", {{"A", 1}});
  const long succeeded =
      RunConsole(FromLinux(CONSOLE_PARENT_EXE),
                 console + " " + s.exe + " " + t + "src " + t + "idx 0 100000000", t,
                 t + "parent.out", t + "parent.err");
  EXPECT_EQ(succeeded, 0);
  EXPECT_NE(ReadFile(console).find("1:" + t + "src\\A\\\r\n"), std::string::npos)
      << ReadFile(console);
  // Files of their own: the console of the first run may hold its parent's for a while.
  const long failed = RunConsole(FromLinux(CONSOLE_PARENT_EXE),
                                 console + " " + s.exe + " " + t + "missing " + t + "idx 0 1", t,
                                 t + "parent2.out", t + "parent2.err");
  EXPECT_EQ(failed, 1);
  // The console's rows joined again, where the report was longer than one.
  std::string shown = ReadFile(console);
  for (std::size_t at; (at = shown.find("\r\n")) != std::string::npos;) shown.erase(at, 2);
  EXPECT_NE(shown.find(t + "missing\\"), std::string::npos) << shown;
}

}  // namespace

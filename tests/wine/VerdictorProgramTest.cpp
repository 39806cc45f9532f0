// verdictor.exe as the index script starts it: console output as raw code page 932 bytes, the
// summary log shared with nobody who writes.
#include <gtest/gtest.h>

#include <regex>

#include "common/Texts.h"
#include "tests/support/Win32TempFolder.h"
#include "tests/wine/WineDriver.h"

namespace {

using namespace wine_driver;
using TempFolder = testing_support::Win32TempFolder;
namespace texts = common::texts;

// Runs the console program with chosen arguments in a fresh temporary folder and compares its exit
// code, raw output bytes and files with the expected ones. Both tests start it through one helper
// that fills this record. The program's current folder is "work" below the temporary one, so a
// test makes that folder before its first run. The second test runs the program twice on the same
// files, and the second run relies on the summary log left by the first.
struct Outcome {
  long exitCode;
  std::string out;
  std::string err;
};

// The captured output lies beside "work", not in it, and is made anew on each run, so repeated
// calls in one test do not mix. RunConsole has closed both files by the time they are read.
Outcome Verdictor(const TempFolder& temp, const std::string& arguments) {
  const std::string out = temp.path() + "stdout.txt";
  const std::string err = temp.path() + "stderr.txt";
  Outcome run{RunConsole(FromLinux(VERDICTOR_EXE), arguments, temp.path() + "work", out, err), "",
              ""};
  run.out = ReadFile(out);
  run.err = ReadFile(err);
  return run;
}

TEST(VerdictorProgram, PrintsTheUsageAsCodePage932Bytes) {
  TempFolder temp;
  MakeFolder(temp.path() + "work");
  const std::pair<const char*, std::string> cases[] = {
      {"", std::string(texts::kUsageLine1) + "\r\n" + std::string(texts::kUsageLine2) + "\r\n"},
      {"/?", std::string(texts::kVerdictorUsage) + "\r\n"},
      {"--help", std::string(texts::kVerdictorUsage) + "\r\n"},
  };
  for (const auto& [arguments, usage] : cases) {
    const Outcome run = Verdictor(temp, arguments);
    EXPECT_EQ(run.exitCode, 0) << arguments;
    EXPECT_EQ(run.out, usage) << arguments;
  }
}

TEST(VerdictorProgram, JudgesARunUnderAJapaneseFolderAndAppendsItsLine) {
  TempFolder temp;
  const std::string work = temp.path() + "work\\";
  // 表 ends in the backslash byte: the path must still name the right files.
  const std::string group = temp.path() + "\x95\x5C\\1_0001";
  MakeFolder(work);
  MakeFolder(temp.path() + "\x95\x5C");
  WriteFile(group + ".log",
            "1/1 - a.txt\r\n" + std::string(texts::kRateMarker) + "         12.5\r\n\r\n");
  WriteFile(group + ".err", "");
  // "all.log" is relative, so it lands in the work folder.
  const std::string arguments = group + ".log " + group + ".err all.log";
  const Outcome run = Verdictor(temp, arguments);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(Exists(group + ".err")) << "an empty error file is deleted";
  const std::string summary = ReadFile(work + "all.log");
  ASSERT_EQ(summary.rfind(group + ".log,", 0), 0u) << summary;
  // The prefix is the group path plus the four characters of ".log", so the match starts at the
  // comma. The fourteen decimals are checked only for their form.
  EXPECT_TRUE(std::regex_match(summary.substr(group.size() + 4),
                               std::regex(R"(,10, 4\.\d{14}E\+0004\r\n)")))
      << summary;

  // Someone else writing the summary log: this run fails and loses nothing of the file.
  WriteFile(group + ".err", "");
  // The holder shares reading only, so another open for writing is refused until it is closed. The
  // error file was written again first because the run before deleted it.
  HANDLE holder = CreateFileW(Wide(work + "all.log").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  const Outcome blocked = Verdictor(temp, arguments);
  CloseHandle(holder);
  EXPECT_EQ(blocked.exitCode, 1);
  EXPECT_NE(blocked.err.find("all.log"), std::string::npos) << blocked.err;
  EXPECT_EQ(ReadFile(work + "all.log"), summary);
}

}  // namespace

// Two checks that append to one summary log at the same moment: the log is never emptied, and
// a check that cannot have the file ends with exit code 1 instead of creating it anew.
#include <gtest/gtest.h>

#include "common/Texts.h"
#include "tests/support/Win32TempFolder.h"
#include "tests/wine/WineDriver.h"

namespace {

using namespace std::chrono_literals;
using namespace wine_driver;
using TempFolder = testing_support::Win32TempFolder;

TEST(ConcurrentCheck, TwoChecksAppendingAtOnceNeverEmptyTheSummaryLog) {
  TempFolder temp;
  Copy(FromLinux(VERDICTOR_EXE), temp.path() + "verdictor.exe");
  const std::string earlier = "earlier,0, 4.63711831380208E+0004\r\n";
  WriteFile(temp.path() + "all.log", earlier);
  std::size_t written = 0;
  constexpr int kRounds = 12;
  for (int round = 0; round < kRounds; ++round) {
    for (const char* group : {"g1", "g2"}) {
      WriteFile(temp.path() + group + ".log", "1/1 - a\r\n\r\n");
      WriteFile(temp.path() + group + ".err", "");
    }
    Process first(temp.path() + "verdictor.exe", "g1.log g1.err all.log", temp.path());
    Process second(temp.path() + "verdictor.exe", "g2.log g2.err all.log", temp.path());
    for (Process* check : {&first, &second}) {
      const long code = check->Wait(30s);
      ASSERT_TRUE(code == 0 || code == 1) << code;
      written += code == 0 ? 1 : 0;
    }
    ASSERT_EQ(ReadFile(temp.path() + "all.log").rfind(earlier, 0), 0u) << "round " << round;
  }
  // Each line: "gN.log,0," and the 23-character time stamp, CR LF.
  EXPECT_EQ(ReadFile(temp.path() + "all.log").size(), earlier.size() + 34u * written);
  EXPECT_GE(written, std::size_t{kRounds}) << "at least one check of each pair gets through";
}

}  // namespace

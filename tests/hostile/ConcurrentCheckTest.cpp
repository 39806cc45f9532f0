// Checks that append to one summary log at the same moment, as runplan's lanes start them: a
// check that finds the log held by another waits its turn, so every line arrives, whole, and
// the earlier lines stay. Each round starts while the test itself holds the log as a check
// does, for a second, so that every check of the round finds it held.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>

#include "common/Texts.h"
#include "tests/support/Win32TempFolder.h"
#include "tests/wine/WineDriver.h"

namespace {

using namespace std::chrono_literals;
using namespace wine_driver;
using TempFolder = testing_support::Win32TempFolder;

TEST(ConcurrentCheck, ChecksAtOnceLoseAndTearNoSummaryLine) {
  TempFolder temp;
  Copy(FromLinux(VERDICTOR_EXE), temp.path() + "verdictor.exe");
  const std::string earlier = "earlier,0, 4.63711831380208E+0004\r\n";
  WriteFile(temp.path() + "all.log", earlier);
  constexpr int kLanes = 6;
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::unique_ptr<Process>> checks;
    for (int lane = 1; lane <= kLanes; ++lane) {
      const std::string group = "g" + std::to_string(lane);
      WriteFile(temp.path() + group + ".log", "1/1 - a\r\n\r\n");
      WriteFile(temp.path() + group + ".err", "");
    }
    HANDLE held = CreateFileW(Wide(temp.path() + "all.log").c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    for (int lane = 1; lane <= kLanes; ++lane) {
      const std::string group = "g" + std::to_string(lane);
      checks.push_back(std::make_unique<Process>(
          temp.path() + "verdictor.exe", group + ".log " + group + ".err all.log", temp.path()));
    }
    Sleep(1000);
    CloseHandle(held);
    for (auto& check : checks) ASSERT_EQ(check->Wait(30s), 0) << "round " << round;
  }
  const std::string log = ReadFile(temp.path() + "all.log");
  ASSERT_EQ(log.rfind(earlier, 0), 0u);
  const std::string added = log.substr(earlier.size());
  const std::regex line(R"((g\d)\.log,0, 4\.\d{14}E\+0004\r\n)");
  std::map<std::string, int> lines;
  for (std::sregex_iterator it(added.begin(), added.end(), line), end; it != end; ++it)
    ++lines[(*it)[1]];
  EXPECT_EQ(std::regex_replace(added, line, ""), "") << "torn or foreign bytes";
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(kLanes));
  for (const auto& [group, count] : lines) EXPECT_EQ(count, kRounds) << group;
}

}  // namespace
